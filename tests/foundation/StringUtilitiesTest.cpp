// Token, character and substring routines: tokens at the ends, empty pieces, separators
// longer than one character, replacements that must not rescan their output.

#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The item count is part of the text, so an empty list and a list holding one empty item differ:
// "[] n=0" against "[] n=1".
std::string show(const QStringList& list)
{
    return ("[" + list.join(QStringLiteral("|")) + "] n=" + QString::number(list.size())).toStdString();
}

struct SplitCase {
    const char* text;
    QStringList expected;
};

class SplitToListCases : public ::testing::TestWithParam<SplitCase> {};

// The list starts with stale to show that SplitToList clears it. Non-empty text gives one more
// piece than it has separators, so "," gives two empty pieces, while "" gives none.
TEST_P(SplitToListCases, KeepsEmptyPiecesAndClearsTheList)
{
    QStringList list{QStringLiteral("stale")};
    SplitToList(QString::fromUtf8(GetParam().text), u',', list);
    EXPECT_EQ(show(list), show(GetParam().expected)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitToListCases,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"x", {"x"}}, SplitCase{",", {"", ""}},
                                           SplitCase{"a,,b", {"a", "", "b"}}, SplitCase{"a,", {"a", ""}},
                                           SplitCase{",a", {"", "a"}}, SplitCase{"NAZEV,CENA", {"NAZEV", "CENA"}}));

struct TokenCase {
    const char* text;
    const char* sep;
    int n;
    const char* expected;
};

class ExtractTokenCases : public ::testing::TestWithParam<TokenCase> {};

// Tokens are counted from 1. A count of 0, a negative count or one past the last token gives an
// empty string. An empty token still counts, so in A||C token 2 is empty and token 3 is C. A
// trailing separator adds an empty last token.
TEST_P(ExtractTokenCases, GivesTheNthTokenOrEmpty)
{
    const TokenCase& c = GetParam();
    EXPECT_EQ(ExtractToken(QString::fromUtf8(c.text), QString::fromUtf8(c.sep), c.n), QString::fromUtf8(c.expected))
        << c.text << " #" << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractTokenCases,
    ::testing::Values(TokenCase{"A|B|C", "|", 0, ""}, TokenCase{"A|B|C", "|", -1, ""}, TokenCase{"A|B|C", "|", 1, "A"},
                      TokenCase{"A|B|C", "|", 2, "B"}, TokenCase{"A|B|C", "|", 3, "C"}, TokenCase{"A|B|C", "|", 4, ""},
                      TokenCase{"A||C", "|", 2, ""}, TokenCase{"A||C", "|", 3, "C"}, TokenCase{"A|B", "|", 3, ""},
                      TokenCase{"A", "|", 1, "A"}, TokenCase{"a,b,", ",", 3, ""}, TokenCase{"", "|", 1, ""},
                      TokenCase{"(A=1) and (B=2)", " and ", 2, "(B=2)"}, TokenCase{"Čáp|Šíp", "|", 2, "Šíp"}));

struct NextTokenCase {
    const char* text;
    const char* sep;
    int pos;
    const char* token;
    int posAfter;
};

class NextTokenCases : public ::testing::TestWithParam<NextTokenCase> {};

// pos counts from 1. The token runs from pos to the next separator, and pos moves past that
// separator: in ab|cd, pos 1 gives ab and pos 3+1=4. In "a and b", the separator starts at 2 and
// has length 5, so pos becomes 7. The last token sets pos to -1. A pos of 0 or less, or one past
// the end, returns an empty string and leaves pos unchanged.
TEST_P(NextTokenCases, ReturnsTheTokenAndMovesPos)
{
    const NextTokenCase& c = GetParam();
    int pos = c.pos;
    EXPECT_EQ(NextToken(QString::fromUtf8(c.text), QString::fromUtf8(c.sep), pos), QString::fromUtf8(c.token));
    EXPECT_EQ(pos, c.posAfter);
}

INSTANTIATE_TEST_SUITE_P(Texts, NextTokenCases,
                         ::testing::Values(NextTokenCase{"ab|cd", "|", 1, "ab", 4}, NextTokenCase{"ab|cd", "|", 4, "cd", -1},
                                           NextTokenCase{"ab|cd", "|", 3, "", 4}, NextTokenCase{"ab|cd", "|", 6, "", 6},
                                           NextTokenCase{"ab|cd", "|", 0, "", 0}, NextTokenCase{"ab|cd", "|", -1, "", -1},
                                           NextTokenCase{"a and b", " and ", 1, "a", 7}, NextTokenCase{"ab", "", 1, "ab", -1}));

struct CutHeadCase {
    const char* text;
    const char* sep;
    const char* head;
    const char* rest;
};

class CutHeadCases : public ::testing::TestWithParam<CutHeadCase> {};

