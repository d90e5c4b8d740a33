#pragma once
// TQELDBGridInplaceEdit: the editor the data grid opens in its current cell. A line edit; in a
// column whose button style is the ellipsis it has a button at its right, which the grid's
// OnEditButtonClick answers. The button shows the picture the grid's GetButtonBitmap gives
// (copied from its pixel (1, 1) to 3 pixels from the button's left and 2 from its top, one
// more each way while pressed, inside a raised edge that is flat while pressed), or three
// dots without one.

#include "controls/grid/QEL_DB_Grid.h"

#include <QLineEdit>

class TQELDBGridEditButton;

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

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TQELDBGridEditButton* FButton = nullptr;
    TGetButtonBitmapEvent FGetButtonBitmap;
};
