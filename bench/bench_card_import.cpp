// The card import against its limit: a full card import (all six steps) of a generated
// supplier table into a fresh Kelvor database, and the plain prepared-INSERT loop into the
// card table VARIANTA of a second fresh Kelvor database, in the same run.
//
// Prints the time and rows per second of every step, the peak memory of the job, and the
// ratio of the job's write rate (rows stored in all tables per second of the whole job) to
// the INSERT loop's rate.
//
//   bench_card_import [products]        (default 50000)
//
// The databases and the supplier table are generated on the fly in a temporary folder.

#include "bench/support/BenchSupport.h"
#include "bench/support/RawInsertLoop.h"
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
    const QString rawPath = work.filePath(QStringLiteral("kelvor_raw.fdb"));
    if (!work.isValid() || !QDir().mkpath(sourceDir) || !bench::createKelvorDatabase(dbPath) || !bench::createKelvorDatabase(rawPath))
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

    // The limit: one prepared INSERT reused into VARIANTA, straight on the client library.
    bench::RawInsertResult raw;
    try {
        raw = bench::rawInsertLoop(rawPath, QStringLiteral("VARIANTA"), rows, {}, 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "INSERT loop failed: %s\n", e.what());
        return 1;
    }
    const double rawRate = bench::report(QStringLiteral("prepared INSERT loop into VARIANTA"), raw.rows, raw.seconds);

    Database source(QStringLiteral("SourceDB"));
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + sourceDir << QStringLiteral("DEFAULT DRIVER=FOXPRO");
    Database dest(QStringLiteral("DestDB"));
    dest.setDriverName(QStringLiteral("INTRBASE"));
    dest.params() << QStringLiteral("SERVER NAME=") + dbPath << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("SQLDIALECT=3");

    NoOptions options;
    QVector<StepFigures> steps;
    double jobSeconds = 0;
    long peak = 0;
    long rssBefore = 0;
    int errors = 0;
    int skipped = 0;
    try {
        dest.open();
        TImpVarianta job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), options);
        job.FileName = QStringLiteral("cenik.dbf");
        job.SupplierID = 1;
        job.VatPayer = true;
        bench::Stopwatch stepWatch;
        job.OnProgress = [&](int, int, const QString& text) {
            if (!steps.isEmpty())
                steps.last().seconds = stepWatch.seconds();
            steps.append({text});
            stepWatch = bench::Stopwatch();
        };
        job.OnProgressDetail = [&](int position, int, const QString&) {
            if (!steps.isEmpty() && position + 1 > steps.last().sourceRows)
                steps.last().sourceRows = position + 1;
        };
        bench::resetPeakRss();
        rssBefore = bench::currentRssKb();
        bench::Stopwatch watch;
        job.Execute();
        jobSeconds = watch.seconds();
        if (!steps.isEmpty())
            steps.last().seconds = stepWatch.seconds();
        peak = bench::peakRssKb();
        errors = job.InitErrorCount() + job.ConversionErrorCount() + job.SaveErrorCount();
        skipped = job.SkippedCount();
        for (const QString& e : job.StepErrors)
            std::printf("step failed: %s\n", qPrintable(e));
    } catch (const Exception& e) {
        std::fprintf(stderr, "the job failed: %s\n", e.what());
        return 1;
    }

    qint64 stored = 0;
    const QPair<const char*, const char*> tables[] = {
        {"Výrobce", "select count(*) from VYROBCE"},
        {"Karta", "select count(*) from VARIANTA where ID_VARIANTA>0"},
        {"Dodavatelské kódy", "select count(*) from VARIANTA_PARTNER where ID_VARIANTA>0"},
        {"Cena", "select count(*) from VARIANTA_CENIK where ID_VARIANTA>0"},
    };
    for (StepFigures& s : steps)
        for (const auto& t : tables)
            if (s.caption == QString::fromUtf8(t.first)) {
                s.stored = count(QString::fromLatin1(t.second));
                stored += s.stored;
            }

    for (const StepFigures& s : steps) {
        if (s.stored < 0) {
            std::printf("  step %s %8.3f s\n", qPrintable(s.caption.leftJustified(20)), s.seconds);
            continue;
        }
        std::printf("  step %s %8.3f s  %7ld source rows  %7lld stored  %9.0f rows/s\n", qPrintable(s.caption.leftJustified(20)), s.seconds,
                    s.sourceRows, static_cast<long long>(s.stored), s.seconds > 0 ? s.sourceRows / s.seconds : 0.0);
    }
    bench::report(QStringLiteral("card import, products"), rows, jobSeconds);
    const double jobRate = bench::report(QStringLiteral("card import, rows stored in all tables"), long(stored), jobSeconds);
    std::printf("skipped rows: %d, errors: %d\n", skipped, errors);
    std::printf("peak memory of the job: %ld KiB (%ld KiB before it)\n", peak, rssBefore);
    bench::printRatio(jobRate, rawRate);
    return 0;
}
