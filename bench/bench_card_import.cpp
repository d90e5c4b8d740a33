// The card import against its limit: a full card import (all six steps) of a generated
// supplier table into a fresh Kelvor database.
//
// The limit: after each run, the rows the job stored (every table's rows that a fresh Kelvor
// database does not hold) are read back and inserted, table by table in the order the tables
// were created, into another fresh Kelvor database with one plain prepared INSERT per table,
// straight on the client library (bench/support/StoredRows.h). So both write the same rows
// into the same tables; the triggers are on for both (the card import leaves them on: the
// journal rows they write into ZURNAL are not replayed, the limit's triggers write them), both
// commit every 10,000 rows and after every table, and both databases come from the schema
// script (forced writes off).
//
// Three rounds, each on two fresh databases, job then limit. Prints the time and rows per
// second of every step of the first round, the peak memory of the job, per round both
// sides' wall and CPU time and the ratio of the job's write rate (rows stored in all tables
// per second of the whole job) to the limit's, and as "ratio:" the median of those ratios.
//
//   bench_card_import [products]        (default 50000)
//
// The databases and the supplier table are generated on the fly in a temporary folder.

#include "bench/support/BenchSupport.h"
#include "bench/support/StoredRows.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "tools/sampledata/SupplierTable.h"
#include "zintor/ImportVarianta1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

class NoOptions : public TImportOptions {
public:
    bool PricesOnly() const override { return false; }
    bool DeleteGroup(TCardGroup) const override { return false; }
    bool StoreGroup(TCardGroup g) const override { return g == TCardGroup::Drugs || g == TCardGroup::Vaccines; }
};

qint64 count(const QString& sql)
{
    Query q;
    q.setDatabaseName(QStringLiteral("DestDB"));
    q.setSql(sql);
    q.open();
    const qint64 n = q.field(0)->asLargeInt();
    q.close();
    return n;
}

constexpr int kRounds = 3;

struct StepFigures {
    QString caption;
    double seconds = 0;
    long sourceRows = 0;   // rows the engine read in the step
    qint64 stored = -1;    // rows the step stored (-1: not a copying step)
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the event pump runs once per row, as in the program
    const long products = bench::sizeArgument(argc, argv, 50000);

    QTemporaryDir work;
    const QString sourceDir = work.filePath(QStringLiteral("src"));
    const QString dbPath = work.filePath(QStringLiteral("kelvor.fdb"));
    const QString limitPath = work.filePath(QStringLiteral("kelvor_limit.fdb"));
    const QString freshPath = work.filePath(QStringLiteral("kelvor_fresh.fdb"));
    if (!work.isValid() || !QDir().mkpath(sourceDir) || !bench::createKelvorDatabase(freshPath))
        return 1;

    sampledata::SupplierTableOptions tableOptions;
    tableOptions.scale = products / 60.0;
    tableOptions.awkwardRows = false;
    long rows = 0;
    try {
        const sampledata::SupplierTable table(tableOptions);
        rows = long(table.write(QDir(sourceDir).filePath(QStringLiteral("cenik.dbf"))));
    } catch (const Exception& e) {
        std::fprintf(stderr, "cannot write the supplier table: %s\n", e.what());
        return 1;
    }
    std::printf("supplier table: %ld products (.DBF)\n", rows);
    QDir::setCurrent(work.path());   // Import.txt goes here

    Database source(QStringLiteral("SourceDB"));
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + sourceDir << QStringLiteral("DEFAULT DRIVER=FOXPRO");
    Database dest(QStringLiteral("DestDB"));
    dest.setDriverName(QStringLiteral("INTRBASE"));
    dest.params() << QStringLiteral("SERVER NAME=") + dbPath << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("SQLDIALECT=3");

