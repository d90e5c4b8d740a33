#pragma once
// The filter editor: a multi-line expression edit, three lists (field labels, comparison and
// logical operators) whose items a double click inserts, a syntax test, and OK only for an
// expression that parses (QEL_DB_Filter_Parser.h, with field labels between "~").

#include <QDialog>
#include <QPlainTextEdit>
#include <functional>

class DataSet;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TQELSpeedButton;
class QLabel;
class QWidget;

// The expression edit: several lines, long expressions wrap.
class THack : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit THack(QWidget* Parent = nullptr);
};

class TFilterEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFilterEditDlg(QWidget* Parent = nullptr);
    ~TFilterEditDlg() override;

    QString Expression() const;
    void SetExpression(const QString& Value);
    // Caption "Sestavení filtru - " + Name.
    void SetTitleName(const QString& Name);
    // Offers the labels of the dataset's visible data fields (a calculated or lookup field
    // cannot be filtered on) and shows the form modally; true when it closed with OK. No
    // dataset: Exception "Not DataSet assigned".
    bool Execute(DataSet* DataSet);

    // Kept for the caller (the saved user filters hand over their node replacement); the
    // dialog itself never calls it.
    std::function<void(const QString& Text, bool Rebuild, bool ByLabel)> OnReplace;

    QWidget* DataToolBar;
    TQELSpeedButton* SBAdd;
    TQELSpeedButton* SBTest;
    TQELSpeedButton* TBHelp;
    QWidget* PnlBack;
    QLabel* LblFilterEdit;
    THack* ExprEdit;
    QPushButton* BtnWizard;
    QListWidget* FieldsList;
    QListWidget* OperatorsList;
    QListWidget* LogicOperatorsList;
    QWidget* PanelForButtons;
    QPushButton* BtnOK;
    QPushButton* BtnStorno;
    QTimer* Timer;

    bool ListsShown() const { return FListsShown; }

public slots:
    void done(int Result) override;

private:
    void BtnWizardClick();
    void TimerTimer();
    void SBAddClick();
    void SBTestClick();
    void ListDblClick(QListWidget* List);
    // Parses the expression; a failure focuses the edit and shows the parser's message.
    bool CheckExpression();
    QListWidget* FocusedList() const;

    bool FListsShown = false;
    DataSet* FDataSet = nullptr;
};
