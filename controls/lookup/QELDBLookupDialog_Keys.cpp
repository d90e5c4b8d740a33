// The lookup window's keys and its search edit: the window sees every key of its controls
// first, the search edit moves the lookup grid's record, Enter confirms, Esc cancels; the
// search-anywhere mode and the hidden automatic-search buttons.

#include "controls/lookup/QELDBLookupDialog.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString SSearchChars = QStringLiteral("Hledej znaky");
const QString SSearchAnywhereMinLength = QStringLiteral(" - pro hledání kdekoliv v textu musí být délka min. 3 znaky");
// The search edit's colour in the search-anywhere mode.
const QColor InTextColor(0xC9, 0xFA, 0xF9);

bool IsEnter(const QKeyEvent* Key)
{
    return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
}

} // namespace

void TQELLookupDialog32::WatchKeys()
{
    // Installed again when the window shows, so that the window comes before the filters the
    // quick filter put on its edit and grid.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TQELLookupDialog32::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize) {
        if (Watched == DataToolBar)
            PlaceToolBarPanel();
        else if (Watched == PnlLookup)
            PnlLookupResize();
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w || w->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // Storno is the cancel button: Esc clicks it before any control sees the key.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        BtnCancel->click();
        return true;
    }
    // A key the control leaves alone goes on to its parents, and past this filter on each of
    // them: the window's own keys act once, where the key arrived (Ctrl+F twice would switch
    // the search-anywhere mode on and off again).
    const bool passedOn = key == FKeySeen && key->timestamp() == FKeySeenAt && FKeyTarget && w != FKeyTarget
                          && w->isAncestorOf(FKeyTarget);
    if (!passedOn) {
        FKeySeen = key;
        FKeySeenAt = key->timestamp();
        FKeyTarget = w;
    }
    bool consumed = false;
    RunGuarded([&] {
        consumed = !passedOn && FormKeyDown(key);
        if (!consumed && Watched == EdLookup)
            consumed = EdLookupKeyDown(key);
        if (!consumed && (Watched == GrdLookup || Watched == GrdDetail))
            consumed = GridKeyPress(key);
    }, this);
    return consumed;
}

bool TQELLookupDialog32::FormKeyDown(QKeyEvent* Event)
{
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    auto clickIfEnabled = [](TQELSpeedButton* Button) {
        if (!Button->isEnabled())
            return false;
        Button->Click();
        return true;
    };
    switch (Event->key()) {
    case Qt::Key_F:
        if (ctrl) {
            // Also when the button is disabled (a table lookup); the key goes on.
            SB_InText->SetDown(!SB_InText->GetDown());
            SB_InTextClick();
        }
        return false;
    case Qt::Key_Insert:
        return clickIfEnabled(SB_Insert);
    case Qt::Key_Delete:
        return ctrl && clickIfEnabled(SB_Delete);
    case Qt::Key_F9:
        return clickIfEnabled(SB_Edit);
    case Qt::Key_D:
        return ctrl && clickIfEnabled(SB_Duplic);
    default:
        return false;
    }
}

bool TQELLookupDialog32::EdLookupKeyDown(QKeyEvent* Event)
{
    if (focusWidget() != EdLookup)
        return false;
    if (IsEnter(Event)) {
        BtnOk->click();
        return true;
    }
    switch (Event->key()) {
    case Qt::Key_PageUp:
        DBManager->ExecuteCommand(ciPriorSet, false);
        return false;
    case Qt::Key_PageDown:
        DBManager->ExecuteCommand(ciNextSet, false);
        return false;
    case Qt::Key_Up:
        DBManager->ExecuteCommand(ciPrior, false);
        return true;
    case Qt::Key_Down:
        DBManager->ExecuteCommand(ciNext, false);
        return true;
    default:
        return false;
    }
}

bool TQELLookupDialog32::GridKeyPress(QKeyEvent* Event)
{
    if (!IsEnter(Event) || focusWidget() == EdLookup)
        return false;
    BtnOk->click();
    return true;
}

void TQELLookupDialog32::keyPressEvent(QKeyEvent* Event)
{
    // Esc that reached the window itself.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        BtnCancel->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TQELLookupDialog32::GridDblClick()
{
    BtnApply->click();
}

void TQELLookupDialog32::ModalButtonClick(int Result)
{
    if (FModal && isVisible())
        done(Result);
}

void TQELLookupDialog32::SB_InTextClick()
{
    const bool down = SB_InText->GetDown();
    QuickFilter->SetPartial(down);
    // After the quick filter, which colours the edit with its own colours: the search edit
    // shows the window's.
    QPalette palette = EdLookup->palette();
    palette.setColor(QPalette::Base, down ? InTextColor : QWidget::palette().color(QPalette::Base));
    EdLookup->setPalette(palette);
}

QColor TQELLookupDialog32::SearchEditColor() const
{
    return EdLookup->palette().color(QPalette::Base);
}

void TQELLookupDialog32::EdLookupChange()
{
    if (SB_InText->GetDown() && EdLookup->text().size() < 3)
        Lbl_HledejZnaky->setText(SSearchChars + SSearchAnywhereMinLength);
    else
        Lbl_HledejZnaky->setText(SSearchChars);
}

void TQELLookupDialog32::SBAutoSearchClick()
{
    SBSearch->setEnabled(!SBAutoSearch->GetDown());
    if (!SBAutoSearch->GetDown())
        EdLookup->clear();
    if (Field* f = GrdLookup->SelectedField())
        QuickFilter->SetFilterText(f->fieldName(), EdLookup->text(), false);
    QuickFilter->SetEnabled(SBAutoSearch->GetDown());
}

void TQELLookupDialog32::SBSearchClick()
{
    SBSearch->setEnabled(false);
    SBAutoSearch->SetDown(true);
    QuickFilter->SetEnabled(true);
    if (Field* f = GrdLookup->SelectedField())
        QuickFilter->SetFilterText(f->fieldName(), EdLookup->text(), false);
}
