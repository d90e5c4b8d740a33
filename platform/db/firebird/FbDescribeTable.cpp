// Columns and indexes of a table as the system tables describe them.

#include "platform/Exception.h"
#include "platform/db/Driver.h"
#include "platform/db/firebird/FbConnection.h"
#include "platform/db/firebird/FbImpl.h"
#include "platform/db/firebird/FbTypes.h"

namespace fb {

namespace {

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QString storedTableName(const QString& tableName)
{
    const QString name = tableName.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (isPlainIdentifier(name))
        return name.toUpper();
    return name;
}

FieldDefs Connection::describeTable(const QString& tableName)
{
    static const QString sql = QStringLiteral(
        "select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, "
        "f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID, "
        "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
        "iif(f.RDB$COMPUTED_BLR is null, 0, 1), iif(rf.RDB$IDENTITY_TYPE is null, 0, 1) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION");
    auto statement = prepare(sql);
    statement->setParam(0, storedTableName(tableName));
    statement->execute();
    FieldDefs fields;
    while (statement->fetch()) {
        ColumnMetadata column;
        column.name = withoutTrailingBlanks(statement->value(0).toString());
        column.fieldType = statement->value(1).toInt();
        column.subType = statement->value(2).toInt();
        column.length = statement->value(3).toInt();
        column.scale = statement->value(4).toInt();
        column.precision = statement->value(5).toInt();
        column.charLength = statement->value(6).toInt();
        column.charsetId = statement->value(7).toInt();
        column.notNull = statement->value(8).toInt() != 0;
        column.computed = statement->value(9).toInt() != 0;
        column.identity = statement->value(10).toInt() != 0;
        fields.append(fieldDefFromMetadata(column, impl()->charset));
    }
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Table \"%1\" does not exist in database %2")
                                 .arg(tableName.trimmed(), params().database));
    return fields;
}

IndexDefs Connection::describeIndexes(const QString& tableName)
{
    describeTable(tableName);
    static const QString sql = QStringLiteral(
        "select i.RDB$INDEX_NAME, coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_TYPE, 0), "
        "i.RDB$EXPRESSION_SOURCE, rc.RDB$CONSTRAINT_TYPE, s.RDB$FIELD_NAME "
        "from RDB$INDICES i "
        "left join RDB$RELATION_CONSTRAINTS rc on rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "left join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "where i.RDB$RELATION_NAME = ? and coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 "
        "order by i.RDB$INDEX_ID, s.RDB$FIELD_POSITION");
    auto st = prepare(sql);
    st->setParam(0, storedTableName(tableName));
    st->execute();
    IndexDefs defs;
    while (st->fetch()) {
        const QString name = withoutTrailingBlanks(st->value(0).toString());
        if (defs.isEmpty() || defs.last().name != name) {
            IndexDef def;
            def.name = name;
            const QString constraint = withoutTrailingBlanks(st->value(4).toString());
            if (constraint == QLatin1String("PRIMARY KEY"))
                def.options |= ixPrimary | ixUnique;
            if (st->value(1).toInt() != 0 || constraint == QLatin1String("UNIQUE"))
                def.options |= ixUnique;
            if (st->value(2).toInt() == 1)
                def.options |= ixDescending;
            if (!st->isNull(3)) {
                def.options |= ixExpression;
                def.expression = st->value(3).toString().trimmed();
            }
            defs.append(def);
        }
        if (!st->isNull(5)) {
            IndexDef& def = defs.last();
            def.fields += (def.fields.isEmpty() ? QString() : QStringLiteral(";")) + withoutTrailingBlanks(st->value(5).toString());
        }
    }
    return defs;
}

} // namespace fb
