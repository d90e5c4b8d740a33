#pragma once
// A dataset's filter: a condition over its fields, in the dataset filter syntax that the
// library's filters, quick filter conditions and lookup parameters are written in:
//
//   condition  := and-term { OR and-term }
//   and-term   := not-term { AND not-term }
//   not-term   := NOT not-term | predicate
//   predicate  := operand [ compare operand | IS [NOT] NULL | [NOT] LIKE operand
//                         | [NOT] IN ( operand { , operand } ) ]
//   compare    := = | <> | != | < | > | <= | >=
//   operand    := field | 'text' ('' is a quote) | number (1, -3, 2.5, 2,5) | TRUE | FALSE
//               | NULL | UPPER(operand) | LOWER(operand) | ( condition )
//   field      := NAME | [any name] | "any name"
//
// Names are the dataset's field names, without regard to case. A constant compared with a
// field takes the field's type ("1.2.2024" for a date field); "= NULL" and "<> NULL" mean
// IS NULL and IS NOT NULL. Options: case-insensitive makes text comparisons ignore letter
// case; without "no partial compare" a text of two or more characters ending in "*"
// compared by "=" or "<>" matches the texts that begin with the rest (a lone "*" is itself).
//
// The condition becomes SQL of the dataset's driver in which every constant is a bound "?"
// value: a filter, wherever it comes from, can narrow the rows but never change the
// statement it is part of. A text that is not such a condition, or names a field the dataset
// lacks, raises EDatabaseError naming the condition and what is wrong with it.

#include "platform/db/Driver.h"
#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

enum FilterOption { FilterCaseInsensitive = 0x1, FilterNoPartialCompare = 0x2 };

struct SqlCondition {
    QString sql;               // empty when the text holds no condition
    QVector<QVariant> params;  // values of its "?" marks, in order
};

// The condition `text` as SQL of `dialect`; `quoteColumn` gives a column name as the driver
// writes it. An empty or blank text gives an empty condition. `notColumns` names fields of the
// dataset that are no columns (calculated and lookup fields): a condition on one is refused.
SqlCondition filterToSql(const QString& text, const FieldDefs& fields, int options, SqlDialect dialect,
                         const std::function<QString(const QString&)>& quoteColumn,
                         const QStringList& notColumns = {});

// Only checks the syntax (no fields known); throws as filterToSql does.
void checkFilterSyntax(const QString& text);
