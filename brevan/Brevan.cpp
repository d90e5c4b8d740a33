// Brevan: converts the previous product generation's data directory into a Kelvor database.
//
//   Brevan [\R]
//
// "\R" as the first argument starts the conversion with the proposed paths at once; the
// program ends after it.

#include "brevan/Main.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorBox.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    SetUpApplication();

    int result = 0;
    {
        TFrmImport form(QApplication::arguments().mid(1));
        if (!form.Ended()) {
            form.show();
            result = QApplication::exec();
        }
    }
    shutdownDatabaseEngines();
    return result;
}
