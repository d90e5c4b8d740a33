// The quick filter as the user meets it in the lookup window: typing in the grid opens the
// filter edit under the current cell, and the grid's rows change once the typing pauses.

#include "ControlsFixture.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "support/CapturedErrors.h"

#include <QDate>
#include <QLineEdit>
#include <algorithm>
#include <functional>

namespace controls {
namespace {

// Keys as the user presses them into the widget that has the focus; "\b" is Backspace, "\x01"
// Ctrl+A (the whole text selected, so that what comes next replaces it).
void pressKeys(const QString& keys)
{
    for (QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else if (c == u'\x01')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        else
            typeText(QString(c));
    }
}

class QuickFilter : public GridTest {
protected:
    // The lookup window's quick filter: owned by the form, working on the grid.
    void attach()
    {
        filter = new TQELQuickFilter(form.get());
        filter->SetGrid(grid);
    }
    QLineEdit* edit() const { return filter->GetEditControl(); }
    // A TQELTable on the partners' advances of the Kelvor test database, ordered by sortBy:
    //   ID  DATUM      CASTKA
    //   1   1.1.2024    1.5
    //   2   1.2.2024    2.5
    //   3   15.2.2024   3
    //   4   1.3.2024   10
    //   5   1.4.2024   12.25
    // Rows: other advances, each "ID, 'yyyy-MM-dd', CASTKA".
    void showAdvances(const QString& sortBy, QStringList rows = {})
    {
        db->execute(QStringLiteral("delete from PARTNER_ZALOHA"));
        if (rows.isEmpty())
            rows = QStringList{"1, '2024-01-01', 1.5", "2, '2024-02-01', 2.5", "3, '2024-02-15', 3",
                               "4, '2024-03-01', 10", "5, '2024-04-01', 12.25"};
        for (const QString& row : rows)
            db->execute(QStringLiteral("insert into PARTNER_ZALOHA (ID_PARTNER_ZALOHA, DATUM, CASTKA) values (%1)").arg(row));
        showTableOf(QStringLiteral("KelvorDB"), QStringLiteral("PARTNER_ZALOHA"), QStringLiteral("ID_PARTNER_ZALOHA"), sortBy);
    }

    // Presses keys that leave the filter text unfinished, then, after the pause, keys on to a
    // full value and waits for its pause too. Meanwhile the text is marked unfinished (the own
    // edit in WaitColor) and the table shows and counts the rows `meanwhile`.
    void unfinishedThenOn(const char* unfinished, const char* finished, const std::function<QStringList()>& rows,
                          const QStringList& meanwhile)
    {
        const qsizetype applied = form->applied.size();
        pressKeys(QString::fromUtf8(unfinished));
        ASSERT_TRUE(waitUntil([&] { return form->applied.size() == applied + 1; }));
        EXPECT_TRUE(filter->Incomplete());
        EXPECT_EQ(edit()->palette().color(QPalette::Base), filter->WaitColor);
        EXPECT_EQ(rows(), meanwhile);
        EXPECT_EQ(table->recordCount(), meanwhile.size());
        pressKeys(QString::fromUtf8(finished));
        ASSERT_TRUE(waitUntil([&] { return form->applied.size() == applied + 2; }));
        EXPECT_FALSE(filter->Incomplete());
    }

    TQELQuickFilter* filter = nullptr;
};

TEST_F(QuickFilter, TypingFiltersTheRowsAfterThePauseAndNotBefore)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    ASSERT_EQ(grid->Model()->rowCount(), 8);

    typeText(QStringLiteral("Nov"));
    // The own edit took the typing, under the current cell.
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("Nov"));
    EXPECT_EQ(QApplication::focusWidget(), edit());
    EXPECT_GT(edit()->y(), grid->SelectedCellRect().top());

    QTest::qWait(200);
    EXPECT_EQ(grid->Model()->rowCount(), 8) << "filtered before the pause";
    EXPECT_TRUE(form->applied.isEmpty());

    ASSERT_TRUE(waitUntil([&] { return grid->Model()->rowCount() != 8; }));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList({"Nováček", "Novák", "novotný"}));
    EXPECT_EQ(table->GetFilter()->GetParams(),
              QStringList{"(upper(PARTNER_NAZEV)>='NOV' and upper(PARTNER_NAZEV)<'NOW')"});
    EXPECT_EQ(form->applied, QList<DataSet*>{table.get()});
    EXPECT_EQ(grid->FilterFrameField(), QStringLiteral("PARTNER_NAZEV"));

    // Deleting the text removes the condition and the focus goes back to the grid.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(grid->Model()->rowCount(), 8);
    EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_FALSE(edit()->isVisible());
}

TEST_F(QuickFilter, EachChangeStartsAFullPause)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("N"));
    for (QChar c : QStringLiteral("ová")) {
        QTest::qWait(250);
        typeText(QString(c));
    }
    QTest::qWait(250);
    EXPECT_TRUE(form->applied.isEmpty()) << "applied while the user was still typing";
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_EQ(form->applied.size(), 1);
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList({"Nováček", "Novák"}));
}

