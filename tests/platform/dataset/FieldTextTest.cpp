// What users see of a field's value and what they may type into it, on the Kelvor test
// database: display texts by the field's type and display format, and typed texts checked
// and shaped by the edit mask.

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "support/FieldLayout.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* kRows = R"(
update PARTNER set KOEFICIENT_L = 1234.5, KOEFICIENT_M = null, KOEFICIENT_O = 0.1 where ID_PARTNER = 1;
insert into DOKLAD_ARCHIV (ID_DOKLAD_ARCHIV, DOKLAD, DATUM_DOKLADU, CAS) values (1, 'F1', '2024-02-01', '13:14:15');
insert into ZURNAL (ID_ZURNAL, TABULKA, ID_ZAZNAM, AKCE, DATUM) values (9001, 'PARTNER', 1, 'U', '2024-02-01 09:05:00');
insert into ZURNAL (ID_ZURNAL, TABULKA, ID_ZAZNAM, AKCE, DATUM) values (9002, 'PARTNER', 1, 'U', '2024-02-01 00:00:00');
)";

using testsupport::fieldLayout;

class FieldText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("kelvor.fdb");
        ASSERT_TRUE(testsupport::copyKelvorDatabase(path, false, QString::fromUtf8(kRows)));
        db = std::make_unique<Database>("DestDB");
        testsupport::setFirebirdAlias(*db, path);
    }

    std::unique_ptr<Table> table(const QString& name, const QString& filter)
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName("DestDB");
        t->setTableName(name);
        t->setFilterText(filter);
        t->setFiltered(true);
        return t;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

TEST_F(FieldText, ValuesShowInTheirTypesCzechFormOrTheirDisplayFormat)
{
    auto partner = table("PARTNER", "ID_PARTNER = 1");
    auto archive = table("DOKLAD_ARCHIV", "ID_DOKLAD_ARCHIV = 1");
    auto journal = table("ZURNAL", "ID_ZURNAL > 9000");
    journal->setIndexFieldNames("ID_ZURNAL");
    partner->open();
    archive->open();
    journal->open();

    // Without a format: the Czech forms; numbers to the right, the rest to the left.
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_L").displayText(), "1234,5");
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_M").displayText(), "");
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_O").displayText(), "0,1");
    EXPECT_EQ(partner->fieldByName("ID_TRIDA_PARTNERA").displayText(), "1");
    EXPECT_EQ(partner->fieldByName("PARTNER").displayText(), "ALFAVET");
    EXPECT_EQ(archive->fieldByName("DATUM_DOKLADU").displayText(), "1.2.2024");
    EXPECT_EQ(archive->fieldByName("CAS").displayText(), "13:14:15");
    EXPECT_EQ(journal->fieldByName("DATUM").displayText(), "1.2.2024 9:05:00");
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_L").alignment(), int(Qt::AlignRight));
    EXPECT_EQ(partner->fieldByName("ID_TRIDA_PARTNERA").alignment(), int(Qt::AlignRight));
    EXPECT_EQ(partner->fieldByName("PARTNER").alignment(), int(Qt::AlignLeft));
    EXPECT_EQ(archive->fieldByName("DATUM_DOKLADU").alignment(), int(Qt::AlignLeft));

    // Formats given as a field layout are kept across opens, as the lookup window gives them.
    partner->setFieldDisplays({fieldLayout("KOEFICIENT_L", "#,##0.00"), fieldLayout("KOEFICIENT_O", "0.00;(0.00);'nic'"),
                               fieldLayout("ID_TRIDA_PARTNERA", "000")},
                              false);
    archive->setFieldDisplays({fieldLayout("DATUM_DOKLADU", "dddd d. mmmm yyyy", Qt::AlignRight), fieldLayout("CAS", "h:nn ampm")},
                              false);
    journal->setFieldDisplays({fieldLayout("DATUM", "dd.mm.yyyy hh:nn")}, false);
    partner->close();
    partner->open();
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_L").displayText(), "1 234,50");
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_O").displayText(), "0,10");
    EXPECT_EQ(partner->fieldByName("ID_TRIDA_PARTNERA").displayText(), "001");
    EXPECT_EQ(archive->fieldByName("DATUM_DOKLADU").displayText(), "čtvrtek 1. února 2024");
    EXPECT_EQ(archive->fieldByName("DATUM_DOKLADU").alignment(), int(Qt::AlignRight));
    EXPECT_EQ(archive->fieldByName("CAS").displayText(), "1:14 odp.");
    EXPECT_EQ(journal->fieldByName("DATUM").displayText(), "01.02.2024 09:05");
    journal->next();
    EXPECT_EQ(journal->fieldByName("DATUM").displayText(), "01.02.2024 00:00");

    // The value being edited shows the same way, and so does any value of the field.
    partner->edit();
    partner->fieldByName("KOEFICIENT_O").setValue(-0.001);
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_O").displayText(), "nic");
    partner->fieldByName("KOEFICIENT_O").setValue(-2.5);
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_O").displayText(), "(2,50)");
    EXPECT_EQ(partner->fieldByName("KOEFICIENT_L").displayText(QVariant(0.5)), "0,50");
    partner->cancel();
}

