#pragma once
// Reading a value from an ini file written by hand or by a Windows program, the way Windows
// reads it: section and key names compare without regard to case, the value is the text
// after the first "=" with the blanks around it removed (and one pair of enclosing quotes),
// and nothing in it is special: backslashes, ";" and "," are kept, so a database name such
// as "server:C:\Data\KELVOR.FDB" comes back as written. Lines starting with ";" are comments.
// The file is UTF-8, or Windows-1250 when it is not valid UTF-8.

#include <QString>

// The value, or Default when the file, the section or the key does not exist. A file that
// exists but cannot be read raises EInOutError naming it.
QString ReadPlainIniString(const QString& FileName, const QString& Section, const QString& Ident, const QString& Default);
