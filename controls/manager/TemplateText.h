#pragma once
// The stored text of a record template: its lines, each ended by CR LF. A value line is the
// field's display label, "=" and the value; the value is everything after the first "=", so a
// value holding "=" comes back whole. A line "@" followed by text is the description; a
// description of several lines is stored as one "@" line per line, written last, and read back
// joined by line breaks (a store written with a single "@" line reads as before).

#include <QString>
#include <QStringList>

// The label of a value line (the text before its first "="); the whole line without "=".
QString TemplateLineLabel(const QString& Line);
// The value of a value line (all after its first "="); empty without "=".
QString TemplateLineValue(const QString& Line);
// True for a description line ("@...").
bool IsTemplateDescriptionLine(const QString& Line);

// The text stored for a template: its value lines, then its description.
QString TemplateText(const QStringList& Lines, const QString& Description);
// Splits a stored text into its value lines (empty lines dropped) and its description.
void SplitTemplateText(const QString& Text, QStringList& Lines, QString& Description);
