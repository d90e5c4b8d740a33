// Filter and sort parameters: the two lists kept apart, the Changed marks, the checks of the
// sort's unique field, and how a switch of Active reaches a table or a query.

#include "foundation/QEL_DB_Tables_Params.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Records what the parameter objects ask of their dataset. SetUserList and ApplyParams behave
// as the library's datasets do: the list takes the new items, a failed reapply puts the old
// ones back; ApplyParams clears the marks of the active parameter objects.
class FakeDataSet : public TParamsDataSet {
public:
    // query decides whether the fake answers IsQuery as a query or as a table. The parameter
    // objects choose their calls from this answer.
    explicit FakeDataSet(bool query = false) : query(query) {}

    bool query;
    bool loading = false;
    bool open = false;
    bool failApply = false;
    bool failOpen = false;
    QStringList calls;
    // filter and sort are built with this fake as their dataset. ApplyParams below walks exactly
    // these two objects.
    TFilterParams filter{this};
    TSortParams sort{this};

    bool IsQuery() const override { return query; }
    bool IsLoading() const override { return loading; }
    bool IsOpen() const override { return open; }
    void Open() override
    {
        calls << QStringLiteral("Open");
        if (failOpen)
            throw EDatabaseError(QStringLiteral("open failed"));
        open = true;
    }
    void Close() override
    {
        calls << QStringLiteral("Close");
        open = false;
    }
    void DisableControls() override { calls << QStringLiteral("DisableControls"); }
    void EnableControls() override { calls << QStringLiteral("EnableControls"); }
    // The old list is copied first, so a throwing ApplyParams can put it back before the error is
    // passed on. FailedReapplyKeepsTheOldListAndPassesTheErrorOn relies on this.
    void SetUserList(QStringList& list, const QStringList& items) override
    {
        calls << QStringLiteral("SetUserList");
        const QStringList old = list;
        list = items;
        try {
            ApplyParams();
        } catch (...) {
            list = old;
            throw;
        }
    }
    // Only active objects have their marks cleared. An inactive object keeps Changed and
    // ActiveChanged, which ActiveSwitch checks.
    void ApplyParams() override
    {
        calls << QStringLiteral("ApplyParams");
        if (failApply)
            throw EDatabaseError(QStringLiteral("apply failed"));
        for (TDataSetParams* p : {static_cast<TDataSetParams*>(&filter), static_cast<TDataSetParams*>(&sort)})
            if (p->GetActive())
                p->Changed = p->ActiveChanged = false;
    }
    void ClearFilter() override { calls << QStringLiteral("ClearFilter"); }
    void ClearSort() override { calls << QStringLiteral("ClearSort"); }
    void RemoveWhereClause() override { calls << QStringLiteral("RemoveWhereClause"); }
    void RemoveOrderByClause() override { calls << QStringLiteral("RemoveOrderByClause"); }
    // The options are recorded as one integer; for example, foCaseInsensitive | foNoPartialCompare
    // is expected to show as 3.
    void SetFilterOptions(TFilterOptions options) override
    {
        calls << QStringLiteral("SetFilterOptions:%1").arg(options.toInt());
    }
};

// Returns the Exception's message, or a fixed text when nothing is thrown, so a missing throw
// shows up as a mismatch with the expected message. Exceptions of other types escape and fail the
// test.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("(no exception)");
}

TEST(DataSetParams, ParamsTakeTheirItemsOutOfTheUserList)
{
    FakeDataSet ds;
    ds.sort.SetUserList({"CENA", "NAZEV", "ID"});
    ds.sort.Changed = false;
    ds.calls.clear();
    ds.sort.SetParams({"\\ nazev ", "KOD"});
    EXPECT_EQ(ds.sort.GetUserList(), (QStringList{"CENA", "ID"}));
    EXPECT_EQ(ds.sort.GetParams(), (QStringList{"\\ nazev ", "KOD"}));
    EXPECT_EQ(ds.calls, (QStringList{"SetUserList", "ApplyParams"}));
}

// In the other direction, SetUserList drops items that equal a parameter after trimming and case
// folding. (AKTIVNI='A') also matches the parameter written with a backslash. The two copies of
// (CENA>10) are both kept, since neither is a parameter.
TEST(DataSetParams, UserListDropsTheItemsThatAreFixed)
{
    FakeDataSet ds;
    ds.filter.SetParams({"(OBLIBENE='A')", "\\(AKTIVNI='A')"});
    ds.filter.SetUserList({" (oblibene='a') ", "(CENA>10)", "(AKTIVNI='A')", "(CENA>10)"});
    EXPECT_EQ(ds.filter.GetUserList(), (QStringList{"(CENA>10)", "(CENA>10)"}));
    EXPECT_EQ(ds.filter.GetParams(), (QStringList{"(OBLIBENE='A')", "\\(AKTIVNI='A')"}));
}

