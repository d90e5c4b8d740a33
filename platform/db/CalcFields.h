#pragma once
// Calculated and lookup fields: fields of a dataset that are not columns of its database.
//
// A dataset keeps their definitions (DataSet::addCalcField) across opens, as fields made
// once at design time are kept, and makes the fields anew at every open, after the columns.
// Their values belong to each row the dataset reads:
//  - a lookup field takes, for the row's values of its key fields, the result field of the
//    first row of its lookup dataset whose key fields hold the same values (Null when a key
//    value is Null or no row has it);
//  - then the dataset's calculation (DataSet::onCalcFields) runs on the row and may set the
//    calculated fields, which start each row as Null. Only there may a calculated field be
//    written; the calculation reads the row's fields as usual and writes no data field.
// Both run as each row is read, when an insert begins, and again whenever a data field of
// the record being edited or inserted changes.
//
// They are no columns: a post never writes them, a filter or an order naming one is refused
// before the database sees it, and a lookup field is never written at all. Grids and dialogs
// show them like any field; fieldNo() is -1 for them.
//
// The lookup dataset is opened when the dataset opens (a key, key field or result field
// that is missing stops the open with an error naming the lookup field). Its rows are read
// into a keyed list when a value is first needed; the list is forgotten, and read again when
// next needed, whenever the lookup dataset opens, closes, reads its rows again, jumps to
// another row, deletes one or ends an edit or insert (a step to the next row keeps it). A
// closed or destroyed lookup dataset gives Null; rows read before keep their values until
// they are read again (refresh).

#include "platform/db/FieldTypes.h"

#include <QString>

class DataSet;

enum FieldKind { fkData, fkCalculated, fkLookup };

struct CalcFieldDef {
    QString name{};
    FieldType type = ftUnknown;   // a lookup field without one takes its result field's type
    int size = 0;                 // characters of a string field
    FieldKind kind = fkCalculated;
    // Lookup fields: ";"-separated key fields of this dataset, the dataset to look in, its
    // ";"-separated key fields (as many) and the field whose value is taken.
    QString keyFields{};
    DataSet* lookupDataSet = nullptr;
    QString lookupKeyFields{};
    QString lookupResultField{};
};