// CutHead returns what comes before the first separator and leaves what comes after it in text.
// Without a separator, the whole text is returned and text becomes empty.
TEST_P(CutHeadCases, SplitsAtTheFirstSeparator)
{
    const CutHeadCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(CutHead(text, QString::fromUtf8(c.sep)), QString::fromUtf8(c.head));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

INSTANTIATE_TEST_SUITE_P(Texts, CutHeadCases,
                         ::testing::Values(CutHeadCase{"key=value", "=", "key", "value"}, CutHeadCase{"key", "=", "key", ""},
                                           CutHeadCase{"=v", "=", "", "v"}, CutHeadCase{"a=b=c", "=", "a", "b=c"},
                                           CutHeadCase{"F1;;F2", ";;", "F1", "F2"}, CutHeadCase{"", "=", "", ""}));

TEST(JoinList, PutsTheSeparatorOnlyBetweenItems)
{
    EXPECT_EQ(JoinList({}, QStringLiteral(";")), QString());
    EXPECT_EQ(JoinList({QStringLiteral("A")}, QStringLiteral(";")), QStringLiteral("A"));
    // An empty item still gets a separator on each side, which gives two separators in a row.
    EXPECT_EQ(JoinList({QStringLiteral("A"), QString(), QStringLiteral("B")}, QStringLiteral(" and ")),
              QStringLiteral("A and  and B"));
}

struct ReplaceCase {
    const char* name;
    QString result;
    const char* expected;
};

class Replacements : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replacements, GiveTheExpectedText)
{
    EXPECT_EQ(GetParam().result, QString::fromUtf8(GetParam().expected)) << GetParam().name;
}

// The results are computed when the suite is instantiated; name only labels a failing case.
// ReplaceAllText does not search its own output: in aaa, the first aa becomes a, and the remaining
// a is left alone, giving aa. An empty old text leaves the input unchanged.
INSTANTIATE_TEST_SUITE_P(
    Routines, Replacements,
    ::testing::Values(
        ReplaceCase{"quote doubled", ReplaceChar(QStringLiteral("O'Neil"), u'\'', QStringLiteral("''")), "O''Neil"},
        ReplaceCase{"char deleted", ReplaceChar(QStringLiteral("a-b-c"), u'-', QString()), "abc"},
        ReplaceCase{"to space", CharToSpace(QStringLiteral("a,b,,c"), u','), "a b  c"},
        ReplaceCase{"char set", ReplaceChars(QStringLiteral("a\r\nb\tc"), QStringLiteral("\r\n\t"), QStringLiteral(" ")),
                    "a  b c"},
        ReplaceCase{"no rescan", ReplaceAllText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a")), "aa"},
        ReplaceCase{"growing", ReplaceAllText(QStringLiteral("a.a"), QStringLiteral("a"), QStringLiteral("aa")), "aa.aa"},
        ReplaceCase{"case-sensitive", ReplaceAllText(QStringLiteral("Ab ab"), QStringLiteral("ab"), QStringLiteral("x")),
                    "Ab x"},
        ReplaceCase{"empty old", ReplaceAllText(QStringLiteral("abc"), QString(), QStringLiteral("x")), "abc"},
        ReplaceCase{"strip blanks", StripBlanks(QStringLiteral(" a\tb\r\nc ")), "abc"},
        ReplaceCase{"strip keeps Czech", StripBlanks(QStringLiteral(" Čáp ")), "Čáp"},
        ReplaceCase{"trim keeps nbsp", TrimBlanks(QStringLiteral("\t\u00A0x \r\n")), "\u00A0x"}));

TEST(CharCount, CountsOneCharacter)
{
    EXPECT_EQ(CharCount(QStringLiteral("a|b|c"), u'|'), 2);
    EXPECT_EQ(CharCount(QString(), u'|'), 0);
    // Only the exact character is counted, so Č is not counted as č.
    EXPECT_EQ(CharCount(QStringLiteral("čČč"), u'č'), 2);
}

// Only the characters are checked, not the form of a number, so "--" passes and the empty text
// passes as well.
TEST(IsDigitsText, AcceptsDigitsAndMinusOnly)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"", true}, {"0123", true}, {"--", true}, {"-12", true}, {"1.5", false}, {" 1", false}, {"1a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDigitsText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Leading spaces and one sign are accepted. Trailing spaces, a tab, a doubled sign and values
// outside int are refused; 2147483647 is read, but 2147483648 is not. Each refusal must be an
// EConvertError with the quoted text in its message.
TEST(StrToInt, ReadsWholeNumbersAndRejectsEverythingElse)
{
    const struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"0", true, 0},           {"00123", true, 123},        {"-42", true, -42},
        {"+7", true, 7},          {"  15", true, 15},          {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},           {" ", false, 0},             {"-", false, 0},
        {"12 ", false, 0},        {"1a", false, 0},            {"1.5", false, 0},
        {"--1", false, 0},        {"\t1", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.valid) {
            EXPECT_EQ(StrToInt(text), c.value) << c.text;
            continue;
        }
        // Any other exception type escapes the loop and fails the whole test.
        try {
            StrToInt(text);
            ADD_FAILURE() << c.text << " was read as a number";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

} // namespace
