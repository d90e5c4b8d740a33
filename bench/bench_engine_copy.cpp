// The table copy engine against its limit: a generated desktop table (.DBF) copied into an
// embedded Firebird table through TImportTable::Run.
//
// The limit: after each engine run, the rows the engine stored are read back and inserted
// into the same table of another fresh database with one plain prepared INSERT reused,
// straight on the client library (bench/support/StoredRows.h): the same rows, the same
// table, the same commit every 10,000 rows and at the end, no triggers on either side, both
// databases made the same way (forced writes on, isql's default).
//
// Three rounds, each on two fresh databases, engine then limit. Prints per round both sides'
// wall and CPU time and their ratio, the peak memory of the engine at 50,000 rows and at the
// end, the share of the engine's time spent in the event pump it offers every row, and as the
// closing "ratio:" the median of the rounds' ratios (engine rate / limit rate).
//
//   bench_engine_copy [rows]        (default 200000)
//
// The source table and the database are generated on the fly in a temporary folder.

#include "bench/support/BenchSupport.h"
#include "bench/support/StoredRows.h"
#include "import/Qel_Import_Table.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/firebird/FbLockFolder.h"
#include "platform/ui/EventPump.h"
#include "tools/sampledata/DbfWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const char* kTableShape = "(ID integer not null primary key, KOD varchar(20), NAZEV varchar(60), "
                          "CENA numeric(10,2), DATUM date)";

bool run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return false;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed:\n%s%s\n", qPrintable(program), p.readAllStandardError().constData(),
                     p.readAllStandardOutput().constData());
        return false;
    }
    return true;
}

// The source table of `rows` rows: names led by blanks (the engine trims them),
// prices with two decimals, dates.
void writeSource(const QString& path, long rows)
{
    using sampledata::DbfField;
    const QVector<DbfField> fields = {
        {"ID", 'N', 9, 0}, {"KOD", 'C', 20, 0}, {"NAZEV", 'C', 60, 0}, {"CENA", 'N', 10, 2}, {"DATUM", 'D', 0, 0},
    };
    sampledata::DbfWriter w(path, fields);
    const QDate base(2020, 1, 1);
    for (long r = 1; r <= rows; ++r)
        w.append({QVariant(qlonglong(r)), QStringLiteral("K%1").arg(r, 8, 10, QLatin1Char('0')),
                  QStringLiteral("  Položka číslo %1").arg(r), (r % 100000) * 0.25, base.addDays(r % 1500)});
    w.finish();
}

constexpr int kRounds = 3;

// A fresh database with the one table KARTA.
bool createDatabase(const QString& path)
{
    QFile::remove(path);
    const QString sql = QStringLiteral(
                            "set sql dialect 3;\n"
                            "create database '%1' user 'SYSDBA' page_size 8192 "
                            "default character set WIN1250;\ncreate table KARTA %2;\ncommit;\n")
                            .arg(path, QString::fromLatin1(kTableShape));
    return run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")}, sql.toUtf8());
}

struct EngineRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long rows = 0;
    long rssBefore = 0;
    long peakAtSample = 0;
    long peakAtEnd = 0;
    int errors = 0;
};

