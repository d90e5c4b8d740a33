// Calculated and lookup fields on the Kelvor test database: the cards (VARIANTA) with the name
// of their stock unit looked up in MERNA_JEDNOTKA, a description and a doubled conversion
// factor calculated per row.

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FieldDataLink.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Units of the test database: 1 kus, 4 kilogram, 6 metr.
const char* kCards = R"(
delete from VARIANTA;
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK) values (1, 'AMOX', 'Amoxicilin', 1, 10);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK) values (2, 'OBVAZ', 'Obvaz', 6, 2.5);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV) values (3, 'NIC', 'Bez jednotky');
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK) values (4, 'ZTRAC', 'Ztracená jednotka', 99, 1);
)";

class CalcFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("kelvor.fdb");
        ASSERT_TRUE(testsupport::copyKelvorDatabase(path, false, QString::fromUtf8(kCards)));
        db = std::make_unique<Database>("DestDB");
        testsupport::setFirebirdAlias(*db, path);
        units = std::make_unique<Table>();
        units->setDatabaseName("DestDB");
        units->setTableName("MERNA_JEDNOTKA");
        cards = std::make_unique<Table>();
        cards->setDatabaseName("DestDB");
        cards->setTableName("VARIANTA");
        cards->setIndexFieldNames("ID_VARIANTA");
        defineFields(*cards);
    }

    // JEDNOTKA: the stock unit's name; POPIS: "name (unit)"; DVOJI: twice the factor.
    void defineFields(DataSet& ds)
    {
        ds.addCalcField({.name = "JEDNOTKA", .kind = fkLookup, .keyFields = "ID_MERNA_JEDNOTKA_SK",
                         .lookupDataSet = units.get(), .lookupKeyFields = "ID_MERNA_JEDNOTKA",
                         .lookupResultField = "NAZEV"});
        ds.addCalcField({.name = "POPIS", .type = ftString, .size = 80});
        ds.addCalcField({.name = "DVOJI", .type = ftFloat});
        ds.onCalcFields = [this](DataSet& d) {
            ++calculations;
            states << d.state();
            const Field& unit = d.fieldByName("JEDNOTKA");
            const QString name =
                d.fieldByName("VARIANTA_NAZEV").isNull() ? "(bez názvu)" : d.fieldByName("VARIANTA_NAZEV").asString();
            d.fieldByName("POPIS").setValue(unit.isNull() ? name : name + " (" + unit.asString() + ")");
            if (!d.fieldByName("PREVOD_JEDNOTEK").isNull())
                d.fieldByName("DVOJI").setValue(d.fieldByName("PREVOD_JEDNOTEK").asFloat() * 2);
        };
    }

    // Each row of the cards: VARIANTA|JEDNOTKA|POPIS|DVOJI, read by moving through them.
    QStringList walk()
    {
        QStringList rows;
        for (cards->first(); !cards->eof(); cards->next())
            rows << QStringList{cards->fieldByName("VARIANTA").asString(), cards->fieldByName("JEDNOTKA").asString(),
                                cards->fieldByName("POPIS").asString(), cards->fieldByName("DVOJI").asString()}
                        .join('|');
        return rows;
    }

    QList<QVariantList> stored(const QString& select) { return testsupport::fileRows(path, select); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    std::unique_ptr<Table> units;
    std::unique_ptr<Table> cards;
    int calculations = 0;
    QList<DataSetState> states;
};

const QStringList kShown{"AMOX|kus|Amoxicilin (kus)|20", "OBVAZ|metr|Obvaz (metr)|5", "NIC||Bez jednotky|",
                         "ZTRAC||Ztracená jednotka|2"};

TEST_F(CalcFields, TheyFollowTheColumnsAndTakeTheirValuesAsEachRowIsRead)
{
    cards->open();
    EXPECT_TRUE(units->active());   // the lookup dataset opens with the dataset
    const QStringList names = cards->fieldNames();
    ASSERT_EQ(names.mid(names.size() - 3), QStringList({"JEDNOTKA", "POPIS", "DVOJI"}));
    const Field& unit = cards->fieldByName("JEDNOTKA");
    EXPECT_EQ(unit.fieldKind(), fkLookup);
    EXPECT_EQ(unit.dataType(), ftString);   // the result field's
    EXPECT_EQ(unit.fieldNo(), -1);
    EXPECT_EQ(cards->fieldByName("POPIS").fieldKind(), fkCalculated);
    EXPECT_EQ(cards->fieldByName("DVOJI").fieldNo(), -1);
    EXPECT_EQ(cards->fieldByName("VARIANTA").fieldKind(), fkData);
    EXPECT_EQ(walk(), kShown);
    EXPECT_GE(calculations, 4);
    EXPECT_FALSE(states.contains(dsBrowse));   // the calculation sees dsCalcFields
    EXPECT_EQ(cards->state(), dsBrowse);

    // The rows read by number without moving the record (as a grid reads them) hold them too.
    for (int n = 1; n <= 4; ++n) {
        const DataSet::RowData* row = cards->rowAt(n);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(cards->fieldByName("POPIS").rowValue(row->values).toString(), kShown[n - 1].section('|', 2, 2));
    }
    // A search by one of them goes through the dataset's rows.
    ASSERT_TRUE(cards->locate("JEDNOTKA", {"metr"}));
    EXPECT_EQ(cards->fieldByName("VARIANTA").asString(), "OBVAZ");
    ASSERT_TRUE(cards->locate("POPIS", {"bez"}, DataSet::LocateCaseInsensitive | DataSet::LocatePartialKey));
    EXPECT_EQ(cards->fieldByName("VARIANTA").asString(), "NIC");

    // Kept across opens, as fields made at design time.
    cards->close();
    EXPECT_EQ(cards->calcFieldDefs().size(), 3);
    cards->open();
    EXPECT_EQ(walk(), kShown);
}

