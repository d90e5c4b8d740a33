// The panels of the status bar: laid out left to right, text drawn, owner-drawn ones handed
// to OnDrawPanel.

#include "controls/manager/QEL_StatusBar.h"

#include <QPainter>

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent) { setFixedHeight(fontMetrics().height() + 6); }

void TStatusBar::SetPanelText(int Panel, const QString& Text)
{
    if (Panel < 0 || Panel >= int(FPanels.size()) || FPanels[Panel].Text == Text)
        return;
    FPanels[Panel].Text = Text;
    update(PanelRect(Panel).adjusted(-2, -2, 2, 2));
}

QRect TStatusBar::PanelRect(int Panel) const
{
    int left = 0;
    for (int i = 0; i < Panel; ++i)
        left += FPanels[i].Width + 2;
    return QRect(left + 1, 1, FPanels[Panel].Width - 2, height() - 2);
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < int(FPanels.size()); ++i) {
        const TStatusPanel& p = FPanels[i];
        const QRect r = PanelRect(i);
        if (p.Bevel == pbLowered) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(r.adjusted(-1, -1, 0, 0));
        }
        if (p.Style == psOwnerDraw) {
            if (OnDrawPanel) {
                painter.save();
                OnDrawPanel(this, painter, i, r);
                painter.restore();
            }
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, p.Text);
        }
    }
}
