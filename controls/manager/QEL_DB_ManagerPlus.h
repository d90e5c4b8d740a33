#pragma once
// The presentation of the dataset commands: TQELDBCommands turns them into items of a main
// menu (a QMenuBar) and of a popup menu (a QMenu), grouped under "&Formulář", "&Tabulka" and
// "&Záznam" with separators between the command blocks; TQELDBCommandsAuto also creates the
// tool-bar speed buttons. Clicks go to OnCommandClick when assigned, else to the command
// manager joined to the component (IQELCommandManager); the manager sends the command states
// back through UpdateCommandsState.
//
// Created menu items are QActions whose "Tag" property is the command index; created group
// items and separators carry Tag -1. The shortcuts are menu shortcuts: the main menu's items
// answer them on the form that shows the menu, the popup menu's items on the owner form while
// it is active (once: each is one of the form's actions too, wherever else the form shows it;
// not where the command's main-menu item answers the same keys). Menus, option items, tool
// bars and registered controls are followed by QPointer: one that goes away counts as none.

#include "controls/widgets/QEL_Buttons.h"
#include "controls/manager/QEL_DB_ManagerPlus_Commands.h"

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QWidget;

enum TOwnerStatus { osBrowser, osDetail };

// What the commands component needs of the command manager it is joined to.
class IQELCommandManager {
public:
    virtual ~IQELCommandManager() = default;
    virtual void ExecuteCommand(TCommandIndex CommandIndex, bool RightButton) = 0;
    virtual TOwnerStatus GetOwnerStatus() const = 0;
    // The form the manager serves; nullptr when none.
    virtual QWidget* GetOwnerForm() const = 0;
    // Marks that the owner form is being activated by a command button.
    virtual void SetActivatedByCommandButton() = 0;
    // The state of every command as the manager last decided it (0, visible and disabled,
    // before it decided any); a button or menu item that joins the commands takes its
    // command's state from here at once (csUnchanged: it keeps what it was made with).
    virtual const TCommandsState& CommandsState() const = 0;
};

// Sender, the command, the button or menu item clicked, whether with the right button.
using TCommandClickEvent =
    std::function<void(QObject* Sender, TCommandIndex CommandIndex, QObject* CommandObject, bool RightButton)>;

// The options of a commands component: a change fires OnChange, through which the component
// rebuilds what the options lay out.
class TCommandsOptions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    TNotifyEvent OnChange;

protected:
    // Fires OnChange; while Copy of assign runs it is only noted.
    void changed();
    // Runs Copy (which sets the values through the setters) and then fires OnChange once when
    // a setter asked for it.
    void assign(const std::function<void()>& Copy);
    // Whether OnChange is held back for good (the owner being loaded).
    virtual bool Quiet() const { return false; }

private:
    bool FAssigning = false;
    bool FChanged = false;
};

class TButtonsOptions : public TCommandsOptions {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ GetFlat WRITE SetFlat)
    Q_PROPERTY(int LeftFirst READ GetLeftFirst WRITE SetLeftFirst)
    Q_PROPERTY(int Separator READ GetSeparator WRITE SetSeparator)
    Q_PROPERTY(bool ShowSeparator READ GetShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)

public:
    using TCommandsOptions::TCommandsOptions;

    // Copies ShowSeparator, LeftFirst, Top, Separator and Flat; one OnChange when any changed.
    void Assign(const TButtonsOptions& Source);

    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value) { change(FFlat, Value); }
    int GetLeftFirst() const { return FLeftFirst; }
    void SetLeftFirst(int Value) { change(FLeftFirst, Value); }
    int GetSeparator() const { return FSeparator; }
    void SetSeparator(int Value) { change(FSeparator, Value); }
    bool GetShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool Value) { change(FShowSeparator, Value); }
    int GetTop() const { return FTop; }
    void SetTop(int Value) { change(FTop, Value); }

private:
    template <typename T>
    void change(T& Member, T Value)
    {
        if (Member == Value)
            return;
        Member = Value;
        changed();
    }
    bool FFlat = false;
    int FLeftFirst = 3;
    int FSeparator = 3;
    bool FShowSeparator = true;
    int FTop = 2;
};

// Where the main menu's commands go: under an existing submenu per group (none: a group item
// of the menu's own is created), at a position inside it (-1: appended).
class TMenuItemsOptions : public TCommandsOptions {
    Q_OBJECT

public:
    using TCommandsOptions::TCommandsOptions;

    // Copies the eight values (item, then index, of each group and of the Show item) through
    // the setters; one OnChange.
    void Assign(const TMenuItemsOptions& Source);

    QMenu* GetItem(TCommandGroup Group) const { return FItems[Group]; }
    int GetIndex(TCommandGroup Group) const { return FIndexes[Group]; }
    QMenu* GetShowItem() const { return FShowItem; }
    int GetShowIndex() const { return FShowIndex; }
    // None also sets the index to -1.
    void SetItem(TCommandGroup Group, QMenu* Value);
    // Falls back to -1 when the group has no item.
    void SetIndex(TCommandGroup Group, int Value);
    // The submenu of commands 0 and 1 (ahead of the Form item).
    void SetShowItem(QMenu* Value);
    void SetShowIndex(int Value);

protected:
    bool Quiet() const override;

private:
    std::array<QPointer<QMenu>, 3> FItems;
    std::array<int, 3> FIndexes{-1, -1, -1};
    QPointer<QMenu> FShowItem;
    int FShowIndex = -1;
};

