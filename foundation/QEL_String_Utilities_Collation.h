#pragma once
// The Czech alphabetical order of the component library: the upper-case and rank tables over
// the 256 characters of code page 1250, and the successor letters with which the quick filter
// builds an exclusive upper bound for a prefix search ("Nov" -> < "Now", "Bač" -> < "Bad").
//
// Texts are QStrings; a character is looked up by its code in Windows-1250. Characters that
// code page cannot hold are compared by their Unicode upper case.

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>

// Fills UpperTable and RankTable. Runs by itself before the first use; calling it again
// rebuilds the same tables.
void InitCollationTables();

// Code 0..32 map to themselves, every other code to the code of its upper-case letter.
const std::array<unsigned char, 256>& UpperTable();
// A rank per code: two codes have the same rank exactly when their upper-case forms are the
// same character; ranks follow the case-insensitive Czech order of the single characters.
const std::array<unsigned char, 256>& RankTable();

// Replaces every entry T[1..255] by the position of its value in the list of all 255 values
// sorted by the case-insensitive Czech comparison of single characters.
void BuildCollationRanks(std::array<unsigned char, 256>& T);

// The 132 letters of the Czech table (a lower-case letter followed by its upper case) and,
// at the same positions, the letter that follows each in the alphabet ("]" after z).
const QString& CzechAlphabet();
const QString& CzechSuccessors();

// Code page 1250 code of a character, -1 when the code page cannot hold it.
int Cp1250Code(QChar Ch);
// The character of a code page 1250 code (an undefined code gives the C1 control of that code).
QChar Cp1250Char(int Code);

// The upper-case form of Ch from UpperTable.
QChar UpCaseChar(QChar Ch);

// Case-insensitive comparison of two texts by RankTable, character by character, then by
// length (<0, 0, >0). Used to keep lists of texts in order.
int CompareCollationText(QStringView A, QStringView B);

// Case-insensitive equality of Len characters of two buffers (true for Len 0). Both must hold
// at least Len characters.
bool SameTextBuf(const QChar* P1, const QChar* P2, int Len);

// The character that follows Ch for an exclusive upper bound:
//  - ToEnd: "]" whatever Ch is (used after a trailing "ch", which sorts behind "h");
//  - otherwise, with CzechOrder, the successor of a letter of CzechAlphabet;
//  - otherwise the character with the next code in code page 1250 (255 gives 0).
QChar NextCollationLetter(QChar Ch, bool ToEnd, bool CzechOrder);
