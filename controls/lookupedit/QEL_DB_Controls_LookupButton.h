#pragma once
// The three-dots button inside every lookup edit: a small widget wholly covered by one speed
// button, whose glyph is "TRI_TECKY" unless another is set.
//
// A left press on the button first gives the focus to FocusControl (when that takes the focus
// by Tab, can take it and has not got it), else to the lookup button itself when it has
// TabStop. The click of the user then runs OnButtonClick.

#include "controls/widgets/QEL_Buttons.h"

#include <QPointer>
#include <QWidget>

class TLookupButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QWidget* FocusControl READ GetFocusControl WRITE SetFocusControl)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool TabStop READ GetTabStop WRITE SetTabStop)
    Q_PROPERTY(TNotifyEvent OnButtonClick READ GetOnButtonClick WRITE SetOnButtonClick)
    Q_PROPERTY(TNotifyEvent OnEnter READ GetOnEnter WRITE SetOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ GetOnExit WRITE SetOnExit)

public:
    explicit TLookupButton(QWidget* Parent = nullptr);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The inner speed button.
    TQELSpeedButton* Button() const { return FButton; }

    QWidget* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
    QPixmap GetGlyph() const { return FButton->GetGlyph(); }
    // A null picture is ignored; a picture twice as wide as high is two glyphs, else one.
    void SetGlyph(const QPixmap& Value);
    bool GetEnabled() const { return isEnabled(); }
    void SetEnabled(bool Value);
    bool GetTabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }
    TNotifyEvent GetOnButtonClick() const { return OnButtonClick; }
    void SetOnButtonClick(const TNotifyEvent& Value) { OnButtonClick = Value; }
    TNotifyEvent GetOnEnter() const { return OnEnter; }
    void SetOnEnter(const TNotifyEvent& Value) { OnEnter = Value; }
    TNotifyEvent GetOnExit() const { return OnExit; }
    void SetOnExit(const TNotifyEvent& Value) { OnExit = Value; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void ButtonClick(QObject* Sender);
    void ButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    TQELSpeedButton* FButton;
    QPointer<QWidget> FFocusControl;
};