// An apostrophe typed by the user filters for an apostrophe, whatever the dataset.
TEST_F(QuickFilter, AnApostropheFiltersForAnApostrophe)
{
    struct Case {
        const char* name;
        bool useQuery;
        const char* alias;
        const char* field;
        bool partial;
        const char* typed;
    };
    const Case cases[] = {
        {"table on the server", false, "KelvorDB", "PARTNER_NAZEV", false, "O'H"},
        {"query on the server", true, "KelvorDB", "PARTNER_NAZEV", false, "O'H"},
        {"query on the server, contains", true, "KelvorDB", "PARTNER_NAZEV", true, "'Ha"},
        {"table on the server, contains", false, "KelvorDB", "PARTNER_NAZEV", true, "'Ha"},
        {"desktop table", false, "PartnerDBF", "PARTNER_NA", false, "O'H"},
        {"desktop query, contains", true, "PartnerDBF", "PARTNER_NA", true, "O'Ha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        c.useQuery ? showQuery(c.alias) : showTable(c.alias);
        attach();
        filter->SetPartial(c.partial);
        selectColumn(c.field);
        typeText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
        EXPECT_EQ(shown(c.field), QStringList{"O'Hara"});
    }
}

TEST_F(QuickFilter, AnUnfinishedRangeKeepsTheConditionInForce)
{
    showQuery();
    attach();
    selectColumn("ID_TRIDA_PARTNERA");
    typeText(QStringLiteral(">-2"));
    ASSERT_TRUE(waitUntil([&] { return form->applied.size() == 1; }));
    EXPECT_EQ(shown("ID_TRIDA_PARTNERA").size(), 7);

    typeText(QStringLiteral("<"));
    ASSERT_TRUE(waitUntil([&] { return form->applied.size() == 2; }));
    EXPECT_TRUE(filter->Incomplete());
    EXPECT_EQ(shown("ID_TRIDA_PARTNERA").size(), 7);
    EXPECT_EQ(edit()->palette().color(QPalette::Base), filter->WaitColor);
    EXPECT_EQ(grid->FilterFrameField(), QString());

    typeText(QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return form->applied.size() == 3; }));
    EXPECT_FALSE(filter->Incomplete());
    EXPECT_EQ(shown("ID_TRIDA_PARTNERA"), QStringList({"1", "-1"}));
    EXPECT_EQ(query->OpenCount(), 1);
}

