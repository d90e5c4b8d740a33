#pragma once
// Keeps the errors that reach the application's error box (HandleApplicationException) while
// it lives. For tests that link the foundation layer.

#include "foundation/QEL_System.h"

#include <QStringList>

namespace testsupport {

class CapturedErrors {
public:
    CapturedErrors()
    {
        SetApplicationExceptionHandler([this](const std::exception& e) { messages << QString::fromUtf8(e.what()); });
    }
    ~CapturedErrors() { SetApplicationExceptionHandler(nullptr); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    QStringList messages;
};

} // namespace testsupport
