// Field names longer than 10 characters: from the database container a Visual FoxPro table is
// bound to, and from a dBASE level 7 header.

#include "DbfFixtures.h"
#include "platform/db/desktop/DesktopConnection.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

using namespace dbftest;

namespace {

QStringList fieldNames(const TableReader& reader)
{
    QStringList names;
    for (const FieldDef& def : reader.fields())
        names << def.name;
    return names;
}

// Writes the backlink (the container's path) after the field descriptors of a Visual FoxPro table.
void writeBacklink(const QString& table, const QByteArray& backlink)
{
    const QByteArray header = testsupport::readFile(table);
    int terminator = 32;
    while (terminator < header.size() && header.at(terminator) != '\r')
        terminator += 32;
    ASSERT_LT(terminator, header.size());
    patchFile(table, terminator + 1, backlink + QByteArray(263 - backlink.size(), '\0'));
}

struct ContainerCase {
    const char* name;
    const char* tableAs;      // where the table goes, relative to the test folder
    const char* container;    // the file copied as the container
    const char* containerAs;
    QByteArray backlink;
    bool longNames;
};

const QStringList headerNames{"ID", "ZALOZENI_Z", "POSLEDNI_M", "NAZEV"};
const QStringList longNames{"ID", "ZALOZENI_ZAZNAMU", "POSLEDNI_MODIFIKACE", "NAZEV"};

// Sets the time of the last change of a file or folder.
bool setModified(const QString& path, const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    const timeval times[2] = {{time_t(ms / 1000), suseconds_t(ms % 1000 * 1000)}, {time_t(ms / 1000), suseconds_t(ms % 1000 * 1000)}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// The table "zakaznik" as the connection's readers see it.
std::unique_ptr<RowCursor> openTableReaderOf(DesktopConnection& connection)
{
    return connection.openTable(QStringLiteral("zakaznik"));
}

QStringList fieldNames(const RowCursor& cursor)
{
    QStringList names;
    for (const FieldDef& def : cursor.fields())
        names << def.name;
    return names;
}

} // namespace

TEST(DbfLongNames, TakeLongNamesFromTheDatabaseContainer)
{
    const ContainerCase cases[] = {
        {"container beside the table", "zakaznik.dbf", "firma.dbc", "firma.dbc", "firma.dbc", true},
        {"relative path in another letter case", "data/zakaznik.dbf", "firma.dbc", "DB/FIRMA.DBC", "..\\db\\Firma.dbc", true},
        {"container moved beside the table", "zakaznik.dbf", "firma.dbc", "firma.dbc", "c:\\stara\\cesta\\firma.dbc", true},
        {"table known to the container by another name", "klient.dbf", "firma.dbc", "firma.dbc", "firma.dbc", true},
        {"missing container", "zakaznik.dbf", "firma.dbc", "firma.dbc", "nic.dbc", false},
        {"container that is no container", "zakaznik.dbf", "fp_cp1250.dbf", "firma.dbc", "firma.dbc", false},
        {"free table", "zakaznik.dbf", "firma.dbc", "firma.dbc", "", false},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QStringLiteral("zakaznik.dbf"), QLatin1String(c.container)});
        const QString table = dir.filePath(QLatin1String(c.tableAs));
        const QString container = dir.filePath(QLatin1String(c.containerAs));
        QDir(dir.path()).mkpath(QFileInfo(table).path());
        QDir(dir.path()).mkpath(QFileInfo(container).path());
        ASSERT_TRUE(moveFile(dir.filePath(QStringLiteral("zakaznik.dbf")), table));
        ASSERT_TRUE(moveFile(dir.filePath(QLatin1String(c.container)), container));
        writeBacklink(table, c.backlink);

        const auto reader = openDbfReader(table);
        EXPECT_EQ(fieldNames(*reader), c.longNames ? longNames : headerNames);
        ASSERT_TRUE(reader->next());
        expectValue(reader->value(1), QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
        expectValue(reader->value(3), QStringLiteral("Firma s.r.o."));
    }
}

TEST(DbfLongNames, LongNamesSharingTheirFirstTenCharactersGoByPosition)
{
    // The header numbers the cut names of long names that share their first 10 characters; the
    // container's field rows name the columns in order, whatever their names look like.
    const QStringList partnerNames{"ID_PARTNER_KONTAKT", "ID_PARTNER", "ID_PARTNER_PUVODNI", "KONTAKT"};
    const struct {
        const char* name;
        const char* table;
        const char* tableAs;
        QStringList names;
    } cases[] = {
        {"numbered second name", "cenik.dbf", "cenik.dbf", {"ID_VARIANTA_CENIK", "ID_VARIANTA", "ID_CENIK"}},
        {"a long name of exactly ten characters", "kontakt.dbf", "kontakt.dbf", partnerNames},
        {"the same under a name the container does not know", "kontakt.dbf", "osoba.dbf", partnerNames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copyInto(dir.path(), {QLatin1String(c.table), QStringLiteral("firma.dbc")});
        const QString table = dir.filePath(QLatin1String(c.tableAs));
        if (table != dir.filePath(QLatin1String(c.table))) {
            ASSERT_TRUE(moveFile(dir.filePath(QLatin1String(c.table)), table));
        }
        writeBacklink(table, "firma.dbc");
        const auto reader = openDbfReader(table);
        EXPECT_EQ(fieldNames(*reader), c.names);
        ASSERT_TRUE(reader->next());
        expectValue(reader->value(1), 2);
    }
}

TEST(DbfLongNames, AContainerListingAnotherNumberOfFieldsLeavesTheHeaderNames)
{
    // The container's 'kontakt' has four fields; a table of three under that name is not the one
    // it describes.
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("cenik.dbf"), QStringLiteral("firma.dbc")});
    const QString table = dir.filePath(QStringLiteral("kontakt.dbf"));
    ASSERT_TRUE(moveFile(dir.filePath(QStringLiteral("cenik.dbf")), table));
    writeBacklink(table, "firma.dbc");
    const auto reader = openDbfReader(table);
    EXPECT_EQ(fieldNames(*reader), QStringList({"ID_VARIANT", "ID_VARIAN2", "ID_CENIK"}));
}