// On a table ordered by a number or date field, a text that begins with an operator ("?" and
// ":" typed for "<" and ">") is a condition on that field, as on any other column: the rows it
// gives are shown and counted. A text the user types over it (Ctrl+A in the edit) replaces it,
// whether the one before was a condition or the plain value the table's order narrows to. A
// text made unfinished after the pause (an operator alone, a date without its separators) takes
// the condition off until it is full again; a two-part range still missing its second value
// leaves the condition in force.
TEST_F(QuickFilter, AnOperatorOnATableOrderedByTheFieldIsACondition)
{
    struct Case {
        const char* table;   // "PARTNER" (rows shown by PARTNER_NAZEV) or the advances (by ID)
        const char* field;   // the index field, and the column typed in
        const char* typed;
        const char* retyped;   // then typed over it; "" none
        QStringList rows;
        // Then keys that leave the text unfinished ("\b": Backspace), the rows shown and counted
        // while it is, and keys on to the same full value again.
        const char* unfinished = "";
        QStringList meanwhile = {};
        const char* finished = "";
    };
    const char* trida = "ID_TRIDA_PARTNERA";
    const QStringList everyone = {"Adam", "Bach", "Bílý", "Nováček", "Novák", "O'Hara", "novotný", "Žák"};
    const Case cases[] = {
        // ID_TRIDA_PARTNERA: Adam 1, Bach 2, Bílý -1, Nováček 4, Novák 5, O'Hara 6, novotný 7, Žák null
        {"PARTNER", trida, ">3", "", {"Nováček", "Novák", "O'Hara", "novotný"}},
        {"PARTNER", trida, "?3", "", {"Adam", "Bach", "Bílý"}},
        {"PARTNER", trida, ":5", "", {"O'Hara", "novotný"}},
        {"PARTNER", trida, ">=5", "", {"Novák", "O'Hara", "novotný"}},
        {"PARTNER", trida, "<=-1", "", {"Bílý"}},
        {"PARTNER", trida, "=4", "", {"Nováček"}},
        {"PARTNER", trida, "<>4", "", {"Adam", "Bach", "Bílý", "Novák", "O'Hara", "novotný"}},
        {"PARTNER", trida, ">1<6", "", {"Bach", "Nováček", "Novák"}},
        {"PARTNER", trida, "<2>5", "", {"Adam", "Bílý", "O'Hara", "novotný"}},
        {"PARTNER", trida, "4", "<3", {"Adam", "Bach", "Bílý"}},
        {"PARTNER", trida, "4", ">5", {"O'Hara", "novotný"}},
        {"PARTNER", trida, ">5", "4", {"Nováček", "Novák"}},
        {"PARTNER", trida, "<3", ">=6", {"O'Hara", "novotný"}},
        {"ADVANCES", "DATUM", ">1.2.2024", "", {"3", "4", "5"}},
        {"ADVANCES", "DATUM", "?15.2.2024", "", {"1", "2"}},
        {"ADVANCES", "DATUM", ":1.3.2024", "", {"5"}},
        {"ADVANCES", "DATUM", ">=1.3.2024", "", {"4", "5"}},
        {"ADVANCES", "DATUM", "<=1.2.2024", "", {"1", "2"}},
        {"ADVANCES", "DATUM", "=15.2.2024", "", {"3"}},
        {"ADVANCES", "DATUM", "<>15.2.2024", "", {"1", "2", "4", "5"}},
        {"ADVANCES", "DATUM", ">1.1.2024<1.3.2024", "", {"2", "3"}},
        {"ADVANCES", "DATUM", "<1.2.2024>1.3.2024", "", {"1", "5"}},
        {"ADVANCES", "DATUM", "1.2.2024", "<1.3.2024", {"1", "2", "3"}},
        {"ADVANCES", "CASTKA", ">2,5", "", {"3", "4", "5"}},
        {"ADVANCES", "CASTKA", "<=3", "", {"1", "2", "3"}},
        {"ADVANCES", "CASTKA", "<>10", "", {"1", "2", "3", "5"}},
        {"ADVANCES", "CASTKA", "10", ":9,5<12", {"4"}},
        {"PARTNER", trida, ">3", "", {"Nováček", "Novák", "O'Hara", "novotný"}, "\b", everyone, "3"},
        {"PARTNER", trida, "<>4", "", {"Adam", "Bach", "Bílý", "Novák", "O'Hara", "novotný"}, "\b\b", everyone, ">4"},
        {"PARTNER", trida, ">1<6", "", {"Bach", "Nováček", "Novák"}, "\b", {"Bach", "Nováček", "Novák"}, "6"},
        {"PARTNER", trida, "4", ">5", {"O'Hara", "novotný"}, "\b", everyone, "5"},
        {"ADVANCES", "DATUM", ">1.2.2024", "", {"3", "4", "5"}, "\b\b\b\b\b\b", {"1", "2", "3", "4", "5"}, "2.2024"},
        {"ADVANCES", "CASTKA", "<=3", "", {"1", "2", "3"}, "\b", {"1", "2", "3", "4", "5"}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + " " + c.retyped + " " + c.unfinished);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        const bool advances = QByteArray(c.table) == "ADVANCES";
        if (advances)
            showAdvances(QString::fromLatin1(c.field));
        else
            showTable(QStringLiteral("KelvorDB"), QString::fromLatin1(c.field));
        attach();
        selectColumn(QString::fromLatin1(c.field));
        typeText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
        if (*c.retyped) {
            form->applied.clear();
            QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
            typeText(QString::fromUtf8(c.retyped));
            ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
        }
        const auto rows = [&] {
            QStringList shownRows = shown(advances ? "ID_PARTNER_ZALOHA" : "PARTNER_NAZEV");
            shownRows.sort();
            return shownRows;
        };
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        if (*c.unfinished) {
            ASSERT_EQ(rows(), sorted(c.rows));
            unfinishedThenOn(c.unfinished, c.finished, rows, sorted(c.meanwhile));
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
        EXPECT_EQ(rows(), sorted(c.rows));
        EXPECT_EQ(table->recordCount(), c.rows.size());
        EXPECT_EQ(grid->FilterFrameField(), QString::fromLatin1(c.field));

        // Esc: the condition goes, every row is back.
        QTest::keyClick(edit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
        EXPECT_EQ(grid->Model()->rowCount(), advances ? 5 : 8);
        EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty());
        EXPECT_TRUE(table->GetFilter()->RangeCondition.isEmpty());
    }
}

// On a table ordered by a number or date field, a plain value typed for that field narrows the
// rows to a range of the order: from the value up to the value whose last typed digit is one
// more, carried over ("19" to 20, "2,9" to 3,0, "1.1.2019" to 1.1.2020; a day and month alone
// to the same day a month later), both included. A negative value runs from the one its last
// digit makes further from zero up to itself ("-1": -2 to -1). The table counts the rows it
// shows. A value the field cannot hold is shown as an error and leaves the table browsing all
// its rows. A text that becomes unfinished after the pause (a lone minus sign, a date without
// its separators, an operator alone) takes the range off: every row is shown and counted, until
// the text is a full value again; a two-part range still missing its second value leaves the
// range in force, shown and counted. Each case is typed, corrected after the pause, made
// unfinished and full again, deleted with Backspace, typed again and taken off with Esc.
TEST_F(QuickFilter, APlainValueOnATableOrderedByTheFieldIsARangeOfIt)
{
    const int year = QDate::currentDate().year();
    const QStringList advances = {
        "-2, '2018-12-31', -1.6",
        "-1, '2019-01-01', -1.5",
        "1, '2019-01-02', 2.8",
        "2, '2019-12-31', 2.9",
        QStringLiteral("3, '%1-12-20', 50").arg(year),
        QStringLiteral("4, '%1-01-10', 60").arg(year + 1),
        "9, '2020-01-01', 3",
        "10, '2020-01-02', 3.05",
        "19, '2020-12-31', 9.5",
        "20, '2024-01-01', 10",
        "99, '2024-02-01', 10.5",
        "100, '2024-02-15', 0.99",
    };
    const QStringList all = {"-2", "-1", "1", "2", "3", "4", "9", "10", "19", "20", "99", "100"};
    struct Case {
        const char* field;
        const char* typed;
        const char* corrected;   // keys pressed after the pause ("\b": Backspace); "" none
        QStringList rows;        // by ID; empty: the value fails
        const char* error;       // what the message says then
        // Then keys that leave the text unfinished ("\x01": Ctrl+A), the rows shown and counted
        // while it is, and keys on to a full value with the rows it gives.
        const char* unfinished = "";
        QStringList meanwhile = {};
        const char* finished = "";
        QStringList then = {};
    };
    const char* id = "ID_PARTNER_ZALOHA";
    const Case cases[] = {
        {id, "1", "", {"1", "2"}, ""},
        {id, "9", "", {"9", "10"}, ""},
        {id, "18", "\b9", {"19", "20"}, ""},
        {id, "99", "", {"99", "100"}, ""},
        {id, "-1", "", {"-2", "-1"}, ""},
        {id, "-2", "", {"-2"}, ""},
        {id, "3000000000", "", {}, "Hodnota 3000000000 je mimo rozsah položky 'ID_PARTNER_ZALOHA'"},
        {"CASTKA", "2,8", "", {"1", "2"}, ""},
        {"CASTKA", "2,8", "\b9", {"2", "9"}, ""},
        {"CASTKA", "-1,5", "", {"-2", "-1"}, ""},
        {"CASTKA", "9", "", {"19", "20"}, ""},
        {"CASTKA", "0,99", "", {"100"}, ""},
        {"DATUM", "31.12.2018", "", {"-2", "-1", "1", "2"}, ""},
        {"DATUM", "1.1.2018", "\b9", {"-1", "1", "2", "9"}, ""},
        {"DATUM", "1.1.19", "", {"-1", "1", "2", "9"}, ""},
        {"DATUM", "15.12", "", {"3", "4"}, ""},
        {id, "-1", "", {"-2", "-1"}, "", "\b", all, "2", {"-2"}},
        {id, "1", "", {"1", "2"}, "", "\x01-", all, "1", {"-2", "-1"}},
        {id, "9", "", {"9", "10"}, "", "\x01>", all, "\x01" "99", {"99", "100"}},
        {id, "9", "", {"9", "10"}, "", "\x01>9<", {"9", "10"}, "\x01" "19", {"19", "20"}},
        {"CASTKA", "2,9", "", {"2", "9"}, "", "\x01-", all, "1,5", {"-2", "-1"}},
        {"DATUM", "1.1.2019", "", {"-1", "1", "2", "9"}, "", "\x01" "1.", all, "1.19", {"-1", "1", "2", "9"}},
        {"DATUM", "15.12", "", {"3", "4"}, "", "\b\b\b", all, ".12", {"3", "4"}},
        {"DATUM", "1.1.2019", "", {"-1", "1", "2", "9"}, "", "\x01?", all, "\x01" "31.12.2018", {"-2", "-1", "1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + " " + c.corrected);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        showAdvances(QString::fromLatin1(c.field), advances);
        attach();
        selectColumn(QString::fromLatin1(c.field));
        const auto rows = [&] {
            QStringList ids = shown(id);
            std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            return ids;
        };
        const auto pause = [&](int applied) { return waitUntil([&] { return form->applied.size() == applied; }); };

        pressKeys(QString::fromUtf8(c.typed));
        ASSERT_TRUE(pause(1));
        if (*c.corrected) {
            pressKeys(QString::fromUtf8(c.corrected));
            ASSERT_TRUE(pause(2));
        }
        if (*c.unfinished) {
            ASSERT_EQ(rows(), c.rows);
            unfinishedThenOn(c.unfinished, c.finished, rows, c.meanwhile);
            if (HasFatalFailure())
                return;
        }
        const QStringList& expected = *c.unfinished ? c.then : c.rows;
        const QString text = edit()->text();
        EXPECT_EQ(table->state(), dsBrowse);
        if (*c.error) {
            ASSERT_EQ(answers.shown.size(), 1u);
            EXPECT_EQ(answers.shown[0].text, QStringLiteral("Chyba výběru:\r") + QString::fromUtf8(c.error));
            EXPECT_EQ(text, QString());
            EXPECT_FALSE(filter->RangeActive());
            EXPECT_EQ(rows(), all);
            EXPECT_EQ(table->recordCount(), all.size());
            // Typed again, a value the field holds narrows the table as any other.
            answers.shown.clear();
            EXPECT_EQ(QApplication::focusWidget(), grid);
            pressKeys(QStringLiteral("9"));
            ASSERT_TRUE(pause(form->applied.size() + 1));
            EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
            EXPECT_EQ(rows(), QStringList({"9", "10"}));
            continue;
        }
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
        EXPECT_TRUE(filter->RangeActive());
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(table->recordCount(), expected.size());

        // Backspace to the empty edit: every row again, the grid has the focus.
        while (!edit()->text().isEmpty())
            QTest::keyClick(edit(), Qt::Key_Backspace);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
        EXPECT_FALSE(filter->RangeActive());
        EXPECT_EQ(rows(), all);
        EXPECT_EQ(table->recordCount(), all.size());
        EXPECT_TRUE(table->GetFilter()->RangeCondition.isEmpty());

        // Typed again in one go: the same rows; Esc takes them off.
        const int before = form->applied.size();
        pressKeys(text);
        ASSERT_TRUE(pause(before + 1));
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(table->recordCount(), expected.size());
        QTest::keyClick(edit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
        EXPECT_EQ(rows(), all);
        EXPECT_EQ(table->recordCount(), all.size());
        EXPECT_EQ(table->state(), dsBrowse);
    }
}

TEST_F(QuickFilter, AKeyTheColumnDoesNotTakeIsSwallowed)
{
    showTable();
    attach();
    selectColumn("ID_TRIDA_PARTNERA");
    const QModelIndex before = grid->currentIndex();
    typeText(QStringLiteral("x"));
    EXPECT_FALSE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QString());
    EXPECT_EQ(grid->currentIndex(), before);   // no keyboard search of the view either
    QTest::qWait(500);
    EXPECT_TRUE(form->applied.isEmpty());
}

// A table ordered by a number field is narrowed by a range of that field; one ordered by a text
// field is filtered by the text's condition, which finds the rows whatever their letter case.
TEST_F(QuickFilter, ATableOrderedByTheFieldIsNarrowedByARangeUnlessItIsAText)
{
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("ID_TRIDA_PARTNERA"));
    attach();
    selectColumn("ID_TRIDA_PARTNERA");
    typeText(QStringLiteral("4"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_TRUE(filter->RangeActive());
    EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty());
    EXPECT_EQ(table->GetFilter()->RangeCondition, QStringLiteral("(ID_TRIDA_PARTNERA>=4 and ID_TRIDA_PARTNERA<=5)"));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList({"Nováček", "Novák"}));   // from 4 to 5
    EXPECT_EQ(table->recordCount(), 2);

    TearDown();
    SetUp();
    showTable(QStringLiteral("KelvorDB"), QStringLiteral("PARTNER_NAZEV"));
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Nov"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_FALSE(filter->RangeActive());
    EXPECT_EQ(table->GetFilter()->GetParams(),
              QStringList{"(upper(PARTNER_NAZEV)>='NOV' and upper(PARTNER_NAZEV)<'NOW')"});
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList({"Novák", "Nováček", "novotný"}));   // the table's order
    EXPECT_EQ(table->recordCount(), 3);
}

// Whatever the letter case of the typed text (Czech letters included), the same rows: on a
// table and a query, of the Firebird database and of a desktop folder.
TEST_F(QuickFilter, TypingFindsTheSameRowsWhateverTheLetterCase)
{
    struct Source {
        const char* name;
        bool useQuery;
        const char* alias;
        const char* field;
    };
    const Source sources[] = {
        {"table on the server", false, "KelvorDB", "PARTNER_NAZEV"},
        {"query on the server", true, "KelvorDB", "PARTNER_NAZEV"},
        {"desktop table", false, "PartnerDBF", "PARTNER_NA"},
        {"desktop query", true, "PartnerDBF", "PARTNER_NA"},
    };
    struct Typed {
        const char* text;
        bool partial;
        QStringList rows;
    };
    const Typed typed[] = {
        {"nov", false, {"Nováček", "Novák", "novotný"}},
        {"NOVÁ", false, {"Nováček", "Novák"}},
        {"ž", false, {"Žák"}},
        {"BÍ", false, {"Bílý"}},
        {"=novák", false, {"Novák"}},
        {"OVÁ", true, {"Nováček", "Novák"}},
    };
    for (const Source& src : sources) {
        TearDown();
        SetUp();
        src.useQuery ? showQuery(src.alias) : showTable(src.alias);
        attach();
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(src.name) + ", " + t.text);
            filter->SetPartial(t.partial);
            selectColumn(src.field);
            form->applied.clear();
            typeText(QString::fromUtf8(t.text));
            ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
            QStringList rows = shown(src.field);
            rows.sort();
            QStringList expected = t.rows;
            expected.sort();
            EXPECT_EQ(rows, expected);
            // Esc empties the filter edit: all rows again, the grid has the focus.
            QTest::keyClick(edit(), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return grid->Model()->rowCount() == 8 && QApplication::focusWidget() == grid; }));
        }
    }
}

