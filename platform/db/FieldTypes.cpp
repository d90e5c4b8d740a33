#include "platform/db/FieldTypes.h"

QString fieldTypeName(FieldType type)
{
    static const char* const names[] = {
        "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
        "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
        "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
        "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint"};
    const int i = static_cast<int>(type);
    if (i < 0 || i >= int(std::size(names)))
        return QStringLiteral("ftUnknown");
    return QString::fromLatin1(names[i]);
}

bool isBlobType(FieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

bool isStringType(FieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

QStringList IndexDef::fieldList() const
{
    return splitFieldNames(fields);
}

QStringList splitFieldNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}
