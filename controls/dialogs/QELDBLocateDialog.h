#pragma once
// TDlgLocate: the small tool window of the locate dialog. The user picks a visible string or
// numeric data field of the dataset (listed by display label; calculated and lookup fields are
// not offered), types a value and searches for the first or the next record whose
// field equals it, begins with it or contains it, with or without regard to letter case
// (LocateInDataSet). Its position and stay-on-top choice can be kept in a configuration
// store under the window's object name; a stored position that no screen shows is moved onto
// the primary screen.

#include <QMainWindow>
#include <QPointer>

class DataSet;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TQELConfig;
class TQELDBLocateDialog;
class TQELSpeedButton;

class TDlgLocate : public QMainWindow {
    Q_OBJECT

public:
    explicit TDlgLocate(QWidget* Parent = nullptr);
    ~TDlgLocate() override;

    QWidget* SpeedBar;
    TQELSpeedButton* QELSpeedButton4;   // first match
    TQELSpeedButton* QELSpeedButton2;   // next match
    TQELSpeedButton* SBHelp;
    QLabel* Label2;
    QComboBox* FieldNameComboBox;
    QLabel* Label1;
    QLineEdit* SearchValue;
    QGroupBox* GroupBox4;
    QRadioButton* ExactMatchBtn;
    QRadioButton* PartialMatchLeftBtn;
    QRadioButton* PartialMatchAnyBtn;
    QCheckBox* CaseSensitiveCheckBox;
    QLabel* StatusPanel;
    QAction* MnuFirst;
    QAction* MnuNext;
    QAction* MnuStayOnTop;
    QAction* MnuExit;
    QAction* MnuHelpDialog;

    // The name of the active field; empty for none.
    QString ActiveField;
    ::DataSet* DataSet = nullptr;
    QPointer<TQELDBLocateDialog> LocateDialog;
    bool StayOnTop = false;
    // Set when the window closes (it then deletes itself).
    bool Closed = false;

    TQELConfig* GetConfig() const { return FConfig; }
    void SetConfig(TQELConfig* Value) { FConfig = Value; }
    bool GetUseConfig() const { return FUseConfig; }
    // True loads the stored placement ("No Config connected" without a store).
    void SetUseConfig(bool Value);

    // The field becomes active when it is a visible field of the dataset; else none is active.
    void SetActiveField(const QString& FieldName);
    void FillFieldList();
    // Raises "Není vyplněno pole pro hledání", "Není vyplněna hledaná hodnota" or "Není
    // připojena žádná tabulka"; true when a record was found.
    bool LocateValue(bool First);
    void LoadPlacement();
    void SavePlacement();

    void FirstButtonClick();
    void NextButtonClick();
    void MnuStayOnTopClick();
    void FieldNameComboBoxChange();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // The window's flags say stay-on-top.
    bool StyleStaysOnTop() const;
    void SetStayOnTopStyle(bool Value);
    void KeepOnScreen();

    QPointer<TQELConfig> FConfig;
    bool FUseConfig = false;
};