    NoOptions options;
    bench::Rounds rounds;
    for (int round = 1; round <= kRounds; ++round) {
        dest.close();
        QFile::remove(dbPath);
        QFile::remove(limitPath);
        if (!bench::createKelvorDatabase(dbPath) || !bench::createKelvorDatabase(limitPath))
            return 1;
        QVector<StepFigures> steps;
        bench::Timing job;
        long peak = 0;
        long rssBefore = 0;
        int errors = 0;
        int skipped = 0;
        try {
            dest.open();
            TImpVarianta importJob(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), options);
            importJob.FileName = QStringLiteral("cenik.dbf");
            importJob.SupplierID = 1;
            importJob.VatPayer = true;
            bench::Stopwatch stepWatch;
            importJob.OnProgress = [&](int, int, const QString& text) {
                if (!steps.isEmpty())
                    steps.last().seconds = stepWatch.seconds();
                steps.append({text});
                stepWatch = bench::Stopwatch();
            };
            importJob.OnProgressDetail = [&](int position, int, const QString&) {
                if (!steps.isEmpty() && position + 1 > steps.last().sourceRows)
                    steps.last().sourceRows = position + 1;
            };
            bench::resetPeakRss();
            rssBefore = bench::currentRssKb();
            bench::Stopwatch watch;
            importJob.Execute();
            job.seconds = watch.seconds();
            job.cpuSeconds = watch.cpuSeconds();
            if (!steps.isEmpty())
                steps.last().seconds = stepWatch.seconds();
            peak = bench::peakRssKb();
            errors = importJob.InitErrorCount() + importJob.ConversionErrorCount() + importJob.SaveErrorCount();
            skipped = importJob.SkippedCount();
            for (const QString& e : importJob.StepErrors)
                std::printf("step failed: %s\n", qPrintable(e));
        } catch (const Exception& e) {
            std::fprintf(stderr, "the job failed: %s\n", e.what());
            return 1;
        }

        if (round == 1) {
            const QPair<const char*, const char*> tables[] = {
                {"Výrobce", "select count(*) from VYROBCE"},
                {"Karta", "select count(*) from VARIANTA where ID_VARIANTA>0"},
                {"Dodavatelské kódy", "select count(*) from VARIANTA_PARTNER where ID_VARIANTA>0"},
                {"Cena", "select count(*) from VARIANTA_CENIK where ID_VARIANTA>0"},
            };
            for (StepFigures& s : steps)
                for (const auto& t : tables)
                    if (s.caption == QString::fromUtf8(t.first))
                        s.stored = count(QString::fromLatin1(t.second));
            for (const StepFigures& s : steps) {
                if (s.stored < 0) {
                    std::printf("  step %s %8.3f s\n", qPrintable(s.caption.leftJustified(20)), s.seconds);
                    continue;
                }
                std::printf("  step %s %8.3f s  %7ld source rows  %7lld stored  %9.0f rows/s\n", qPrintable(s.caption.leftJustified(20)),
                            s.seconds, s.sourceRows, static_cast<long long>(s.stored), s.seconds > 0 ? s.sourceRows / s.seconds : 0.0);
            }
            bench::report(QStringLiteral("card import, products"), rows, job.seconds);
            std::printf("skipped rows: %d, errors: %d\n", skipped, errors);
            std::printf("peak memory of the job: %ld KiB (%ld KiB before it)\n", peak, rssBefore);
        }
        dest.close();

        // The limit: the rows the job stored, replayed into the other fresh database.
        bench::ReplayResult raw;
        try {
            // ZURNAL is the journal its triggers write, on both sides alike.
            const bench::StoredRows stored = bench::StoredRows::read(dbPath, freshPath, {}, {QStringLiteral("ZURNAL")});
            if (round == 1)
                std::printf("rows stored: %s\n", qPrintable(stored.summary()));
            job.rows = stored.rowCount();
            raw = bench::replay(stored, limitPath);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "INSERT loop failed: %s\n", e.what());
            return 1;
        }
        rounds.add(QStringLiteral("card import, rows stored in all tables"), job,
                   QStringLiteral("prepared INSERT loops, the same rows"), {raw.rows, raw.seconds, raw.cpuSeconds});
    }
    rounds.printRatio();
    return 0;
}
