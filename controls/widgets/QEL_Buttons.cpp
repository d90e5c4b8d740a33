#include "controls/widgets/QEL_Buttons.h"

#include "foundation/QEL_System.h"

#include <QAction>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

// ---------------------------------------------------------------------------------------
// TSBTimer

void TSBTimer::Assign(const TSBTimer& Source)
{
    InitRepeatPause = Source.InitRepeatPause;
    RepeatPause = Source.RepeatPause;
    Enabled = Source.Enabled;
}

// ---------------------------------------------------------------------------------------
// TQELSpeedButton

TQELSpeedButton::TQELSpeedButton(QWidget* Parent)
    : QAbstractButton(Parent), FTimer(new TSBTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setGeometry(0, 0, 24, 23);
    connect(this, &QAbstractButton::clicked, this, &TQELSpeedButton::UserClick);
}

TQELSpeedButton::~TQELSpeedButton() = default;

void TQELSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TQELSpeedButton::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    if (Value == 0 && FDown) {
        FDown = false;
        update();
    }
    setCheckable(Value != 0);
    setChecked(FDown);
    UpdateExclusive();
}

void TQELSpeedButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    setChecked(Value);
    update();
    if (Value)
        UpdateExclusive();
}

void TQELSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    update();
}

void TQELSpeedButton::SetGlyph(const QPixmap& Value)
{
    FGlyph = Value;
    if (!FGlyph.isNull() && !FGlyph.hasAlphaChannel()) {
        const QImage image = FGlyph.toImage();
        FGlyph.setMask(FGlyph.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
    }
    if (!FGlyph.isNull() && FGlyph.height() > 0 && FGlyph.width() % FGlyph.height() == 0) {
        const int count = FGlyph.width() / FGlyph.height();
        FNumGlyphs = count >= 1 && count <= 4 ? count : 1;
    }
    updateGeometry();
    update();
}

void TQELSpeedButton::SetNumGlyphs(int Value)
{
    if (Value < 1 || Value > 4)
        return;
    FNumGlyphs = Value;
    update();
}

void TQELSpeedButton::SetHint(const QString& Value)
{
    FHint = Value;
    setToolTip(FShowHint ? ShortHint() : QString());
}

QString TQELSpeedButton::ShortHint() const
{
    return FHint.section(QLatin1Char('|'), 0, 0);
}

void TQELSpeedButton::SetShowHint(bool Value)
{
    FShowHint = Value;
    setToolTip(FShowHint ? ShortHint() : QString());
}

void TQELSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    update();
}

void TQELSpeedButton::SetSpacing(int Value)
{
    FSpacing = Value;
    update();
}

void TQELSpeedButton::SetMargin(int Value)
{
    FMargin = Value;
    update();
}

void TQELSpeedButton::SetTimer(TSBTimer* Value)
{
    if (Value)
        FTimer->Assign(*Value);
}

void TQELSpeedButton::SetAction(QAction* Value)
{
    disconnect(FActionChanged);
    FAction = Value;
    if (FAction) {
        FActionChanged = connect(FAction, &QAction::changed, this, &TQELSpeedButton::ActionChange);
        ActionChange();
    }
}

void TQELSpeedButton::ActionChange()
{
    if (!FAction)
        return;
    setEnabled(FAction->isEnabled());
    setVisible(FAction->isVisible());
    SetHint(FAction->toolTip());
    if (!FAction->icon().isNull()) {
        const QList<QSize> sizes = FAction->icon().availableSizes();
        SetGlyph(FAction->icon().pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()));
    }
    if (FAction->isCheckable())
        SetDown(FAction->isChecked());
    setText(QString());
}

void TQELSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->trigger();
}

void TQELSpeedButton::UserClick()
{
    try {
        Click();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TQELSpeedButton::RepeatTick()
{
    if (!FLButtonDown || !isEnabled() || !isVisible()) {
        FRepeatTimer->stop();
        return;
    }
    FRepeatTimer->setInterval(FTimer->RepeatPause);
    const QPointer<TQELSpeedButton> guard(this);
    try {
        Click();
    } catch (const std::exception& e) {
        if (guard)
            FRepeatTimer->stop();
        HandleApplicationException(e);
    }
}

void TQELSpeedButton::nextCheckState()
{
    SetDown(!FDown);
    // A button that stays down keeps its checked state in step.
    setChecked(FDown);
}

void TQELSpeedButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TQELSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TQELSpeedButton* button : siblings)
        if (button != this && button->FGroupIndex == FGroupIndex)
            button->GroupChanged(this);
}

void TQELSpeedButton::GroupChanged(TQELSpeedButton* Sender)
{
    if (Sender->FDown && FDown) {
        FDown = false;
        setChecked(false);
        update();
    }
    FAllowAllUp = Sender->FAllowAllUp;
}

void TQELSpeedButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FLButtonDown = true;
    QAbstractButton::mousePressEvent(Event);
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->modifiers(), Event->position().toPoint().x(),
                    Event->position().toPoint().y());
    if (FTimer->Enabled) {
        if (!FRepeatTimer) {
            FRepeatTimer = new QTimer(this);
            connect(FRepeatTimer, &QTimer::timeout, this, &TQELSpeedButton::RepeatTick);
        }
        FRepeatTimer->setInterval(FTimer->InitRepeatPause);
        FRepeatTimer->start();
    } else {
        delete FRepeatTimer;
        FRepeatTimer = nullptr;
    }
}