// Setting a list equal to the current one leaves Changed false and calls nothing on the dataset.
// This equality check counts case, unlike the matching between the two lists, so nazev after NAZEV
// triggers a reapply.
TEST(DataSetParams, UnchangedListsChangeNothing)
{
    FakeDataSet ds;
    ds.sort.SetUserList({});
    ds.sort.SetParams({});
    EXPECT_FALSE(ds.sort.Changed);
    EXPECT_TRUE(ds.calls.isEmpty());

    ds.sort.SetParams({"NAZEV"});
    ds.calls.clear();
    ds.sort.Changed = false;
    ds.sort.SetParams({"NAZEV"});
    EXPECT_FALSE(ds.sort.Changed);
    EXPECT_TRUE(ds.calls.isEmpty());
    ds.sort.SetParams({"nazev"});   // another text: case counts here
    EXPECT_EQ(ds.calls, (QStringList{"SetUserList", "ApplyParams"}));
}

// While the dataset is loading, SetParams only stores the list and sets Changed. Params() gives a
// list that can be changed in place, and the caller then sets Changed itself. ApplyParams clears
// the mark because the filter is active by default.
TEST(DataSetParams, ChangesAreMarkedUntilApplied)
{
    FakeDataSet ds;
    ds.loading = true;
    ds.filter.SetParams({"(A=1)"});
    EXPECT_TRUE(ds.filter.Changed);
    EXPECT_TRUE(ds.calls.isEmpty());   // a dataset being loaded only stores
    EXPECT_EQ(ds.filter.GetParams(), (QStringList{"(A=1)"}));
    ds.loading = false;
    ds.filter.Params() << QStringLiteral("(B=2)");   // changed in place by a caller
    ds.filter.Changed = true;
    ds.ApplyParams();
    EXPECT_FALSE(ds.filter.Changed);
}

// The failed reapply leaves NAZEV in place, and the EDatabaseError reaches the caller.
TEST(DataSetParams, FailedReapplyKeepsTheOldListAndPassesTheErrorOn)
{
    FakeDataSet ds;
    ds.sort.SetUserList({"NAZEV"});
    ds.failApply = true;
    EXPECT_THROW(ds.sort.SetUserList({"CENA"}), EDatabaseError);
    EXPECT_EQ(ds.sort.GetUserList(), (QStringList{"NAZEV"}));
}

struct ActiveCase {
    const char* name;
    bool query;
    bool open;
    bool filter;   // Filter, else Sort
    bool value;
    QStringList calls;
};

class ActiveSwitch : public ::testing::TestWithParam<ActiveCase> {};

// Each case starts from the opposite state. For a switch off, the object is active by default, so
// SetActive(true) does nothing. For a switch on, the object is deactivated while loading, which
// makes no calls, and ActiveChanged is cleared so only the switch itself can set it again.
TEST_P(ActiveSwitch, ReachesTheDataSet)
{
    const ActiveCase& c = GetParam();
    FakeDataSet ds(c.query);
    ds.open = c.open;
    TDataSetParams& params = c.filter ? static_cast<TDataSetParams&>(ds.filter) : ds.sort;
    if (!c.value) {
        params.SetActive(true);   // already: nothing happens
    } else {
        ds.loading = true;
        params.SetActive(false);
        ds.loading = false;
        params.ActiveChanged = false;
    }
    ds.calls.clear();
    params.SetActive(c.value);
    EXPECT_EQ(params.GetActive(), c.value);
    EXPECT_EQ(ds.calls, c.calls) << c.name;
    if (c.calls.isEmpty() || !c.value) {
        EXPECT_TRUE(params.ActiveChanged) << c.name;   // an inactive object keeps its marks
    }
}

// On an open query, the switch closes it, removes the clause or applies the parameters, and
// reopens it, all inside DisableControls and EnableControls. A closed query gets no calls. A table
// clears its filter or sort and reapplies, whether it is open or not. Cases are named by index,
// since gtest accepts only letters, digits and underscores in test names.
INSTANTIATE_TEST_SUITE_P(
    DataSets, ActiveSwitch,
    ::testing::Values(
        ActiveCase{"open query, filter off", true, true, true, false,
                   {"DisableControls", "Close", "RemoveWhereClause", "Open", "EnableControls"}},
        ActiveCase{"open query, sort off", true, true, false, false,
                   {"DisableControls", "Close", "RemoveOrderByClause", "Open", "EnableControls"}},
        ActiveCase{"open query, filter on", true, true, true, true,
                   {"DisableControls", "ApplyParams", "Open", "EnableControls"}},
        ActiveCase{"closed query", true, false, true, false, {}},
        ActiveCase{"table, filter off", false, false, true, false, {"ClearFilter", "ApplyParams"}},
        ActiveCase{"table, sort off", false, true, false, false, {"ClearSort", "ApplyParams"}},
        ActiveCase{"table, sort on", false, true, false, true, {"ApplyParams"}}),
    [](const ::testing::TestParamInfo<ActiveCase>& info) { return "case" + std::to_string(info.index); });

