// Moving backwards and forwards over more rows than the dataset holds, bookmarks, filters,
// orders, keys, ranges and master fields, on both drivers.

#include "NavigationFixture.h"
#include "platform/Exception.h"
#include "platform/db/DataSource.h"
#include "platform/text/CodePage.h"

namespace {

using namespace navigation;

class Navigation : public BothBackends {};

TEST_P(Navigation, MovesBothWaysOverMoreRowsThanTheWindow)
{
    Table t;
    openTable(t);
    struct Step {
        const char* op;
        int arg;
        qint64 recNo;
        bool bof, eof;
        int moved = 0;
    } steps[] = {
        {"first", 0, 1, true, false},
        {"moveBy", 299, 300, false, false, 299},
        {"prior", 0, 299, false, false},
        {"moveBy", -298, 1, false, false, -298},
        {"prior", 0, 1, true, false},
        {"last", 0, 700, false, true},
        {"next", 0, 700, false, true},
        {"prior", 0, 699, false, false},
        {"moveBy", 5, 700, false, true, 1},
        {"setRecNo", 450, 450, false, false},
        {"moveBy", -1000, 1, true, false, -449},
        {"next", 0, 2, false, false},
        // Far past the end: a row number that is not there moves nothing and leaves the end
        // where it is; a move by more rows than there are stops on the last row.
        {"setRecNo", 5000, 2, false, false},
        {"last", 0, 700, false, true},
        {"first", 0, 1, true, false},
        {"moveBy", 3000, 700, false, true, 699},
        {"prior", 0, 699, false, false},
    };
    for (const Step& s : steps) {
        const QString op = QString::fromLatin1(s.op);
        int moved = 0;
        if (op == "first")
            t.first();
        else if (op == "next")
            t.next();
        else if (op == "prior")
            t.prior();
        else if (op == "last")
            t.last();
        else if (op == "moveBy")
            moved = t.moveBy(s.arg);
        else
            t.setRecNo(s.arg);
        SCOPED_TRACE(op.toStdString() + " " + std::to_string(s.arg));
        EXPECT_EQ(t.recNo(), s.recNo);
        EXPECT_EQ(id(t), s.recNo);   // natural order: the row with ID n is row n
        EXPECT_EQ(t.bof(), s.bof);
        EXPECT_EQ(t.eof(), s.eof);
        if (op == "moveBy") {
            EXPECT_EQ(moved, s.moved);
        }
    }
    // Walking back from the end visits every row once.
    t.last();
    int seen = 1;
    for (t.prior(); !t.bof(); t.prior())
        ++seen;
    EXPECT_EQ(seen, 700);
    EXPECT_EQ(id(t), 1);
}

TEST_P(Navigation, BookmarksFindTheirRowAgain)
{
    Table t;
    openTable(t);
    EXPECT_TRUE(t.bookmark().isEmpty() == false);
    t.setRecNo(450);
    const QByteArray at450 = t.bookmark();
    t.setRecNo(20);
    const QByteArray at20 = t.bookmark();
    t.last();
    t.gotoBookmark(at450);
    EXPECT_EQ(id(t), 450);
    t.gotoBookmark(at20);
    EXPECT_EQ(id(t), 20);
    EXPECT_EQ(DataSet::compareBookmarks(at20, at450), -1);
    EXPECT_EQ(DataSet::compareBookmarks(at450, at450), 0);
    EXPECT_TRUE(t.bookmarkValid(at450));
    EXPECT_FALSE(t.bookmarkValid(QByteArray("x")));
    EXPECT_THROW(t.gotoBookmark(QByteArray()), EDatabaseError);
}

TEST_P(Navigation, LocateFindsTheFirstMatchingRow)
{
    Table t;
    openTable(t);
    struct Case {
        const char* fields;
        QVariantList values;
        int options;
        int id;   // 0: not found, no move
    } cases[] = {
        {"NAME", {"name650"}, 0, 650},
        {"name", {"NAME650"}, 0, 0},
        {"name", {"NAME650"}, DataSet::LocateCaseInsensitive, 650},
        {"NAME", {"name04"}, DataSet::LocatePartialKey, 40},
        {"CITY;D", {"Brno", "4.1.2024"}, 0, 3},
        {"ID", {"300"}, 0, 300},
    };
    for (const Case& c : cases) {
        const int before = id(t);
        EXPECT_EQ(t.locate(c.fields, c.values, c.options), c.id != 0) << c.fields;
        EXPECT_EQ(id(t), c.id ? c.id : before) << c.fields;
    }
}

TEST_P(Navigation, TheEngineCursorReadsWithoutMovingTheDataSet)
{
    Table t;
    openTable(t);
    t.setRecNo(698);
    t.updateCursorPos();
    hDBICur h = t.handle();
    CURProps props;
    Check(DbiGetCursorProps(h, props));
    std::vector<char> rec(props.iRecBufSize);
    std::int32_t value = 0;
    bool blank = true;
    Check(DbiGetNextRecord(h, dbiNOLOCK, rec.data(), nullptr));
    Check(DbiGetField(h, 1, rec.data(), &value, &blank));
    EXPECT_EQ(value, 699);
    EXPECT_EQ(id(t), 698);   // the dataset stays
    t.resync();
    EXPECT_EQ(id(t), 699);
    Check(DbiGetNextRecord(h, dbiNOLOCK, rec.data(), nullptr));
    EXPECT_EQ(DbiGetNextRecord(h, dbiNOLOCK, rec.data(), nullptr), DBIERR_EOF);

    // A clone reads the same rows from the first on, on its own.
    hDBICur clone = nullptr;
    Check(DbiCloneCursor(h, false, false, &clone));
    Check(DbiGetNextRecord(clone, dbiNOLOCK, rec.data(), nullptr));
    Check(DbiGetField(clone, 1, rec.data(), &value, &blank));
    EXPECT_EQ(value, 1);
    std::int32_t count = 0;
    Check(DbiGetRecordCount(clone, &count));
    EXPECT_EQ(count, 700);
    Check(DbiCloseCursor(&clone));
    // The dataset's own cursor belongs to the dataset.
    hDBICur own = h;
    Check(DbiCloseCursor(&own));
    EXPECT_EQ(t.handle(), h);
}

TEST_P(Navigation, FiltersNarrowTheRowsAndTheCount)
{
    Table t;
    openTable(t);
    struct Case {
        const char* filter;
        int options;
        qint64 count;
        int firstId;
    } cases[] = {
        {"NAME >= 'name100' and NAME < 'name200'", 0, 100, 100},
        {"name = 'NAME050'", FilterCaseInsensitive, 1, 50},
        {"name = 'NAME050'", 0, 0, 0},
        {"NAME = 'name05*'", 0, 10, 50},
        {"NAME = 'name05*'", FilterNoPartialCompare, 0, 0},
        {"NAME <> 'name*'", 0, 0, 0},
        {"NAME = '*'", 0, 0, 0},   // a lone "*" is itself, no pattern
        {"NAME <> '*'", 0, 700, 1},
        {"CITY = 'Praha' and ID <= 10", 0, 4, 1},
        {"D = '2.1.2024'", 0, 24, 1},
        {"upper(NAME) like upper('%69%')", 0, 17, 69},
        {"NAME like 'NAME%'", 0, 0, 0},
        {"NAME like 'NAME%'", FilterCaseInsensitive, 700, 1},
        {"ID in (5, 7, 900)", 0, 2, 5},
        {"not (ID > 3) or ID = -1", 0, 3, 1},
        {"[CITY] is null or CITY = NULL", 0, 0, 0},
        {"ID > 2,5 and ID < 5", 0, 2, 3},
        {"1 = 1 and ID = 9", 0, 1, 9},
        {"NAME = '' or CITY <> '' and ID = 1", 0, 1, 1},   // an empty text is a blank field
    };
    t.setFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        t.setFilterOptions(c.options);
        t.setFilterText(c.filter);
        EXPECT_EQ(t.recordCount(), c.count);
        EXPECT_EQ(t.isEmpty(), c.count == 0);
        if (c.count > 0) {
            EXPECT_EQ(id(t), c.firstId);
            EXPECT_EQ(ids(t).size(), c.count);
        }
    }
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 700);
}

