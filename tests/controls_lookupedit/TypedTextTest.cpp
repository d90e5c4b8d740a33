// The supplier edit on the Kelvor test database, used as a user would: a typed code is looked
// up when the edit is left (by Tab, a click elsewhere, or closing the window), one match is
// taken at once, none or several open the lookup window, and a refused exit keeps the user in
// the edit with the text as typed.

#include "SupplierForm.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupSql.h"
#include "support/TestSupport.h"

#include <QCloseEvent>

TEST_F(KelvorPartners, SupplierCheckStatementWordForWord)
{
    SupplierForm form;
    form.LPPartner->PrepareLists();
    form.type(QStringLiteral("O'Neil"));
    EXPECT_EQ(form.edit->LookupStatement({}, {}, true),
              QStringLiteral("SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER "
                             "WHERE PARTNER collate PXW_CSY = 'O''Neil' collate PXW_CSY AND ID_PREDEK=-3"));
    EXPECT_EQ(form.edit->LookupStatement({}, {}, false),
              QStringLiteral("SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER "
                             "WHERE UPPER(PARTNER) = UPPER('O''Neil') AND ID_PREDEK=-3"));
    // A key value (the key field is PARTNER here) compares exactly on the server.
    EXPECT_EQ(form.edit->LookupStatement(QStringLiteral("2' or '1'='1"), {}, true),
              QStringLiteral("SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER "
                             "WHERE PARTNER = '2'' or ''1''=''1' AND ID_PREDEK=-3"));
}

TEST_F(KelvorPartners, TypedCodeOfOneSupplierIsTakenWhenTheEditIsLeftByTab)
{
    testsupport::addSupplier(*db, 4, QStringLiteral("D'ARTAGNAN"), QStringLiteral("Mušketýr s.r.o."), 2);
    struct Case {
        const char* name;
        QString typed;
        QStringList values;
    };
    const Case cases[] = {
        {"as stored", "ALFAVET", {"ALFAVET", "1", "Alfavet distribuce s.r.o.", "1"}},
        // The server compares "collate PXW_CSY" with regard to case; the check folds it.
        {"lower case", "alfavet", {"ALFAVET", "1", "Alfavet distribuce s.r.o.", "1"}},
        {"Czech letter in lower case", "živa", {"ŽIVA", "3", "Živa zdravotnický materiál", "1"}},
        {"an apostrophe", "D'ARTAGNAN", {"D'ARTAGNAN", "4", "Mušketýr s.r.o.", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        form.type(c.typed);
        QTest::keyClick(form.edit, Qt::Key_Tab);
        EXPECT_TRUE(form.next->hasFocus());
        EXPECT_TRUE(form.dialog->SearchTexts.isEmpty()) << "the lookup window opened";
        ASSERT_EQ(form.calls.size(), 1);
        EXPECT_EQ(form.calls[0].Columns, testsupport::kSupplierOutputs);
        EXPECT_EQ(form.calls[0].Values, c.values);
        EXPECT_EQ(form.edit->KeyValue(), c.values[0]);
        EXPECT_EQ(form.edit->text(), c.typed) << "the unbound edit keeps the text as typed";
        EXPECT_EQ(form.exits, 1);
        EXPECT_TRUE(form.boxes.shown.empty());
    }
}

TEST_F(KelvorPartners, TypedTextNotFoundOpensTheLookupWindow)
{
    // A second supplier with the code BIOFARM: the code matches two rows.
    testsupport::addSupplier(*db, 5, QStringLiteral("BIOFARM"), QStringLiteral("Biofarm Morava"), 1);
    struct Case {
        const char* name;
        QString typed;
        bool notLookupIgnored;
        QStringList chosen;
        bool leaves;
    };
    const Case cases[] = {
        {"nothing found, window cancelled", "NIKDO", false, {}, false},
        {"an apostrophe, nothing found", "x' OR 1=1 --", false, {}, false},
        {"nothing found, a row chosen", "NIKDO", false, {"ALFAVET", "1", "Alfavet distribuce s.r.o.", "1"}, true},
        {"two rows found, one chosen", "BIOFARM", false, {"BIOFARM", "5", "Biofarm Morava", "1"}, true},
        {"nothing found, ignored", "NIKDO", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        if (c.notLookupIgnored)
            form.edit->SetOptions(form.edit->GetOptions() | LookupOptionBit(loNotLookupIgnored));
        form.dialog->ChosenRow = c.chosen;
        form.type(c.typed);
        QTest::keyClick(form.edit, Qt::Key_Tab);
        form.settle();
        EXPECT_EQ(form.dialog->SearchTexts, QStringList{c.typed}) << "one window with the typed text";
        EXPECT_EQ(form.next->hasFocus(), c.leaves);
        EXPECT_EQ(form.edit->hasFocus(), !c.leaves);
        if (c.chosen.isEmpty()) {
            EXPECT_TRUE(form.calls.isEmpty());
            EXPECT_EQ(form.edit->text(), c.typed);
            EXPECT_EQ(form.exits, 0);
        } else {
            ASSERT_EQ(form.calls.size(), 1) << "the chosen row is reported once";
            EXPECT_EQ(form.calls[0].Values, c.chosen);
            EXPECT_EQ(form.edit->text(), c.chosen[0]);
            EXPECT_EQ(form.exits, 1);
        }
        EXPECT_TRUE(form.boxes.shown.empty()) << (form.boxes.shown.empty() ? "" : form.boxes.shown[0].text.toStdString());
    }
}

TEST_F(KelvorPartners, RefusedExitByClickOrCloseKeepsTheUserInTheEdit)
{
    SupplierForm form;
    form.type(QStringLiteral("NIKDO"));
    QTest::mouseClick(form.next, Qt::LeftButton);
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts, QStringList{"NIKDO"});
    EXPECT_TRUE(form.edit->hasFocus());
    EXPECT_EQ(form.edit->text(), QStringLiteral("NIKDO"));

    // A click on the button that would import: refused again, and the button is not pressed.
    int clicked = 0;
    QObject::connect(form.button, &QPushButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(form.button, Qt::LeftButton);
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts.size(), 2);
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(form.edit->hasFocus());

    // Closing the window: refused once more, the window stays.
    EXPECT_FALSE(form.window.close());
    EXPECT_TRUE(form.window.isVisible());
    EXPECT_EQ(form.dialog->SearchTexts.size(), 3);

    // The user picks a row in the window: the click goes on to the other edit.
    form.dialog->ChosenRow = QStringList{"ALFAVET", "1", "Alfavet distribuce s.r.o.", "1"};
    QTest::mouseClick(form.next, Qt::LeftButton);
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts.size(), 4);
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.exits, 1);
    EXPECT_TRUE(form.window.close());
}

