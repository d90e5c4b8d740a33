// TQELDBGrid: the selection of several rows (vgMultiSelect) and its notifications
// (OnBookmark), see QEL_DB_Grid.h.

#include "controls/grid/QEL_DB_Grid.h"

#include "controls/grid/QEL_DB_Grid_Bookmarks.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_System.h"
#include "platform/db/DataSet.h"

#include <QKeyEvent>

bool TQELDBGrid::RowSelected(int Row) const
{
    if (!(FOptions & vgMultiSelect) || FSelectedRows->Count() == 0 || !FModel->active())
        return false;
    if (Row == FModel->CurrentRow())
        return FSelectedRows->CurrentRowSelected();
    return FSelectedRows->Contains(FModel->RowBookmark(Row));
}

void TQELDBGrid::ClearSelection()
{
    if (!(FOptions & vgMultiSelect))
        return;
    FSelectedRows->Clear();
    FSelecting = false;
}

void TQELDBGrid::NoteBookmark()
{
    FNotedBookmark = FSelectedRows->CurrentRowSelected() ? FSelectedRows->CurrentRow() : QByteArray();
    FNotedCount = FSelectedRows->Count();
}

void TQELDBGrid::NotifyBookmark(bool ClearOnFall)
{
    const int count = FSelectedRows->Count();
    const bool changed = FSelectedRows->CurrentRow() != FNotedBookmark || count != FNotedCount;
    if (!changed || (count == 0 && FNotedCount == 0) || !OnBookmark)
        return;
    const bool selected = count > FNotedCount || (count == 1 && FSelectedRows->CurrentRowSelected());
    const bool clear = ClearOnFall ? FNotedCount - count > 1 : true;
    OnBookmark(this, selected, clear);
}

void TQELDBGrid::AnchorRules(QKeyEvent* Event)
{
    DataSet* ds = GetDataSet();
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    const int key = Event->key();
    auto drop = [this] {
        FAnchorSet = false;
        FAnchor.clear();
    };
    if (mods & Qt::ControlModifier) {
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home
            || key == Qt::Key_Up || key == Qt::Key_Down)
            drop();
        return;
    }
    const int dataColumns = FModel->columnCount();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (mods & Qt::AltModifier)
            return;
        const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const int next = currentIndex().column() + (back ? -1 : 1);
        if (next < 0 || next >= dataColumns)
            drop();
        return;
    }
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        drop();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (dataColumns == 1 || (FOptions & vgRowSelect))
            drop();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (FOptions & vgRowSelect)
            drop();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = key == Qt::Key_Down;
        const bool untouched = ds && ds->state() == dsInsert && !ds->modified();
        if (untouched && (down || currentIndex().row() == FModel->rowCount() - 1))
            return;
        if (!(mods & Qt::ShiftModifier)) {
            drop();
            return;
        }
        bool selected = true;
        if (!FAnchorSet) {
            FAnchorSet = true;
            FAnchor = FSelectedRows->CurrentRow();
        } else {
            selected = DataSet::compareBookmarks(FSelectedRows->CurrentRow(), FAnchor) != (down ? -1 : 1);
        }
        OnBookmark(this, selected, false);
        return;
    }
    case Qt::Key_Insert:
        if (ds && ds->canModify() && !FReadOnly && (FOptions & vgEditing))
            drop();
        return;
    default:
        return;
    }
}

bool TQELDBGrid::SelectionKeyDown(QKeyEvent* Event)
{
    if (!(FOptions & vgMultiSelect) || !FModel->active())
        return false;
    DataSet* ds = GetDataSet();
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::ControlModifier)
        return false;
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int direction = Event->key() == Qt::Key_Down ? 1 : -1;
        if (!(mods & Qt::ShiftModifier)) {
            ClearSelection();
            return false;
        }
        // Shift: the selection grows from where it started, or shrinks back towards it.
        bool addAfter = false;
        if (!FSelecting) {
            FSelectionAnchor = FSelectedRows->CurrentRow();
            FSelectedRows->SetCurrentRowSelected(true);
            FSelecting = true;
            addAfter = true;
        } else {
            addAfter = DataSet::compareBookmarks(FSelectedRows->CurrentRow(), FSelectionAnchor) != -direction;
            if (!addAfter)
                FSelectedRows->SetCurrentRowSelected(false);
        }
        ds->moveBy(direction);
        if (addAfter)
            FSelectedRows->SetCurrentRowSelected(true);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        ClearSelection();
        return false;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (FModel->columnCount() != 1 && !(FOptions & vgRowSelect))
            return false;
        ClearSelection();
        if (Event->key() == Qt::Key_Home)
            ds->first();
        else
            ds->last();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!(FOptions & vgRowSelect))
            return false;
        ClearSelection();
        ds->moveBy(Event->key() == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = Event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const int next = currentIndex().column() + (back ? -1 : 1);
        if (next < 0 || next >= FModel->columnCount())
            ClearSelection();
        return false;
    }
    default:
        return false;
    }
}
