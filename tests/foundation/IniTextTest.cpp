// Ini texts in memory: key lines of a section text, sections with their appearance order,
// duplicate keys and sections, texts without headers, streams in Windows-1250.

#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Checks the library's ini routines on text in memory: free functions that read, write, delete and
// step through key=value lines of one section body, and the cutting of a whole text into sections
// at header lines. It also covers TIniStringList, which keeps one string per section in appearance
// order. A written section waits in a cache, so Count and the text change only when a later read
// or GetIniText writes it back. IsSaved turns false on a write and true again once GetIniText or
// SaveToStream has produced the text. Streams are read and written in Windows-1250 with CRLF
// breaks.
const QString CRLF = QStringLiteral("\r\n");

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// ---------------------------------------------------------------------------------------
// Key routines over a section body

struct GetCase {
    const char* body;
    const char* key;
    const char* expected;
};

class GetIniValueCases : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetIniValueCases, FindsTheFirstLineOfTheKey)
{
    const GetCase& c = GetParam();
    EXPECT_EQ(GetIniValue(u8(c.body), u8(c.key)), u8(c.expected)) << c.body << " / " << c.key;
}

// Keys match without case, accented letters included, so "NÁZEV" finds "Název". The value is
// everything after the first "=", so "Čáp=pták" stays whole, and lines may end in CRLF, LF or CR.
// A line matches only when the key starts it and "=" follows at once. A leading blank, a blank
// before "=" or a longer key such as "ab" gives no match, and an empty key finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GetIniValueCases,
    ::testing::Values(GetCase{"", "a", ""}, GetCase{"a=1\r\nb=2\r\n", "b", "2"}, GetCase{"a=1\r\nb=2", "B", "2"},
                      GetCase{"a=1\nb=2\n", "b", "2"}, GetCase{"a=1\rb=2\r", "b", "2"},
                      GetCase{"x=1\r\nx=2\r\n", "x", "1"},                  // duplicate key: the first line
                      GetCase{"key = value\r\n", "key", ""},                // blanks before "=" never match
                      GetCase{"ab=1\r\na=2\r\n", "a", "2"},                // a longer key is another key
                      GetCase{"a\r\na=\r\n", "a", ""}, GetCase{"a=\r\n", "", ""},
                      GetCase{"Název=Čáp=pták\r\n", "NÁZEV", "Čáp=pták"}, GetCase{" a=1\r\n", "a", ""}));

struct SetCase {
    const char* body;
    const char* key;
    const char* value;
    const char* expected;
};

class WriteIniValueCases : public ::testing::TestWithParam<SetCase> {};

TEST_P(WriteIniValueCases, ReplacesAppendsOrDeletes)
{
    const SetCase& c = GetParam();
    QString body = u8(c.body);
    WriteIniValue(body, u8(c.key), u8(c.value));
    EXPECT_EQ(body, u8(c.expected)) << c.body << " / " << c.key << "=" << c.value;
}

// An existing first line is replaced and keeps its written key case, so writing "A" gives "a=333".
// A new line is appended with CRLF after trailing blanks and empty lines are cut, so "a=1
// \t\r\n\r\n" plus b gives "a=1\r\nb=2\r\n". An empty value deletes only the first matching line
// with its own break, keeping the text's break style. A missing key leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WriteIniValueCases,
    ::testing::Values(SetCase{"", "a", "1", "a=1\r\n"}, SetCase{"a=1\r\n", "a", "2", "a=2\r\n"},
                      SetCase{"a=1\r\nb=2\r\n", "A", "333", "a=333\r\nb=2\r\n"},
                      SetCase{"a=1 \t\r\n\r\n", "b", "2", "a=1\r\nb=2\r\n"},
                      SetCase{"a=1", "b", "2", "a=1\r\nb=2\r\n"},
                      SetCase{"a=1\r\nb=2\r\nc=3", "b", "", "a=1\r\nc=3"},   // empty value deletes the line
                      SetCase{"a=1\nb=2\nc=3", "b", "", "a=1\nc=3"}, SetCase{"a=1\rb=2", "b", "", "a=1\r"},
                      SetCase{"a=1\r\n", "zz", "", "a=1\r\n"},
                      SetCase{"x=1\r\nx=2\r\n", "x", "", "x=2\r\n"}));   // only the first line of a duplicate

