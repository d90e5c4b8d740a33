#pragma once
// TProgressPacer: a job's row progress as a window shows it. A job reports every row, far
// more often than anyone can read; repainting a label on every row costs more than the
// row itself. The pacer passes a figure on when the last one shown is at least the interval
// old, when it ends a step (the step's last row, or the 0 of 0 the engine sends when a step
// is over), and on Flush; the figures in between wait, and only the latest of them is kept,
// so that a flush shows exactly what the job reported last.

#include <QElapsedTimer>
#include <functional>
#include <optional>

class TProgressPacer {
public:
    using TShow = std::function<void(int Position, int Count)>;
    using TClock = std::function<qint64()>;   // milliseconds; tests install their own

    static constexpr int DefaultIntervalMs = 40;

    explicit TProgressPacer(TShow Show, int IntervalMs = DefaultIntervalMs, TClock Clock = {});

    // A row's figures: shown now when due, else kept for later.
    void Offer(int Position, int Count);
    // Shows the figures kept, if any (before a step's caption changes, and when a run ends).
    void Flush();

private:
    void ShowNow(int Position, int Count);
    qint64 Now() const;

    TShow Show_;
    int IntervalMs_;
    TClock Clock_;
    QElapsedTimer Elapsed_;
    std::optional<qint64> LastShown_;
    struct Figures {
        int Position;
        int Count;
    };
    std::optional<Figures> Pending_;
};
