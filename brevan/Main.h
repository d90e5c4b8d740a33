#pragma once
// TFrmImport: the one window of Brevan. It proposes the two paths from the current user's
// settings, lets the user change them, and on "Importovat" (or at once with "\R" as the
// first argument) runs the conversion job with a progress display, then the post-conversion
// script, shows the result dialog with five counters and closes, which ends the program.
// While the window exists the old engine's "LOCAL SHARE" setting reads "FALSE".

#include "brevan/PostConversionScript.h"
#include "import/ProgressPacer.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <QWidget>

class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TAnimate;

// The program's title "Převod dat do Kelvor 2015" for its message boxes; the window keeps its
// own caption.
void SetUpApplication();

class TFrmImport : public QWidget {
    Q_OBJECT
public:
    // Arguments: the command line without the program's name.
    explicit TFrmImport(const QStringList& Arguments = {}, QWidget* parent = nullptr);
    ~TFrmImport() override;

    // The run is over and the window closed: the program ends (also when "\R" ran the
    // conversion while the window was being created).
    bool Ended() const { return EndedFlag; }

    // The import button's work. Raises Exception for an empty path and lets the job's
    // exceptions through; the button shows them in the error box.
    void BtImportClick();
    void SB_DestClick();
    void SB_SourceClick();

    // The result of the last post-conversion script (Ok when none ran).
    const TPostConversionResult& ScriptResult() const { return LastScript; }

    // SIGTERM, SIGINT or SIGHUP asked the program to end: a running conversion ends as its
    // abort ends it (the triggers on again) and the program after it, without the script and
    // the result; an idle window closes at once.
    void EndOnSignal();

    QLabel* Label1;
    QLineEdit* E_Dest;
    QToolButton* SB_Dest;
    QLabel* Label2;
    QLineEdit* E_Source;
    QToolButton* SB_Source;
    QPushButton* BtImport;
    QFrame* Panel1;
    TAnimate* Animate1;
    QLabel* LblZaznamu;
    QLabel* LblCas;
    QLabel* LblZbyva;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QProgressBar* ProgressBarT;
    QProgressBar* ProgressBar;
    QFileDialog* DlgPath;
    QFileDialog* OpenDialog;

    Database Src{QStringLiteral("SourceDB")};
    Database Dst{QStringLiteral("DestDB")};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormCreate(const QStringList& Arguments);
    void FormClose();
    void WriteLocalShare(const QString& Value);

    void OnProgress(int Step, int Steps, const QString& Text);
    void OnProgressDetail(int Position, int Count, const QString& Text);
    void OnTime(const QString& Elapsed, const QString& Remaining, int Total, int Done);
    // Label5 and the step's bar with a row's figures, as the pacer passes them on.
    void ShowRowProgress(int Position, int Count);

    // Both return the "Ostatní : " lines added to the log: the other errors of the script.
    int RunScript(const class TConversionLock& Lock);
    int ReportScriptFailure(const TPostConversionResult& Result);

    // The end of a run that a signal asked to end: a line in the log, no script, no result.
    void EndRunOnSignal(bool Converted, const QString& AbortMessage);

    TPostConversionResult LastScript;
    bool LocalShareRestored = false;
    bool EndedFlag = false;
    bool InRun = false;                 // BtImportClick is at work
    class TToSQL* RunningJob = nullptr;
    bool Ending = false;                // a signal asked the program to end
    TProgressPacer RowPacer_{[this](int Position, int Count) { ShowRowProgress(Position, Count); }};
};
