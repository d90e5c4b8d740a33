#pragma once
// The conditions of the quick filter: what a user types for a grid column turned into a
// filter condition for the column's field.
//
// Two kinds of condition are built:
//  - collate mode, for an SQL server: texts compare with " collate PXW_CSY" and the prefix
//    search ends at the Czech successor letter ("Nov" -> < "Now", "Bach" -> < "Bach]");
//  - otherwise, for desktop tables and TQELTable filters (the dataset filter syntax,
//    FilterExpression.h): no collation, the successor is the next character code.
// An operator at the start of the text ("<", "=", ">", "<=", ">=", "<>") chooses the
// comparison; numbers and dates also take a second bound (">5<9", "<5>9").
//
// Texts are searched without regard to letter case (Czech letters included), whatever the
// dataset and its engine: the field is compared as upper(F) with the typed text upper-cased
// ("bio" -> upper(PARTNER)>='BIO' and upper(PARTNER)<'BIP'; "živ" finds "ŽIVA"), and the
// contains search compares upper(F) like upper('%t%'). The text the quick filter remembers and
// shows stays as typed.
//
// Whatever is typed can only narrow the rows: a text or date reaches the condition as a
// quoted literal with every "'" doubled (in both kinds, also in the contains search and for
// fields the dataset lacks), a number only when it is one (written with a decimal point), a
// date only when it is a date (written as d.M.yyyy), a Boolean value as TRUE or FALSE.

#include "platform/db/FieldTypes.h"

#include <QChar>
#include <QString>
#include <QVariant>

// A two-part range whose second value is still missing: remembered like a condition, never
// applied, so that the condition in force stays while the user types the range.
const QString& IncompleteCondition();

struct TQuickCondition {
    QString Condition;        // "(...)", empty when there is none
    bool Incomplete = false;  // the text does not yet form a complete condition
    bool Ch = false;          // strings: the text ends in "ch" and got a blank appended
    QString Operator;         // the operator taken from the start of the text
};

// The separators of the filter texts: the Czech settings of the users' desktops.
constexpr QChar kFilterDecimalSeparator = u',';
constexpr QChar kFilterDateSeparator = u'.';
constexpr QChar kFilterTimeSeparator = u':';
bool IsThousandSeparator(QChar Ch);

// The field types that have a builder.
bool HasConditionBuilder(FieldType Type);
// True when Ch may start or extend the text for a field of that type.
bool IsFilterChar(QChar Ch, FieldType Type);
// "?" becomes "<" and ":" becomes ">" unless Ctrl is held.
QChar MapFilterChar(QChar Ch, bool CtrlDown);

// Takes "<", "=", ">", "<=", ">=" or "<>" from the start of Text; empty when there is none.
QString TakeOperator(QString& Text);

// F is the text that stands for the field (its SQL expression or its name).
// Text loses its operator and gains the blank of the "ch" rule, as the quick filter
// remembers it. LocalTable: the dataset is one of a desktop database, whose SQL orders texts by
// their characters' codes (the end of a prefix range follows that order; on a server without
// a collation it follows code page 1250).
TQuickCondition StringCondition(const QString& F, QString& Text, bool Collate, bool Contains, bool LocalTable);
TQuickCondition NumberCondition(const QString& F, const QString& Text);
// LocalTable: the dataset is a table of a desktop database (dates need both separators).
TQuickCondition DateCondition(const QString& F, const QString& Text, bool LocalTable);
// A Boolean field: the first character after the operator is the value, "A" (ano) TRUE and
// "N" (ne) FALSE, FALSE before TRUE ("A" -> (F=TRUE), ">N" -> (F>FALSE)); without one of them
// the text is incomplete.
TQuickCondition BooleanCondition(const QString& F, const QString& Text);
// A field the dataset does not have (or not yet: a closed dataset): the prefix search of a
// text for the dataset's kind (Collate as for StringCondition, with its "ch" rule), or the
// contains search; no operator is read, and it is always complete.
TQuickCondition GenericCondition(const QString& F, const QString& Text, bool Collate, bool Contains, bool LocalTable);

// A date as the user types it: "d.M.yyyy", "d.M.yy", or (not on a local table) "d.M" in the
// current year. An invalid QDate when it is not one.
class QDate;
QDate FilterTextToDate(const QString& Text, bool LocalTable);
bool IsValidDateText(const QString& Text, bool LocalTable);

// A plain value typed for the field a table is ordered by, read as the range of that order the
// table is narrowed to: from the value up to the value whose last typed digit is one more,
// carried over ("19" to 20, "2,9" to 3,0, "1.1.2019" to 1.1.2020, a day and month "15.12" to
// 15.1 of the next year), both ends included. A negative number runs from the value its last
// digit makes one further from zero up to itself ("-1": -2 to -1). A Boolean field runs from
// its value to itself ("A" true, "N" false). A field of another type runs from the text to the
// text with its last character's successor.
struct TQuickRange {
    QVariant Start, End;   // the keys of the range
    QString Condition;     // the same rows as a condition of F, for the table's count
};
// Text: a complete value without an operator, as the builder for Type accepts it.
TQuickRange IndexRange(FieldType Type, const QString& F, const QString& Text, bool LocalTable);

// The builder for the field's type; false (Result untouched) for a type without one.
bool FieldCondition(FieldType Type, const QString& F, QString& Text, bool Collate, bool Contains, bool LocalTable,
                    TQuickCondition& Result);
