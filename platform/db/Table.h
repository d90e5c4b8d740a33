#pragma once
// A dataset of one table; rows appended, edited or deleted are written to the table.
//
// Order: by the fields of a named index (setIndexName) or by a list of fields
// (setIndexFieldNames, "A;B"); without either the table is read in the database's own order.
// An open table that cannot read the new order (a field it lacks) keeps its previous one
// and the error passes on.
// The index definitions come from the database (Firebird: its active indexes; a desktop table:
// what its files declare, a Paradox table's primary key or the tags of a .DBF table's
// production index, a tag on an expression having no fields).
//
// Keys, ranges and master fields all work on the current order's fields (the index fields):
//  - set-key state: setKey() (or editKey()) makes the fields take key values instead of the
//    record's; only index fields take one. gotoKey() goes to the first row whose leading
//    index fields equal the key, gotoNearest() to the first row at or after it (the last row
//    when none is). The key's length is its leading non-Null values. findKey / findNearest
//    do the same with the values given.
//  - a range keeps the rows whose index fields lie between a start and an end key (both
//    inclusive, compared field after field); setRangeStart / setRangeEnd take the keys in the
//    set-key state, applyRange reads the rows of the range, cancelRange all rows again.
//    setRange does all three; a value an index field refuses leaves the table browsing the
//    range it had, and the error passes on.
//  - master fields: with a master data source, the table shows the rows whose index fields
//    (or, without enough of them, the fields named like the master fields) equal the master's
//    current values of the master fields (Null: "is null"); a closed master narrows nothing.
//    The table reads again when the master moves to a row with other values.
// A seek counts the rows before the key in the database and goes there, so it reads no rows
// before the one it finds. Changing the order of an open table keeps the current row.

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

class Table : public DataSet {
public:
    explicit Table(Session* session = nullptr);
    ~Table() override;

    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name);   // only while closed

    // Index definitions, read from the database on first use (and by updateIndexDefs).
    const IndexDefs& indexDefs();
    void updateIndexDefs();
    // The index that serves an order by `fields` ("A;B"): one whose fields equal them or begin
    // with them; descending and expression indexes serve none. nullptr when none does.
    const IndexDef* findIndexForFields(const QString& fields);

    const QString& indexName() const { return indexName_; }
    void setIndexName(const QString& name);
    const QString& indexFieldNames() const { return indexFieldNames_; }
    virtual void setIndexFieldNames(const QString& names);
    // The fields of the current order, by name (open or not).
    QStringList indexFieldList();
    int indexFieldCount() { return int(indexFieldList().size()); }
    // The current order's i-th field of the open table.
    Field* indexField(int i);

    // Master fields.
    DataSource* masterSource() const { return master_.dataSource(); }
    void setMasterSource(DataSource* source);
    const QString& masterFields() const { return masterFields_; }
    void setMasterFields(const QString& fields);

    // Keys.
    void setKey();
    void editKey();
    bool gotoKey();
    void gotoNearest();
    bool findKey(const QVariantList& values);
    void findNearest(const QVariantList& values);

    // Ranges.
    void setRangeStart();
    void setRangeEnd();
    void editRangeStart();
    void editRangeEnd();
    void applyRange();
    void cancelRange();
    void setRange(const QVariantList& start, const QVariantList& end);
    bool rangeActive() const { return rangeActive_; }

protected:
    std::unique_ptr<RowWriter> openWriter(DriverConnection& conn, const FieldDefs& fields) override;
    FieldDefs fieldDefs(DriverConnection& conn, const RowCursor& cursor) override;
    QString describeForErrors() const override { return tableName_; }
    bool needsDescribe() const override { return true; }
    // The tables of an SQL database are written; a directory's tables are read only.
    bool modifiable(DriverConnection& conn) override;
    FieldDefs describe(DriverConnection& conn) override;
    SelectRequest buildRequest(DriverConnection& conn, const FieldDefs& fields) override;
    bool isKeyField(int slot) const override;
    void keyStateEnded() override;
    void afterOpen() override;

private:
    enum KeyKind { GotoKey, RangeStart, RangeEnd };
    struct KeyOrder {
        QString column;   // as the driver writes it
        bool descending = false;
        const FieldDef* def = nullptr;
    };
    // The current order's fields, resolved on `fields`.
    QVector<KeyOrder> keyOrder(DriverConnection& conn, const FieldDefs& fields);
    void enterKeyState(KeyKind kind, bool clear);
    void leaveKeyState();
    // The key's leading non-Null values, converted to the index fields' types.
    QVector<QVariant> keyValues(const QVector<QVariant>& buffer, const QVector<KeyOrder>& order) const;
    // Goes to the first row at or after the key; exact: only when its key equals it.
    bool seek(const QVector<QVariant>& buffer, bool exact);
    void masterChanged();
    QVector<QVariant> masterValues() const;
    void orderChanged();
    // Sets both, reads the rows in the new order, and goes back to the old one on failure.
    void setOrder(const QString& indexName, const QString& indexFieldNames);

    QString tableName_;
    FieldDefs described_;   // from describe() until the open takes it
    QString indexName_;
    QString indexFieldNames_;
    IndexDefs indexDefs_;
    bool indexDefsRead_ = false;
    QString masterFields_;
    MasterDataLink master_;
    QVector<QVariant> masterValues_;
    KeyKind keyKind_ = GotoKey;
    QVector<QVariant> gotoKey_, rangeStart_, rangeEnd_;
    bool rangeActive_ = false;
    QVector<int> keySlots_;   // columns of the index fields while the table is open
};