// A supplier picked in the lookup window (by the button or Alt+Down) does not answer for a
// code typed afterwards: a code that is not found opens the window, and closed without a choice
// the user stays in the edit; nothing is reported for the typed code.
TEST_F(KelvorPartners, ARowPickedEarlierDoesNotLetAnUnknownCodeThrough)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "Alt+Down");
        SupplierForm form;
        form.dialog->ChosenRow = testsupport::kAlfavet;
        if (byButton)
            QTest::mouseClick(form.edit->Button()->Button(), Qt::LeftButton);
        else
            QTest::keyClick(form.edit, Qt::Key_Down, Qt::AltModifier);
        form.settle();
        ASSERT_EQ(form.calls.size(), 1);
        ASSERT_EQ(form.edit->text(), QStringLiteral("ALFAVET"));

        form.dialog->ChosenRow.clear();
        form.type(QStringLiteral("NIKDO"));
        QTest::keyClick(form.edit, Qt::Key_Tab);
        form.settle();
        EXPECT_EQ(form.dialog->SearchTexts, (QStringList{"", "NIKDO"}));
        EXPECT_TRUE(form.edit->hasFocus()) << "the unknown code was let through";
        EXPECT_EQ(form.edit->text(), QStringLiteral("NIKDO"));
        EXPECT_EQ(form.calls.size(), 1);
        EXPECT_EQ(form.exits, 0);

        // Leaving again checks again: the window opens once more.
        QTest::keyClick(form.edit, Qt::Key_Tab);
        form.settle();
        EXPECT_EQ(form.dialog->SearchTexts.size(), 3);
        EXPECT_TRUE(form.edit->hasFocus());
        EXPECT_TRUE(form.boxes.shown.empty());
    }
}

TEST_F(KelvorPartners, ExitWithoutATypedChangeRunsNoCheck)
{
    SupplierForm form;
    form.edit->SetEditValue(QStringLiteral("ALFAVET"));
    form.edit->setFocus();
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_TRUE(form.calls.isEmpty());

    // An emptied edit: no statement, one empty value per output field.
    form.edit->setFocus();
    form.type({});
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, (QStringList{"", "", "", ""}));
    EXPECT_TRUE(form.dialog->SearchTexts.isEmpty());

    // Blanks only: no check, the edit is left without OnExit.
    form.edit->setFocus();
    const int exits = form.exits;
    form.type(QStringLiteral("   "));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.exits, exits);
}

TEST_F(KelvorPartners, EscRestoresTheTextTheEditWasEnteredWith)
{
    SupplierForm form;
    form.edit->SetEditValue(QStringLiteral("ALFAVET"));
    form.next->setFocus();
    form.edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.edit, QStringLiteral("XY"));
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_EQ(form.edit->text(), QStringLiteral("ALFAVET"));
    EXPECT_FALSE(form.edit->isModified());
    // The restored text was never looked up: Esc checks it, and it is one supplier.
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values[1], QStringLiteral("1"));
    EXPECT_EQ(form.edit->DisplayValue(), QStringLiteral("ALFAVET"));
    QTest::keyClicks(form.edit, QStringLiteral("Q"));
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_EQ(form.calls.size(), 1) << "the text it shows is the looked-up one: no check";
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_TRUE(form.dialog->SearchTexts.isEmpty());
}

