// The Czech alphabetical order: upper-case and rank tables, case-insensitive comparison, and
// the successor letters of an exclusive upper bound, checked against the Firebird server's
// PXW_CSY order for the same words.

#include "foundation/QEL_String_Utilities.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QChar ch(const char* utf8)
{
    return QString::fromUtf8(utf8).at(0);
}

struct NextCase {
    const char* letter;
    bool toEnd;
    bool czech;
    const char* expected;
};

class NextCollationLetterCases : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextCollationLetterCases, GivesTheSuccessor)
{
    const NextCase& c = GetParam();
    EXPECT_EQ(NextCollationLetter(ch(c.letter), c.toEnd, c.czech), ch(c.expected))
        << c.letter << " toEnd=" << c.toEnd << " czech=" << c.czech;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, NextCollationLetterCases,
    ::testing::Values(NextCase{"a", false, true, "b"}, NextCase{"č", false, true, "d"}, NextCase{"Č", false, true, "D"},
                      NextCase{"Ž", false, true, "]"}, NextCase{"ž", false, true, "]"}, NextCase{"z", false, true, "]"},
                      NextCase{"ř", false, true, "s"}, NextCase{"š", false, true, "t"}, NextCase{"ů", false, true, "v"},
                      NextCase{"ý", false, true, "z"}, NextCase{"Ý", false, true, "Z"}, NextCase{"h", false, true, "i"},
                      NextCase{"x", true, false, "]"}, NextCase{"č", true, true, "]"}, NextCase{"1", false, true, "2"},
                      NextCase{"w", false, false, "x"}, NextCase{"č", false, false, "é"},
                      NextCase{"ž", false, false, "ź"}));   // 9E -> 9F: the next code page character

TEST(NextCollationLetter, WrapsAtTheLastCode)
{
    EXPECT_EQ(NextCollationLetter(Cp1250Char(0xFF), false, false), QChar(0));
    EXPECT_EQ(NextCollationLetter(Cp1250Char(0xFF), false, true), QChar(0));
}

TEST(CzechAlphabet, PairsEveryLetterWithItsSuccessorOfTheSameCase)
{
    const QString& alphabet = CzechAlphabet();
    const QString& successors = CzechSuccessors();
    ASSERT_EQ(alphabet.size(), 132);
    ASSERT_EQ(successors.size(), 132);
    for (int i = 0; i < 132; i += 2) {
        EXPECT_TRUE(alphabet.at(i).isLower()) << i;
        EXPECT_EQ(alphabet.at(i).toUpper(), alphabet.at(i + 1)) << i;
        if (successors.at(i) != u']') {
            EXPECT_EQ(successors.at(i).toUpper(), successors.at(i + 1)) << i;
            EXPECT_TRUE(successors.at(i).isLower()) << i;
        }
        EXPECT_GE(Cp1250Code(alphabet.at(i)), 0) << i;
    }
    EXPECT_EQ(successors.back(), u']');
}

TEST(UpperTable, MapsCodesToTheirUpperCase)
{
    const auto& upper = UpperTable();
    for (int i = 0; i <= 32; ++i)
        EXPECT_EQ(upper[i], i);
    const struct {
        int code;
        int expected;
    } cases[] = {{'a', 'A'}, {'A', 'A'}, {'1', '1'}, {0xE8, 0xC8} /* č */, {0x9A, 0x8A} /* š */,
                 {0x9E, 0x8E} /* ž */,     {0xB9, 0xA5} /* ą */, {0xBE, 0xBC} /* ľ */, {0xF9, 0xD9} /* ů */,
                 {0xDF, 0xDF} /* ß */,     {0xFF, 0xFF} /* ˙ */, {0xB5, 0xB5} /* µ */};
    for (const auto& c : cases)
        EXPECT_EQ(upper[c.code], c.expected) << std::hex << c.code;
    EXPECT_EQ(UpCaseChar(u'ř'), u'Ř');
    EXPECT_EQ(UpCaseChar(QChar(0x0451)), QChar(0x0401));   // outside the code page: Unicode upper case
}

TEST(RankTable, EqualRanksExactlyForTheSameUpperCase)
{
    const auto& upper = UpperTable();
    const auto& rank = RankTable();
    EXPECT_EQ(rank[0], 0);
    for (int i = 1; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j)
            EXPECT_EQ(rank[i] == rank[j], upper[i] == upper[j]) << i << " " << j;
}

