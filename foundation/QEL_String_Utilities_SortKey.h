#pragma once
// Sort keys of the Czech order without regard to case: the locale's comparison of whole texts
// ("ch" behind "h", "č" behind "c", accents counting only between texts whose letters are
// the same, blanks and punctuation before digits and letters). Two texts compare as their keys
// compare byte by byte, a key that is the start of another first (QByteArray::compare), and
// are equal exactly when their keys are.
//
// A key is made once per text from tables over the 256 characters of code page 1250 and its
// digraphs, built once from the locale's collation; a text holding any other character is
// weighed by the locale's collation itself, in the same key form.

#include <QByteArray>
#include <QStringView>

// Appends the key of Text to Out.
void AppendCzechSortKey(QStringView Text, QByteArray& Out);

QByteArray CzechSortKey(QStringView Text);
