#pragma once
// Long work runs on the user-interface thread. Between its rows it lets the event loop run,
// so that labels repaint, progress bars move and timers fire.

#include <QElapsedTimer>
#include <functional>

// Processes the events that are pending now, once, and returns. Does nothing in a process
// without an event dispatcher (no application object).
void ProcessMessages();

// ProcessMessages for work that offers to pump on every row: it pumps on the first offer and
// then whenever at least the interval passed since it last pumped. A row takes microseconds,
// a pump far longer; a window still sees its events within the interval.
class PacedEventPump {
public:
    using Clock = std::function<qint64()>;   // milliseconds; tests install their own

    static constexpr int DefaultIntervalMs = 20;

    explicit PacedEventPump(int intervalMs = DefaultIntervalMs, Clock clock = {});

    // Pumps when due; returns whether it did.
    bool offer();

private:
    qint64 now() const;

    int intervalMs_;
    Clock clock_;
    QElapsedTimer elapsed_;
    bool pumped_ = false;
    qint64 last_ = 0;
};
