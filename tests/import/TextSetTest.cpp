// The compact set of texts: exact membership, each text once, growing, clearing.

#include "import/Qel_Import_TextSet.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(TextSet, HoldsEachTextOnceAndComparesExactly)
{
    TTextSet set;
    EXPECT_FALSE(set.contains(u""));
    const QStringList added = {QStringLiteral("abc"), QString(), QString::fromUtf8("čáp"), QStringLiteral("abc"),
                               QStringLiteral("ab"),  QStringLiteral("abcd"), QStringLiteral("a b")};
    for (const QString& t : added)
        set.insert(t);
    EXPECT_EQ(set.size(), 6);
    struct Case {
        QString text;
        bool in;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), true},  {QStringLiteral("ABC"), false},         {QString(), true},
        {QStringLiteral(""), true},     {QString::fromUtf8("čáp"), true},       {QString::fromUtf8("cap"), false},
        {QStringLiteral("ab"), true},   {QStringLiteral("abcd"), true},          {QStringLiteral("a"), false},
        {QStringLiteral("a b"), true},  {QStringLiteral("ab "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.contains(c.text), c.in) << c.text.toStdString();
}

TEST(TextSet, TellsApartTextsThatDifferInCaseOrInOneLetterOutsideAscii)
{
    // Texts that differ in one accent, in case, or in one UTF-16 code unit outside ASCII
    // (letters of two and three bytes, a character of two code units, lone surrogates, and
    // the replacement character that a lossy conversion would give them).
    const QString surrogatePair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList texts = {
        QString::fromUtf8("čáp"), QString::fromUtf8("čap"), QString::fromUtf8("cáp"), QString::fromUtf8("Čáp"),
        QString::fromUtf8("ČÁP"), QString::fromUtf8("ŽLUŤOUČKÝ KŮŇ"), QString::fromUtf8("žluťoučký kůň"),
        QString::fromUtf8("žluťoučký kuň"), QString::fromUtf8("ř"), QString::fromUtf8("Ř"), QStringLiteral("r"),
        QString::fromUtf8("Mast 5 %"), QString::fromUtf8("Mast 5 €"), QString::fromUtf8("Mast 5 ‰"),
        surrogatePair, QString(surrogatePair[1]) + surrogatePair[0], QString(QChar(0xD800)), QString(QChar(0xDC00)),
        QString(QChar(0xFFFD)), QString(QChar(0xD800)) + QChar(0xD800), QString(QChar(0xFFFD)) + QChar(0xFFFD),
    };
    // every text alone in a set: no other text of the table is found in it
    for (const QString& in : texts) {
        TTextSet set;
        set.insert(in);
        for (const QString& other : texts)
            EXPECT_EQ(set.contains(other), other == in) << in.toStdString() << " / " << other.toStdString();
    }
    TTextSet all;
    for (const QString& t : texts)
        all.insert(t);
    EXPECT_EQ(all.size(), texts.size());
    for (const QString& t : texts)
        EXPECT_TRUE(all.contains(t)) << t.toStdString();
}

TEST(TextSet, KeepsEveryTextWhileGrowingAndForgetsThemWhenCleared)
{
    TTextSet set;
    for (int i = 0; i < 20000; ++i)
        set.insert(QStringLiteral("kód %1").arg(i));
    for (int i = 0; i < 20000; i += 7)
        set.insert(QStringLiteral("kód %1").arg(i));
    EXPECT_EQ(set.size(), 20000);
    int missing = 0;
    for (int i = 0; i < 20000; ++i)
        missing += set.contains(QStringLiteral("kód %1").arg(i)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(set.contains(QStringLiteral("kód 20000")));
    set.clear();
    EXPECT_EQ(set.size(), 0);
    EXPECT_FALSE(set.contains(QStringLiteral("kód 1")));
    set.insert(QStringLiteral("kód 1"));
    EXPECT_TRUE(set.contains(QStringLiteral("kód 1")));
}

} // namespace