TEST_P(Navigation, AFilteredQueryReadsItsStatementNarrowed)
{
    Query q;
    q.setDatabaseName("NavDB");
    q.setSql("select ID, NAME as JMENO from P where ID <= 100 order by ID desc");
    q.setFilterText("JMENO >= 'name095' or ID = 3");
    q.setFiltered(true);
    q.open();
    EXPECT_EQ(ids(q), QList<int>({100, 99, 98, 97, 96, 95, 3}));
    EXPECT_EQ(q.recordCount(), 7);
    q.setFilterText("JMENO = 'name07*'");
    EXPECT_EQ(q.recordCount(), 10);
    EXPECT_EQ(id(q), 79);
}

TEST_P(Navigation, BadFiltersNameWhatIsWrong)
{
    Table t;
    openTable(t);
    t.setFiltered(true);
    struct Case {
        const char* filter;
        const char* named;
    } cases[] = {
        {"NOPE = 1", "NOPE"},
        {"ID = 1) or (1 = 1", "ID = 1) or (1 = 1"},
        {"ID = 'x'", "ID"},
        {"NAME = 'open", "NAME = 'open"},
        {"ID > NULL", "NULL"},
        {"ID = 1; delete from P", ";"},
    };
    for (const Case& c : cases) {
        try {
            t.setFilterText(c.filter);
            ADD_FAILURE() << c.filter;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.named)) << e.what();
        }
        // The dataset keeps its previous filter and stays usable.
        EXPECT_EQ(t.filterText(), "");
        EXPECT_EQ(t.recordCount(), 700);
    }
}

