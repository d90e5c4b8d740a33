// Zintor: the card import program. One window; closing it ends the program.
//
// SIGTERM, SIGINT and SIGHUP end it too: a running import ends as its abort ends it, an idle
// window closes at once; the exit status is then 128 + the signal's number.

#include "platform/db/Database.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/TerminationSignals.h"
#include "zintor/Main.h"

int main(int argc, char** argv)
{
    // An exception that reaches the event loop is shown in the error box; the program goes on.
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zintor"));
    TerminationSignals terminations;
    leaveTerminationSignalsToProgram();
    int result = 0;
    {
        TFrmImport FrmImport;
        FrmImport.show();
        result = app.exec();
    }
    shutdownDatabaseEngines();
    return terminations.signalNumber() ? terminations.exitStatus() : result;
}
