/*
 * Tests the generator that writes old-format DBF sample tables. One suite writes the generated
 * directory once into a temporary folder and reads every file back through a Python dbfread dump.
 * It then compares each dumped row with what OldGeneration::produce yields, as rendered by the
 * readback helpers. The other tests build generators directly with different OldGenerationOptions
 * and check the awkward rows, the options, scaling, seed determinism and cross-table references.
 * They do this through the rowsOf, column and keysOf helpers, which run produce afresh on every
 * call.
 */
#include "ReadBack.h"

#include "platform/Exception.h"
#include "support/TestSupport.h"
#include "tools/sampledata/OldGeneration.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using sampledata::DbfField;
using sampledata::DbfWriter;
using sampledata::OldGeneration;
using sampledata::OldGenerationOptions;
using sampledata::SourceTable;
namespace oldrows = sampledata::oldrows;

namespace {

using Rows = QVector<QVector<QVariant>>;

// The tables the conversion counts, in its order, and the two it reads without counting.
const QStringList kTableNames = {
    "atribut", "banka", "cenik", "cesta", "cil_cesty", "diagnoza", "dodatek", "katastr", "farma", "fraze", "hodnoceni",
    "kategorie_pacienta", "pohlavi", "labhodn", "merna_jednotka", "psc", "rada", "rada_polozka", "rada_poradove_cislo",
    "sklad", "soubor", "text", "typ_dokladu", "typ_ustajeni", "umisteni", "vyrobce", "receptar", "varianta",
    "varianta_atribut", "varianta_cenik", "varianta_partner", "varianta_sklad", "labmet", "labmkat", "labsh", "labsd",
    "ord_cinnost", "ord_doba", "org_jednotka", "rtg_oblast", "rtg_projekce", "uzivatel", "sablona_vykonu",
    "sablona_vykonu_polozka", "partner", "partner_banka", "partner_kontakt", "partner_zaloha", "pacient", "pripad",
    "labvh", "labvd", "pohledavka", "doklad", "doklad_archiv", "denni_zaznam", "denni_zaznam_hodnota",
    "doklad_polozka_archiv", "doklad_polozka_bv", "doklad_polozka_fa", "doklad_polozka_pd", "doklad_polozka_sk",
    "doklad_polozka_um", "fronta", "koprologie", "mezinarodni_osvedceni", "obj_pacienta", "rentgen", "revers",
    "vakcinace_odcerveni", "vysetreni_histologie", "vysetreni_na_vzteklinu", "vysetreni_novotvaru_mz", "zprava",
    "premisteni_zvirete", "premisteni_zvirete_zvi", "prodejka", "denni_zaznam_recept"};

// Collects every row that produce emits for the table, so tests can index rows or take the last
// one. Each call runs the generator for that table again.
Rows rowsOf(const OldGeneration& generation, const QString& table)
{
    Rows rows;
    generation.produce(table, [&](const QVector<QVariant>& values) { rows << values; });
    return rows;
}

// Finds a field by name, ignoring case. On no match it records a non-fatal gtest failure and
// returns 0, so the caller keeps going with the key column instead of indexing out of range.
int column(const OldGeneration& generation, const QString& table, const QString& name)
{
    const QVector<DbfField>& fields = generation.table(table).fields;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    ADD_FAILURE() << table.toStdString() << " has no column " << name.toStdString();
    return 0;
}

// Treats the first column of each row as its key. Duplicate keys collapse into one entry.
QSet<qint64> keysOf(const OldGeneration& generation, const QString& table)
{
    QSet<qint64> keys;
    for (const auto& row : rowsOf(generation, table))
        keys.insert(row.at(0).toLongLong());
    return keys;
}

// The generated directory and dbfread's dump of it, made once for the whole suite.
class OldGenerationFiles : public ::testing::Test {
protected:
    // The directory is written first, then every .dbf path is passed to a single dump run. written
    // keeps the generator's per-table row counts for comparison with the rows read back.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        generation = std::make_unique<OldGeneration>();
        written = generation->write(dir->path());
        QStringList files;
        for (const SourceTable& table : generation->tables())
            files << dir->filePath(table.name + QStringLiteral(".dbf"));
        dump = readback::dumpDbf(files);
    }
    // Only the generator and the temporary directory are released; destroying QTemporaryDir
    // removes the files. written and dump keep their values.
    static void TearDownTestSuite()
    {
        generation.reset();
        dir.reset();
    }
    // Only usable between suite setup and teardown, while dir is set.
    static QString file(const QString& name) { return dir->filePath(name); }

    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<OldGeneration> generation;
    // Table name to the number of rows write reports for it, checked against the dumped row count.
    static QMap<QString, qint64> written;
    // Keyed by full file path; each entry holds the version, encoding, fields and rows that the
    // dump found.
    static QJsonObject dump;
};
std::unique_ptr<QTemporaryDir> OldGenerationFiles::dir;
std::unique_ptr<OldGeneration> OldGenerationFiles::generation;
QMap<QString, qint64> OldGenerationFiles::written;
QJsonObject OldGenerationFiles::dump;

