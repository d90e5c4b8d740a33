// The state engine of the command manager as tables: the dataset's state and the manager's
// properties against the 32 command states, and the batches in which they are sent.

#include "ManagerFixture.h"

#include "platform/db/Field.h"

#include <map>

namespace {

// All commands 0 (visible, disabled) but those named.
TCommandsState statesWith(const std::map<int, int>& Set)
{
    // Value-initialisation zeroes every byte, so only the commands listed in Set differ from the
    // visible, disabled default; each key must be a command index.
    TCommandsState s{};
    for (const auto& [index, value] : Set)
        s[index] = std::uint8_t(value);
    return s;
}

// Renders all CommandCount bytes as "index:value " pairs, so a failed EXPECT_EQ prints the whole
// state and a mismatch can be found by its index.
std::string show(const TCommandsState& S)
{
    std::string text;
    for (int i = 0; i < CommandCount; ++i)
        text += std::to_string(i) + ":" + std::to_string(S[i]) + " ";
    return text;
}

// The lookup window's hidden commands: the show commands (neither available), the
// duplicate-field setting (not available), the level commands.
const std::map<int, int> lookupFixed = {{ciShowBrowser, 2}, {ciShowDetail, 2}, {ciSetDuplicFields, 2}, {ciFirstLevel, 2},
                                        {ciPrevLevel, 2}, {ciNextLevel, 2}};

// Base is taken by value, so shared tables such as lookupFixed never change; an entry in More
// replaces Base's entry for the same command, e.g. plus({{5, 2}}, {{5, 4}, {7, 4}}) yields {{5,
// 4}, {7, 4}}.
std::map<int, int> plus(std::map<int, int> Base, const std::map<int, int>& More)
{
    for (const auto& [k, v] : More)
        Base[k] = v;
    return Base;
}

} // namespace

using CommandStates = ManagerFixture;

TEST_F(CommandStates, LookupWindowsCommandsFollowThePositionAndNothingElseEverBecomesEnabled)
{
    setUpAsLookupWindow();
    // Before the dataset first opens only the show commands were decided.
    EXPECT_EQ(show(manager->CommandsState()), show(statesWith({{ciShowBrowser, 2}, {ciShowDetail, 2}})));
    // Every open case starts from the hidden commands plus Sort and Refresh at 4, and adds only
    // the navigation commands its position allows.
    const std::map<int, int> open = plus(lookupFixed, {{ciSort, 4}, {ciRefresh, 4}});
    struct Case {
        const char* name;
        std::function<void(TQELTable&)> act;
        std::map<int, int> expected;
    } cases[] = {
        {"first row", [](TQELTable& t) { t.open(); t.first(); },
         plus(open, {{ciNext, 4}, {ciNextSet, 4}, {ciLast, 4}})},
        {"second row", [](TQELTable& t) { t.next(); },
         plus(open, {{ciFirst, 4}, {ciPriorSet, 4}, {ciPrior, 4}, {ciNext, 4}, {ciNextSet, 4}, {ciLast, 4}})},
        {"last row", [](TQELTable& t) { t.last(); },
         plus(open, {{ciFirst, 4}, {ciPriorSet, 4}, {ciPrior, 4}})},
        {"back to the first", [](TQELTable& t) { t.first(); },
         plus(open, {{ciNext, 4}, {ciNextSet, 4}, {ciLast, 4}})},
        {"closed", [](TQELTable& t) { t.close(); }, lookupFixed},
    };
    // The cases share one table and run in order, each starting on the row the previous one left;
    // the second-row case still expects Next and Last, so it relies on the table holding more than
    // two rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the checks below see only batches caused by this one action.
        sent.clear();
        c.act(*table);
        EXPECT_EQ(show(manager->CommandsState()), show(statesWith(c.expected)));
        ASSERT_FALSE(sent.empty());   // the owner form is active: the change was sent
        // The last batch carries every changed byte; unchanged ones are marked so.
        for (int i = 0; i < CommandCount; ++i) {
            // Bytes marked csUnchanged are skipped; every other byte must equal the manager's
            // final state, so a stale value in the last batch fails here.
            if (sent.back()[i] != csUnchanged) {
                EXPECT_EQ(sent.back()[i], manager->CommandsState()[i]) << "command " << i;
            }
        }
    }
}

