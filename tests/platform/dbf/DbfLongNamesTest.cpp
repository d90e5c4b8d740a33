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

TEST(DbfLongNames, NumberedHeaderNamesOfLongNamesSharingTheirStart)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("cenik.dbf"), QStringLiteral("firma.dbc")});
    writeBacklink(dir.filePath("cenik.dbf"), "firma.dbc");
    const auto reader = openDbfReader(dir.filePath("cenik.dbf"));
    EXPECT_EQ(fieldNames(*reader), QStringList({"ID_VARIANTA_CENIK", "ID_VARIANTA", "ID_CENIK"}));
}

TEST(DbfLongNames, ReadLongNamesOfALevel7Header)
{
    const auto reader = openDbfReader(QDir(writtenTables()).filePath(QStringLiteral("level7.dbf")));
    EXPECT_EQ(fieldNames(*reader),
              QStringList({"ID", "POCET", "CENA", "ZALOZENI_ZAZNAMU", "POSLEDNI_MODIFIKACE", "NAZEV_POLOZKY",
                           "POZNAMKA", "DATA"}));
}