TEST(IniIteration, SkipsCommentsAndEmptyLines)
{
    // Only the line FirstIniValue reads itself has its key trimmed; keys found by
    // NextIniValue stay as written before "=".
    const QString body = u8("; comment\r\n a = 1\r\n\r\n#x=9\r\nb=2\r\nnoequals\r\nc=\r\n");
    TInfValueRec it;
    QStringList seen;
    // Both calls return 0 while they deliver a line. Lines starting with ";" or "#" and empty
    // lines are skipped, a line without "=" comes back as a key with an empty value, and values
    // keep their blanks, as " 1" shows.
    for (int r = FirstIniValue(body, it); r == 0; r = NextIniValue(body, it))
        seen << it.Key + u'|' + it.Value;
    EXPECT_EQ(seen, (QStringList{u8(" a | 1"), u8("b|2"), u8("noequals|"), u8("c|")}));

    // An indented first line does not end the iteration.
    for (const char* indented : {"  a=1\r\nb=2\r\n", "\t; x\r\nb=2\r\n"}) {
        const QString text = u8(indented);
        seen.clear();
        for (int r = FirstIniValue(text, it); r == 0; r = NextIniValue(text, it))
            seen << it.Key;
        // QStringList::value returns an empty text when the list is empty, so an iteration that
        // found nothing fails here instead of indexing out of range.
        EXPECT_EQ(seen.value(seen.size() - 1), u8("b")) << indented;
    }
}

TEST(IniIteration, FindsItsPlaceAgainAfterTheTextChanged)
{
    QString body = u8("a=1\r\nb=2\r\nc=3\r\n");
    TInfValueRec it;
    ASSERT_EQ(FirstIniValue(body, it), 0);
    ASSERT_EQ(NextIniValue(body, it), 0);
    EXPECT_EQ(it.Key, u8("b"));
    // Every offset after "a" shifts, yet the next call still lands on "c". Once the key the
    // iteration stands on is deleted, the next call returns -1.
    DeleteIniKey(body, u8("a"));   // the text moves under the iteration
    ASSERT_EQ(NextIniValue(body, it), 0);
    EXPECT_EQ(it.Key, u8("c"));
    DeleteIniKey(body, u8("c"));   // the current key is gone
    EXPECT_EQ(NextIniValue(body, it), -1);
}

struct SplitSectionsCase {
    const char* text;
    QStringList expected;
};

class SplitIniSectionsCases : public ::testing::TestWithParam<SplitSectionsCase> {};

TEST_P(SplitIniSectionsCases, CutsAtHeaderLines)
{
    QStringList list;
    EXPECT_EQ(SplitIniSections(u8(GetParam().text), list), GetParam().expected.size());
    EXPECT_EQ(list, GetParam().expected);
}

// The count returned equals the number of parts, and text before the first header, or a text with
// no header, yields no part. Each part runs from its header up to the next header line, keeping
// the blanks that indent that header. "x=[no]" is not a header because the bracket does not start
// the line.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitIniSectionsCases,
    ::testing::Values(SplitSectionsCase{"", {}}, SplitSectionsCase{"a=1\r\nb=2", {}},
                      SplitSectionsCase{"junk\r\n[A]\r\nx=1\r\n[B]\r\ny=2", {"[A]\r\nx=1\r\n", "[B]\r\ny=2"}},
                      SplitSectionsCase{"[A]\r\nx=[no]\r\n  [B]\n", {"[A]\r\nx=[no]\r\n  ", "[B]\n"}}));

TEST(SectionNames, AreBracketedAndComparedWithoutCase)
{
    EXPECT_EQ(BracketSectionName(u8("  Config ")), u8("[Config]"));
    // Brackets are added once: blanks are trimmed and an already bracketed name is kept.
    // SameSectionName ignores brackets and case, accented letters included; two empty names are
    // equal, an empty and a non-empty one are not.
    EXPECT_EQ(BracketSectionName(u8("[Config]")), u8("[Config]"));
    EXPECT_EQ(BracketSectionName(QString()), QString());
    EXPECT_TRUE(SameSectionName(QString(), QString()));
    EXPECT_FALSE(SameSectionName(u8("A"), QString()));
    EXPECT_TRUE(SameSectionName(u8("Čas"), u8("[čAS]")));
    EXPECT_FALSE(SameSectionName(u8("A"), u8("B")));
}

