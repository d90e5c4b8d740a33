// Field names longer than 10 characters: from the database container a Visual FoxPro table is
// bound to, and from a dBASE level 7 header.

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(DbfLongNames, ReadLongNamesOfALevel7Header)
{
    const auto reader = openDbfReader(QDir(writtenTables()).filePath(QStringLiteral("level7.dbf")));
    EXPECT_EQ(fieldNames(*reader),
              QStringList({"ID", "POCET", "CENA", "ZALOZENI_ZAZNAMU", "POSLEDNI_MODIFIKACE", "NAZEV_POLOZKY",
                           "POZNAMKA", "DATA"}));
}