// Expected files: the container, kelvor.dct and one .dbf per table, plus one .fpt for each table
// with at least one M or G field. The break adds the .fpt only once. Both lists are sorted, so
// order does not matter, but any extra or missing file fails.
TEST_F(OldGenerationFiles, WritesTheSeventyEightTablesTheConversionReads)
{
    QStringList names;
    QStringList expectedFiles = {OldGeneration::containerFileName(), QStringLiteral("kelvor.dct")};
    for (const SourceTable& table : generation->tables()) {
        names << table.name;
        expectedFiles << table.name + QStringLiteral(".dbf");
        for (const DbfField& field : table.fields) {
            if (field.type == 'M' || field.type == 'G') {
                expectedFiles << table.name + QStringLiteral(".fpt");
                break;
            }
        }
    }
    EXPECT_EQ(names, kTableNames);
    EXPECT_EQ(written.size(), 78);
    QStringList present = QDir(dir->path()).entryList(QDir::Files);
    present.sort();
    expectedFiles.sort();
    EXPECT_EQ(present, expectedFiles);
}

// The size check is an ASSERT because the cell loop below indexes actual with expected's row
// numbers. Row numbers in messages are 1-based.
TEST_F(OldGenerationFiles, EveryTableReadsBackWithTheSameRowsAndValues)
{
    ASSERT_EQ(dump.size(), 78);
    for (const SourceTable& table : generation->tables()) {
        const QJsonObject read = dump.value(file(table.name + QStringLiteral(".dbf"))).toObject();
        // Every table must report version byte 0x30 and cp1250 text.
        EXPECT_EQ(read.value(QStringLiteral("version")).toInt(), 0x30) << table.name.toStdString();
        EXPECT_EQ(read.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1250")) << table.name.toStdString();
        const QJsonArray expected = readback::expectedRows(table.fields, rowsOf(*generation, table.name));
        const QJsonArray actual = read.value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(actual.size(), expected.size()) << table.name.toStdString();
        EXPECT_EQ(qint64(actual.size()), written.value(table.name)) << table.name.toStdString();
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < table.fields.size(); ++c) {
                EXPECT_EQ(actual.at(r).toArray().at(c), expected.at(r).toArray().at(c))
                    << table.name.toStdString() << ", row " << r + 1 << ", field " << table.fields.at(c).name.toStdString();
            }
        }
    }
}

