// Czech sort keys: the order of whole texts without regard to case, checked case by case and
// against the locale's own comparison (the one the lookup lists sorted by before they had
// keys of their own) over every text of one and two code page characters and the digraphs.

#include "foundation/QEL_String_Utilities_Collation.h"
#include "foundation/QEL_String_Utilities_SortKey.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int keyOrder(const QString& a, const QString& b)
{
    return sign(CzechSortKey(a).compare(CzechSortKey(b)));
}

QCollator localeOrder()
{
    QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

struct OrderCase {
    const char* a;
    const char* b;
    int order;   // -1: a first, 0: equal, 1: b first
};

TEST(CzechSortKey, OrdersWholeTextsTheCzechWay)
{
    const std::vector<OrderCase> cases = {
        // "ch" is one letter, between "h" and "i", in every spelling
        {"h", "ch", -1},      {"hz", "ch", -1},       {"ch", "i", -1},       {"ch", "ci", 1},
        {"chleba", "CHLEBA", 0}, {"Chleba", "cHLEBA", 0}, {"Ch", "CH", 0},   {"hrách", "hrad", 1},
        {"c h", "ch", -1},    {"cz", "ch", -1},       {"čh", "ch", -1},      {"chz", "i", -1},
        // č ř š ž are letters of their own; other accents count only between equal letters
        {"cz", "č", -1},      {"č", "d", -1},         {"rz", "ř", -1},       {"ř", "s", -1},
        {"sz", "š", -1},      {"š", "t", -1},         {"zz", "ž", -1},       {"Čáp", "čÁP", 0},
        {"a", "á", -1},       {"áb", "ac", -1},       {"áa", "ab", -1},      {"ab", "áb", -1},
        {"u", "ů", -1},       {"ůz", "uz", 1},        {"úl", "ul", 1},       {"ů", "v", -1},
        {"cap", "čáp", -1},   {"Zelí", "ZELÍ", 0},    {"zeli", "zelí", -1},
        // blanks and punctuation before digits, digits before letters, digit by digit
        {" ", "-", -1},       {"-", "1", -1},         {"1", "a", -1},        {"10", "2", -1},
        {"a b", "ab", -1},    {"a-b", "ab", -1},      {"a.b", "ab", -1},     {"a", "a ", -1},
        {"", "a", -1},        {"", " ", -1},          {"21.5", "21,5", 1},   {"1/2", "1-2", 1},
        // characters that weigh as several
        {"…", "...", 0},      {"™", "tm", 0},         {"ß", "ss", 1},        {"ß", "st", -1},
    };
    for (const OrderCase& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(keyOrder(a, b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(keyOrder(b, a), -c.order) << c.b << " / " << c.a;
    }
}

// Sorts by key and by the locale's comparison, equal texts by their exact text, and expects
// the same sequence and the same equal neighbours.
void expectSameOrder(std::vector<QString> texts)
{
    const QCollator collator = localeOrder();
    std::vector<QString> byLocale = texts;
    std::stable_sort(byLocale.begin(), byLocale.end(), [&](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::pair<QByteArray, QString>> byKey;
    for (const QString& t : texts)
        byKey.emplace_back(CzechSortKey(t), t);
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    ASSERT_EQ(byKey.size(), byLocale.size());
    int differences = 0;
    for (size_t i = 0; i < byKey.size() && differences < 10; ++i) {
        if (byKey[i].second != byLocale[i]) {
            ADD_FAILURE() << "position " << i << ": key order " << byKey[i].second.toStdString() << ", locale order "
                          << byLocale[i].toStdString();
            ++differences;
        }
        if (i > 0 && differences == 0) {
            const bool keysEqual = byKey[i].first == byKey[i - 1].first;
            const bool localeEqual = collator.compare(byLocale[i], byLocale[i - 1]) == 0;
            EXPECT_EQ(keysEqual, localeEqual) << byLocale[i - 1].toStdString() << " / " << byLocale[i].toStdString();
        }
    }
}

TEST(CzechSortKey, SortsEveryTextOfOneAndTwoCodePageCharactersAsTheLocale)
{
    std::vector<QString> texts;
    for (int a = 0; a < 256; ++a) {
        texts.emplace_back(Cp1250Char(a));
        for (int b = 0; b < 256; ++b)
            texts.push_back(QString(Cp1250Char(a)) + Cp1250Char(b));
    }
    expectSameOrder(texts);
}

TEST(CzechSortKey, SortsDigraphsAccentsDigitsBlanksAndPunctuationAsTheLocale)
{
    const QString alphabet = QString::fromUtf8("cChHaÁářRšŠžůú1 -.·lL");
    std::vector<QString> texts;
    for (QChar a : alphabet)
        for (QChar b : alphabet)
            for (QChar c : alphabet)
                texts.push_back(QString(a) + b + c);
    for (const char* word : {"chleba", "Chrudim", "CHRUDIM", "cihla", "čaj", "Čáp", "hrách", "hrad", "Hlavní", "Ordinace",
                             "ks", "KS", "bal.", "bal. 10", "bal.10", "10 ml", "100 ml", "2x5", "A-Z", "a_z", "Ústí", "ústí",
                             "Říčany", "řepa", "Šumava", "sumec", "Žatec", "zatec", "ůl", "ul", "Ůl"})
        texts.push_back(QString::fromUtf8(word));
    expectSameOrder(texts);
}

TEST(CzechSortKey, TextsBeyondTheCodePageAreEqualExactlyWhenTheLocaleSaysSo)
{
    const QCollator collator = localeOrder();
    const std::vector<QString> beyond = {
        QString::fromUtf8("m²"),  QString::fromUtf8("ﬁla"),  QString::fromUtf8("Ａ"),   QString::fromUtf8("a\u0301"),
        QString::fromUtf8("c\u030Cas"), QString::fromUtf8("Ωmega"), QString::fromUtf8("😀"),   QString::fromUtf8("ch\u200B"),
    };
    const std::vector<QString> inside = {QString::fromUtf8("m2"), QString::fromUtf8("fila"), QString::fromUtf8("a"),
                                         QString::fromUtf8("á"),  QString::fromUtf8("čas"),  QString::fromUtf8("omega"),
                                         QString::fromUtf8("ch"), QString::fromUtf8("cas")};
    for (const QString& x : beyond) {
        for (const QString& y : inside) {
            EXPECT_EQ(CzechSortKey(x) == CzechSortKey(y), collator.compare(x, y) == 0) << x.toStdString() << " / " << y.toStdString();
            EXPECT_EQ(keyOrder(x, y), -keyOrder(y, x));
        }
    }
}

} // namespace
