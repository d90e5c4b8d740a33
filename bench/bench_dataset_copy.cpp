// Copies a generated ten-column .DBF table into a Firebird table through the dataset layer
// (query -> append/post).
//
// The limit: after each copy, the rows the dataset layer stored are read back and inserted
// into the same table of another fresh database with one plain prepared INSERT reused,
// straight on the client library (bench/support/StoredRows.h): the same rows and table, the
// same commit every 10,000 rows and at the end, no triggers, both databases made the same way
// (forced writes on, the client library's default).
//
// Three rounds, each on two fresh databases, dataset layer then limit; per round both sides'
// wall and CPU time and their ratio; "ratio:" is the median of the rounds' ratios.
//
//   bench_dataset_copy [rows]      (default 200000)

#include "bench/support/BenchSupport.h"
#include "bench/support/StoredRows.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/firebird/FbConnection.h"
#include "tools/sampledata/DbfWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 3;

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

// A fresh database with the one table COPYBENCH.
void createDatabase(const QString& path)
{
    QFile::remove(path);
    fb::ConnectParams p;
    p.database = path;
    auto conn = fb::Connection::createDatabase(p);
    conn->executeImmediate(QStringLiteral("create table COPYBENCH ") + kColumns);
    conn->commit();
}

bench::Timing datasetCopy(const QString& table)
{
    Query source;
    source.setDatabaseName("SourceDB");
    source.setSql("select * from copybench");
    Table dest;
    dest.setDatabaseName("DestDB");
    dest.setTableName(table);
    dest.setBatchedWrites(true);   // a bulk copy, committed as the copy engine commits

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
    return {copied, watch.seconds(), watch.cpuSeconds()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long rows = bench::sizeArgument(argc, argv, 200000);
    QTemporaryDir dir;
    try {
        const QString fdb = dir.filePath("bench.fdb");
        const QString limitFdb = dir.filePath("limit.fdb");
        const QString emptyFdb = dir.filePath("empty.fdb");
        createDatabase(emptyFdb);
        bench::Stopwatch gen;
        writeSource(dir.filePath("copybench.dbf"), rows);
        std::printf("generated %ld rows in %.2f s\n", rows, gen.seconds());

        Database source("SourceDB");
        source.setDriverName("STANDARD");
        source.params() << "PATH=" + dir.path() << "DEFAULT DRIVER=FOXPRO";
        Database dest("DestDB");
        dest.setDriverName("INTRBASE");
        dest.params() << "SERVER NAME=" + fdb << "USER NAME=SYSDBA" << "SQLDIALECT=3";
        bench::Rounds rounds;
        for (int round = 1; round <= kRounds; ++round) {
            dest.close();
            createDatabase(fdb);
            createDatabase(limitFdb);
            const bench::Timing measured = datasetCopy(QStringLiteral("COPYBENCH"));
            dest.close();
            const bench::StoredRows stored = bench::StoredRows::read(fdb, emptyFdb, {QStringLiteral("COPYBENCH")});
            const bench::ReplayResult raw = bench::replay(stored, limitFdb);
            rounds.add(QStringLiteral("dataset layer (DBF query -> append/post)"), measured,
                       QStringLiteral("plain prepared INSERT loop (limit)"), {raw.rows, raw.seconds, raw.cpuSeconds});
        }
        std::printf("peak memory: %ld KiB\n", bench::peakRssKb());
        rounds.printRatio();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
