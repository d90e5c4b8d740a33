#pragma once
// Status vectors of the client library and the exceptions made of them.

#include <ibase.h>

#include <QString>

namespace fb {

// One status vector per call site; converts to the pointer the API functions take.
struct Status {
    ISC_STATUS_ARRAY vector{};
    operator ISC_STATUS*() { return vector; }
    bool failed() const { return vector[0] == 1 && vector[1] != 0; }
};

// The engine's message lines (fb_interpret), joined by "\n".
QString engineMessage(const ISC_STATUS* status);

// Throws EDBEngineError carrying the engine's message and its GDS code; `extraLine`, when
// given, is appended as a line of its own.
[[noreturn]] void throwEngineError(const ISC_STATUS* status, const QString& extraLine = {});

} // namespace fb