TEST_F(CommandStates, EveryCommandAvailableOnADetailFormThroughBrowseEditAndInsert)
{
    TQELDBLocateDialog locate;
    TCommandsIndex all;
    // Every index from 0 to CommandCount - 1 is made available, so the level commands that still
    // read 2 in the browse table below are hidden for another reason.
    for (int i = 0; i < CommandCount; ++i)
        all.insert(TCommandIndex(i));
    table->open();
    load([&] {
        manager->SetAvailableCommands(all);
        manager->SetSortDialog(&sortDialog);
        manager->OnFilter = [](QObject*) {};
        manager->SetLocateDialog(&locate);
        manager->DuplicFields = QStringList{"OBEC"};
        manager->SetOwnerStatus(osDetail);
        manager->SetDataSource(source.get());
    });

    const std::map<int, int> browse = {
        {ciShowBrowser, 4}, {ciShowDetail, 4}, {ciPrint, 4}, {ciShowDeletedRecords, 4}, {ciFilter, 4}, {ciSort, 4}, {ciBookMarkSet, 4}, {ciSetDuplicFields, 4},
        {ciSetTemplates, 4}, {ciRefresh, 4}, {ciFirstLevel, 2}, {ciPrevLevel, 2}, {ciNextLevel, 2},
        {ciLocate, 4}, {ciNext, 4}, {ciNextSet, 4}, {ciLast, 4}, {ciDuplicate, 4}, {ciInsert, 4},
        {ciDelete, 4}, {ciEdit, 4}};
    EXPECT_EQ(show(manager->CommandsState()), show(statesWith(browse)));

    table->edit();
    // Editing moves Edit from 4 to 12 and adds Post and Cancel at 4; cancel must give back the
    // browse table byte for byte.
    EXPECT_EQ(show(manager->CommandsState()),
              show(statesWith(plus(browse, {{ciEdit, 12}, {ciPost, 4}, {ciCancel, 4}}))));
    table->cancel();
    EXPECT_EQ(show(manager->CommandsState()), show(statesWith(browse)));

    table->insert();
    // Unlike edit above, the insert's states are read only after settle() has run.
    settle();
    const TCommandsState inserting = manager->CommandsState();
    EXPECT_EQ(inserting[ciInsert], 12);
    // While inserting, Edit falls to 0 (visible, disabled) instead of the 4 it has while browsing.
    EXPECT_EQ(inserting[ciEdit], 0);
    EXPECT_EQ(inserting[ciPost], 4);
    EXPECT_EQ(inserting[ciCancel], 4);
    table->cancel();
    EXPECT_EQ(show(manager->CommandsState()), show(statesWith(browse)));

    // A bookmark enables its goto; a filter in force presses and checks the filter command.
    manager->ExecuteCommand(ciBookMarkSet, false);
    EXPECT_EQ(manager->CommandsState()[ciBookMarkGoto], 4);
    // The user filter list is set before the command runs, so a filter is already in force when
    // the command's state is computed.
    table->GetFilter()->SetUserList(QStringList{"ID_PARTNER > 0"});
    manager->ExecuteCommand(ciFilter, false);
    EXPECT_EQ(manager->CommandsState()[ciFilter], 4 | 8 | 16);

    // Without Enabled nothing is enabled; the hidden stay hidden.
    manager->SetEnabled(false);
    // Only the csEnabled bit is checked, for every command; other bits may stay set.
    for (int i = 0; i < CommandCount; ++i)
        EXPECT_FALSE(manager->CommandsState()[i] & csEnabled) << "command " << i;
    EXPECT_EQ(manager->CommandsState()[ciFirstLevel], 2);
}

TEST_F(CommandStates, OneDatasetOperationSendsOneBatchAndEditSendsAtOnce)
{
    load([this] {
        manager->SetAvailableCommands({ciInsert, ciEdit, ciPost, ciCancel, ciNext});
        manager->SetDataSource(source.get());
    });
    table->open();
    struct Case {
        const char* name;
        std::function<void(TQELTable&)> act;
        std::map<int, int> expectedBatch;   // the bytes that are not "unchanged"
    } cases[] = {
        {"insert", [](TQELTable& t) { t.insert(); }, {{ciInsert, 12}, {ciEdit, 0}, {ciPost, 4}, {ciCancel, 4}}},
        {"cancel", [](TQELTable& t) { t.cancel(); }, {{ciInsert, 4}, {ciEdit, 4}, {ciPost, 0}, {ciCancel, 0}}},
        {"edit", [](TQELTable& t) { t.edit(); }, {{ciInsert, 4}, {ciEdit, 12}, {ciPost, 4}, {ciCancel, 4}}},
        {"post", [](TQELTable& t) { t.post(); }, {{ciInsert, 4}, {ciEdit, 4}, {ciPost, 0}, {ciCancel, 0}}},
    };
    // The four cases run in order on one open table: insert, cancel back to browse, edit, then
    // post back to browse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        c.act(*table);
        // settle() lets any queued batch go out before counting, so a second batch sent later
        // would break the size check.
        settle();
        ASSERT_EQ(sent.size(), 1u);
        // Only the listed commands are compared; bytes for other indices in the batch are not
        // examined.
        for (const auto& [index, value] : c.expectedBatch)
            EXPECT_EQ(sent[0][index], value) << "command " << index;
    }
}

TEST_F(CommandStates, AnInactiveFormGetsStatesOnlyFromCommandsItRuns)
{
    setUpAsLookupWindow();
    table->open();
    // Activating a second top-level window takes activity from the owner form; waiting for it
    // keeps the move below from running before the switch.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    sent.clear();
    table->next();
    EXPECT_TRUE(sent.empty());
    manager->ExecuteCommand(ciNext, false);
    ASSERT_EQ(sent.size(), 1u);
    // After moving off the first row, First reads 4, as in the second-row case of the lookup test.
    EXPECT_EQ(sent[0][ciFirst], 4);
}

TEST_F(CommandStates, CachedUpdatesOnAgainLeavesItsHiddenCommandsHidden)
{
    table->open();
    manager->SetDataSource(source.get());   // after loading: no cache, so hidden
    manager->SetCachedUpdates(true);
    manager->SetAvailableCommands({ciShowDeletedRecords, ciApplyUpdates, ciCancelUpdates, ciRevert});
    // Each of the four commands must stay at 2 even though it is now in the available set.
    for (TCommandIndex c : {ciShowDeletedRecords, ciApplyUpdates, ciCancelUpdates, ciRevert})
        EXPECT_EQ(manager->CommandsState()[c], 2) << "command " << c;
}