TEST(RankTable, FollowsTheCzechOrderOfLetters)
{
    const auto& rank = RankTable();
    const auto r = [&rank](const char* letter) { return rank[static_cast<std::size_t>(Cp1250Code(ch(letter)))]; };
    EXPECT_LT(r("a"), r("b"));
    EXPECT_LT(r("c"), r("č"));
    EXPECT_LT(r("č"), r("d"));
    EXPECT_LT(r("r"), r("ř"));
    EXPECT_LT(r("ř"), r("s"));
    EXPECT_LT(r("z"), r("ž"));
    EXPECT_EQ(r("č"), r("Č"));
}

TEST(SameTextBuf, ComparesWithoutRegardToCase)
{
    const struct {
        const char* a;
        const char* b;
        int len;
        bool expected;
    } cases[] = {{"abc", "ABC", 3, true},   {"abc", "xyz", 0, true},  {"abc", "abd", 2, true},
                 {"abc", "abd", 3, false},  {"čáp", "ČÁP", 3, true},  {"čap", "cap", 3, false},
                 {"žluť", "ŽLUŤ", 4, true}, {"[Ab]", "[aB]", 4, true}};
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(SameTextBuf(a.constData(), b.constData(), c.len), c.expected) << c.a << " " << c.b;
    }
}

TEST(CompareCollationText, OrdersCaseInsensitively)
{
    EXPECT_EQ(CompareCollationText(u"Čáp", u"čÁP"), 0);
    EXPECT_LT(CompareCollationText(u"cena", u"čas"), 0);
    EXPECT_LT(CompareCollationText(u"[A]", u"[A]\r\nx=1"), 0);
    EXPECT_GT(CompareCollationText(u"b", u"A"), 0);
}

// The server's PXW_CSY order agrees with the successor table: every word that begins with a
// letter of the table sorts at or after that letter and before its successor. A prefix ending
// in "ch" needs the end marker, because "ch" sorts behind "h" ("Bach" + anything lies between
// "Bach " and "Bach]", but not below "Baci").
TEST(CzechOrderOnTheServer, SuccessorsAreExclusiveUpperBoundsUnderPxwCsy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alphabet = CzechAlphabet();
    const QStringList suffixes = {QString(), QStringLiteral("a"), QStringLiteral("zzz"), QStringLiteral("ŽŽŽ"),
                                  QStringLiteral("ch"), QStringLiteral("~~"), QStringLiteral("ß")};
    QString sql = QStringLiteral("create table W (LO varchar(10), HI varchar(10), WORD varchar(20));\ncommit;\n");
    const auto quoted = [](const QString& s) { return u'\'' + ReplaceChar(s, u'\'', QStringLiteral("''")) + u'\''; };
    const auto add = [&](const QString& lo, const QString& hi, const QString& word) {
        sql += QStringLiteral("insert into W values (%1, %2, %3);\n").arg(quoted(lo), quoted(hi), quoted(word));
    };
    for (int i = 0; i < alphabet.size(); ++i) {
        const QString letter(alphabet.at(i));
        const QString next(NextCollationLetter(alphabet.at(i), false, true));
        for (const QString& suffix : suffixes)
            add(letter, next, letter + suffix);
    }
    // Typed "Bach": lower bound "Bach " (a blank after the trailing "ch"), upper bound "Bach]".
    const QString bachEnd = QStringLiteral("Bach") + NextCollationLetter(u' ', true, true);
    for (const char* word : {"Bach", "Bachelor", "bachař", "BACHŽ", "Bacha"})
        add(QStringLiteral("Bach "), bachEnd, QString::fromUtf8(word));
    sql += QStringLiteral(
        "commit;\n"
        "select 'BAD=' || count(*) from W where not (WORD collate PXW_CSY >= LO collate PXW_CSY"
        " and WORD collate PXW_CSY < HI collate PXW_CSY);\n"
        "select 'LIST=' || coalesce(cast(list(WORD || ' [' || LO || ',' || HI || ')', '; ') as varchar(4000)), '')"
        " from W where not (WORD collate PXW_CSY >= LO collate PXW_CSY and WORD collate PXW_CSY < HI collate PXW_CSY);\n"
        // Without the end marker the bound of "Bach" would be "Baci", which "Bachelor" passes.
        "select 'CH=' || count(*) from W where WORD starting with 'Bach' and WORD collate PXW_CSY < 'Baci';\n");
    QByteArray output;
    ASSERT_TRUE(testsupport::runIsql(dir.filePath(QStringLiteral("czech.fdb")), sql, true, &output));
    const QString text = QString::fromUtf8(output);
    EXPECT_TRUE(text.contains(QStringLiteral("BAD=0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CH=0"))) << text.toStdString();
}

} // namespace
