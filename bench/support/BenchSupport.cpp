#include "bench/support/BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace bench {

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

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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

bool createKelvorDatabase(const QString& createScript, const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {createScript, path});
    p.waitForFinished(600000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "creating %s failed:\n%s\n", qPrintable(path), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

void printRatio(double measured, double limit)
{
    std::printf("ratio: %.3f\n", limit > 0 ? measured / limit : 0.0);
    std::fflush(stdout);
}

} // namespace bench