void TQELSpeedButton::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FLButtonDown = false;
    const QPointer<TQELSpeedButton> guard(this);
    QAbstractButton::mouseReleaseEvent(Event);
    if (!guard)
        return;
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->modifiers(), Event->position().toPoint().x(),
                  Event->position().toPoint().y());
    if (guard && FRepeatTimer)
        FRepeatTimer->stop();
}

void TQELSpeedButton::mouseMoveEvent(QMouseEvent* Event)
{
    QAbstractButton::mouseMoveEvent(Event);
    if (OnMouseMove)
        OnMouseMove(this, Event->modifiers(), Event->position().toPoint().x(), Event->position().toPoint().y());
}

void TQELSpeedButton::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QAbstractButton::mouseDoubleClickEvent(Event);
    if (OnDblClick)
        OnDblClick(this);
}

bool TQELSpeedButton::event(QEvent* Event)
{
    if (Event->type() == QEvent::HoverEnter || Event->type() == QEvent::HoverLeave)
        update();
    // A button that is disabled or hidden while held gets no release: it is let go here.
    if ((Event->type() == QEvent::EnabledChange && !isEnabled()) || Event->type() == QEvent::Hide) {
        FLButtonDown = false;
        if (FRepeatTimer)
            FRepeatTimer->stop();
    }
    return QAbstractButton::event(Event);
}

// ---------------------------------------------------------------------------------------
// Painting

QPixmap TQELSpeedButton::GlyphImage(int Index) const
{
    const int width = FGlyph.width() / FNumGlyphs;
    return FGlyph.copy(Index * width, 0, width, FGlyph.height());
}

QPixmap TQELSpeedButton::CurrentGlyphImage() const
{
    if (FGlyph.isNull())
        return QPixmap();
    if (!isEnabled()) {
        if (FNumGlyphs >= 2)
            return GlyphImage(1);
        QStyleOption option;
        option.initFrom(this);
        return style()->generatedIconPixmap(QIcon::Disabled, GlyphImage(0), &option);
    }
    if (FDown && FNumGlyphs >= 4)
        return GlyphImage(3);
    if ((FDown || isDown()) && FNumGlyphs >= 3)
        return GlyphImage(2);
    return GlyphImage(0);
}

QSize TQELSpeedButton::sizeHint() const
{
    const QPixmap glyph = FGlyph.isNull() ? QPixmap() : GlyphImage(0);
    const QSize textSize = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int gap = glyph.isNull() || text().isEmpty() ? 0 : 4;
    const int w = horizontal ? glyph.width() + gap + textSize.width() : qMax(glyph.width(), textSize.width());
    const int h = horizontal ? qMax(glyph.height(), textSize.height()) : glyph.height() + gap + textSize.height();
    return QSize(qMax(24, w + 8), qMax(23, h + 6));
}

void TQELSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool sunken = isDown() || FDown;
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FDown)
        option.state |= QStyle::State_On;
    if (FFlat)
        option.state |= QStyle::State_AutoRaise;
    if (!FFlat || sunken || (isEnabled() && underMouse()))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    // Glyph and caption: Margin is the distance from the edge on the glyph's side (-1:
    // both centred), Spacing the gap between them (-1: the caption centred in what is left).
    const QPixmap glyph = CurrentGlyphImage();
    const QString caption = text();
    const QSize textSize = caption.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, caption);
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const QRect client = rect();
    const int glyphLen = glyph.isNull() ? 0 : (horizontal ? glyph.width() : glyph.height());
    const int textLen = caption.isEmpty() ? 0 : (horizontal ? textSize.width() : textSize.height());
    const int avail = horizontal ? client.width() : client.height();
    int margin = FMargin;
    int spacing = glyphLen == 0 || textLen == 0 ? 0 : FSpacing;
    if (margin < 0) {
        if (spacing < 0) {
            spacing = (avail - glyphLen - textLen) / 3;
            margin = spacing;
        } else {
            margin = (avail - glyphLen - spacing - textLen) / 2;
        }
    } else if (spacing < 0) {
        spacing = (avail - margin - glyphLen - textLen) / 2;
    }
    const int shift = sunken ? 1 : 0;
    // Offsets along the main axis, from the glyph's side.
    const int glyphPos = margin;
    const int textPos = margin + glyphLen + spacing;
    QPoint glyphAt, textAt;
    switch (FLayout) {
    case blGlyphLeft:
        glyphAt = QPoint(glyphPos, (client.height() - glyph.height()) / 2);
        textAt = QPoint(textPos, (client.height() - textSize.height()) / 2);
        break;
    case blGlyphRight:
        glyphAt = QPoint(avail - glyphPos - glyphLen, (client.height() - glyph.height()) / 2);
        textAt = QPoint(avail - textPos - textLen, (client.height() - textSize.height()) / 2);
        break;
    case blGlyphTop:
        glyphAt = QPoint((client.width() - glyph.width()) / 2, glyphPos);
        textAt = QPoint((client.width() - textSize.width()) / 2, textPos);
        break;
    case blGlyphBottom:
        glyphAt = QPoint((client.width() - glyph.width()) / 2, avail - glyphPos - glyphLen);
        textAt = QPoint((client.width() - textSize.width()) / 2, avail - textPos - textLen);
        break;
    }
    if (!glyph.isNull())
        painter.drawPixmap(glyphAt + QPoint(shift, shift), glyph);
    if (!caption.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(textAt + QPoint(shift, shift), textSize), Qt::TextShowMnemonic, caption);
    }
}
