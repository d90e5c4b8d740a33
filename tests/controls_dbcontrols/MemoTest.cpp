// The data-aware memo on the partner table of the Kelvor test database, used as a user would:
// it follows the record, what is typed goes into the field when the memo is left or the
// dataset asks before a post, and with EditEnabled off it is a read-only text in its parent's
// colour that Tab passes by.

#include "support/KelvorPartners.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "support/CapturedErrors.h"
#include "support/ScriptedAnswers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

// A form: an edit, the memo and another edit, shown and active.
struct MemoForm {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    TQELDBMemo* memo = new TQELDBMemo;
    QLineEdit* after = new QLineEdit;

    MemoForm()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(memo);
        layout->addWidget(after);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, QColor(0xE0, 0xD0, 0xA0));
        window.setPalette(p);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST_F(KelvorPartners, MemoFollowsTheRecordAndWritesWhatWasTypedWhenLeftOrAskedBeforeAPost)
{
    MemoForm form;
    form.memo->SetDataSource(source.get());
    form.memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
    table->open();
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Vlastní firma"));
    goToPartner(3);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Živa zdravotnický materiál"));
    Field& name = table->fieldByName(QStringLiteral("PARTNER_NAZEV"));

    // Typing edits the record; the field takes the text when the memo is left.
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral(" a.s."));
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(name.asString(), QStringLiteral("Živa zdravotnický materiál")) << "written on a key";
    EXPECT_EQ(form.memo->textCursor().position(), form.memo->toPlainText().size()) << "typing moved the cursor";
    QTest::mouseClick(form.after, Qt::LeftButton);
    ASSERT_TRUE(form.after->hasFocus());
    EXPECT_EQ(name.asString(), QStringLiteral("Živa zdravotnický materiál a.s."));
    table->post();

    // Without leaving the memo: the post asks for what was typed, and so does a move.
    goToPartner(1);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Alfavet distribuce s.r.o."));
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral(" (sklad)"));
    table->post();
    EXPECT_EQ(name.asString(), QStringLiteral("Alfavet distribuce s.r.o. (sklad)"));
    goToPartner(2);
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral(" CZ"));
    table->next();
    EXPECT_EQ(table->state(), dsBrowse);
    // A post while the controls are disabled (a sort, a filter) asks all the same.
    goToPartner(3);
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral(" 1"));
    table->disableControls();
    table->post();
    table->enableControls();

    EXPECT_EQ(testsupport::queryRows(QStringLiteral("DestDB"),
                                     QStringLiteral("select PARTNER_NAZEV from PARTNER where ID_PARTNER in (1, 2, 3) "
                                                    "order by ID_PARTNER")),
              (QStringList{"Alfavet distribuce s.r.o. (sklad)", "Biofarm Čechy a.s. CZ", "Živa zdravotnický materiál a.s. 1"}));
}

// A dataset closed and opened again while its controls were disabled (as a filter reopens a
// query): the memo shows and writes the field of the dataset as it is now.
TEST_F(KelvorPartners, MemoFollowsADatasetOpenedAgainWhileItsControlsWereDisabled)
{
    MemoForm form;
    form.memo->SetDataSource(source.get());
    form.memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
    table->open();
    table->disableControls();
    table->close();
    table->open();
    goToPartner(2);
    table->enableControls();
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Biofarm Čechy a.s."));
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral(" CZ"));
    table->post();
    EXPECT_EQ(testsupport::queryRows(QStringLiteral("DestDB"),
                                     QStringLiteral("select PARTNER_NAZEV from PARTNER where ID_PARTNER = 2")),
              QStringList{"Biofarm Čechy a.s. CZ"});
}

