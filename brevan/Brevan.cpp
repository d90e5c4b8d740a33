// Brevan: converts the previous product generation's data directory into a Kelvor database.
//
//   Brevan [\R]
//
// "\R" as the first argument starts the conversion with the proposed paths at once; the
// program ends after it.
//
// SIGTERM, SIGINT and SIGHUP end it too: a running conversion ends as its abort ends it (the
// triggers on again), an idle window closes at once; the exit status is then 128 + the
// signal's number.

#include "brevan/Main.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/TerminationSignals.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    SetUpApplication();
    TerminationSignals terminations;
    leaveTerminationSignalsToProgram();

    int result = 0;
    {
        TFrmImport form(QApplication::arguments().mid(1));
        if (!form.Ended()) {
            form.show();
            result = QApplication::exec();
        }
    }
    shutdownDatabaseEngines();
    return terminations.signalNumber() ? terminations.exitStatus() : result;
}
