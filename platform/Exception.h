#pragma once
// Exceptions of the system. Every failure the user may see is one of these and carries the
// engine's or the system's own message as text.

#include <QString>
#include <exception>
#include <string>

// The silent abort: ends what the user started (a post, leaving an edit, a key) without a
// message; the error box and the application's exception handler pass it by.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A database-level failure: a missing table, a field that cannot take a value, a statement
// the engine refused.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A failure reported by a database engine with a result code of its own.
class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(QString message, int errorCode) : EDatabaseError(std::move(message)), errorCode_(errorCode) {}
    int errorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

// Reading or writing a file failed (the log, a table file). The message names the file.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A text that should hold a number does not ("'12a' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
