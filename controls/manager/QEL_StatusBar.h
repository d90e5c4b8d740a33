#pragma once
// A status bar of panels side by side: each with a bevel (none or lowered), a style (text or
// drawn by its owner through OnDrawPanel), a width in pixels, and a text.

#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

enum TStatusPanelBevel { pbNone, pbLowered };
enum TStatusPanelStyle { psText, psOwnerDraw };

struct TStatusPanel {
    TStatusPanelBevel Bevel = pbLowered;
    TStatusPanelStyle Style = psText;
    int Width = 50;
    QString Text;
};

class TStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* Parent = nullptr);

    // Painter, the panel's number and its rectangle (inside the bevel).
    using TDrawPanelEvent = std::function<void(TStatusBar* Sender, QPainter& Painter, int Panel, const QRect& Rect)>;
    TDrawPanelEvent OnDrawPanel;

    std::vector<TStatusPanel>& Panels() { return FPanels; }
    const std::vector<TStatusPanel>& Panels() const { return FPanels; }
    // Sets a panel's text and repaints.
    void SetPanelText(int Panel, const QString& Text);
    // The rectangle of a panel inside its bevel.
    QRect PanelRect(int Panel) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::vector<TStatusPanel> FPanels;
};
