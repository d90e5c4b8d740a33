#pragma once
// How the lookup dialog component lays out the rows of a lookup: the columns a lookup shows
// (DisplayFields lines), the fields it hands back (OutputFields), the filter and order of its
// table or query, and the probe line that lets a query describe its columns without reading
// rows.
//
// A DisplayFields line holds three or four "|"-separated tokens: field name, column title,
// display width in characters (a whole number) and an optional fourth token, the display
// format of a float or date-time column, or "R" for a memo column holding rich text.
//
// The datasets here make their fields anew whenever they open (a quick filter reopens a
// query, for one), so the layout is given to the dataset, which keeps it across opens
// (DataSet::setFieldDisplays).

#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TQELDataSetCore;
class TQELLookupParams;
class TQELTable;

// A memo field shown as rich text carries this tag.
constexpr int kRichTextFieldTag = -15;

// One column of a lookup.
struct TLookupColumn {
    QString FieldName;
    QString Label;
    int Width = 0;
    QString Format;   // fourth token; may be empty

    // A line "name|label|width[|format]"; a width that is not a whole number raises
    // "'<width>' is not a valid integer value".
    static TLookupColumn Parse(const QString& Line);
};

// The columns of DisplayFields lines, in order.
QVector<TLookupColumn> ParseLookupColumns(const QStringList& DisplayFields);

// The first token of each line (the field names of DisplayFields lines).
QStringList LookupColumnNames(const QStringList& Lines);

// The displays of a lookup's fields (DataSet::setFieldDisplays): each column's field gets its
// label and width, a float field the fourth token as its format, a date or time field the
// fourth token or "dd.mm.yyyy" and right alignment, a memo with "R" the rich-text tag, all
// visible in the order of the columns; the Hidden fields follow, invisible. Defs give the
// fields' types.
QVector<FieldDisplay> LookupFieldDisplays(const FieldDefs& Defs, const QVector<TLookupColumn>& Columns,
                                          const QStringList& Hidden = {});

// The names of Extra that neither Columns nor an earlier item of Extra name.
QStringList LookupHiddenFields(const QVector<TLookupColumn>& Columns, const QStringList& Extra);

// Raises the dataset's field-not-found error for the first name that the columns of DataSet
// (open, or as its database describes them) lack.
void CheckLookupFields(DataSet* DataSet, const QVector<TLookupColumn>& Columns, const QStringList& Hidden = {});

// The probe line a query's SQL text gets while its columns are read: "and " when the upper-
// cased text holds WHERE, else "where "; then Name; then "='1.1.1'" when Name holds "DATUM",
// else "='0' collate PXW_CSY" on an SQL server, else "='0'". The values are constants; Name is
// the source expression the text itself uses for the first display field.
QString LookupProbeLine(const QStringList& SqlText, const QString& Name, bool SQLBased);

// The first "."-separated token of a LookupTable.
QString LookupTableName(const QString& LookupTable);

// Table set-up on an SQL server: the unique field, from the table's first unique index, else
// "ID_" + the name (without its view prefix: the second ";"-separated token of LookupTable,
// "VIEW_" when empty) when the table has such a field. The table's ViewPrefix is cleared when
// an index gives the field, and set to the prefix when the name holds it.
QString FindLookupUniqueField(TQELTable* Table, const QString& LookupTable);

// Filter and order of a lookup dataset from the lookup's working lists: both lists and user
// lists cleared; Filter.Params := the working FilterParams; with SortEnabled, Sort.Params :=
// the working SortParams, else (no sort lines) the first display field sorts as a user item;
// Filter active, Sort active with SortEnabled.
void SetLookupParams(TQELDataSetCore* Core, TQELLookupParams* Params, bool SortEnabled);

// The text values of the named fields of the dataset's current record, in order (a name the
// dataset lacks raises its field-not-found error).
QStringList LookupFieldValues(DataSet* DataSet, const QStringList& Names);
