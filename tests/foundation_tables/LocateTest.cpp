// The locate engine: exact, from the left and anywhere, with and without letter case, through
// the index of a table and by scanning, on Firebird and on a desktop table.

#include "TablesFixture.h"
#include "foundation/QEL_DB_Utilities_Locate.h"
#include "platform/ui/MessageService.h"

namespace {

using tables::TablesTest;

int id(DataSet& ds)
{
    return ds.fieldByName("ID_PARTNER").asInteger();
}

struct Search {
    bool first;
    const char* field;
    bool caseSensitive;
    int match;
    const char* text;
    int foundId;   // 0: not found, the position stays
};

// Runs the searches one after the other on the dataset (natural order: ID order).
void runSearches(DataSet& ds, std::initializer_list<Search> searches)
{
    for (const Search& s : searches) {
        const int before = id(ds);
        SCOPED_TRACE(std::string(s.first ? "first " : "next ") + s.field + " " + s.text);
        const bool found = LocateInDataSet(s.first, &ds, s.field, s.caseSensitive, s.match, QString::fromUtf8(s.text));
        EXPECT_EQ(found, s.foundId != 0);
        EXPECT_EQ(id(ds), s.foundId ? s.foundId : before);
    }
}

const std::initializer_list<Search> kScans = {
    {true, "PARTNER", true, 0, "Novák", 5},
    {true, "PARTNER", true, 0, "novák", 0},
    {true, "PARTNER", false, 0, "novák", 5},
    {true, "PARTNER", true, 1, "Nov", 4},
    {false, "PARTNER", true, 1, "Nov", 5},
    {false, "PARTNER", true, 1, "Nov", 0},   // novotný differs in case
    {true, "PARTNER", false, 1, "nov", 4},
    {false, "PARTNER", false, 1, "nov", 5},
    {false, "PARTNER", false, 1, "nov", 7},
    {false, "PARTNER", false, 1, "nov", 0},   // on the last match: nothing after it
    {true, "PARTNER", false, 2, "ÁČ", 4},
    {true, "partner", true, 2, "a", 1},
    {false, "PARTNER", true, 2, "a", 2},
    {true, "ID_PARTNER", true, 0, "6", 6},
    {true, "POCET", true, 0, "-1", 3},
    {true, "DATUM", true, 0, "2.2.2024", 2},
    {true, "POZNAMKA", false, 2, "BACHOVI", 2},
    {true, "POZNAMKA", true, 0, "dlouhá poznámka o Bachovi", 2},
    {true, "PARTNER", true, 0, "Žák", 8},
    {false, "PARTNER", true, 2, "", 0},   // on the last record
};

TEST_F(TablesTest, LocateScansAFirebirdTable)
{
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.open();
    runSearches(t, kScans);
}

TEST_F(TablesTest, LocateScansADesktopTable)
{
    Table t;
    t.setDatabaseName("TablesDBF");
    t.setTableName("PARTNER");
    t.open();
    runSearches(t, kScans);
}

TEST_F(TablesTest, LocateScansAQuery)
{
    Query q;
    q.setDatabaseName("TablesFB");
    q.setSql("select * from PARTNER order by ID_PARTNER");
    q.open();
    runSearches(q, {{true, "PARTNER", false, 1, "nov", 4}, {false, "PARTNER", false, 1, "nov", 5}, {false, "PARTNER", true, 0, "Žák", 8}});
}

TEST_F(TablesTest, LocateSeeksThroughTheIndex)
{
    // PARTNER_IX order (Windows-1250 bytes): Adam, Bach, Bílý, Novák, Nováček, O'Hara, novotný, Žák.
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.setIndexName("PARTNER_IX");
    t.open();
    ASSERT_TRUE(IndexFirstFieldExists(&t));
    ASSERT_TRUE(IsIndexCaseSensitive(&t));
    runSearches(t, {
                       {true, "PARTNER", true, 0, "Nováček", 4},
                       {true, "PARTNER", true, 1, "Nov", 5},
                       {false, "PARTNER", true, 1, "Nov", 4},
                       {false, "PARTNER", true, 1, "Nov", 0},   // O'Hara follows: one record, no match
                       {true, "PARTNER", true, 0, "O'Hara", 6},
                       {false, "PARTNER", true, 1, "Nov", 0},   // after O'Hara nothing starts with it
                       // A case-insensitive exact search on the case-sensitive index scans.
                       {true, "PARTNER", false, 0, "NOVÁK", 5},
                       {true, "PARTNER", true, 0, "Nikdo", 0},
                   });
}

// A row just posted is where the searches start: a first search that finds nothing stays on
// it, a next search looks only at the rows after it.
TEST_F(TablesTest, LocateContinuesFromAPostedRow)
{
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.setIndexFieldNames("PARTNER");   // Adam, Bach, Bílý, Marek (new), Novák, Nováček, O'Hara, ...
    t.open();
    t.next();
    auto post = [&t](int newId, const char* name) {
        t.append();
        t.fieldByName("ID_PARTNER").setValue(newId);
        t.fieldByName("PARTNER").setAsString(QString::fromUtf8(name));
        t.fieldByName("ID_PREDEK").setValue(-3);
        t.post();
    };
    post(9, "Marek");
    EXPECT_FALSE(t.bookmark().isEmpty());
    runSearches(t, {{true, "PARTNER", true, 0, "Nikdo", 0}});
    EXPECT_EQ(t.fieldByName("PARTNER").asString(), "Marek");
    post(10, "Marta");
    runSearches(t, {{false, "PARTNER", false, 2, "A", 6}});   // not Adam, Bach or Marek before it
    runSearches(t, {{false, "PARTNER", false, 2, "K", 8}});   // Novák and Marta lie before O'Hara
}

TEST_F(TablesTest, LocateWarnsOfAMissingField)
{
    QStringList shown;
    ScopedMessageAnswerer answer([&shown](const MessageRequest& r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.open();
    EXPECT_FALSE(LocateInDataSet(true, &t, "NAZEV", true, 0, "x"));
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("Pole NAZEV nebylo nalezeno.")}));
}

// A calculated field has no raw value in the engine's records: the first record is compared
// by its value, every record after it by an empty text.
TEST_F(TablesTest, LocateReadsNoRawValueOfACalculatedField)
{
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.addCalcField({.name = "DVOJNASOBEK", .type = ftInteger});
    t.onCalcFields = [](DataSet& ds) {
        ds.fieldByName("DVOJNASOBEK").setValue(ds.fieldByName("ID_PARTNER").asInteger() * 2);
    };
    t.open();
    runSearches(t, {{true, "DVOJNASOBEK", true, 0, "2", 1}, {true, "DVOJNASOBEK", true, 0, "4", 0},
                    {false, "DVOJNASOBEK", true, 2, "1", 0}});
}

TEST(MatchFieldText, ComparesByMatchType)
{
    struct Case {
        const char* field;
        const char* search;
        int type;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"Novák", "NOVÁK", 0, false, true}, {"Novák", "NOVÁK", 0, true, false}, {"", "", 0, true, true},
        {"Novák", "NOV", 1, false, true},   {"Novák", "ová", 2, true, true},     {"Novák", "x", 2, true, false},
        {"Novák", "Novák", 3, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFieldText(QString::fromUtf8(c.field), QString::fromUtf8(c.search), c.type, c.caseSensitive), c.match)
            << c.field << " " << c.search << " " << c.type;
}

} // namespace
