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

// The size argument (argv[1]) or the default.
long sizeArgument(int argc, char** argv, long defaultSize);

// Makes a new Kelvor database file with the project's schema script (create-kelvor-db.sh);
// false, with the script's errors on stderr, when it failed.
bool createKelvorDatabase(const QString& createScript, const QString& path);

// Prints "<label>: <rows> rows in <s> s = <rate> rows/s" and returns the rate.
double report(const QString& label, long rows, double seconds);
// Prints the closing line "ratio: <measured / limit>".
void printRatio(double measured, double limit);

} // namespace bench