// The container is dumped with --no-memo. Its first row must be the Database object, followed in
// generator order by each table's row and its field rows. The final check on next makes sure no
// rows are left over.
TEST_F(OldGenerationFiles, HeadersHoldShortNamesAndTheContainerTheLongOnes)
{
    const QString container = file(OldGeneration::containerFileName());
    const QJsonArray rows = readback::dumpDbf({container}, true).value(container).toObject().value(QStringLiteral("rows")).toArray();
    ASSERT_FALSE(rows.isEmpty());
    auto cell = [](const QJsonValue& row, int column) { return row.toArray().at(column).toString(); };
    EXPECT_EQ(cell(rows.at(0), 2), QStringLiteral("Database"));

    int next = 1;
    for (const SourceTable& table : generation->tables()) {
        const QString name = table.name + QStringLiteral(".dbf");
        const QByteArray bytes = testsupport::readFile(file(name));
        // The file must be longer than its 32-byte header, one 32-byte descriptor per field, the
        // terminator byte and the 263-byte backlink to the database container.
        ASSERT_GT(bytes.size(), 32 + 32 * table.fields.size() + 264) << name.toStdString();
        // Byte 29 holds the code page mark.
        EXPECT_EQ(uchar(bytes.at(29)), 0xC8) << name.toStdString();
        const int linkAt = 32 + 32 * int(table.fields.size()) + 1;
        // The backlink starts right after the terminator and holds the container file name; the 11
        // bytes include its terminating NUL.
        EXPECT_EQ(bytes.mid(linkAt, 11), QByteArray("kelvor.dbc\0", 11)) << name.toStdString();

        QStringList longNames;
        for (const DbfField& field : table.fields)
            longNames << field.name;
        QStringList headerNames;
        for (const QJsonValue& field : dump.value(file(name)).toObject().value(QStringLiteral("fields")).toArray())
            headerNames << field.toObject().value(QStringLiteral("name")).toString();
        // Header names must be exactly what DbfWriter::shortNames makes of the long names, and no
        // two may clash within one table.
        EXPECT_EQ(headerNames, DbfWriter::shortNames(longNames)) << name.toStdString();
        EXPECT_EQ(QSet<QString>(headerNames.begin(), headerNames.end()).size(), headerNames.size()) << name.toStdString();

        // The table's row, then its fields in column order.
        ASSERT_LT(next + table.fields.size(), rows.size());
        // next advances past the table row, and then past each field row in the loop below.
        const QJsonValue tableRow = rows.at(next++);
        EXPECT_EQ(cell(tableRow, 2), QStringLiteral("Table"));
        EXPECT_EQ(cell(tableRow, 3), table.name);
        EXPECT_EQ(cell(tableRow, 1), QStringLiteral("1"));
        for (const DbfField& field : table.fields) {
            const QJsonValue fieldRow = rows.at(next++);
            EXPECT_EQ(cell(fieldRow, 2), QStringLiteral("Field"));
            // A field row's column 1 must equal its table row's column 0, which ties each field to
            // its table.
            EXPECT_EQ(cell(fieldRow, 1), cell(tableRow, 0));
            // The container keeps the long name in lower case.
            EXPECT_EQ(cell(fieldRow, 3), field.name.toLower());
        }
    }
    EXPECT_EQ(next, rows.size());
}