// Deeply nested conditions are refused with a message saying so (the parser and the SQL writer
// descend a level per nesting); long AND and OR chains are no nesting and read as usual.
TEST_P(Navigation, DeepFiltersAreRefusedAndLongChainsRead)
{
    Table t;
    openTable(t);
    t.setFiltered(true);
    const int deep = 30000;
    const QString refused[] = {
        QString(deep, u'(') + QStringLiteral("ID = 1") + QString(deep, u')'),
        QStringLiteral("not ").repeated(deep) + QStringLiteral("ID = 1"),
        QStringLiteral("upper(").repeated(deep) + QStringLiteral("NAME") + QString(deep, u')') + QStringLiteral(" = 'X'"),
    };
    for (const QString& filter : refused) {
        SCOPED_TRACE(filter.left(20).toStdString());
        try {
            t.setFilterText(filter);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("vnořeny hlouběji než do 200 úrovní"))) << e.what();
        }
        EXPECT_EQ(t.filterText(), "");
        EXPECT_EQ(t.recordCount(), 700);
    }

    // Within the limit.
    t.setFilterText(QString(190, u'(') + QStringLiteral("not not ID <= 12") + QString(190, u')'));
    EXPECT_EQ(t.recordCount(), 12);

    // Chains: every term is a "?" value, no deeper for being long.
    QStringList terms;
    for (int i = 1; i <= 600; ++i)
        terms << QStringLiteral("ID = %1").arg(i * 2);
    t.setFilterText(terms.join(QStringLiteral(" or ")));
    EXPECT_EQ(t.recordCount(), 350);
    QStringList all;
    for (int i = 0; i < 600; ++i)
        all << QStringLiteral("ID > %1").arg(i);
    t.setFilterText(all.join(QStringLiteral(" and ")));
    EXPECT_EQ(t.recordCount(), 101);

    // A chain longer than an engine takes in one statement: its error at most, never a crash.
    for (int i = 600; i < deep; ++i)
        all << QStringLiteral("ID > %1").arg(i);
    try {
        t.setFilterText(all.join(QStringLiteral(" and ")));
        EXPECT_EQ(t.recordCount(), 0);
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("vnořeny"))) << e.what();
    }
}

