#pragma once
// What a form sets on a dataset's field (its label, display format, alignment, edit mask), as
// one entry of DataSet::setFieldDisplays.

#include "platform/db/DataSet.h"

namespace testsupport {

inline FieldDisplay fieldLayout(const QString& name, const QString& format, int alignment = 0,
                                const QString& label = {}, const QString& mask = {})
{
    FieldDisplay d;
    d.name = name;
    d.label = label;
    d.format = format;
    d.alignment = alignment;
    d.editMask = mask;
    return d;
}

} // namespace testsupport
