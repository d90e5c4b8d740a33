#pragma once
// The speed button of the library's dialogs and tool bars.
//
// A speed button never takes the focus. Its click comes on release over the button. With a
// GroupIndex other than 0 it stays down once clicked: the buttons of one parent with the same
// GroupIndex are down one at a time, and with AllowAllUp (shared by the whole group) a click on
// the button that is down raises it. With GroupIndex 0 it is never down.
//
// Auto-repeat: with Timer.Enabled, holding the left button down gives a first extra click
// after Timer.InitRepeatPause milliseconds and then one every Timer.RepeatPause while it stays
// held (also when the pointer leaves the button); the normal click follows on release over the
// button. A button disabled or hidden while held stops repeating. A click handler that throws while repeating stops the repeat; its error goes to the
// application's error box (as does one thrown by a click of the user).
//
// Glyph: a picture of NumGlyphs images side by side: up, disabled, clicked, down. Setting a
// picture whose width is a whole multiple (1 to 4) of its height sets NumGlyphs to it. A
// picture without transparency takes the colour of its bottom left pixel as transparent.

#include "controls/widgets/QEL_Events.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QTimer;

// The repeat settings of a speed button.
class TSBTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int InitRepeatPause MEMBER InitRepeatPause)
    Q_PROPERTY(int RepeatPause MEMBER RepeatPause)
    Q_PROPERTY(bool Enabled MEMBER Enabled)

public:
    explicit TSBTimer(QObject* Owner = nullptr) : QObject(Owner) {}

    int InitRepeatPause = 400;   // ms from the press to the first repeated click
    int RepeatPause = 100;       // ms between further repeated clicks
    bool Enabled = false;        // the button repeats its click while held down

    // Copies the three settings.
    void Assign(const TSBTimer& Source);
};

class TQELSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ GetAllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ GetDown WRITE SetDown)
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(QPixmap Glyph READ GetGlyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ GetNumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(QString Hint READ GetHint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ GetShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint MEMBER ParentShowHint)
    Q_PROPERTY(TButtonLayout Layout READ GetLayout WRITE SetLayout)
    Q_PROPERTY(int Spacing READ GetSpacing WRITE SetSpacing)
    Q_PROPERTY(int Margin READ GetMargin WRITE SetMargin)
    Q_PROPERTY(bool StoredGlyph MEMBER StoredGlyph)
    Q_PROPERTY(bool StoredHint MEMBER StoredHint)
    Q_PROPERTY(TSBTimer* Timer READ GetTimer WRITE SetTimer)
    Q_PROPERTY(TNotifyEvent OnClick READ GetOnClick WRITE SetOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ GetOnDblClick WRITE SetOnDblClick)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

    explicit TQELSpeedButton(QWidget* Parent = nullptr);
    ~TQELSpeedButton() override;

    // Whether a form writer stores Glyph and Hint with the form (the locate window keeps the
    // hints of its buttons out of its stored form).
    bool StoredGlyph = true;
    bool StoredHint = true;
    bool ParentShowHint = false;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent GetOnClick() const { return OnClick; }
    void SetOnClick(const TNotifyEvent& Value) { OnClick = Value; }
    TNotifyEvent GetOnDblClick() const { return OnDblClick; }
    void SetOnDblClick(const TNotifyEvent& Value) { OnDblClick = Value; }

    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool GetDown() const { return FDown; }
    // Down in a group raises the group's other buttons; with GroupIndex 0 the button stays up;
    // the button that is down in a group without AllowAllUp cannot be raised.
    void SetDown(bool Value);
    QString GetCaption() const { return text(); }
    void SetCaption(const QString& Value) { setText(Value); }
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    QPixmap GetGlyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& Value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);   // 1 to 4; others are ignored
    QString GetHint() const { return FHint; }
    // The hint up to its first "|" (all of it without one): the text of the tool tip.
    QString ShortHint() const;
    void SetHint(const QString& Value);
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    TSBTimer* GetTimer() const { return FTimer; }
    void SetTimer(TSBTimer* Value);   // copies the settings

    // The action whose state the button shows and which a click triggers: enabled, visible,
    // hint, icon as glyph, checked as Down; the button never shows the action's text.
    QAction* GetAction() const { return FAction; }
    void SetAction(QAction* Value);

    // Runs OnClick (exceptions pass to the caller).
    virtual void Click();

    // The image of the glyph strip that the button shows now (none without a glyph).
    QPixmap CurrentGlyphImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool event(QEvent* Event) override;
    void nextCheckState() override;
    virtual void ActionChange();

private:
    void RepeatTick();
    void UserClick();
    void UpdateExclusive();
    void GroupChanged(TQELSpeedButton* Sender);
    QPixmap GlyphImage(int Index) const;

    TSBTimer* FTimer;
    QTimer* FRepeatTimer = nullptr;
    bool FLButtonDown = false;
    bool FAllowAllUp = false;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FFlat = false;
    QPixmap FGlyph;
    int FNumGlyphs = 2;
    QString FHint;
    bool FShowHint = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = -1;
    int FMargin = -1;
    QPointer<QAction> FAction;
    QMetaObject::Connection FActionChanged;
};