TEST(FixedLineList, GrowsByHalfAndJoinsWithBreaks)
{
    TFixedLineList lines;
    EXPECT_EQ(lines.TextLength(true), 0);
    QStringList capacities;
    const QString text = u8("abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < 19; ++i) {
        lines.Add(QStringView(text).mid(i, 1));
        capacities << QString::number(lines.Capacity());
    }
    capacities.removeDuplicates();
    // Capacity starts at 8 and grows by half when full: 8+4=12, 12+6=18, 18+9=27, the last reached
    // at the nineteenth line.
    EXPECT_EQ(capacities, (QStringList{"8", "12", "18", "27"}));
    lines.Clear();
    lines.Add(u"ab");
    lines.Add(QStringView());
    lines.Insert(0, u"x");
    EXPECT_EQ(lines.TextLength(false), 3);
    // TextLength(true) counts CRLF after every line, the last included: "x", "ab" and "" give 3
    // characters plus 3×2 = 9.
    EXPECT_EQ(lines.TextLength(true), 9);
    EXPECT_EQ(lines.GetText(true), u8("x\r\nab\r\n\r\n"));
    EXPECT_EQ(lines.GetText(false), u8("xab"));
}

// ---------------------------------------------------------------------------------------
// TIniStringList

TEST(IniStringList, ReadingAMissingSectionCreatesNothing)
{
    TIniStringList ini;
    // Reading a missing section neither creates it nor clears IsSaved.
    EXPECT_EQ(ini.ReadString(u8("Nic"), u8("a")), QString());
    EXPECT_EQ(ini.Count(), 0);
    EXPECT_TRUE(ini.IsSaved());
    EXPECT_EQ(ini.GetIniText(), QString());
}

TEST(IniStringList, WritingCreatesTheSectionWhenTheCacheIsWrittenBack)
{
    TIniStringList ini;
    ini.WriteString(u8("A"), u8("x"), u8("1"));
    EXPECT_EQ(ini.Count(), 0);   // still in the cached section
    EXPECT_EQ(ini.ReadString(u8("a"), u8("X")), u8("1"));
    EXPECT_FALSE(ini.IsSaved());
    // The ReadString of the same section wrote the cache back, so the section is now counted,
    // though IsSaved stays false until GetIniText.
    EXPECT_EQ(ini.Count(), 1);
    EXPECT_EQ(ini.GetIniText(), u8("[A]\r\nx=1\r\n"));
    EXPECT_TRUE(ini.IsSaved());
}

TEST(IniStringList, EmptyValueRemovesTheKey)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\ny=2\r\n"));
    ini.WriteString(u8("A"), u8("x"), QString());
    EXPECT_EQ(ini.GetIniText(), u8("[A]\r\ny=2\r\n"));
    ini.DeleteKey(u8("A"), u8("y"));
    // Removing the last key keeps the section header.
    EXPECT_EQ(ini.GetIniText(), u8("[A]\r\n"));
}

TEST(IniStringList, KeysMustBeFollowedDirectlyByTheEqualsSign)
{
    TIniStringList ini;
    ini.SetIniText(u8("[S]\r\nkey = value\r\n"));
    EXPECT_EQ(ini.ReadString(u8("S"), u8("key")), QString());
    // The key "key " with its trailing blank matches, and the value keeps the blank after "=".
    EXPECT_EQ(ini.ReadString(u8("S"), u8("key ")), u8(" value"));
}

