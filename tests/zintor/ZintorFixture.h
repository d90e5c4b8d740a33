#pragma once
// A Kelvor test database (made once per test program from schema/, copied per test), a
// supplier product table written in the format its file name asks for (.DBF or Paradox .DB),
// the two aliases, main-window options the tests set, and readers of the results and the log.

#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/GTestPrinters.h"
#include "support/TestSupport.h"
#include "zintor/ImportVarianta1.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace zintortest {

// A column of a supplier table: 'A' text of `length` characters, 'I' integer, 'N' number.
struct Column {
    QString name;
    char kind = 'A';
    int length = 0;
};
using Row = QVector<QVariant>;

// The columns described to the user, in their order.
QVector<Column> describedColumns();

class Options : public TImportOptions {
public:
    bool prices = false;
    QSet<TCardGroup> deleted;
    QSet<TCardGroup> stored;
    bool PricesOnly() const override { return prices; }
    bool DeleteGroup(TCardGroup g) const override { return deleted.contains(g); }
    bool StoreGroup(TCardGroup g) const override { return stored.contains(g); }
};

// What a job reported: its counters, the captions of its steps, and the log's lines.
struct Outcome {
    int initErrors = 0;
    int skipped = 0;
    int conversionErrors = 0;
    int saveErrors = 0;
    QStringList steps;
    QStringList stepErrors;
    QStringList log;
};

class CardImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the table into the source folder; the format follows the extension.
    void writeTable(const QString& fileName, const QVector<Column>& columns, const QVector<Row>& rows);
    std::unique_ptr<TImpVarianta> makeJob(const QString& fileName);
    // Runs the whole job on the table with the fixture's options and job settings.
    Outcome run(const QString& fileName);
    // Runs `step` of a fresh job (steps that need no source table).
    Outcome runStep(void (TImpVarianta::*step)());
    Outcome outcome(TImpVarianta& job);

    // Rows of a query on the Kelvor database, values joined by "|" (Null as "<null>").
    QStringList rows(const QString& sql);
    QString value(const QString& sql);
    void exec(const QString& sql);

    Options options;
    int supplierID = -1;
    bool noVat = false;
    bool vatPayer = false;
    bool catalogPrices = false;
    // Answers the deletion question; records what was asked.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QVector<MessageRequest> asked;

    QTemporaryDir dir;
    QString sourceDir;
    std::unique_ptr<Database> dest;
    std::unique_ptr<Database> source;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
    QStringList steps_;
    std::unique_ptr<ScopedMessageAnswerer> answerer_;
};

} // namespace zintortest
