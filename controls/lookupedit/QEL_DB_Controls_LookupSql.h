#pragma once
// The SQL texts of the lookup edit's checks: the statement that looks a typed text (or a key
// value) up in a lookup table, the lookup condition put into a query lookup's own SQL text,
// and the column names of a select list.
//
// Whatever comes from outside the program (the text the user typed, a key value read from a
// dataset, a stored key) reaches a statement only as a literal in apostrophes with every
// apostrophe inside doubled, in every form of the comparison; this is the literal syntax of
// both engines (Firebird and the desktop tables' SQL), neither of which reads a backslash as an
// escape. Field names, the table name and the filter lines come from the lookup definition of
// the program and are written as they are.
//
// The comparisons, F being the key field (a value is given) or the display field (the typed
// text), T the quoted literal:
//   case-sensitive                  F = T
//   SQL server                      F collate PXW_CSY = T collate PXW_CSY
//   desktop tables                  UPPER(F) = UPPER(T)
//   SQL server, folded (see below)  UPPER(F collate PXW_CSY) = UPPER(T collate PXW_CSY)
// The folded form is what the lookup edit runs when the server compared "collate PXW_CSY"
// with regard to case (Firebird 3 does) and the typed text was not found. A key value is
// compared case-sensitively on an SQL server (the keys are integers, to which no collation
// applies), on desktop tables in upper case.

#include <QString>
#include <QStringList>

// Text as an SQL string literal: in apostrophes, each apostrophe inside doubled.
QString LookupSqlLiteral(const QString& Text);

enum class TLookupCompare { CaseSensitive, Collate, Upper, FoldedCollate };

// The comparison of the field expression with the literal of Text.
QString LookupComparison(const QString& FieldExpr, const QString& Text, TLookupCompare Compare);

// The table lookup's statement: "SELECT " + Columns + " FROM " + Table, then " WHERE " and the
// condition, then " AND " and each filter line.
QString TableLookupSql(const QStringList& Columns, const QString& Table, const QString& Condition,
                       const QStringList& FilterParams);

// The condition C (BaseCondition, then " and " and Comparison when that is not empty, then
// " AND " and each filter line) put into the SQL text Q: after the first WHERE and the
// character that follows it (with " AND " after C); else, as "WHERE " + C + " ", where the
// first of GROUP BY, HAVING, UNION, PLAN, ORDER BY begins; else appended after " WHERE ".
// Keywords are searched without regard to case.
QString InsertLookupCondition(const QString& Q, const QString& BaseCondition, const QString& Comparison,
                              const QStringList& FilterParams);

// Text without its first parenthesised group (from the first "(" to the ")" that closes it,
// both included); an empty text when that ")" is missing.
QString RemoveParenthesisGroup(const QString& Text);

// The names of the columns of a SELECT text (lines joined with CR LF), upper-cased: the name
// after " AS ", else the last word of the item after its last "." or blank; parenthesised
// groups are left out; the item that holds FROM is the last. A name equal to the one before
// it is not repeated.
void ParseSelectFields(const QStringList& Sql, QStringList& Columns);
