#include "platform/db/firebird/FbTypes.h"

#include "platform/db/firebird/FbCharset.h"
#include "platform/db/firebird/FbSqlda.h"

namespace fb {

namespace {

// Most bytes one character takes in a character set (by RDB$CHARACTER_SETS id).
int bytesPerChar(int charsetId)
{
    switch (charsetId) {
    case 3: return 3;    // UNICODE_FSS
    case 4: return 4;    // UTF8
    case 69: return 4;   // GB18030
    case 5: case 6: case 44: case 56: case 57: case 67: case 68: return 2;   // East Asian sets
    default: return 1;
    }
}

// Digits an integer of the given storage holds.
int integerPrecision(int bytes)
{
    return bytes <= 2 ? 4 : bytes <= 4 ? 9 : 18;
}

void setIntegerType(FieldDef& def, int bytes, int scale, int precision)
{
    if (scale < 0) {
        def.type = ftBCD;
        def.precision = precision > 0 ? precision : integerPrecision(bytes);
        def.scale = -scale;
        return;
    }
    def.type = bytes <= 2 ? ftSmallint : bytes <= 4 ? ftInteger : ftLargeint;
}

void setTextType(FieldDef& def, int charsetId, int bytes, int chars, const Charset& charset)
{
    if (charsetId == charsetOctets) {
        def.type = ftBytes;
        def.size = bytes;
    } else {
        def.type = ftString;
        def.size = chars > 0 ? chars : bytes / bytesPerChar(charsetId);
        def.codePage = charset.codePage();
    }
}

} // namespace

FieldDef fieldDefFromVar(const XSQLVAR& var, const Charset& charset)
{
    FieldDef def;
    def.name = charset.decode(var.aliasname, var.aliasname_length);
    if (def.name.isEmpty())
        def.name = charset.decode(var.sqlname, var.sqlname_length);
    def.required = !(var.sqltype & 1);
    switch (sqlBaseType(var)) {
    case SQL_TEXT:
    case SQL_VARYING: setTextType(def, var.sqlsubtype & 0xFF, var.sqllen, 0, charset); break;
    case SQL_SHORT: setIntegerType(def, 2, var.sqlscale, 0); break;
    case SQL_LONG: setIntegerType(def, 4, var.sqlscale, 0); break;
    case SQL_INT64: setIntegerType(def, 8, var.sqlscale, 0); break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: def.type = ftFloat; break;
    case SQL_TYPE_DATE: def.type = ftDate; break;
    case SQL_TYPE_TIME: def.type = ftTime; break;
    case SQL_TIMESTAMP: def.type = ftDateTime; break;
    case SQL_BOOLEAN: def.type = ftBoolean; break;
    case SQL_BLOB:
        def.type = var.sqlsubtype == 1 ? ftMemo : ftBlob;
        if (def.type == ftMemo)
            def.codePage = charset.codePage();
        break;
    default: def.type = ftUnknown; break;
    }
    return def;
}

FieldDef fieldDefFromMetadata(const ColumnMetadata& column, const Charset& charset)
{
    FieldDef def;
    def.name = column.name;
    def.required = column.notNull;
    def.readOnly = column.computed;
    def.autoInc = column.identity;
    switch (column.fieldType) {
    case 7: setIntegerType(def, 2, column.scale, column.precision); break;    // SMALLINT
    case 8: setIntegerType(def, 4, column.scale, column.precision); break;    // INTEGER
    case 16: setIntegerType(def, 8, column.scale, column.precision); break;   // BIGINT
    case 14:                                                                   // CHAR
    case 37:                                                                   // VARCHAR
    case 40:                                                                   // CSTRING
        setTextType(def, column.charsetId, column.length, column.charLength, charset);
        break;
    case 10:                                                                   // FLOAT
    case 11:                                                                   // D_FLOAT
    case 27: def.type = ftFloat; break;                                        // DOUBLE
    case 12: def.type = ftDate; break;
    case 13: def.type = ftTime; break;
    case 35: def.type = ftDateTime; break;
    case 23: def.type = ftBoolean; break;
    case 261:
        def.type = column.subType == 1 ? ftMemo : ftBlob;
        if (def.type == ftMemo)
            def.codePage = charset.codePage();
        break;
    default: def.type = ftUnknown; break;
    }
    return def;
}

QString sqlTypeName(const XSQLVAR& var)
{
    switch (sqlBaseType(var)) {
    case SQL_TEXT: return QStringLiteral("CHAR");
    case SQL_VARYING: return QStringLiteral("VARCHAR");
    case SQL_SHORT: return var.sqlscale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case SQL_LONG: return var.sqlscale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case SQL_INT64: return var.sqlscale < 0 ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case SQL_FLOAT: return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QStringLiteral("DOUBLE PRECISION");
    case SQL_TYPE_DATE: return QStringLiteral("DATE");
    case SQL_TYPE_TIME: return QStringLiteral("TIME");
    case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
    case SQL_BLOB: return var.sqlsubtype == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    case SQL_ARRAY: return QStringLiteral("ARRAY");
    case SQL_NULL: return QStringLiteral("NULL");
    default: return QStringLiteral("type %1").arg(sqlBaseType(var));
    }
}

} // namespace fb
