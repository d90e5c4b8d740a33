#include "controls/manager/QEL_DB_ManagerPlus.h"

#include "controls/widgets/QEL_Glyphs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include "platform/Exception.h"

namespace {

const char* const TagProperty = "Tag";

int tagOf(const QAction* Action)
{
    const QVariant tag = Action->property(TagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}

// The menu or menu bar that shows the action.
QWidget* containerOf(const QAction* Action)
{
    for (QObject* o : Action->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w;
    return nullptr;
}

// After Item became visible, the nearest hidden separators after and before it are shown;
// after it became hidden, the separator next to it is hidden when no visible item stands
// between it and the next separator on either side.
void AdjustSeparators(QAction* Item)
{
    QWidget* container = containerOf(Item);
    if (!container)
        return;
    const QList<QAction*> items = container->actions();
    const int at = int(items.indexOf(Item));
    if (at < 0)
        return;
    if (Item->isVisible()) {
        for (int j = at + 1; j < items.size(); ++j)
            if (items[j]->isSeparator() && !items[j]->isVisible()) {
                items[j]->setVisible(true);
                break;
            }
        for (int j = at - 1; j >= 0; --j)
            if (items[j]->isSeparator() && !items[j]->isVisible()) {
                items[j]->setVisible(true);
                break;
            }
        return;
    }
    int candidate = -1;
    for (int j = at + 1; j < items.size(); ++j) {
        if (items[j]->isSeparator()) {
            candidate = j;
            break;
        }
        if (items[j]->isVisible())
            return;
    }
    for (int j = at - 1; j >= 0; --j) {
        if (items[j]->isSeparator()) {
            if (candidate < 0)
                candidate = j;
            break;
        }
        if (items[j]->isVisible())
            return;
    }
    if (candidate >= 0)
        items[candidate]->setVisible(false);
}

// Puts the action into the container at Position (-1: appended; an advancing position).
void placeAction(QWidget* Container, QAction* Action, int& Position)
{
    const QList<QAction*> items = Container->actions();
    if (Position < 0 || Position >= items.size()) {
        Container->addAction(Action);
    } else {
        Container->insertAction(items[Position], Action);
        ++Position;
    }
}

// Whether the commands component that owns the options is being loaded by its form.
bool ownerLoading(const QObject* Options)
{
    const auto* owner = qobject_cast<const TQELDBCommands*>(Options->parent());
    return owner && owner->IsLoading();
}

} // namespace

// ---- options ----

void TCommandsOptions::changed()
{
    if (FAssigning)
        FChanged = true;
    else if (OnChange && !Quiet())
        OnChange(this);
}

void TCommandsOptions::assign(const std::function<void()>& Copy)
{
    {
        QScopedValueRollback assigning(FAssigning, true);
        FChanged = false;
        Copy();
    }
    if (FChanged)
        changed();
}

void TButtonsOptions::Assign(const TButtonsOptions& Source)
{
    if (&Source == this)
        return;
    assign([&] {
        SetShowSeparator(Source.GetShowSeparator());
        SetLeftFirst(Source.GetLeftFirst());
        SetTop(Source.GetTop());
        SetSeparator(Source.GetSeparator());
        SetFlat(Source.GetFlat());
    });
}

bool TMenuItemsOptions::Quiet() const { return ownerLoading(this); }

void TMenuItemsOptions::Assign(const TMenuItemsOptions& Source)
{
    if (&Source == this)
        return;
    assign([&] {
        for (TCommandGroup g : {cgForm, cgRecord, cgTable}) {
            SetItem(g, Source.GetItem(g));
            SetIndex(g, Source.GetIndex(g));
        }
        SetShowItem(Source.GetShowItem());
        SetShowIndex(Source.GetShowIndex());
    });
}

void TMenuItemsOptions::SetItem(TCommandGroup Group, QMenu* Value)
{
    FItems[Group] = Value;
    if (!Value)
        FIndexes[Group] = -1;
    changed();
}

void TMenuItemsOptions::SetIndex(TCommandGroup Group, int Value)
{
    // While loading the item may come after its index.
    FIndexes[Group] = FItems[Group] || Quiet() ? Value : -1;
    if (FItems[Group])
        changed();
}

void TMenuItemsOptions::SetShowItem(QMenu* Value)
{
    FShowItem = Value;
    if (!Value)
        FShowIndex = -1;
    changed();
}

void TMenuItemsOptions::SetShowIndex(int Value)
{
    FShowIndex = FShowItem || Quiet() ? Value : -1;
    if (FShowItem)
        changed();
}

bool TPopupMenuItemsOptions::anyItem() const
{
    return FShowItem || FItems[0] || FItems[1] || FItems[2];
}

bool TPopupMenuItemsOptions::Quiet() const { return ownerLoading(this); }

void TPopupMenuItemsOptions::Assign(const TPopupMenuItemsOptions& Source)
{
    if (&Source == this)
        return;
    assign([&] {
        SetShowItem(Source.GetShowItem());
        for (TCommandGroup g : {cgForm, cgRecord, cgTable})
            SetItem(g, Source.GetItem(g));
        SetPopupItemsIndex(Source.GetPopupItemsIndex());
    });
}

void TPopupMenuItemsOptions::SetItem(TCommandGroup Group, QMenu* Value)
{
    FItems[Group] = Value;
    if (Value)
        FPopupItemsIndex = -1;
    changed();
}

void TPopupMenuItemsOptions::SetShowItem(QMenu* Value)
{
    FShowItem = Value;
    if (Value)
        FPopupItemsIndex = -1;
    changed();
}

void TPopupMenuItemsOptions::SetPopupItemsIndex(int Value)
{
    FPopupItemsIndex = anyItem() ? -1 : Value;
    changed();
}

// ---- registries ----

int TQELManagerButtons::Find(const QObject* Button) const
{
    for (int i = 0; i < ButtonCount; ++i)
        if (Button && FSlots[i].Button == Button)
            return i;
    return -1;
}

void TQELManagerButtons::Detach(int Slot)
{
    TSlot& slot = FSlots[Slot];
    if (slot.Connected && slot.Button) {
        slot.Button->OnClick = slot.SavedOnClick;
        if (Slot == nbInsertFromTemplate)
            slot.Button->OnMouseDown = nullptr;
    }
    slot.SavedOnClick = nullptr;
    slot.Connected = false;
}

void TQELManagerButtons::Set(TNavigateBtn Slot, TQELSpeedButton* Button)
{
    if (FSlots[Slot].Button == Button)
        return;
    if (Button && Find(Button) >= 0)
        throw Exception(QStringLiteral("Button already used"));
    Detach(Slot);
    FSlots[Slot] = {};
    FSlots[Slot].Button = Button;
    if (!Button)
        return;
    const TButtonInfo& info = ButtonInfo(Slot);
    Button->SetGlyph(QELGlyph(QString::fromLatin1(info.Glyph)));
    Button->SetNumGlyphs(1);
    Button->SetHint(QString::fromUtf8(info.Hint));
    if (Slot == nbFilter) {
        Button->SetGroupIndex(2);
        Button->SetAllowAllUp(true);
    } else if (Slot == nbInsert || Slot == nbEdit) {
        Button->SetGroupIndex(1);
    }
    Button->GetTimer()->Enabled = Slot == nbPrior || Slot == nbNext;
    if (OnJoin)
        OnJoin(Slot);
}

int TQELManagerMenuItems::Find(const QObject* Item) const
{
    for (int i = 0; i < CommandCount; ++i)
        if (Item && FSlots[i].Item == Item)
            return i;
    return -1;
}

void TQELManagerMenuItems::Detach(int Slot)
{
    QObject::disconnect(FSlots[Slot].Click);
    FSlots[Slot].Click = {};
}

void TQELManagerMenuItems::Set(TCommandIndex Slot, QAction* Item)
{
    if (FSlots[Slot].Item == Item)
        return;
    if (Item && Find(Item) >= 0)
        throw Exception(QString::fromLatin1(FUsedText));
    Detach(Slot);
    FSlots[Slot] = {};
    FSlots[Slot].Item = Item;
    if (Item && OnJoin)
        OnJoin(Slot);
}

// ---- TQELDBCommands ----

const TMenuSet TQELDBCommands::DefaultMenuItems{
    miFilter, miSort, miOrderFields, miSetDuplicFields, miSetTemplates, miRefresh, miLocate,
    miFirst, miPriorSet, miPrior, miNext, miNextSet, miLast, miInsertFromTemplate, miDuplicate,
    miInsert, miDelete, miEdit, miPost, miCancel};

TQELDBCommands::TQELDBCommands(QObject* Owner)
    : QObject(Owner), FMenuItemsOptions(new TMenuItemsOptions(this)),
      FPopupMenuItemsOptions(new TPopupMenuItemsOptions(this))
{
    FMenuItemsOptions->OnChange = [this](QObject*) { RebuildMenu(); };
    FPopupMenuItemsOptions->OnChange = [this](QObject*) { RebuildPopupMenu(); };
    // A control that joins while a manager is joined is never ahead of the manager's states
    // (an item enabled until the next batch would run a command that is not available).
    FButtonRegistry.OnJoin = [this](int Slot) {
        if (FManager && !FDestroying)
            ApplyButtonState(FButtonRegistry.Get(TNavigateBtn(Slot)),
                             FManager->CommandsState()[ButtonInfo(TNavigateBtn(Slot)).Command]);
    };
    FMenuRegistry.OnJoin = [this](int Slot) {
        if (FManager && !FDestroying)
            ApplyItemState(FMenuRegistry.Get(TCommandIndex(Slot)), Slot, FManager->CommandsState()[Slot]);
    };
    FPopupRegistry.OnJoin = [this](int Slot) {
        if (FManager && !FDestroying)
            ApplyItemState(FPopupRegistry.Get(TCommandIndex(Slot)), Slot, FManager->CommandsState()[Slot]);
    };
}

TQELDBCommands::~TQELDBCommands()
{
    FDestroying = true;
    SyncPopupShortcuts();
    RemoveMenuItems(false);
    RemoveMenuItems(true);
    // The form's own controls outlive the component with their own handlers.
    for (int i = 0; i < CommandCount; ++i) {
        FMenuRegistry.Detach(i);
        FPopupRegistry.Detach(i);
    }
    for (int i = 0; i < ButtonCount; ++i)
        FButtonRegistry.Detach(i);
}

void TQELDBCommands::Loaded()
{
    FLoading = false;
    RebuildMenu();
    RebuildPopupMenu();
    for (int i = 0; i < CommandCount; ++i) {
        ConnectMenuItem(false, i);
        ConnectMenuItem(true, i);
    }
    for (int i = 0; i < ButtonCount; ++i)
        ConnectButton(i);
    SyncPopupShortcuts();
}

void TQELDBCommands::SetManager(IQELCommandManager* Value)
{
    FManager = Value;
    SyncPopupShortcuts();
}

QWidget* TQELDBCommands::OwnerForm() const
{
    if (FManager)
        if (QWidget* form = FManager->GetOwnerForm())
            return form;
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->window();
    return nullptr;
}

void TQELDBCommands::SyncPopupShortcuts()
{
    QWidget* form = FDestroying || FLoading ? nullptr : OwnerForm();
    for (int i = 0; i < CommandCount; ++i) {
        QAction* item = FPopupRegistry.Get(TCommandIndex(i));
        QAction* mainItem = FMenuRegistry.Get(TCommandIndex(i));
        TPopupShortcut& entry = FPopupShortcuts[i];
        // The main menu's item answers its keys itself (two answers would cancel each other).
        const bool needed = form && item && !item->shortcut().isEmpty()
                            && !(mainItem && mainItem->shortcut() == item->shortcut());
        if (entry.Item && (!needed || entry.Form != form || entry.Item != item)) {
            if (entry.Form && entry.Added)
                entry.Form->removeAction(entry.Item);
            entry = TPopupShortcut();
        }
        if (!needed || entry.Item)
            continue;
        // The item's own shortcut answers on the form: one answer wherever else the item is
        // shown (the popup menu put into a menu bar, its items given to a control), following
        // its keys and state (a command that cannot run leaves its keys to the focused
        // control, as a disabled menu item does).
        entry.Form = form;
        entry.Item = item;
        entry.Added = !form->actions().contains(item);
        if (entry.Added)
            form->addAction(item);
    }
}

void TQELDBCommands::ConnectButton(int Slot)
{
    TQELManagerButtons::TSlot& slot = FButtonRegistry.Slot(Slot);
    if (!slot.Button || slot.Connected)
        return;
    slot.SavedOnClick = slot.Button->OnClick;
    slot.Button->OnClick = [this](QObject* Sender) { ButtonClick(Sender); };
    if (Slot == nbInsertFromTemplate)
        slot.Button->OnMouseDown = [this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int) {
            ButtonMouseDown(Sender, Button);
        };
    slot.Connected = true;
}

void TQELDBCommands::ConnectMenuItem(bool Popup, int Slot)
{
    TQELManagerMenuItems& registry = Popup ? FPopupRegistry : FMenuRegistry;
    TQELManagerMenuItems::TSlot& slot = registry.Slot(Slot);
    if (!slot.Item || slot.Click)
        return;
    QAction* item = slot.Item;
    slot.Click = connect(item, &QAction::triggered, this, [this, Popup, item] {
        MenuItemClick(Popup ? FPopupRegistry : FMenuRegistry, item);
    });
}

void TQELDBCommands::SetMenu(QMenuBar* Value)
{
    if (FMenu == Value)
        return;
    RemoveMenuItems(false);
    FMenu = Value;
    BuildMenuItems(false);
    SyncPopupShortcuts();
}

void TQELDBCommands::SetMenuItems(TMenuSet Value)
{
    FMenuItems = Value;
    RebuildMenu();
}

void TQELDBCommands::SetPopupMenu(QMenu* Value)
{
    if (FPopupMenu == Value)
        return;
    RemoveMenuItems(true);
    FPopupMenu = Value;
    BuildMenuItems(true);
    SyncPopupShortcuts();
}

void TQELDBCommands::SetPopupMenuItems(TMenuSet Value)
{
    FPopupMenuItems = Value;
    RebuildPopupMenu();
}

void TQELDBCommands::RebuildMenu()
{
    RemoveMenuItems(false);
    BuildMenuItems(false);
    SyncPopupShortcuts();
}

void TQELDBCommands::RebuildPopupMenu()
{
    RemoveMenuItems(true);
    BuildMenuItems(true);
    SyncPopupShortcuts();
}

void TQELDBCommands::BuildMenuItems(bool Popup)
{
    QWidget* root = Popup ? static_cast<QWidget*>(FPopupMenu.data()) : static_cast<QWidget*>(FMenu.data());
    if (!root || FDestroying || FLoading)
        return;
    TQELManagerMenuItems& registry = Popup ? FPopupRegistry : FMenuRegistry;
    const TMenuSet commands = Popup ? FPopupMenuItems : FMenuItems;
    FSeparatorMarker = -1;
    QWidget* parent = nullptr;
    int previousGroup = -1;
    int position = -1;
    for (int i = 0; i < CommandCount; ++i) {
        const auto index = TCommandIndex(i);
        if (!commands.contains(TNavMenuItem(i)))
            continue;
        const TCommandInfo& info = CommandInfo(index);
        if (info.Group != previousGroup || i <= ciPrint) {
            QMenu* optionItem = nullptr;
            if (Popup) {
                optionItem = (info.Group == cgForm && i <= ciShowDetail && FPopupMenuItemsOptions->GetShowItem())
                                 ? FPopupMenuItemsOptions->GetShowItem()
                                 : FPopupMenuItemsOptions->GetItem(info.Group);
                position = -1;
            } else if (info.Group == cgForm && i <= ciShowDetail && FMenuItemsOptions->GetShowItem()) {
                optionItem = FMenuItemsOptions->GetShowItem();
                position = FMenuItemsOptions->GetShowIndex();
            } else {
                optionItem = FMenuItemsOptions->GetItem(info.Group);
                position = optionItem ? FMenuItemsOptions->GetIndex(info.Group) : -1;
            }
            const QString caption = GroupCaption(info.Group);
            auto* current = qobject_cast<QMenu*>(parent);
            if (optionItem) {
                parent = optionItem;
            } else if (info.Group != previousGroup ||
                       !(current && current->menuAction()->property(TagProperty) == -1 && current->title() == caption)) {
                auto* group = new QMenu(caption, root);
                group->menuAction()->setProperty(TagProperty, -1);
                const int groupIndex = Popup ? FPopupMenuItemsOptions->GetPopupItemsIndex() : -1;
                const QList<QAction*> top = root->actions();
                if (groupIndex >= 0 && groupIndex + int(info.Group) < top.size())
                    root->insertAction(top[groupIndex + int(info.Group)], group->menuAction());
                else
                    root->addAction(group->menuAction());
                parent = group;
            }
            previousGroup = info.Group;
        }
        if (!parent)
            return;
        if (info.Threshold >= 0 && info.Threshold >= qMax(FSeparatorMarker, 0)) {
            if (!parent->actions().isEmpty()) {
                auto* separator = new QAction(parent);
                separator->setSeparator(true);
                separator->setProperty(TagProperty, -1);
                placeAction(parent, separator, position);
            }
            FSeparatorMarker = i;
        }
        auto* item = new QAction(CommandCaption(index), parent);
        item->setShortcut(CommandShortCut(index));
        item->setProperty(TagProperty, i);
        if (i != ciPrint)
            item->setEnabled(FManager != nullptr);
        if (i == ciShowBrowser)
            item->setVisible(FManager && FManager->GetOwnerStatus() == osDetail);
        else if (i == ciShowDetail)
            item->setVisible(FManager && FManager->GetOwnerStatus() == osBrowser);
        placeAction(parent, item, position);
        AdjustSeparators(item);
        registry.Set(index, item);
        registry.Slot(i).Created = true;
        ConnectMenuItem(Popup, i);
    }
}

void TQELDBCommands::RemoveMenuItems(bool Popup)
{
    TQELManagerMenuItems& registry = Popup ? FPopupRegistry : FMenuRegistry;
    for (int i = 0; i < CommandCount; ++i) {
        TQELManagerMenuItems::TSlot& slot = registry.Slot(i);
        if (!slot.Created)
            continue;   // the form's own item stays with it
        if (QAction* item = slot.Item) {
            // The separators made with the item go with it (inside the option items too).
            if (QWidget* container = containerOf(item))
                for (QAction* a : container->actions())
                    if (a->isSeparator() && tagOf(a) == -1 && a->parent() == container)
                        delete a;
            delete item;
        }
        slot = {};
    }
    QWidget* root = Popup ? static_cast<QWidget*>(FPopupMenu.data()) : static_cast<QWidget*>(FMenu.data());
    if (!root)
        return;
    for (QAction* a : root->actions())
        if (tagOf(a) == -1) {
            if (QMenu* group = a->menu(); group && group->parent() == root)
                delete group;
            else if (a->parent() == root)
                delete a;
        }
}

void TQELDBCommands::ApplyItemState(QAction* Item, int Command, std::uint8_t State)
{
    if (!Item || (State & csUnchanged))
        return;
    if (State == 0) {
        Item->setVisible(true);
        Item->setEnabled(false);
        Item->setChecked(false);
    } else if (State & csHidden) {
        Item->setVisible(false);
    } else if (State & csEnabled) {
        Item->setVisible(true);
        Item->setEnabled(!(Command == ciEdit && (State & csDown)));
    }
    if (State & csChecked) {
        Item->setCheckable(true);
        Item->setChecked(true);
    }
    AdjustSeparators(Item);
}

void TQELDBCommands::ApplyButtonState(TQELSpeedButton* Button, std::uint8_t State)
{
    if (!Button || (State & csUnchanged))
        return;
    if (State == 0 || (State & csHidden)) {
        Button->SetAllowAllUp(true);
        Button->SetDown(false);
        Button->setEnabled(false);
    } else if (State & csEnabled) {
        Button->setEnabled(true);
        Button->SetAllowAllUp(true);
        Button->SetDown((State & csDown) != 0);
    }
    Button->SetAllowAllUp(false);
}

void TQELDBCommands::UpdateCommandsState(const TCommandsState& States)
{
    for (int i = 0; i < CommandCount; ++i) {
        const std::uint8_t state = States[i];
        ApplyItemState(FMenuRegistry.Get(TCommandIndex(i)), i, state);
        ApplyItemState(FPopupRegistry.Get(TCommandIndex(i)), i, state);
        if (const int button = CommandInfo(TCommandIndex(i)).Button; button >= 0)
            ApplyButtonState(FButtonRegistry.Get(TNavigateBtn(button)), state);
    }
}

void TQELDBCommands::TakeManagerStates()
{
    if (FManager && !FDestroying)
        UpdateCommandsState(FManager->CommandsState());
}

void TQELDBCommands::FireCommand(TCommandIndex Index, QObject* CommandObject, bool RightButton)
{
    if (OnCommandClick)
        OnCommandClick(this, Index, CommandObject, RightButton);
    else if (FManager)
        FManager->ExecuteCommand(Index, RightButton);
}

void TQELDBCommands::FocusOwner()
{
    if (!FManager)
        return;
    if (QWidget* owner = FManager->GetOwnerForm()) {
        FManager->SetActivatedByCommandButton();
        owner->activateWindow();
        // The form's own focused control keeps the focus (a grid the commands page).
        QWidget* active = owner->focusWidget();
        (active ? active : owner)->setFocus();
    }
}

void TQELDBCommands::ButtonClick(QObject* Sender)
{
    if (!Sender)
        return;
    FocusOwner();
    const int slot = FButtonRegistry.Find(Sender);
    if (slot < 0)
        return;
    if (TNotifyEvent saved = FButtonRegistry.Slot(slot).SavedOnClick)
        saved(Sender);
    FireCommand(ButtonInfo(TNavigateBtn(slot)).Command, Sender, false);
}

void TQELDBCommands::ButtonMouseDown(QObject* Sender, Qt::MouseButton Button)
{
    if (!Sender || Button != Qt::RightButton)
        return;
    FocusOwner();
    FireCommand(ciInsertFromTemplate, Sender, true);
}

void TQELDBCommands::MenuItemClick(TQELManagerMenuItems& Registry, QAction* Item)
{
    const int slot = Registry.Find(Item);
    if (slot >= 0)
        FireCommand(TCommandIndex(slot), Item, false);
}

// ---- TQELDBCommandsAuto ----

const TButtonSet TQELDBCommandsAuto::DefaultButtons{nbFirst, nbPriorSet, nbPrior, nbNext, nbNextSet, nbLast,
                                                     nbRefresh, nbInsert, nbDelete, nbEdit, nbPost, nbCancel};

TQELDBCommandsAuto::TQELDBCommandsAuto(QObject* Owner)
    : TQELDBCommands(Owner), FButtonsOptions(new TButtonsOptions(this))
{
    FButtonsOptions->OnChange = [this](QObject*) { CreateButtons(); };
}

TQELDBCommandsAuto::~TQELDBCommandsAuto()
{
    FDestroying = true;
    RemoveButtons();
}

void TQELDBCommandsAuto::SetButtons(TButtonSet Value)
{
    FButtons = Value;
    CreateButtons();
}

void TQELDBCommandsAuto::SetToolBar(QWidget* Value)
{
    if (FToolBar == Value)
        return;
    RemoveButtons();
    FToolBar = Value;
    CreateButtons();
}

void TQELDBCommandsAuto::SetPrintToolBar(QWidget* Value)
{
    if (FPrintToolBar == Value)
        return;
    FPrintToolBar = Value;
    CreateButtons();
}

void TQELDBCommandsAuto::RemoveButtons()
{
    for (int i = 0; i < ButtonCount; ++i) {
        TQELManagerButtons::TSlot& slot = ButtonRegistry().Slot(i);
        if (!slot.Created)
            continue;   // the form's own button stays with it
        delete slot.Button.data();
        slot = {};
    }
}

void TQELDBCommandsAuto::CreateButtons()
{
    RemoveButtons();
    if (!FToolBar || FDestroying)
        return;
    FBlockMarker = -1;
    int left = FButtonsOptions->GetLeftFirst();
    for (int i = 0; i < ButtonCount; ++i) {
        const auto nb = TNavigateBtn(i);
        if (!FButtons.contains(nb))
            continue;
        const bool separatePrint = nb == nbPrint && FPrintToolBar && FPrintToolBar != FToolBar;
        auto* button = new TQELSpeedButton(separatePrint ? FPrintToolBar.data() : FToolBar.data());
        button->StoredGlyph = false;
        button->StoredHint = false;
        button->SetFlat(FButtonsOptions->GetFlat());
        int x = 0;
        if (!separatePrint) {
            const int threshold = ButtonInfo(nb).Threshold;
            if (FButtonsOptions->GetShowSeparator()) {
                if (threshold < 0 || FBlockMarker == -1) {
                    FBlockMarker = i;
                } else if (threshold >= FBlockMarker) {
                    left += FButtonsOptions->GetSeparator();
                    FBlockMarker = i;
                }
            }
            x = left;
        }
        button->move(x, FButtonsOptions->GetTop());
        left += button->width();
        button->setProperty(TagProperty, i);
        ButtonRegistry().Set(nb, button);
        ButtonRegistry().Slot(i).Created = true;
        ConnectButton(i);
        button->show();
    }
}