TEST_P(Navigation, OrderKeysAndRanges)
{
    Table t;
    openTable(t);
    t.setRecNo(123);
    t.setIndexFieldNames("NAME");
    EXPECT_EQ(id(t), 123);   // the current row stays
    EXPECT_TRUE(t.findKey({"name456"}));
    EXPECT_EQ(id(t), 456);
    EXPECT_EQ(t.recNo(), 456);
    EXPECT_FALSE(t.findKey({"name4560"}));
    EXPECT_EQ(id(t), 456);   // no match: no move
    t.findNearest({"name4560"});
    EXPECT_EQ(id(t), 457);
    t.findNearest({"zzz"});
    EXPECT_EQ(id(t), 700);

    t.setRange({"name100"}, {"name109"});
    EXPECT_EQ(t.recordCount(), 10);
    EXPECT_EQ(id(t), 100);
    t.last();
    EXPECT_EQ(id(t), 109);
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 700);

    t.setIndexFieldNames("CITY;ID");
    EXPECT_EQ(t.indexFieldList(), QStringList({"CITY", "ID"}));
    EXPECT_EQ(id(t), 1);
    t.first();
    EXPECT_EQ(t.fieldByName("CITY").asString(), "Brno");
    EXPECT_TRUE(t.findKey({"Praha", 10}));
    EXPECT_EQ(id(t), 10);
    t.setRange({"Brno", 3}, {"Brno", 9});
    EXPECT_EQ(ids(t), QList<int>({3, 6, 9}));
    t.setRange({"Ostrava"}, {"Ostrava"});
    EXPECT_EQ(t.recordCount(), 233);
    // A key the order's field refuses: its error, and the table browses the range it had.
    EXPECT_THROW(t.setRange({"Brno", "x"}, {"Brno", 9}), EDatabaseError);
    EXPECT_EQ(t.state(), dsBrowse);
    EXPECT_EQ(t.fieldByName("CITY").asString(), "Ostrava");
    EXPECT_EQ(t.recordCount(), 233);
    t.last();
    t.refresh();
    EXPECT_EQ(t.recordCount(), 233);
    t.cancelRange();
    // Keys ended by a post keep their values.
    t.setRangeStart();
    t.fieldByName("CITY").setValue("Praha");
    t.fieldByName("ID").setValue(690);
    t.post();
    t.setRangeEnd();
    t.fieldByName("CITY").setValue("Praha");
    t.post();
    t.applyRange();
    EXPECT_EQ(ids(t), QList<int>({691, 694, 697, 700}));
    t.editRangeStart();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 690);
    t.cancel();
    t.cancelRange();

    // In the set-key state only the order's fields take a value.
    t.setKey();
    EXPECT_EQ(t.state(), dsSetKey);
    EXPECT_THROW(t.fieldByName("NAME").setValue("x"), EDatabaseError);
    t.fieldByName("CITY").setValue("Ostrava");
    EXPECT_TRUE(t.gotoKey());
    EXPECT_EQ(id(t), 2);
    EXPECT_EQ(t.state(), dsBrowse);
}

TEST_P(Navigation, MasterFieldsFollowTheMaster)
{
    Query master;
    master.setDatabaseName("NavDB");
    master.setSql("select ID from P where ID <= 3 order by ID");
    master.open();
    DataSource source(&master);

    Table detail;
    detail.setDatabaseName("NavDB");
    detail.setTableName("ITEMS");
    detail.setIndexFieldNames("ID_P");
    detail.setMasterSource(&source);
    detail.setMasterFields("ID");
    detail.open();
    struct Expect {
        int count;
        QStringList names;
    } expected[] = {{2, {"a", "b"}}, {1, {"c"}}, {0, {}}};
    for (const Expect& e : expected) {
        EXPECT_EQ(detail.recordCount(), e.count);
        QStringList names;
        for (; !detail.eof() && !detail.isEmpty(); detail.next())
            names << detail.fieldByName("N").asString();
        EXPECT_EQ(names, e.names);
        master.next();
    }
    master.close();   // no master: all rows
    EXPECT_EQ(detail.recordCount(), 3);
}

TEST_P(Navigation, QueryParametersComeFromValuesOrTheMaster)
{
    Query q;
    q.setDatabaseName("NavDB");
    q.setSql("select ID, NAME from P where ID = :ID or NAME = :NAME");
    EXPECT_EQ(q.paramNames(), QStringList({"ID", "NAME"}));
    q.setParamValue("id", 5);
    EXPECT_THROW(q.open(), EDatabaseError);   // NAME has no value
    q.setParamValue("NAME", "name007");
    q.open();
    EXPECT_EQ(ids(q), QList<int>({5, 7}));
    q.close();

    Table master;
    openTable(master);
    DataSource source(&master);
    Query detail;
    detail.setDatabaseName("NavDB");
    detail.setSql("select N from ITEMS where ID_P = :ID");
    detail.setDataSource(&source);
    detail.open();
    EXPECT_EQ(detail.fieldByName("N").asString(), "a");
    master.next();
    EXPECT_EQ(detail.fieldByName("N").asString(), "c");
    master.next();
    EXPECT_TRUE(detail.isEmpty());
}

