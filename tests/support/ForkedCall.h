#pragma once
// Runs a call that may hang or crash (a hostile input) in a forked copy of the test process,
// so that the test fails instead of hanging or taking the whole test program down.

#include <QString>
#include <functional>

namespace testsupport {

// The text `call` returns, run in a forked child. A child that does not finish within
// `seconds` is killed; a child that hangs or dies (a signal, a stack overflow) fails the
// current test (ADD_FAILURE) and yields "<hung>" or "<crashed>".
QString callForked(const std::function<QString()>& call, int seconds = 20);

} // namespace testsupport