// firstKeys reads the keys of the first count rows; mid returns fewer if the table is shorter. The
// expected lists show that the negative and zero keys come before key 1 in these tables.
TEST(OldGeneration, AwkwardRowsAreWhereTheyAreDocumented)
{
    const OldGeneration g;
    auto firstKeys = [&](const QString& table, int count) {
        QVector<qint64> keys;
        for (const auto& row : rowsOf(g, table).mid(0, count))
            keys << row.at(0).toLongLong();
        return keys;
    };
    EXPECT_EQ(firstKeys(QStringLiteral("partner"), 3), (QVector<qint64>{-3, -1, 1}));
    EXPECT_EQ(firstKeys(QStringLiteral("pacient"), 4), (QVector<qint64>{-2, -1, 0, 1}));
    EXPECT_EQ(firstKeys(QStringLiteral("doklad"), 2), (QVector<qint64>{-1, 1}));
    EXPECT_EQ(firstKeys(QStringLiteral("varianta"), 7), (QVector<qint64>{-6, -5, -4, -3, -2, 0, 1}));

    // Damaged dates.
    struct BadDate {
        const char* table;
        int key;
        const char* column;
    };
    // Each entry must match exactly one row. In that row the date column holds raw bytes equal to
    // oldrows::kBadDate, and its key is the documented one.
    const BadDate badDates[] = {
        {"pacient", oldrows::kPatientBadBirthDate, "DATUM_NAROZENI"},
        {"doklad", oldrows::kDocumentBadDate, "DATUM_DOKLADU"},
        {"doklad_archiv", oldrows::kArchivedDocumentBadDate, "DATUM_DOKLADU"},
        {"denni_zaznam", oldrows::kDailyRecordBadDate, "DATUM"},
        {"doklad_polozka_bv", oldrows::kItemBadExpiry, "DATUM_EXPIRACE"},
        {"doklad_polozka_fa", oldrows::kItemBadExpiry, "DATUM_EXPIRACE"},
        {"doklad_polozka_pd", oldrows::kItemBadExpiry, "DATUM_EXPIRACE"},
        {"doklad_polozka_sk", oldrows::kItemBadExpiry, "DATUM_EXPIRACE"},
        {"doklad_polozka_um", oldrows::kItemBadExpiry, "DATUM_EXPIRACE"},
        {"vakcinace_odcerveni", oldrows::kVaccinationBadNextDate, "DATUM_PRISTI"},
    };
    for (const BadDate& bad : badDates) {
        const QString table = QString::fromLatin1(bad.table);
        const int at = column(g, table, QString::fromLatin1(bad.column));
        int found = 0;
        for (const auto& row : rowsOf(g, table)) {
            // A date column holding a QByteArray rather than a date value is the damaged one.
            if (row.at(at).typeId() == QMetaType::QByteArray) {
                ++found;
                EXPECT_EQ(row.at(0).toLongLong(), bad.key) << bad.table;
                EXPECT_EQ(row.at(at).toByteArray(), QByteArray(oldrows::kBadDate)) << bad.table;
            }
        }
        EXPECT_EQ(found, 1) << bad.table;
    }

    const Rows documents = rowsOf(g, QStringLiteral("doklad"));
    const int partnerColumn = column(g, QStringLiteral("doklad"), QStringLiteral("ID_PARTNER"));
    const QSet<qint64> partners = keysOf(g, QStringLiteral("partner"));
    // The unknown-partner document must point at a partner key that the partner table lacks. The
    // document without a partner must hold an invalid QVariant in that column.
    for (const auto& row : documents) {
        if (row.at(0).toLongLong() == oldrows::kDocumentUnknownPartner) {
            EXPECT_EQ(row.at(partnerColumn).toLongLong(), oldrows::kUnknownPartner);
            EXPECT_FALSE(partners.contains(oldrows::kUnknownPartner));
        }
        if (row.at(0).toLongLong() == oldrows::kDocumentWithoutPartner) {
            EXPECT_FALSE(row.at(partnerColumn).isValid());
        }
    }

    const Rows levels = rowsOf(g, QStringLiteral("varianta_sklad"));
    // The last stock level row references a store that sklad does not contain.
    EXPECT_EQ(levels.last().at(column(g, QStringLiteral("varianta_sklad"), QStringLiteral("ID_SKLAD"))).toLongLong(), oldrows::kMissingStore);
    EXPECT_FALSE(keysOf(g, QStringLiteral("sklad")).contains(oldrows::kMissingStore));

    // The last labmkat row lacks NORMDOL, and the last soubor row has both SOUBOR and GRAPHIC
    // null.
    EXPECT_FALSE(rowsOf(g, QStringLiteral("labmkat")).last().at(column(g, QStringLiteral("labmkat"), QStringLiteral("NORMDOL"))).isValid());
    const QVector<QVariant> lastFile = rowsOf(g, QStringLiteral("soubor")).last();
    EXPECT_FALSE(lastFile.at(column(g, QStringLiteral("soubor"), QStringLiteral("SOUBOR"))).isValid());
    EXPECT_FALSE(lastFile.at(column(g, QStringLiteral("soubor"), QStringLiteral("GRAPHIC"))).isValid());
    // The last denni_zaznam_recept row's column 1 names a daily record key that denni_zaznam does
    // not have.
    EXPECT_FALSE(keysOf(g, QStringLiteral("denni_zaznam"))
                     .contains(rowsOf(g, QStringLiteral("denni_zaznam_recept")).last().at(1).toLongLong()));

    const Rows items = rowsOf(g, QStringLiteral("doklad_polozka_sk"));
    const int quantity = column(g, QStringLiteral("doklad_polozka_sk"), QStringLiteral("MNOZSTVI"));
    const int movement = column(g, QStringLiteral("doklad_polozka_sk"), QStringLiteral("TYP_POHYBU"));
    const int price = column(g, QStringLiteral("doklad_polozka_sk"), QStringLiteral("CENA"));
    const int predecessor = column(g, QStringLiteral("doklad_polozka_sk"), QStringLiteral("ID_DOKLAD_PREDEK"));
    // The second-to-last stock item has a quantity below minus one billion. The last item is a T
    // movement with a negative price.
    EXPECT_LT(items.at(items.size() - 2).at(quantity).toDouble(), -1000000000.0);
    EXPECT_EQ(items.last().at(movement).toString(), QStringLiteral("T"));
    EXPECT_LT(items.last().at(price).toDouble(), 0);
    int reopenedWith = 0;
    int reopenedWithout = 0;
    // Both kinds of R movement must occur: some with ID_DOKLAD_PREDEK set and some with it null.
    for (const auto& row : items) {
        if (row.at(movement).toString() == QLatin1String("R"))
            ++(row.at(predecessor).isValid() ? reopenedWith : reopenedWithout);
    }
    EXPECT_GT(reopenedWith, 0);
    EXPECT_GT(reopenedWithout, 0);

    // The row index is the documented key minus one. This relies on fraze starting at key 1 with
    // its rows in key order.
    const QVector<QVariant> phrase = rowsOf(g, QStringLiteral("fraze")).at(oldrows::kFrazeWithoutDate - 1);
    EXPECT_FALSE(phrase.at(column(g, QStringLiteral("fraze"), QStringLiteral("ZALOZENI_ZAZNAMU"))).isValid());

    QStringList types;
    for (const auto& row : rowsOf(g, QStringLiteral("typ_dokladu")))
        types << row.at(1).toString();
    EXPECT_TRUE(types.contains(QStringLiteral("SP")));
    // The first price list row must be named Ordinace.
    EXPECT_EQ(rowsOf(g, QStringLiteral("cenik")).first().at(1).toString(), QStringLiteral("Ordinace"));
}