// One straight copy of the source into `table` through the engine, no field callback.
EngineRun engineCopy(const QString& table, long sampleAt)
{
    EngineRun result;
    TImportTable engine(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
    engine.SourceKind = skQuery;
    engine.SetDestination(table);
    engine.ClearMappings();
    engine.SetSource(QStringLiteral("select * from zdroj"));
    engine.OnRowProgress = [&](int position, int, const QString&) {
        if (position == sampleAt - 1)
            result.peakAtSample = bench::peakRssKb();
    };
    bench::resetPeakRss();
    result.rssBefore = bench::currentRssKb();
    bench::Stopwatch watch;
    engine.Run(QString());
    result.seconds = watch.seconds();
    result.cpuSeconds = watch.cpuSeconds();
    result.peakAtEnd = bench::peakRssKb();
    result.rows = engine.AutoNumberBase;
    result.errors = engine.GetInitErrors() + engine.GetConversionErrors() + engine.GetSaveErrors();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the event pump works as in the programs
    fb::prepareEmbeddedLockFolder();  // isql below must use the lock folder the driver uses
    const long rows = bench::sizeArgument(argc, argv, 200000);
    const long sampleAt = std::min(rows, 50000L);

    QTemporaryDir work;
    const QString sourceDir = work.filePath(QStringLiteral("src"));
    const QString dbPath = work.filePath(QStringLiteral("bench.fdb"));
    const QString limitPath = work.filePath(QStringLiteral("limit.fdb"));
    const QString emptyPath = work.filePath(QStringLiteral("empty.fdb"));
    if (!work.isValid() || !QDir().mkpath(sourceDir) || !createDatabase(emptyPath)) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    try {
        writeSource(QDir(sourceDir).filePath(QStringLiteral("zdroj.dbf")), rows);
    } catch (const Exception& e) {
        std::fprintf(stderr, "cannot write the source table: %s\n", e.what());
        return 1;
    }
    QDir::setCurrent(work.path());   // Import.txt goes here

    Database source(QStringLiteral("SourceDB"));
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + sourceDir << QStringLiteral("DEFAULT DRIVER=FOXPRO");
    Database dest(QStringLiteral("DestDB"));
    dest.setDriverName(QStringLiteral("INTRBASE"));
    dest.params() << QStringLiteral("SERVER NAME=") + dbPath << QStringLiteral("USER NAME=SYSDBA")
                  << QStringLiteral("SQLDIALECT=3");

    bench::Rounds rounds;
    double engineSeconds = 0;   // the fastest engine round, for the pump's share
    long rawPeak = 0, rssBeforeRaw = 0;
    EngineRun first;
    for (int r = 1; r <= kRounds; ++r) {
        dest.close();
        if (!createDatabase(dbPath) || !createDatabase(limitPath)) {
            std::fprintf(stderr, "cannot prepare the databases\n");
            return 1;
        }
        EngineRun e;
        try {
            e = engineCopy(QStringLiteral("KARTA"), sampleAt);
        } catch (const Exception& ex) {
            std::fprintf(stderr, "engine run failed: %s\n", ex.what());
            return 1;
        }
        if (e.errors || e.rows != rows) {
            std::fprintf(stderr, "the engine copied %ld of %ld rows with %d errors (see Import.txt)\n", e.rows, rows, e.errors);
            return 1;
        }
        dest.close();
        if (r == 1)
            first = e;
        if (engineSeconds == 0 || e.seconds < engineSeconds)
            engineSeconds = e.seconds;

        // The limit: the rows the engine stored, replayed into a fresh database.
        bench::ReplayResult raw;
        try {
            const bench::StoredRows stored = bench::StoredRows::read(dbPath, emptyPath, {QStringLiteral("KARTA")});
            bench::resetPeakRss();
            const long before = bench::currentRssKb();
            raw = bench::replay(stored, limitPath);
            if (r == 1) {
                rawPeak = bench::peakRssKb();
                rssBeforeRaw = before;
            }
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "INSERT loop failed: %s\n", ex.what());
            return 1;
        }
        rounds.add(QStringLiteral("TImportTable.Run"), {e.rows, e.seconds, e.cpuSeconds}, QStringLiteral("prepared INSERT loop"),
                   {raw.rows, raw.seconds, raw.cpuSeconds});
    }

    // The event pump as the engine offers it, once per row (it pumps every few milliseconds),
    // on its own.
    bench::Stopwatch pumpWatch;
    PacedEventPump pump;
    for (long i = 0; i < rows; ++i)
        pump.offer();
    const double pumpSeconds = pumpWatch.seconds();

    std::printf("peak memory of the engine run: %ld KiB at %ld rows, %ld KiB at %ld rows (%ld KiB before the run)\n",
                first.peakAtSample, sampleAt, first.peakAtEnd, rows, first.rssBefore);
    std::printf("peak memory of the INSERT loop: %ld KiB at %ld rows (%ld KiB before it, the rows held in memory)\n", rawPeak, rows,
                rssBeforeRaw);
    std::printf("event pump: %.0f ns per row, %.1f %% of the engine's time per row\n", pumpSeconds * 1e9 / rows,
                100.0 * pumpSeconds / engineSeconds);
    rounds.printRatio();
    return 0;
}
