#pragma once
// Measuring helpers of the benchmarks: wall time, peak memory, and the closing ratio line.

#include <QElapsedTimer>
#include <QString>

namespace bench {

// Peak resident memory of the process so far, in KiB (VmHWM).
long peakRssKb();
// Current resident memory, in KiB (VmRSS).
long currentRssKb();
// Lets the peak start again from the current memory (writes /proc/self/clear_refs).
void resetPeakRss();

class Stopwatch {
public:
    Stopwatch() { t_.start(); }
    double seconds() const { return t_.nsecsElapsed() / 1e9; }

private:
    QElapsedTimer t_;
};

// Creates the Kelvor database (schema/create-kelvor-db.sh) at `path`; false, with the
// script's errors printed, when that fails.
bool createKelvorDatabase(const QString& path);

// The size argument (argv[1]) or the default.
long sizeArgument(int argc, char** argv, long defaultSize);

// Prints "<label>: <rows> rows in <s> s = <rate> rows/s" and returns the rate.
double report(const QString& label, long rows, double seconds);
// Prints the closing line "ratio: <measured / limit>".
void printRatio(double measured, double limit);

} // namespace bench
