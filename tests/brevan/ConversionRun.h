#pragma once
// One TToSQL run watched from outside: the captions it showed, the rows of each step's
// destination when the step began and when it ended, the triggers during the copy, the
// counters, the questions and boxes, and the log it left.

#include "BrevanFixture.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class TToSQL;

namespace brevantest {

// The old generation's directory at scale 1, made once per test program.
const QString& sampleSource();

struct ConversionRun {
    bool ok = false;
    QString error;   // the message of an exception that ended the run
    int initErrors = 0, skipped = 0, conversionErrors = 0, saveErrors = 0, otherErrors = 0;
    QStringList captions;
    std::vector<MessageRequest> shown;
    QMap<int, qint64> before, after;   // rows of each step's destination, by step number
    QMap<QString, bool> triggersDuringCopy;
    QStringList log;

    // Log lines of one kind ("Chyba uložení dat : ") for one destination table.
    int logLines(const QString& label, const QString& table) const;
};

// Runs a whole conversion on the aliases (the log goes to the current directory, `logDir`).
// `answers` answer the questions; `during` runs at each caption with the caption.
ConversionRun runConversion(Aliases& aliases, const QString& logDir,
                            std::vector<QMessageBox::StandardButton> answers = {},
                            const std::function<void(const QString&)>& during = {});

// A whole conversion of the sample into a new Kelvor database, in a folder of its own that is
// the current directory while it lives. `beforeRun` looks at the new database first.
struct SampleConversion {
    explicit SampleConversion(const std::function<void()>& beforeRun = {});
    QTemporaryDir work;
    testsupport::ScopedCurrentDir cwd{work.path()};
    std::unique_ptr<Aliases> aliases;
    std::unique_ptr<ConversionRun> run;   // empty when the database could not be made
};

} // namespace brevantest
