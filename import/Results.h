#pragma once
// TDlgResult: the window both programs show after their run. It says that the import
// finished, shows the engine's error counts and shows the log "Import.txt" on request.
// The caller writes the counts into the value labels (L_IEC, L_SC, L_CEC, L_DEC and, in the
// window with the fifth row, L_OEC) and shows it modally.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QWidget;
class TextFileViewer;

class TDlgResult : public QDialog {
    Q_OBJECT
public:
    // WithOtherErrors adds the fifth row, "Ostatní chyby" (the window grows from 174 to 191).
    explicit TDlgResult(bool WithOtherErrors = false, QWidget* parent = nullptr);

    QLabel* Image2;
    QLabel* L_Caption;
    QLabel* L_InitialisationErrorCount;
    QLabel* L_IEC;
    QLabel* L_SkipCount;
    QLabel* L_SC;
    QLabel* L_ConverErrorCount;
    QLabel* L_CEC;
    QLabel* L_DataErrorCount;
    QLabel* L_DEC;
    QLabel* L_OtherErrorCount = nullptr;   // only with the fifth row
    QLabel* L_OEC = nullptr;
    QWidget* PnlButt;
    QPushButton* BtnDetail;
    QPushButton* BtnOK;
    // The log's window while it is open ("Detail..."); freed when the user closes it.
    QPointer<TextFileViewer> LogViewer;

private slots:
    // Shows "Import.txt" (in the current directory) read-only, decoded from Windows-1250, in
    // a window of the program's own; a missing or unreadable log is reported in a message.
    void BtnDetailClick();
};