// With awkwardRows off, every key lies between 1 and regularRows, except in typ_dokladu, and no D
// field holds raw bytes.
TEST(OldGeneration, OptionsChangeWhatIsWritten)
{
    OldGenerationOptions plain;
    plain.awkwardRows = false;
    const OldGeneration g(plain);
    for (const SourceTable& table : g.tables()) {
        g.produce(table.name, [&](const QVector<QVariant>& row) {
            EXPECT_GE(row.at(0).toLongLong(), 1) << table.name.toStdString();
            if (table.name != QLatin1String("typ_dokladu")) {   // keyed by the product's own type numbers
                EXPECT_LE(row.at(0).toLongLong(), g.regularRows(table.name)) << table.name.toStdString();
            }
            for (int i = 0; i < row.size(); ++i) {
                if (table.fields.at(i).type == 'D') {
                    EXPECT_NE(row.at(i).typeId(), QMetaType::QByteArray) << table.name.toStdString();
                }
            }
        });
    }

    // Readable dates only: every date field holds a date, and the other awkward rows stay.
    OldGenerationOptions readable;
    readable.unreadableDates = false;
    const OldGeneration readableDates(readable);
    for (const SourceTable& table : readableDates.tables()) {
        readableDates.produce(table.name, [&](const QVector<QVariant>& row) {
            for (int i = 0; i < row.size(); ++i) {
                if (table.fields.at(i).type == 'D' || table.fields.at(i).type == 'T') {
                    EXPECT_NE(row.at(i).typeId(), QMetaType::QByteArray) << table.name.toStdString();
                }
            }
        });
    }
    const int birth = column(readableDates, QStringLiteral("pacient"), QStringLiteral("DATUM_NAROZENI"));
    const Rows patients = rowsOf(readableDates, QStringLiteral("pacient"));
    EXPECT_EQ(patients.first().at(0).toLongLong(), -2);
    for (const auto& row : patients) {
        if (row.at(0).toLongLong() == oldrows::kPatientBadBirthDate) {
            EXPECT_TRUE(row.at(birth).toDate().isValid());
        }
    }

    // pacientWithCas=false drops the CAS field from pacient, while a default generator includes
    // it.
    OldGenerationOptions withoutCas;
    withoutCas.pacientWithCas = false;
    const OldGeneration casLess(withoutCas);
    for (const DbfField& field : casLess.table(QStringLiteral("pacient")).fields)
        EXPECT_NE(field.name, QStringLiteral("CAS"));
    bool hasCas = false;
    const OldGeneration standard;
    for (const DbfField& field : standard.table(QStringLiteral("pacient")).fields)
        hasCas = hasCas || field.name == QLatin1String("CAS");
    EXPECT_TRUE(hasCas);

    OldGenerationOptions bigStore;
    // store1000 adds store key 1000, which the default generator lacks.
    bigStore.store1000 = true;
    EXPECT_TRUE(keysOf(OldGeneration(bigStore), QStringLiteral("sklad")).contains(1000));
    EXPECT_FALSE(keysOf(OldGeneration(), QStringLiteral("sklad")).contains(1000));

    // Asking for a table name the generator does not know throws EInOutError.
    EXPECT_THROW(OldGeneration().table(QStringLiteral("nic")), EInOutError);
}

