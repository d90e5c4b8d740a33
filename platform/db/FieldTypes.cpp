#include "platform/db/FieldTypes.h"

#include "platform/Exception.h"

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

void checkEncodable(const QString& text, const CodePage& page, const QString& name, const QString& shown)
{
    const qsizetype at = page.firstUnencodable(text);
    if (at < 0)
        return;
    const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    QString message = QStringLiteral("'%1' není platná hodnota ve znakové sadě %2 (znak '%3')")
                          .arg(shown.isEmpty() ? text : shown, page.name(), text.mid(at, length));
    if (!name.isEmpty())
        message += QStringLiteral(" pro položku '%1'").arg(name);
    throw EDatabaseError(message);
}
