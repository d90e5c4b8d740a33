// Qt's own dialogs and buttons in Czech, as the programs load them at start-up.

#include "platform/ui/MessageService.h"
#include "platform/ui/QtTranslations.h"
#include "support/GTestPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class QtTranslations : public ::testing::Test {
protected:
    // As the programs do at start-up (once per process).
    void SetUp() override
    {
        static const bool installed = InstallQtTranslations(*QCoreApplication::instance());
        ASSERT_TRUE(installed);
    }
};

// A real question (no answerer installed) offers "Ano" and "Ne"; pressing "Ne" answers No.
// The line break the system's texts write as CR is a line break in the box.
TEST_F(QtTranslations, AQuestionsButtonsReadAnoAndNe)
{
    QStringList texts;
    QString shown;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seen = true;
        shown = box->text();
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        box->button(QMessageBox::No)->click();
    });
    poll.start();
    const ScopedMessageAnswerer realBoxes{MessageAnswerer()};
    const bool yes = MessageService::confirm(QStringLiteral("Opravdu chcete pokračovat?\rDalší řádek"));

    ASSERT_TRUE(seen);
    EXPECT_FALSE(yes);
    EXPECT_EQ(shown, QStringLiteral("Opravdu chcete pokračovat?\nDalší řádek"));
    texts.sort();
    EXPECT_EQ(texts, QStringList({QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
}

// The file dialog Qt draws itself: its labels and buttons are Czech.
TEST_F(QtTranslations, TheFileDialogSpeaksCzech)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(lookIn);
    ASSERT_TRUE(buttons);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
    EXPECT_NE(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Open"));
}

} // namespace
