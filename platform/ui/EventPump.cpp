#include "platform/ui/EventPump.h"

#include <QCoreApplication>

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

PacedEventPump::PacedEventPump(int intervalMs, Clock clock) : intervalMs_(intervalMs), clock_(std::move(clock))
{
    elapsed_.start();
}

qint64 PacedEventPump::now() const
{
    return clock_ ? clock_() : elapsed_.elapsed();
}

bool PacedEventPump::offer()
{
    const qint64 t = now();
    if (pumped_ && t - last_ < intervalMs_)
        return false;
    ProcessMessages();
    // The time after the pump: a pump that took long is not followed by another at once.
    last_ = now();
    pumped_ = true;
    return true;
}
