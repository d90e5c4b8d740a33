// A table, memo or container name that leads to a FIFO (or another file that is not a regular
// file) is refused at once with an error naming it; reading it would wait for a writer forever.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/ForkedCall.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dbftest;

namespace {

bool makeFifo(const QString& path)
{
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// The field names and rows of a table, or the message of the error reading it raised.
QString readOrError(const QString& path)
{
    try {
        const auto reader = openTableReader(path);
        QStringList text;
        for (const FieldDef& def : reader->fields())
            text << def.name;
        for (const QVariantList& row : readRows(*reader))
            for (const QVariant& value : row)
                text << value.toString();
        return text.join(QLatin1Char('|'));
    } catch (const EDatabaseError& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

} // namespace

TEST(DbfSpecialFiles, ATableThatIsAFifoIsRefusedWithItsName)
{
    for (const char* name : {"cenik.dbf", "cenik.db"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(makeFifo(path));
        const QString result = testsupport::callForked([&] { return readOrError(path); });
        EXPECT_TRUE(result.startsWith(QLatin1String("error: "))) << result.toStdString();
        EXPECT_TRUE(result.contains(QDir::toNativeSeparators(path))) << result.toStdString();
    }
}

TEST(DbfSpecialFiles, AMemoFileThatIsAFifoIsAnErrorNamingIt)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("vfp_types.dbf")});
    const QString memo = dir.filePath(QStringLiteral("vfp_types.fpt"));
    ASSERT_TRUE(makeFifo(memo));
    const QString result = testsupport::callForked([&] { return readOrError(dir.filePath(QStringLiteral("vfp_types.dbf"))); });
    EXPECT_TRUE(result.startsWith(QLatin1String("error: "))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("vfp_types.fpt"))) << result.toStdString();
}

TEST(DbfSpecialFiles, AContainerBacklinkToAFifoLeavesTheHeaderNames)
{
    // The backlink climbs out of the table's folder (".." is allowed) to a pipe.
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("zakaznik.dbf")});
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    QDir(dir.path()).mkpath(QStringLiteral("db"));
    const QString table = dir.filePath(QStringLiteral("data/zakaznik.dbf"));
    ASSERT_TRUE(moveFile(dir.filePath(QStringLiteral("zakaznik.dbf")), table));
    ASSERT_TRUE(makeFifo(dir.filePath(QStringLiteral("db/firma.dbc"))));
    ASSERT_TRUE(makeFifo(dir.filePath(QStringLiteral("data/firma.dbc"))));
    const QByteArray header = testsupport::readFile(table);
    int terminator = 32;
    while (terminator < header.size() && header.at(terminator) != '\r')
        terminator += 32;
    ASSERT_LT(terminator, header.size());
    const QByteArray backlink("..\\db\\firma.dbc");
    patchFile(table, terminator + 1, backlink + QByteArray(263 - backlink.size(), '\0'));

    const QString result = testsupport::callForked([&] { return readOrError(table); });
    EXPECT_TRUE(result.startsWith(QLatin1String("ID|ZALOZENI_Z|POSLEDNI_M|NAZEV|"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QLatin1String("Firma s.r.o."))) << result.toStdString();
}
