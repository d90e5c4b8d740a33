// The table copy engine through a real desktop source and a real Firebird destination: the
// destination rows, the counters and the bytes of "Import.txt" checked together.

#include "ImportFixture.h"
#include "import/Qel_Import_Table.h"
#include "platform/Exception.h"

#include <QFile>
#include <optional>

using namespace importtest;

namespace {

struct Counters {
    int init, skipped, conversion, save, other;
};

void expectCounters(const TImportTable& t, const Counters& c)
{
    EXPECT_EQ(t.GetInitErrors(), c.init);
    EXPECT_EQ(t.GetSkipped(), c.skipped);
    EXPECT_EQ(t.GetConversionErrors(), c.conversion);
    EXPECT_EQ(t.GetSaveErrors(), c.save);
    EXPECT_EQ(t.GetOtherErrors(), c.other);
}

// Splits the log at its last "Ostatní" line: what comes before it, and the line itself.
std::pair<QByteArray, QByteArray> splitOther(const QByteArray& log)
{
    const qsizetype at = log.lastIndexOf(kOtherLabel);
    if (at < 0)
        return {log, {}};
    return {log.left(at), log.mid(at)};
}

class ImportTable : public ImportFixture {};

TEST_F(ImportTable, RunningNumbersSkipVetoedRowsAndKeepTheNumbersOfFailedSaves)
{
    createDest("create table T (ID integer not null primary key, KOD varchar(10), "
               "NAZEV varchar(20), constraint CHK_NAZEV check (NAZEV is null or NAZEV <> 'bad'));");
    writeSource("zdroj", "KOD C(10); NAZEV C(20)",
                "[('A', 'first'), ('B', 'quiet'), ('C', ''), ('D', 'bad'), ('E', 'last')]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.ClearMappings();
        t.AutoNumberBase = 100;
        t.Defaults.Add("ID", QVariant());
        t.SetSource("select * from zdroj");
        t.OnField = [&](Field* f, DataSet* src, bool&) {
            if (f->fieldName() != "ID")
                return;
            const QString kod = src->fieldByName("KOD").asString();
            if (kod == "B")
                t.SkipRow(false);
            if (kod == "C")
                t.SkipRow(true);
        };
        t.Run("");

        EXPECT_EQ(destRows("select ID, KOD, NAZEV from T order by ID"), QStringList({"101|A|first", "103|E|last"}));
        EXPECT_EQ(t.AutoNumberBase, 103);   // D kept its number 102: a failed save leaves a gap
        expectCounters(t, {0, 1, 0, 1, 1});

        // A second run continues the numbers; the counters add up over both runs.
        t.OnField = nullptr;
        t.SetSource("select * from zdroj where KOD <> 'D'");
        t.Run("");
        EXPECT_EQ(destRows("select ID from T order by ID"), QStringList({"101", "103", "104", "105", "106", "107"}));
        EXPECT_EQ(t.AutoNumberBase, 107);
        expectCounters(t, {0, 1, 0, 1, 1});
    }
    const auto [lines, other] = splitOther(logBytes());
    EXPECT_EQ(lines, kSkippedLabel + "T, C |  | \r\n" + kSaveLabel + "T, D | bad | \r\n");
    EXPECT_TRUE(other.startsWith(kOtherLabel + "T, ")) << other.constData();
    EXPECT_TRUE(other.contains("CHK_NAZEV")) << other.constData();
    EXPECT_TRUE(other.endsWith("\r\r\n"));
    EXPECT_EQ(other.count("\r\n"), 1);
}

struct RaiseCase {
    const char* name;
    bool dNotNull;
    QStringList rows;
    Counters counters;
    QByteArray logAfterConversion;   // what follows the conversion line, up to "Ostatní"
    bool otherLine;
};

class RaiseOnThirdField : public ImportFixture, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseOnThirdField, LogsTheFieldLeavesTheRestEmptyAndStillPosts)
{
    const RaiseCase& c = GetParam();
    createDest(QStringLiteral("create table T (A varchar(5), B varchar(5), C varchar(5), D varchar(5)%1, E varchar(5));")
                   .arg(c.dNotNull ? " not null" : ""));
    writeSource("zdroj", "A C(5); B C(5); C C(5); D C(5)", "[('a1', 'b1', 'c1', 'd1'), ('a2', 'b2', 'c2', 'd2')]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.ClearMappings();
        t.Defaults.Add("E", "x");
        t.SetSource("select * from zdroj");
        t.OnField = [](Field* f, DataSet* src, bool&) {
            if (f->fieldName() == "C" && src->fieldByName("A").asString() == "a2")
                throw Exception("boom");
        };
        t.Run("");
        EXPECT_EQ(destRows("select A, B, C, D, E from T order by A"), c.rows);
        expectCounters(t, c.counters);
    }
    const auto [lines, other] = splitOther(logBytes());
    EXPECT_EQ(lines, kConversionLabel + "T-C, a2 | b2 | c2 | d2 | \r\n" + c.logAfterConversion);
    EXPECT_EQ(!other.isEmpty(), c.otherLine);
    if (c.otherLine) {
        EXPECT_TRUE(other.startsWith(kOtherLabel + "T, ") && other.endsWith("\r\r\n")) << other.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaiseOnThirdField,
                         ::testing::Values(RaiseCase{"PostSucceeds", false, {"a1|b1|c1|d1|x", "a2|b2|||"}, {0, 0, 1, 0, 0}, "", false},
                                           RaiseCase{"PostFails", true, {"a1|b1|c1|d1|x"}, {0, 0, 1, 1, 1},
                                                     kSaveLabel + "T, a2 | b2 | c2 | d2 | \r\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTable, TwoFailedSavesGiveOneOtherLineWithTheSecondMessage)
{
    createDest("create table T (N integer, constraint CHK_FIRST check (N <> 1), constraint CHK_SECOND check (N <> 2));");
    writeSource("zdroj", "N N(5,0)", "[(1,), (3,), (2,)]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.SetSource("select * from zdroj");
        t.Run("");
        EXPECT_EQ(destRows("select N from T"), QStringList({"3"}));
        expectCounters(t, {0, 0, 0, 2, 1});
    }
    const auto [lines, other] = splitOther(logBytes());
    EXPECT_EQ(lines, kSaveLabel + "T, 1 | \r\n" + kSaveLabel + "T, 2 | \r\n");
    EXPECT_TRUE(other.contains("CHK_SECOND")) << other.constData();
    EXPECT_FALSE(other.contains("CHK_FIRST")) << other.constData();
    EXPECT_TRUE(other.endsWith("\r\r\n"));
}

TEST_F(ImportTable, LineBreaksInsideALoggedValueAreWrittenAsBlanks)
{
    createDest("create table T (KOD varchar(10), POZN varchar(100), constraint CHK_KOD check (KOD <> 'a'));");
    writeSource("zdroj", "KOD C(10); POZN M", "[('a', 'line 1\\r\\nline 2\\rline 3\\nend')]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.SetSource("select * from zdroj");
        t.Run("");
        expectCounters(t, {0, 0, 0, 1, 1});
    }
    // One line per event: the save error with the memo's lines joined by blanks, then the
    // "Ostatní" line (the engine's message on one line, its extra CR kept).
    const QList<QByteArray> lines = logBytes().split('\n');
    ASSERT_EQ(lines.size(), 3) << logBytes().constData();
    EXPECT_EQ(lines[0], kSaveLabel + "T, a | line 1 line 2 line 3 end | \r");
    EXPECT_TRUE(lines[1].startsWith(kOtherLabel + "T, ")) << lines[1].constData();
    EXPECT_TRUE(lines[1].endsWith("\r\r") && lines[1].count('\r') == 2) << lines[1].constData();
    EXPECT_TRUE(lines[2].isEmpty());
}

struct DeleteCase {
    const char* name;
    const char* sourceRows;
    quint8 options;
    QStringList expected;
    QList<QList<int>> progress;
    int baseAfter;
};

class DeleteOption : public ImportFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteOption, EmptiesTheDestinationBeforeTheFirstRow)
{
    const DeleteCase& c = GetParam();
    createDest("create table T (ID integer, KOD varchar(10));"
               "insert into T values (1, 'old1'); insert into T values (2, 'old2');");
    writeSource("zdroj", "KOD C(10)", c.sourceRows);
    QList<QList<int>> progress;
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.Options = c.options;
        t.SetDestination("T");
        t.AutoNumberBase = 10;
        t.Defaults.Add("ID", QVariant());
        t.SetSource("select * from zdroj");
        t.OnRowProgress = [&](int position, int count, const QString& text) {
            EXPECT_TRUE(text.isEmpty());
            progress.append({position, count});
        };
        t.Run("");
        EXPECT_EQ(t.AutoNumberBase, c.baseAfter);
        expectCounters(t, {0, 0, 0, 0, 0});
    }
    EXPECT_EQ(destRows("select ID, KOD from T order by ID"), c.expected);
    EXPECT_EQ(progress, c.progress);
    EXPECT_TRUE(logBytes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteOption,
    ::testing::Values(DeleteCase{"EmptySourceWithFlag8", "[]", 8, {}, {{0, 0}}, 10},
                      DeleteCase{"EmptySourceWithoutFlag", "[]", 0, {"1|old1", "2|old2"}, {{0, 0}}, 10},
                      DeleteCase{"RowsWithFlag8", "[('new1',), ('new2',)]", 8 | 2, {"11|new1", "12|new2"}, {{0, 2}, {1, 2}, {0, 0}}, 12},
                      DeleteCase{"RowsWithoutFlag", "[('new1',)]", 2, {"1|old1", "2|old2", "11|new1"}, {{0, 1}, {0, 0}}, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// One row whose columns each show one rule of filling a destination field.
TEST_F(ImportTable, FillsEachFieldByItsRule)
{
    createDest("create table T (ID integer, NAZEV varchar(20), CENA numeric(10,2), KOD varchar(10), "
               "POZN varchar(10), SKLAD varchar(10), RUCNE varchar(10), POCET integer);");
    writeSource("zdroj", "JMENO C(20); CENA N(10,2); KOD N(5,0); SKLAD C(10); RUCNE C(10); POCET N(5,0)",
                "[('@@\\u010c\\u00e1p~', 12.5, 7, 'sklad', 'zdroj', 3)]");
    // python3-dbf trims what it writes: put a tab and a blank before the name and a control
    // character after it into the file itself.
    const QString file = QDir(sourceDir).filePath("zdroj.dbf");
    QByteArray bytes = testsupport::readFile(file);
    ASSERT_EQ(bytes.count("@@"), 1);
    bytes.replace("@@", "\t ").replace("p~", "p\x01");
    testsupport::writeFile(file, bytes);
    QStringList visited;
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.ClearMappings();
        t.Mapping << "nazev=JMENO"          // a rename; names before "=" without regard to case
                  << "POZN=NEEXISTUJE";     // a missing source column: the default applies
        t.Defaults.Add("ID", QVariant());
        t.Defaults.Add("POZN", "def");
        t.Defaults.Add("SKLAD", "def");
        t.Defaults.Add("RUCNE", "def");
        t.SetSource("select * from zdroj");
        t.OnField = [&](Field* f, DataSet*, bool& handled) {
            visited << f->fieldName();
            if (f->fieldName() == "RUCNE") {
                f->setValue("callback");
                handled = true;
            }
        };
        t.Run("SKLAD,XYZ");
        expectCounters(t, {0, 0, 0, 0, 0});
    }
    // ID: running number; NAZEV: trimmed; CENA, KOD: numbers unchanged; POZN: default;
    // SKLAD: excluded (no copy, no default); RUCNE: handled by the callback; POCET: copied.
    EXPECT_EQ(destRows("select ID, NAZEV, CENA, KOD, POZN, SKLAD, RUCNE, POCET from T"),
              QStringList({QStringLiteral("1|Čáp|12.5|7|def||callback|3")}));
    EXPECT_EQ(visited, QStringList({"ID", "NAZEV", "CENA", "KOD", "POZN", "SKLAD", "RUCNE", "POCET"}));
}

struct DefaultsCase {
    const char* name;
    QList<std::pair<QString, QVariant>> defaults;
    QString expected;
};

class Defaults : public ImportFixture, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(Defaults, OnlyTheFirstOfRepeatedNamesCounts)
{
    createDest("create table T (K varchar(5), X varchar(10));");
    writeSource("zdroj", "K C(5)", "[('k',)]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.AutoNumberBase = 41;
        for (const auto& [name, value] : GetParam().defaults)
            t.Defaults.Add(name, value);
        t.SetSource("select * from zdroj");
        t.Run("");
    }
    EXPECT_EQ(destRows("select K, X from T"), QStringList({"k|" + GetParam().expected}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Defaults,
                         ::testing::Values(DefaultsCase{"ValueThenValue", {{"X", "first"}, {"x", "second"}}, "first"},
                                           DefaultsCase{"ValueThenNull", {{"X", "v"}, {"X", QVariant()}}, "v"},
                                           DefaultsCase{"NullThenValue", {{"x", QVariant()}, {"X", "v"}}, "42"},
                                           DefaultsCase{"OtherName", {{"Y", "v"}}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTable, AFailedPreparationIsCountedLoggedAndRaised)
{
    createDest("create table T (N integer, constraint CHK_N check (N <> 1));");
    writeSource("zdroj", "N N(5,0)", "[(1,)]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.SetDestination("T");
        t.SetSource("select * from zdroj");
        t.Run("");   // one failed save
        t.SetDestination("NEEXISTUJE");
        EXPECT_THROW(t.Run(""), EDatabaseError);
        t.SetDestination("T");
        t.SetSource("select * from chybi");
        EXPECT_THROW(t.Run(""), EDatabaseError);
        expectCounters(t, {2, 0, 0, 1, 1});
    }
    const auto [lines, other] = splitOther(logBytes());
    EXPECT_TRUE(lines.startsWith(kSaveLabel + "T, 1 | \r\n"));
    // The "Ostatní" line belongs to the first run; the failed ones add only their own lines.
    const QByteArray rest = other.mid(other.indexOf("\r\r\n") + 3);
    EXPECT_EQ(rest, kInitLabel + "NEEXISTUJE\r\n" + kInitLabel + "T\r\n");
}

TEST_F(ImportTable, ALogThatCannotBeCreatedNamesTheFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Import.txt"));
    try {
        TImportTable t("SourceDB", "DestDB");
        FAIL() << "the engine was created";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains("Import.txt")) << e.what();
    }
}

TEST_F(ImportTable, ALogThatCannotBeWrittenNamesTheFile)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(QFile::link("/dev/full", dir.filePath("Import.txt")));
    TImportTable t("SourceDB", "DestDB");
    t.SourceKind = skQuery;
    t.SetDestination("T");
    t.SetSource("select 1 from nothing");
    try {
        t.Run("");
        FAIL() << "the run went through";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains("Import.txt")) << e.what();
    }
    EXPECT_EQ(t.GetInitErrors(), 1);
}

TEST_F(ImportTable, ExportsRowsAsTextAndRefusesUnsupportedKinds)
{
    writeSource("zdroj", "A C(5); N N(5,0)", "[('a', 1), ('b', 2)]");
    {
        TImportTable t("SourceDB", "DestDB");
        t.SourceKind = skQuery;
        t.DestKind = dkText;
        t.TextTable().AliasName = "SourceDB";
        t.TextTable().Mode = 2;   // save only
        t.TextTable().Separator = ";";
        t.SetDestination("vystup.txt");
        t.SetSource("select * from zdroj");
        t.Run("");
        EXPECT_EQ(t.AutoNumberBase, 2);

        t.SourceKind = skText;
        t.TextTable().Mode = 3;
        t.SetSource("vstup.txt");
        try {
            t.Run("");
            FAIL() << "a text source into a text destination ran";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Metoda není implementována..."));
        }
    }
    EXPECT_EQ(testsupport::readFile(QDir(sourceDir).filePath("vystup.txt")), QByteArray("a;1;\r\nb;2;\r\n"));
}

} // namespace