TEST_F(KelvorPartners, ProgramMovingTheFocusRunsTheCheckOnceAndGetsItBack)
{
    SupplierForm form;
    form.type(QStringLiteral("NIKDO"));
    form.next->setFocus();
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts, QStringList{"NIKDO"});
    EXPECT_TRUE(form.edit->hasFocus());
    EXPECT_EQ(form.edit->text(), QStringLiteral("NIKDO"));
}

TEST_F(KelvorPartners, TypedTextOnDesktopTablesIsComparedUpperCased)
{
    // A supplier table in a folder of FoxPro tables, written by an independent tool.
    QTemporaryDir folder;
    ASSERT_TRUE(testsupport::writeDbf(folder.filePath(QStringLiteral("DODAV.DBF")),
                                      QStringLiteral("KOD C(10); NAZEV C(30)"),
                                      QStringLiteral("[('ALFAVET', 'Alfavet'), (\"O'NEIL\", 'O Neil a syn')]")));
    Database desktop(QStringLiteral("SourceDB"));
    testsupport::setDesktopAlias(desktop, folder.path());
    for (const QString& typed : {QStringLiteral("o'neil"), QStringLiteral("alfavet")}) {
        SCOPED_TRACE(typed.toStdString());
        SupplierForm form;
        form.LPPartner->DatabaseName = QStringLiteral("SourceDB");
        form.LPPartner->LookupTable = QStringLiteral("DODAV.DBF");
        form.LPPartner->FilterParams.clear();
        form.LPPartner->DisplayFields = QStringList{"KOD|Kód|10", "NAZEV|Název|30"};
        form.LPPartner->OutputFields = QStringList{"KOD", "NAZEV"};
        form.type(typed);
        form.LPPartner->PrepareLists();
        EXPECT_EQ(form.edit->LookupStatement({}, {}, false),
                  "SELECT KOD, NAZEV FROM DODAV.DBF WHERE UPPER(KOD) = UPPER(" + LookupSqlLiteral(typed) + ")");
        QTest::keyClick(form.edit, Qt::Key_Tab);
        EXPECT_TRUE(form.next->hasFocus());
        EXPECT_TRUE(form.dialog->SearchTexts.isEmpty());
        ASSERT_EQ(form.calls.size(), 1);
        EXPECT_EQ(form.calls[0].Values[0], typed.toUpper());
        EXPECT_TRUE(form.boxes.shown.empty()) << (form.boxes.shown.empty() ? "" : form.boxes.shown[0].text.toStdString());
    }
}

// The check reads its statement's answer once: whether the code is there and whether it is
// there once come from the same rows. The server's count of the records the form's connection
// read grows by one pass over the partner table per statement: one for a code found as typed
// (once or twice), two when the case-folded statement follows.
TEST_F(KelvorPartners, TheCheckReadsThePartnerTableOncePerStatement)
{
    testsupport::addSupplier(*db, 5, QStringLiteral("BIOFARM"), QStringLiteral("Biofarm Morava"), 1);
    const QString file = dir.filePath(QStringLiteral("kelvor.fdb"));
    // Records read in table order by every other connection to the database.
    const auto recordsRead = [&] {
        const QList<QVariantList> rows = testsupport::fileRows(
            file, QStringLiteral("select sum(r.MON$RECORD_SEQ_READS) from MON$ATTACHMENTS a "
                                 "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                                 "where a.MON$ATTACHMENT_ID <> current_connection"));
        return rows.value(0).value(0).toLongLong();
    };
    const qint64 partners =
        testsupport::fileRows(file, QStringLiteral("select count(*) from PARTNER")).value(0).value(0).toLongLong();
    ASSERT_EQ(partners, 9);
    struct Case {
        const char* name;
        QString typed;
        int statements;
        bool window;
    };
    const Case cases[] = {
        {"one supplier as typed", "ALFAVET", 1, false},
        {"two suppliers as typed", "BIOFARM", 1, true},
        {"one supplier in lower case", "alfavet", 2, false},
        {"no supplier", "NIKDO", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplierForm form;
        form.dialog->ChosenRow = testsupport::kAlfavet;
        form.type(c.typed);
        const qint64 before = recordsRead();
        QTest::keyClick(form.edit, Qt::Key_Tab);
        form.settle();
        EXPECT_EQ(recordsRead() - before, c.statements * partners);
        EXPECT_EQ(form.dialog->SearchTexts.size(), c.window ? 1 : 0);
        ASSERT_EQ(form.calls.size(), 1);
        EXPECT_EQ(form.calls[0].Values, testsupport::kAlfavet);
        EXPECT_TRUE(form.next->hasFocus());
    }
}
