#include "import/ProgressPacer.h"

#include <utility>

TProgressPacer::TProgressPacer(TShow Show, int IntervalMs, TClock Clock)
    : Show_(std::move(Show)), IntervalMs_(IntervalMs), Clock_(std::move(Clock))
{
    Elapsed_.start();
}

qint64 TProgressPacer::Now() const
{
    return Clock_ ? Clock_() : Elapsed_.elapsed();
}

void TProgressPacer::Offer(int Position, int Count)
{
    const bool endOfStep = Count <= 0 || Position + 1 >= Count;
    if (endOfStep || !LastShown_ || Now() - *LastShown_ >= IntervalMs_)
        ShowNow(Position, Count);
    else
        Pending_ = Figures{Position, Count};
}

void TProgressPacer::Flush()
{
    if (Pending_)
        ShowNow(Pending_->Position, Pending_->Count);
}

void TProgressPacer::ShowNow(int Position, int Count)
{
    Pending_.reset();
    LastShown_ = Now();
    if (Show_)
        Show_(Position, Count);
}
