#pragma once
// Windows as a test sees them: which of a kind are alive, where each first appeared (its frame
// and its client area at its show event), and whether that was the middle of its screen.

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>
#include <cstdlib>

namespace testsupport {

// The windows of type T alive now, shown or not (those closed for deletion gone first).
template <class T>
int liveWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w))
            ++n;
    return n;
}

// Notes the geometry of each window of type T as it is shown (frame, client area).
template <class T>
class ShowWatcher : public QObject {
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    QList<QPair<QRect, QRect>> shownAt;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto* w = qobject_cast<T*>(Watched); w && w->isWindow())
                shownAt << qMakePair(w->frameGeometry(), w->geometry());
        return false;
    }
};

// Centred on the screen, within the window frame that the desktop adds only once the window
// shows (a frame around it and a title bar on top).
inline bool centredOnScreen(const QPair<QRect, QRect>& At, const QRect& Screen)
{
    const auto [frame, client] = At;
    return std::abs(frame.center().x() - Screen.center().x()) <= (frame.width() - client.width()) / 2 + 1
        && std::abs(frame.center().y() - Screen.center().y()) <= frame.height() - client.height() + 1;
}

} // namespace testsupport
