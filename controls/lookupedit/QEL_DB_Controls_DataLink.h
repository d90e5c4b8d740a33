#pragma once
// The field data link of the lookup edit: a field data link with two hooks that the edit sets,
// one told when the record or the linked field changed (before the link shows the value again)
// and one when the dataset opened or closed (after the link found its field).
//
// A lookup edit (the control, a widget of class TQELDBLookupEdit) that is read-only does not
// start editing the dataset.

#include "platform/db/FieldDataLink.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TQELDBControlsDataLink : public FieldDataLink {
public:
    // The control the link serves.
    QPointer<QWidget> Control;
    // Field: the changed field, or nullptr for the whole record.
    std::function<void(Field* Field)> OnRecordChanged;
    std::function<void()> OnActiveChanged;

    bool edit() override;

protected:
    void recordChanged(Field* Field) override;
    void activeChanged() override;
};