TEST_F(CalcFields, EditingADataFieldCalculatesTheRecordAgainAndPostsWriteOnlyTheColumns)
{
    cards->open();
    DataSource source(cards.get());
    int unitShown = 0, nameShown = 0;
    FieldDataLink unitLink, nameLink;
    unitLink.setFieldName("JEDNOTKA");
    nameLink.setFieldName("VARIANTA_NAZEV");
    unitLink.setDataSource(&source);
    nameLink.setDataSource(&source);
    unitLink.onDataChange = [&] { ++unitShown; };
    nameLink.onDataChange = [&] { ++nameShown; };
    EXPECT_FALSE(unitLink.canModify());   // a control cannot edit it

    ASSERT_TRUE(cards->locate("VARIANTA", {"NIC"}));
    cards->edit();
    unitShown = nameShown = 0;
    cards->fieldByName("ID_MERNA_JEDNOTKA_SK").setValue(4);
    EXPECT_EQ(cards->fieldByName("JEDNOTKA").asString(), "kilogram");
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "Bez jednotky (kilogram)");
    EXPECT_EQ(unitShown, 1);   // the control showing the unit is told
    EXPECT_EQ(nameShown, 0);   // a control with a pending text of its own is not
    cards->fieldByName("PREVOD_JEDNOTEK").setValue(0.25);
    EXPECT_EQ(cards->fieldByName("DVOJI").asFloat(), 0.5);
    EXPECT_EQ(unitShown, 1);
    cards->post();
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "Bez jednotky (kilogram)");

    // Cancelling gives the record back with its values.
    cards->edit();
    cards->fieldByName("ID_MERNA_JEDNOTKA_SK").setValue(6);
    EXPECT_EQ(cards->fieldByName("JEDNOTKA").asString(), "metr");
    cards->cancel();
    EXPECT_EQ(cards->fieldByName("JEDNOTKA").asString(), "kilogram");

    // A new record is calculated from the start and again as it is filled.
    cards->append();
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "(bez názvu)");
    cards->fieldByName("ID_VARIANTA").setValue(5);
    cards->fieldByName("VARIANTA").setValue("GAZA");
    cards->fieldByName("VARIANTA_NAZEV").setValue("Gáza");
    cards->fieldByName("ID_MERNA_JEDNOTKA_SK").setValue(6);
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "Gáza (metr)");
    cards->post();
    cards->close();

    EXPECT_EQ(stored("select VARIANTA, ID_MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK from VARIANTA where ID_VARIANTA in (3, 5) "
                     "order by ID_VARIANTA"),
              (QList<QVariantList>{{"NIC", 4, 0.25}, {"GAZA", 6, QVariant()}}));
}

TEST_F(CalcFields, OnlyTheCalculationWritesCalculatedFieldsAndNothingWritesLookupFields)
{
    QString refused;
    cards->onCalcFields = [&](DataSet& d) {
        try {
            d.fieldByName("VARIANTA_NAZEV").setValue("jiný");
        } catch (const EDatabaseError& e) {
            refused = e.message();
        }
        d.fieldByName("POPIS").setValue("spočteno");
    };
    cards->open();
    EXPECT_EQ(refused, "VARIANTA: Ve výpočtu lze nastavit jen vypočtená pole, ne pole 'VARIANTA_NAZEV'");
    EXPECT_EQ(cards->fieldByName("VARIANTA_NAZEV").asString(), "Amoxicilin");
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "spočteno");

    cards->edit();
    const struct {
        const char* field;
        const char* message;
    } cases[] = {
        {"POPIS", "VARIANTA: Vypočtené pole 'POPIS' lze nastavit jen ve výpočtu"},
        {"JEDNOTKA", "VARIANTA: Vyhledávací pole 'JEDNOTKA' nelze měnit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            cards->fieldByName(c.field).setValue("ručně");
            ADD_FAILURE() << "written";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(cards->fieldByName("POPIS").asString(), "spočteno");
    EXPECT_EQ(cards->fieldByName("JEDNOTKA").asString(), "kus");
    cards->cancel();
}

TEST_F(CalcFields, FiltersAndOrdersNamingThemAreRefusedBeforeTheDatabaseSeesThem)
{
    cards->open();
    cards->setRecNo(2);
    cards->setFilterText("JEDNOTKA = 'metr'");
    try {
        cards->setFiltered(true);
        FAIL() << "filtered";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("pole 'JEDNOTKA' není sloupcem databáze a nelze jej použít ve filtru"))
            << e.what();
    }
    EXPECT_FALSE(cards->filtered());
    EXPECT_EQ(cards->recordCount(), 4);

    try {
        cards->setIndexFieldNames("POPIS");
        FAIL() << "ordered";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "VARIANTA: Podle pole 'POPIS' nelze řadit: není sloupcem databáze");
    }
    EXPECT_EQ(cards->indexFieldNames(), "ID_VARIANTA");
    EXPECT_EQ(walk(), kShown);
}

