// Cached updates on the partner table of the Kelvor test database: edits, inserts and deletes
// stay in the dataset's cache (another connection sees nothing of them) until they are applied,
// all of them in one transaction; cancelled and reverted changes leave the table as it was, a
// failed apply stores nothing and keeps the cache, and deleted rows are shown on request.

#include "KelvorFixture.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"

namespace {

class CachedUpdates : public KelvorDatabase {
protected:
    void SetUp() override
    {
        KelvorDatabase::SetUp();
        partners.setDatabaseName("DestDB");
        partners.setTableName("PARTNER");
        partners.setIndexFieldNames("ID_PARTNER");
        partners.setCachedUpdates(true);
        partners.open();
    }
    // "ID|name" of every partner, read on a connection of its own.
    QStringList stored()
    {
        QStringList rows;
        for (const QVariantList& row : testsupport::fileRows(file, "select ID_PARTNER, PARTNER_NAZEV from PARTNER order by 1"))
            rows << row[0].toString() + "|" + row[1].toString();
        return rows;
    }
    // "ID|name" of the rows the dataset shows, from the first on; it ends on the last row.
    QStringList shown()
    {
        QStringList rows;
        for (partners.first(); !partners.eof(); partners.next())
            rows << partners.fieldByName("ID_PARTNER").asString() + "|" + partners.fieldByName("PARTNER_NAZEV").asString();
        return rows;
    }
    void go(int id) { ASSERT_TRUE(partners.locate("ID_PARTNER", {id})); }
    void rename(int id, const QString& name)
    {
        go(id);
        partners.edit();
        partners.fieldByName("PARTNER_NAZEV").setAsString(name);
        partners.post();
    }
    void add(int id, const QString& name)
    {
        partners.append();
        partners.fieldByName("ID_PARTNER").setValue(id);
        partners.fieldByName("PARTNER_NAZEV").setAsString(name);
        partners.post();
    }

    Table partners;
    const QStringList original = {"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé", "-1|Bez partnera",
                                  "1|Alfavet distribuce s.r.o.", "2|Biofarm Čechy a.s.", "3|Živa zdravotnický materiál"};
};

} // namespace

TEST_F(CachedUpdates, AnEditAnInsertAndADeleteAreStoredTogetherWhenApplied)
{
    ASSERT_EQ(stored(), original);
    EXPECT_FALSE(partners.updatesPending());
    rename(1, "Alfavet CZ");
    EXPECT_EQ(partners.updateStatus(), usModified);
    go(2);
    partners.deleteRecord();
    EXPECT_EQ(partners.fieldByName("ID_PARTNER").asInteger(), 3) << "the next row follows a deleted one";
    add(50, "Nový dodavatel");
    EXPECT_EQ(partners.updateStatus(), usInserted);
    EXPECT_TRUE(partners.updatesPending());
    EXPECT_EQ(partners.recordCount(), 8);

    // Nothing is stored yet; the dataset shows its changes, the new row after the others.
    EXPECT_EQ(stored(), original);
    EXPECT_EQ(shown(), (QStringList{"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé",
                                    "-1|Bez partnera", "1|Alfavet CZ", "3|Živa zdravotnický materiál",
                                    "50|Nový dodavatel"}));
    go(-4);
    EXPECT_EQ(partners.updateStatus(), usUnmodified);

    partners.applyUpdates();
    partners.commitUpdates();
    EXPECT_FALSE(partners.updatesPending());
    EXPECT_EQ(partners.fieldByName("ID_PARTNER").asInteger(), -4) << "the current row stays";
    EXPECT_EQ(stored(), (QStringList{"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé",
                                     "-1|Bez partnera", "1|Alfavet CZ", "3|Živa zdravotnický materiál",
                                     "50|Nový dodavatel"}));
    go(50);
    EXPECT_EQ(partners.updateStatus(), usUnmodified);

    // A row inserted into the cache can be edited and deleted there; it never reaches the table.
    add(60, "Omyl");
    rename(60, "Omyl 2");
    EXPECT_EQ(partners.updateStatus(), usInserted);
    partners.deleteRecord();
    EXPECT_FALSE(partners.updatesPending());
    partners.applyUpdates();
    EXPECT_EQ(stored().size(), 8);
}

