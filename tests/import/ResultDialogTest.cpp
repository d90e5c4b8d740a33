// The result dialog on Qt's offscreen platform, and the user-interface services it stands on.

#include "import/Results.h"
#include "platform/Exception.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TextFileViewer.h"
#include "support/TestSupport.h"
#include "support/TextsFit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs in a temporary current directory and answers messages.
class ResultDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cwd.emplace(dir.path());
    }
    void TearDown() override { cwd.reset(); }

    QTemporaryDir dir;
    std::optional<testsupport::ScopedCurrentDir> cwd;
    QList<MessageRequest> messages;
    ScopedMessageAnswerer answerer{[this](const MessageRequest& r) {
        messages << r;
        return QMessageBox::Ok;
    }};
};

TEST_F(ResultDialog, ShowsCaptionsAndFiveValues)
{
    TDlgResult dlg(true);
    dlg.L_IEC->setText("0");
    dlg.L_SC->setText("1");
    dlg.L_CEC->setText("2");
    dlg.L_DEC->setText("3");
    dlg.L_OEC->setText("4");
    dlg.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(dlg.windowTitle(), "Informace");
    EXPECT_EQ(dlg.size(), QSize(247, 191));
    EXPECT_EQ(dlg.L_Caption->text(), QStringLiteral("Import dat byl dokončen"));
    const std::vector<std::pair<QLabel*, QLabel*>> rows = {{dlg.L_InitialisationErrorCount, dlg.L_IEC},
                                                           {dlg.L_SkipCount, dlg.L_SC},
                                                           {dlg.L_ConverErrorCount, dlg.L_CEC},
                                                           {dlg.L_DataErrorCount, dlg.L_DEC},
                                                           {dlg.L_OtherErrorCount, dlg.L_OEC}};
    const QStringList captions = {QStringLiteral("Chyb při inicializaci"), QStringLiteral("Přeskočeno záznamů"),
                                  QStringLiteral("Chyb při konverzi"), QStringLiteral("Chyb při uložení dat"),
                                  QStringLiteral("Ostatní chyby")};
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto [caption, value] = rows[size_t(i)];
        EXPECT_EQ(caption->text(), captions[i]);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->x(), 54);
        EXPECT_EQ(caption->y(), 48 + 20 * i);
        EXPECT_EQ(value->text(), QString::number(i));
        EXPECT_TRUE(value->isVisible());
        EXPECT_EQ(value->geometry().left(), 186);
        EXPECT_EQ(value->width(), 50);
        EXPECT_TRUE(value->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(dlg.BtnDetail->text(), "Detail...");
    EXPECT_EQ(dlg.BtnOK->text(), "OK");
    EXPECT_EQ(dlg.PnlButt->height(), 41);
    EXPECT_EQ(dlg.PnlButt->geometry().bottom(), dlg.height() - 1);

    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

// Both windows, with counts as large as a run can make them: every text has the room it needs.
TEST_F(ResultDialog, EveryTextFits)
{
    for (const bool withOtherErrors : {false, true}) {
        TDlgResult dlg(withOtherErrors);
        for (QLabel* value : {dlg.L_IEC, dlg.L_SC, dlg.L_CEC, dlg.L_DEC, dlg.L_OEC})
            if (value)
                value->setText(QStringLiteral("9999999"));
        dlg.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::textsThatDoNotFit(&dlg), QStringList()) << "with other errors: " << withOtherErrors;
    }
}

TEST_F(ResultDialog, TheFourRowWindowHasNoOtherErrors)
{
    TDlgResult dlg;
    EXPECT_EQ(dlg.size(), QSize(247, 174));
    EXPECT_EQ(dlg.L_OEC, nullptr);
    EXPECT_EQ(dlg.findChild<QLabel*>("L_OtherErrorCount"), nullptr);
    EXPECT_TRUE(dlg.L_IEC->text().isEmpty());   // empty until the caller fills it
}