// A connection reads its folder's listing and each container once: a container that appears,
// or one written again, is read again.
TEST(DbfLongNames, AConnectionSeesAContainerThatAppearsOrChanges)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("zakaznik.dbf"), QStringLiteral("firma.dbc")});
    const QString container = dir.filePath(QStringLiteral("firma.dbc"));
    const QString parked = dir.filePath(QStringLiteral("stranou/firma.dbc"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("stranou")));
    ASSERT_TRUE(moveFile(container, parked));
    writeBacklink(dir.filePath(QStringLiteral("zakaznik.dbf")), "FIRMA.DBC");

    // Folder and container last changed long ago, so that what was read from them is kept.
    const QDateTime now = QDateTime::currentDateTime();
    DesktopConnection connection(dir.path());
    auto names = [&] { return fieldNames(*openTableReaderOf(connection)); };
    ASSERT_TRUE(setModified(dir.path(), now.addSecs(-3600)));
    EXPECT_EQ(names(), headerNames);
    ASSERT_TRUE(moveFile(parked, container));
    ASSERT_TRUE(setModified(container, now.addSecs(-3600)));
    ASSERT_TRUE(setModified(dir.path(), now.addSecs(-1800)));
    EXPECT_EQ(names(), longNames);

    // The container written again in place: the same size, another name, another time.
    QByteArray bytes = testsupport::readFile(container);
    const qsizetype at = bytes.indexOf("posledni_modifikace ");
    ASSERT_GE(at, 0);
    bytes.replace(at, 19, "posledni_zmena_cele");
    testsupport::writeFile(container, bytes);
    ASSERT_TRUE(setModified(container, now.addSecs(-3598)));
    ASSERT_TRUE(setModified(dir.path(), now.addSecs(-1800)));
    EXPECT_EQ(names(), QStringList({"ID", "ZALOZENI_ZAZNAMU", "POSLEDNI_ZMENA_CELE", "NAZEV"}));
}

TEST(DbfLongNames, ReadLongNamesOfALevel7Header)
{
    const auto reader = openDbfReader(QDir(writtenTables()).filePath(QStringLiteral("level7.dbf")));
    EXPECT_EQ(fieldNames(*reader),
              QStringList({"ID", "POCET", "CENA", "ZALOZENI_ZAZNAMU", "POSLEDNI_MODIFIKACE", "NAZEV_POLOZKY",
                           "POZNAMKA", "DATA"}));
}
