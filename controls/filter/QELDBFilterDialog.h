#pragma once
// The filter dialog: the saved user filters of a dataset on a tree view, with buttons for a
// new filter, delete, edit, save and refresh, and Apply.

#include <QDialog>
#include <functional>

class DataSet;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;
class TQELSpeedButton;
class TQELUserFilter;

class TDlgFilter : public QDialog {
    Q_OBJECT
public:
    explicit TDlgFilter(QWidget* Parent = nullptr);

    // Non-empty also turns the store on.
    void SetIniFileName(const QString& Name);
    // Loads the dataset's saved filters and marks the one applied now.
    void SetDataSet(DataSet* DataSet);
    void UpdateButtons();

    // Called after each change of the filters or of the applied filter.
    std::function<void(TQELUserFilter*)> OnFilterChange;

    QWidget* SpeedBar;
    // The tool bar's speed buttons; each runs the user filter's command of its Tag.
    TQELSpeedButton* SB_New;
    TQELSpeedButton* SB_Delete;
    TQELSpeedButton* SB_Edit;
    TQELSpeedButton* SB_Save;
    TQELSpeedButton* SB_Refresh;
    QLabel* L_Filter;
    QTreeWidget* TV_Filter;
    QPushButton* BtnOK;
    QPushButton* BtnStorno;
    QPushButton* BtnApply;
    TQELUserFilter* UserFilter;

    bool ActiveSelected = false;

public slots:
    void done(int Result) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UserFilterChange();
    void BtnApplyClick();
    void Run(int Command);
};
