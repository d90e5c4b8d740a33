#pragma once
// The dialog that names a saved filter: the names saved so far in the settings store, and a
// free name proposed from the filter's current one ("Filtr 3" -> "Filtr 5" when "Filtr 3" and
// "Filtr 4" are taken).

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQELSpeedButton;
class QWidget;

class TFilterSaveAsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFilterSaveAsDlg(QWidget* Parent = nullptr);

    // IniFileName: the store's key path; Section: the sub-key of the saved filters. An empty
    // IniFileName: Exception "No IniFileName" before the form shows. True when it closed
    // with OK.
    bool Execute(const QString& IniFileName, const QString& Section, const QString& DefaultName);
    // The name typed, without the blanks around it (they cannot be seen in the lists).
    QString FilterName() const;

    // The number that ends Name after a blank ("Filtr 12" -> 12, Name "Filtr"); 1 and Name
    // unchanged when there is none (a run of digits and "-" that is no number counts as none).
    static int TrailingNumber(QString& Name);

    QWidget* DataToolBar;
    TQELSpeedButton* SBClear;
    TQELSpeedButton* TBHelp;
    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* FilterNameEdit;
    QListWidget* FiltersNameListBox;
    QWidget* PanelForButtons;
    QPushButton* BtnOK;
    QPushButton* BtnStorno;

    QString IniFileName;
    bool UseIniFile = false;
    QString Section;
    QString DefaultName;

public slots:
    // OK with no name (none typed, or blanks only) is refused: the dialog stays open and says so.
    void done(int Result) override;

private:
    // Lists the saved names and proposes one.
    void FormActivate();
    void ProposeName();
};