// Where the popup menu's commands go: under existing submenus, or under group items inserted
// at PopupItemsIndex + group number (-1: appended).
class TPopupMenuItemsOptions : public TCommandsOptions {
    Q_OBJECT

public:
    using TCommandsOptions::TCommandsOptions;

    // Copies the four items and then PopupItemsIndex (so that the copy holds the source's
    // index whatever items it had before); one OnChange.
    void Assign(const TPopupMenuItemsOptions& Source);

    QMenu* GetItem(TCommandGroup Group) const { return FItems[Group]; }
    QMenu* GetShowItem() const { return FShowItem; }
    int GetPopupItemsIndex() const { return FPopupItemsIndex; }
    // An item forces PopupItemsIndex to -1.
    void SetItem(TCommandGroup Group, QMenu* Value);
    void SetShowItem(QMenu* Value);
    // Stored as -1 while any item is assigned.
    void SetPopupItemsIndex(int Value);

protected:
    bool Quiet() const override;

private:
    bool anyItem() const;
    std::array<QPointer<QMenu>, 3> FItems;
    QPointer<QMenu> FShowItem;
    int FPopupItemsIndex = -1;
};

// The 28 button slots, each with the button's own click handler saved when it was connected.
class TQELManagerButtons {
public:
    TQELSpeedButton* Get(TNavigateBtn Slot) const { return FSlots[Slot].Button; }
    // The same button again does nothing; a button held by another slot raises "Button
    // already used"; none clears the slot. A button is set up: one glyph from the resources,
    // the hint, the group and repeat settings of its command. The button that leaves the slot
    // gets its own click handler back.
    void Set(TNavigateBtn Slot, TQELSpeedButton* Button);
    // The slot of a button; -1 when it holds none.
    int Find(const QObject* Button) const;
    // Gives the slot's button its own click handler back; it stays in the slot.
    void Detach(int Slot);
    // Told of a button put into a slot.
    std::function<void(int Slot)> OnJoin;

    struct TSlot {
        QPointer<TQELSpeedButton> Button;
        TNotifyEvent SavedOnClick;   // the button's own handler, run before the command
        bool Connected = false;      // its clicks go to the commands component
        bool Created = false;        // made (and freed) by the commands component
    };
    TSlot& Slot(int Index) { return FSlots[Index]; }

private:
    std::array<TSlot, ButtonCount> FSlots;
};

// The 32 menu-item slots of one menu.
class TQELManagerMenuItems {
public:
    explicit TQELManagerMenuItems(const char* UsedText) : FUsedText(UsedText) {}
    QAction* Get(TCommandIndex Slot) const { return FSlots[Slot].Item; }
    // As the button slots; a second slot raises "MenuItem already used" or "PopupMenuItem
    // already used".
    void Set(TCommandIndex Slot, QAction* Item);
    int Find(const QObject* Item) const;
    // Takes the commands component off the slot's item; it stays in the slot.
    void Detach(int Slot);
    // Told of an item put into a slot.
    std::function<void(int Slot)> OnJoin;

    // An item's own handlers are its connections to triggered: those made before the
    // component connected itself run first, then the command.
    struct TSlot {
        QPointer<QAction> Item;
        QMetaObject::Connection Click;   // the component's dispatcher
        bool Created = false;            // made (and freed) by the commands component
    };
    TSlot& Slot(int Index) { return FSlots[Index]; }

private:
    const char* FUsedText;
    std::array<TSlot, CommandCount> FSlots;
};

class TQELDBCommands : public QObject {
    Q_OBJECT

public:
    explicit TQELDBCommands(QObject* Owner = nullptr);
    ~TQELDBCommands() override;

    static const TMenuSet DefaultMenuItems;

    TCommandClickEvent OnCommandClick;

    // Form loading: the menu setters only store until Loaded, which builds both menus and
    // connects every registered button and menu item (the form's own ones too) to the
    // commands.
    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool IsLoading() const { return FLoading; }

    // Written by the command manager when it is joined to or parted from this component.
    IQELCommandManager* GetManager() const { return FManager; }
    void SetManager(IQELCommandManager* Value);
    // The form the commands serve: the manager's owner form, else the window of the widget
    // that owns the component; nullptr when neither.
    QWidget* OwnerForm() const;

