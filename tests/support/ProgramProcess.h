#pragma once
// One of the project's programs started as a process of its own, the way a desktop starts it,
// so that a test can send it real signals and type into its window over Qt's VNC platform.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

class ProgramProcess {
public:
    // Starts `program` in `workDir` with KELVOR_SETTINGS_DIR `settingsDir` on Qt's platform
    // `platform` ("offscreen", "vnc:port=N"). A sanitizer build's leak check is left out: the
    // program's memory is not what these tests look at.
    ProgramProcess(const QString& program, const QStringList& arguments, const QString& workDir,
                   const QString& settingsDir, const QString& platform = QStringLiteral("offscreen"));
    // A process still running is killed.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return started_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }

    // Waits (polling every 20 ms) until `condition` holds; false when it did not within `ms`
    // or the process ended first.
    bool waitUntil(const std::function<bool()>& condition, int ms);
    // The process has `file` open (one of its descriptors leads to it).
    bool holdsOpen(const QString& file) const;
    void sendSignal(int signal);
    // The exit code when the process ended by itself within `ms`; -1 when it had to be killed,
    // -2 when a signal ended it.
    int waitForExit(int ms);
    // What the process wrote to its standard error output so far.
    QString errorOutput();

private:
    QProcess process_;
    bool started_ = false;
    QByteArray errors_;
};

// A TCP port nobody listens on now.
int freePort();

// The program put into `folder` (a hard link where the file system allows, else a copy), so
// that it finds the files a test puts beside it ("Kelvor.ini"); its path there.
QString programCopy(const QString& program, const QString& folder);

// Types into the window of a program on Qt's VNC platform as a VNC viewer does: key presses
// and releases by their X keysyms; and sees its screen as the viewer does.
class VncKeyboard {
public:
    // Connects to the VNC server on localhost:port (trying for up to `ms`).
    VncKeyboard(int port, int ms = 10000);
    ~VncKeyboard();
    bool connected() const { return connected_; }

    // Presses and releases the keys of a text of printable ASCII characters.
    void type(const QString& text);
    // Presses and releases one key by its keysym (0xff09 Tab, 0xff0d Return, 0x20 space).
    void press(quint32 keysym);
    // Presses a key while a modifier is held (0xffe9 Alt, 0xffe3 Ctrl).
    void chord(quint32 modifier, quint32 keysym);
    // What the screen shows now, as a viewer receives it (a null image when that failed).
    QImage screen();

private:
    void key(quint32 keysym, bool down);

    struct Impl;
    Impl* d;
    bool connected_ = false;
};

// Once `ready` holds (within `ms`), presses `keysym` again and again until the program ends
// (within a minute): the modal dialog that ends a run (the result), answered as a user
// answers it. The exit code as waitForExit gives it; -1 when `ready` or the end did not come.
int pressUntilExit(ProgramProcess& program, VncKeyboard& keys, quint32 keysym, const std::function<bool()>& ready, int ms);

} // namespace testsupport
