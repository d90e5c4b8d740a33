#pragma once
// What the conversion tests share: Kelvor database files made from schema/, the job's two
// aliases, a third connection that looks at the destination from outside, answers to the
// job's questions, and the log "Import.txt".

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/ScriptedAnswers.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace brevantest {

// A new Kelvor database file at `path` made by schema/create-kelvor-db.sh.
bool createKelvorDatabase(const QString& path, bool practice = false);

// The aliases the job works on ("SourceDB", "DestDB") and "ProbeDB", a connection of the
// test's own to the same destination file.
struct Aliases {
    Aliases(const QString& sourceDir, const QString& destFile);
    Database source{QStringLiteral("SourceDB")};
    Database dest{QStringLiteral("DestDB")};
    Database probe{QStringLiteral("ProbeDB")};
};

// Statements on a database of the session, results as values.
class Sql {
public:
    explicit Sql(const QString& alias) : alias_(alias) {}
    QVariant value(const QString& sql) const;   // first column of the first row
    qint64 count(const QString& sql) const { return value(sql).toLongLong(); }
    QList<QVariantList> rows(const QString& sql) const;
    // Rows with their values by upper-case column name, and the columns of a select in order.
    QList<QMap<QString, QVariant>> namedRows(const QString& sql) const;
    QStringList columns(const QString& select) const;
    void exec(const QString& sql) const;
    // Rows a select yields.
    qint64 rowsOf(const QString& select) const;

private:
    QString alias_;
};

// A value's text as a destination column of the same kind holds it: a timestamp in a date
// column keeps its day, in a time column its time of day; a CHAR column pads with blanks.
QString storedText(QVariant value, const QVariant& destination);

// Active state of every user after-trigger of the destination, by name.
QMap<QString, bool> afterTriggerStates(const Sql& db);

// Lines of "Import.txt" (Windows-1250, CR LF) in `dir`.
QStringList importLog(const QString& dir);

// Answers the job's questions from a script (Yes when the script runs out) and keeps every
// message it was shown.
using Answers = testsupport::ScriptedAnswers;

// A test folder that is the current directory (where the job writes "Import.txt") for the
// fixture's lifetime.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::optional<testsupport::ScopedCurrentDir> cwd;
};

} // namespace brevantest
