#include "ZintorFixture.h"

#include "support/TestDatabases.h"
#include "support/TestSupport.h"
#include "tools/sampledata/DbfWriter.h"
#include "tools/sampledata/ParadoxWriter.h"

#include <QDir>

namespace zintortest {

QVector<Column> describedColumns()
{
    return {{"KOD_SUKL", 'A', 5},  {"NAZEV", 'A', 50},  {"DPH", 'I'},          {"SKUPINA", 'A', 10},
            {"VZTEKLINA", 'A', 1}, {"ODCERVENI", 'A', 1}, {"OBJ_KOD", 'A', 20}, {"CAR_KOD", 'A', 30},
            {"VYR", 'A', 12},      {"VYR_NAZ", 'A', 100}, {"MJ_SKLAD", 'A', 10}, {"MJ_VYDEJ", 'A', 10},
            {"PREVOD", 'N'},       {"CENA", 'N'}};
}

void CardImportTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    const QString dbPath = dir.filePath(QStringLiteral("kelvor.fdb"));
    ASSERT_TRUE(testsupport::copyKelvorDatabase(dbPath));
    sourceDir = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(sourceDir));

    dest = std::make_unique<Database>(QStringLiteral("DestDB"));
    testsupport::setFirebirdAlias(*dest, dbPath);
    source = std::make_unique<Database>(QStringLiteral("SourceDB"));
    testsupport::setDesktopAlias(*source, sourceDir);

    // The job writes "Import.txt" into the current directory.
    cwd_.emplace(dir.path());
    answerer_ = std::make_unique<ScopedMessageAnswerer>([this](const MessageRequest& r) {
        asked.append(r);
        return answer;
    });
}

void CardImportTest::TearDown()
{
    answerer_.reset();
    source.reset();
    dest.reset();
    cwd_.reset();
}

void CardImportTest::writeTable(const QString& fileName, const QVector<Column>& columns, const QVector<Row>& rows)
{
    const QString path = QDir(sourceDir).filePath(fileName);
    if (fileName.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) {
        QVector<sampledata::ParadoxField> fields;
        for (const Column& c : columns)
            fields.append({c.name, c.kind == 'A' ? 'A' : c.kind == 'I' ? 'I' : 'N', c.kind == 'A' ? c.length : 0});
        sampledata::ParadoxWriter w(path, fields);
        for (const Row& r : rows)
            w.append(r);
        w.finish();
    } else {
        QVector<sampledata::DbfField> fields;
        for (const Column& c : columns) {
            if (c.kind == 'A')
                fields.append({c.name, 'C', c.length, 0, false});
            else if (c.kind == 'I')
                fields.append({c.name, 'N', 5, 0, false});
            else
                fields.append({c.name, 'N', 14, 4, false});
        }
        sampledata::DbfWriter::Options o;
        o.flavor = sampledata::DbfWriter::Flavor::FoxBase;
        sampledata::DbfWriter w(path, fields, o);
        for (const Row& r : rows)
            w.append(r);
        w.finish();
    }
}

std::unique_ptr<TImpVarianta> CardImportTest::makeJob(const QString& fileName)
{
    auto job = std::make_unique<TImpVarianta>(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), options);
    job->OnProgress = [this](int step, int, const QString& text) { steps_ << QString::number(step) + QLatin1Char(':') + text; };
    job->FileName = fileName;
    job->SupplierID = supplierID;
    job->NoVat = noVat;
    job->VatPayer = vatPayer;
    job->CatalogPrices = catalogPrices;
    return job;
}

Outcome CardImportTest::outcome(TImpVarianta& job)
{
    Outcome o;
    o.initErrors = job.InitErrorCount();
    o.skipped = job.SkippedCount();
    o.conversionErrors = job.ConversionErrorCount();
    o.saveErrors = job.SaveErrorCount();
    o.stepErrors = job.StepErrors;
    o.steps = steps_;
    steps_.clear();
    return o;
}

Outcome CardImportTest::run(const QString& fileName)
{
    auto job = makeJob(fileName);
    EXPECT_FALSE(job->Execute());
    Outcome o = outcome(*job);
    job.reset();   // completes and closes the log
    o.log = testsupport::logLines(testsupport::readFile(dir.filePath(QStringLiteral("Import.txt"))));
    return o;
}

Outcome CardImportTest::runStep(void (TImpVarianta::*step)())
{
    auto job = makeJob(QStringLiteral("none.dbf"));
    (job.get()->*step)();
    Outcome o = outcome(*job);
    job.reset();
    return o;
}

QStringList CardImportTest::rows(const QString& sql)
{
    return testsupport::queryRows(QStringLiteral("DestDB"), sql, QStringLiteral("<null>"));
}

QString CardImportTest::value(const QString& sql)
{
    const QStringList r = rows(sql);
    return r.isEmpty() ? QStringLiteral("<none>") : r.first();
}

void CardImportTest::exec(const QString& sql)
{
    dest->execute(sql);
}

} // namespace zintortest
