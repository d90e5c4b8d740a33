#include "platform/db/desktop/IndexTags.h"
#include "platform/text/CodePage.h"

#include <QIODevice>

IndexDefs indexDefsOf(const IndexTags& tags, const FieldDefs& fields)
{
    IndexDefs defs;
    for (const IndexTag& tag : tags) {
        IndexDef def;
        def.name = tag.name;
        const QString key = tag.key.trimmed();
        for (const FieldDef& field : fields)
            if (field.name.compare(key, Qt::CaseInsensitive) == 0)
                def.fields = field.name;
        if (def.fields.isEmpty()) {
            def.options |= ixExpression;
            def.expression = key;
        }
        if (tag.unique)
            def.options |= ixUnique;
        if (tag.descending)
            def.options |= ixDescending;
        defs.append(def);
    }
    return defs;
}

QByteArray readIndexBytes(QIODevice& file, qint64 at, qint64 length)
{
    if (at < 0 || length < 0 || at > file.size() - length || !file.seek(at))
        return {};
    QByteArray bytes = file.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}

QString indexText(const QByteArray& bytes, const CodePage& page, bool* terminated)
{
    const qsizetype end = bytes.indexOf('\0');
    if (terminated)
        *terminated = end >= 0;
    return page.decode(bytes.constData(), end < 0 ? bytes.size() : end).trimmed();
}
