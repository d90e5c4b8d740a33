// Which datasets may be changed, on the Kelvor test database and a folder of desktop tables:
// tables of the SQL database and queries over plain columns of one of its tables may; other
// queries, desktop tables and datasets switched to read-only refuse inserting, editing and
// deleting with the framework's text. A query over one table writes its rows to it (seen
// through a second connection).

#include "Fixtures.h"
#include "KelvorFixture.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"

#include <functional>
#include <memory>

namespace {

class CanModify : public KelvorDatabase {
protected:
    void SetUp() override
    {
        KelvorDatabase::SetUp();
        ASSERT_TRUE(fixtures::writeDbf(dir.filePath("CENIK.DBF"), "KOD C(5); NAZEV C(20)", "[('A1', 'Vakcína')]"));
        testsupport::setDesktopAlias(source, dir.path());
    }
    // The partners' names by key, read on a connection of its own.
    QStringList stored(const QString& where)
    {
        QStringList names;
        for (const QVariantList& row : testsupport::fileRows(
                 file, "select ID_PARTNER, PARTNER_NAZEV from PARTNER where " + where + " order by ID_PARTNER"))
            names << row[0].toString() + "|" + row[1].toString();
        return names;
    }
    static std::unique_ptr<DataSet> query(const QString& alias, const QString& sql)
    {
        auto q = std::make_unique<Query>();
        q->setDatabaseName(alias);
        q->setSql(sql);
        return q;
    }
    static std::unique_ptr<DataSet> table(const QString& alias, const QString& name)
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName(alias);
        t->setTableName(name);
        return t;
    }

    Database source{"SourceDB"};
};

// The message of what `run` raises; empty when it raises nothing.
QString raised(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(CanModify, OnlyTablesOfTheDatabaseAndQueriesOverOneOfItsTablesMayBeChanged)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<DataSet>()> make;
        bool readOnly;
        bool canModify;
    };
    const Case cases[] = {
        {"Kelvor table", [] { return table("DestDB", "PARTNER"); }, false, true},
        {"Kelvor table switched read-only", [] { return table("DestDB", "PARTNER"); }, true, false},
        {"all columns", [] { return query("DestDB", "select * from PARTNER"); }, false, true},
        {"columns by alias, condition, order by position",
         [] { return query("DestDB", "select P.PARTNER_NAZEV as NAZEV, P.ID_PARTNER\nfrom PARTNER P\n"
                                     "where P.ID_PREDEK = -3\norder by 2"); },
         false, true},
        {"query switched read-only", [] { return query("DestDB", "select * from PARTNER"); }, true, false},
        {"join", [] { return query("DestDB", "select P.PARTNER from PARTNER P join PARTNER G on G.ID_PARTNER = P.ID_PREDEK"); },
         false, false},
        {"two tables", [] { return query("DestDB", "select P.PARTNER from PARTNER P, PARTNER G where G.ID_PARTNER = P.ID_PREDEK"); },
         false, false},
        {"aggregate", [] { return query("DestDB", "select count(*) from PARTNER"); }, false, false},
        {"expression", [] { return query("DestDB", "select ID_PARTNER, PARTNER || '-' as KOD from PARTNER"); }, false, false},
        {"distinct", [] { return query("DestDB", "select distinct OBEC from PARTNER"); }, false, false},
        {"group by", [] { return query("DestDB", "select OBEC from PARTNER group by OBEC"); }, false, false},
        {"first", [] { return query("DestDB", "select first 2 * from PARTNER"); }, false, false},
        {"union", [] { return query("DestDB", "select ID_PARTNER from PARTNER union select ID_PARTNER from PARTNER"); },
         false, false},
        {"a column twice", [] { return query("DestDB", "select ID_PARTNER, ID_PARTNER as ID from PARTNER"); }, false, false},
        {"derived table", [] { return query("DestDB", "select ID_PARTNER from (select ID_PARTNER from PARTNER)"); }, false, false},
        {"a comment before the select", [] { return query("DestDB", "/* partneři */ select * from PARTNER"); }, false, false},
        {"desktop table", [] { return table("SourceDB", "CENIK"); }, false, false},
        {"desktop query", [] { return query("SourceDB", "select * from CENIK.DBF"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<DataSet> ds = c.make();
        ds->setReadOnly(c.readOnly);
        EXPECT_FALSE(ds->canModify()) << "closed";
        ds->open();
        ASSERT_FALSE(ds->isEmpty());
        EXPECT_EQ(ds->canModify(), c.canModify);
        if (!c.canModify) {
            for (const auto& change : {std::function<void()>([&] { ds->edit(); }), std::function<void()>([&] { ds->append(); }),
                                       std::function<void()>([&] { ds->deleteRecord(); })}) {
                const QString text = raised(change);
                EXPECT_TRUE(text.endsWith("Cannot modify a read-only dataset")) << text.toStdString();
                EXPECT_EQ(ds->state(), dsBrowse);
            }
        }
        EXPECT_THROW(ds->setReadOnly(!c.readOnly), EDatabaseError) << "switched while open";
        ds->close();
        EXPECT_FALSE(ds->canModify());
    }
}

TEST_F(CanModify, AQueryOverOneTableWritesItsRowsToTheTable)
{
    Query q;
    q.setDatabaseName("DestDB");
    q.setSql("select P.PARTNER_NAZEV as NAZEV, P.ID_PARTNER\nfrom PARTNER P\nwhere P.ID_PREDEK = -3\norder by 2 desc");
    q.open();
    ASSERT_EQ(q.fieldByName("ID_PARTNER").asInteger(), 3);
    q.edit();
    q.fieldByName("NAZEV").setAsString("Živa s.r.o.");
    q.post();
    EXPECT_EQ(stored("ID_PARTNER = 3"), QStringList{"3|Živa s.r.o."});

    // Narrowed by a filter, the rows still know their row in the table.
    q.setFilterText("NAZEV = 'Biofarm Čechy a.s.'");
    q.setFiltered(true);
    ASSERT_EQ(q.fieldByName("ID_PARTNER").asInteger(), 2);
    q.edit();
    q.fieldByName("NAZEV").setAsString("Biofarm");
    q.post();
    q.setFiltered(false);

    // A new row gets the table's columns the query names (the others their defaults), and is
    // read back as stored, so that it can be deleted at once.
    q.append();
    q.fieldByName("ID_PARTNER").setValue(77);
    q.fieldByName("NAZEV").setAsString("Nový dodavatel");
    q.post();
    EXPECT_EQ(stored("ID_PARTNER in (2, 77)"), (QStringList{"2|Biofarm", "77|Nový dodavatel"}));
    EXPECT_EQ(q.fieldByName("ID_PARTNER").asInteger(), 77);
    q.deleteRecord();
    EXPECT_TRUE(stored("ID_PARTNER = 77").isEmpty());
}
