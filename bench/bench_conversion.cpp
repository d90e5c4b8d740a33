// A whole conversion (76 steps and the finishing SQL) of a generated old-generation
// directory into a new Kelvor database.
//
// The limit: after each run, the rows the conversion stored (every table's rows that a fresh
// Kelvor database does not hold, the finishing SQL's included) are read back and inserted,
// table by table in the order the tables were created, into another fresh Kelvor database
// with one plain prepared INSERT per table, straight on the client library
// (bench/support/StoredRows.h). The same rows into the same tables; the after-triggers off
// on both sides, as the conversion switches them off; both commit every 10,000 rows and
// after every table; both databases come from the schema script (forced writes off). The
// measured side is the whole run (what the user waits for), its finishing SQL included.
//
// Three rounds, each on two fresh databases, conversion then limit. Prints the steps of the
// first round, per round both sides' wall and CPU time and the ratio of the conversion's
// write rate to the limit's, and as "ratio:" the median of those ratios.
//
//   bench_conversion [scale]    (default 150: some 300 000 source rows)

#include "bench/support/BenchSupport.h"
#include "bench/support/ConversionAliases.h"
#include "bench/support/StoredRows.h"
#include "brevan/KelvorToSQL.h"
#include "tools/sampledata/OldGeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRounds = 3;

struct StepFigures {
    QString caption;
    long rows = 0;
    double seconds = 0;
};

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
    // Readable dates only, as a practice enters them: the system rows and the other awkward
    // rows stay, but no birth date makes the patient step wait for a click on its message.
    options.unreadableDates = false;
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
    const QString limitPath = work.filePath(QStringLiteral("kelvor_limit.fdb"));
    const QString freshPath = work.filePath(QStringLiteral("kelvor_fresh.fdb"));
    if (!bench::createKelvorDatabase(freshPath))
        return 1;

    bench::Rounds rounds;
    for (int round = 1; round <= kRounds; ++round) {
        QFile::remove(dbPath);
        QFile::remove(limitPath);
        if (!bench::createKelvorDatabase(dbPath) || !bench::createKelvorDatabase(limitPath))
            return 1;
        std::vector<StepFigures> steps;
        bench::Timing run;
        long rssBefore = 0, peak = 0;
        int saveErrors = 0, conversionErrors = 0;
        {
            bench::ConversionAliases aliases(sourceDir, dbPath);
            TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
            job.DestDatabase = &aliases.dest;
            bench::Stopwatch stepClock;
            job.OnProgress = [&](int, int, const QString& caption) {
                if (!steps.empty())
                    steps.back().seconds = stepClock.seconds();
                steps.push_back({caption, 0, 0});
                stepClock = bench::Stopwatch();
            };
            job.OnProgressDetail = [&](int, int count, const QString&) {
                if (count > 0 && !steps.empty())
                    ++steps.back().rows;
            };
            rssBefore = bench::currentRssKb();
            bench::resetPeakRss();
            bench::Stopwatch clock;
            const bool ok = job.Execute();
            run.seconds = clock.seconds();
            run.cpuSeconds = clock.cpuSeconds();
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

        if (round == 1) {
            std::printf("\nper step:\n");
            for (const StepFigures& s : steps)
                if (s.rows > 0 || s.seconds >= 0.05)
                    bench::report(QStringLiteral("  ") + s.caption, s.rows, s.seconds);
            std::printf("\nrows failed to store: %d, rows with a field not converted: %d\n", saveErrors, conversionErrors);
            std::printf("memory: %ld KiB before the run, peak %ld KiB during it\n", rssBefore, peak);
        }

        // The limit: the rows the conversion stored, replayed into the other fresh database.
        bench::ReplayResult raw;
        try {
            const bench::StoredRows stored = bench::StoredRows::read(dbPath, freshPath);
            if (round == 1)
                std::printf("rows stored: %s\n\n", qPrintable(stored.summary()));
            run.rows = stored.rowCount();
            bench::ReplayOptions replayOptions;
            replayOptions.afterTriggersOff = true;
            raw = bench::replay(stored, limitPath, replayOptions);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "INSERT loop failed: %s\n", e.what());
            return 1;
        }
        rounds.add(QStringLiteral("whole conversion, rows stored"), run, QStringLiteral("prepared INSERT loops, the same rows"),
                   {raw.rows, raw.seconds, raw.cpuSeconds});
    }
    rounds.printRatio();
    return 0;
}