// Counts what a data source passes on.
class CountingLink : public DataLink {
public:
    int changes = 0, scrolls = 0, actives = 0, edits = 0;

protected:
    void activeChanged() override { ++actives; }
    void dataSetChanged() override { ++changes; }
    void dataSetScrolled(int) override { ++scrolls; }
    void editingChanged() override { ++edits; }
};

TEST_P(Navigation, DataSourcesHearOfMovesUnlessControlsAreDisabled)
{
    Table t;
    DataSource source(&t);
    CountingLink link;
    link.setDataSource(&source);
    link.actives = 0;
    openTable(t);
    EXPECT_EQ(link.actives, 1);
    EXPECT_TRUE(link.active());
    t.next();
    t.next();
    EXPECT_EQ(link.scrolls, 2);
    t.disableControls();
    t.next();
    t.last();
    EXPECT_EQ(link.scrolls, 2);
    EXPECT_EQ(link.changes, 0);
    t.enableControls();
    EXPECT_EQ(link.changes, 1);
    source.setEnabled(false);
    t.first();
    EXPECT_EQ(link.changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Navigation, ::testing::Values(Firebird, Desktop), paramName);

// ---------------------------------------------------------------------------------------
// Firebird only: index definitions, a descending index, writes inside the window, and
// values written through the engine cursor.

class FirebirdNavigation : public BothBackends {};

TEST_P(FirebirdNavigation, IndexDefinitionsComeFromTheDatabase)
{
    Table t;
    t.setDatabaseName("NavDB");
    t.setTableName("P");
    const IndexDefs& defs = t.indexDefs();
    ASSERT_EQ(defs.size(), 3);
    EXPECT_EQ(defs[0].fields, "ID");
    EXPECT_TRUE(defs[0].has(ixPrimary));
    EXPECT_EQ(defs[1].name, "P_NAME");
    EXPECT_FALSE(defs[1].has(ixUnique));
    EXPECT_TRUE(defs[2].has(ixDescending));
    EXPECT_EQ(t.findIndexForFields("name")->name, "P_NAME");
    EXPECT_EQ(t.findIndexForFields("CITY"), nullptr);   // only descending
    t.setTableName("NOINDEX");
    EXPECT_TRUE(t.indexDefs().isEmpty());

    t.setTableName("P");
    t.setIndexName("P_CITY_DESC");
    t.open();
    EXPECT_EQ(t.fieldByName("CITY").asString(), "Praha");
    t.findNearest({"Ostrava"});
    EXPECT_EQ(t.fieldByName("CITY").asString(), "Ostrava");
    EXPECT_EQ(t.recNo(), 235);   // after the 234 rows of Praha
}

TEST_P(FirebirdNavigation, EditsAndDeletesKeepThePositions)
{
    Table t;
    openTable(t);
    t.setRecNo(300);
    t.edit();
    t.fieldByName("NAME").setValue("změna");
    t.post();
    t.prior();
    t.next();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "změna");
    t.setRecNo(100);
    const QByteArray at100 = t.bookmark();
    t.setRecNo(2);
    t.deleteRecord();
    EXPECT_EQ(id(t), 3);
    EXPECT_EQ(t.recNo(), 2);
    t.gotoBookmark(at100);   // the row moved up by one
    EXPECT_EQ(id(t), 100);
    EXPECT_EQ(t.recNo(), 99);

    t.append();
    t.fieldByName("ID").setValue(1000);
    t.post();
    EXPECT_EQ(id(t), 1000);
    t.last();
    EXPECT_EQ(t.recNo(), 700);
}

