#include "platform/db/FieldDataLink.h"

#include "platform/db/DataSet.h"

void FieldDataLink::setFieldName(const QString& name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    updateField();
    recordChanged(nullptr);
}

void FieldDataLink::updateField()
{
    field_ = active() && !fieldName_.isEmpty() ? dataSet()->findField(fieldName_) : nullptr;
}

bool FieldDataLink::canModify() const
{
    return field_ && !field_->readOnly();
}

bool FieldDataLink::editing() const
{
    const DataSet* ds = dataSet();
    return active() && canModify() && (ds->state() == dsEdit || ds->state() == dsInsert);
}

bool FieldDataLink::edit()
{
    if (canModify() && !editing())
        dataSet()->edit();
    return editing();
}

void FieldDataLink::activeChanged()
{
    updateField();
    if (onActiveChange)
        onActiveChange();
    recordChanged(nullptr);
}

void FieldDataLink::recordChanged(Field* field)
{
    if (field && field != field_)
        return;
    modified_ = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::editingChanged()
{
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::updateData()
{
    if (!modified_)
        return;
    if (field_ && onUpdateData)
        onUpdateData();
    modified_ = false;
}
