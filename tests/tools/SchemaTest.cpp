/*
 * Checks the Firebird databases that the schema creation script builds, by running isql-fb as a
 * child process, marking each wanted result line with a "ROW|" prefix and parsing only those
 * lines. A suite fixture builds an empty database and a practice database once, then reads the
 * user tables' columns from the system tables into a Schema map. The tests compare that map with
 * the tables, column orders, types and character sets the programs expect, and run the programs'
 * own statements. Tests that change data either roll back within the same isql run or work on a
 * per-test copy, so the shared databases stay as built. A last test checks that every field of the
 * old-generation DBF tables has a destination column of a fitting kind.
 */
#include "ReadBack.h"

#include "support/TestSupport.h"
#include "tools/sampledata/OldGeneration.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE
enum FbType { kSmallint = 7, kInteger = 8, kDouble = 27, kDate = 12, kTime = 13, kTimestamp = 35, kChar = 14, kVarchar = 37, kBlob = 261 };
// Character set id that every text column must carry, compared with RDB$CHARACTER_SET_ID as
// readSchema reports it.
constexpr int kWin1250 = 51;

// One user column as readSchema parses it from RDB$RELATION_FIELDS joined to RDB$FIELDS; the
// defaults match the values readSchema's coalesce calls give for missing data.
struct Column {
    QString name;
    // An FbType value taken from RDB$FIELD_TYPE.
    int type = 0;
    // Blob sub type, 0 when the server stores none; the tests treat 1 as a text blob and 0 as
    // binary.
    int subType = 0;
    int length = 0;     // characters
    // -1 when the column has no character set id, matching the coalesce default in readSchema.
    int charset = -1;
};
using Schema = QMap<QString, QVector<Column>>;   // table -> columns in the server's order

// Outcome of one isql run; exitCode stays -1 when the process never starts or does not end
// normally.
struct IsqlResult {
    int exitCode = -1;
    QString output;   // stdout and stderr
};

// Runs SQL through isql on an existing database with the embedded engine.
IsqlResult isql(const QString& database, const QString& sql)
{
    // Merged channels put error messages into output, so failure messages show both the results
    // and the error text.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -q and -b keep isql quiet and make it stop at a failing statement with a nonzero exit; -ch
    // UTF8 lets the UTF-8 written to stdin and read back carry non-ASCII text.
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), database});
    // If isql-fb cannot be started within 30 seconds, the default result (exit code -1, empty
    // output) is returned.
    if (!p.waitForStarted(30000))
        return {};
    // The SQL goes through stdin, and closing the write channel ends isql's input so it runs the
    // script and exits.
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    // A crash counts as -1 rather than whatever exit code Qt reports for it.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The rows of the "ROW|" lines a select prints, split at "|".
QVector<QStringList> query(const QString& database, const QString& sql)
{
    // Heading off keeps column titles out of the output; only the "ROW|" lines matter, because
    // every query in this file concatenates that prefix onto its result.
    const IsqlResult result = isql(database, QStringLiteral("set heading off;\n") + sql + QStringLiteral("\n"));
    // A failing run is recorded as a test failure, yet the rows that were printed before the
    // failure are still returned.
    EXPECT_EQ(result.exitCode, 0) << sql.toStdString() << "\n" << result.output.toStdString();
    QVector<QStringList> rows;
    for (const QString& line : result.output.split(QLatin1Char('\n'))) {
        // Trimming drops isql's indentation and any trailing blanks, so a value that must keep
        // trailing characters needs a closing "|" after it.
        const QString trimmed = line.trimmed();
        // Lines without the prefix (blank lines, prompts, messages) are ignored; "ROW|A|1" becomes
        // {"A", "1"}.
        if (trimmed.startsWith(QLatin1String("ROW|")))
            rows << trimmed.mid(4).split(QLatin1Char('|'));
    }
    return rows;
}

// The first field of each row; an empty row yields an empty string instead of failing.
QStringList firstColumn(const QVector<QStringList>& rows)
{
    QStringList values;
    for (const QStringList& row : rows)
        values << row.value(0);
    return values;
}

// Runs statements whose output is not needed; a failure is already reported to the test, and the
// bool lets callers stop with ASSERT_TRUE.
bool execute(const QString& database, const QString& sql)
{
    const IsqlResult result = isql(database, sql);
    EXPECT_EQ(result.exitCode, 0) << sql.toStdString() << "\n" << result.output.toStdString();
    return result.exitCode == 0;
}

// Outcome of one run of the creation script; exitCode -1 when it did not start or did not finish
// in time.
struct ScriptResult {
    int exitCode = -1;
    QString output;
};

