// The lookup edit bound to a dataset field: the field holds the key, the edit shows the
// display text.
//
// The datasets here send no record change after edit(), so the edit does not skip the data
// change that may follow a change of state: after append() it shows the new, empty record, which
// the editing change has already cleared the edit for. What the user typed
// (or took from the lookup window) goes into the field through the data link's update-data:
// when the dataset asks for its controls' pending values (before a post, at a move or any
// other check of browse mode) and when the user leaves the edit.

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"

#include "controls/widgets/QEL_MaskValidator.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QApplication>

void TQELDBLookupEdit::DataChange()
{
    Field* f = FDataLink.field();
    if (!f) {
        if (GetDataField().isEmpty()) {
            SetEditMask({});
            setMaxLength(32767);
            SetRawText({});
        }
        return;
    }
    const int fieldAlignment = f->alignment() & Qt::AlignHorizontal_Mask;
    if (fieldAlignment != FFieldAlignment) {
        FFieldAlignment = fieldAlignment;
        ApplyAlignment();
    }
    // Typing follows the field's mask, which then bounds the length (its edit text may be
    // longer than the value it stands for).
    SetEditMask(f->editMask());
    setMaxLength(f->editMask().isEmpty() && f->dataType() == ftString && f->size() > 0 ? f->size() : 32767);
    if (FSkipDataChange) {
        FSkipDataChange = false;
        return;
    }
    FFieldPending = false;
    const bool differ = KeyFieldName() != DisplayFieldName();
    if (FHasFocus && FDataLink.canModify()) {
        FKeyValue = f->asString().isEmpty() && HasOption(loAutoLookup) ? QString() : f->asString();
        SetEditValue(differ ? LookupDisplayValue(FKeyValue) : FKeyValue);
        FDisplayValue = GetEditValue();
    } else {
        FKeyValue = f->asString();
        SetRawText(differ ? LookupDisplayValue(FKeyValue) : FKeyValue);
        FDisplayValue = EditorText();
    }
    setModified(false);
}

void TQELDBLookupEdit::EditingChange()
{
    if (FDataLink.active()) {
        const int state = FDataLink.dataSet()->state();
        if (state == dsInsert && !FWasEditing && state != FLastDataSetState) {
            SetEditValue({});
            FKeyValue.clear();
            FDisplayValue.clear();
            FFieldPending = false;
        }
        FLastDataSetState = state;
    } else {
        FResetStateOnActivate = true;
    }
    FWasEditing = false;
}

void TQELDBLookupEdit::ActiveChange()
{
    FWasEditing = false;
    FButton->SetEnabled(isEnabled() && FEditEnabled && !GetReadOnly() && FDataLink.active());
    if (!FDataLink.active() || (isHidden() && !HasOption(loEnabledIfNotVisible)))
        return;
    const int state = FDataLink.dataSet()->state();
    FWasEditing = state == dsEdit || state == dsInsert || state == dsSetKey;
    if (FResetStateOnActivate) {
        FResetStateOnActivate = false;
        FLastDataSetState = state;
    }
    if (state == dsInsert && FDataLink.field() && !FDataLink.field()->asString().isEmpty() && FLookupParams)
        RefreshDisplay();
}

void TQELDBLookupEdit::RecordFieldChanged(Field* Changed)
{
    if ((isHidden() && !HasOption(loEnabledIfNotVisible)) || FInEditCanModify || !Changed
        || Changed != FDataLink.field() || !FLookupParams)
        return;
    if (Changed->asString() != FKeyValue)
        RefreshDisplay();
}

