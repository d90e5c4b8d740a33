#pragma once
// The Czech collation of the user's locale, case ignored, as its collation elements: what a
// text weighs on the first level (letters, with "ch" behind "h", č behind c, ...) and on the
// second (accents). Two texts compare as their first-level weights, then as their second-level
// weights, each sequence element by element, a shorter sequence first.

#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace czech_collation {

struct Element {
    uint32_t primary;     // 0: the element weighs only on the second level (an accent)
    uint16_t secondary;   // 0: the element weighs only on the first level
};

// The elements of Text, in order, with the elements that weigh nothing on either level left out.
std::vector<Element> Elements(QStringView Text);

// The texts of more than one character that the collation weighs otherwise than character by
// character ("ch", "CH", ..., and "l·", where the dot weighs otherwise after an "l").
QStringList Contractions();

// The second-level weight of a letter without accent.
uint16_t CommonSecondary();

} // namespace czech_collation
