#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"

#include "controls/widgets/QEL_MaskValidator.h"
#include "platform/db/Field.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

class TQELDBGridEditButton : public QWidget {
public:
    explicit TQELDBGridEditButton(TQELDBGridInplaceEdit* Edit) : QWidget(Edit), FEdit(Edit)
    {
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect r = rect();
        painter.fillRect(r, palette().color(QPalette::Button));
        // Raised, or flat while pressed.
        if (FPressed)
            qDrawPlainRect(&painter, r, palette().color(QPalette::Dark), 1);
        else
            qDrawWinPanel(&painter, r, palette(), false);
        const int shift = FPressed ? 1 : 0;
        const QPixmap bitmap = FEdit->ButtonBitmap();
        painter.setClipRect(r.adjusted(2, 2, -2, -2));
        if (!bitmap.isNull()) {
            painter.drawPixmap(QPoint(3 + shift, 2 + shift), bitmap, bitmap.rect().adjusted(1, 1, 0, 0));
            return;
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        const int y = r.height() / 2 + shift;
        for (int i = -1; i <= 1; ++i)
            painter.drawPoint(r.width() / 2 + 3 * i + shift, y);
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        FPressed = true;
        update();
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        const bool inside = rect().contains(Event->position().toPoint());
        if ((Event->buttons() & Qt::LeftButton) && inside != FPressed) {
            FPressed = inside;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        const bool click = FPressed && rect().contains(Event->position().toPoint());
        FPressed = false;
        update();
        if (click && FEdit->OnButtonClick)
            FEdit->OnButtonClick();
    }

private:
    TQELDBGridInplaceEdit* FEdit;
    bool FPressed = false;
};

TQELDBGridInplaceEdit::TQELDBGridInplaceEdit(QWidget* Parent, bool Ellipsis, TGetButtonBitmapEvent GetButtonBitmap)
    : QLineEdit(Parent), FGetButtonBitmap(std::move(GetButtonBitmap)), FTyping(new TQELMaskValidator(this))
{
    setFrame(false);
    if (Ellipsis)
        FButton = new TQELDBGridEditButton(this);
}

QWidget* TQELDBGridInplaceEdit::Button() const
{
    return FButton;
}

QPixmap TQELDBGridInplaceEdit::ButtonBitmap()
{
    QPixmap bitmap;
    if (FGetButtonBitmap)
        FGetButtonBitmap(this, bitmap);
    return bitmap;
}

void TQELDBGridInplaceEdit::FollowField(const Field* F)
{
    FFieldName = F ? F->fieldName() : QString();
    FTyping->SetMask(F ? F->editMask() : QString());
    // A mask bounds the length itself (its edit text may be longer than the value); without
    // one the length the grid set stays.
    if (FTyping->Masked())
        setMaxLength(32767);
    const int horizontal = F ? F->alignment() & Qt::AlignHorizontal_Mask : int(Qt::AlignLeft);
    setAlignment(Qt::Alignment(horizontal) | Qt::AlignVCenter);
}

void TQELDBGridInplaceEdit::ShowField(const Field* F)
{
    if (!F)
        clear();
    else
        // The field's edit text (a number in its Czech form, "0,5"); with a mask, every
        // position with the mask's blank where nothing is.
        FTyping->SetText(F->editText());
}

QString TQELDBGridInplaceEdit::FieldText() const
{
    return text();
}

void TQELDBGridInplaceEdit::resizeEvent(QResizeEvent* Event)
{
    QLineEdit::resizeEvent(Event);
    if (!FButton)
        return;
    // The button keeps its part of the cell; the text is written beside it.
    const int width = std::min(height(), style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    FButton->setGeometry(this->width() - width, 0, width, height());
    setTextMargins(0, 0, width, 0);
}