TEST_F(FieldText, TypedTextMustFitTheEditMaskAndIsStoredAsTheMaskShapesIt)
{
    const struct {
        const char* mask;
        const char* typed;
        const char* stored;   // nullptr: refused
        const char* why;      // what the refusal says after the mask
    } cases[] = {
        {"000 00;0;_", "12345", "12345", nullptr},
        {"000 00;0;_", "123 45", "12345", nullptr},
        {"000 00;1;_", "12345", "123 45", nullptr},
        {"000 00;0;_", "1234", nullptr, "na 6. místě chybí číslice"},
        {"000 00;0;_", "12a45", nullptr, "na 3. místě má být číslice"},
        {"000 00;0;_", "123456", nullptr, "je delší, než maska dovoluje"},
        {">LL-000;1;_", "ab123", "AB-123", nullptr},
        {">LL-000;1;_", "ab-123", "AB-123", nullptr},
        {">LL-000;1;_", "a1-123", nullptr, "na 2. místě má být písmeno"},
        {"<llll;0;_", "ABc", "abc", nullptr},
        {">L<lll", "nOVÁ", "Nová", nullptr},
        {"LL;0;_", "Čř", "Čř", nullptr},
        {"999;0;_", "5", "5", nullptr},
        {"!999;0;_", "5", "  5", nullptr},
        {"(000) 000-000;0;_", "(123) 456-789", "123456789", nullptr},
        {"\\AL;1;_", "x", "Ax", nullptr},
        {"#0;0;_", "-5", "-5", nullptr},
        {"#0;0;_", "+", nullptr, "na 2. místě chybí číslice"},
        {"00:00;1;_", "1230", "12:30", nullptr},
        {"99/99/0000;1;_", "01.02.2024", "01.02.2024", nullptr},
        {"CCC;0;*", "a b", "a b", nullptr},
        {"aaa;0;_", "a-b", nullptr, "na 2. místě má být písmeno nebo číslice"},
        {"A;0;_", "-", nullptr, "na 1. místě má být písmeno nebo číslice"},
    };
    auto partner = table("PARTNER", "ID_PARTNER = 1");
    partner->setFieldDisplays({fieldLayout("PARTNER", {}, 0, QStringLiteral("Kód"))}, false);
    partner->open();
    Field& code = partner->fieldByName("PARTNER");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
        code.setEditMask(QString::fromUtf8(c.mask));
        partner->edit();
        code.setValue("ALFAVET");
        const QString typed = QString::fromUtf8(c.typed);
        if (c.stored) {
            code.setEditText(typed);
            EXPECT_EQ(code.value(), QVariant(QString::fromUtf8(c.stored)));
        } else {
            try {
                code.setEditText(typed);
                ADD_FAILURE() << "accepted as " << code.asString().toStdString();
            } catch (const EDatabaseError& e) {
                const QString mask = QString::fromUtf8(c.mask).section(u';', 0, 0);
                EXPECT_EQ(e.message(), QStringLiteral("Hodnota '%1' pole 'Kód' neodpovídá masce '%2': %3.")
                                           .arg(typed, mask, QString::fromUtf8(c.why)));
            }
            EXPECT_EQ(code.value(), QVariant(QStringLiteral("ALFAVET")));   // unchanged
        }
        partner->cancel();
    }

    // An empty or untyped text clears the field; a stored value shows through its mask.
    code.setEditMask("000 00;0;_");
    partner->edit();
    code.setEditText("___ __");
    EXPECT_TRUE(code.isNull());
    code.setEditText("");
    EXPECT_TRUE(code.isNull());
    code.setEditText("602 00");
    EXPECT_EQ(code.value(), QVariant(QStringLiteral("60200")));
    EXPECT_EQ(code.displayText(), "602 00");
    partner->post();
    partner->close();
    EXPECT_EQ(testsupport::fileRows(path, "select PARTNER from PARTNER where ID_PARTNER = 1"),
              QList<QVariantList>{{QStringLiteral("60200")}});

    // A mask given with the field layout is kept across opens.
    partner->setFieldDisplays({fieldLayout("PARTNER", {}, 0, QStringLiteral("Kód"), ">LL-000;1;_")}, false);
    partner->open();
    partner->edit();
    EXPECT_THROW(partner->fieldByName("PARTNER").setEditText("12"), EDatabaseError);
    partner->fieldByName("PARTNER").setEditText("xy789");
    EXPECT_EQ(partner->fieldByName("PARTNER").value(), QVariant(QStringLiteral("XY-789")));
    partner->cancel();
}

} // namespace
