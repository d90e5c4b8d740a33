#pragma once
// SQL text pieces of the library's query class: clause keywords found in a line, the items
// of a WHERE or ORDER BY line checked before they go into a statement, and the user lists of
// a settings store taken apart.
//
// A condition list, wherever its items come from (a form, a control, a settings store), may
// only narrow the rows: its items joined with " and " must stay inside the parentheses that
// the list is put in. Single items need not be whole: a saved filter "A AND B" arrives as the
// items "(A" and "B)". The joined condition is refused when a quote is left open, a
// parenthesis closes that it did not open or stays open, or it holds a comment, a ";" or a
// line break. Literals and quoted names are read as the engine that runs the statement reads
// them (SqlSyntax), so that no literal can hide a parenthesis from the check; a form that the
// syntax cannot be sure of is refused. An ORDER BY item is one sort key: a field, a position
// or a function of fields, optionally with a collation, a direction and a place for Nulls.

#include <QString>
#include <QStringList>

// How an engine's lexer reads literals and quoted names:
//  - Firebird: '...', "name" and q'{...}' (any delimiter, paired for ( [ { <);
//  - LocalSql (the desktop tables' SQL): '...', "name", [name] and `name`; $, @, : and # begin
//    variables;
//  - Common: when the engine is not known: only '...' and "name", which both read alike;
//    the other forms are refused.
enum class SqlSyntax { Common, Firebird, LocalSql };

// Where `keyword` ("where", "order by") begins in `line` as whole words (blanks between
// them), without regard to case and outside quotes and comments; -1 when it does not.
qsizetype FindClauseKeyword(const QString& line, const QString& keyword);

// What is wrong with a condition (a list's items joined with " and "); empty when nothing is.
QString ConditionProblem(const QString& condition, SqlSyntax syntax = SqlSyntax::Common);
// What is wrong with an ORDER BY item; empty when nothing is.
QString OrderItemProblem(const QString& item, SqlSyntax syntax = SqlSyntax::Common);

// A stored list ("A=1,B in (1,2),C='x,y'") split at the commas that separate items: those
// outside quotes and outside parentheses, and those directly inside a parenthesis that opens
// the text (a saved filter "(A=1,B=2)" is the items "(A=1" and "B=2)"), not those of a value
// list or a function's arguments. An empty text gives an empty list.
QStringList SplitStoredItems(const QString& text, SqlSyntax syntax = SqlSyntax::Common);
