/*
 * Tests the sample supplier price-list generator, which produces rows through a callback and
 * writes them as .dbf or Paradox .DB files. The tests check the column set of each variant and
 * read written files back through readers outside the generator. They check the rows the import
 * treats specially, code and name uniqueness at two scales, and format choice by file extension.
 * They also check how ParadoxWriter stores zero versus null and reports bad values. The helpers
 * collect all produced rows once and then look cells up by column name and 1-based row number.
 */
#include "ReadBack.h"

#include "platform/Exception.h"
#include "support/TestSupport.h"
#include "tools/sampledata/ParadoxWriter.h"
#include "tools/sampledata/SupplierTable.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

using sampledata::ParadoxField;
using sampledata::ParadoxWriter;
using sampledata::SupplierTable;
using sampledata::SupplierTableOptions;
using sampledata::SupplierVariant;
namespace rows = sampledata::supplierrows;

namespace {

using Rows = QVector<QVector<QVariant>>;

// Decodes literals as UTF-8 so accented texts such as "Lék" compare equal to what the table
// produces.
QString u(const char* text) { return QString::fromUtf8(text); }

// Gathers every row that produce hands to the callback, in the order it emits them.
Rows rowsOf(const SupplierTable& table)
{
    Rows result;
    table.produce([&](const QVector<QVariant>& values) { result << values; });
    return result;
}

QStringList columnNames(const SupplierTable& table)
{
    QStringList names;
    for (const SupplierTable::Column& column : table.columns())
        names << column.name;
    return names;
}

// Takes a 1-based row, matching how the rows:: constants are passed, so row 1 reads rows[0]. An
// unknown column records a non-fatal failure and returns an invalid QVariant, so the calling test
// keeps running.
QVariant cell(const SupplierTable& table, const Rows& rows, int row, const char* column)
{
    const int at = int(columnNames(table).indexOf(QString::fromLatin1(column)));
    if (at < 0) {
        ADD_FAILURE() << "no column " << column;
        return {};
    }
    return rows.at(row - 1).at(at);
}

// A missing variant name records a failure and returns a default-constructed variant.
SupplierVariant variant(const char* name)
{
    for (const SupplierVariant& v : sampledata::supplierVariants()) {
        if (v.name == QLatin1String(name))
            return v;
    }
    ADD_FAILURE() << "no variant " << name;
    return {};
}

// The columns shared by the variants, in order; the expected lists below are compared in order, so
// the order here matters.
const QStringList kDescribed = {"KOD_SUKL", "NAZEV", "DPH", "SKUPINA", "VZTEKLINA", "ODCERVENI", "OBJ_KOD",
                                "CAR_KOD", "VYR", "VYR_NAZ", "MJ_SKLAD", "MJ_VYDEJ", "PREVOD", "CENA"};

// Takes names by value so the caller's list is untouched; removeAll drops every copy of each name
// and keeps the rest in order.
QStringList without(QStringList names, const QStringList& removed)
{
    for (const QString& name : removed)
        names.removeAll(name);
    return names;
}

TEST(SupplierTable, VariantsHaveTheColumnsThePriceStepDistinguishes)
{
    struct Case {
        const char* variant;
        QStringList columns;
    };
    // Each case gives the exact ordered column list. For example, "dph-nakup-prodej" is the 14
    // shared columns minus DPH, giving 13, followed by DPH_NAKUP and DPH_PRODEJ, for 15 in all.
    const Case cases[] = {
        {"dph", kDescribed + QStringList{"CE_PRO_AKT", "CENA_KL"}},
        {"dph-nakup-prodej", without(kDescribed, {"DPH"}) + QStringList{"DPH_NAKUP", "DPH_PRODEJ"}},
        {"price-case-a", kDescribed + QStringList{"CE_PRO_AKT", "CENA_KL", "RABAT", "CENA_BEZ", "CENA_S", "CENA_NAKUP"}},
        {"id-sklad", kDescribed + QStringList{"CE_PRO_AKT", "CENA_KL", "ID_SKLAD"}},
        {"without-skupina", without(kDescribed, {"SKUPINA"}) + QStringList{"CE_PRO_AKT", "CENA_KL"}},
        {"without-vzteklina", without(kDescribed, {"VZTEKLINA", "ODCERVENI"}) + QStringList{"CE_PRO_AKT", "CENA_KL"}},
        {"without-cena", without(kDescribed, {"CENA"})},
    };
    // Matching the case count to the variant count makes a variant added without a case here fail.
    ASSERT_EQ(sampledata::supplierVariants().size(), int(std::size(cases)));
    for (const Case& c : cases)
        EXPECT_EQ(columnNames(SupplierTable(variant(c.variant).options)), c.columns) << c.variant;

    // A table without VZTEKLINA and ODCERVENI still holds drugs.
    const SupplierTable table(variant("without-vzteklina").options);
    const Rows all = rowsOf(table);
    int drugs = 0;
    // Rows run from 1 because cell is 1-based. Both spellings count because the table also has a
    // row whose group is written without accents. The bool adds 0 or 1.
    for (int r = 1; r <= all.size(); ++r) {
        const QString group = cell(table, all, r, "SKUPINA").toString();
        drugs += group == u("Lék") || group == QLatin1String("Lek");
    }
    EXPECT_GT(drugs, 0);
}

// Each test gets its own temporary directory, which QTemporaryDir removes when the fixture is
// destroyed.
class SupplierFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(SupplierFiles, DbfAndParadoxFilesReadBackWithTheSameRows)
{
    for (const SupplierVariant& v : sampledata::supplierVariants()) {
        const SupplierTable table(v.options);
        const Rows expected = rowsOf(table);
        // Each variant is written under its own name and under a name containing a space. write
        // must report as many rows as the table has, for both formats.
        for (const QString& base : {v.name, QStringLiteral("cenik dodavatele")}) {
            const QString dbf = dir.filePath(base + QStringLiteral(".dbf"));
            const QString db = dir.filePath(base + QStringLiteral(".DB"));
            EXPECT_EQ(table.write(dbf), table.rowCount());
            EXPECT_EQ(table.write(db), table.rowCount());
            const std::string what = (v.name + QStringLiteral(" as ") + base).toStdString();

            // .DBF through dbfread.
            const QJsonObject read = readback::dumpDbf({dbf}).value(dbf).toObject();
            EXPECT_EQ(read.value(QStringLiteral("version")).toInt(), 0x03) << what;
            // The DBF encoding cp1250 and the Paradox code page 1250 checked below must agree, so
            // both files carry the same accented text.
            EXPECT_EQ(read.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1250")) << what;
            QStringList names;
            for (const QJsonValue& field : read.value(QStringLiteral("fields")).toArray())
                names << field.toObject().value(QStringLiteral("name")).toString();
            EXPECT_EQ(names, columnNames(table)) << what;
            // Expected DBF values come from the produced rows together with the table's dbfFields,
            // not from the Paradox read.
            EXPECT_EQ(read.value(QStringLiteral("rows")).toArray(), readback::expectedRows(table.dbfFields(), expected)) << what;

            // .DB through pxlib.
            const readback::ParadoxTable paradox = readback::readParadox(db);
            ASSERT_TRUE(paradox.opened) << what;
            EXPECT_EQ(paradox.codePage, 1250) << what;
            EXPECT_EQ(paradox.names, columnNames(table)) << what;
            for (int i = 0; i < table.columns().size(); ++i) {
                const char type = table.columns().at(i).type;
                // Column type 'A' must come back as a Paradox alpha field and 'I' as a long; every
                // other type must come back as a number field.
                EXPECT_EQ(paradox.types.at(i), type == 'A' ? pxfAlpha : type == 'I' ? pxfLong : pxfNumber) << what;
            }
            // Asserting the row count first keeps the at() calls below inside the read rows.
            ASSERT_EQ(paradox.rows.size(), expected.size()) << what;
            for (int r = 0; r < expected.size(); ++r) {
                for (int c = 0; c < expected.at(r).size(); ++c)
                    EXPECT_EQ(paradox.rows.at(r).at(c), expected.at(r).at(c))
                        << what << ", row " << r + 1 << ", " << names.value(c).toStdString();
            }
        }
    }
}

TEST(SupplierTable, RowsTheImportTreatsSpeciallyAreWhereTheyAreDocumented)
{
    const SupplierTable table{SupplierTableOptions()};
    const Rows all = rowsOf(table);
    // The default options give 60 regular rows plus rows::kCount special rows.
    ASSERT_EQ(all.size(), 60 + rows::kCount);
    // An invalid QVariant is a null cell. The row after it has "0" instead, so blank and zero
    // codes stay distinct.
    EXPECT_FALSE(cell(table, all, rows::kBlankCode, "KOD_SUKL").isValid());
    EXPECT_EQ(cell(table, all, rows::kZeroCodeWithOrderCode, "KOD_SUKL").toString(), QStringLiteral("0"));
    // The order code keeps its surrounding spaces.
    EXPECT_EQ(cell(table, all, rows::kZeroCodeWithOrderCode, "OBJ_KOD").toString(), QStringLiteral("  AV-77  "));
    EXPECT_FALSE(cell(table, all, rows::kZeroCodeWithoutOrderCode, "OBJ_KOD").isValid());
    EXPECT_EQ(cell(table, all, rows::kZeroCodeProcedure, "SKUPINA").toString(), u("Úkon"));
    EXPECT_EQ(cell(table, all, rows::kLowerCaseGroup, "SKUPINA").toString(), u("lék"));
    EXPECT_EQ(cell(table, all, rows::kDrugMarkedO, "VZTEKLINA").toString(), QStringLiteral("O"));
    EXPECT_FALSE(cell(table, all, rows::kDrugUnmarked, "VZTEKLINA").isValid());
    EXPECT_EQ(cell(table, all, rows::kRabiesVaccine, "VZTEKLINA").toString(), QStringLiteral("A"));
    EXPECT_EQ(cell(table, all, rows::kDewormingVaccine, "ODCERVENI").toString(), QStringLiteral("A"));
    EXPECT_EQ(cell(table, all, rows::kUnknownUnit, "MJ_SKLAD").toString(), QStringLiteral("tuba"));
    // Zero and empty are kept apart: 0.0 for zero, an invalid QVariant for an empty value, for
    // both PREVOD and CENA.
    EXPECT_EQ(cell(table, all, rows::kZeroRatio, "PREVOD"), QVariant(0.0));
    EXPECT_FALSE(cell(table, all, rows::kEmptyRatio, "PREVOD").isValid());
    EXPECT_EQ(cell(table, all, rows::kZeroPrice, "CENA"), QVariant(0.0));
    EXPECT_FALSE(cell(table, all, rows::kEmptyPrice, "CENA").isValid());
    EXPECT_EQ(cell(table, all, rows::kExistingCode, "KOD_SUKL").toString(), QStringLiteral("12345"));
    EXPECT_EQ(cell(table, all, rows::kExistingName, "NAZEV").toString(), u("Stříkačka 5 ml"));
    EXPECT_EQ(cell(table, all, rows::kExistingCodeProcedure, "KOD_SUKL").toString(), QStringLiteral("UK001"));
    EXPECT_EQ(cell(table, all, rows::kTakenOrderCode, "OBJ_KOD").toString(), QStringLiteral("AV-1001"));
    // The reference row fixes CENA 100, DPH 21, CE_PRO_AKT 80 and PREVOD 4.
    EXPECT_EQ(cell(table, all, rows::kPriceReference, "CENA"), QVariant(100.0));
    EXPECT_EQ(cell(table, all, rows::kPriceReference, "DPH"), QVariant(21));
    EXPECT_EQ(cell(table, all, rows::kPriceReference, "CE_PRO_AKT"), QVariant(80.0));
    EXPECT_EQ(cell(table, all, rows::kPriceReference, "PREVOD"), QVariant(4.0));
    // The two new-maker rows share a maker name but carry different maker codes.
    EXPECT_EQ(cell(table, all, rows::kNewMakerFirst, "VYR_NAZ"), cell(table, all, rows::kNewMakerSecond, "VYR_NAZ"));
    EXPECT_NE(cell(table, all, rows::kNewMakerFirst, "VYR"), cell(table, all, rows::kNewMakerSecond, "VYR"));
    EXPECT_EQ(cell(table, all, rows::kGroupsWithoutAccents, "SKUPINA").toString(), QStringLiteral("Lek"));

    const SupplierTable rates(variant("dph-nakup-prodej").options);
    const Rows rateRows = rowsOf(rates);
    // In the split-rate variant this row's buying rate is 21 while its selling rate is 99; the
    // reference row sells at 21.
    EXPECT_EQ(cell(rates, rateRows, rows::kUnknownSellingRate, "DPH_NAKUP"), QVariant(21));
    EXPECT_EQ(cell(rates, rateRows, rows::kUnknownSellingRate, "DPH_PRODEJ"), QVariant(99));
    EXPECT_EQ(cell(rates, rateRows, rows::kPriceReference, "DPH_PRODEJ"), QVariant(21));

    const SupplierTable caseA(variant("price-case-a").options);
    const Rows caseARows = rowsOf(caseA);
    EXPECT_EQ(cell(caseA, caseARows, rows::kPriceReference, "RABAT"), QVariant(10.0));
    EXPECT_EQ(cell(caseA, caseARows, rows::kPriceReference, "CENA_BEZ"), QVariant(110.0));
    // 133.1 is CENA_BEZ 110 raised by the reference row's 21 % rate, because 110 × 1.21 = 133.1.
    EXPECT_EQ(cell(caseA, caseARows, rows::kPriceReference, "CENA_S"), QVariant(133.1));
    EXPECT_EQ(cell(caseA, caseARows, rows::kPriceReference, "CENA_NAKUP"), QVariant(100.0));
}

TEST(SupplierTable, TheRowsThatMeetThePracticeDataFindIt)
{
    // The quotes around each value make it match a whole SQL string literal in the practice
    // schema, not a substring of a longer value.
    const QString practice = QString::fromUtf8(testsupport::readFile(QStringLiteral(KELVOR_SOURCE_DIR "/schema/practice.sql")));
    for (const char* text : {"'12345'", "'Stříkačka 5 ml'", "'UK001'", "'AV-1001'", "'Zoetis Česká republika, s.r.o.'"})
        EXPECT_TRUE(practice.contains(u(text))) << text;
}

TEST(SupplierTable, RegularRowsHaveDistinctCodesAndNamesAtEveryScale)
{
    // With awkwardRows off, scale 1 and 10 give exactly 60 and 600 rows. Column 0 is the code, at
    // most five characters, and column 1 is the name; both must be distinct on every row.
    for (double scale : {1.0, 10.0}) {
        SupplierTableOptions options;
        options.scale = scale;
        options.awkwardRows = false;
        const SupplierTable table(options);
        const Rows all = rowsOf(table);
        EXPECT_EQ(all.size(), qint64(60 * scale));
        QSet<QString> codes;
        QSet<QString> names;
        for (const auto& row : all) {
            const QString code = row.at(0).toString();
            EXPECT_LE(code.size(), 5);
            codes.insert(code);
            names.insert(row.at(1).toString());
        }
        EXPECT_EQ(codes.size(), all.size()) << scale;
        EXPECT_EQ(names.size(), all.size()) << scale;
    }
    // formatOf goes by the extension without regard to case and accepts a space in the name. An
    // extension other than .dbf or .db throws EInOutError.
    EXPECT_THROW(SupplierTable::formatOf(QStringLiteral("cenik.csv")), EInOutError);
    EXPECT_EQ(SupplierTable::formatOf(QStringLiteral("a b.DbF")), sampledata::SupplierFormat::Dbf);
    EXPECT_EQ(SupplierTable::formatOf(QStringLiteral("a.db")), sampledata::SupplierFormat::Paradox);
}

TEST_F(SupplierFiles, ParadoxWriterKeepsZeroApartFromNullAndNamesBadValues)
{
    const QString file = dir.filePath(QStringLiteral("values.db"));
    // Each field is a name, a type and a size. KOD is 5 characters of text; the short, long and
    // number fields use size 0.
    const QVector<ParadoxField> fields = {{QStringLiteral("KOD"), 'A', 5}, {QStringLiteral("POCET"), 'S', 0},
                                          {QStringLiteral("DPH"), 'I', 0}, {QStringLiteral("CENA"), 'N', 0}};
    {
        ParadoxWriter writer(file, fields);
        // Row 1 holds zeros and row 2 holds nulls, and they must read back differently. Row 3
        // holds negative values that must survive as written.
        writer.append({u("Šíp"), 0, 0, 0.0});
        writer.append({QVariant(), QVariant(), QVariant(), QVariant()});
        writer.append({QStringLiteral("X"), -32767, -2147483647, -1.5});
        struct Case {
            const char* what;
            QVector<QVariant> values;
            const char* field;
        };
        // Each bad row fails on a different field. "ABCDEF" is six characters against KOD's five,
        // 40000 is out of range for a short, and 1 << 33 = 8589934592 is out of range for a long.
        // Every case expects "row 4", so a rejected row must not advance the row count.
        const Case cases[] = {
            {"text too long", {QStringLiteral("ABCDEF"), 1, 1, 1.0}, "KOD"},
            {"short out of range", {QStringLiteral("A"), 40000, 1, 1.0}, "POCET"},
            {"long out of range", {QStringLiteral("A"), 1, qlonglong(1) << 33, 1.0}, "DPH"},
            {"not a number", {QStringLiteral("A"), 1, 1, QStringLiteral("x")}, "CENA"},
        };
        for (const Case& c : cases) {
            try {
                writer.append(c.values);
                // ADD_FAILURE rather than FAIL lets the remaining cases run and finish still get
                // called.
                ADD_FAILURE() << c.what << ": no error";
            } catch (const EInOutError& e) {
                EXPECT_TRUE(e.message().contains(file)) << c.what;
                EXPECT_TRUE(e.message().contains(QStringLiteral("row 4"))) << c.what << ": " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << c.what;
            }
        }
        // The writer lives in this block, so it is finished and destroyed before the file is read
        // back.
        writer.finish();
    }
    const readback::ParadoxTable table = readback::readParadox(file);
    // Only three rows are expected because the rejected appends must leave nothing in the file.
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows.at(0), (QVector<QVariant>{u("Šíp"), 0, 0, 0.0}));
    EXPECT_EQ(table.rows.at(1), (QVector<QVariant>{QVariant(), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(table.rows.at(2), (QVector<QVariant>{QStringLiteral("X"), -32767, -2147483647, -1.5}));
    // Creating a writer in a folder that does not exist throws EInOutError.
    EXPECT_THROW(ParadoxWriter(dir.filePath(QStringLiteral("no/such/folder/x.db")), fields), EInOutError);
}

} // namespace