TEST_F(ResultDialog, DetailShowsTheWindows1250LogReadOnlyEveryTimeOrSaysWhyNot)
{
    TDlgResult dlg;
    dlg.show();
    dlg.BtnDetail->click();   // no log yet
    EXPECT_EQ(dlg.findChild<TextFileViewer*>(), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains("Import.txt"));
    EXPECT_TRUE(messages[0].text.contains("neexistuje"));

    // Czech letters as the log writes them: Windows-1250, CR LF.
    const QByteArray log = "Chyba p\xf8i konverzi: \xe8\xed\x9a\x9e\xfd \x8e\xe1k\r\nOstatn\xed : KOD_SUKL\r\n";
    testsupport::writeFile(dir.filePath("Import.txt"), log);
    dlg.BtnDetail->click();
    QCoreApplication::processEvents();
    QPointer<TextFileViewer> viewer = dlg.findChild<TextFileViewer*>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->Text->isReadOnly());
    EXPECT_EQ(viewer->text(), QStringLiteral("Chyba při konverzi: číšžý Žák\nOstatní : KOD_SUKL\n"));
    EXPECT_EQ(viewer->path(), QDir(dir.path()).absoluteFilePath("Import.txt"));

    // A second press reads the log again, into the same window.
    testsupport::writeFile(dir.filePath("Import.txt"), log + "Dal\x9a\xed\r\n");
    dlg.BtnDetail->click();
    EXPECT_EQ(dlg.findChildren<TextFileViewer*>().size(), 1);
    EXPECT_TRUE(viewer->text().endsWith(QStringLiteral("Další\n")));
    EXPECT_EQ(testsupport::readFile(dir.filePath("Import.txt")), log + "Dal\x9a\xed\r\n");   // the file stays as it is
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(dlg.isVisible());

    // Closing frees it; the next press opens a new one.
    viewer->BtnClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    dlg.BtnDetail->click();
    ASSERT_TRUE(dlg.findChild<TextFileViewer*>());
    EXPECT_TRUE(dlg.findChild<TextFileViewer*>()->isVisible());
}

// The log opened from the dialog is read with the keys of any text window: Ctrl+End goes to
// its last line, Ctrl+Home back to the first, the arrows move line by line, Shift with a key
// selects and Ctrl+C copies.
TEST_F(ResultDialog, TheLogIsReadWithTheKeyboard)
{
    QByteArray log;
    for (int i = 1; i <= 300; ++i)
        log += "P\xf8" "esko\xe8" "eno        : VARIANTA, " + QByteArray::number(i) + " | \r\n";
    testsupport::writeFile(dir.filePath("Import.txt"), log);
    TDlgResult dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(dlg.BtnDetail, Qt::LeftButton);
    TextFileViewer* viewer = dlg.findChild<TextFileViewer*>();
    ASSERT_TRUE(viewer);
    QApplication::setActiveWindow(viewer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const auto line = [&] { return viewer->Text->textCursor().blockNumber(); };
    QScrollBar* bar = viewer->Text->verticalScrollBar();

    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(line(), 300);   // the empty line after the last CR LF
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(keys, Qt::Key_Up);
    QTest::keyClick(keys, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(line(), 299);
    EXPECT_EQ(viewer->Text->textCursor().selectedText(), QStringLiteral("Přeskočeno        : VARIANTA, 300 | "));
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Přeskočeno        : VARIANTA, 300 | "));
    QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(line(), 0);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_EQ(line(), 1);
    // Still nothing to type into.
    QTest::keyClicks(keys, QStringLiteral("xy"));
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(viewer->text(), QString::fromUtf8(QByteArray(log).replace("\r\n", "\n").replace("\xf8", "ř").replace("\xe8", "č")));
}

TEST_F(ResultDialog, TheErrorBoxShowsTheExceptionsMessage)
{
    EXPECT_FALSE(RunGuarded([] { throw EDatabaseError(QStringLiteral("Tabulka nenalezena")); }));
    EXPECT_TRUE(RunGuarded([] {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].text, QStringLiteral("Tabulka nenalezena"));
}

TEST_F(ResultDialog, ASilentAbortShowsNoBox)
{
    EXPECT_FALSE(RunGuarded([] { throw EAbort(); }));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResultDialog, AQuestionIsAnsweredByTheInstalledAnswerer)
{
    {
        ScopedMessageAnswerer yes([](const MessageRequest& r) {
            EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::No);
            return QMessageBox::Yes;
        });
        EXPECT_TRUE(MessageService::confirm(QStringLiteral("Pokračovat?")));
    }
    // The outer answerer is back and answers Ok, which is no Yes.
    EXPECT_FALSE(MessageService::confirm(QStringLiteral("Pokračovat?")));
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
