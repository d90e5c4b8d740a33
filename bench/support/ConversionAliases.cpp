/*
 * Sets the two aliases' drivers and parameters: STANDARD on the source folder's path, and INTRBASE
 * on the database file as SYSDBA with SQL dialect 3.
 */
#include "bench/support/ConversionAliases.h"

namespace bench {

ConversionAliases::ConversionAliases(const QString& sourceFolder, const QString& databaseFile)
{
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + sourceFolder;
    dest.setDriverName(QStringLiteral("INTRBASE"));
    dest.params() << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("SERVER NAME=") + databaseFile
                  << QStringLiteral("SQLDIALECT=3");
}

} // namespace bench
