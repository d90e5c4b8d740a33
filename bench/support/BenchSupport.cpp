/*
 * Implements the measuring helpers: resident memory is read from the kernel's /proc/self/status
 * lines, CPU time comes from getrusage, and Rounds keeps one rate ratio per round and reduces them
 * to a median. Rounds::add has to run once per round before medianRatio or printRatio, which only
 * read the ratios it appended; with no rounds the median is 0.
 */
#include "bench/support/BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>

namespace bench {

// Returns the first number after `key` on its line, so "VmHWM:    20480 kB" gives 20480 after
// trimming and cutting at the first space; -1 when the file cannot be opened or no line starts
// with the key.
static long statusValue(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

long peakRssKb()
{
    return statusValue("VmHWM:");
}

long currentRssKb()
{
    return statusValue("VmRSS:");
}

// The kernel takes "5" written to clear_refs as a reset of VmHWM to the current resident size;
// when the file cannot be opened, the peak keeps its old value.
void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

bool createKelvorDatabase(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(KELVOR_SOURCE_DIR "/schema/create-kelvor-db.sh"), path});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "creating %s failed:\n%s\n", qPrintable(path), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

long sizeArgument(int argc, char** argv, long defaultSize)
{
    if (argc > 1) {
        const long n = std::strtol(argv[1], nullptr, 10);
        if (n > 0)
            return n;
    }
    return defaultSize;
}

double report(const QString& label, long rows, double seconds)
{
    const double rate = seconds > 0 ? rows / seconds : 0;
    std::printf("%s: %ld rows in %.2f s = %.0f rows/s\n", qPrintable(label), rows, seconds, rate);
    std::fflush(stdout);
    return rate;
}

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds of user and system time are summed, so 1 s 600000 us of user time
    // plus 500000 us of system time gives 2.1.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double report(const QString& label, const Timing& t)
{
    const double rate = t.seconds > 0 ? t.rows / t.seconds : 0;
    std::printf("%s: %ld rows in %.2f s (CPU %.2f s) = %.0f rows/s\n", qPrintable(label), t.rows, t.seconds, t.cpuSeconds, rate);
    std::fflush(stdout);
    return rate;
}

void Rounds::add(const QString& measuredLabel, const Timing& measured, const QString& limitLabel, const Timing& limit)
{
    std::printf("round %lld:\n", qlonglong(ratios_.size() + 1));
    const double m = report(QStringLiteral("  ") + measuredLabel, measured);
    const double l = report(QStringLiteral("  ") + limitLabel, limit);
    ratios_.append(l > 0 ? m / l : 0.0);
    std::printf("  round ratio: %.3f\n", ratios_.last());
    std::fflush(stdout);
}

double Rounds::medianRatio() const
{
    if (ratios_.isEmpty())
        return 0;
    QVector<double> r = ratios_;
    std::sort(r.begin(), r.end());
    const qsizetype n = r.size();
    // An even count averages the two middle values, so 0.8, 0.9, 1.0 and 1.2 give 0.95.
    return n % 2 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
}

void Rounds::printRatio() const
{
    std::printf("round ratios:");
    for (double r : ratios_)
        std::printf(" %.3f", r);
    std::printf("\nratio: %.3f\n", medianRatio());
    std::fflush(stdout);
}

} // namespace bench
