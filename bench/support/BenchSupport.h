#pragma once
// Measuring helpers of the benchmarks: wall time, peak memory, and the closing ratio line.

#include <QElapsedTimer>
#include <QString>
#include <QVector>

namespace bench {

// Peak resident memory of the process so far, in KiB (VmHWM).
long peakRssKb();
// Current resident memory, in KiB (VmRSS).
long currentRssKb();
// Lets the peak start again from the current memory (writes /proc/self/clear_refs).
void resetPeakRss();

// CPU time of the whole process so far (user and system, every thread: the embedded
// database engine works in the process's own threads).
double processCpuSeconds();

// Wall time and the process's CPU time since it was made.
class Stopwatch {
public:
    Stopwatch() : cpu_(processCpuSeconds()) { t_.start(); }
    double seconds() const { return t_.nsecsElapsed() / 1e9; }
    double cpuSeconds() const { return processCpuSeconds() - cpu_; }

private:
    QElapsedTimer t_;
    double cpu_;
};

// One side of a round: rows written, wall and CPU time.
struct Timing {
    long rows = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

// The rounds of a benchmark: each round times the measured side and its limit on the same
// rows; the ratio of a round is measured rate / limit rate, the closing ratio the median of
// the rounds' ratios.
class Rounds {
public:
    // Prints both sides of the round (wall and CPU time, rows per second) and its ratio.
    void add(const QString& measuredLabel, const Timing& measured, const QString& limitLabel, const Timing& limit);
    double medianRatio() const;
    // Prints the per-round ratios, then the closing line "ratio: <median>".
    void printRatio() const;

private:
    QVector<double> ratios_;
};

// Creates the Kelvor database (schema/create-kelvor-db.sh) at `path`; false, with the
// script's errors printed, when that fails.
bool createKelvorDatabase(const QString& path);

// The size argument (argv[1]) or the default.
long sizeArgument(int argc, char** argv, long defaultSize);

// Prints "<label>: <rows> rows in <s> s = <rate> rows/s" and returns the rate.
double report(const QString& label, long rows, double seconds);
// The same with the CPU time beside the wall time.
double report(const QString& label, const Timing& t);

} // namespace bench
