#pragma once
// The two aliases a conversion works on, in the default session, while this lives: "SourceDB"
// on the folder of old-generation tables and "DestDB" on the Kelvor database file (as the
// administrator, dialect 3).

#include "platform/db/Database.h"

#include <QString>

namespace bench {

struct ConversionAliases {
    ConversionAliases(const QString& sourceFolder, const QString& databaseFile);

    Database source{QStringLiteral("SourceDB")};
    Database dest{QStringLiteral("DestDB")};
};

} // namespace bench
