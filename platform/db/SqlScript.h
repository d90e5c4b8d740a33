#pragma once
// SQL scripts on a Firebird database, run on a connection of the script's own (WIN1250,
// dialect 3), statement by statement.
//
// Script text:
//  - statements end with ";" (outside quotes and comments);
//  - a statement with a PSQL body (create/alter/recreate procedure, trigger, function or
//    package, execute block) runs whole: after its "as", a ";" ends it only once the "begin"
//    of the body is closed by its "end" (inner begin/end and case/end are counted), so the
//    ";" inside the body stay in it;
//  - "commit" and "reconnect" (any letter case) are commands of the runner: commit the
//    transaction; commit, detach and attach again (metadata changes such as switched
//    triggers take effect for new attachments);
//  - comments (-- and /* */) before a statement are dropped, those inside it are kept.
//
// The script stops at the first failing statement and raises ESqlScriptError with the
// engine's message and the statement. Work before it that no "commit" ended is committed
// when the runner detaches.

#include "platform/Exception.h"

#include <QList>
#include <QString>
#include <functional>

struct SqlScriptStatement {
    enum Kind { Sql, Commit, Reconnect };
    Kind kind = Sql;
    QString text;     // as written, without the terminator
    int number = 0;   // 1-based position among the script's statements
    int line = 0;     // 1-based line of the script where it starts
};

// The statements of a script text, in order.
QList<SqlScriptStatement> SplitSqlScript(const QString& script);

// A statement of a script failed. message() is the engine's message, a line break and the
// statement text.
class ESqlScriptError : public EDBEngineError {
public:
    ESqlScriptError(const QString& engineMessage, int errorCode, SqlScriptStatement statement);
    const QString& engineMessage() const { return engineMessage_; }
    const SqlScriptStatement& statement() const { return statement_; }

private:
    QString engineMessage_;
    SqlScriptStatement statement_;
};

class SqlScript {
public:
    // database: a file path (embedded engine) or host:path.
    SqlScript(QString database, QString user, QString password);

    // Attaches, runs the script, commits and detaches. An attachment that fails raises the
    // engine's error (EDatabaseError naming the database); a failing statement raises
    // ESqlScriptError.
    void execute(const QString& script);

    // Called after each statement (or command) that ran.
    std::function<void(const SqlScriptStatement&)> OnStatementDone;

private:
    QString database_;
    QString user_;
    QString password_;
};
