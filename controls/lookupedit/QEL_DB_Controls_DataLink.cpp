#include "controls/lookupedit/QEL_DB_Controls_DataLink.h"

#include "platform/db/DataSet.h"

#include <QVariant>

bool TQELDBControlsDataLink::edit()
{
    if (ReadOnly)
        return false;
    if (Control && Control->inherits("TQELDBLookupEdit")) {
        if (Control->property("readOnly").toBool())
            return false;
        // The edit never writes a looked-up value; the record is opened for the values a
        // lookup hands back into the fields it is looked up by.
        if (active() && field() && field()->fieldKind() == fkLookup) {
            DataSet* ds = dataSet();
            if (ds->state() != dsEdit && ds->state() != dsInsert)
                ds->edit();
            return false;
        }
    }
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