TEST_F(CalcFields, TheLookupListFollowsTheLookupDataSet)
{
    cards->open();
    ASSERT_TRUE(units->locate("ID_MERNA_JEDNOTKA", {6}));
    cards->refresh();
    EXPECT_EQ(walk().at(1), "OBVAZ|metr|Obvaz (metr)|5");
    units->edit();
    units->fieldByName("NAZEV").setValue("metry");
    units->post();
    cards->refresh();
    EXPECT_EQ(walk().at(1), "OBVAZ|metry|Obvaz (metry)|5");

    // A closed lookup dataset gives nothing, an opened one its rows again.
    units->close();
    cards->refresh();
    EXPECT_EQ(walk().at(0), "AMOX||Amoxicilin|20");
    units->open();
    cards->refresh();
    EXPECT_EQ(walk().at(0), "AMOX|kus|Amoxicilin (kus)|20");

    // A lookup dataset that is gone gives nothing either.
    units.reset();
    cards->refresh();
    EXPECT_EQ(walk().at(1), "OBVAZ||Obvaz|5");
    EXPECT_EQ(cards->calcFieldDefs().at(0).lookupDataSet, nullptr);
}

TEST_F(CalcFields, ADefinitionThatDoesNotFitStopsTheOpenNamingTheField)
{
    const struct {
        const char* name;
        CalcFieldDef def;
        const char* message;
    } cases[] = {
        {"a key the dataset lacks",
         {.name = "J", .kind = fkLookup, .keyFields = "ID_JEDNOTKY", .lookupDataSet = units.get(),
          .lookupKeyFields = "ID_MERNA_JEDNOTKA", .lookupResultField = "NAZEV"},
         "VARIANTA: Klíčové pole 'ID_JEDNOTKY' vyhledávacího pole 'J' nebylo nalezeno"},
        {"a result the lookup dataset lacks",
         {.name = "J", .kind = fkLookup, .keyFields = "ID_MERNA_JEDNOTKA_SK", .lookupDataSet = units.get(),
          .lookupKeyFields = "ID_MERNA_JEDNOTKA", .lookupResultField = "POPIS"},
         "VARIANTA: Vyhledávací pole 'J': MERNA_JEDNOTKA: Položka 'POPIS' nebyla nalezena"},
        {"more keys than the lookup dataset's",
         {.name = "J", .kind = fkLookup, .keyFields = "ID_MERNA_JEDNOTKA_SK;TYP", .lookupDataSet = units.get(),
          .lookupKeyFields = "ID_MERNA_JEDNOTKA", .lookupResultField = "NAZEV"},
         "VARIANTA: Vyhledávací pole 'J' má jiný počet klíčových polí než dataset, ve kterém hledá"},
        {"a column's name", {.name = "VARIANTA", .type = ftString, .size = 10}, "VARIANTA: Pole 'VARIANTA' už dataset má"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.setDatabaseName("DestDB");
        t.setTableName("VARIANTA");
        t.addCalcField(c.def);
        try {
            t.open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(t.active());
        t.clearCalcFields();
        t.open();   // opens once the definitions fit
        EXPECT_EQ(t.recordCount(), 4);
    }

    // Definitions that cannot work are refused at once.
    Table t;
    t.setTableName("VARIANTA");
    EXPECT_THROW(t.addCalcField({.name = "X"}), EDatabaseError);   // a calculated field without a type
    EXPECT_THROW(t.addCalcField({.name = "X", .kind = fkLookup, .keyFields = "ID_VARIANTA", .lookupDataSet = &t,
                                 .lookupKeyFields = "ID_VARIANTA", .lookupResultField = "VARIANTA"}),
                 EDatabaseError);   // its own dataset
    EXPECT_THROW(t.addCalcField({.name = "X", .kind = fkLookup, .keyFields = "ID_VARIANTA"}), EDatabaseError);
    cards->open();
    EXPECT_THROW(cards->addCalcField({.name = "X", .type = ftString}), EDatabaseError);   // while open
}

} // namespace
