#pragma once
// The fixture of the import tests: a temporary folder that is the current directory (where
// the engine writes "Import.txt"), a desktop source database "SourceDB" on a subfolder with
// .DBF tables written by python3-dbf, and an embedded Firebird destination "DestDB".

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace importtest {

// The log's labels as Windows-1250 bytes, written out here byte by byte.
inline const QByteArray kInitLabel = "Chyba inicializace : ";
inline const QByteArray kConversionLabel = "Chyba konverze    : ";
inline const QByteArray kSkippedLabel = "P\xF8" "esko\xE8" "eno        : ";
inline const QByteArray kSaveLabel = "Chyba ulo\x9E" "en\xED" " dat : ";
inline const QByteArray kOtherLabel = "Ostatn\xED" " : ";

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(cwd.emplace(dir.path()).entered());
        sourceDir = dir.filePath(QStringLiteral("src"));
        ASSERT_TRUE(QDir().mkpath(sourceDir));
        testsupport::setDesktopAlias(source, sourceDir);
    }

    void TearDown() override
    {
        source.close();
        dest.close();
        cwd.reset();
    }

    // The destination database with the given tables.
    void createDest(const QString& schema)
    {
        destPath = dir.filePath(QStringLiteral("dest.fdb"));
        ASSERT_TRUE(testsupport::runIsql(destPath, schema, true));
        testsupport::setFirebirdAlias(dest, destPath);
    }

    // A source table NAME.DBF; field list and rows as python3-dbf takes them.
    void writeSource(const QString& name, const QString& fields, const QString& rows)
    {
        ASSERT_TRUE(testsupport::writeDbf(QDir(sourceDir).filePath(name + QStringLiteral(".dbf")), fields, rows));
    }

    // The rows of a select on the destination, values joined by "|".
    QStringList destRows(const QString& sql) { return testsupport::queryRows(QStringLiteral("DestDB"), sql); }

    QByteArray logBytes() { return testsupport::readFile(dir.filePath(QStringLiteral("Import.txt"))); }

    QTemporaryDir dir;
    std::optional<testsupport::ScopedCurrentDir> cwd;
    QString sourceDir;
    QString destPath;
    Database source{QStringLiteral("SourceDB")};
    Database dest{QStringLiteral("DestDB")};
};

} // namespace importtest
