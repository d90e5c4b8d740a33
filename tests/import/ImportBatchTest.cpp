// Rows sent to the Kelvor database in batches against the same rows posted one by one: each
// case runs the engine twice, on two fresh copies of the Kelvor test database, and the
// stored rows, the generator the insert trigger draws from, the counters, the running
// numbers and the bytes of "Import.txt" must agree, with the failing rows absent.

#include "ImportFixture.h"
#include "import/Qel_Import_Table.h"
#include "platform/Exception.h"

using namespace importtest;

namespace {

// MERNA_JEDNOTKA's before-insert trigger numbers ID_MERNA_JEDNOTKA from GEN_MERNA_JEDNOTKA;
// the test adds two constraints that fail after it: a name seen before, the name "bad".
const char* kConstraints = "alter table MERNA_JEDNOTKA add constraint UQ_NAZEV unique (NAZEV);\n"
                           "alter table MERNA_JEDNOTKA add constraint CHK_NAZEV check (NAZEV <> 'bad');\n";

const QString kRows = "select ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV from MERNA_JEDNOTKA order by ID_MERNA_JEDNOTKA";

struct BatchCase {
    const char* name;
    int batchRows;
    QStringList names;      // the source rows' NAZEV; "skip" is vetoed by the field callback
    QStringList stored;     // NAZEV of the rows stored, in ID order
    int saveErrors;
    bool fieldEvents = false;   // a field callback that vetoes "skip" (logged)
    int abortAt = -1;           // the row (from 0) at whose start the run is aborted
};

struct Outcome {
    QStringList rows;   // ID|MERNA_JEDNOTKA|NAZEV
    QStringList generator;
    QList<int> counters;
    int autoNumberBase = 0;
    QStringList fieldEventRows;   // the row of each callback on the first field, in order
    QByteArray log;
    QString raised;
};

class ImportBatch : public ImportFixture, public ::testing::WithParamInterface<BatchCase> {
protected:
    // With `triggersOff` the table's insert trigger is switched off and the engine numbers
    // ID_MERNA_JEDNOTKA itself: a table whose failed batch can be undone whole.
    Outcome run(const BatchCase& c, int batchRows, const QString& file, bool triggersOff)
    {
        Outcome out;
        dest.close();
        destPath = dir.filePath(file);
        const QString setUp = QString(kConstraints) + (triggersOff ? "alter trigger TRG_MERNA_JEDNOTKA_BI inactive;\n" : "");
        if (!testsupport::copyKelvorDatabase(destPath) || !testsupport::runIsql(destPath, setUp, false))
            return out;
        dest.params().clear();
        testsupport::setFirebirdAlias(dest, destPath);
        const QStringList before = destRows(kRows);
        {
            TImportTable t("SourceDB", "DestDB");
            t.SourceKind = skQuery;
            t.BatchRows = batchRows;
            t.BatchFromRows = 0;
            t.SetDestination("MERNA_JEDNOTKA");
            t.ClearMappings();
            t.AutoNumberBase = 500;
            t.Defaults.Add("MERNA_JEDNOTKA", QVariant());   // a running number
            if (triggersOff)
                t.Defaults.Add("ID_MERNA_JEDNOTKA", QVariant());
            t.SetSource("select * from zdroj");
            if (c.fieldEvents) {
                t.BatchWithFieldEvents = true;
                t.OnField = [&](Field* f, DataSet* src, bool&) {
                    if (f->index() != 0)
                        return;
                    const QString name = src->fieldByName("NAZEV").asString();
                    out.fieldEventRows.append(name);
                    if (name == "skip")
                        t.SkipRow(true);
                };
            }
            t.OnRowProgress = [&](int position, int, const QString&) {
                if (position == c.abortAt)
                    throw Exception("přerušeno");
            };
            try {
                t.Run("");
            } catch (const Exception& e) {
                out.raised = e.message();
            }
            out.counters = {t.GetInitErrors(), t.GetSkipped(), t.GetConversionErrors(), t.GetSaveErrors(), t.GetOtherErrors()};
            out.autoNumberBase = t.AutoNumberBase;
        }
        dest.close();   // commits what the run left open
        out.rows = destRows(kRows);
        for (const QString& row : before)
            out.rows.removeOne(row);
        out.generator = destRows("select gen_id(GEN_MERNA_JEDNOTKA, 0) from RDB$DATABASE");
        dest.close();
        out.log = logBytes();
        return out;
    }