TEST(IniStringList, SectionsDifferingInCaseAreOneSection)
{
    TIniStringList ini;
    ini.SetIniText(u8("[Nastavení]\r\na=1\r\n"));
    EXPECT_EQ(ini.IndexOfSection(u8("NASTAVENÍ")), 0);
    EXPECT_EQ(ini.IndexOfSection(u8("[nastavení]")), 0);
    // Section lookup ignores case and brackets but not accents, and an empty name finds nothing; a
    // write under another case reuses the section, so Count stays 1.
    EXPECT_EQ(ini.IndexOfSection(u8("Nastaveni")), -1);
    EXPECT_EQ(ini.IndexOfSection(QString()), -1);
    ini.WriteString(u8("NASTAVENÍ"), u8("b"), u8("2"));
    EXPECT_EQ(ini.Count(), 1);
    EXPECT_EQ(ini.ReadString(u8("nastavení"), u8("a")), u8("1"));
}

TEST(IniStringList, DuplicateSectionsAndKeysReadTheFirst)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\nx=2\r\n\r\n[B]\r\ny=3\r\n\r\n[A]\r\nx=9\r\n"));
    EXPECT_EQ(ini.ReadString(u8("A"), u8("x")), u8("1"));
    EXPECT_EQ(ini.ReadString(u8("B"), u8("y")), u8("3"));
    QStringList names;
    ini.ReadSections(names, true);
    // With true, ReadSections lists every section in appearance order, duplicates included,
    // without brackets.
    EXPECT_EQ(names, (QStringList{"A", "B", "A"}));
}

TEST(IniStringList, KeepsTheAppearanceOrderThroughEraseAndRewrite)
{
    TIniStringList ini;
    ini.SetIniText(u8("[Zeta]\r\nz=1\r\n[Alfa]\r\na=1\r\n[Mi]\r\nm=1\r\n"));
    QStringList listOrder;
    ini.ReadSections(listOrder, false);
    // With false the names come back sorted, while GetIniText keeps appearance order and separates
    // sections by an empty line.
    EXPECT_EQ(listOrder, (QStringList{"Alfa", "Mi", "Zeta"}));

    ini.EraseSection(u8("alfa"));
    EXPECT_EQ(ini.GetIniText(), u8("[Zeta]\r\nz=1\r\n\r\n[Mi]\r\nm=1\r\n"));

    ini.WriteString(u8("Zeta"), u8("z"), u8("2"));   // rewritten, keeps its place
    ini.WriteString(u8("Nový"), u8("n"), u8("1"));   // added last
    EXPECT_EQ(ini.GetIniText(), u8("[Zeta]\r\nz=2\r\n\r\n[Mi]\r\nm=1\r\n\r\n[Nový]\r\nn=1\r\n"));
    QStringList appearance;
    ini.ReadSections(appearance, true);
    EXPECT_EQ(appearance, (QStringList{"Zeta", "Mi", u8("Nový")}));
}

TEST(IniStringList, ErasingTheCachedSectionDoesNotWriteItBack)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\n"));
    ini.WriteString(u8("A"), u8("x"), u8("2"));
    ini.EraseSection(u8("A"));
    EXPECT_EQ(ini.Count(), 0);
    // Erasing the cached section drops the pending change too, so nothing is written back later.
    EXPECT_EQ(ini.GetIniText(), QString());
}

TEST(IniStringList, ErasingAnotherSectionKeepsTheCachedChanges)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\n[B]\r\ny=1\r\n"));
    ini.WriteString(u8("A"), u8("x"), u8("2"));
    ini.EraseSection(u8("B"));
    EXPECT_EQ(ini.GetIniText(), u8("[A]\r\nx=2\r\n"));
}

TEST(IniStringList, SectionBodies)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\n[B]\r\ny=1\r\n"));
    ini.WriteString(u8("A"), u8("x"), u8("5"));
    // ReadSectionBody writes the cache back first and returns the body without header and trimmed;
    // a missing section gives a null text.
    EXPECT_EQ(ini.ReadSectionBody(u8("A")), u8("x=5"));   // written back, trimmed
    EXPECT_EQ(ini.ReadSectionBody(u8("C")), QString());
    ini.SetSectionBody(u8("B"), u8("y=2\r\nz=3"));
    ini.SetSectionBody(u8("C"), u8("c=1"));
    // SetSectionBody replaces an existing body in place or appends a new section, and the output
    // adds CRLF after each body.
    EXPECT_EQ(ini.GetIniText(), u8("[A]\r\nx=5\r\n\r\n[B]\r\ny=2\r\nz=3\r\n\r\n[C]\r\nc=1\r\n"));
}