// Only some tables follow the scale. pacient goes from 120 to 360 at scale 3, while merna_jednotka
// stays at 11 and typ_dokladu at 8. At 0.01 pacient gives 5 rather than 120 × 0.01 = 1.2, so tiny
// scales do not shrink tables to nothing.
TEST(OldGeneration, ScaleMultipliesTheBigTablesOnly)
{
    struct Case {
        double scale;
        const char* table;
        qint64 rows;
    };
    const Case cases[] = {
        {1, "pacient", 120},     {3, "pacient", 360},         {3, "doklad_polozka_sk", 600}, {3, "merna_jednotka", 11},
        {3, "typ_dokladu", 8},   {100, "denni_zaznam", 20000}, {0.01, "partner", 8},          {0.01, "doklad", 12},
        {0.01, "pacient", 5},    {0.01, "sklad", 2},
    };
    for (const Case& c : cases) {
        OldGenerationOptions options;
        options.scale = c.scale;
        EXPECT_EQ(OldGeneration(options).regularRows(QString::fromLatin1(c.table)), c.rows) << c.table << " at " << c.scale;
    }
    // Zero, negative, NaN and infinite scales all make the constructor throw.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        OldGenerationOptions options;
        options.scale = bad;
        // The braces matter. Written as OldGeneration(options); inside the macro's statement, it
        // would declare a new variable named options instead of constructing from the bad options.
        EXPECT_THROW(OldGeneration{options}, EInOutError) << bad;
    }
}

// Hashes every value of every table as its expected dump text. The 0x1f separator keeps adjacent
// values from merging, so "ab","c" and "a","bc" hash differently. JSON nulls become empty strings
// through toVariant().toString().
QByteArray fingerprint(const OldGenerationOptions& options)
{
    const OldGeneration g(options);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SourceTable& table : g.tables()) {
        g.produce(table.name, [&](const QVector<QVariant>& row) {
            for (int i = 0; i < row.size(); ++i)
                hash.addData(readback::expectedText(table.fields.at(i), row.at(i)).toVariant().toString().toUtf8() + '\x1f');
        });
    }
    return hash.result();
}