void TQELDBLookupEdit::RefreshDisplay()
{
    Field* f = FDataLink.field();
    if (!f || !FLookupParams)
        return;
    // The key is looked up as a typed text is; a key that is not found and not resolved in the
    // lookup window leaves the edit as it is (the record goes on changing).
    auto check = [this](const QString& Value) {
        try {
            CheckLookupValue(Value, {});
        } catch (const EAbort&) {
        }
    };
    QPointer<TQELDBLookupEdit> self(this);
    if (KeyFieldName() != DisplayFieldName()) {
        check(f->asString());
        if (!self)
            return;
        if (FHasFocus && FDataLink.canModify())
            SetEditValue(FDisplayValue);
        else
            SetRawText(FDisplayValue);
    } else {
        if (FHasFocus && FDataLink.canModify())
            SetEditValue(f->asString());
        else
            SetRawText(f->asString());
        check({});
    }
}

void TQELDBLookupEdit::UpdateData()
{
    if (isHidden() && !HasOption(loEnabledIfNotVisible))
        return;
    ValidateEdit();
    if (isModified()) {
        if (DropTypingThatRestoredTheText())
            return;
        // A text the exit check already took (found, or taken as typed) is not checked again.
        if (FLookupParams && GetEditValue() != FDisplayValue) {
            // A text that is not found and not resolved in the lookup window aborts silently
            // (EAbort): the field keeps its key, the edit its text and its change, and the post
            // or move that asked for the value stops, so that the next one checks again.
            QPointer<TQELDBLookupEdit> self(this);
            FInExitCheck = true;
            try {
                CheckLookupValue({}, {});
            } catch (...) {
                if (self)
                    FInExitCheck = false;
                throw;
            }
            if (!self)
                throw EAbort();
            FInExitCheck = false;
        }
        setModified(false);
    }
    // Only what the user changed (or a lookup gave) is written: the field keeps a key the edit
    // cannot show (its text is empty) unless the user changes the text.
    if (!FFieldPending)
        return;
    FFieldPending = false;
    Field* f = FDataLink.field();
    if (!FDataLink.active() || !f)
        return;
    const bool clear = GetEditValue().isEmpty();
    if (clear ? f->isNull() : f->asString() == FKeyValue)
        return;   // nothing to write: the dataset stays as it is
    if (!FDataLink.editing() && !EditCanModify())
        return;
    if (clear)
        f->clear();
    else
        f->setAsString(FKeyValue);
}

bool TQELDBLookupEdit::DropTypingThatRestoredTheText()
{
    // The text shown is the field's own only while the field holds its key: a typed text that
    // the check took as it is (not in the lookup table) still has to be written.
    Field* f = FDataLink.field();
    if (!isModified() || !f || GetEditValue() != FDisplayValue || f->asString() != FKeyValue)
        return false;
    setModified(false);
    FFieldPending = false;
    return true;
}

void TQELDBLookupEdit::ValidateEdit()
{
    Field* f = FDataLink.field();
    if (!FTyping->Masked() || !f || !isModified())
        return;
    try {
        // Every position as shown, so that the error says which one is missing.
        f->maskedValue(text());
    } catch (const EDatabaseError&) {
        QApplication::beep();
        if (!hasFocus()) {
            // Coming back to correct the text is not entering the edit: Esc still restores
            // the text it had before the user typed.
            if (!FHasFocus)
                FRecordEntryText = false;
            setFocus(Qt::OtherFocusReason);
        }
        throw;
    }
}

void TQELDBLookupEdit::UpdateRecord()
{
    FDataLink.updateRecord();
}

void TQELDBLookupEdit::Loaded()
{
    FButton->SetGlyph(FButton->GetGlyph());
    if (FLookupParams)
        FLookupParams->PrepareLists();
    else if (!GetDataField().isEmpty())
        MessageService::information(u'\'' + objectName() + QStringLiteral("' LookupParams nejsou definovány"),
                                    this);
    Field* f = FDataLink.field();
    if ((!isHidden() || HasOption(loEnabledIfNotVisible)) && FDataLink.active() && f && !f->isNull()) {
        const int state = FDataLink.dataSet()->state();
        if (state == dsEdit || state == dsInsert || state == dsSetKey)
            RecordFieldChanged(f);
        else
            DataChange();
    }
}