TEST_F(QuickFilter, ADatasetOpenedAgainShowsItsText)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Bach"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    table->close();
    edit()->blockSignals(true);
    edit()->clear();
    edit()->blockSignals(false);
    table->open();
    EXPECT_EQ(edit()->text(), QStringLiteral("Bach"));
    EXPECT_EQ(filter->CurrentCondition(), QStringLiteral("(upper(PARTNER_NAZEV)>='BACH' and upper(PARTNER_NAZEV)<'BACI')"));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList{"Bach"});
}

// A condition the database refuses is taken out again and shown; nothing leaves the timer.
TEST_F(QuickFilter, AConditionThatFailsIsShownAndTakenOut)
{
    testsupport::ScriptedAnswers answers;
    showQuery();
    attach();
    selectColumn("PARTNER_NAZEV");
    // A field of the statement that is no column of the database.
    filter->BuildCondition(TApplyFieldName{QStringLiteral("NO_SUCH_COLUMN"), QStringLiteral("NO_SUCH_COLUMN")},
                           QStringLiteral("x"));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.startsWith(QStringLiteral("Chyba výběru:\r"))) << answers.shown[0].text.toStdString();
    EXPECT_TRUE(query->active());
    EXPECT_EQ(query->OpenCount(), 1);
    EXPECT_EQ(grid->Model()->rowCount(), 8);
    EXPECT_TRUE(query->GetFilter()->GetParams().isEmpty());
    EXPECT_EQ(edit()->text(), QString());
}

