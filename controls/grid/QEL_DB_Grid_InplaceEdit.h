#pragma once
// TQELDBGridInplaceEdit: the editor the data grid opens in its current cell. A line edit; in a
// column whose button style is the ellipsis it has a button at its right, which the grid's
// OnEditButtonClick answers. The button shows the picture the grid's GetButtonBitmap gives
// (copied from its pixel (1, 1) to 3 pixels from the button's left and 2 from its top, one
// more each way while pressed, inside a raised edge that is flat while pressed), or three
// dots without one.
//
// The editor follows its cell's field: typing follows the field's edit mask
// (QEL_MaskValidator.h: each position takes what the mask allows, in the case it asks for,
// the cursor passes the literals, and the text is the mask's edit text, as the field takes
// it) and the text is placed by the field's alignment.

#include "controls/grid/QEL_DB_Grid.h"

#include <QLineEdit>

class Field;
class TQELDBGridEditButton;
class TQELMaskValidator;

class TQELDBGridInplaceEdit : public QLineEdit {
    Q_OBJECT

public:
    TQELDBGridInplaceEdit(QWidget* Parent, bool Ellipsis, TGetButtonBitmapEvent GetButtonBitmap);

    // Called when the ellipsis button is clicked.
    std::function<void()> OnButtonClick;
    // The ellipsis button; nullptr without one.
    QWidget* Button() const;
    // The picture the grid gives for the button (null without one).
    QPixmap ButtonBitmap();

    // Takes the field's name, edit mask and alignment.
    void FollowField(const Field* F);
    // The field the editor was opened for: what it holds goes there, wherever the grid's
    // current cell is meanwhile.
    const QString& FieldName() const { return FFieldName; }
    // Shows the field's edit text (a number in its Czech form, "0,5"); with an edit mask as
    // the mask places it.
    void ShowField(const Field* F);
    // The text as the field takes it (Field::setEditText): with an edit mask every position,
    // blank ones included, so that the field says which one is missing.
    QString FieldText() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TQELDBGridEditButton* FButton = nullptr;
    TGetButtonBitmapEvent FGetButtonBitmap;
    TQELMaskValidator* FTyping;   // the field's edit mask
    QString FFieldName;
};
