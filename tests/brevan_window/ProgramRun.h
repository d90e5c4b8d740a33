#pragma once
// The programs started as processes, as a user starts them, on the test's settings folder:
// Brevan, and Zintor (from a folder of its own with "Kelvor.ini" beside it); their windows on
// Qt's VNC platform where the test types into them or answers their boxes.

#include "WindowFixture.h"
#include "support/FirebirdServer.h"
#include "support/ProgramProcess.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace windowtest {

struct Program {
    std::unique_ptr<testsupport::ProgramProcess> process;
    std::unique_ptr<testsupport::VncKeyboard> keys;   // with a keyboard only
};

// X keysyms of the keys the tests press.
inline constexpr quint32 kTab = 0xff09;
inline constexpr quint32 kReturn = 0xff0d;
inline constexpr quint32 kSpace = 0x20;

class ProgramTest : public WindowTest {
protected:
    // Brevan started in `workDir` (the test's folder when empty); with `keyboard` on Qt's VNC
    // platform with a keyboard connected to it (which needs its event loop running: the
    // window's, or a box's), else offscreen.
    Program startBrevan(const QStringList& arguments, bool keyboard, const QString& workDir = QString());
    // Zintor the same way, started from a folder of its own in which "Kelvor.ini" names
    // `database`.
    Program startZintor(const QString& database, bool keyboard, const QString& workDir = QString());
    // "LOCAL SHARE" of the machine-wide store: Brevan writes FALSE when its window is made.
    void setLocalShare(const QString& value);
    // Brevan's window was made: it passed its start (after setLocalShare("TRUE")).
    bool windowMade(Program& brevan);
    // Types `database` into the window's database edit and presses "Importovat".
    static void convertInto(Program& brevan, const QString& database);
    // Once the run's job has let its log `log` go, answers the result dialog with Return until
    // the program ends; its exit code.
    static int closeResult(Program& program, const QString& log);
    // The program's screen shows an error box: the red mark of its icon, which no other
    // window of the programs has. Needs the keyboard (the viewer's connection).
    static bool showsErrorBox(Program& program);
    // Waits until the screen shows an error box (or, `shown` false, none).
    static bool waitForErrorBox(Program& program, bool shown = true);
    // The databases with a record of switched-off triggers, and the record of one.
    static QStringList recordedDatabases();
    // A fresh Kelvor database file for `server` (its path), the programs given the server's
    // SYSDBA password; empty when it could not be made.
    QString databaseOnServer(const testsupport::FirebirdServer& server);
    static QString recorded(const QString& database);

    static const QString kDromal;
    static const QString kServerPassword;
};

} // namespace windowtest
