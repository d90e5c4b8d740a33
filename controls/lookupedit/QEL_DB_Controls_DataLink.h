#pragma once
// The field data link of the lookup edit: a field data link with two hooks that the edit sets,
// one told when the record or the linked field changed (before the link shows the value again)
// and one when the dataset opened or closed (after the link found its field).
//
// With the link's read-only flag (ReadOnly, which the lookup edit sets with its own) edit()
// answers false and leaves the dataset as it is. For a lookup edit (the control, a widget of
// class TQELDBLookupEdit) edit() answers false when the edit is read-only (the dataset is left
// as it is) and when the field is a lookup field: the dataset is then put into edit mode, so that what a lookup hands back can be
// written into the fields the value is looked up by, but the field itself is not edited.
// A calculated field is not edited by any control.

#include "platform/db/FieldDataLink.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TQELDBControlsDataLink : public FieldDataLink {
public:
    // The control the link serves.
    QPointer<QWidget> Control;
    bool ReadOnly = false;
    // Field: the changed field, or nullptr for the whole record.
    std::function<void(Field* Field)> OnRecordChanged;
    std::function<void()> OnActiveChanged;

    bool edit() override;

protected:
    void recordChanged(Field* Field) override;
    void activeChanged() override;
};
