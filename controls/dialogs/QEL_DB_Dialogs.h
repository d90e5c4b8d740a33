#pragma once
// The dataset dialogs behind the command manager's sort, duplicate-fields and locate
// commands.
//
// TQELDBSortDialog and TQELDBDuplicFiedsDialog show TDlgFields modally for an open dataset
// and write the chosen fields into the caller's list on OK only (a sort field marked
// descending ends with " DESC"). TQELDBLocateDialog opens the non-modal locate window for
// the dataset of its data source; one window at a time, gone when it is closed.

#include "controls/dialogs/QELDBLocateDialog.h"
#include "controls/lookup/QEL_DB_Dialogs_Lookup.h"
#include "foundation/QEL_Config.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class DataSet;
class DataSource;

// What the sort and duplicate-fields dialogs share.
class TQELDBFieldsDialogComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
    Q_PROPERTY(bool SortFieldNo MEMBER SortFieldNo)

public:
    TQELDBFieldsDialogComponent(QObject* Owner, const QString& DefaultCaption)
        : QObject(Owner), Caption(DefaultCaption)
    {
    }

    QString Caption;
    int HelpContext = 0;
    // The list holds field numbers when the dataset is a query with an explicit field list.
    bool SortFieldNo = false;

    // True when the user confirmed with OK (List then holds the choice).
    virtual bool Execute(DataSet* DataSet, QStringList& List) = 0;

protected:
    bool Run(bool DuplicMode, DataSet* DataSet, QStringList& List);
};

// One sort field, optionally descending.
class TQELDBSortDialog : public TQELDBFieldsDialogComponent {
    Q_OBJECT

public:
    explicit TQELDBSortDialog(QObject* Owner = nullptr)
        : TQELDBFieldsDialogComponent(Owner, QStringLiteral("Setřídění"))
    {
    }
    bool Execute(DataSet* DataSet, QStringList& List) override { return Run(false, DataSet, List); }
};

// The fields a record duplicate copies, in order.
class TQELDBDuplicFiedsDialog : public TQELDBFieldsDialogComponent {
    Q_OBJECT

public:
    explicit TQELDBDuplicFiedsDialog(QObject* Owner = nullptr)
        : TQELDBFieldsDialogComponent(Owner, QStringLiteral("Duplikace polí"))
    {
    }
    bool Execute(DataSet* DataSet, QStringList& List) override { return Run(true, DataSet, List); }
};

class TQELDBLocateDialog : public QObject {
    Q_OBJECT

public:
    explicit TQELDBLocateDialog(QObject* Owner = nullptr);
    ~TQELDBLocateDialog() override;

    // Raises "Tabulka není aktivní" without an open dataset; opens the window (or shows the
    // open one again). A window whose making failed (its placement could not be read) is not
    // kept, and the error goes on to the caller.
    void Execute();

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* Value);
    TQELConfig* GetConfig() const { return FConfig; }
    // None also clears UseConfig, and so does the store's going away.
    void SetConfig(TQELConfig* Value);
    bool GetUseConfig() const { return FUseConfig; }
    // True without a store raises "No Config connected".
    void SetUseConfig(bool Value);
    // The field the window searches in (kept while no window is open).
    QString GetActiveField() const;
    void SetActiveField(const QString& Value);

    TDlgLocate* LocateForm() const { return FLocateForm; }

private:
    class Link;
    QString FStoredActiveField;
    QPointer<TQELConfig> FConfig;
    std::unique_ptr<Link> FLink;
    QPointer<TDlgLocate> FLocateForm;
    bool FUseConfig = false;
};