TEST_P(FirebirdNavigation, TheLastRowIsFoundAfterAnotherConnectionDeletedTheRowsPastTheCurrentOne)
{
    Table t;
    openTable(t);
    ASSERT_TRUE(t.setRecNo(650));
    Database other(QStringLiteral("NavDB2"));
    other.setDriverName("INTRBASE");
    other.params() = db->params();
    other.execute(QStringLiteral("delete from P where ID > 300"));
    other.commit();
    other.close();

    t.last();
    EXPECT_EQ(t.recNo(), 300);
    EXPECT_EQ(id(t), 300);
    EXPECT_TRUE(t.eof());
    t.prior();
    EXPECT_EQ(id(t), 299);
    // A row number far past the rows left is not there, and the last row stays the last.
    EXPECT_FALSE(t.setRecNo(2000));
    EXPECT_EQ(t.moveBy(5000), 1);
    EXPECT_EQ(id(t), 300);
    EXPECT_TRUE(t.eof());
}

TEST_P(FirebirdNavigation, ValuesGoIntoTheActiveRecordThroughTheEngineCursor)
{
    Table t;
    openTable(t);
    ASSERT_NE(t.activeBuffer(), nullptr);   // browsing: the current row
    t.edit();
    char* buffer = t.activeBuffer();
    QByteArray text = CodePage::windows1250().encode("nové");
    text.append('\0');
    bool blank = true;
    Check(DbiVerifyField(t.handle(), 2, text.constData(), &blank));
    EXPECT_FALSE(blank);
    Check(DbiPutField(t.handle(), 2, buffer, text.constData()));
    EXPECT_EQ(t.fieldByName("NAME").asString(), "nové");
    const std::int32_t day = nativeDayCount(QDate(2025, 3, 4));
    Check(DbiPutField(t.handle(), 4, buffer, &day));
    EXPECT_EQ(t.fieldByName("D").value().toDate(), QDate(2025, 3, 4));
    Check(DbiPutField(t.handle(), 3, buffer, nullptr));
    EXPECT_TRUE(t.fieldByName("CITY").isNull());
    EXPECT_EQ(DbiPutField(t.handle(), 3, buffer + 1, nullptr), DBIERR_INVALIDPARAM);
    t.cancel();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "name001");
}

// New rows posted one after another into a table ordered by name, where they sort first, are
// shown apart: the rows read, also those read again far from the rows held, stay the rows
// they were, and each posted row's bookmark is valid. The next move reads the rows with them
// in their places and counts from the row the appends began at.
TEST_P(FirebirdNavigation, PostedNewRowsStayApartFromTheRowsReadUntilTheNextMove)
{
    Table t;
    t.setDatabaseName("NavDB");
    t.setTableName("P");
    t.setIndexFieldNames("NAME");
    t.open();
    t.last();
    ASSERT_EQ(t.recNo(), 700);
    QByteArray posted;
    for (int n : {5, 6}) {
        t.append();
        t.fieldByName("ID").setValue(1000 + n);
        t.fieldByName("NAME").setValue(QStringLiteral("name000%1").arg(n));
        t.post();
        ASSERT_TRUE(t.showsPostedRow());
        EXPECT_TRUE(t.bookmarkValid(t.bookmark()));
        if (posted.isEmpty())
            posted = t.bookmark();
        for (int row : {1, 350, 2, 699, 700}) {
            const DataSet::RowData* r = t.rowAt(row);
            ASSERT_NE(r, nullptr) << row;
            EXPECT_EQ(r->values[1].toString(), QStringLiteral("name%1").arg(row, 3, 10, QLatin1Char('0'))) << row;
        }
        EXPECT_EQ(t.rowAt(701), nullptr);
        EXPECT_TRUE(t.bookmarkValid(posted));
    }
    t.next();
    EXPECT_FALSE(t.showsPostedRow());
    EXPECT_EQ(t.fieldByName("NAME").asString(), "name700");
    EXPECT_EQ(t.recNo(), 702);
    EXPECT_EQ(t.rowAt(1)->values[1].toString(), "name0005");
    EXPECT_EQ(t.recordCount(), 702);
    t.gotoBookmark(posted);
    EXPECT_EQ(id(t), 1005);
    EXPECT_EQ(t.recNo(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FirebirdNavigation, ::testing::Values(Firebird), paramName);

} // namespace
