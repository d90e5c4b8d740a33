#include "platform/ui/FileCopyAnimation.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFrameMilliseconds = 60;

void DrawFolder(QPainter& p, const QRectF& r)
{
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top() - 4, r.width() * 0.4, 8), 2, 2);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(230, 190, 80));
    p.drawPath(tab);
    p.drawRoundedRect(r, 2, 2);
}

} // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent)
{
    Timer.setInterval(kFrameMilliseconds);
    connect(&Timer, &QTimer::timeout, this, &TAnimate::NextFrame);
}

void TAnimate::SetActive(bool On)
{
    if (On == Active())
        return;
    if (On) {
        CurrentFrame = 0;
        Timer.start();
    } else {
        Timer.stop();
    }
    update();
}

void TAnimate::NextFrame()
{
    CurrentFrame = CurrentFrame >= StopFrame ? 0 : CurrentFrame + 1;
    update();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const QRectF from(8, h * 0.45, w * 0.18, h * 0.45);
    const QRectF to(w - 8 - w * 0.18, h * 0.45, w * 0.18, h * 0.45);
    DrawFolder(p, from);
    DrawFolder(p, to);
    if (!Active())
        return;

    // The sheet flies on an arc from the left folder to the right one.
    const qreal t = StopFrame > 0 ? qreal(CurrentFrame) / StopFrame : 0;
    const qreal x = from.center().x() + (to.center().x() - from.center().x()) * t;
    const qreal y = from.top() - (h * 0.4) * 4 * t * (1 - t);
    const QRectF sheet(x - 7, y - 9, 14, 18);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(sheet.left() + 3, sheet.top() + 4 * i), QPointF(sheet.right() - 3, sheet.top() + 4 * i));
}