    void expectAsRowByRow(bool triggersOff)
    {
        const BatchCase& c = GetParam();
        QStringList rows;
        for (const QString& name : c.names)
            rows.append("('" + name + "',)");
        writeSource("zdroj", "NAZEV C(40)", "[" + rows.join(", ") + "]");

        const Outcome single = run(c, 1, "single.fdb", triggersOff);
        const Outcome batched = run(c, c.batchRows, "batched.fdb", triggersOff);

        QStringList storedNames;
        for (const QString& row : batched.rows)
            storedNames.append(row.section('|', 2));
        EXPECT_EQ(storedNames, c.stored);
        EXPECT_EQ(batched.counters.value(3), c.saveErrors);
        EXPECT_EQ(batched.log.count(kSaveLabel), c.saveErrors);
        EXPECT_EQ(batched.raised.isEmpty(), c.abortAt < 0) << batched.raised.toStdString();

        EXPECT_EQ(batched.rows, single.rows);
        EXPECT_EQ(batched.generator, single.generator);
        EXPECT_EQ(batched.counters, single.counters);
        EXPECT_EQ(batched.autoNumberBase, single.autoNumberBase);
        EXPECT_EQ(batched.fieldEventRows, single.fieldEventRows);
        EXPECT_EQ(batched.raised, single.raised);
        EXPECT_EQ(batched.log, single.log) << "batched:\n" << batched.log.constData() << "\nrow by row:\n" << single.log.constData();
    }
};

// The insert trigger draws numbers from a generator, which a failed batch would not give back:
// batches go the careful way, one answer per row.
TEST_P(ImportBatch, StoresLogsAndCountsAsRowByRow)
{
    expectAsRowByRow(false);
}

// Without triggers a batch goes as one plain statement first; one with a failing row is undone
// and sent again the careful way.
TEST_P(ImportBatch, WithoutTriggersStoresLogsAndCountsAsRowByRow)
{
    expectAsRowByRow(true);
}

const QStringList kSeven = {"a", "b", "c", "d", "e", "f", "g"};

QStringList with(QStringList names, int at, const QString& name)
{
    names[at] = name;
    return names;
}

QStringList without(QStringList names, int at)
{
    names.removeAt(at);
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBatch,
    ::testing::Values(
        BatchCase{"FailingRowFirst", 4, with(kSeven, 0, "bad"), without(kSeven, 0), 1},
        BatchCase{"FailingRowInTheMiddle", 4, with(kSeven, 2, "bad"), without(kSeven, 2), 1},
        BatchCase{"FailingRowLastOfAPartialBatch", 4, with(kSeven, 6, "bad"), without(kSeven, 6), 1},
        BatchCase{"FailingRowLastOfAFullBatch", 7, with(kSeven, 6, "bad"), without(kSeven, 6), 1},
        BatchCase{"BatchOfOneRow", 1, with(kSeven, 3, "bad"), without(kSeven, 3), 1},
        BatchCase{"ARowFailsOnAnEarlierRowOfItsBatch", 10, with(kSeven, 4, "b"), without(kSeven, 4), 1},
        BatchCase{"TwoFailingRowsInOneBatch", 10, with(with(kSeven, 1, "bad"), 5, "a"), {"a", "c", "d", "e", "g"}, 2},
        BatchCase{"VetoedRowsBetweenFailingOnes", 4, {"a", "bad", "skip", "b", "a", "skip", "c"}, {"a", "b", "c"}, 2, true},
        BatchCase{"AbortInTheMiddleOfABatch", 4, with(kSeven, 4, "bad"), {"a", "b", "c", "d", "f"}, 1, false, 6}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
