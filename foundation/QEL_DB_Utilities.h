#pragma once
// SQL text and dataset helpers shared by the library's table and query classes and by the
// data-aware controls: reading hand-written SELECT texts (the source of a result column, its
// ORDER BY position, the tables of FROM, the fields of ORDER BY) and counted opening and
// closing of shared datasets.

#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>
#include <functional>

// A field's SQL expression (empty when it has none) and its dataset field name.
struct TApplyFieldName {
    QString SQLName;
    QString FieldName;
};

// Fired by the library's datasets after each counted open with the new open count.
using TOnAfterCountedOpen = std::function<void(DataSet* DataSet, int Count)>;

// The counted open of the library's table and query classes: several controls share one
// dataset; it opens on the first counted open and closes when the last one is closed.
class TCountedDataSet {
public:
    virtual ~TCountedDataSet() = default;
    virtual int OpenCount() const = 0;
    // Opens at 0, then counts up and fires OnAfterCountedOpen.
    virtual void OpenCounted() = 0;
    // Counts down when above 0 and closes at 0.
    virtual void CloseCounted() = 0;
    // The dataset is being destroyed: nothing may open it any more.
    virtual bool IsDestroying() const { return false; }
};

// The source expression of the result column FieldName of a SELECT text: the column or
// expression written in front of "AS FieldName" (but FieldName itself when that ends with ")"),
// the qualified word "alias.FieldName", or FieldName.
QString GetSelectFieldSource(const QString& FieldName, const QString& SelectText);

// The ORDER BY position of a select-list item ("CENA desc," -> "2 desc,"): the position of an
// aliased aggregate, or of the qualified word alias.Item; empty when neither is found. The
// position counts the words of the select list.
QString GetOrderByPosition(const QString& Item, const QString& SelectText);

// The first words of the comma-separated parts of a FROM text, joined with ","
// ("CENIK C, PARTNER P" -> "CENIK,PARTNER").
QString ExtractTableNames(const QString& Text);

// The tables a SELECT text reads (its FROM clause up to the next clause), joined with ",";
// a selectable procedure called with arguments gives its name followed by "()".
QString GetSqlTableName(const QString& SqlText);
// The fields of a SELECT text's ORDER BY clause (" desc" and the like dropped).
QStringList GetSqlOrderByFields(const QString& SqlText);

// Name.FieldName := FieldName; Name.SQLName := FieldName for a table, its source expression
// for a query, empty for any other dataset or an empty name.
void GetApplyFieldName(const QString& FieldName, DataSet* DataSet, TApplyFieldName& Name);

// A table: its TableName; a query: the tables of its FROM clause; another dataset: its
// object name (when it is a QObject).
QString GetDataSetTableName(DataSet* DataSet);

// A table: the fields of its current order (index fields); a query: the fields of its
// ORDER BY clause.
void GetOrderByFields(DataSet* DataSet, QStringList& List);

// The ";"-separated fields of the table's first primary index; empty for no table, no table
// name or no primary index. A closed table reads its index definitions when it has none.
QString GetUniqueIndexFields(Table* Table);

// The open counter of a counted dataset; any other dataset gives 1 when open, else 0.
int GetOpenCount(DataSet* DataSet);

// Closes (Open false) or opens a shared dataset Count times:
//  - no dataset or one being destroyed: 0, nothing done;
//  - Count 0: the dataset is simply opened or closed; 1;
//  - Count below 0: nothing done; 1;
//  - otherwise a counted dataset takes Count counted opens or closes and the result is its
//    open count before the last step; another dataset is opened or closed once; 1.
// Closing with CountedOpenClose(ds, false, n) and reopening with (ds, true, n) restores the
// outstanding opens.
int CountedOpenClose(DataSet* DataSet, bool Open, int Count);