    QMenuBar* GetMenu() const { return FMenu; }
    void SetMenu(QMenuBar* Value);
    TMenuSet GetMenuItems() const { return FMenuItems; }
    void SetMenuItems(TMenuSet Value);
    TMenuItemsOptions* GetMenuItemsOptions() const { return FMenuItemsOptions; }
    // Copies the options and rebuilds the main menu.
    void SetMenuItemsOptions(const TMenuItemsOptions& Value) { FMenuItemsOptions->Assign(Value); }
    QMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value);
    TMenuSet GetPopupMenuItems() const { return FPopupMenuItems; }
    void SetPopupMenuItems(TMenuSet Value);
    TPopupMenuItemsOptions* GetPopupMenuItemsOptions() const { return FPopupMenuItemsOptions; }
    // Copies the options and rebuilds the popup menu.
    void SetPopupMenuItemsOptions(const TPopupMenuItemsOptions& Value) { FPopupMenuItemsOptions->Assign(Value); }

    TQELManagerMenuItems& MainMenuRegistry() { return FMenuRegistry; }
    TQELManagerMenuItems& PopupMenuRegistry() { return FPopupRegistry; }
    TQELManagerButtons& ButtonRegistry() { return FButtonRegistry; }

    // Applies the states of the commands whose byte lacks csUnchanged to their menu items,
    // popup items and buttons.
    void UpdateCommandsState(const TCommandsState& States);
    // Every registered button and menu item takes the joined manager's current state (the
    // manager calls it when it is joined and when its form becomes active, for the batches
    // it sends only to an active form). A control registered, built or rebuilt while a
    // manager is joined takes its state itself.
    void TakeManagerStates();

    // Fires the command: OnCommandClick when assigned, else the manager's ExecuteCommand.
    void FireCommand(TCommandIndex Index, QObject* CommandObject, bool RightButton);

protected:
    void RebuildMenu();
    void RebuildPopupMenu();
    void ButtonClick(QObject* Sender);
    void ButtonMouseDown(QObject* Sender, Qt::MouseButton Button);
    void MenuItemClick(TQELManagerMenuItems& Registry, QAction* Item);
    void FocusOwner();
    // The popup menu's items answer their shortcuts on the owner form while it is active, as
    // the main menu's do on the form that shows it: each item with a shortcut is one of the
    // form's actions too, unless the command's main-menu item answers the same keys.
    void SyncPopupShortcuts();
    // Sends the clicks of the slot's control to the commands; its own OnClick is kept and runs
    // first. A control connected already is left as it is.
    void ConnectButton(int Slot);
    void ConnectMenuItem(bool Popup, int Slot);

    bool FDestroying = false;
    bool FLoading = false;

private:
    // A command's state on a menu item (State 0 visible and disabled, csHidden hidden,
    // csEnabled enabled, ciEdit with csDown disabled, csChecked checked) and on a button (up
    // and disabled, or enabled and down with csDown); csUnchanged leaves it as it is.
    static void ApplyItemState(QAction* Item, int Command, std::uint8_t State);
    static void ApplyButtonState(TQELSpeedButton* Button, std::uint8_t State);
    void BuildMenuItems(bool Popup);
    void RemoveMenuItems(bool Popup);

    TQELManagerButtons FButtonRegistry;
    IQELCommandManager* FManager = nullptr;
    TQELManagerMenuItems FMenuRegistry{"MenuItem already used"};
    TMenuItemsOptions* FMenuItemsOptions;
    TMenuSet FMenuItems = DefaultMenuItems;
    QPointer<QMenuBar> FMenu;
    TQELManagerMenuItems FPopupRegistry{"PopupMenuItem already used"};
    TPopupMenuItemsOptions* FPopupMenuItemsOptions;
    TMenuSet FPopupMenuItems = DefaultMenuItems;
    QPointer<QMenu> FPopupMenu;
    // Per command: the popup item that answers its keys on the form, and whether it was made
    // one of the form's actions for that (a form's own item may be one already).
    struct TPopupShortcut {
        QPointer<QWidget> Form;
        QPointer<QAction> Item;
        bool Added = false;
    };
    std::array<TPopupShortcut, CommandCount> FPopupShortcuts;
    int FSeparatorMarker = -1;
};

class TQELDBCommandsAuto : public TQELDBCommands {
    Q_OBJECT

public:
    explicit TQELDBCommandsAuto(QObject* Owner = nullptr);
    ~TQELDBCommandsAuto() override;

    static const TButtonSet DefaultButtons;

    TButtonSet GetButtons() const { return FButtons; }
    void SetButtons(TButtonSet Value);
    TButtonsOptions* GetButtonsOptions() const { return FButtonsOptions; }
    // Copies the options; the buttons are made again when any of them changed.
    void SetButtonsOptions(const TButtonsOptions& Value) { FButtonsOptions->Assign(Value); }
    QWidget* GetToolBar() const { return FToolBar; }
    // Removes the buttons from the old bar and creates them on the new.
    void SetToolBar(QWidget* Value);
    QWidget* GetPrintToolBar() const { return FPrintToolBar; }
    void SetPrintToolBar(QWidget* Value);

private:
    void CreateButtons();
    void RemoveButtons();

    TButtonsOptions* FButtonsOptions;
    TButtonSet FButtons = DefaultButtons;
    int FBlockMarker = -1;
    QPointer<QWidget> FPrintToolBar;
    QPointer<QWidget> FToolBar;
};
