// A whole conversion (76 steps and the finishing SQL) of a generated old-generation
// directory into a new Kelvor database, against the engine's own limit: a plain prepared
// INSERT loop on one of the big tables, in the same run.
//
//   bench_conversion [scale]    (default 150: some 300 000 source rows)

#include "bench/support/BenchSupport.h"
#include "bench/support/RawInsertLoop.h"
#include "brevan/KelvorToSQL.h"
#include "platform/db/Database.h"
#include "tools/sampledata/OldGeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct StepFigures {
    QString caption;
    long rows = 0;
    double seconds = 0;
};

bool createDatabase(const QString& path)
{
    return bench::createKelvorDatabase(QStringLiteral(KELVOR_SOURCE_DIR "/schema/create-kelvor-db.sh"), path);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long scale = bench::sizeArgument(argc, argv, 150);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QDir::setCurrent(work.path());   // Import.txt lands here

    const QString sourceDir = work.filePath(QStringLiteral("old"));
    sampledata::OldGenerationOptions options;
    options.scale = double(scale);
    const QMap<QString, qint64> written = sampledata::OldGeneration(options).write(sourceDir);
    qint64 sourceRows = 0;
    QString biggest;
    for (auto [table, rows] : written.asKeyValueRange()) {
        sourceRows += rows;
        if (biggest.isEmpty() || rows > written.value(biggest))
            biggest = table;
    }
    std::printf("source: %lld rows in %lld tables (scale %ld), largest %s with %lld rows\n", sourceRows,
                qlonglong(written.size()), scale, qPrintable(biggest), written.value(biggest));

    const QString dbPath = work.filePath(QStringLiteral("kelvor.fdb"));
    if (!createDatabase(dbPath))
        return 1;

    std::vector<StepFigures> steps;
    long copied = 0;
    double seconds = 0;
    long rssBefore = 0, peak = 0;
    int saveErrors = 0, conversionErrors = 0;
    {
        Database source(QStringLiteral("SourceDB"));
        source.setDriverName(QStringLiteral("STANDARD"));
        source.params() << QStringLiteral("PATH=") + sourceDir;
        Database dest(QStringLiteral("DestDB"));
        dest.setDriverName(QStringLiteral("INTRBASE"));
        dest.params() << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("SERVER NAME=") + dbPath
                      << QStringLiteral("SQLDIALECT=3");

        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.DestDatabase = &dest;
        bench::Stopwatch stepClock;
        job.OnProgress = [&](int, int, const QString& caption) {
            if (!steps.empty())
                steps.back().seconds = stepClock.seconds();
            steps.push_back({caption, 0, 0});
            stepClock = bench::Stopwatch();
        };
        job.OnProgressDetail = [&](int, int count, const QString&) {
            if (count > 0 && !steps.empty()) {
                ++steps.back().rows;
                ++copied;
            }
        };
        rssBefore = bench::currentRssKb();
        bench::resetPeakRss();
        bench::Stopwatch clock;
        const bool ok = job.Execute();
        seconds = clock.seconds();
        if (!steps.empty())
            steps.back().seconds = stepClock.seconds();
        peak = bench::peakRssKb();
        saveErrors = job.SaveErrorCount();
        conversionErrors = job.ConversionErrorCount();
        if (!ok) {
            std::fprintf(stderr, "the conversion did not run\n");
            return 1;
        }
    }

    std::printf("\nper step:\n");
    for (const StepFigures& s : steps)
        if (s.rows > 0 || s.seconds >= 0.05)
            bench::report(QStringLiteral("  ") + s.caption, s.rows, s.seconds);
    std::printf("\nrows failed to store: %d, rows with a field not converted: %d\n", saveErrors, conversionErrors);
    std::printf("memory: %ld KiB before the run, peak %ld KiB during it\n", rssBefore, peak);
    const double rate = bench::report(QStringLiteral("whole conversion"), copied, seconds);

    // The limit: a prepared INSERT reused, straight on the client library, into one of the
    // big tables, as many rows as the largest step copied.
    long limitRows = 0;
    for (const StepFigures& s : steps)
        limitRows = std::max(limitRows, s.rows);
    const bench::RawInsertResult raw =
        bench::rawInsertLoop(dbPath, QStringLiteral("DOKLAD_POLOZKA_FA"), limitRows, {}, 100000000);
    const double limit = bench::report(QStringLiteral("plain prepared INSERT into DOKLAD_POLOZKA_FA"), raw.rows, raw.seconds);
    bench::printRatio(rate, limit);
    return 0;
}
