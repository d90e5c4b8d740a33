#pragma once
// The shape of a select statement as far as writing its rows back is concerned: whether it
// reads one table without anything that makes a result row other than a row of that table.

#include <QString>

struct SelectShape {
    QString table;   // the table as the statement writes it (quoted or not); empty: not one table
    QString keyOf;   // the name the statement knows the table by: its alias, else the table
    qsizetype listAt = 0;   // where the select list starts in the statement
    qsizetype fromAt = 0;   // where its FROM starts
    bool star = false;      // the select list is "*"
};

// A select of the form "select <columns> from <table> [<alias>] [where ...] [order by ...]"
// (also "plan", "rows", "for update" after the table): the statement starts with SELECT (no
// comment before it), has no DISTINCT, ALL, FIRST or SKIP after it, and no UNION, GROUP BY,
// HAVING or JOIN, no second table and no derived table or procedure outside parentheses.
// Anything else gives an empty shape. Comments, texts in quotes and quoted names are read as
// the SQL of both engines reads them.
SelectShape singleTableSelect(const QString& sql);
