// Zintor: the card import program. One window; closing it ends the program.

#include "platform/db/Database.h"
#include "platform/ui/ErrorBox.h"
#include "zintor/Main.h"

int main(int argc, char** argv)
{
    // An exception that reaches the event loop is shown in the error box; the program goes on.
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zintor"));
    int result = 0;
    {
        TFrmImport FrmImport;
        FrmImport.show();
        result = app.exec();
    }
    shutdownDatabaseEngines();
    return result;
}