// A typed letter the database's code page (Windows-1250) has no place for is refused with the
// error a field value gets, and the condition is taken out: it never reaches the server with
// '?' in its place. On a table the text is a bound value, on a query it is written into the
// statement.
class QuickFilterCodePage : public QuickFilter, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickFilterCodePage, ATextTheCodePageCannotHoldIsRefusedAndTakenOut)
{
    testsupport::ScriptedAnswers answers;
    if (GetParam())
        showQuery();
    else
        showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Nå"));
    ASSERT_TRUE(waitUntil([&] { return !answers.shown.empty(); }));
    const QString text = answers.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Chyba výběru:\r"))) << text.toStdString();
    // The search compares upper-cased texts, so the text is named as it was compared.
    EXPECT_TRUE(text.contains(QStringLiteral("'NÅ' není platná hodnota ve znakové sadě windows-1250 (znak 'Å')"))) << text.toStdString();
    // A bound value is checked against the column it is compared with.
    if (!GetParam()) {
        EXPECT_TRUE(text.contains(QStringLiteral("pro položku 'PARTNER_NAZEV'"))) << text.toStdString();
    }
    EXPECT_EQ(grid->Model()->rowCount(), 8);
    EXPECT_TRUE((GetParam() ? static_cast<DataSet*>(query.get()) : table.get())->active());
}

INSTANTIATE_TEST_SUITE_P(TableAndQuery, QuickFilterCodePage, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Query") : std::string("Table"); });

TEST_F(QuickFilter, EscapeInTheGridTakesTheFilterOffAndCtrlQReturnsToIt)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Nov"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_FALSE(edit()->isVisible());
    EXPECT_EQ(grid->Model()->rowCount(), 3);

    // Ctrl+Q: back in the edit, on the filtered column, with the text in force.
    selectColumn("PARTNER");
    QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit());
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER_NAZEV"));
    EXPECT_EQ(edit()->text(), QStringLiteral("Nov"));

    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(edit()->text(), QString());
    EXPECT_EQ(grid->Model()->rowCount(), 8);
    EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty());
}

// An operator typed before a value does not count against the field's size (PARTNER holds
// 10 characters): the value after it keeps its full length; past that it is cut, as it is
// without an operator.
TEST_F(QuickFilter, AnOperatorDoesNotShortenTheValueTypedAfterIt)
{
    showTable();
    attach();
    selectColumn("PARTNER");
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"<=NOVACEKZZZ", "<=NOVACEKZZZ"},
        {"<>NOVACEKZZZX", "<>NOVACEKZZZ"},
        {">NOVACEKZZZX", ">NOVACEKZZZ"},
        {"NOVACEKZZZX", "NOVACEKZZZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->applied.clear();
        typeText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit()->text(), QString::fromLatin1(c.kept));
        ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
        EXPECT_TRUE(table->GetFilter()->GetParams().join(QString()).contains(QStringLiteral("'NOVACEKZZZ'")))
            << table->GetFilter()->GetParams().join(u'|').toStdString();
        QTest::keyClick(edit(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
    }
}

