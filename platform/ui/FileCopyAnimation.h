#pragma once
// TAnimate: the small file-copy animation a window plays while a long run copies data (a
// sheet of paper flying from one folder to the other), drawn in code frame by frame on a
// timer of its own, so that the run's work per row does not grow with it.

#include <QTimer>
#include <QWidget>

class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent = nullptr);

    // Frames 0..StopFrame, then from 0 again while active.
    int StopFrame = 34;

    bool Active() const { return Timer.isActive(); }
    void SetActive(bool On);
    int Frame() const { return CurrentFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void NextFrame();

    QTimer Timer;
    int CurrentFrame = 0;
};
