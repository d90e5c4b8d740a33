#pragma once
// Typing into a control that takes a field's edit mask, key by key, and what the control then
// shows and the field holds: one table for every such control (the lookup edit, its multi-line
// text area, the grid's in-place editor). The field is the partner's postal code (PSC,
// varchar(6)).

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace testsupport {

struct MaskTypingCase {
    const char* mask;
    // Typed key by key into the emptied editor: "\b" Backspace, "\x7f" Delete, "\x01" Home,
    // "\x06" Right, "\x16" Ctrl+V; any other character its own key.
    const char* keys;
    const char* shown;    // the editor's text afterwards
    const char* stored;   // the field's value
    const char* clipboard = nullptr;   // what Ctrl+V pastes
};

inline const MaskTypingCase kMaskTypingCases[] = {
    // "!": the blanks of a group lie at its start while typing, where the field keeps them;
    // Backspace and Delete close the group up again.
    {"!999;0;_", "5", "__5", "  5"},
    {"!999;0;_", "123\b", "_12", " 12"},
    {"!999;0;_", "123\x01\x7f", "_23", " 23"},
    {"!99-99;1;_", "5-7", "_5-_7", " 5- 7"},
    {"!99-99;1;_", "123", "12-_3", "12- 3"},
    // Past the last position nothing more is taken.
    {"!999;0;_", "1234", "123", "123"},
    // A literal ";" is a literal like any other: typed past, saved or not.
    {"99\\;99;1;_", "1x2;34", "12;34", "12;34"},
    {"99\\;99;0;_", "1234", "12;34", "1234"},
    // Pasted, as typed.
    {"!99-99;1;_", "\x16", "12-_3", "12- 3", "12-3"},
    {"99\\;99;0;_", "\x16", "12;34", "1234", "1a2;34"},
    // Backspace and Delete pass the literal beside the cursor and take the digit beyond it.
    {"000 00;1;_", "60200\b\b\b311", "603 11", "603 11"},
    {"000 00;1;_", "60200\x01\x06\x06\x06\x7f"
                   "1",
     "602 10", "602 10"},
};

// Presses the keys of a case into the widget that has the focus.
inline void pressMaskKeys(const MaskTypingCase& c)
{
    if (c.clipboard)
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    for (const char* k = c.keys; *k; ++k) {
        QWidget* w = QApplication::focusWidget();
        switch (*k) {
        case '\b': QTest::keyClick(w, Qt::Key_Backspace); break;
        case '\x7f': QTest::keyClick(w, Qt::Key_Delete); break;
        case '\x01': QTest::keyClick(w, Qt::Key_Home); break;
        case '\x06': QTest::keyClick(w, Qt::Key_Right); break;
        case '\x16': QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); break;
        default: QTest::keyClick(w, *k); break;
        }
    }
}

// Empties the focused editor as a user does: all selected, Delete.
inline void emptyFocusedEditor()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
}

} // namespace testsupport