// Runs schema/create-kelvor-db.sh from the source tree with the given arguments; a non-empty
// isqlProgram replaces the ISQL variable in the script's environment, for example "false" so that
// its isql step fails.
ScriptResult createDatabase(const QStringList& arguments, const QString& isqlProgram = QString())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!isqlProgram.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISQL"), isqlProgram);
        p.setProcessEnvironment(environment);
    }
    // The script runs through bash, so it needs no execute permission in the source tree.
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(KELVOR_SOURCE_DIR "/schema/create-kelvor-db.sh")} + arguments);
    // Unlike isql(), a run that does not finish within five minutes returns the default result,
    // exit code -1.
    if (!p.waitForStarted(30000) || !p.waitForFinished(300000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Reads every column of every user table, excluding system relations, into a map from table name
// to its columns in field-position order.
Schema readSchema(const QString& database)
{
    Schema schema;
    // Each row is concatenated into one "ROW|" line of six "|"-separated fields: table, column,
    // type, sub type, character length and character set, with coalesce supplying 0, 0 and -1
    // where the server stores nothing.
    const auto rows = query(database,
        QStringLiteral("select 'ROW|' || trim(rf.rdb$relation_name) || '|' || trim(rf.rdb$field_name) || '|' || "
                       "f.rdb$field_type || '|' || coalesce(f.rdb$field_sub_type, 0) || '|' || "
                       "coalesce(f.rdb$character_length, 0) || '|' || coalesce(f.rdb$character_set_id, -1) "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                       "where coalesce(r.rdb$system_flag, 0) = 0 order by rf.rdb$relation_name, rf.rdb$field_position;"));
    for (const QStringList& row : rows) {
        // A line that does not split into six fields is reported and skipped instead of being
        // parsed with shifted values.
        if (row.size() != 6) {
            ADD_FAILURE() << "unexpected line " << row.join(QLatin1Char('|')).toStdString();
            continue;
        }
        // Entries are created only by this append, so every table in the returned map has at least
        // one column.
        schema[row.at(0)].append({row.at(1), row.at(2).toInt(), row.at(3).toInt(), row.at(4).toInt(), row.at(5).toInt()});
    }
    return schema;
}

// Column names in the server's order, as ColumnOrdersTheProgramsRelyOn and before() compare them.
QStringList names(const QVector<Column>& columns)
{
    QStringList result;
    for (const Column& column : columns)
        result << column.name;
    return result;
}

// Returns a pointer into the schema, valid while that map is unchanged, or nullptr when the table
// or the column is absent.
const Column* find(const Schema& schema, const QString& table, const QString& name)
{
    const auto it = schema.constFind(table);
    if (it == schema.constEnd())
        return nullptr;
    for (const Column& column : *it) {
        if (column.name == name)
            return &column;
    }
    return nullptr;
}

// Databases made by schema/create-kelvor-db.sh, once for the suite: an empty one and one with
// the practice's data. Tests that change a database work on a copy or roll back.
class KelvorSchema : public ::testing::Test {
protected:
    // Both databases are built once for the whole suite; creation failures are not asserted here,
    // so the first test reports them through emptyResult and practiceResult.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        empty = dir->filePath(QStringLiteral("kelvor.fdb"));
        // The file name contains blanks, so every isql and script call in the suite also passes a
        // path with spaces.
        practice = dir->filePath(QStringLiteral("practice with blanks.fdb"));
        emptyResult = createDatabase({empty});
        practiceResult = createDatabase({QStringLiteral("--practice"), practice});
        // Only the empty database's schema is read; tests that need another layout read their own
        // database.
        schema = readSchema(empty);
    }
    // Deleting the temporary directory removes both databases after the last test.
    static void TearDownTestSuite() { dir.reset(); }

    // A copy of a database for a test that changes metadata.
    QString copyOf(const QString& database)
    {
        // scratch is a member, so each test gets its own directory, and copy.fdb is removed first
        // because QFile::copy does not overwrite an existing file.
        const QString copy = scratch.filePath(QStringLiteral("copy.fdb"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(database, copy));
        // The copy gets owner read and write so the engine can open it for changes whatever
        // permissions it came with.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    // Per-test directory for copies and databases that a single test builds.
    QTemporaryDir scratch;
    // Holds the two shared databases; it is created in SetUpTestSuite and released in
    // TearDownTestSuite.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString empty;
    static QString practice;
    static ScriptResult emptyResult;
    static ScriptResult practiceResult;
    // Schema of the empty database, shared by every test that does not build its own.
    static Schema schema;
};
// Out-of-class definitions of the fixture's static members.
std::unique_ptr<QTemporaryDir> KelvorSchema::dir;
QString KelvorSchema::empty;
QString KelvorSchema::practice;
ScriptResult KelvorSchema::emptyResult;
ScriptResult KelvorSchema::practiceResult;
Schema KelvorSchema::schema;

TEST_F(KelvorSchema, CreateCommandBuildsBothDatabasesWithoutErrors)
{
    // The script's output goes into the failure message, so a failing build shows its errors.
    EXPECT_EQ(emptyResult.exitCode, 0) << emptyResult.output.toStdString();
    EXPECT_EQ(practiceResult.exitCode, 0) << practiceResult.output.toStdString();
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_TRUE(QFile::exists(practice));
    // The database's default character set comes from RDB$DATABASE and must be WIN1250.
    const auto charset = query(empty, QStringLiteral("select 'ROW|' || trim(rdb$character_set_name) from rdb$database;"));
    EXPECT_EQ(firstColumn(charset), QStringList{QStringLiteral("WIN1250")});
    // The SQL dialect is read from the monitoring table MON$DATABASE, where 3 is expected.
    const auto dialect = query(empty, QStringLiteral("select 'ROW|' || mon$sql_dialect from mon$database;"));
    EXPECT_EQ(firstColumn(dialect), QStringList{QStringLiteral("3")});
}

TEST_F(KelvorSchema, CreateCommandKeepsAnExistingFileAndReportsBadArguments)
{
    // A second run on an existing file without --force must fail with 1 and leave the file
    // unchanged byte for byte.
    const QByteArray before = testsupport::readFile(empty);
    const ScriptResult again = createDatabase({empty});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains(QStringLiteral("already exists"))) << again.output.toStdString();
    EXPECT_EQ(testsupport::readFile(empty), before);

    const QString replaced = scratch.filePath(QStringLiteral("replaced.fdb"));
    // A file that is not a database, standing where --force is to replace it.
    testsupport::writeFile(replaced, "not a database");
    // A build that fails leaves the file it was to replace as it was, and nothing beside it.
    const ScriptResult failed = createDatabase({QStringLiteral("--force"), replaced}, QStringLiteral("false"));
    EXPECT_EQ(failed.exitCode, 1) << failed.output.toStdString();
    EXPECT_TRUE(failed.output.contains(QStringLiteral("failed"))) << failed.output.toStdString();
    EXPECT_EQ(testsupport::readFile(replaced), QByteArray("not a database"));
    // Hidden files are listed too, so any temporary file the failed build leaves beside the target
    // makes this comparison fail.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("replaced.fdb")});

    // With the real isql, --force replaces the file with a new database, whose PARTNER table holds
    // the same 8 rows as the empty database in FixedRows.
    const ScriptResult forced = createDatabase({QStringLiteral("--force"), replaced});
    EXPECT_EQ(forced.exitCode, 0) << forced.output.toStdString();
    EXPECT_EQ(firstColumn(query(replaced, QStringLiteral("select 'ROW|' || count(*) from PARTNER;"))), QStringList{QStringLiteral("8")});

    // A target in a directory that does not exist fails with 1, while no arguments and the option
    // "--sample" are expected to exit with 2, creating no file.
    EXPECT_EQ(createDatabase({scratch.filePath(QStringLiteral("missing/x.fdb"))}).exitCode, 1);
    EXPECT_EQ(createDatabase({}).exitCode, 2);
    EXPECT_EQ(createDatabase({QStringLiteral("--sample"), scratch.filePath(QStringLiteral("y.fdb"))}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(scratch.filePath(QStringLiteral("y.fdb"))));
}

// The tables and the columns the programs name, by table.
const QString Z = QStringLiteral(" ID_ZARIZENI ID_ODDELENI ID_PRACOVISTE");
// Each of these fragments starts with a blank so it can be appended to a column list; doubled
// blanks disappear because the list is split with SkipEmptyParts.
const QString ZA = QStringLiteral(" ID_ZARIZENI_ARCHIV ID_ODDELENI_ARCHIV ID_PRACOVISTE_ARCHIV");
const QString U = QStringLiteral(" ID_ZALOZIL ID_MODIFIKOVAL");
const QString AUD = QStringLiteral(" ZALOZENI_ZAZNAMU POSLEDNI_MODIFIKACE");
const QString ITEM = QStringLiteral(" ID_DOKLAD_POLOZKA ID_DOKLAD ID_VARIANTA ID_SKUPINA ID_MERNA_JEDNOTKA DATUM_SPLATNOSTI DATUM_EXPIRACE CAS UZAVERKA ST") + Z + AUD;
const QString EXAM = QStringLiteral(" ID_PACIENT ID_MODIFIKOVAL") + Z;

// Table name to the blank-separated columns that must exist in it; a table may have more columns
// than listed, but the set of tables must match the database exactly.
const QMap<QString, QString> kNamedColumns = {
    {"ATRIBUT", "ID_ATRIBUT"},
    {"BANKA", "ID_BANKA"},
    {"CENIK", "ID_CENIK CENIK RABAT ID_ZPUSOB_OCENENI ZPUSOB_OCENENI TOLERANCE ID_ZPUSOB_ZAOKROUHLOVANI ID_RADY_ZAOKROUHLOVANI JEDNA_PRODEJNI_CENA"},
    {"CESTA", "ID_CESTA" + Z},
    {"CIL_CESTY", "ID_CIL_CESTY"},
    {"CISELNIK", "ID_CISELNIK DATASET AKTIVNI"},
    {"DENNI_ZAZNAM", "ID_DENNI_ZAZNAM ID_PACIENT ID_PRIPAD ID_ORG_JEDNOTKA ID_DOKLAD TYP DATUM CAS" + U + Z + AUD},
    {"DENNI_ZAZNAM_HODNOTA", "ID_DENNI_ZAZNAM_HODNOTA PORADOVE_CISLO" + U + Z},
    {"DENNI_ZAZNAM_RECEPT", "ID_DENNI_ZAZNAM_RECEPT"},
    {"DIAGNOZA", "ID_DIAGNOZA"},
    {"DODATEK", "ID_DODATEK"},
    {"DOKLAD", "ID_DOKLAD ID_PREDEK ID_TYP_DOKLADU ID_DRUH_DOKLADU TYP_DOKLADU TABLE_STATUS ID_TABLE_STATUS ID_PARTNER "
               "ID_VLASTNI_ZASTUPCE ID_SKLAD ID_SKLAD_CIL PARTNER PARTNER_NAZEV TITUL ULICE PSC OBEC DOKLAD DOKLAD_PUVODNI "
               "DATUM_DOKLADU DATUM_VYSTAVENI DATUM_PLNENI DATUM_SPLATNOSTI CAS SKLAD DO_ZAPORU" + U + Z + AUD},
    {"DOKLAD_ARCHIV", "ID_DOKLAD_ARCHIV ID_TABLE_STATUS ID_PARTNER ID_VLASTNI_ZASTUPCE ID_CENIK DATUM_DOKLADU DATUM_VYSTAVENI "
                      "DATUM_PLNENI DATUM_SPLATNOSTI CAS" + Z + ZA + AUD},
    {"DOKLAD_POLOZKA_ARCHIV", "ID_DOKLAD_POLOZKA_ARCHIV ID_KLASIFIKACE_VYROBKU" + Z + ZA},
    {"DOKLAD_POLOZKA_BV", "ID_DOKLAD_POLOZKA DATUM_SPLATNOSTI DATUM_EXPIRACE CAS" + Z + AUD},
    {"DOKLAD_POLOZKA_FA", ITEM},
    {"DOKLAD_POLOZKA_PD", ITEM},
    {"DOKLAD_POLOZKA_UM", ITEM + " ID_SKLAD CENA_NALEZENA TYP ZNAMENKO" + U},
    {"DOKLAD_POLOZKA_SK", "ID_DOKLAD_POLOZKA ID_DOKLAD ID_DOKLAD_PREDEK ID_DOKLAD_POLOZKA_U ID_MERNA_JEDNOTKA ID_VARIANTA "
                          "ID_SKUPINA ID_SKLAD VARIANTA VARIANTA_NAZEV SKUPINA MERNA_JEDNOTKA VYROBNI_CISLO DATUM_EXPIRACE "
                          "TYP_POHYBU BEZ_CENY DO_ZAPORU CENA_ZMENENA S_DPH CENA_NALEZENA CENA_MJ CENA CENA_DPH "
                          "CENA_MJ_SMLUVNI SAZBA_DPH RABAT ZNAMENKO MNOZSTVI STAV PREVOD_JEDNOTEK CAS DATUM_SPLATNOSTI ST "
                          "UZAVERKA DATUM_UZAVERKY" + U + Z + AUD},
    {"DOKLAD_POLOZKA_UZ", "ID_DOKLAD_POLOZKA"},
    {"DPH", "ID_DPH DPH"},
    {"FARMA", "ID_FARMA"},
    {"FORMA_UHRADY", "ID_FORMA_UHRADY"},
    {"FRAZE", "ID_FRAZE" + Z + U + AUD},
    {"FRONTA", "ID_FRONTA ID_TYP ID_TABLE_STATUS"},
    {"HISTOLOGIE", "ID_HISTOLOGIE DATUM" + EXAM},
    {"HODNOCENI", "ID_HODNOCENI"},
    {"KATASTR", "ID_KATASTR"},
    {"KATEGORIE_PACIENTA", "ID_KATEGORIE_PACIENTA"},
    {"KOPROLOGIE", "ID_KOPROLOGIE DATUM" + EXAM},
    {"LABHODN", "ID_LABHODN ZKRATKA HODNOCENI"},
    {"LABMET", "KLIC TYP KODSYST KODKOMP KODPROC NAZEVNAL KVANT JEDNKONV NEAKT FILTR"},
    {"LABMKAT", "ID_LABMKAT VEKOD NORMDOL"},
    {"LABSD", "ID_LABSD ID_LABSH"},
    {"LABSH", "ID_LABSH ZKRATKA"},
    {"LABVD", "ID_LABVD ID_LABVH VYSLEDEK HODNOCENI JEDNOTKA"},
    {"LABVH", "ID_LABVH ID_PACIENT ZKRATKA HODNOCENI ID_LAB CISLO_LAB DATUM CAS"},
    {"MERNA_JEDNOTKA", "ID_MERNA_JEDNOTKA MERNA_JEDNOTKA"},
    {"MEZINARODNI_OSVEDCENI", "ID_MEZINARODNI_OSVEDCENI" + Z},
    {"MIKROBIO", "ID_MIKROBIO DATUM" + EXAM},
    {"NASTAVENI", "ID_NASTAVENI SKUPINA NAZEV IDENTIFIKACE PARAMETRY"},
    {"OBJ_PACIENTA", "ID_OBJ_PACIENTA VYRIZENO" + Z},
    {"OBRAZOVA_DOKUMENTACE", "ID_OBRAZOVA_DOKUMENTACE DATUM" + EXAM},
    {"ODDELENI", "ID_ODDELENI"},
    {"ORD_CINNOST", "ID_ORD_CINNOST"},
    {"ORD_DOBA", "ID_ORD_DOBA" + Z},
    {"ORG_JEDNOTKA", "ID_ORG_JEDNOTKA"},
    {"PACIENT", "ID_PACIENT REGISTROVANO ODESLANO_RID ODESLANO_TET ODESLANO_PAS UHYN KOM_SERVER ODESLAT AKTIVNI "
                "DATUM_NAROZENI DATUM_REGISTRACE PRISTI_NAVSTEVA DATUM_TETOVANI DATUM_PASU CAS CIS_ZNAMKY" + U + Z + AUD},
    {"PACIENT_RECEPT", "ID_PACIENT_RECEPT ID_PACIENT ID_DENNI_ZAZNAM DATUM RECEPT POZNAMKA CAS ST PORADOVE_CISLO" + U + Z + AUD},
    {"PARTNER", "ID_PARTNER ID_PREDEK PARTNER PARTNER_NAZEV IDENTIFIKATOR ID_TRIDA_PARTNERA OBLIBENE KOM_SERVER AKTIVNI "
                "KOEFICIENT_L KOEFICIENT_M KOEFICIENT_O" + U + Z},
    {"PARTNER_BANKA", "ID_PARTNER_BANKA"},
    {"PARTNER_KONTAKT", "ID_PARTNER_KONTAKT"},
    {"PARTNER_ZALOHA", "ID_PARTNER_ZALOHA FORMA_UHRADY" + Z},
    {"POHLAVI", "ID_POHLAVI KASTRAT SAMEC"},
    {"POHLEDAVKA", "ID_POHLEDAVKA" + Z},
    {"PRACOVISTE", "ID_PRACOVISTE"},
    {"PREHLED_DOKUMENTACE", "ID_PREHLED_DOKUMENTACE ID_PACIENT ID_ZAZNAM DATUM TYP ST CAS SUBTYP ID_UZIVATEL" + Z},
    {"PREMISTENI_ZVIRETE", "ID_PREMISTENI_ZVIRETE UCEL_PREMISTENI" + Z},
    {"PREMISTENI_ZVIRETE_ZVI", "ID_PREMISTENI_ZVIRETE_ZVI" + Z},
    {"PRIPAD", "ID_PRIPAD AKTIVNI HOSPITALIZACE" + Z},
    {"PRODEJKA", "ID_PRODEJKA ID_DOKLAD ID_PARTNER" + U + Z},
    {"PSC", "ID_PSC"},
    {"RADA", "ID_RADA ID_TYP_RADY PERIODA DATUM_PLATNOSTI_OD DATUM_PLATNOSTI_DO PLATNOST POCATECNI_HODNOTA RADA_NAZEV" + U + Z + AUD},
    {"RADA_POLOZKA", "ID_RADA_POLOZKA ID_RADA ID_TYP_HODNOTY PORADOVE_CISLO HODNOTA"},
    {"RADA_PORADOVE_CISLO", "ID_RADA_PORADOVE_CISLO"},
    {"RECEPTAR", "ID_RECEPTAR"},
    {"RENTGEN", "ID_RENTGEN DATUM" + EXAM},
    {"REVERS", "ID_REVERS" + Z},
    {"RTG_OBLAST", "ID_RTG_OBLAST"},
    {"RTG_PROJEKCE", "ID_RTG_PROJEKCE"},
    {"SABLONA_VYKONU", "ID_SABLONA_VYKONU" + Z},
    {"SABLONA_VYKONU_POLOZKA", "ID_SABLONA_VYKONU_POLOZKA TYP"},
    {"SKLAD", "ID_SKLAD SKLAD DO_ZAPORU ID_METODA_VYSKLADNENI ID_METODA_OCENENI"},
    {"SOUBOR", "ID_SOUBOR ID_PACIENT DATUM POPIS DODATEK TYP SOUBOR GRAPHIC" + U + Z + AUD},
    {"TEXT", "ID_TEXT"},
    {"TYP_DOKLADU", "ID_TYP_DOKLADU TYP_DOKLADU ID_DRUH_DOKLADU HD"},
    {"TYP_KONTAKTU", "ID_TYP_KONTAKTU"},
    {"TYP_RADY", "ID_TYP_RADY TYP_RADY_NAZEV TYP_RADY"},
    {"TYP_USTAJENI", "ID_TYP_USTAJENI"},
    {"TYP_ZADANKY", "ID_TYP_ZADANKY NAZEV ID_RADA"},
    {"UMISTENI", "ID_UMISTENI TYP"},
    {"UZIVATEL_NEW", "ID_UZIVATEL"},
    {"VAKCINACE_ODCERVENI", "ID_VAKCINACE_ODCERVENI ID_PACIENT ID_VARIANTA DATUM DATUM_PRISTI" + U + Z + AUD},
    {"VARIANTA", "ID_VARIANTA VARIANTA VARIANTA_NAZEV ID_PREDEK PREDEK USE_SKLAD TYP OBLIBENE ID_KLASIFIKACE_VYROBKU "
                 "PRAHOVA_HODNOTA_NULOVANI CAROVY_KOD ID_DPH_NAKUP ID_DPH_PRODEJ DPH_PRODEJ ID_MERNA_JEDNOTKA_SK "
                 "MERNA_JEDNOTKA_SK ID_MERNA_JEDNOTKA_VY MERNA_JEDNOTKA_VY VYROBCE PREVOD_JEDNOTEK" + U + Z},
    {"VARIANTA_ATRIBUT", "ID_VARIANTA_ATRIBUT"},
    {"VARIANTA_CENIK", "ID_VARIANTA_CENIK ID_VARIANTA ID_CENIK CENIK ID_ZPUSOB_OCENENI ZPUSOB_OCENENI TOLERANCE VYCHOZI_RABAT "
                       "RABAT ID_SKLAD SKLAD REZIE CENA CENA_S_DPH CENA_NAKUP"},
    {"VARIANTA_PARTNER", "ID_VARIANTA_PARTNER ID_VARIANTA ID_PARTNER PARTNER OBJEDNACI_KOD AKTIVNI PORADI TYP_KODU"},
    {"VARIANTA_SKLAD", "ID_VARIANTA_SKLAD ID_VARIANTA ID_SKLAD SKLAD MIN_ZASOBA OPT_ZASOBA STAV_CELKEM DOSTUPNE ST"},
    {"VYROBCE", "ID_VYROBCE VYROBCE VYROBCE_NAZEV"},
    {"VYSETRENI_HISTOLOGIE", "ID_VYSETRENI_HISTOLOGIE DATUM_ODBERU" + EXAM},
    {"VYSETRENI_NA_VZTEKLINU", "ID_VYSETRENI_NA_VZTEKLINU DATUM_1" + EXAM},
    {"VYSETRENI_NOVOTVARU_MZ", "ID_VYSETRENI_NOVOTVARU_MZ DATUM_ODBERU" + EXAM},
    {"ZADANKA", "ID_ZADANKA ID_PACIENT DATUM CAS ID_TYP_ZADANKY ID_MODIFIKOVAL" + Z},
    {"ZARIZENI", "ID_ZARIZENI"},
    {"ZPRAVA", "ID_ZPRAVA TYP DATUM_ZPRAVY" + U},
    {"ZPUSOB_DOPRAVY", "ID_ZPUSOB_DOPRAVY"},
    {"ZURNAL", "ID_ZURNAL"},
};

TEST_F(KelvorSchema, EveryTableAndColumnTheProgramsNameExists)
{
    // Guards the map itself, so a table dropped from or added to it by mistake is caught.
    EXPECT_EQ(kNamedColumns.size(), 97);   // 96 tables of the programs and the options store
    // Both maps keep their keys sorted, so this compares the two table sets exactly: no table
    // missing and no extra user table in the database.
    EXPECT_EQ(QStringList(schema.keys()), QStringList(kNamedColumns.keys()));
    for (auto it = kNamedColumns.cbegin(); it != kNamedColumns.cend(); ++it) {
        // A table absent from the schema gives an empty name list, so each of its columns fails
        // separately.
        const QStringList present = names(schema.value(it.key()));
        // Each missing column is reported as TABLE.COLUMN.
        for (const QString& column : it.value().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(present.contains(column)) << it.key().toStdString() << "." << column.toStdString();
    }
}

// True only when both names are present and first comes earlier, so a missing column fails the
// order check rather than passing it.
bool before(const QStringList& order, const char* first, const char* second)
{
    const qsizetype a = order.indexOf(QLatin1String(first));
    const qsizetype b = order.indexOf(QLatin1String(second));
    return a >= 0 && b >= 0 && a < b;
}

// Checks column positions that the programs' statements depend on, using the empty database's
// schema.
TEST_F(KelvorSchema, ColumnOrdersTheProgramsRelyOn)
{
    struct Order {
        const char* table;
        const char* first;
        const char* second;
    };
    const Order orders[] = {
        // The conversion fetches the blobs at ID_SOUBOR.
        {"SOUBOR", "ID_SOUBOR", "SOUBOR"},
        {"SOUBOR", "ID_SOUBOR", "GRAPHIC"},
        // The card rules write these columns at ID_PREDEK and ID_DPH_NAKUP; they come first so
        // that the rule's value stands.
        {"VARIANTA", "PREDEK", "ID_PREDEK"},
        {"VARIANTA", "USE_SKLAD", "ID_PREDEK"},
        {"VARIANTA", "TYP", "ID_PREDEK"},
        {"VARIANTA", "ID_DPH_PRODEJ", "ID_DPH_NAKUP"},
        {"VARIANTA", "DPH_PRODEJ", "ID_DPH_NAKUP"},
        // The price step.
        {"VARIANTA_CENIK", "ID_VARIANTA", "ID_SKLAD"},
        {"VARIANTA_CENIK", "ID_VARIANTA", "CENA_NAKUP"},
        {"VARIANTA_CENIK", "ID_CENIK", "CENA_NAKUP"},
        {"VARIANTA_CENIK", "CENA", "CENA_NAKUP"},
        {"VARIANTA_CENIK", "CENA_S_DPH", "CENA_NAKUP"},
        {"VARIANTA_CENIK", "RABAT", "ID_CENIK"},
        {"VARIANTA_CENIK", "VYCHOZI_RABAT", "CENA_NAKUP"},
        {"VARIANTA_PARTNER", "PARTNER", "ID_PARTNER"},
    };
    // Each pair names its table and the two columns in the failure message.
    for (const Order& order : orders)
        EXPECT_TRUE(before(names(schema.value(QString::fromLatin1(order.table))), order.first, order.second))
            << order.table << ": " << order.first << " before " << order.second;

    // The full column list of DOKLAD_POLOZKA_UZ in order; StatementsTheProgramsSendRunAsWritten
    // inserts into this table without a column list, so the n-th selected value lands in the n-th
    // column listed here.
    const QStringList closingItem = {
        "ID_DOKLAD_POLOZKA", "ID_DOKLAD", "ID_MERNA_JEDNOTKA", "ID_VARIANTA", "ID_SKUPINA", "ID_SKLAD", "ID_ZALOZIL",
        "ID_MODIFIKOVAL", "VARIANTA", "VARIANTA_NAZEV", "SKUPINA", "MERNA_JEDNOTKA", "VYROBNI_CISLO", "DATUM_EXPIRACE",
        "TYP_POHYBU", "BEZ_CENY", "DO_ZAPORU", "CENA_NALEZENA", "CENA_ZMENENA", "CENA_MJ", "CENA", "CENA_DPH",
        "CENA_MJ_SMLUVNI", "SAZBA_DPH", "S_DPH", "RABAT", "ZNAMENKO", "MNOZSTVI", "DATUM_UZAVERKY", "ZALOZENI_ZAZNAMU",
        "ST", "PREVOD_JEDNOTEK", "UZAVERKA", "ID_ZARIZENI", "ID_ODDELENI", "ID_PRACOVISTE", "STAV"};
    // Compared exactly, so an added, removed or moved column fails.
    EXPECT_EQ(names(schema.value(QStringLiteral("DOKLAD_POLOZKA_UZ"))), closingItem);
}

// Builds a database with --copy-wins and --practice in the test's own directory, leaving the
// shared databases untouched.
TEST_F(KelvorSchema, CopyWinsVariantTurnsTheRuleColumnsAround)
{
    const QString database = scratch.filePath(QStringLiteral("copy-wins.fdb"));
    const ScriptResult created = createDatabase({QStringLiteral("--copy-wins"), QStringLiteral("--practice"), database});
    ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();
    const Schema variant = readSchema(database);
    struct Order {
        const char* table;
        const char* first;
        const char* second;
    };
    // The rule columns of the default order appear here reversed, while the last three pairs hold
    // in both layouts.
    const Order orders[] = {
        {"VARIANTA", "ID_PREDEK", "PREDEK"},          {"VARIANTA", "ID_PREDEK", "USE_SKLAD"},
        {"VARIANTA", "ID_PREDEK", "TYP"},             {"VARIANTA", "ID_DPH_NAKUP", "ID_DPH_PRODEJ"},
        {"VARIANTA", "ID_DPH_NAKUP", "DPH_PRODEJ"},   {"VARIANTA_CENIK", "CENA_NAKUP", "CENA"},
        {"VARIANTA_CENIK", "CENA_NAKUP", "CENA_S_DPH"}, {"VARIANTA_CENIK", "ID_CENIK", "RABAT"},
        // What the price step needs whatever the order.
        {"VARIANTA_CENIK", "ID_VARIANTA", "ID_SKLAD"}, {"VARIANTA_CENIK", "ID_VARIANTA", "CENA_NAKUP"},
        {"VARIANTA_CENIK", "ID_CENIK", "CENA_NAKUP"},
    };
    for (const Order& order : orders)
        EXPECT_TRUE(before(names(variant.value(QString::fromLatin1(order.table))), order.first, order.second))
            << order.table << ": " << order.first << " before " << order.second;
    // Sorting both name lists checks that the variant only reorders the columns of the two tables
    // and neither adds nor drops any.
    for (const char* table : {"VARIANTA", "VARIANTA_CENIK"}) {
        QStringList sorted = names(variant.value(QString::fromLatin1(table)));
        QStringList original = names(schema.value(QString::fromLatin1(table)));
        sorted.sort();
        original.sort();
        EXPECT_EQ(sorted, original) << table << " keeps its columns";
    }
    // One line gives the row counts of VARIANTA and VARIANTA_CENIK and the number of triggers on
    // those two tables, separated by blanks, so the data and triggers survive the reordering.
    EXPECT_EQ(firstColumn(query(database, QStringLiteral(
                  "select 'ROW|' || (select count(*) from VARIANTA) || ' ' || (select count(*) from VARIANTA_CENIK) || ' ' || "
                  "(select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME in ('VARIANTA', 'VARIANTA_CENIK')) from rdb$database;"))),
              QStringList{QStringLiteral("18 8 3")});
}

// Checks the type, and for text the length in characters, of the columns the programs read or
// write, then the character set of all text and the key type of every table.
TEST_F(KelvorSchema, ColumnTypesAndTextLengths)
{
    struct Expected {
        const char* table;
        const char* column;
        int type;
        // Zero skips the length check, as for numbers, dates and blobs.
        int length;   // characters of a text; 0: not checked
    };
    const Expected expected[] = {
        // Text variables of the post-conversion script read these columns.
        {"DOKLAD", "TYP_DOKLADU", kVarchar, 10}, {"DOKLAD", "TABLE_STATUS", kVarchar, 10}, {"DOKLAD", "PARTNER", kVarchar, 10},
        {"DOKLAD", "PARTNER_NAZEV", kVarchar, 51}, {"DOKLAD", "TITUL", kVarchar, 10}, {"DOKLAD", "ULICE", kVarchar, 30},
        {"DOKLAD", "PSC", kVarchar, 6}, {"DOKLAD", "OBEC", kVarchar, 30}, {"DOKLAD", "DOKLAD", kVarchar, 15},
        {"DOKLAD", "DOKLAD_PUVODNI", kVarchar, 15}, {"DOKLAD", "SKLAD", kVarchar, 10}, {"DOKLAD", "DO_ZAPORU", kChar, 1},
        {"SKLAD", "SKLAD", kVarchar, 10}, {"VARIANTA", "VARIANTA", kVarchar, 10}, {"VARIANTA", "VARIANTA_NAZEV", kVarchar, 50},
        {"VARIANTA", "PREDEK", kVarchar, 10}, {"VARIANTA", "MERNA_JEDNOTKA_SK", kVarchar, 10},
        {"DOKLAD_POLOZKA_SK", "VARIANTA", kVarchar, 10}, {"DOKLAD_POLOZKA_SK", "VARIANTA_NAZEV", kVarchar, 50},
        {"DOKLAD_POLOZKA_SK", "SKUPINA", kVarchar, 10}, {"DOKLAD_POLOZKA_SK", "MERNA_JEDNOTKA", kVarchar, 10},
        {"DOKLAD_POLOZKA_SK", "VYROBNI_CISLO", kVarchar, 20}, {"DOKLAD_POLOZKA_SK", "CENA_NALEZENA", kChar, 1},
        {"DOKLAD_POLOZKA_SK", "S_DPH", kChar, 1},
        // VAT rates print "21", never "21.00".
        {"DPH", "DPH", kInteger, 0}, {"VARIANTA", "DPH_PRODEJ", kInteger, 0},
        // Money, quantities, rates and factors.
        {"DOKLAD_POLOZKA_SK", "MNOZSTVI", kDouble, 0}, {"DOKLAD_POLOZKA_SK", "CENA_MJ", kDouble, 0},
        {"DOKLAD_POLOZKA_SK", "SAZBA_DPH", kDouble, 0}, {"VARIANTA", "PREVOD_JEDNOTEK", kDouble, 0},
        {"VARIANTA_CENIK", "CENA_NAKUP", kDouble, 0}, {"CENIK", "RABAT", kDouble, 0},
        // Dates are dates, times of day times.
        {"DOKLAD", "DATUM_DOKLADU", kDate, 0}, {"DOKLAD", "ZALOZENI_ZAZNAMU", kDate, 0}, {"DOKLAD", "CAS", kTime, 0},
        {"PACIENT", "DATUM_NAROZENI", kDate, 0}, {"PACIENT", "CAS", kTime, 0}, {"DENNI_ZAZNAM", "CAS", kTime, 0},
        {"DOKLAD_POLOZKA_SK", "DATUM_EXPIRACE", kDate, 0}, {"DOKLAD_POLOZKA_SK", "DATUM_UZAVERKY", kTimestamp, 0},
        {"DOKLAD_POLOZKA_UZ", "DATUM_UZAVERKY", kTimestamp, 0}, {"ZURNAL", "DATUM", kTimestamp, 0},
        // Texts the programs write.
        {"RADA", "RADA_NAZEV", kVarchar, 50}, {"TYP_RADY", "TYP_RADY_NAZEV", kVarchar, 50}, {"TYP_ZADANKY", "NAZEV", kVarchar, 30},
        {"RADA_POLOZKA", "HODNOTA", kVarchar, 50}, {"LABMET", "NAZEVNAL", kVarchar, 50}, {"CISELNIK", "DATASET", kVarchar, 31},
        {"VARIANTA_PARTNER", "TYP_KODU", kVarchar, 30}, {"VARIANTA_CENIK", "SKLAD", kVarchar, 10},
        {"VYROBCE", "VYROBCE", kVarchar, 10}, {"VYROBCE", "VYROBCE_NAZEV", kVarchar, 100},
        {"PARTNER", "PARTNER", kVarchar, 10}, {"PARTNER_ZALOHA", "FORMA_UHRADY", kVarchar, 10},
        {"VARIANTA_PARTNER", "PORADI", kInteger, 0},
        {"SOUBOR", "SOUBOR", kBlob, 0}, {"SOUBOR", "GRAPHIC", kBlob, 0},
    };
    for (const Expected& e : expected) {
        const Column* column = find(schema, QString::fromLatin1(e.table), QString::fromLatin1(e.column));
        // ASSERT stops the test here because the next lines dereference the pointer.
        ASSERT_NE(column, nullptr) << e.table << "." << e.column;
        EXPECT_EQ(column->type, e.type) << e.table << "." << e.column;
        if (e.length) {
            EXPECT_EQ(column->length, e.length) << e.table << "." << e.column;
        }
    }
    // Both SOUBOR blobs must be binary, sub type 0.
    EXPECT_EQ(find(schema, QStringLiteral("SOUBOR"), QStringLiteral("SOUBOR"))->subType, 0);
    EXPECT_EQ(find(schema, QStringLiteral("SOUBOR"), QStringLiteral("GRAPHIC"))->subType, 0);

    // Every text column speaks WIN1250 (collate PXW_CSY needs it); keys are integers.
    for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
        for (const Column& column : it.value()) {
            // Text means CHAR, VARCHAR or a blob with sub type 1; binary blobs carry no character
            // set and are skipped.
            if (column.type == kChar || column.type == kVarchar || (column.type == kBlob && column.subType == 1)) {
                EXPECT_EQ(column.charset, kWin1250) << it.key().toStdString() << "." << column.name.toStdString();
            }
        }
        // first() is never called on an empty vector, because readSchema creates a table's entry
        // only when it has a column; the first column by position must be an integer.
        EXPECT_EQ(it.value().first().type, kInteger) << it.key().toStdString();
    }
}

// Checks that generators exist and that the finishing SQL's "set generator" statements run.
TEST_F(KelvorSchema, GeneratorsExist)
{
    // The 70 tables whose generators the finishing SQL resets.
    const QStringList reset = {
        "BANKA", "CENIK", "CESTA", "CIL_CESTY", "DENNI_ZAZNAM", "DENNI_ZAZNAM_HODNOTA", "DIAGNOZA", "DODATEK", "DOKLAD",
        "DOKLAD_ARCHIV", "DOKLAD_POLOZKA_ARCHIV", "DPH", "FARMA", "FORMA_UHRADY", "FRAZE", "KATASTR", "KATEGORIE_PACIENTA",
        "KOPROLOGIE", "LABVD", "LABVH", "LABSD", "LABSH", "MERNA_JEDNOTKA", "MEZINARODNI_OSVEDCENI", "OBJ_PACIENTA",
        "ORD_CINNOST", "ORD_DOBA", "ORG_JEDNOTKA", "PACIENT", "PACIENT_RECEPT", "PARTNER", "PARTNER_BANKA",
        "PARTNER_KONTAKT", "PARTNER_ZALOHA", "POHLAVI", "POHLEDAVKA", "PREMISTENI_ZVIRETE", "PREMISTENI_ZVIRETE_ZVI",
        "PRIPAD", "PRODEJKA", "PSC", "RADA", "RADA_POLOZKA", "RADA_PORADOVE_CISLO", "RECEPTAR", "RENTGEN", "REVERS",
        "RTG_OBLAST", "RTG_PROJEKCE", "SABLONA_VYKONU", "SABLONA_VYKONU_POLOZKA", "SKLAD", "SOUBOR", "TEXT", "TYP_DOKLADU",
        "TYP_KONTAKTU", "TYP_USTAJENI", "UZIVATEL", "VAKCINACE_ODCERVENI", "VARIANTA", "VARIANTA_CENIK", "VARIANTA_PARTNER",
        "VARIANTA_SKLAD", "VYROBCE", "VYSETRENI_HISTOLOGIE", "VYSETRENI_NA_VZTEKLINU", "VYSETRENI_NOVOTVARU_MZ", "ZPRAVA",
        "ZPUSOB_DOPRAVY", "ZURNAL"};
    // Guards the list itself before the later statements are built from it.
    ASSERT_EQ(reset.size(), 70);
    const QStringList present = firstColumn(query(empty, QStringLiteral(
        "select 'ROW|' || trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0;")));
    // Besides the 70 reset generators, GEN_DOKLAD_POLOZKA and GEN_PREHLED_DOKUMENTACE must exist;
    // each name gets the "GEN_" prefix.
    for (const QString& name : reset + QStringList{"DOKLAD_POLOZKA", "PREHLED_DOKUMENTACE"})
        EXPECT_TRUE(present.contains(QStringLiteral("GEN_") + name)) << name.toStdString();

    // The finishing SQL's statements run as written, on a copy.
    const QString copy = copyOf(empty);
    QString sql;
    // Each generator is set to three times the length of its table name, a value distinct enough
    // to show the statement took effect: GEN_ZURNAL becomes 6 * 3 = 18.
    for (const QString& name : reset)
        sql += QStringLiteral("set generator GEN_%1 to %2;\n").arg(name).arg(name.size() * 3);
    sql += QStringLiteral("set generator GEN_DOKLAD_POLOZKA to 0;\n");
    // Runs on a copy, so the empty database keeps its generator values for the other tests.
    ASSERT_TRUE(execute(copy, sql));
    // gen_id with step 0 reads the current value without advancing it.
    EXPECT_EQ(firstColumn(query(copy, QStringLiteral("select 'ROW|' || gen_id(GEN_ZURNAL, 0) from rdb$database;"))),
              QStringList{QString::number(QStringLiteral("ZURNAL").size() * 3)});
}

// Checks that each table's key trigger takes the generator's next value when an insert gives no
// key and keeps a key that is given.
TEST_F(KelvorSchema, KeysAreFilledOnlyWhenAnInsertGivesNone)
{
    struct Case {
        const char* table;
        const char* key;
        const char* generator;
        const char* columns;   // an insert's other columns
        const char* values;
    };
    // Each case names a table, its key, its generator and the minimal other columns and values an
    // insert needs.
    const Case cases[] = {
        {"VARIANTA_PARTNER", "ID_VARIANTA_PARTNER", "GEN_VARIANTA_PARTNER", "ID_VARIANTA, OBJEDNACI_KOD", "5, 'X-1'"},
        {"VARIANTA_CENIK", "ID_VARIANTA_CENIK", "GEN_VARIANTA_CENIK", "ID_VARIANTA, CENA", "5, 10"},
        {"VYROBCE", "ID_VYROBCE", "GEN_VYROBCE", "VYROBCE, VYROBCE_NAZEV", "'NOVY', 'Nový výrobce'"},
        {"RADA", "ID_RADA", "GEN_RADA", "RADA_NAZEV", "'Řada'"},
        {"RADA_POLOZKA", "ID_RADA_POLOZKA", "GEN_RADA_POLOZKA", "HODNOTA", "'000000'"},
        {"PACIENT_RECEPT", "ID_PACIENT_RECEPT", "GEN_PACIENT_RECEPT", "ID_PACIENT", "1"},
        {"PREHLED_DOKUMENTACE", "ID_PREHLED_DOKUMENTACE", "GEN_PREHLED_DOKUMENTACE", "TYP", "1"},
        {"NASTAVENI", "ID_NASTAVENI", "GEN_NASTAVENI", "SKUPINA, NAZEV", "'Grid', 'Sloupce'"},
        {"PARTNER", "ID_PARTNER", "GEN_PARTNER", "PARTNER", "'NOVY'"},
        {"DOKLAD_POLOZKA_SK", "ID_DOKLAD_POLOZKA", "GEN_DOKLAD_POLOZKA", "ID_DOKLAD", "1"},
    };
    // The five arg() values fill %1 to %5 in order: table, key, columns, generator, values.
    for (const Case& c : cases) {
        // Without a key the generator's next value; with one the key as given. Rolled back.
        const QString sql = QStringLiteral(
            "insert into %1 (%3) values (%5);\n"
            "select 'ROW|' || (select max(%2) from %1 where %2 < 700000) || '|' || gen_id(%4, 0) from rdb$database;\n"
            "insert into %1 (%2, %3) values (777777, %5);\n"
            "select 'ROW|' || count(*) from %1 where %2 = 777777;\n"
            "rollback;\n")
                                .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key), QString::fromLatin1(c.columns),
                                     QString::fromLatin1(c.generator), QString::fromUtf8(c.values));
        // All statements run in one isql session on the empty database and end with rollback, so
        // the inserted rows do not stay.
        const auto rows = query(empty, sql);
        // Exactly two "ROW|" lines are expected: the new key with the generator's value, then the
        // count of the explicit key.
        ASSERT_EQ(rows.size(), 2) << c.table;
        // The row inserted without a key carries the generator's current value, which is also the
        // highest key below 700000, a bound that leaves the explicit test key 777777 out.
        EXPECT_EQ(rows.at(0).value(0), rows.at(0).value(1)) << c.table << ": the new key is the generator's value";
        EXPECT_GT(rows.at(0).value(0).toInt(), 0) << c.table;
        // A count of 1 for 777777 shows that the trigger left the given key as it was.
        EXPECT_EQ(rows.at(1).value(0), QStringLiteral("1")) << c.table << ": an explicit key stays";
    }
}

// The three journal triggers, insert, update and delete, for each of five tables, named
// TRG_<table>_ZURNAL_<I|U|D>.
const QStringList kJournalTriggers = {
    "TRG_DOKLAD_ZURNAL_I", "TRG_DOKLAD_ZURNAL_U", "TRG_DOKLAD_ZURNAL_D",
    "TRG_DOKLAD_POLOZKA_FA_ZURNAL_I", "TRG_DOKLAD_POLOZKA_FA_ZURNAL_U", "TRG_DOKLAD_POLOZKA_FA_ZURNAL_D",
    "TRG_DOKLAD_POLOZKA_PD_ZURNAL_I", "TRG_DOKLAD_POLOZKA_PD_ZURNAL_U", "TRG_DOKLAD_POLOZKA_PD_ZURNAL_D",
    "TRG_DOKLAD_POLOZKA_UM_ZURNAL_I", "TRG_DOKLAD_POLOZKA_UM_ZURNAL_U", "TRG_DOKLAD_POLOZKA_UM_ZURNAL_D",
    "TRG_DOKLAD_POLOZKA_SK_ZURNAL_I", "TRG_DOKLAD_POLOZKA_SK_ZURNAL_U", "TRG_DOKLAD_POLOZKA_SK_ZURNAL_D"};

TEST_F(KelvorSchema, JournalTriggersWriteZurnal)
{
    QMap<QString, QStringList> triggers;
    // Maps each user trigger's name to its table, its RDB$TRIGGER_TYPE and its inactive flag.
    for (const QStringList& row : query(empty, QStringLiteral(
             "select 'ROW|' || trim(rdb$trigger_name) || '|' || trim(rdb$relation_name) || '|' || rdb$trigger_type || '|' || "
             "coalesce(rdb$trigger_inactive, 0) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0;")))
        triggers.insert(row.value(0), row.mid(1));
    for (const QString& name : kJournalTriggers) {
        ASSERT_TRUE(triggers.contains(name)) << name.toStdString();
        // The table is the text between "TRG_" and "_ZURNAL": TRG_DOKLAD_POLOZKA_FA_ZURNAL_U gives
        // DOKLAD_POLOZKA_FA.
        const QString table = name.mid(4, name.indexOf(QLatin1String("_ZURNAL")) - 4);
        // Firebird's trigger types 2, 4 and 6 are after insert, after update and after delete; any
        // name not ending in _I or _U is treated as a delete trigger.
        const QString type = name.endsWith(QLatin1String("_I")) ? QStringLiteral("2") : name.endsWith(QLatin1String("_U")) ? QStringLiteral("4") : QStringLiteral("6");
        EXPECT_EQ(triggers.value(name), (QStringList{table, type, QStringLiteral("0")})) << name.toStdString();
    }

    // Runs on the practice database; ZURNAL is cleared first so only these statements' entries are
    // read, and the final rollback leaves the shared database as built.
    const auto rows = query(practice, QStringLiteral(
        "delete from ZURNAL;\n"
        "insert into DOKLAD (ID_DOKLAD, DOKLAD) values (5001, 'NOVY');\n"
        "update DOKLAD set DOKLAD = 'ZMENENY' where ID_DOKLAD = 5001;\n"
        "delete from DOKLAD where ID_DOKLAD = 5001;\n"
        "update DOKLAD_POLOZKA_SK set UZAVERKA = 'U' where ID_DOKLAD_POLOZKA = 1003;\n"
        "select 'ROW|' || TABULKA || '|' || ID_ZAZNAM || '|' || AKCE from ZURNAL order by ID_ZURNAL;\n"
        "rollback;\n"));
    // One journal row per event in ID_ZURNAL order: the insert, update and delete of document
    // 5001, then the update of item 1003.
    EXPECT_EQ(rows, (QVector<QStringList>{{"DOKLAD", "5001", "I"}, {"DOKLAD", "5001", "U"}, {"DOKLAD", "5001", "D"},
                                         {"DOKLAD_POLOZKA_SK", "1003", "U"}}));
}

// Checks which triggers the conversion's own listing query picks up, and that switching them off
// and on by that list ends with all triggers active.
TEST_F(KelvorSchema, TriggerSwitchListsAfterTriggersAndLeavesThemActive)
{
    // The conversion's own query for the triggers it switches.
    const QString list = QStringLiteral(
        "select distinct 'ROW|' || RDB$TRIGGER_NAME from RDB$TRIGGERS where ((RDB$SYSTEM_FLAG = 0) or (RDB$SYSTEM_FLAG is null)) "
        "and ((RDB$TRIGGER_TYPE = 2) or (RDB$TRIGGER_TYPE = 4) or (RDB$TRIGGER_TYPE = 6));");
    QStringList switched;
    // The names come back from a CHAR column, so any padding left after isql's output is trimmed
    // off.
    for (const QString& name : firstColumn(query(empty, list)))
        switched << name.trimmed();
    for (const QString& name : kJournalTriggers)
        EXPECT_TRUE(switched.contains(name)) << name.toStdString();
    EXPECT_TRUE(switched.contains(QStringLiteral("TRG_PARTNER_ZURNAL_U")));
    // A trigger for both insert and update has a type other than 2, 4 or 6, so the listing leaves
    // it out.
    EXPECT_FALSE(switched.contains(QStringLiteral("TRG_VARIANTA_ZURNAL_IU"))) << "a trigger for two events is not switched";
    // No before-insert trigger, the _BI ones, may be switched by this list.
    for (const QString& name : switched)
        EXPECT_FALSE(name.endsWith(QLatin1String("_BI"))) << name.toStdString();

    // Reads a trigger's inactive flag, 1 for inactive, with null counted as 0.
    const auto state = [](const QString& database, const char* name) {
        return firstColumn(query(database, QStringLiteral("select 'ROW|' || coalesce(rdb$trigger_inactive, 0) from rdb$triggers "
                                                          "where rdb$trigger_name = '%1';").arg(QLatin1String(name))));
    };
    // TRG_PARTNER_ZURNAL_U is inactive in a newly built database, while the other two stay active.
    EXPECT_EQ(state(empty, "TRG_PARTNER_ZURNAL_U"), QStringList{QStringLiteral("1")}) << "switched off before any run";
    EXPECT_EQ(state(empty, "TRG_VARIANTA_ZURNAL_IU"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(state(empty, "TRG_VARIANTA_BI"), QStringList{QStringLiteral("0")});

    // Off and on again, by the names as the system table holds them (padded with blanks).
    const QString copy = copyOf(empty);
    QString off;
    QString on;
    // Appending "#" marks where the stored name ends, because query() trims trailing blanks;
    // chopped(1) then removes only the mark, keeping the blanks the system table pads the name
    // with.
    const QString padded = QString(list).replace(QStringLiteral("'ROW|' || RDB$TRIGGER_NAME"),
                                                 QStringLiteral("'ROW|' || RDB$TRIGGER_NAME || '#'"));
    for (const QString& name : firstColumn(query(copy, padded))) {
        const QString asStored = name.chopped(1);
        off += QStringLiteral("alter trigger ") + asStored + QStringLiteral(" inactive;\n");
        on += QStringLiteral("alter trigger ") + asStored + QStringLiteral(" active;\n");
    }
    // The statements run on a copy, so the empty database keeps TRG_PARTNER_ZURNAL_U inactive for
    // the checks above.
    ASSERT_TRUE(execute(copy, off));
    EXPECT_EQ(state(copy, "TRG_DOKLAD_ZURNAL_I"), QStringList{QStringLiteral("1")});
    ASSERT_TRUE(execute(copy, on));
    // After "on", no user trigger may be inactive, which includes TRG_PARTNER_ZURNAL_U, inactive
    // before the run.
    const auto inactive = query(copy, QStringLiteral("select 'ROW|' || trim(rdb$trigger_name) from rdb$triggers "
                                                     "where coalesce(rdb$system_flag, 0) = 0 and rdb$trigger_inactive = 1;"));
    EXPECT_TRUE(inactive.isEmpty()) << "every trigger ends active";
}

// Checks the stored functions addday, snvl and dnvl through their results as text.
TEST_F(KelvorSchema, StoredFunctions)
{
    struct Case {
        const char* expression;
        const char* result;
    };
    // Each expected result is what isql prints for the expression; the cast to integer keeps a
    // number's printed form free of decimals, so dnvl(2.5, 0) * 4 prints "10".
    const Case cases[] = {
        {"cast(addday(date '2024-02-28', 1) as date)", "2024-02-29"},
        {"cast(addday(date '2023-12-31', 1) as date)", "2024-01-01"},
        {"addday(timestamp '2024-03-01 10:30:00', -1)", "2024-02-29 10:30:00.0000"},
        {"cast(addday(date '2024-05-01', 0) as date)", "2024-05-01"},
        {"snvl(null, '')", ""},
        {"snvl('A1122', '')", "A1122"},
        {"snvl(null, 'Žluťoučký')", "Žluťoučký"},
        {"cast(dnvl(null, 0) as integer)", "0"},
        {"cast(dnvl(2.5, 0) * 4 as integer)", "10"},
        {"cast(dnvl(null, 7) as integer)", "7"},
    };
    for (const Case& c : cases) {
        // The closing "|" keeps an empty result as a field of its own, so snvl(null, '') gives
        // {"", ""} and value(0) is "".
        const auto rows = query(empty, QStringLiteral("select 'ROW|' || %1 || '|' from rdb$database;").arg(QString::fromUtf8(c.expression)));
        ASSERT_EQ(rows.size(), 1) << c.expression;
        // The UTF-8 source text is decoded so the expected value matches the non-ASCII result.
        EXPECT_EQ(rows.first().value(0), QString::fromUtf8(c.result)) << c.expression;
    }
}

// Compares the rows that both databases hold after creation, case by case, as lists of texts.
TEST_F(KelvorSchema, FixedRows)
{
    struct Case {
        const char* what;
        const char* select;   // one text per row
        QStringList empty;    // in the empty database
        // An empty practice list falls back to the empty database's rows, so no case can expect
        // the practice database to return no rows where the empty one returns some.
        QStringList practice; // in the practice's database; empty: the same
    };
    const Case cases[] = {
        {"partner count", "count(*) from PARTNER", {"8"}, {"20"}},
        {"suppliers", "ID_PARTNER from PARTNER where ID_PREDEK = -3 order by ID_PARTNER", {"1", "2", "3"}, {"1", "2", "3", "15"}},
        {"system partners", "ID_PARTNER from PARTNER where ID_PARTNER < 0 order by ID_PARTNER", {"-5", "-4", "-3", "-2", "-1"}, {}},
        {"main store", "ID_SKLAD || ' ' || DO_ZAPORU || ' ' || ID_METODA_VYSKLADNENI || ' ' || ID_METODA_OCENENI from SKLAD where SKLAD = 'Hlavní'",
         {"1 N 1 1"}, {}},
        {"stores", "count(*) from SKLAD where ID_SKLAD > 0", {"2"}, {}},
        {"price list", "ID_CENIK || ' ' || RABAT || ' ' || ID_ZPUSOB_OCENENI || ' ' || ZPUSOB_OCENENI || ' ' || coalesce(TOLERANCE, 'null') || ' ' || "
                       "ID_ZPUSOB_ZAOKROUHLOVANI || ' ' || ID_RADY_ZAOKROUHLOVANI from CENIK where CENIK = 'Ordinace'",
         {"1 10.00000000000000 1 Nákupní cena null 1 0"}, {}},
        {"VAT rates as text", "cast(DPH as varchar(10)) from DPH order by DPH", {"0", "10", "12", "15", "21"}, {}},
        {"units", "MERNA_JEDNOTKA from MERNA_JEDNOTKA order by ID_MERNA_JEDNOTKA",
         {"ks", "cm", "km", "kg", "l", "m", "g", "bal", "amp", "ml", "da"}, {}},
        {"document types", "ID_TYP_DOKLADU || ' ' || TYP_DOKLADU || ' ' || ID_DRUH_DOKLADU from TYP_DOKLADU where TYP_DOKLADU in ('SP', 'SV', 'SU') order by ID_TYP_DOKLADU",
         {"19 SV 1020", "20 SP 1010", "22 SU 1040"}, {}},
        {"system cards", "ID_VARIANTA from VARIANTA where ID_VARIANTA <= 0 order by ID_VARIANTA", {"-6", "-5", "-4", "-3", "-2", "0"}, {}},
        {"cards", "count(*) from VARIANTA where ID_VARIANTA > 0", {"0"}, {"12"}},
        {"detail rows of system cards", "(select count(*) from VARIANTA_SKLAD where ID_VARIANTA <= 0) || ' ' || "
                                        "(select count(*) from VARIANTA_CENIK where ID_VARIANTA <= 0) || ' ' || "
                                        "(select count(*) from VARIANTA_PARTNER where ID_VARIANTA <= 0) from rdb$database",
         {"1 1 1"}, {}},
        {"system patient and document", "(select count(*) from PACIENT where ID_PACIENT = -1) || ' ' || "
                                        "(select count(*) from DOKLAD where ID_DOKLAD = -1) from rdb$database",
         {"1 1"}, {}},
        {"request types", "ID_TYP_ZADANKY from TYP_ZADANKY order by ID_TYP_ZADANKY", {"1401", "1402", "1403", "1404"}, {}},
        {"series types", "ID_TYP_RADY from TYP_RADY order by ID_TYP_RADY", {"-13", "-11", "-10"}, {}},
        {"code lists", "DATASET || ' ' || AKTIVNI from CISELNIK where DATASET starting with 'Tbl' order by ID_CISELNIK",
         {"TblVlastniFirma A", "TblBankovniUcet A", "TblOrgJednotka A", "TblUzivatel A", "TblPacient A"}, {}},
        {"organisation", "(select count(*) from ZARIZENI) || ' ' || (select count(*) from ODDELENI) || ' ' || "
                         "(select count(*) from PRACOVISTE) from rdb$database",
         {"1 1 1"}, {}},
        {"overview", "count(*) from PREHLED_DOKUMENTACE", {"0"}, {}},
        {"unfinished closing", "count(*) from DOKLAD where ID_SKLAD_CIL = 667", {"0"}, {"1"}},
        {"document kinds", "ID_DRUH_DOKLADU from DOKLAD where ID_DOKLAD > 0 group by ID_DRUH_DOKLADU order by ID_DRUH_DOKLADU", {}, {"220", "610", "1010", "1020", "1040", "1110"}},
        {"reopened items", "ID_DOKLAD_POLOZKA || ' ' || coalesce(ID_DOKLAD_PREDEK, 'null') from DOKLAD_POLOZKA_SK where TYP_POHYBU = 'R' order by ID_DOKLAD_POLOZKA",
         {}, {"1007 104", "1008 102", "1009 103", "1010 null"}},
        {"items waiting for a closing", "count(*) from DOKLAD_POLOZKA_SK where UZAVERKA = 'P'", {"0"}, {"1"}},
        {"batches with expiry", "count(*) from DOKLAD_POLOZKA_SK S join DOKLAD D on D.ID_DOKLAD = S.ID_DOKLAD "
                                "where D.ID_DRUH_DOKLADU = 1010 and S.VYROBNI_CISLO is not null and S.DATUM_EXPIRACE is not null",
         {"0"}, {"4"}},
    };
    for (const Case& c : cases) {
        // Every case's select is prefixed with "'ROW|' ||", so each case must produce exactly one
        // text per row.
        const QString sql = QStringLiteral("select 'ROW|' || %1;").arg(QString::fromUtf8(c.select));
        EXPECT_EQ(firstColumn(query(empty, sql)), c.empty) << c.what;
        EXPECT_EQ(firstColumn(query(practice, sql)), c.practice.isEmpty() ? c.empty : c.practice) << c.what;
    }
}

TEST_F(KelvorSchema, StatementsTheProgramsSendRunAsWritten)
{
    // A copy of the practice database, because these statements commit their changes.
    const QString copy = copyOf(practice);
    // Number series, request type and series type as the finishing SQL inserts them.
    ASSERT_TRUE(execute(copy, QStringLiteral(
        "INSERT INTO TYP_RADY (ID_TYP_RADY, TYP_RADY_NAZEV, TYP_RADY) VALUES (-14, 'Žádanka o odborné vyšetrení', 'OV');\n"
        "INSERT INTO RADA (ID_TYP_RADY, ID_ZALOZIL, ID_MODIFIKOVAL, PERIODA, DATUM_PLATNOSTI_OD, DATUM_PLATNOSTI_DO, PLATNOST, "
        "POCATECNI_HODNOTA, ZALOZENI_ZAZNAMU, POSLEDNI_MODIFIKACE, RADA_NAZEV, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE) VALUES "
        "(-14, -1, -1, 'R', '1.1.1990', NULL, 'A', 0, '1.1.1990', '1.1.1990', 'Žádanka o odborné vyšetrení', NULL, NULL, NULL);\n"
        "commit;\n"
        "INSERT INTO RADA_POLOZKA (ID_RADA, ID_TYP_HODNOTY, PORADOVE_CISLO, HODNOTA) SELECT MAX(ID_RADA), cast(1 as integer), "
        "cast(3 as integer), cast('000000' as varchar(50)) from RADA;\n"
        "UPDATE TYP_ZADANKY SET ID_RADA=(SELECT MAX(ID_RADA) from RADA) WHERE ID_TYP_ZADANKY=1401;\n"
        "INSERT INTO TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) SELECT cast(1406 as integer), "
        "cast('Žádanka o odborné vyšetrení' as varchar(30)), MAX(ID_RADA) from RADA;\n"
        "INSERT INTO LABMET (KLIC, TYP, KODSYST, KODKOMP, KODPROC, NAZEVNAL, KVANT, JEDNKONV, NEAKT, FILTR) VALUES "
        "(20669, 'N', 'K', 'MCHC', NULL, 'Stř.konc.hemat.v erytro.', NULL, 'g/l', 'F', 'F');\n"
        "INSERT INTO LABMET (KLIC, TYP, KODSYST, NAZEVNAL, JEDNKONV, NEAKT, FILTR) VALUES "
        "(20965, 'N', 'U', 'Ketolátky (přežvýkavci)', 'mmol/l', 'F', 'F');\n"
        "update CISELNIK set AKTIVNI='N' where DATASET='TblVlastniFirma' or DATASET='TblBankovniUcet' or DATASET='TblOrgJednotka' "
        "or DATASET='TblVlastniFirma' or DATASET='TblUzivatel';\n"
        "insert into OBJ_PACIENTA (ID_OBJ_PACIENTA, ID_PACIENT) values (1, 1);\n"
        "update OBJ_PACIENTA set ID_PRACOVISTE=(select first 1 ID_PRACOVISTE from PRACOVISTE) where ID_PRACOVISTE is null;\n"
        "update varianta set prevod_jednotek=1 where prevod_jednotek=0 or prevod_jednotek is null and id_varianta>0;\n"
        "commit;\n")));
    // Exactly one row must join the new series, its item and the request type 1406 that points to
    // it.
    EXPECT_EQ(query(copy, QStringLiteral("select 'ROW|' || R.RADA_NAZEV || '|' || R.DATUM_PLATNOSTI_OD || '|' || T.ID_RADA || '|' || "
                                         "P.HODNOTA from RADA R join TYP_ZADANKY T on T.ID_RADA = R.ID_RADA "
                                         "join RADA_POLOZKA P on P.ID_RADA = R.ID_RADA where T.ID_TYP_ZADANKY = 1406;")).size(), 1);
    // The update names four distinct datasets, one of them twice, so four code-list rows become
    // inactive.
    EXPECT_EQ(firstColumn(query(copy, QStringLiteral("select 'ROW|' || count(*) from CISELNIK where AKTIVNI = 'N';"))),
              QStringList{QStringLiteral("4")});
    // The order inserted without a workplace gets the first PRACOVISTE id, and the organisation
    // holds one workplace with id 1.
    EXPECT_EQ(firstColumn(query(copy, QStringLiteral("select 'ROW|' || ID_PRACOVISTE from OBJ_PACIENTA;"))), QStringList{QStringLiteral("1")});
    // Cards 9 and 10 end with a conversion factor of 1, printed by isql with fifteen decimals.
    EXPECT_EQ(firstColumn(query(copy, QStringLiteral("select 'ROW|' || ID_VARIANTA || ' ' || PREVOD_JEDNOTEK from VARIANTA "
                                                     "where ID_VARIANTA in (9, 10) order by ID_VARIANTA;"))),
              (QStringList{QStringLiteral("9 1.000000000000000"), QStringLiteral("10 1.000000000000000")}));

    // A second method with the same key fails.
    const IsqlResult duplicate = isql(copy, QStringLiteral("INSERT INTO LABMET (KLIC, TYP, KODSYST, NAZEVNAL, JEDNKONV, NEAKT, FILTR) "
                                                           "VALUES (20965, 'N', 'U', 'Sediment', '1', 'F', 'F');\n"));
    // The second insert of key 20965 must fail with a nonzero exit and an error mentioning the
    // primary key.
    EXPECT_NE(duplicate.exitCode, 0);
    EXPECT_TRUE(duplicate.output.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)) << duplicate.output.toStdString();

    // The closing items of the old closings copied without a column list.
    EXPECT_EQ(firstColumn(query(copy, QStringLiteral(
                  "insert into DOKLAD_POLOZKA_UZ select S.ID_DOKLAD_POLOZKA, S.ID_DOKLAD, S.ID_MERNA_JEDNOTKA, S.ID_VARIANTA, "
                  "S.ID_SKUPINA, S.ID_SKLAD, S.ID_ZALOZIL, S.ID_MODIFIKOVAL, S.VARIANTA, S.VARIANTA_NAZEV, S.SKUPINA, "
                  "S.MERNA_JEDNOTKA, S.VYROBNI_CISLO, S.DATUM_EXPIRACE, 'S', S.BEZ_CENY, S.DO_ZAPORU, S.CENA_NALEZENA, "
                  "S.CENA_ZMENENA, S.CENA_MJ, S.CENA, S.CENA_DPH, S.CENA_MJ_SMLUVNI, S.SAZBA_DPH, S.S_DPH, S.RABAT, S.ZNAMENKO, "
                  "S.MNOZSTVI, S.ZALOZENI_ZAZNAMU, S.ZALOZENI_ZAZNAMU, null, S.PREVOD_JEDNOTEK, S.UZAVERKA, S.ID_ZARIZENI, "
                  "S.ID_ODDELENI, S.ID_PRACOVISTE, S.STAV from DOKLAD_POLOZKA_SK S join DOKLAD D on D.ID_DOKLAD = S.ID_DOKLAD "
                  "where D.ID_DRUH_DOKLADU = 1040;\n"
                  "select 'ROW|' || count(*) from DOKLAD_POLOZKA_UZ;\nrollback;\n"))),
              QStringList{QStringLiteral("5")});
}

// The conversion copies every source column into the same-named destination column (the lab
// tables and zprava under their renames): each column the generator writes has a column to
// go to, of a kind that takes its values.
TEST_F(KelvorSchema, OldGenerationColumnsHaveTheirDestination)
{
    // Source table, in lower case, to source field names in upper case that get another
    // destination name; a field not listed keeps its upper-cased name.
    const QHash<QString, QHash<QString, QString>> renames = {
        {"labhodn", {{"ID", "ID_LABHODN"}, {"ZKR", "ZKRATKA"}, {"HODN", "HODNOCENI"}}},
        {"labsh", {{"ID", "ID_LABSH"}, {"ZKR", "ZKRATKA"}}},
        {"labsd", {{"ID", "ID_LABSD"}, {"IDSH", "ID_LABSH"}}},
        {"labvh", {{"ID", "ID_LABVH"}, {"IDPACIENT", "ID_PACIENT"}, {"ZKR", "ZKRATKA"}, {"HODN", "HODNOCENI"}, {"IDLAB", "ID_LAB"},
                   {"CISLOLAB", "CISLO_LAB"}}},
        {"labvd", {{"ID", "ID_LABVD"}, {"IDVH", "ID_LABVH"}, {"VYSL", "VYSLEDEK"}, {"HODN", "HODNOCENI"}, {"JEDN", "JEDNOTKA"}}},
        {"zprava", {{"DATUM", "DATUM_ZPRAVY"}}},
    };
    // The generator's table definitions serve as the source fields; no files are written for this
    // check.
    const sampledata::OldGeneration generation;
    for (const sampledata::SourceTable& table : generation.tables()) {
        if (table.name == QLatin1String("uzivatel"))
            continue;   // counted, never copied
        // The recipes go to PACIENT_RECEPT through a join; their own key goes nowhere.
        const bool recipes = table.name == QLatin1String("denni_zaznam_recept");
        // The destination table is the source name in upper case, except for the recipes.
        const QString destination = recipes ? QStringLiteral("PACIENT_RECEPT") : table.name.toUpper();
        // A missing destination table stops the test, since each of its columns would be looked up
        // in vain.
        ASSERT_TRUE(schema.contains(destination)) << destination.toStdString();
        for (const sampledata::DbfField& field : table.fields) {
            // The lookup falls back to the upper-cased field name, so in labvh the field IDPACIENT
            // maps to ID_PACIENT while a field without a rename keeps its own name.
            const QString name = renames.value(table.name).value(field.name.toUpper(), field.name.toUpper());
            if (recipes && name == QLatin1String("ID"))
                continue;
            const Column* column = find(schema, destination, name);
            // The failure names the source table and field, so a missing destination column shows
            // where it comes from.
            ASSERT_NE(column, nullptr) << table.name.toStdString() << "." << field.name.toStdString();
            const std::string where = table.name.toStdString() + "." + field.name.toStdString();
            switch (field.type) {
            case 'C':
                // A character field may land in a blob without further checks; otherwise the
                // destination must be text at least as long as the DBF field.
                if (column->type != kBlob) {
                    EXPECT_TRUE(column->type == kVarchar || column->type == kChar) << where;
                    EXPECT_GE(column->length, field.length) << where;
                }
                break;
            case 'N': case 'I':
                // Numbers may go to any of the three numeric types, but a field with decimals
                // needs double precision so that its fraction is kept.
                EXPECT_TRUE(column->type == kInteger || column->type == kDouble || column->type == kSmallint) << where;
                if (field.decimals > 0) {
                    EXPECT_EQ(column->type, kDouble) << where;
                }
                break;
            // A DBF date may go into a date or a timestamp.
            case 'D': EXPECT_TRUE(column->type == kDate || column->type == kTimestamp) << where; break;
            case 'T': EXPECT_TRUE(column->type == kDate || column->type == kTime || column->type == kTimestamp) << where; break;
            case 'M': case 'G':
                EXPECT_EQ(column->type, kBlob) << where;
                // Picture fields and memos marked binary need a binary blob, sub type 0; other
                // memos need a text blob, sub type 1.
                EXPECT_EQ(column->subType, field.type == 'G' || field.binary ? 0 : 1) << where;
                break;
            // Any other DBF type fails here, so a new field type in the generator cannot pass
            // unchecked.
            default: ADD_FAILURE() << where << ": unexpected type";
            }
        }
    }
}

} // namespace
