#pragma once
// What the window tests share: a folder that is the current directory (where "Import.txt"
// goes) and holds the settings stores, answers to the message boxes, a hand on the modal
// dialogs, Kelvor databases and the old generation's sample directory.

#include "platform/ui/MessageService.h"
#include "support/ScriptedAnswers.h"
#include "support/TestSupport.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

class QWidget;

namespace windowtest {

// Answers message boxes from a list (OK or Yes when it runs out) and keeps what was shown.
using Messages = testsupport::ScriptedAnswers;

// Looks for a modal dialog while the code under test waits in it; `act` gets the active
// modal widget and returns true when it handled (and closed) it.
class ModalHand : public QObject {
public:
    explicit ModalHand(std::function<bool(QWidget*)> act);
    int handled = 0;

private:
    std::function<bool(QWidget*)> act_;
    QTimer timer_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A value of section "Config" under the current user's key.
    void setConfig(const QString& key, const QString& name, const QString& value);
    // "LOCAL SHARE" of the machine-wide store (empty when never written).
    QString localShare() const;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Proposes the sample directory (sampleSource) and a new database, and returns the
    // database where the proposed paths lead: InstallPath2 + "/DataFB/Kelvor.FDB".
    QString proposeSample(bool store1000 = false, bool practice = false);

    QTemporaryDir dir;
    std::optional<testsupport::ScopedCurrentDir> cwd;
};

// A new Kelvor database file made by schema/create-kelvor-db.sh.
bool createKelvorDatabase(const QString& file, bool practice = false);
// The old generation's directory at scale 1, made once per test program; with the store
// numbered 1000 that the post-conversion script cannot number when asked; without
// unreadableDates no date stops the patient step with a question.
QString sampleSource(bool store1000 = false, bool unreadableDates = true);
// The rows a select yields on the database file.
QList<QVariantList> rows(const QString& file, const QString& select);
qint64 count(const QString& file, const QString& select);
// Lines of "Import.txt" in the current directory.
QStringList importLog();
// Every user table's rows as sorted texts, read with `rows`. Left out: the keys the database
// numbers from generators that keep counting (recipes, overview, journal) and the moment of
// the run.
using RowReader = std::function<QList<QVariantList>(const QString& select)>;
QMap<QString, QStringList> databaseContents(const RowReader& rows);

} // namespace windowtest