// "?" and ":" stand for "<" and ">"; typed with Ctrl (Ctrl+Shift on the layouts where they
// need Shift) they go in as they are, in the grid and in the edit alike.
TEST_F(QuickFilter, CtrlKeepsQuestionMarkAndColonAsTheyAre)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::keyClick(grid, Qt::Key_Question, ctrl);
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("?"));
    QTest::keyClick(edit(), Qt::Key_Colon, ctrl);
    QTest::keyClick(edit(), Qt::Key_Question, Qt::ShiftModifier);
    QTest::keyClick(edit(), Qt::Key_Colon, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_Colon, Qt::ShiftModifier);
    EXPECT_EQ(edit()->text(), QStringLiteral("?:<:>"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_TRUE(table->GetFilter()->GetParams().join(QString()).contains(QStringLiteral(">='?:<:>'")))
        << table->GetFilter()->GetParams().join(u'|').toStdString();

    // Without Ctrl the grid opens the edit with the operator.
    QTest::keyClick(edit(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
    QTest::keyClick(grid, Qt::Key_Question, Qt::ShiftModifier);
    EXPECT_EQ(edit()->text(), QStringLiteral("<"));
}

// The lookup window's search buttons: a text written for a field is applied at once.
TEST_F(QuickFilter, AFilterTextSetInCodeIsAppliedAtOnce)
{
    showTable();
    attach();
    filter->SetFilterText(QStringLiteral("PARTNER_NAZEV"), QStringLiteral("Bach"), false);
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList{"Bach"});
    EXPECT_EQ(edit()->text(), QStringLiteral("Bach"));
    EXPECT_EQ(form->applied.size(), 1);
    filter->SetFilterText(QStringLiteral("PARTNER_NAZEV"), QString(), false);
    EXPECT_EQ(grid->Model()->rowCount(), 8);

    // After typing into a narrow column, a longer text given for a wide one is taken whole.
    selectColumn("PARTNER");
    typeText(QStringLiteral("NOVACEKZZZX"));
    ASSERT_EQ(edit()->text(), QStringLiteral("NOVACEKZZZ"));
    QTest::keyClick(edit(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
    filter->SetFilterText(QStringLiteral("PARTNER_NAZEV"), QStringLiteral("Nováček Karel"), false);
    EXPECT_EQ(edit()->text(), QStringLiteral("Nováček Karel"));
    EXPECT_TRUE(table->GetFilter()->GetParams().join(QString()).contains(QStringLiteral("'NOVÁČEK KAREL'")))
        << table->GetFilter()->GetParams().join(u'|').toStdString();
    EXPECT_EQ(grid->Model()->rowCount(), 0) << "searched for \"Nováček\" alone";
}

// A search that found nothing leaves the grid without rows but with its column: Ctrl+Q opens
// the edit under that column, typing into the grid searches it again, and the column stays
// current when the rows come back.
TEST_F(QuickFilter, AfterASearchThatFoundNothingTypingInTheGridSearchesItsColumn)
{
    showTable();
    attach();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Xyz"));
    ASSERT_TRUE(waitUntil([&] { return grid->Model()->rowCount() == 0; }));
    QTest::keyClick(edit(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    ASSERT_NE(grid->SelectedField(), nullptr);
    EXPECT_EQ(grid->SelectedField()->fieldName(), QStringLiteral("PARTNER_NAZEV"));

    QTest::keyClick(grid, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("Xyz"));
    // Under the column's place in the first row, not at the grid's corner.
    const int columnLeft = grid->columnViewportPosition(column("PARTNER_NAZEV")) + grid->viewport()->x();
    EXPECT_GE(edit()->x(), columnLeft);
    EXPECT_GT(edit()->y(), grid->viewport()->y());
    QTest::keyClick(edit(), Qt::Key_Return);

    form->applied.clear();
    typeText(QStringLiteral("Nov"));
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->text(), QStringLiteral("Nov"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList({"Nováček", "Novák", "novotný"}));
    EXPECT_EQ(grid->FilterFrameField(), QStringLiteral("PARTNER_NAZEV"));
    EXPECT_EQ(grid->currentIndex().column(), column("PARTNER_NAZEV"));
}

// A form that hides the first fields (the keys) shows the grid in the first column it shows,
// with rows or (a filter lets none through) without: what the user types searches that column,
// not a hidden one that would refuse a letter.
TEST_F(QuickFilter, TypingSearchesTheFirstColumnShownWhereTheFirstFieldsAreHidden)
{
    struct Case {
        const char* name;
        const char* filter;
        QStringList rows;
    };
    const Case cases[] = {
        {"with rows", "", {"BACH", "BILY"}},
        {"without rows", "ID_PARTNER > 100", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        makeTable(QStringLiteral("KelvorDB"), QStringLiteral("PARTNER"), QStringLiteral("ID_PARTNER"));
        if (*c.filter)
            table->GetFilter()->SetUserList({QString::fromLatin1(c.filter)});
        FieldDisplay key, group;
        key.name = QStringLiteral("ID_PARTNER");
        key.visible = false;
        group.name = QStringLiteral("ID_PREDEK");
        group.visible = false;
        table->setFieldDisplays({key, group}, false);
        table->OpenCounted();
        show(table.get());
        attach();
        ASSERT_NE(grid->SelectedField(), nullptr);
        EXPECT_EQ(grid->SelectedField()->fieldName(), QStringLiteral("PARTNER"));
        typeText(QStringLiteral("B"));
        ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
        EXPECT_EQ(filter->AppliedField().FieldName, QStringLiteral("PARTNER"));
        EXPECT_EQ(grid->FilterFrameField(), QStringLiteral("PARTNER"));
        EXPECT_EQ(shown("PARTNER"), c.rows);
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
    }
}

// A condition always names a column: a text a form gives for no field is searched in the
// dataset's first field (ID_PARTNER, by which the table is ordered: the range from 5 to 6) when
// the form's edit is in use, and builds nothing with the quick filter's own edit, which types
// only for the grid's column.
TEST_F(QuickFilter, ATextForNoFieldIsSearchedInTheFirstFieldOfAFormsEditOnly)
{
    struct Case {
        const char* name;
        bool formEdit;
        const char* field;
        QStringList rows;
    };
    const Case cases[] = {
        {"the form's edit", true, "ID_PARTNER", {"Novák", "O'Hara"}},
        {"the own edit", false, "", {"Adam", "Bach", "Bílý", "Nováček", "Novák", "O'Hara", "novotný", "Žák"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        showTable();
        attach();
        if (c.formEdit) {
            auto* formEdit = new QLineEdit(form.get());
            formEdit->setGeometry(0, 370, 100, 20);
            formEdit->show();
            filter->SetEditControl(formEdit);
        }
        filter->BuildCondition(TApplyFieldName(), QStringLiteral("5"));
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
        EXPECT_EQ(filter->AppliedField().FieldName, QString::fromUtf8(c.field));
        EXPECT_EQ(shown("PARTNER_NAZEV"), c.rows);
    }
}

// A new record started with the command manager's Insert button takes the filter off (the new
// record would not be among the filtered rows) and stays a new record, which the user fills in
// and posts.
TEST_F(QuickFilter, ANewRecordTakesTheFilterOff)
{
    struct Case {
        const char* name;
        bool useQuery;
        const char* sortBy;
        const char* field;
        const char* typed;
        bool applied;   // the pause ended before the Insert button
        bool enter;     // the edit was closed with Enter
    };
    const Case cases[] = {
        {"table, a text column", false, "", "PARTNER_NAZEV", "Nov", true, false},
        {"table ordered by the column: a range, the edit closed", false, "ID_TRIDA_PARTNERA", "ID_TRIDA_PARTNERA", "4", true, true},
        {"query", true, "", "PARTNER_NAZEV", "Nov", true, false},
        {"a text still waiting for its pause", false, "", "PARTNER_NAZEV", "Nov", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        testsupport::CapturedErrors errors;
        db->execute(QStringLiteral("set generator GEN_PARTNER to 100"));   // past the partners of the fixture
        auto* toolBar = new QWidget(form.get());
        toolBar->setGeometry(0, 0, 640, 30);
        grid->setGeometry(0, 40, 640, 300);
        auto* memo = new TQELDBMemo(form.get());
        memo->setGeometry(0, 345, 640, 50);
        c.useQuery ? showQuery() : showTable(QStringLiteral("KelvorDB"), QString::fromUtf8(c.sortBy));
        DataSet* ds = c.useQuery ? static_cast<DataSet*>(query.get()) : table.get();
        TQELDataSetCore* core = c.useQuery ? static_cast<TQELDataSetCore*>(query.get()) : table.get();
        memo->SetDataSource(source.get());
        memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        auto* manager = new TQELDBManagerPlus(form.get());
        manager->BeginLoading();
        manager->SetAvailableCommands({ciInsert, ciEdit, ciPost, ciCancel});
        manager->SetDataSource(source.get());
        manager->Loaded();
        TQELDBCommandsAuto commands;
        commands.SetButtons({nbInsert, nbPost});
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        auto click = [&](TNavigateBtn button) {
            QApplication::processEvents();
            QTest::mouseClick(commands.ButtonRegistry().Get(button), Qt::LeftButton);
            QApplication::processEvents();
        };
        attach();
        selectColumn(c.field);
        typeText(QString::fromUtf8(c.typed));
        if (c.applied) {
            ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
            ASSERT_LT(ds->recordCount(), 8);
        }
        if (c.enter)
            QTest::keyClick(edit(), Qt::Key_Return);

        click(nbInsert);
        EXPECT_EQ(ds->state(), dsInsert);
        EXPECT_TRUE(core->GetFilter()->GetParams().isEmpty());
        EXPECT_TRUE(core->GetFilter()->RangeCondition.isEmpty());
        EXPECT_FALSE(filter->RangeActive());
        EXPECT_EQ(filter->CurrentCondition(), QString());
        EXPECT_EQ(edit()->text(), QString());
        EXPECT_FALSE(edit()->isVisible());
        EXPECT_EQ(ds->recordCount(), 8);
        QTest::qWait(filter->TimerInterval + 200);   // nothing is applied later
        EXPECT_EQ(ds->state(), dsInsert);
        EXPECT_EQ(ds->recordCount(), 8);
        if (c.useQuery) {   // its rows cannot be changed
            manager->SetCommands(nullptr);
            continue;
        }

        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("Zverinec Hradec"));
        click(nbPost);
        EXPECT_EQ(ds->state(), dsBrowse);
        EXPECT_EQ(testsupport::fileRows(kelvorDir.filePath(QStringLiteral("kelvor.fdb")),
                                        QStringLiteral("select ID_PARTNER from PARTNER where PARTNER_NAZEV = 'Zverinec Hradec'"))
                      .size(),
                  1);
        EXPECT_EQ(ds->recordCount(), 9);
        EXPECT_TRUE(answers.shown.empty());
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        manager->SetCommands(nullptr);
    }
}

TEST_F(QuickFilter, TheGridsOwnQuickFilterTellsTheGridsOwner)
{
    grid->SetOptions(grid->GetOptions() | vgQuickFilter);
    showTable();
    ASSERT_NE(grid->QuickFilter(), nullptr);
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Adam"));
    ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList{"Adam"});
    grid->SetOptions(grid->GetOptions() & ~TQELDBGridOptions(vgQuickFilter));
    EXPECT_EQ(grid->QuickFilter(), nullptr);
    EXPECT_EQ(grid->Model()->rowCount(), 8);
}

} // namespace
} // namespace controls

namespace controls {
namespace {

// The form's own filter edit goes away: its condition goes with it, and typing into the grid
// filters again through an edit of the quick filter's own.
TEST_F(QuickFilter, AFormEditThatGoesAwayIsReplacedByTheFiltersOwn)
{
    showTable();
    attach();
    auto* formEdit = new QLineEdit(form.get());
    formEdit->setGeometry(0, 370, 100, 20);
    formEdit->show();
    filter->SetEditControl(formEdit);
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Nov"));
    EXPECT_EQ(formEdit->text(), QStringLiteral("Nov"));
    ASSERT_TRUE(waitUntil([&] { return grid->Model()->rowCount() != 8; }));

    delete formEdit;
    ASSERT_TRUE(waitUntil([&] { return edit() != nullptr; })) << "no edit left to type into";
    EXPECT_TRUE(filter->OwnEdit());
    EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty()) << "the condition of the edit that went stays";
    EXPECT_EQ(grid->Model()->rowCount(), 8);

    grid->setFocus();
    selectColumn("PARTNER_NAZEV");
    typeText(QStringLiteral("Adam"));
    EXPECT_EQ(edit()->text(), QStringLiteral("Adam"));
    ASSERT_TRUE(waitUntil([&] { return grid->Model()->rowCount() != 8; }));
    EXPECT_EQ(shown("PARTNER_NAZEV"), QStringList{"Adam"});
}

} // namespace
} // namespace controls

namespace controls {
namespace {

// Payers of VAT, with a Boolean column: in the Kelvor test database (the table made by the test,
// with an index on the column) and as a FoxPro table with a logical field.
//   ID  NAZEV  PLATCE
//   1   Adam   true
//   2   Bach   false
//   3   Bílý   true
//   4   Novák  (null)
//   5   Žák    false
class QuickFilterBoolean : public QuickFilter {
protected:
    static QString payersDir()
    {
        static QTemporaryDir dir;
        static const bool written = testsupport::writeDbf(
            dir.filePath("PLATCI.DBF"), "ID N(5,0); NAZEV C(20); PLATCE L",
            "[(1, 'Adam', True), (2, 'Bach', False), (3, 'Bílý', True), (4, 'Novák', None), (5, 'Žák', False)]");
        return written ? dir.path() : QString();
    }
    void makePayersTable()
    {
        db->execute(QStringLiteral("create table PLATCI (ID integer not null primary key, NAZEV varchar(20), "
                                   "PLATCE boolean)"));
        db->execute(QStringLiteral("create index PLATCI_PLATCE on PLATCI (PLATCE)"));
        const char* rows[] = {"1, 'Adam', true", "2, 'Bach', false", "3, 'Bílý', true", "4, 'Novák', null",
                              "5, 'Žák', false"};
        for (const char* row : rows)
            db->execute(QStringLiteral("insert into PLATCI (ID, NAZEV, PLATCE) values (%1)").arg(QString::fromUtf8(row)));
    }
    // The payers as a table of `alias` ordered by `sortBy` (or by ID alone), or as a query.
    void showPayers(const QString& alias, bool useQuery, const QString& sortBy)
    {
        if (useQuery)
            showQuery(alias, QStringLiteral("select * from PLATCI"));
        else
            showTableOf(alias, QStringLiteral("PLATCI"), QStringLiteral("ID"), sortBy);
    }
};

// "A" (ano) finds the rows holding true and "N" (ne) those holding false; after an operator the
// value is compared, false coming before true. On a table ordered by an index on the column the
// plain value narrows the table's order to that value; elsewhere it is a condition. The same
// rows on the server and in a desktop folder, on tables and queries, and the table counts them.
TEST_F(QuickFilterBoolean, ABooleanValueFindsItsRows)
{
    struct Source {
        const char* name;
        bool desktop;
        bool useQuery;
        const char* sortBy;
    };
    const Source sources[] = {
        {"server table ordered by the column", false, false, "PLATCE"},
        {"server table ordered by ID", false, false, ""},
        {"server query", false, true, ""},
        {"desktop table ordered by the column", true, false, "PLATCE"},
        {"desktop table ordered by ID", true, false, ""},
        {"desktop query", true, true, ""},
    };
    struct Typed {
        const char* keys;
        QStringList rows;
    };
    const Typed typed[] = {
        {"A", {"Adam", "Bílý"}},
        {"N", {"Bach", "Žák"}},
        {"AN", {"Adam", "Bílý"}},
        {"=N", {"Bach", "Žák"}},
        {":N", {"Adam", "Bílý"}},
        {"?A", {"Bach", "Žák"}},
        {">=N", {"Adam", "Bach", "Bílý", "Žák"}},
        {"<>A", {"Bach", "Žák"}},
    };
    const QStringList all = {"Adam", "Bach", "Bílý", "Novák", "Žák"};
    for (const Source& src : sources) {
        TearDown();
        SetUp();
        testsupport::ScriptedAnswers answers;
        QString alias = QStringLiteral("KelvorDB");
        if (src.desktop) {
            ASSERT_FALSE(payersDir().isEmpty());
            dbf.reset();
            dbf = std::make_unique<Database>(QStringLiteral("PayersDBF"));
            testsupport::setDesktopAlias(*dbf, payersDir());
            alias = QStringLiteral("PayersDBF");
        } else {
            makePayersTable();
        }
        showPayers(alias, src.useQuery, QString::fromLatin1(src.sortBy));
        attach();
        DataSet* ds = src.useQuery ? static_cast<DataSet*>(query.get()) : table.get();
        const auto rows = [&] {
            QStringList names = shown(QStringLiteral("NAZEV"));
            names.sort();
            return names;
        };
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(src.name) + ", " + t.keys);
            selectColumn(QStringLiteral("PLATCE"));
            form->applied.clear();
            typeText(QString::fromUtf8(t.keys));
            ASSERT_TRUE(waitUntil([&] { return !form->applied.isEmpty(); }));
            EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
            answers.shown.clear();
            EXPECT_EQ(rows(), t.rows);
            EXPECT_EQ(ds->recordCount(), t.rows.size());
            const bool plain = QByteArray(t.keys).front() == 'A' || QByteArray(t.keys).front() == 'N';
            EXPECT_EQ(filter->RangeActive(), plain && *src.sortBy);
            EXPECT_EQ(grid->FilterFrameField(), QStringLiteral("PLATCE"));

            // Esc: every row again.
            QTest::keyClick(edit(), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
            EXPECT_EQ(rows(), all);
            EXPECT_EQ(ds->recordCount(), all.size());
        }
    }
}

} // namespace
} // namespace controls