TEST_F(KelvorPartners, MemoKeepsATextTheFieldRefusesAndThePostFails)
{
    testsupport::CapturedErrors errors;
    MemoForm form;
    form.memo->SetDataSource(source.get());
    form.memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
    table->open();
    goToPartner(2);
    // A character Windows-1250 lacks, pasted as a user pastes it.
    QApplication::clipboard()->setText(QStringLiteral(" \u4E2D"));
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(form.memo, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(table->state(), dsEdit);
    QTest::mouseClick(form.after, Qt::LeftButton);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("PARTNER_NAZEV"))) << errors.messages[0].toStdString();
    EXPECT_TRUE(form.memo->toPlainText().endsWith(QStringLiteral("\u4E2D")));
    EXPECT_THROW(table->post(), EDatabaseError);
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_TRUE(form.memo->toPlainText().endsWith(QStringLiteral("\u4E2D")));
}

TEST_F(KelvorPartners, MemoWithoutEditEnabledIsReadOnlyInItsParentsColourAndOutOfTheTabOrder)
{
    MemoForm form;
    EXPECT_TRUE(form.memo->GetEditEnabled());
    form.memo->SetDataSource(source.get());
    form.memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
    table->open();
    form.memo->SetEditEnabled(false);
    EXPECT_TRUE(form.memo->isReadOnly());
    EXPECT_EQ(form.memo->palette().color(QPalette::Base), QColor(0xE0, 0xD0, 0xA0));

    form.before->setFocus();
    QTest::keyClick(form.before, Qt::Key_Tab);
    EXPECT_TRUE(form.after->hasFocus()) << "Tab stopped in the memo";

    form.memo->setFocus();
    QTest::keyClicks(form.memo, QStringLiteral("xyz"));
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Vlastní firma"));

    form.memo->SetEditEnabled(true);
    EXPECT_FALSE(form.memo->isReadOnly());
    EXPECT_EQ(form.memo->palette().color(QPalette::Base), QApplication::palette(form.memo).color(QPalette::Base));
    form.before->setFocus();
    QTest::keyClick(form.before, Qt::Key_Tab);
    EXPECT_TRUE(form.memo->hasFocus());
}

// Rows that cannot be written (a query over two tables, a table opened read-only): the memo is
// read-only there, so typing, deleting and pasting change nothing and show no error box; on
// rows that can be written the same memo edits again.
TEST_F(KelvorPartners, MemoOnRowsThatCannotBeChangedIgnoresKeysQuietly)
{
    testsupport::CapturedErrors errors;
    testsupport::ScriptedAnswers boxes;
    MemoForm form;
    Query query;
    query.setDatabaseName(QStringLiteral("DestDB"));
    // Names of partners with their group's: rows of two tables, which cannot be written.
    query.sql() << QStringLiteral("select P.PARTNER_NAZEV from PARTNER P join PARTNER G on G.ID_PARTNER = P.ID_PREDEK")
                << QStringLiteral("where P.ID_PARTNER = 1");
    DataSource querySource(&query);
    struct Case {
        const char* name;
        DataSet* dataSet;
        DataSource* source;
        std::function<void()> open;
        const char* text;
    } cases[] = {
        {"a query over two tables", &query, &querySource, [&] { query.open(); }, "Alfavet distribuce s.r.o."},
        {"a table opened read-only", table.get(), source.get(),
         [&] {
             table->setReadOnly(true);
             table->open();
         },
         "Vlastní firma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.memo->SetDataSource(c.source);
        form.memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        c.open();
        ASSERT_FALSE(c.dataSet->canModify());
        form.memo->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("vloženo"));
        QTest::keyClicks(form.memo, QStringLiteral("x"));
        QTest::keyClick(form.memo, Qt::Key_Return);
        QTest::keyClick(form.memo, Qt::Key_Backspace);
        QTest::keyClick(form.memo, Qt::Key_Delete);
        QTest::keyClick(form.memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form.memo->toPlainText(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.dataSet->state(), dsBrowse);
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(form.memo->GetEditEnabled());
        c.dataSet->close();
    }

    // The table writable again: the memo edits.
    table->setReadOnly(false);
    table->open();
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form.memo, QStringLiteral("x"));
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Vlastní firmax"));
    table->cancel();
}
