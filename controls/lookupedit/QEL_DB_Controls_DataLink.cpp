#include "controls/lookupedit/QEL_DB_Controls_DataLink.h"

#include <QVariant>

bool TQELDBControlsDataLink::edit()
{
    if (Control && Control->inherits("TQELDBLookupEdit") && Control->property("readOnly").toBool())
        return false;
    return FieldDataLink::edit();
}

void TQELDBControlsDataLink::recordChanged(Field* Field)
{
    if (OnRecordChanged)
        OnRecordChanged(Field);
    FieldDataLink::recordChanged(Field);
}

void TQELDBControlsDataLink::activeChanged()
{
    FieldDataLink::activeChanged();
    if (OnActiveChanged)
        OnActiveChanged();
}
