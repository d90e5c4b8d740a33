// The keyed lookup list on a real Firebird query: case rules, the first-row rule, keys as
// field texts, and reading without a current row.

#include "ImportFixture.h"
#include "import/Qel_Import_LookupList.h"
#include "platform/Exception.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace importtest;

namespace {

class LookupList : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        createDest(QStringLiteral(
            "create table P (ID integer, KOD varchar(20), CENA numeric(10,2));"
            "insert into P values (1, 'abc', 1);   insert into P values (2, 'ABC', 2);"
            "insert into P values (3, 'Abc', 3);   insert into P values (4, 'dup', 4);"
            "insert into P values (5, 'dup', 5);   insert into P values (6, 'Čáp', 21.00);"
            "insert into P values (7, 'chleba', 21.50); insert into P values (8, 'hrách', 8);"
            "insert into P values (9, 'cibule', 9); insert into P values (10, 'čaj', 10);"
            "insert into P values (11, 'Zelí', 11); insert into P values (12, null, 12);"));
    }
};

struct FindCase {
    const char* key;
    bool found;
    QStringList ids;   // acceptable IDs of the current row
};

TEST_F(LookupList, FindsKeysWithoutRegardToCaseAndStopsAtTheFirstEqualRow)
{
    TQELLookupList list("DestDB");
    list.Load("KOD", "select ID, KOD, CENA from P");
    EXPECT_EQ(list.Count(), 12);
    EXPECT_EQ(list.GetColumnNames(), QStringList({"ID", "KOD", "CENA"}));

    const std::vector<FindCase> cases = {
        {"abc", true, {"1", "2", "3"}},   {"ABC", true, {"1", "2", "3"}}, {"aBC", true, {"1", "2", "3"}},
        {"dup", true, {"4"}},             {"DUP", true, {"4"}},           // the lower of two equal keys
        {"čÁP", true, {"6"}},             {"cap", false, {}},             // accents count, case does not
        {"CHLEBA", true, {"7"}},          {"HRÁCH", true, {"8"}},         {"cibule", true, {"9"}},
        {"ČAJ", true, {"10"}},            {"zelí", true, {"11"}},         {"", true, {"12"}},   // Null key: empty text
        {"ab", false, {}},                {"abcd", false, {}},            {"zzz", false, {}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(list.Find(QString::fromUtf8(c.key)), c.found);
        if (c.found) {
            EXPECT_TRUE(c.ids.contains(list.GetValue(0).toString())) << list.GetValue(0).toString().toStdString();
            EXPECT_EQ(list.GetValue(1).toString().compare(QString::fromUtf8(c.key), Qt::CaseInsensitive), 0);
        } else {
            try {
                list.GetValue(0);
                ADD_FAILURE() << "a value without a current row";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Nebyl nalezen aktuální záznam..."));
            }
        }
    }
}

TEST_F(LookupList, TheCurrentRowIsTheFirstWithExactlyTheTextHit)
{
    TQELLookupList list("DestDB");
    list.Load("KOD", "select KOD, ID from P where KOD in ('abc', 'ABC', 'Abc') or ID = 4 union all "
                     "select KOD, ID + 100 from P where KOD in ('abc', 'ABC', 'Abc') order by 2");
    for (const char* key : {"abc", "ABC", "Abc", "aBc"}) {
        ASSERT_TRUE(list.Find(key));
        const QString hit = list.GetValue(0).toString();
        const int id = list.GetValue(1).toInt();
        // Every spelling occurs twice (IDs n and n + 100): the first one loaded is current.
        EXPECT_LT(id, 100) << key << " hit " << hit.toStdString();
    }
}

// The row a search finds with the locale's own sort keys, the way the list searched before it
// had keys of its own: rows sorted by key (equal keys by their exact text, else in query
// order), a binary search, then back to the first row with exactly the text hit. -1: none.
int foundByLocaleKeys(const std::vector<std::pair<QString, int>>& rows, const QString& key)
{
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Row {
        QString key;
        QCollatorSortKey sortKey;
        int id;
    };
    std::vector<Row> sorted;
    for (const auto& r : rows)
        sorted.push_back({r.first, collator.sortKey(r.first), r.second});
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
        const int c = a.sortKey.compare(b.sortKey);
        return c != 0 ? c < 0 : a.key < b.key;
    });
    const QCollatorSortKey wanted = collator.sortKey(key);
    int lo = 0, hi = int(sorted.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = sorted[size_t(mid)].sortKey.compare(wanted);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            int p = mid;
            while (p > 0 && sorted[size_t(p - 1)].key == sorted[size_t(mid)].key)
                --p;
            return sorted[size_t(p)].id;
        }
    }
    return -1;
}

