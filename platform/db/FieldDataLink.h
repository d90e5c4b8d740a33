#pragma once
// The link of a data-aware control to one field of a data source's dataset.
//
// The link finds its field by name whenever the dataset opens (none while it is closed or has
// no field of that name) and tells the control through three callbacks: onDataChange when the
// field's value may have changed (another record, the dataset reread, or this field changed),
// onEditingChange when the dataset began or ended editing, onActiveChange when the dataset
// opened or closed. A control starts editing with edit() before it changes the value and
// reports its change with modified(); it writes the value when the link asks for it with
// onUpdateData: before the dataset posts, when it checks browse mode, and when the control
// calls updateRecord() (as it is left). Showing the field's value again drops a change that
// was not written.

#include "platform/db/DataSource.h"

#include <QString>
#include <functional>

class FieldDataLink : public DataLink {
public:
    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // The field, or nullptr.
    Field* field() const { return field_; }

    // The link has a field whose value may be changed (and its dataset can be modified).
    bool canModify() const;
    // The dataset is editing or inserting (and the field may be changed).
    bool editing() const;
    // Puts the dataset into edit mode when the field is not read-only; whether it now edits.
    // A dataset that cannot be modified says why (DataSet::edit raises).
    virtual bool edit();
    // The control changed the value it shows; cleared when the value is shown again.
    virtual void modified() { modified_ = true; }
    bool isModified() const { return modified_; }
    bool holdsChange() const override { return modified_ && field_; }

    std::function<void()> onDataChange;
    std::function<void()> onEditingChange;
    std::function<void()> onActiveChange;
    // Writes the control's value into the field; called only while the control has a change
    // (modified()) and the link a field. The change counts as written unless it throws.
    std::function<void()> onUpdateData;

protected:
    void updateData() override;
    void activeChanged() override;
    // Anything may have happened meanwhile (controls disabled while the dataset closed and
    // opened again): the field is looked up anew.
    void dataSetChanged() override
    {
        updateField();
        recordChanged(nullptr);
    }
    void recordChanged(Field* field) override;
    void editingChanged() override;

private:
    void updateField();

    QString fieldName_;
    Field* field_ = nullptr;
    bool modified_ = false;
};
