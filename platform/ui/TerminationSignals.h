#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop that logs out or shuts down, Ctrl+C, a closed
// terminal) end a program the way it chooses, not wherever it happens to be. The handler only
// writes the signal's number into a pipe; the event loop reads it and reports it through
// `requested`, so that a window can end a running job through its abort and leave at once when
// idle. From the first request on nobody is there to answer: every message box is answered
// at once without being shown (a question with its No, Cancel or only button; the text goes
// to the standard error output), and the modal windows open at that moment are closed.
//
// One object per process, made after the application object and before the windows, which
// find it through instance(). The signals keep their previous dispositions until it is made
// and get them back when it goes; one that the program was started to ignore (nohup, a
// background job of a shell) stays ignored.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The object of this process; nullptr when there is none (tests of windows in-process).
    static TerminationSignals* instance();

    // The signal that asked the program to end; 0 while none did.
    int signalNumber() const { return signal_; }
    // The exit status that says which signal ended the program: 128 + its number.
    int exitStatus() const { return signal_ ? 128 + signal_ : 0; }
    // Ends the event loops that run now with exitStatus(), and the program's main loop too
    // should it start only afterwards (a signal that came while a box of the start-up was open).
    void quitApplication() const;

signals:
    // The first of the signals arrived (later ones change nothing).
    void requested(int Signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    int signal_ = 0;
};