class LookupListOrder : public ImportFixture {};

TEST_F(LookupListOrder, FindsTheSameRowsAsTheLocalesOwnComparison)
{
    // Spellings that differ only in case stand side by side, so which of them a search hits
    // depends on the whole order of the list.
    const QStringList stored = QString::fromUtf8(
        "ch|CH|Ch|cH|h|H|i|c|C|č|Č|d|chleba|Chleba|CHLEBA|chléb|hrách|HRÁCH|hrad|cihla|Cihla|čaj|Čaj|ČAJ|"
        "a|A|á|Á|ab|áb|Áb|ac|ř|Ř|r|R|řepa|Řepa|s|š|Š|šek|ŠEK|z|ž|Ž|Žatec|ŽATEC|zatec|u|ů|Ů|ú|Ú|ůl|ŮL|ul|"
        "1|10|2|20|1 ks|1 KS|1ks| |  |a b|A B|a  b|a-b|A-B|a.b|a/b|a_b|bal. 10|Bal. 10|BAL. 10|bal.10|"
        "(x)|[x]|x+y|x,y|x;y|x:y|x!|x?|\"x\"|#1|%|&|*|@|10 ml|10 ML|100 ml|2x5|2X5|ks|Ks|KS|kus|"
        "Hlavní|HLAVNÍ|hlavní|Ordinace|ORDINACE|zelí|Zelí|ZELÍ|zeli|ZELI|l·l|L·L|ll|LL|…|...|tm|™|TM").split(u'|');
    QString schema = QStringLiteral("create table K (ID integer, KOD varchar(20));");
    std::vector<std::pair<QString, int>> rows;
    for (int i = 0; i < stored.size(); ++i) {
        QString literal = stored[i];
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // every spelling twice, so that the first one loaded must be the one found
        for (int copy : {0, 1000}) {
            schema += QStringLiteral("insert into K values (%1, '%2');").arg(i + copy).arg(literal);
            rows.emplace_back(stored[i], i + copy);
        }
    }
    createDest(schema);
    TQELLookupList list("DestDB");
    list.Load("KOD", "select KOD, ID from K order by ID");
    ASSERT_EQ(list.Count(), int(rows.size()));

    QStringList wanted = stored;
    for (const QString& s : stored)
        wanted << s.toUpper() << s.toLower();
    wanted << QString() << QStringLiteral("b") << QStringLiteral("chl") << QStringLiteral("cz") << QString::fromUtf8("ď")
           << QStringLiteral("1 k") << QStringLiteral("zzz") << QStringLiteral("m2") << QString::fromUtf8("m²")
           << QString::fromUtf8("a\u0301") << QString::fromUtf8("Ａ");
    for (const QString& key : wanted) {
        const int expected = foundByLocaleKeys(rows, key);
        EXPECT_EQ(list.Find(key), expected >= 0) << key.toStdString();
        if (expected >= 0) {
            EXPECT_EQ(list.GetValue(1).toInt(), expected) << key.toStdString();
        }
    }
}

