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