TEST(IniStringList, TextWithoutHeaders)
{
    TIniStringList ini;
    ini.SetIniText(u8("a=1\r\nb=2\r\n"));
    EXPECT_EQ(ini.Count(), 0);

    QByteArray bytes("a=1\r\n\r\nb=2\r\n  \r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ini.LoadFromStream(buffer);
    // SetIniText keeps no headerless section, while LoadFromStream makes one from such a text,
    // dropping empty and blank lines.
    ASSERT_EQ(ini.Count(), 1);
    EXPECT_EQ(ini.Strings(0), u8("a=1\r\nb=2"));
}

TEST(IniStringList, LoadFromStreamDropsTextBeforeTheFirstHeader)
{
    QByteArray bytes = QByteArray("junk\n\n   [B]\r\nb=\x9A\r\n\r\n[A]\na=1\n\n\n");   // \x9A: š in Windows-1250
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TIniStringList ini;
    ini.WriteString(u8("X"), u8("x"), u8("1"));
    ini.LoadFromStream(buffer);
    EXPECT_TRUE(ini.Saved);
    EXPECT_EQ(ini.ReadString(u8("B"), u8("b")), u8("š"));
    EXPECT_EQ(ini.ReadString(u8("X"), u8("x")), QString());
    // Loading replaces everything, the unsaved cached section X included, and marks the list
    // saved. An indented header is still found, and LF breaks become CRLF.
    EXPECT_EQ(ini.GetIniText(), u8("[B]\r\nb=š\r\n\r\n[A]\r\na=1\r\n"));
}

TEST(IniStringList, SaveToStreamWritesWindows1250WithCrLf)
{
    TIniStringList ini;
    ini.WriteString(u8("Sekce"), u8("klíč"), u8("žluť"));
    ini.WriteString(u8("Druhá"), u8("a"), u8("1"));
    EXPECT_FALSE(ini.IsSaved());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ini.SaveToStream(buffer);
    // The expected bytes are the Windows-1250 form of the written text, with sections in write
    // order.
    EXPECT_EQ(bytes, QByteArray("[Sekce]\r\nkl\xED\xE8=\x9Elu\x9D\r\n\r\n[Druh\xE1]\r\na=1\r\n"));
    EXPECT_TRUE(ini.IsSaved());
}

TEST(IniStringList, SaveToAStreamThatFailsNamesIt)
{
    TIniStringList ini;
    ini.SetIniText(u8("[A]\r\nx=1\r\n"));
    QBuffer closed;
    // The buffer is never opened, so the write fails and SaveToStream throws EInOutError.
    EXPECT_THROW(ini.SaveToStream(closed), EInOutError);
}

TEST(IniStringList, AssignCopiesSectionsOrderAndUnsavedCache)
{
    TIniStringList source;
    source.SetIniText(u8("[B]\r\nb=1\r\n[A]\r\na=1\r\n"));
    source.WriteString(u8("A"), u8("a"), u8("2"));   // only in the cache so far
    TIniStringList copy;
    copy.Assign(source);
    // Assign copies the source's unsaved cached change as well as its sections and their order.
    EXPECT_EQ(copy.GetIniText(), u8("[B]\r\nb=1\r\n\r\n[A]\r\na=2\r\n"));
}

TEST(IniStringList, SavedFlagFollowsChanges)
{
    TIniStringList ini;
    EXPECT_TRUE(ini.IsSaved());
    ini.SetIniText(u8("[A]\r\nx=1\r\n"));
    EXPECT_TRUE(ini.IsSaved());
    // Reading does not clear the saved state, while a write does and GetIniText restores it.
    ini.ReadString(u8("A"), u8("x"));
    EXPECT_TRUE(ini.IsSaved());
    ini.WriteString(u8("A"), u8("x"), u8("2"));
    EXPECT_FALSE(ini.IsSaved());
    ini.GetIniText();
    EXPECT_TRUE(ini.IsSaved());
}

} // namespace