TEST_F(LookupListOrder, GivesEveryValueAsTheQueryGaveIt)
{
    createDest(QStringLiteral(
        "create table V (KOD varchar(10), I integer, B bigint, D double precision, N numeric(10,2), T varchar(10),"
        " S smallint, DT date, TS timestamp, M blob sub_type text, L varchar(300));"
        "insert into V values ('a', 1, 9000000000, 1.25, 21.50, 'text', 3, '2024-02-01', '2024-02-01 07:05:00', 'memo', null);"
        "insert into V values ('B', -2, -1, -0.5, 0, '', -4, null, null, null, 'čáp');"
        "insert into V values ('č', null, null, null, null, null, null, null, null, '', '');"
        "insert into V values ('', 0, 0, 0, 0, 'a', 0, '1999-12-31', '1999-12-31 00:00:00', 'x', 'ŽLUŤOUČKÝ kůň');"
        // whole and nearly whole numbers at the edges of 32 bits, a negative zero
        "insert into V values ('d1', 2147483647, 2147483648, 2147483647, 0, 'Č', 0, null, null, null, 'c');"
        "insert into V values ('d2', -2147483648, -2147483649, -2147483648, 0, 'č', 0, null, null, null, 'C');"
        "insert into V values ('d3', 0, -2147483648, 2147483648, 0, null, 0, null, null, null, 'čč');"
        "insert into V values ('d4', 0, 0, -0e0, 0, null, 0, null, null, null, 'Čč');"
        "insert into V values ('d5', 0, 0, 3.0000000001, 0, null, 0, null, null, null, null);"
        "insert into V values ('d6', 0, 0, -1e300, 0, null, 0, null, null, null, null);"
        "update V set L = 'ř' || lpad('', 150, 'x') || 'ž' where KOD = 'a';"));
    const QString sql = QStringLiteral("select KOD, I, B, D, N, T, S, DT, TS, M, KOD as K2, T as T2, L from V");
    TQELLookupList list("DestDB");
    list.Load("KOD", sql);
    Query query;
    query.setDatabaseName("DestDB");
    query.setSql(sql);
    query.open();
    int rows = 0;
    for (; !query.eof(); query.next(), ++rows) {
        const QString key = query.field(0)->asString();
        ASSERT_TRUE(list.Find(key)) << key.toStdString();
        for (int c = 0; c < query.fieldCount(); ++c) {
            const QVariant expected = query.recordValue(c);
            const QVariant value = list.GetValue(c);
            EXPECT_EQ(value.typeId(), expected.typeId()) << key.toStdString() << " column " << c;
            EXPECT_EQ(value, expected) << key.toStdString() << " column " << c;
            EXPECT_EQ(value.isNull(), expected.isNull()) << key.toStdString() << " column " << c;
            if (expected.typeId() == QMetaType::Double) {
                EXPECT_EQ(std::signbit(value.toDouble()), std::signbit(expected.toDouble())) << key.toStdString() << " column " << c;
            }
        }
    }
    EXPECT_EQ(rows, 10);
    query.close();
}

TEST_F(LookupList, NumericKeysAreTheFieldsText)
{
    TQELLookupList list("DestDB");
    list.Load("CENA", "select CENA, ID from P");
    EXPECT_TRUE(list.Find("21"));
    EXPECT_EQ(list.GetValue(1).toInt(), 6);
    EXPECT_TRUE(list.Find("21.5"));
    EXPECT_EQ(list.GetValue(1).toInt(), 7);
    EXPECT_FALSE(list.Find("21.00"));
    EXPECT_FALSE(list.Find("21,5"));
}

TEST_F(LookupList, EmptyResultsAndMissingKeyColumns)
{
    TQELLookupList list("DestDB");
    list.Load("KOD", "select ID, KOD from P where ID < 0");
    EXPECT_FALSE(list.Find("abc"));
    EXPECT_FALSE(list.Find(""));
    EXPECT_THROW(list.GetValue(0), Exception);

    // The key column's name must match exactly; with no rows that goes unnoticed.
    list.Load("kod", "select ID, KOD from P where ID < 0");
    EXPECT_THROW(list.Load("kod", "select ID, KOD from P"), EDatabaseError);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Load("KOD", "select nic from nikde"), EDatabaseError);

    list.Load("KOD", "select ID, KOD from P");
    ASSERT_TRUE(list.Find("dup"));
    EXPECT_THROW(list.GetValue(2), Exception);   // no third column
    list.Clear();
    EXPECT_FALSE(list.Find("dup"));
    EXPECT_TRUE(list.GetColumnNames().isEmpty());
}

} // namespace
