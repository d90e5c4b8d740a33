// The index definitions of desktop tables: what their files declare (a keyed Paradox table's
// primary key, the tags of a .DBF table's production .CDX or .MDX), as a table on a desktop
// database reports them, and the order such an index gives. An index file that is damaged,
// cut short or no file at all leaves the table readable and reports no index.

#include "Fixtures.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/IndexFiles.h"
#include "support/TestDatabases.h"
#include "tools/sampledata/ParadoxWriter.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::IndexFileTag;

namespace {

const QString kFields = QStringLiteral("KOD C(6); NAZEV C(30); CENA N(10,2); SKLAD N(3,0)");
const QString kRows =
    QStringLiteral("[('C3', 'Zeta', 12.0, 1), ('A1', 'alfa', 5.0, 2), ('D4', 'Delta', 30.5, 2), ('B2', 'Beta', 20.0, 1)]");

// The tags of the price list: a plain field (unique), a function of a field, a field written
// in lower case with blanks around it (descending), two fields joined, a name no field has.
const QVector<IndexFileTag> kTags = {
    {"KOD", "KOD", true, false},
    {"NAZEV", "UPPER(NAZEV)", false, false},
    {"CENA", " cena ", false, true},
    {"SKLADKOD", "STR(SKLAD,3)+KOD", false, false},
    {"CISLO", "CISLO", false, false},
};
// What the table reports for them: name | fields | options | expression.
const QStringList kReported = {
    "KOD|KOD|2|",
    "NAZEV||16|UPPER(NAZEV)",
    "CENA|CENA|4|",
    "SKLADKOD||16|STR(SKLAD,3)+KOD",
    "CISLO||16|CISLO",
};

// An index file beside CENIK.DBF, a table of the kind python3-dbf calls `type`.
struct IndexFileCase {
    const char* what;
    QByteArray index;
    const char* indexName;
    const char* type;
};

QStringList described(const IndexDefs& defs)
{
    QStringList out;
    for (const IndexDef& d : defs)
        out << QStringLiteral("%1|%2|%3|%4").arg(d.name, d.fields).arg(d.options).arg(d.expression);
    return out;
}

class DesktopIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testsupport::setDesktopAlias(db, dir.path());
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A FoxPro price list CENIK.DBF; with `index`, its production index file beside it and the
    // header's flag saying it has one.
    void writePriceList(const QByteArray& index = {}, const QString& indexName = QStringLiteral("CENIK.CDX"),
                        const char* type = "vfp")
    {
        ASSERT_TRUE(testsupport::writeDbf(path("CENIK.DBF"), kFields, kRows, QLatin1String(type)));
        if (!index.isEmpty()) {
            testsupport::writeFile(path(indexName), index);
            testsupport::markProductionIndex(path("CENIK.DBF"));
        }
    }

    IndexDefs indexesOf(const QString& tableName)
    {
        Table table;
        table.setDatabaseName(QStringLiteral("SourceDB"));
        table.setTableName(tableName);
        return table.indexDefs();
    }

    // The table's rows in its current order: the values of `field` joined by "|".
    static QString column(Table& table, const QString& field)
    {
        QStringList values;
        for (table.first(); !table.eof(); table.next())
            values << table.fieldByName(field).asString();
        return values.join(u'|');
    }

    QTemporaryDir dir;
    Database db{QStringLiteral("SourceDB")};
};

} // namespace

TEST_F(DesktopIndexes, TheTagsOfAProductionIndexAreTheTablesIndexes)
{
    const IndexFileCase cases[] = {
        {"a compound index, its directory in one leaf", testsupport::compoundIndexFile(kTags), "CENIK.CDX", "vfp"},
        {"a compound index, keys packed in three bytes", testsupport::compoundIndexFile(kTags, {16, 4, 4, 3}), "CENIK.CDX", "vfp"},
        {"a compound index, keys packed in five bytes", testsupport::compoundIndexFile(kTags, {32, 4, 4, 5}), "CENIK.CDX", "vfp"},
        {"a compound index, its directory in three leaves", testsupport::compoundIndexFile(kTags, {}, 2), "cenik.cdx", "vfp"},
        {"a multiple index of a dBASE table", testsupport::multipleIndexFile(kTags), "CENIK.MDX", "db3"},
    };
    for (const IndexFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("CENIK.CDX"));
        QFile::remove(path("cenik.cdx"));
        QFile::remove(path("CENIK.MDX"));
        writePriceList(c.index, QLatin1String(c.indexName), c.type);
        EXPECT_EQ(described(indexesOf(QStringLiteral("CENIK"))), kReported);
    }
}