// When reopening fails, the active flag goes back to its old value, and EnableControls is still
// the last call, so the controls do not stay disabled. For a table, a failing ApplyParams also
// restores the flag.
TEST(DataSetParams, ActiveComesBackWhenReopeningFails)
{
    FakeDataSet query(true);
    query.open = true;
    query.failOpen = true;
    EXPECT_THROW(query.filter.SetActive(false), EDatabaseError);
    EXPECT_TRUE(query.filter.GetActive());
    EXPECT_EQ(query.calls.last(), QStringLiteral("EnableControls"));

    FakeDataSet table;
    table.failApply = true;
    EXPECT_THROW(table.sort.SetActive(false), EDatabaseError);
    EXPECT_TRUE(table.sort.GetActive());
}

// On a query, eiAuto and eiForced are refused with a message, and the value stays eiDisabled.
// While a form is loading, the value is set to eiDisabled without an error and without any calls.
TEST(SortParams, ExtendedIndexOfAQueryStaysDisabled)
{
    FakeDataSet query(true);
    query.sort.InitExtendedIndex(TSortParams::eiDisabled);
    for (const auto value : {TSortParams::eiAuto, TSortParams::eiForced}) {
        EXPECT_EQ(messageOf([&] { query.sort.SetExtendedIndex(value); }), QStringLiteral("For Table component only"));
        EXPECT_EQ(query.sort.GetExtendedIndex(), TSortParams::eiDisabled);
    }
    query.loading = true;
    query.sort.SetExtendedIndex(TSortParams::eiAuto);   // a form being loaded: silently disabled
    EXPECT_EQ(query.sort.GetExtendedIndex(), TSortParams::eiDisabled);
    EXPECT_TRUE(query.calls.isEmpty());
}

// A table starts at eiAuto. eiForced is refused while UniqueField is empty, but eiDisabled is
// accepted. calls is cleared after SetUniqueField because that call already runs ApplyParams once,
// as UniqueFieldIsForTablesOnly shows.
TEST(SortParams, ExtendedIndexOfATableNeedsAUniqueField)
{
    FakeDataSet table;
    EXPECT_EQ(messageOf([&] { table.sort.SetExtendedIndex(TSortParams::eiForced); }),
              QStringLiteral("Property UniqueField is empty"));
    EXPECT_EQ(table.sort.GetExtendedIndex(), TSortParams::eiAuto);
    EXPECT_TRUE(table.calls.isEmpty());

    table.sort.SetExtendedIndex(TSortParams::eiDisabled);
    EXPECT_EQ(table.sort.GetExtendedIndex(), TSortParams::eiDisabled);
    table.sort.SetUniqueField(QStringLiteral("ID_VARIANTA"));
    table.calls.clear();
    table.sort.SetExtendedIndex(TSortParams::eiForced);
    EXPECT_EQ(table.sort.GetExtendedIndex(), TSortParams::eiForced);
    EXPECT_EQ(table.calls, (QStringList{"ApplyParams"}));
}

// UniqueField is refused on a query except while it is loading. On a table, setting the same value
// a second time makes no calls.
TEST(SortParams, UniqueFieldIsForTablesOnly)
{
    FakeDataSet query(true);
    EXPECT_EQ(messageOf([&] { query.sort.SetUniqueField(QStringLiteral("ID")); }),
              QStringLiteral("For Table component only"));
    EXPECT_EQ(query.sort.GetUniqueField(), QString());
    query.loading = true;
    query.sort.SetUniqueField(QStringLiteral("ID"));
    EXPECT_EQ(query.sort.GetUniqueField(), QStringLiteral("ID"));

    FakeDataSet table;
    table.sort.SetUniqueField(QStringLiteral("ID"));
    EXPECT_EQ(table.calls, (QStringList{"ApplyParams"}));
    table.calls.clear();
    table.sort.SetUniqueField(QStringLiteral("ID"));
    EXPECT_TRUE(table.calls.isEmpty());
}

// The options go straight to the dataset through SetFilterOptions. No ApplyParams follows.
TEST(FilterParams, OptionsGoToTheDataSet)
{
    FakeDataSet ds;
    ds.filter.SetOptions(foCaseInsensitive | foNoPartialCompare);
    EXPECT_EQ(ds.filter.GetOptions(), foCaseInsensitive | foNoPartialCompare);
    EXPECT_EQ(ds.calls, (QStringList{"SetFilterOptions:3"}));
}

} // namespace
