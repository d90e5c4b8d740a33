// TQELDBGrid: editing records in the grid (see QEL_DB_Grid.h).

#include "controls/grid/QEL_DB_Grid.h"

#include "controls/grid/QEL_DB_Grid_Bookmarks.h"
#include "controls/grid/QEL_DB_Grid_InplaceEdit.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_System.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

const QString kDeleteQuestion = QStringLiteral("Smazat záznam?");

} // namespace

void TQELDBGrid::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    if (Value)
        SetEditorMode(false);
}

TColumnButtonStyle TQELDBGrid::ColumnButtonStyle(const QString& FieldName) const
{
    return FButtonStyles.value(FieldName.toUpper(), cbsAuto);
}

void TQELDBGrid::SetColumnButtonStyle(const QString& FieldName, TColumnButtonStyle Value)
{
    FButtonStyles.insert(FieldName.toUpper(), Value);
}

bool TQELDBGrid::EditingAllowed() const
{
    return (FOptions & vgEditing) && !(FOptions & vgRowSelect) && !FReadOnly && FModel->active()
           && GetDataSet()->canModify();
}

bool TQELDBGrid::RefuseTyping(QKeyEvent* Event)
{
    // A grid that edits but may not change these rows (it is read-only, or so is what the
    // dataset reads) takes no typed character: the user hears it is refused, and the record
    // does not jump to a row that happens to start with it.
    const QString text = Event->text();
    if (text.size() != 1 || text.front().unicode() < 32 || (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (!(FOptions & vgEditing) || (FOptions & vgRowSelect) || !FModel->active() || EditingAllowed())
        return false;
    QApplication::beep();
    return true;
}

bool TQELDBGrid::CanEditShow()
{
    bool show = true;
    Field* field = SelectedField();
    if (OnGetCanEditShow && field)
        OnGetCanEditShow(this, field, show);
    return show && EditingAllowed() && field && !field->readOnly();
}

TQELDBGridInplaceEdit* TQELDBGrid::InplaceEditor() const
{
    return FEditor;
}

bool TQELDBGrid::GetEditorMode() const
{
    return FEditor && FEditor->isVisible();
}

void TQELDBGrid::SetEditorMode(bool Value)
{
    if (Value) {
        const QModelIndex current = currentIndex();
        if (!FEditor && current.isValid())
            edit(current, AllEditTriggers, nullptr);
        return;
    }
    if (!FEditor)
        return;
    TQELDBGridInplaceEdit* editor = FEditor;
    if (WriteEditor(editor))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TQELDBGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // An editor opens only where it may; an open one takes its events as they come.
    if (!FEditor && (Index != currentIndex() || !CanEditShow()))
        return false;
    return QTableView::edit(Index, Trigger, Event);
}

void TQELDBGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // The editor is gone at once for the grid (Qt deletes it later).
    if (Editor == FEditor)
        FEditor = nullptr;
    QTableView::closeEditor(Editor, Hint);
}

TQELDBGridInplaceEdit* TQELDBGrid::CreateEditor(QWidget* Parent)
{
    Field* field = SelectedField();
    auto* editor = new TQELDBGridInplaceEdit(
        Parent, field && ColumnButtonStyle(field->fieldName()) == cbsEllipsis, GetButtonBitmap);
    editor->OnButtonClick = [this] {
        if (OnEditButtonClick)
            OnEditButtonClick(this);
    };
    if (field && (field->dataType() == ftString || field->dataType() == ftFixedChar) && field->size() > 0)
        editor->setMaxLength(field->size());
    connect(editor, &QLineEdit::textEdited, this, [this] { EditorChanged(); });
    FEditor = editor;
    return editor;
}

bool TQELDBGrid::EditorModified() const
{
    return FEditor && FEditor->isModified();
}

bool TQELDBGrid::UntouchedInsert() const
{
    DataSet* ds = GetDataSet();
    return ds && ds->state() == dsInsert && !ds->modified() && !EditorModified();
}

void TQELDBGrid::EditorChanged()
{
    DataSet* ds = GetDataSet();
    if (!ds || !ds->active() || ds->state() != dsBrowse)
        return;
    try {
        if (ds->isEmpty())
            ds->append();
        else
            ds->edit();
    } catch (const std::exception& e) {
        // The record cannot be changed: what was typed goes.
        if (FEditor) {
            TQELDBGridInplaceEdit* editor = FEditor;
            editor->setModified(false);
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
        HandleApplicationException(e);
    }
}

void TQELDBGrid::UpdateData()
{
    if (!FEditor || !FEditor->isModified())
        return;
    DataSet* ds = GetDataSet();
    // The field the text was typed for: the current cell may already be another one.
    Field* field = FModel->active() ? ds->findField(FEditor->FieldName()) : nullptr;
    if (!ds || !field)
        return;
    if (ds->state() == dsBrowse)
        ds->edit();
    field->setEditText(FEditor->FieldText());
    if (FEditor)
        FEditor->setModified(false);
}

bool TQELDBGrid::WriteEditor(TQELDBGridInplaceEdit* Editor)
{
    if (!Editor || Editor != FEditor)
        return true;
    try {
        UpdateData();
        return true;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return false;
    }
}

void TQELDBGrid::ShowEditorIfAlways()
{
    // Only where the record is: while the grid moves it, not yet.
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    if ((FOptions & vgAlwaysShowEditor) && !FEditor && focused && currentIndex().isValid()
        && currentIndex().row() == FModel->CurrentRow())
        SetEditorMode(true);
}

void TQELDBGrid::focusInEvent(QFocusEvent* Event)
{
    QTableView::focusInEvent(Event);
    ShowEditorIfAlways();
}

void TQELDBGrid::FocusChanged(QWidget* Old, QWidget* Now)
{
    auto inGrid = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    if (!inGrid(Old) || inGrid(Now))
        return;
    // Only a move to another control of the grid's window leaves the grid: a message box or
    // another program taking the focus does not.
    if (!Now || Now->window() != window())
        return;
    if (!(FOptions & vgCancelOnExit) || !UntouchedInsert())
        return;
    try {
        GetDataSet()->cancel();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TQELDBGrid::DeleteRecord()
{
    DataSet* ds = GetDataSet();
    // Only a grid that edits deletes: a browsing grid (a lookup window's) never loses a row.
    if (!EditingAllowed() || !ds)
        return;
    if (ds->state() == dsInsert) {
        if (FEditor)
            closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
        ds->cancel();
        return;
    }
    if (ds->isEmpty())
        return;
    if ((FOptions & vgConfirmDelete) && !MessageService::confirm(kDeleteQuestion, this))
        return;
    if (FEditor) {
        FEditor->setModified(false);
        closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
    }
    if (ds->state() == dsEdit)
        ds->cancel();
    ds->deleteRecord();
}

bool TQELDBGrid::AppendRecord()
{
    DataSet* ds = GetDataSet();
    if (UntouchedInsert() || !EditingAllowed())
        return false;
    ClearSelection();
    ds->checkBrowseMode();
    ds->append();
    return true;
}

int TQELDBGrid::EdgeColumn(bool First) const
{
    const int count = FModel->columnCount();
    for (int i = 0; i < count; ++i) {
        const int column = First ? i : count - 1 - i;
        if (!isColumnHidden(column))
            return column;
    }
    return -1;
}

QModelIndex TQELDBGrid::TabTarget(bool Forward)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return current;
    const int step = Forward ? 1 : -1;
    for (int column = current.column() + step; column >= 0 && column < FModel->columnCount(); column += step)
        if (!isColumnHidden(column))
            return FModel->index(current.row(), column);
    const int row = current.row() + step;
    if (row >= 0 && row < FModel->rowCount())
        return FModel->index(row, EdgeColumn(Forward));
    // Past the last cell of the last row a grid that may insert appends a new record; the
    // record never wraps round to the other end of the rows.
    if (Forward) {
        try {
            if (AppendRecord())
                return FModel->index(FModel->CurrentRow(), EdgeColumn(true));
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
    return currentIndex();
}

QModelIndex TQELDBGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    // Tab and Shift+Tab, also as the editor passes them on (and Enter as Tab).
    if ((Action == MoveNext || Action == MovePrevious) && currentIndex().isValid())
        return TabTarget(Action == MoveNext);
    return QTableView::moveCursor(Action, Modifiers);
}

void TQELDBGrid::TabMove(bool Forward)
{
    const QModelIndex target = moveCursor(Forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (target.isValid() && target != currentIndex())
        setCurrentIndex(target);
}

bool TQELDBGrid::EditingKeyDown(QKeyEvent* Event)
{
    DataSet* ds = GetDataSet();
    if (!FModel->active() || !ds)
        return false;
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    switch (Event->key()) {
    case Qt::Key_Delete:
        if (mods != Qt::ControlModifier)
            return false;
        DeleteRecord();
        return true;
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier || !EditingAllowed())
            return false;
        ClearSelection();
        ds->append();
        return true;
    case Qt::Key_Escape:
        if (ds->state() == dsEdit || ds->state() == dsInsert)
            ds->cancel();
        return false;   // the selection and the quick filter see it too
    case Qt::Key_Up:
        // An untouched new record at the end goes.
        if (mods == Qt::NoModifier && UntouchedInsert() && currentIndex().row() == FModel->rowCount() - 1) {
            ds->cancel();
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (mods & Qt::ControlModifier || currentIndex().row() != FModel->rowCount() - 1)
            return false;
        // Down on the last row: a new record (an untouched one stays as it is).
        return UntouchedInsert() || AppendRecord();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier || (FOptions & vgEnterToTab) || !CanEditShow())
            return false;
        SetEditorMode(true);
        return true;
    default:
        return RefuseTyping(Event);
    }
}
