#pragma once
// The library's table and query classes: datasets whose filter and order come from two
// parameter objects (Filter, Sort: QEL_DB_Tables_Params.h), opened and closed by counting
// so that several controls share one, with field order kept or led by the order's fields,
// and with the run-time user lists kept between runs.
//
// TQELTable turns its parameters into the table's filter and index field list; it can make
// an order unique by appending Sort.UniqueField, and on an SQL database counts its records
// with a SELECT COUNT(*) that also heeds Filter.RangeCondition. TQELQuery writes its
// parameters into its SQL text: a WHERE line in front of the clause that must follow it and
// ORDER BY lines at the end (the SQL text has each clause on lines of its own).
//
// Condition and sort items are checked before they reach a statement: a table's filter items
// must each be a condition of the dataset filter syntax (FilterExpression.h), a query's
// must stay inside their own parentheses and its sort items be single sort keys
// (QEL_DB_Tables_SqlText.h). An item that is not raises EDatabaseError naming it and the
// dataset, and the statement stays as it was; so lists read from a settings store narrow or
// order the rows and nothing else.
//
// Form loading: code that builds a form calls BeginLoading() before it sets the properties
// and Loaded() when it is done (components made in code skip both). There is no design time.

#include "foundation/QEL_DB_Tables_Params.h"
#include "foundation/QEL_DB_Tables_SqlText.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_System.h"
#include "platform/db/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class IniStore;

// A message to a component: number, two arguments and the answer.
struct TMessage {
    quint32 Msg = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    qintptr Result = 0;
};

// TQELQuery's messages: a counted open of Result levels (CountedOpenClose), and the open
// counter as the answer.
constexpr quint32 QM_COUNTEDOPEN = 0xB000;
constexpr quint32 QM_OPENCOUNT = 0xB001;

// What the table and the query share: the published settings, the open counter, the user
// lists kept between runs, and what the parameter objects and counted opening call.
class TQELDataSetCore : public TCountedDataSet, public TParamsDataSet {
public:
    QString AliasName;
    bool SaveDataSet = false;
    bool SaveAsDataSetName = false;
    TOnAfterCountedOpen OnAfterCountedOpen;

    TFilterParams* GetFilter() const { return FFilter; }
    TSortParams* GetSort() const { return FSort; }
    QString GetAliasName() const { return AliasName.isEmpty() ? FObject->objectName() : AliasName; }
    void SetAliasName(const QString& Value) { AliasName = Value; }
    TQELConfigManager* GetConfig() const { return FConfig; }
    // The manager, forgotten (with UseConfig) when it is destroyed.
    void SetConfig(TQELConfigManager* Value);
    bool GetUseConfig() const { return FUseConfig; }
    void SetUseConfig(bool Value);
    bool GetOrderFields() const { return FOrderFields; }
    // Reorders at once unless the owner form is loading.
    void SetOrderFields(bool Value);
    const QStringList& DesignFields() const { return FDesignFields; }
    QString OwnerName() const { return FOwnerName; }

    void BeginLoading() { FLoading = true; }

    // TCountedDataSet
    int OpenCount() const override { return FOpenCount; }
    void OpenCounted() override;
    void CloseCounted() override;
    bool IsDestroying() const override { return FDestroying; }

    // TParamsDataSet
    bool IsLoading() const override { return FLoading; }
    bool IsOpen() const override { return FSelf->active(); }
    void Open() override { FSelf->open(); }
    void Close() override { FSelf->close(); }
    void DisableControls() override { FSelf->disableControls(); }
    void EnableControls() override { FSelf->enableControls(); }

protected:
    // Object and Self: the dataset itself, as QObject and as DataSet.
    TQELDataSetCore(QObject* Object, DataSet* Self);
    ~TQELDataSetCore() override;

    // Sections OwnerName + "\Filter" / "\Sort", the ident given, items joined with ",".
    // Reading splits at the commas between items (SplitStoredItems), quotes read by Syntax.
    void LoadLists(IniStore* IniFile, const QString& Ident, SqlSyntax Syntax);
    // Query: TrimAndDelete false (an empty list is written, nothing trimmed).
    void SaveLists(IniStore* IniFile, const QString& Ident, bool TrimAndDelete);
    // The end of form loading: setters act at once again, the owner's name is taken.
    void EndLoading();
    // Fields in design order; with ByKey the order's (or index's) fields first.
    virtual void ReorderFields(bool ByKey) = 0;
    // Puts the fields back in design order; false (nothing done) while closed.
    bool RestoreDesignOrder();
    // The field names in the order the database gives them.
    void ReadDesignFields();
    // Writers of the Filtered and FilterOptions properties.
    void SetFilteredProp(bool Value) { FSelf->setFiltered(Value); }
    void SetFilterOptionsProp(int Value) { FSelf->setFilterOptions(Value); }

    QObject* FObject;
    DataSet* FSelf;
    TFilterParams* FFilter;
    TSortParams* FSort;
    QPointer<TQELConfigManager> FConfig;
    bool FUseConfig = false;
    bool FOrderFields = false;
    QStringList FDesignFields;   // field names in design order
    QString FOwnerName;
    int FOpenCount = 0;
    bool FLoading = false;
    bool FDestroying = false;
};

