// What users see of a field's value and what they may type into it: display texts by the
// display format (DisplayFormat.h) and typed texts checked by the edit mask (EditMask.h).

#include "platform/Exception.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/EditMask.h"
#include "platform/db/Field.h"
#include "platform/db/ValueText.h"

namespace {

bool isIntegerType(FieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}

QDateTime valueDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return plainDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return plainDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QDateTime: return v.toDateTime();
    default: return {};
    }
}

} // namespace

const QVariant& Field::rowValue(const QVector<QVariant>& values) const
{
    static const QVariant null;
    return slot_ < values.size() ? values[slot_] : null;
}

int Field::alignment() const
{
    if (alignment_)
        return alignment_;
    switch (def_.type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QString Field::displayText(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const FieldType type = def_.type;
    if ((isIntegerType(type) || type == ftFloat || type == ftBCD || type == ftCurrency) && isNumberValue(value)) {
        if (!displayFormat_.isEmpty())
            return formatFloat(displayFormat_, value.toDouble());
        if (type == ftCurrency)
            return formatCurrency(value.toDouble());
        if (type == ftFloat || type == ftBCD)
            return formatGeneral(value.toDouble());
        return variantToText(value);
    }
    if (type == ftDate || type == ftTime || type == ftDateTime) {
        const QDateTime dt = valueDateTime(value);
        if (!displayFormat_.isEmpty() && dt.isValid())
            return formatDateTime(displayFormat_, dt);
        return variantToText(value);
    }
    if (isStringType(type) && !editMask_.isEmpty())
        return EditMask(editMask_).displayText(value.toString());
    return variantToText(value);
}

QString Field::editText() const
{
    const QVariant v = value();
    const FieldType type = def_.type;
    if ((type == ftFloat || type == ftBCD || type == ftCurrency) && isNumberValue(v))
        return formatGeneral(v.toDouble());
    return asString();
}

void Field::setEditText(const QString& text)
{
    if (editMask_.isEmpty()) {
        setValue(text);
        return;
    }
    const QString value = maskedValue(text);
    if (value.isNull())
        clear();
    else
        setValue(value);
}

QString Field::maskedValue(const QString& text) const
{
    const EditMask mask(editMask_);
    if (mask.isEmpty())
        return text;
    bool overflow = false;
    const QString edit = mask.editText(text, &overflow);
    if (text.trimmed().isEmpty() || (!overflow && mask.isBlank(edit)))
        return {};
    const int bad = overflow ? -1 : mask.firstMismatch(edit);
    if (overflow || bad >= 0) {
        QString what;
        if (overflow)
            what = QStringLiteral("je delší, než maska dovoluje");
        else if (edit[bad] == mask.blank() || edit[bad] == u' ')
            what = QStringLiteral("na %1. místě chybí %2").arg(bad + 1).arg(mask.expected(bad));
        else
            what = QStringLiteral("na %1. místě má být %2").arg(bad + 1).arg(mask.expected(bad));
        throw EDatabaseError(QStringLiteral("Hodnota '%1' pole '%2' neodpovídá masce '%3': %4.")
                                 .arg(text, displayLabel(), mask.maskText(), what));
    }
    const QString value = mask.value(edit);
    return value.isNull() ? QStringLiteral("") : value;
}
