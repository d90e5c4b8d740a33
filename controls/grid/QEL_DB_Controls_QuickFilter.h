#pragma once
// TQELQuickFilter: filters the dataset shown in a TQELDBGrid by a text the user types for the
// grid's current column.
//
// The text comes from an edit: one the form supplies (EditControl) or a small edit of the
// quick filter's own, placed under the grid's current cell when the user starts typing in
// the grid. A pause of TimerInterval (400 ms) after the last change turns the text into a
// condition for the column's field (QEL_DB_Controls_QuickFilterConditions.h) and applies it:
//  - as a range on a table whose order begins with that field (not for a text field: texts are
//    searched whatever their letter case, which an index's exact order cannot give; nor for a
//    value after an operator, ">3" or "<1.2.2024", which is a condition as below);
//  - otherwise by replacing the quick filter's previous condition among the Filter
//    parameters of a TQELTable or TQELQuery and applying them again (a query is reopened as
//    often as it was open).
// A condition that the dataset refuses is taken out again, the edit emptied, and the error
// shown to the user ("Chyba výběru:"). A calculated or lookup field is not searched at all:
// its text builds no condition, and the edit shows "Pole nelze použít pro hledání...". A
// two-part range still missing its second value leaves the previous condition (or range) in
// force; any other unfinished text (a lone minus sign, a date without its separators, an
// operator alone) takes it off. The own edit shows WaitColor meanwhile.
//
// When its dataset starts a new record the quick filter clears itself (a new record would not
// be among the filtered rows): its condition goes, the edit is emptied, and the insert that
// reading the rows again ended (an insert holding no change is cancelled) starts anew.
//
// Per dataset the quick filter remembers the last field, text and condition, so that a
// dataset opened again shows the same text. After each application the owner gets the
// component message 48288 (TQuickFilterAppliedEvent): the grid's owner when the quick filter
// belongs to a TQELDBGrid, else its own owner widget.
//
// The quick filter takes over events of the grid and the edit through event filters and
// lets everything it does not use pass on; it removes them when detached or destroyed.

#include "foundation/QEL_DB_Utilities.h"
#include "platform/db/DataSource.h"

#include <QColor>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class DataSet;
class TQELDBGrid;
class TQELQuickFilter;

// Component message 48288: the quick filter applied a condition to DataSet.
class TQuickFilterAppliedEvent : public QEvent {
public:
    static constexpr int Number = 48288;
    explicit TQuickFilterAppliedEvent(DataSet* DataSet) : QEvent(QEvent::Type(Number)), FDataSet(DataSet) {}
    DataSet* GetDataSet() const { return FDataSet; }

private:
    DataSet* FDataSet;
};

class TQELQuickFilterDataLink : public DataLink {
public:
    explicit TQELQuickFilterDataLink(TQELQuickFilter* Filter) : FFilter(Filter) {}

protected:
    void activeChanged() override;
    void editingChanged() override;

private:
    TQELQuickFilter* FFilter;
};

class TQELQuickFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ GetColor WRITE SetColor)
    Q_PROPERTY(QColor WaitColor MEMBER WaitColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(int TimerInterval MEMBER TimerInterval)

public:
    explicit TQELQuickFilter(QObject* Owner = nullptr);
    ~TQELQuickFilter() override;

    QColor WaitColor = QColor(0xFF, 0xFF, 0x00);
    // Stored only: the pause keeps the interval it had when the quick filter was created.
    int TimerInterval = 400;

    QColor GetColor() const { return FColor; }
    void SetColor(const QColor& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TQELDBGrid* GetGrid() const { return FGrid; }
    void SetGrid(TQELDBGrid* Value);
    // The edit in use: the form's, else the own one.
    QLineEdit* GetEditControl() const { return FEdit; }
    void SetEditControl(QLineEdit* Value);
    bool OwnEdit() const { return FOwnEdit; }

    // Builds the condition of Field from Text and applies it. A text for no field is searched
    // in the dataset's first field when the edit is the form's, else nothing is built.
    void BuildCondition(const TApplyFieldName& Field, const QString& Text);
    // Writes Text as the filter text of the field and applies it at once.
    void SetFilterText(const QString& FieldName, const QString& Text, bool Focus);
    // Contains mode (texts searched anywhere); Color and WaitColor become aqua, else yellow.
    void SetPartial(bool On);
    bool Partial() const { return FContains; }
    void RestartInput();
    // The pause that the next change of the edit text starts applies nothing (the caller writes
    // a text whose condition it has applied); a change after that one is applied as usual.
    void SkipNextTick();
    void ClearCondition();
    void ClearFilter();
    void SetDataSource(DataSource* Source);

    QString CurrentCondition() const { return FCurrentCondition; }
    bool Incomplete() const { return FIncomplete; }
    const TApplyFieldName& AppliedField() const { return FApplied; }
    bool RangeActive() const { return FRange; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TQELQuickFilterDataLink;
    struct Remembered {
        TApplyFieldName Field;
        QString Condition;
        QString Text;
    };

    DataSet* LinkDataSet() const;
    // The link's dataset entered the insert state.
    void InsertStarted();
    DataSet* FilterDataSet() const;
    void RestoreState();
    void SaveCondition(DataSet* DataSet, const QString& Text, const QString& Condition);
    // Forgets what it remembers of a dataset (a QObject) when the dataset is destroyed.
    void Watch(DataSet* DataSet);
    // Takes the range of the table's order off, and its condition off the table's count.
    void CancelRange(DataSet* DataSet);
    void RemoveCondition(DataSet* DataSet, QStringList& List);
    void ApplyCondition(DataSet* DataSet, const QString& Condition);
    // WasOpen, OpenCount: how the dataset was open before the condition was applied.
    void UndoCondition(DataSet* DataSet, bool WasOpen, int OpenCount, const QString& Message);
    void SendApplied(DataSet* DataSet);
    void TimerTick();
    void RestartTimer();
    void EditChange();
    void PrepareEdit();
    void EditControlGone();
    void HookGrid();
    void UnhookGrid();
    void HookEdit();
    void UnhookEdit();
    void HideOwnEdit();
    void ShowEdit();
    void PlaceEdit(bool Fit);
    void SetMaxLength(int OperatorLength);
    void SetEditText(const QString& Text);
    void UpdateFrame();
    // ch: the character the key gives the quick filter (with Ctrl only "?" and ":").
    bool GridKeyPress(QKeyEvent* Event, QChar ch);
    bool GridKeyDown(QKeyEvent* Event);
    bool EditKeyPress(QKeyEvent* Event, QChar ch);
    // The dataset's first field, which a form's edit searches when no field is applied (empty
    // for the own edit, which always types for the grid's column).
    TApplyFieldName FirstField() const;
    Field* AppliedDataField() const;

    QColor FColor = QColor(0xFF, 0xFF, 0x00);
    bool FEnabled = true;
    QPointer<TQELDBGrid> FGrid;
    QPointer<QObject> FWatchedGrid;       // FGrid and its viewport while hooked
    QPointer<QObject> FWatchedViewport;
    QPointer<QLineEdit> FEdit;
    QPointer<QObject> FWatchedEdit;       // FEdit while hooked, compared as a plain object
    bool FOwnEdit = false;
    TQELQuickFilterDataLink FLink;
    bool FSuppress = false;
    QHash<DataSet*, Remembered> FRemembered;
    QSet<DataSet*> FWatched;   // datasets whose destruction drops their remembered text
    DataSet* FRememberedDataSet = nullptr;
    bool FSkip = false;
    int FSkipChanges = 0;   // changes of the edit text since SkipNextTick
    QString FCurrentCondition;
    QTimer FTimer;
    bool FIncomplete = false;
    bool FRange = false;
    bool FContains = false;
    bool FCollate = false;
    bool FDestroying = false;
    bool FInserting = false;   // clearing itself for a new record
    QRect FFrame;   // the cell under which the own edit is placed
    TApplyFieldName FApplied;
    QMetaObject::Connection FEditChanged, FEditGone, FColumnMoved;
};
