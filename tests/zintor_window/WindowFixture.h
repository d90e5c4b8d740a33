#pragma once
// The card import window on a Kelvor test database: a program folder for "Kelvor.ini", a
// settings store of its own, a folder for the supplier table, the messages the window put
// to the user (answered by the test), and a way to handle the modal dialogs it opens.

#include "platform/ui/MessageService.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/TestSupport.h"
#include "zintor/Main.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace zintorwindow {

using testsupport::onModal;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the test database at path (its folder is made).
    void copyDatabase(const QString& path);
    // "Kelvor.ini" in the program folder with the text given.
    void writeIni(const QString& text);
    // The current user's "Software\Dromal\" "Config" "DataPathFB".
    void setDataPath(const QString& folder);
    // A window that reads its ini file from the program folder, shown.
    std::unique_ptr<TFrmImport> showWindow();
    // Lets the window's start-up check (its one-shot timer) run out, as before a user acts.
    static void waitForStartUp(TFrmImport& w);

    // Texts of the messages shown so far, and of the error boxes among them.
    QStringList messages() const;
    QStringList errors() const;

    QTemporaryDir dir;
    QString programDir;
    QString dataDir;
    QString databasePath;   // the data folder's KELVOR.FDB, made by copyDatabase when asked
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QVector<MessageRequest> asked;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
    std::unique_ptr<ScopedMessageAnswerer> answerer_;
};

} // namespace zintorwindow
