// Copies a generated ten-column .DBF table into a Firebird table through the dataset layer
// (query -> append/post), and in the same run inserts as many rows with a plain prepared
// INSERT loop straight on the client library: the engine's own limit.
//
//   bench_dataset_copy [rows]      (default 200000)

#include "bench/support/BenchSupport.h"
#include "bench/support/RawInsertLoop.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/firebird/FbConnection.h"
#include "tools/sampledata/DbfWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 2;

const char* kColumns =
    "(ID integer not null primary key, KOD varchar(20), NAZEV varchar(50), POPIS varchar(60), "
    "MNOZSTVI double precision, CENA numeric(10,2), DATUM date, AKTIVNI boolean, POCET integer, "
    "SKUPINA varchar(10))";

void writeSource(const QString& path, long rows)
{
    using sampledata::DbfField;
    const QVector<DbfField> fields = {
        {"ID", 'N', 9, 0},         {"KOD", 'C', 20, 0},     {"NAZEV", 'C', 50, 0}, {"POPIS", 'C', 60, 0},
        {"MNOZSTVI", 'N', 12, 3},  {"CENA", 'N', 10, 2},    {"DATUM", 'D', 0, 0},  {"AKTIVNI", 'L', 0, 0},
        {"POCET", 'I', 0, 0},      {"SKUPINA", 'C', 10, 0},
    };
    sampledata::DbfWriter w(path, fields);
    const QDate base(2020, 1, 1);
    for (long r = 1; r <= rows; ++r) {
        w.append({QVariant(qlonglong(r)), QStringLiteral("K%1").arg(r), QStringLiteral("Řádek číslo %1").arg(r),
                  QStringLiteral("Popis položky %1").arg(r), r * 0.125, (r % 10000) / 4.0, base.addDays(r % 2000),
                  (r & 1) == 1, QVariant(int(r % 1000)), QStringLiteral("Lék")});
    }
    w.finish();
}

double datasetCopy(const QString& table)
{
    Query source;
    source.setDatabaseName("SourceDB");
    source.setSql("select * from copybench");
    Table dest;
    dest.setDatabaseName("DestDB");
    dest.setTableName(table);

    bench::Stopwatch watch;
    source.open();
    dest.open();
    // Source column of every destination field, by name.
    QVector<int> map;
    for (int i = 0; i < dest.fieldCount(); ++i) {
        Field* f = source.findField(dest.field(i)->fieldName());
        map.append(f ? f->index() : -1);
    }
    long copied = 0;
    for (; !source.eof(); source.next()) {
        dest.append();
        for (int i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                dest.field(i)->setValue(source.field(map[i])->value());
        dest.post();
        ++copied;
    }
    dest.close();
    source.close();
    return bench::report("dataset layer (DBF query -> append/post)", copied, watch.seconds());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long rows = bench::sizeArgument(argc, argv, 200000);
    QTemporaryDir dir;
    try {
        const QString fdb = dir.filePath("bench.fdb");
        {
            fb::ConnectParams p;
            p.database = fdb;
            auto conn = fb::Connection::createDatabase(p);
            for (int round = 1; round <= kRounds; ++round) {
                conn->executeImmediate(QStringLiteral("create table COPYBENCH%1 ").arg(round) + kColumns);
                conn->executeImmediate(QStringLiteral("create table COPYLIMIT%1 ").arg(round) + kColumns);
            }
            conn->commit();
        }
        bench::Stopwatch gen;
        writeSource(dir.filePath("copybench.dbf"), rows);
        std::printf("generated %ld rows in %.2f s\n", rows, gen.seconds());

        Database source("SourceDB");
        source.setDriverName("STANDARD");
        source.params() << "PATH=" + dir.path() << "DEFAULT DRIVER=FOXPRO";
        Database dest("DestDB");
        dest.setDriverName("INTRBASE");
        dest.params() << "SERVER NAME=" + fdb << "USER NAME=SYSDBA" << "SQLDIALECT=3";
        // Rounds alternate between the two, each into an empty table of its own; the best
        // rate of each counts, so that neither pays alone for a cold cache or a busy machine.
        double limit = 0, measured = 0;
        for (int round = 1; round <= kRounds; ++round) {
            dest.close();
            const bench::RawInsertResult raw = bench::rawInsertLoop(fdb, QStringLiteral("COPYLIMIT%1").arg(round), rows);
            limit = std::max(limit, bench::report("plain prepared INSERT loop (limit)", raw.rows, raw.seconds));
            measured = std::max(measured, datasetCopy(QStringLiteral("COPYBENCH%1").arg(round)));
        }
        std::printf("peak memory: %ld KiB\n", bench::peakRssKb());
        bench::printRatio(measured, limit);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