TEST_F(DesktopIndexes, ATableWithoutAProductionIndexHasNone)
{
    // No index file at all.
    writePriceList();
    EXPECT_TRUE(indexesOf(QStringLiteral("CENIK.DBF")).isEmpty());
    // A .CDX beside it that the header does not claim.
    testsupport::writeFile(path("CENIK.CDX"), testsupport::compoundIndexFile(kTags));
    EXPECT_TRUE(indexesOf(QStringLiteral("CENIK.DBF")).isEmpty());
    // The header claims one that is not there.
    QFile::remove(path("CENIK.CDX"));
    testsupport::markProductionIndex(path("CENIK.DBF"));
    EXPECT_TRUE(indexesOf(QStringLiteral("CENIK.DBF")).isEmpty());
}

TEST_F(DesktopIndexes, AKeyedParadoxTableHasItsPrimaryKey)
{
    struct Case {
        const char* name;
        int keyFields;
        QStringList reported;
    } cases[] = {
        {"PLAIN.DB", 0, {}},
        {"ONE.DB", 1, {"|KOD|3|"}},
        {"TWO.DB", 2, {"|KOD;NAZEV|3|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sampledata::ParadoxWriter writer(path(QLatin1String(c.name)), {{"KOD", 'A', 6}, {"NAZEV", 'A', 30}, {"CENA", 'N', 0}},
                                         1250, c.keyFields);
        writer.append({QStringLiteral("B2"), QStringLiteral("Beta"), 12.0});
        writer.finish();
        EXPECT_EQ(described(indexesOf(QLatin1String(c.name))), c.reported);
    }
}

TEST_F(DesktopIndexes, ATagOrdersTheRowsByItsFieldInItsDirection)
{
    writePriceList(testsupport::compoundIndexFile(kTags));
    Table table;
    table.setDatabaseName(QStringLiteral("SourceDB"));
    table.setTableName(QStringLiteral("CENIK"));
    table.open();
    EXPECT_EQ(column(table, QStringLiteral("KOD")), QStringLiteral("C3|A1|D4|B2"));
    table.setIndexName(QStringLiteral("KOD"));
    EXPECT_EQ(column(table, QStringLiteral("KOD")), QStringLiteral("A1|B2|C3|D4"));
    table.setIndexName(QStringLiteral("CENA"));
    EXPECT_EQ(column(table, QStringLiteral("KOD")), QStringLiteral("D4|B2|C3|A1"));
    // An order by the field serves from the ascending index only.
    EXPECT_EQ(table.findIndexForFields(QStringLiteral("KOD")), &table.indexDefs().at(0));
    EXPECT_EQ(table.findIndexForFields(QStringLiteral("CENA")), nullptr);
}

// Every way an index file can be broken: the table opens and reads as before, no index.
TEST_F(DesktopIndexes, ADamagedIndexFileReportsNoIndexAndTheTableStillReads)
{
    const QByteArray cdx = testsupport::compoundIndexFile(kTags, {}, 2);
    const QByteArray mdx = testsupport::multipleIndexFile(kTags);
    auto patched = [](QByteArray bytes, int at, const QByteArray& with) { return bytes.replace(at, with.size(), with); };
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    // The .CDX: header 0-1023, directory leaves at 1024, 1536, 2048, interior root at 2560,
    // tag headers from 3072, every 1536 bytes.
    const IndexFileCase cases[] = {
        {"an empty file", QByteArray(), "CENIK.CDX", "vfp"},
        {"a header cut short", cdx.left(700), "CENIK.CDX", "vfp"},
        {"no directory after the header", cdx.left(1024), "CENIK.CDX", "vfp"},
        {"the directory cut short", cdx.left(2300), "CENIK.CDX", "vfp"},
        {"the last tag header cut short", cdx.left(cdx.size() - 900), "CENIK.CDX", "vfp"},
        {"no compound index", patched(cdx, 14, QByteArray(1, '\x20')), "CENIK.CDX", "vfp"},
        {"tag names of another length", patched(cdx, 12, QByteArray("\x0b\x00", 2)), "CENIK.CDX", "vfp"},
        {"the root beyond the file", patched(cdx, 0, le32(0x7FFFFFF0)), "CENIK.CDX", "vfp"},
        {"the root inside the header", patched(cdx, 0, le32(512)), "CENIK.CDX", "vfp"},
        {"an interior node pointing at itself", patched(cdx, 2560 + 12 + 14, be32(2560)), "CENIK.CDX", "vfp"},
        {"an interior node with no key", patched(cdx, 2560 + 2, QByteArray("\0\0", 2)), "CENIK.CDX", "vfp"},
        {"an interior node with too many keys", patched(cdx, 2560 + 2, QByteArray("\x20\0", 2)), "CENIK.CDX", "vfp"},
        {"a leaf pointing right at itself", patched(cdx, 1536 + 8, le32(1536)), "CENIK.CDX", "vfp"},
        {"a leaf pointing right at an earlier leaf", patched(cdx, 2048 + 8, le32(1024)), "CENIK.CDX", "vfp"},
        {"a leaf pointing right at the root", patched(cdx, 2048 + 8, le32(2560)), "CENIK.CDX", "vfp"},
        {"a leaf with too many keys", patched(cdx, 1024 + 2, QByteArray("\xff\0", 2)), "CENIK.CDX", "vfp"},
        {"a leaf without bytes per key", patched(cdx, 1024 + 23, QByteArray(1, '\0')), "CENIK.CDX", "vfp"},
        {"a leaf of nine bytes per key", patched(cdx, 1024 + 23, QByteArray(1, '\x09')), "CENIK.CDX", "vfp"},
        {"a leaf whose counts overflow the name", patched(cdx, 1024 + 24 + 3, QByteArray(1, '\xff')), "CENIK.CDX", "vfp"},
        {"a tag header beyond the file", patched(cdx, 1024 + 24, QByteArray("\xf0\xff\x7f", 3)), "CENIK.CDX", "vfp"},
        {"a tag header inside the directory", patched(cdx, 1024 + 24, QByteArray("\x00\x04\x00", 3)), "CENIK.CDX", "vfp"},
        {"a key without its end", patched(cdx, 3072 + 512, QByteArray(512, 'K')), "CENIK.CDX", "vfp"},
        {"an empty key", patched(cdx, 3072 + 512, QByteArray(1, '\0')), "CENIK.CDX", "vfp"},
        {"an .MDX cut inside its tag table", mdx.left(1200), "CENIK.MDX", "db3"},
        {"an .MDX using more tags than it has room for", patched(mdx, 25, QByteArray(1, '\x02')), "CENIK.MDX", "db3"},
        {"an .MDX whose tag table runs past its pages", patched(mdx, 26, QByteArray(1, '\xff')), "CENIK.MDX", "db3"},
        {"an .MDX of tag entries too short for a name", patched(mdx, 26, QByteArray(1, '\x08')), "CENIK.MDX", "db3"},
        {"an .MDX tag header beyond the file", patched(mdx, 544, le32(0x00FFFFFF)), "CENIK.MDX", "db3"},
        {"an .MDX tag header inside the tag table", patched(mdx, 544, le32(1)), "CENIK.MDX", "db3"},
        {"an .MDX key without its end", patched(mdx, 2048 + 24, QByteArray(2048 + 1024 * 5 - 2048 - 24, 'K')), "CENIK.MDX", "db3"},
        {"an .MDX cut inside a key", mdx.left(2048 + 24 + 2), "CENIK.MDX", "db3"},
        {"an .MDX tag without a name", patched(mdx, 544 + 4, QByteArray(1, '\0')), "CENIK.MDX", "db3"},
    };
    for (const IndexFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"CENIK.DBF", "CENIK.CDX", "CENIK.MDX"})
            QFile::remove(path(QLatin1String(name)));
        writePriceList({}, {}, c.type);
        testsupport::writeFile(path(QLatin1String(c.indexName)), c.index);
        testsupport::markProductionIndex(path("CENIK.DBF"));
        EXPECT_TRUE(indexesOf(QStringLiteral("CENIK")).isEmpty());
        Table table;
        table.setDatabaseName(QStringLiteral("SourceDB"));
        table.setTableName(QStringLiteral("CENIK"));
        table.open();
        EXPECT_EQ(column(table, QStringLiteral("KOD")), QStringLiteral("C3|A1|D4|B2"));
    }
}

// An index file that is a FIFO is never opened for reading: no writer would ever come.
TEST_F(DesktopIndexes, AnIndexFileThatIsNoRegularFileIsNotWaitedOn)
{
    writePriceList();
    testsupport::markProductionIndex(path("CENIK.DBF"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("CENIK.CDX")).constData(), 0600), 0);
    EXPECT_TRUE(indexesOf(QStringLiteral("CENIK")).isEmpty());
}
