#pragma once
// The text area of a multi-line lookup edit (MultiLine): a plain-text editor laid over the
// edit between its frame and its button, the edit's focus proxy. The edit keeps the value (its
// text, with the line breaks) and decides what a key, a focus change and the context menu do,
// as it does for its own line; the area shows the lines and edits them (with a field's edit
// mask, every change is typed into the mask as the line types it).

#include <QPlainTextEdit>

class TQELDBLookupEdit;

class TLookupEditLines : public QPlainTextEdit {
public:
    explicit TLookupEditLines(TQELDBLookupEdit* Edit);

    // The plain-text editor's own handling of a key.
    void EditorKeyPress(QKeyEvent* Event) { QPlainTextEdit::keyPressEvent(Event); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    TQELDBLookupEdit* FEdit;
};
