#pragma once
// The definition of one lookup: where it reads (database, table or SQL), the columns shown,
// the values handed back, filter and sort, the detail query, images and events, and the
// values the last lookup handed back.
//
// A lookup works on copies of DisplayFields, FilterParams, OutputFields and SortParams
// (LookupDisplayFields, ...), which PrepareLists refreshes before each lookup, so that the
// placeholders a lookup replaces in them never reach the published lists. The result lists
// are filled by the lookup dialog or by the edit's check of a typed text and read by OnLookup
// handlers.
//
// The image list, the lookup dialog and the current edit are held by QPointer: a component
// that is destroyed is forgotten.

#include "controls/widgets/QEL_ImageList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class TQELLookupParams;

// Fired before every lookup and check of a typed text.
using TNotifyCallEvent = std::function<void(QObject* Sender, DataSet* TargetDataSet, TQELLookupParams* LookupParams)>;
// Receives the handed-back values: Columns are the output field names, Values their values as
// text, in the same order.
using TNotifyLookupEvent = std::function<void(QObject* Sender, DataSet* TargetDataSet, const QStringList& Columns,
                                              const QStringList& Values)>;

class TQELLookupParams : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(QStringList DisplayFields MEMBER DisplayFields)
    Q_PROPERTY(QStringList DetailDisplayFields MEMBER DetailDisplayFields)
    Q_PROPERTY(QStringList DetailOutputFields MEMBER DetailOutputFields)
    Q_PROPERTY(QStringList DetailSQL MEMBER DetailSQL)
    Q_PROPERTY(QStringList FilterParams MEMBER FilterParams)
    Q_PROPERTY(QString ImageDrawField MEMBER ImageDrawField)
    Q_PROPERTY(QString ImageIndexField MEMBER ImageIndexField)
    Q_PROPERTY(TImageList* ImageList READ GetImageList WRITE SetImageList)
    Q_PROPERTY(QStringList SQL MEMBER SQL)
    Q_PROPERTY(QObject* LookupDialog READ GetLookupDialog WRITE SetLookupDialog)
    Q_PROPERTY(QString LookupTable MEMBER LookupTable)
    Q_PROPERTY(QString ImageGroup MEMBER ImageGroup)
    Q_PROPERTY(QStringList OutputFields MEMBER OutputFields)
    Q_PROPERTY(QStringList SortParams MEMBER SortParams)

public:
    explicit TQELLookupParams(QObject* Owner = nullptr) : QObject(Owner) {}

    // Name of the session's database component (alias) the lookup reads.
    QString DatabaseName;
    // Columns shown, one a line: field name, title, width in characters and an optional display
    // format, separated by "|"; the first line's field is the display field.
    QStringList DisplayFields;
    QStringList DetailDisplayFields;
    QStringList DetailOutputFields;
    QStringList DetailSQL;
    // SQL conditions that every row of the lookup meets (joined with AND).
    QStringList FilterParams;
    QString ImageDrawField;
    // ";"-separated: the field of the edit's dataset that selects the edit's image, then the
    // field that selects the image in the lookup grid.
    QString ImageIndexField;
    QStringList SQL;
    QString LookupTable;
    QString ImageGroup;
    // Field names handed back, the key field first; empty: the display fields.
    QStringList OutputFields;
    QStringList SortParams;
    TNotifyCallEvent OnCall;
    TNotifyLookupEvent OnLookup;

    TImageList* GetImageList() const;
    void SetImageList(TImageList* Value);
    // The lookup dialog component used when the edit names none.
    QObject* GetLookupDialog() const { return FLookupDialog; }
    void SetLookupDialog(QObject* Value) { FLookupDialog = Value; }
    // The lookup edit that uses the parameters now.
    QObject* CurrentEdit() const { return FCurrentEdit; }
    void SetCurrentEdit(QObject* Value) { FCurrentEdit = Value; }

    // The working copies := the published lists.
    void PrepareLists();
    QStringList& LookupDisplayFields() { return FLookupDisplayFields; }
    QStringList& LookupFilterParams() { return FLookupFilterParams; }
    QStringList& LookupOutputFields() { return FLookupOutputFields; }
    QStringList& LookupSortParams() { return FLookupSortParams; }

    // The values the last lookup handed back.
    QStringList& ResultValues() { return FResultValues; }
    QStringList& DetailResultValues() { return FDetailResultValues; }

private:
    QPointer<TImageList> FImageList;
    QPointer<QObject> FLookupDialog;
    QPointer<QObject> FCurrentEdit;
    QStringList FLookupDisplayFields;
    QStringList FLookupFilterParams;
    QStringList FLookupOutputFields;
    QStringList FLookupSortParams;
    QStringList FResultValues;
    QStringList FDetailResultValues;
};
