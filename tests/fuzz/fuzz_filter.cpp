// A filter text parsed and written as SQL of both dialects; a text that is no condition must
// end in EDatabaseError, never in a crash or a stack overflow.
#include "platform/Exception.h"
#include "platform/db/FilterExpression.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const FieldDefs fields = [] {
        FieldDefs defs;
        for (const auto& [name, type] : {std::pair{"ID", ftInteger}, std::pair{"NAME", ftString}, std::pair{"D", ftDate},
                                         std::pair{"PRICE", ftBCD}, std::pair{"OK", ftBoolean}}) {
            FieldDef def;
            def.name = QString::fromLatin1(name);
            def.type = type;
            def.size = type == ftString ? 20 : 0;
            defs.append(def);
        }
        return defs;
    }();
    const int options = data[0] & 0x3;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const auto quote = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    for (const SqlDialect dialect : {SqlDialect::Firebird, SqlDialect::LocalSql}) {
        try {
            filterToSql(text, fields, options, dialect, quote);
        } catch (const Exception&) {
        }
    }
    return 0;
}
