#pragma once
// Saved user filters on a query. The filter text the store keeps and the filter dialog
// compares is in field names (NAZEV='x' AND CENA>5, see TQELUserFilter::BuildFilterText); a
// query takes its user filter into its SQL, where three things read differently:
//
//   - a test for a blank value: "NAZEV=NULL" selects nothing in SQL; it is "NAZEV IS NULL"
//     ("<>NULL": "IS NOT NULL");
//   - a field name that is no plain upper-case identifier ([ČÍSLO], nazev) is quoted: "ČÍSLO";
//   - a Boolean field compared with 1 or 0 is compared with TRUE or FALSE.
//
// Literals ('...', quotes doubled) and everything else stay as they are. The way back undoes
// exactly these, so that a filter found applied on a query reads as the text it came from.

#include <QString>

class DataSet;

// A field name as the filter text writes it: plain (NAZEV) when the filter parser reads it
// back as one word on any system, else in brackets ([ČÍSLO]).
QString FilterTextFieldName(const QString& Name);

// The filter text as a condition of the query's SQL; Fields gives the types of its fields.
QString FilterTextToQuerySql(const QString& Text, const DataSet* Fields);

// A condition made by FilterTextToQuerySql back as the filter text.
QString QuerySqlToFilterText(const QString& Sql);