class TQELTable : public QObject, public Table, public TQELDataSetCore {
    Q_OBJECT
    Q_PROPERTY(QString AliasName READ GetAliasName WRITE SetAliasName)
    Q_PROPERTY(TQELConfigManager* Config READ GetConfig WRITE SetConfig)
    Q_PROPERTY(TFilterParams* Filter READ GetFilter)
    Q_PROPERTY(bool OrderFields READ GetOrderFields WRITE SetOrderFields)
    Q_PROPERTY(TSortParams* Sort READ GetSort)
    Q_PROPERTY(bool UseConfig READ GetUseConfig WRITE SetUseConfig)
    Q_PROPERTY(QString ViewPrefix MEMBER ViewPrefix)
    Q_PROPERTY(bool SaveDataSet MEMBER SaveDataSet)
    Q_PROPERTY(bool SaveAsDataSetName MEMBER SaveAsDataSetName)
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName)
    Q_PROPERTY(QString IndexName READ indexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ indexFieldNames WRITE SetIndexFieldNames STORED false)
    Q_PROPERTY(bool Filtered READ filtered WRITE SetFilteredProp STORED false)
    Q_PROPERTY(int FilterOptions READ filterOptions WRITE SetFilterOptionsProp STORED false)

public:
    explicit TQELTable(QObject* Owner = nullptr, Session* session = nullptr);
    ~TQELTable() override;

    // Name prefix of server views that need no unique field ("VIEW_").
    QString ViewPrefix;

    QString GetTableName() const { return tableName(); }
    // Also rereads the design order of the fields when it was taken.
    void SetTableName(const QString& Value);
    void SetIndexName(const QString& Value);
    // The published index field list: "Read-only property" (ApplyParams and ClearSort set it).
    void setIndexFieldNames(const QString& Value) override;
    void SetIndexFieldNames(const QString& Value) { setIndexFieldNames(Value); }
    hDBICur SharedHandle() const { return FSharedHandle; }

    void Loaded();

    // TParamsDataSet
    bool IsQuery() const override { return false; }
    void SetUserList(QStringList& List, const QStringList& NewItems) override;
    void ApplyParams() override;
    void ClearFilter() override;
    void ClearSort() override;
    void SetFilterOptions(TFilterOptions Options) override;

    // Closes the table; it opens next on a clone of Source's engine cursor.
    void ShareCursor(DataSet* Source);
    void LoadUserLists(IniStore* IniFile);
    void SaveUserLists(IniStore* IniFile);
    // Fields in design order, with ByIndex the order's fields first.
    void ReorderFields(bool ByIndex) override;

protected:
    qint64 countRecords(DriverConnection& conn) override;
    void beforeOpen() override;
    void afterOpen() override;
    void afterClose() override;

private:
    void AddUniqueField(QString& SortText) const;

    hDBICur FSharedHandle = nullptr;
    bool FOwnsSharedHandle = false;
};

class TQELQuery : public QObject, public Query, public TQELDataSetCore {
    Q_OBJECT
    Q_PROPERTY(QString AliasName READ GetAliasName WRITE SetAliasName)
    Q_PROPERTY(TQELConfigManager* Config READ GetConfig WRITE SetConfig)
    Q_PROPERTY(TFilterParams* Filter READ GetFilter)
    Q_PROPERTY(bool OrderFields READ GetOrderFields WRITE SetOrderFields)
    Q_PROPERTY(TSortParams* Sort READ GetSort)
    Q_PROPERTY(bool UseConfig READ GetUseConfig WRITE SetUseConfig)
    Q_PROPERTY(bool SaveAsDataSetName MEMBER SaveAsDataSetName)
    Q_PROPERTY(bool SaveDataSet MEMBER SaveDataSet)
    Q_PROPERTY(QStringList SQL READ GetSQL WRITE SetSQL)
    Q_PROPERTY(bool Filtered READ filtered WRITE SetFilteredProp STORED false)
    Q_PROPERTY(int FilterOptions READ filterOptions WRITE SetFilterOptionsProp STORED false)

public:
    explicit TQELQuery(QObject* Owner = nullptr, Session* session = nullptr);
    ~TQELQuery() override;

    QStringList GetSQL() const { return sql(); }
    // A different text closes the query and replaces the lines.
    void SetSQL(const QStringList& Value);
    // The published switch: "Read-only property" (the query never uses the engine filter).
    void setFiltered(bool Value) override;
    void setFilterOptions(int Options) override;

    void Loaded();

    // TParamsDataSet
    bool IsQuery() const override { return true; }
    void SetUserList(QStringList& List, const QStringList& NewItems) override;
    void ApplyParams() override;
    void RemoveWhereClause() override;
    void RemoveOrderByClause() override;
    void SetFilterOptions(TFilterOptions Options) override;

    // Inserts the line before the first line with GROUP BY, HAVING, UNION, PLAN or ORDER BY,
    // or appends it.
    void InsertWhereLine(const QString& Line);
    void LoadUserLists(IniStore* IniFile);
    void SaveUserLists(IniStore* IniFile);
    void ReorderFields(bool ByOrder) override;
    // QM_COUNTEDOPEN and QM_OPENCOUNT.
    void Dispatch(TMessage& Message);

protected:
    void internalRefresh() override;
    void beforeOpen() override;
    void afterOpen() override;
    void afterClose() override;

private:
    QString Ident() const;
    // How the engine of the query's database reads its literals (Common when not known).
    SqlSyntax Syntax() const;
};
