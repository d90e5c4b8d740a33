#pragma once
// Filter and sort parameters of the library's table and query classes (TQELTable, TQELQuery).
//
// Each parameter object holds two lists of items: Params (fixed items of the form or of the
// code that prepares the dataset, and the conditions of controls that own one) and UserList
// (items chosen at run time). The dataset turns both into its filter or order in ApplyParams
// when the object is Active and marked Changed. The setters keep the two lists apart (an item
// set in one list leaves the other) and reapply through the dataset.
//
// Filter items are conditions ("(OBLIBENE='A')"), joined with " and ". Sort items are field
// names (a query takes any ORDER BY item, "CENA desc"); a fixed sort item that contains the
// marker "\" goes after the user's items.
//
// Callers that change items in place set Changed and call the dataset's ApplyParams.

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// What the parameter objects call on the dataset that owns them.
class TParamsDataSet {
public:
    virtual ~TParamsDataSet() = default;

    // A query applies its parameters by editing its SQL text and reopening; a table through
    // its filter text and index field list.
    virtual bool IsQuery() const = 0;
    // The dataset is being set up (form loading): setters only store their value.
    virtual bool IsLoading() const = 0;
    virtual bool IsOpen() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void DisableControls() {}
    virtual void EnableControls() {}
    // List (a Params or UserList) takes NewItems and the dataset reapplies; when that fails
    // List gets its old items back and the exception passes on.
    virtual void SetUserList(QStringList& List, const QStringList& NewItems) = 0;
    virtual void ApplyParams() = 0;
    // Table: drop the filter / the order. Query: drop the WHERE / ORDER BY lines.
    virtual void ClearFilter() {}
    virtual void ClearSort() {}
    virtual void RemoveWhereClause() {}
    virtual void RemoveOrderByClause() {}
    virtual void SetFilterOptions(TFilterOptions Options) { Q_UNUSED(Options); }
};

class TDataSetParams : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ GetActive WRITE SetActive)
    Q_PROPERTY(QStringList Params READ GetParams WRITE SetParams)

public:
    explicit TDataSetParams(TParamsDataSet* DataSet, QObject* Parent = nullptr);
    ~TDataSetParams() override;

    // Items or settings changed: the next ApplyParams rebuilds. ApplyParams clears both flags
    // when it rebuilds from an Active object.
    bool Changed = false;
    // Active was switched since the last apply.
    bool ActiveChanged = false;
    // For a table's Filter: an extra SQL condition that only its record count uses.
    QString RangeCondition;

    TParamsDataSet* DataSet() const { return FDataSet; }

    bool GetActive() const { return FActive; }
    // Reapplies at once: a table through ApplyParams, an open query by reopening. When that
    // fails Active gets its old value back and the exception passes on.
    void SetActive(bool Value);

    // The lists themselves, for changes in place.
    QStringList& Params() { return FParams; }
    QStringList& UserList() { return FUserList; }
    const QStringList& GetParams() const { return FParams; }
    const QStringList& GetUserList() const { return FUserList; }
    // Replace a list through the dataset (which reapplies); an item of the new list leaves the
    // other list. The UserList setter takes its own copy and drops the items that are fixed.
    void SetParams(const QStringList& Value);
    void SetUserList(QStringList Value);

    virtual void Assign(const TDataSetParams& Source);

protected:
    // The list item without its first marker "\", trimmed.
    static QString ItemKey(const QString& Item);
    // Table: ClearFilter / ClearSort; query: RemoveWhereClause / RemoveOrderByClause.
    virtual void RemoveFromDataSet() = 0;

    TParamsDataSet* FDataSet;
    bool FActive = true;
    QStringList FParams;
    QStringList FUserList;
};

class TFilterParams : public TDataSetParams {
    Q_OBJECT
    Q_PROPERTY(int Options READ GetOptionsInt WRITE SetOptionsInt)

public:
    explicit TFilterParams(TParamsDataSet* DataSet, QObject* Parent = nullptr);

    TFilterOptions GetOptions() const { return FOptions; }
    // Passed on to the dataset's filter options.
    void SetOptions(TFilterOptions Value);

    void Assign(const TDataSetParams& Source) override;

protected:
    void RemoveFromDataSet() override;

private:
    int GetOptionsInt() const { return FOptions.toInt(); }
    void SetOptionsInt(int Value) { SetOptions(TFilterOptions::fromInt(Value)); }

    TFilterOptions FOptions;
};

class TSortParams : public TDataSetParams {
    Q_OBJECT
    Q_PROPERTY(TExtendedIndex ExtendedIndex READ GetExtendedIndex WRITE SetExtendedIndex)
    Q_PROPERTY(QString UniqueField READ GetUniqueField WRITE SetUniqueField)
    Q_PROPERTY(bool SaveOrderIndex MEMBER SaveOrderIndex)

public:
    // Whether a table appends UniqueField to its index field list: when no index serves the
    // order (eiAuto), never, or always. A query's is always eiDisabled.
    enum TExtendedIndex { eiAuto, eiDisabled, eiForced };
    Q_ENUM(TExtendedIndex)

    explicit TSortParams(TParamsDataSet* DataSet, QObject* Parent = nullptr);

    // A query writes its ORDER BY items as select-list positions.
    bool SaveOrderIndex = false;

    TExtendedIndex GetExtendedIndex() const { return FExtendedIndex; }
    // Exception "For Table component only" for a query (which keeps eiDisabled), "Property
    // UniqueField is empty" for a table without UniqueField; otherwise stores and reapplies.
    void SetExtendedIndex(TExtendedIndex Value);
    // The value as stored at creation, without checks (the owning query sets eiDisabled).
    void InitExtendedIndex(TExtendedIndex Value) { FExtendedIndex = Value; }

    // A field (or ";"-list) that makes an order unique, e.g. "ID_VARIANTA".
    QString GetUniqueField() const { return FUniqueField; }
    void SetUniqueField(const QString& Value);

    // Takes ExtendedIndex, UniqueField and the lists of a sort source, and reapplies; when
    // that fails, the object and the dataset's order stay as they were.
    void Assign(const TDataSetParams& Source) override;

protected:
    void RemoveFromDataSet() override;

private:
    TExtendedIndex FExtendedIndex = eiAuto;
    QString FUniqueField;
};
