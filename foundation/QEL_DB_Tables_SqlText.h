#pragma once
// SQL text pieces of the library's query class: clause keywords found in a line, the items
// of a WHERE or ORDER BY line checked before they go into a statement, and the user lists of
// a settings store taken apart.
//
// An item of a condition list, wherever it comes from (a form, a control, a settings store),
// may only narrow the rows: it must stay inside its own parentheses. It is refused when a
// quote is left open, a parenthesis closes that it did not open or stays open, or it holds a
// comment, a ";" or a line break. An ORDER BY item is one sort key: a field, a position or a
// function of fields, optionally with a collation, a direction and a place for Nulls.

#include <QString>
#include <QStringList>

// Where `keyword` ("where", "order by") begins in `line` as whole words (blanks between
// them), without regard to case and outside quotes and comments; -1 when it does not.
qsizetype FindClauseKeyword(const QString& line, const QString& keyword);

// What is wrong with a condition item; empty when nothing is.
QString ConditionItemProblem(const QString& item);
// What is wrong with an ORDER BY item; empty when nothing is.
QString OrderItemProblem(const QString& item);

// A stored list ("A=1,B in (1,2),C='x,y'") split at the commas that separate items, not at
// those inside parentheses or quotes. An empty text gives an empty list.
QStringList SplitStoredItems(const QString& text);
