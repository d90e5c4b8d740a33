#pragma once
// Small text routines: taking separator-delimited texts apart and putting them together
// ('F1;F2', 'FIELD|Label|10', filter items joined with " and "), replacing characters and
// substrings. Positions are 1-based like the texts they describe.
//
// The Czech alphabetical order lives in QEL_String_Utilities_Collation.h, the ini text lists
// in QEL_String_Utilities_IniText.h; both are included here so that one include gives the unit.

#include <QChar>
#include <QString>
#include <QStringList>

// Clears List and fills it with the pieces of Text between the separators, empty pieces
// included ('a,,b' -> 'a', '', 'b'; 'a,' -> 'a', ''). An empty Text leaves List empty.
void SplitToList(const QString& Text, QChar Sep, QStringList& List);

// The scanner behind ExtractToken. With 0 < Pos <= length(Text): returns the text from Pos up
// to the next Sep and moves Pos behind that separator; without a further Sep returns the rest
// and sets Pos to -1. Otherwise returns '' and leaves Pos alone. Sep may be longer than one
// character; an empty Sep never occurs.
QString NextToken(const QString& Text, const QString& Sep, int& Pos);

// The N-th (1-based) Sep-delimited token of Text; '' for N <= 0 or when Text has fewer tokens
// ('a,b,' has two: a trailing separator yields no further token).
QString ExtractToken(const QString& Text, const QString& Sep, int N);

// Returns the part of Text before the first Sep and leaves in Text what follows it; without
// Sep returns the whole Text and empties it.
QString CutHead(QString& Text, const QString& Sep);

// The items joined with Sep between them.
QString JoinList(const QStringList& List, const QString& Sep);

// Number of characters of Text equal to Ch.
int CharCount(const QString& Text, QChar Ch);
// Every Ch replaced by Repl (which may be empty or longer: "'" -> "''").
QString ReplaceChar(const QString& Text, QChar Ch, const QString& Repl);
// ReplaceChar(Text, Ch, " ").
QString CharToSpace(const QString& Text, QChar Ch);
// Every character that occurs in CharSet replaced by Repl.
QString ReplaceChars(const QString& Text, const QString& CharSet, const QString& Repl);
// Every occurrence of Old replaced by New, case-sensitive, left to right; inserted text is
// never scanned again ('aaa', 'aa' -> 'a' gives 'aa'). An empty Old changes nothing.
QString ReplaceAllText(const QString& Text, const QString& Old, const QString& New);
// Text without any character whose code is 32 or less (inside as well as at the ends).
QString StripBlanks(const QString& Text);
// True when every character is '0'..'9' or '-' (also for '' and '--').
bool IsDigitsText(const QString& Text);

// Text as a whole number: leading blanks and one sign may come before the decimal digits,
// nothing after them. Anything else, an empty text or a number beyond the integer range
// raises EConvertError "'Text' is not a valid integer value".
int StrToInt(const QString& Text);

// Trimming as the system trims: characters with codes up to 32 count as blanks (so a
// non-breaking space or other Unicode white space is kept).
QString TrimBlanks(const QString& Text);
QString TrimLeftBlanks(const QString& Text);
QString TrimRightBlanks(const QString& Text);

#include "foundation/QEL_String_Utilities_Collation.h"
#include "foundation/QEL_String_Utilities_IniText.h"