TEST_F(CachedUpdates, CancelledAndRevertedChangesLeaveTheTableAsItWas)
{
    rename(1, "Alfavet CZ");
    go(2);
    partners.deleteRecord();
    add(60, "Omyl");

    partners.revertRecord();   // the new row goes
    EXPECT_EQ(partners.recordCount(), 7);
    rename(3, "Živa");
    go(1);
    partners.revertRecord();   // back to its name as read
    EXPECT_EQ(partners.fieldByName("PARTNER_NAZEV").asString(), "Alfavet distribuce s.r.o.");
    EXPECT_EQ(partners.updateStatus(), usUnmodified);
    EXPECT_EQ(shown(), (QStringList{"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé",
                                    "-1|Bez partnera", "1|Alfavet distribuce s.r.o.", "3|Živa"}));

    // A pending edit is cancelled with the rest.
    go(-1);
    partners.edit();
    partners.fieldByName("PARTNER_NAZEV").setAsString("Nikdo");
    partners.cancelUpdates();
    EXPECT_EQ(partners.state(), dsBrowse);
    EXPECT_FALSE(partners.updatesPending());
    EXPECT_EQ(partners.fieldByName("ID_PARTNER").asInteger(), -1);
    EXPECT_EQ(shown(), original);
    partners.applyUpdates();
    EXPECT_EQ(stored(), original);
}

TEST_F(CachedUpdates, AFailedApplyStoresNothingAndKeepsTheCache)
{
    rename(1, "Alfavet CZ");
    go(3);
    partners.deleteRecord();
    add(-5, "Druhá firma");   // partner -5 exists: the table refuses it
    EXPECT_THROW(partners.applyUpdates(), EDatabaseError);
    EXPECT_EQ(stored(), original) << "a part of the apply was stored";
    EXPECT_TRUE(partners.updatesPending());
    EXPECT_EQ(partners.updateStatus(), usInserted);
    EXPECT_EQ(shown(), (QStringList{"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé",
                                    "-1|Bez partnera", "1|Alfavet CZ", "2|Biofarm Čechy a.s.", "-5|Druhá firma"}));

    // The row put right, the rest goes in.
    partners.edit();
    partners.fieldByName("ID_PARTNER").setValue(70);
    partners.post();
    partners.applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"-5|Vlastní firma", "-4|Pojišťovny", "-3|Dodavatelé", "-2|Odběratelé",
                                     "-1|Bez partnera", "1|Alfavet CZ", "2|Biofarm Čechy a.s.", "70|Druhá firma"}));
}

TEST_F(CachedUpdates, DeletedRowsAreShownOnRequestAndStayHiddenInAnotherOrder)
{
    go(2);
    partners.deleteRecord();
    go(-3);
    partners.deleteRecord();
    EXPECT_EQ(partners.recordCount(), 6);

    partners.setUpdateRecordTypes(kDefaultUpdateRecordTypes | rtDeleted);
    EXPECT_EQ(partners.recordCount(), 8);
    go(2);
    EXPECT_EQ(partners.updateStatus(), usDeleted);
    EXPECT_THROW(partners.edit(), EDatabaseError);
    EXPECT_THROW(partners.deleteRecord(), EDatabaseError);
    partners.revertRecord();   // not deleted any more
    EXPECT_EQ(partners.updateStatus(), usUnmodified);

    // Hidden again, also when the rows are read in another order.
    partners.setUpdateRecordTypes(kDefaultUpdateRecordTypes);
    partners.setIndexFieldNames("PARTNER_NAZEV");
    EXPECT_EQ(shown(), (QStringList{"1|Alfavet distribuce s.r.o.", "-1|Bez partnera", "2|Biofarm Čechy a.s.",
                                    "-2|Odběratelé", "-4|Pojišťovny", "-5|Vlastní firma",
                                    "3|Živa zdravotnický materiál"}));
    partners.last();
    EXPECT_EQ(partners.fieldByName("ID_PARTNER").asInteger(), 3);

    // Only the changed rows.
    partners.setUpdateRecordTypes(rtDeleted);
    EXPECT_EQ(shown(), QStringList{"-3|Dodavatelé"});
    partners.setUpdateRecordTypes(kDefaultUpdateRecordTypes);

    // Cached updates go off only when nothing waits.
    EXPECT_THROW(partners.setCachedUpdates(false), EDatabaseError);
    partners.applyUpdates();
    partners.setCachedUpdates(false);
    EXPECT_EQ(partners.recordCount(), 7);
    EXPECT_EQ(stored().size(), 7);
}