TEST(OldGeneration, SameSeedSameDataOtherSeedOtherData)
{
    OldGenerationOptions first;
    OldGenerationOptions other;
    other.seed = 2;
    // Two runs with the same options must match, which shows generation is deterministic. Only the
    // seed differs between first and other, and that alone must change the data.
    EXPECT_EQ(fingerprint(first), fingerprint(first));
    EXPECT_NE(fingerprint(first), fingerprint(other));
}

TEST(OldGeneration, ReferencesPointAtRowsOfTheRightKind)
{
    const OldGeneration g;
    // Maps each document key to its ID_DRUH_DOKLADU. kinds.value gives 0 for an absent key, so an
    // item pointing at a missing document fails the kind check.
    QHash<qint64, int> kinds;
    const int kindColumn = column(g, QStringLiteral("doklad"), QStringLiteral("ID_DRUH_DOKLADU"));
    for (const auto& row : rowsOf(g, QStringLiteral("doklad")))
        kinds.insert(row.at(0).toLongLong(), row.at(kindColumn).toInt());

    struct Items {
        const char* table;
        QSet<int> kinds;
    };
    const Items itemTables[] = {
        {"doklad_polozka_fa", {220}}, {"doklad_polozka_pd", {610}}, {"doklad_polozka_um", {1110}},
        {"doklad_polozka_sk", {1010, 1020, 1040}},
    };
    // Each item table's ID_DOKLAD must name a document of one of the listed kinds; stock items
    // accept three kinds.
    for (const Items& items : itemTables) {
        const QString table = QString::fromLatin1(items.table);
        const int document = column(g, table, QStringLiteral("ID_DOKLAD"));
        const bool stock = table == QLatin1String("doklad_polozka_sk");
        const int movement = stock ? column(g, table, QStringLiteral("TYP_POHYBU")) : -1;
        for (const auto& row : rowsOf(g, table)) {
            if (stock && row.at(movement).toString() == QLatin1String("R") && row.at(document).toLongLong() == -1)
                continue;   // reopened items without a document
            EXPECT_TRUE(items.kinds.contains(kinds.value(row.at(document).toLongLong())))
                << items.table << " row " << row.at(0).toLongLong() << " document " << row.at(document).toLongLong();
        }
    }

    struct Reference {
        const char* table;
        const char* column;
        const char* target;
    };
    const Reference references[] = {
        {"pacient", "ID_PARTNER", "partner"},       {"denni_zaznam", "ID_PACIENT", "pacient"},
        {"varianta_cenik", "ID_VARIANTA", "varianta"}, {"varianta_partner", "ID_PARTNER", "partner"},
        {"labvd", "IDVH", "labvh"},                  {"labsd", "IDSH", "labsh"},
        {"rada_polozka", "ID_RADA", "rada"},          {"premisteni_zvirete_zvi", "ID_PREMISTENI_ZVIRETE", "premisteni_zvirete"},
    };
    for (const Reference& reference : references) {
        const QString table = QString::fromLatin1(reference.table);
        const QSet<qint64> targets = keysOf(g, QString::fromLatin1(reference.target));
        const int at = column(g, table, QString::fromLatin1(reference.column));
        for (const auto& row : rowsOf(g, table)) {
            // Rows with keys below 1 are skipped, since they are the deliberately awkward ones,
            // and so are null references. Every other reference must hit an existing key in the
            // target table.
            if (row.at(0).toLongLong() < 1 || !row.at(at).isValid())
                continue;
            EXPECT_TRUE(targets.contains(row.at(at).toLongLong()))
                << reference.table << "." << reference.column << " = " << row.at(at).toLongLong();
        }
    }
}

} // namespace
