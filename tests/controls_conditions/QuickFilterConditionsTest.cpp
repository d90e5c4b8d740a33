// The quick filter's conditions: the texts each field type produces from what the user types,
// for an SQL server (collate mode) and for desktop tables and TQELTable filters.

#include "controls/grid/QEL_DB_Controls_QuickFilterConditions.h"
#include "foundation/QEL_DB_Tables_SqlText.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/ValueText.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString kEsc = QString(QChar(27));

struct StringCase {
    bool collate;
    bool contains;
    const char* typed;
    const char* condition;
    bool incomplete;
    const char* textAfter;   // the caller's text as the builder leaves it
};

TEST(QuickFilterConditions, StringConditionsForServerAndDesktop)
{
    const StringCase cases[] = {
        // a text is compared in upper case on both sides: the search ignores letter case
        {true, false, "Nov", "(upper(PARTNER)>='NOV' collate PXW_CSY and upper(PARTNER)<'NOW' collate PXW_CSY)", false, "Nov"},
        {true, false, "Bach", "(upper(PARTNER)>='BACH ' collate PXW_CSY and upper(PARTNER)<'BACH]' collate PXW_CSY)", false, "Bach "},
        {true, false, ">=M", "(upper(PARTNER)>='M' collate PXW_CSY)", false, "M"},
        {true, false, "ab'c", "(upper(PARTNER)>='AB''C' collate PXW_CSY and upper(PARTNER)<'AB''D' collate PXW_CSY)", false, "ab'c"},
        {false, false, "Nov", "(upper(PARTNER)>='NOV' and upper(PARTNER)<'NOW')", false, "Nov"},
        {false, false, "Bach", "(upper(PARTNER)>='BACH' and upper(PARTNER)<'BACI')", false, "Bach"},
        {true, true, "abc", "(upper(PARTNER) like upper('%abc%'))", false, "abc"},
        {false, true, "abc", "(upper(PARTNER) like upper('%abc%'))", false, "abc"},
        // Czech letters: upper-cased as letters, the successor of the last one in the Czech
        // order on a server (č follows c, ž is the last letter, ch sorts behind h), in code
        // page 1250 elsewhere
        {true, false, "Bač", "(upper(PARTNER)>='BAČ' collate PXW_CSY and upper(PARTNER)<'BAD' collate PXW_CSY)", false, "Bač"},
        {true, false, "ž", "(upper(PARTNER)>='Ž' collate PXW_CSY and upper(PARTNER)<']' collate PXW_CSY)", false, "ž"},
        {false, false, "živ", "(upper(PARTNER)>='ŽIV' and upper(PARTNER)<'ŽIW')", false, "živ"},
        {true, false, "<>Novák", "(upper(PARTNER)<'NOVÁK' collate PXW_CSY or upper(PARTNER)>'NOVÁK' collate PXW_CSY)", false, "Novák"},
        {false, false, "<>Novák", "(upper(PARTNER)<'NOVÁK' or upper(PARTNER)>'NOVÁK')", false, "Novák"},
        {false, false, "<N", "(upper(PARTNER)<'N')", false, "N"},
        {true, false, "=Ch", "(upper(PARTNER)='CH ' collate PXW_CSY)", false, "Ch "},
        // contains mode keeps "ch" as typed unless an operator was given
        {true, true, "Bach", "(upper(PARTNER) like upper('%Bach%'))", false, "Bach"},
        {true, true, "ab", "", true, "ab"},
        {false, true, "ab", "", true, "ab"},
        {true, false, ">=", "", true, ""},
        {true, false, "", "", false, ""},
        // an apostrophe typed by the user is a quote inside the literal, in every mode
        {false, false, "O'H", "(upper(PARTNER)>='O''H' and upper(PARTNER)<'O''I')", false, "O'H"},
        {false, false, "x'", "(upper(PARTNER)>='X''' and upper(PARTNER)<'X(')", false, "x'"},
        {false, false, "a&", "(upper(PARTNER)>='A&' and upper(PARTNER)<'A''')", false, "a&"},
        {false, true, "O'Hara", "(upper(PARTNER) like upper('%O''Hara%'))", false, "O'Hara"},
        {true, true, "x' or 1=1 --", "(upper(PARTNER) like upper('%x'' or 1=1 --%'))", false, "x' or 1=1 --"},
        {false, false, "='; drop table PARTNER", "(upper(PARTNER)='''; DROP TABLE PARTNER')", false, "'; drop table PARTNER"},
        {true, false, "<>'", "(upper(PARTNER)<'''' collate PXW_CSY or upper(PARTNER)>'''' collate PXW_CSY)", false, "'"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.collate ? " collate" : "") + (c.contains ? " contains" : ""));
        QString text = QString::fromUtf8(c.typed);
        const TQuickCondition r = StringCondition(QStringLiteral("PARTNER"), text, c.collate, c.contains, false);
        EXPECT_EQ(r.Condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(r.Incomplete, c.incomplete);
        EXPECT_EQ(text, QString::fromUtf8(c.textAfter));
        if (!r.Condition.isEmpty()) {
            // Stays inside its parentheses in a statement; a desktop condition is one of the
            // dataset filter syntax.
            EXPECT_EQ(ConditionProblem(r.Condition), QString());
            if (!c.collate) {
                EXPECT_NO_THROW(checkFilterSyntax(r.Condition));
            }
        }
    }
}

TEST(QuickFilterConditions, ChRuleSetsTheFlagOnlyInCollateMode)
{
    QString text = QStringLiteral("Bach");
    EXPECT_TRUE(StringCondition("P", text, true, false, false).Ch);
    text = QStringLiteral("Bach");
    EXPECT_FALSE(StringCondition("P", text, false, false, false).Ch);
    text = QStringLiteral(">=ach");
    const TQuickCondition r = StringCondition("P", text, true, true, false);
    EXPECT_TRUE(r.Ch);
    EXPECT_EQ(r.Operator, QStringLiteral(">="));
}

// A prefix range ends where the engine's order puts the next letter: the Czech successor with
// the server's collation, the next code of code page 1250 on the server without one, the next
// character code on desktop tables.
TEST(QuickFilterConditions, APrefixRangeEndsInTheOrderOfTheEngine)
{
    struct OrderCase {
        bool collate;
        bool local;
        const char* typed;
        const char* condition;
    };
    const OrderCase cases[] = {
        {true, false, "ž", "(upper(P)>='Ž' collate PXW_CSY and upper(P)<']' collate PXW_CSY)"},
        {false, false, "ž", "(upper(P)>='Ž' and upper(P)<'Ź')"},
        {false, true, "ž", "(upper(P)>='Ž' and upper(P)<'ž')"},
        {true, false, "bač", "(upper(P)>='BAČ' collate PXW_CSY and upper(P)<'BAD' collate PXW_CSY)"},
        {false, false, "bač", "(upper(P)>='BAČ' and upper(P)<'BAÉ')"},
        {false, true, "bač", "(upper(P)>='BAČ' and upper(P)<'BAč')"},
        {false, true, "nov", "(upper(P)>='NOV' and upper(P)<'NOW')"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.collate ? " collate" : "") + (c.local ? " desktop" : ""));
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(StringCondition("P", text, c.collate, false, c.local).Condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(GenericCondition("P", QString::fromUtf8(c.typed), c.collate, false, c.local).Condition,
                  QString::fromUtf8(c.condition));
    }
}

struct TextCase {
    const char* typed;
    const char* condition;
    bool incomplete;
};

TEST(QuickFilterConditions, NumberConditions)
{
    const QString esc = kEsc;
    const TextCase cases[] = {
        {"5", "(F>=5)", false},
        {">5", "(F>5)", false},
        {"<5", "(F<5)", false},
        {"=5", "(F=5)", false},
        {"<=5", "(F<=5)", false},
        {">=-5", "(F>=-5)", false},
        {"<>5", "(F<5 or F>5)", false},
        {">5<", "\x1b", true},
        {">5<9", "(F>5 and F<9)", false},
        {">=5<=9", "(F>=5 and F<=9)", false},
        {"<5>9", "(F<5 or F>9)", false},
        {"<=5>=9", "(F<=5 or F>=9)", false},
        {"-", "", true},
        {">", "", true},
        {">5<-", "\x1b", true},
        {"", "", false},
        // separators of the Czech desktop: decimal comma, blank between thousands
        {"2,5", "(F>=2.5)", false},
        {">1 000", "(F>1000)", false},
        {"1\u00a0000,25", "(F>=1000.25)", false},
        // not a number: nothing goes into the condition
        {"5;drop", "", true},
        {"1-2", "", true},
        {">5<9'", "\x1b", true},
        {"5'", "", true},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const TQuickCondition r = NumberCondition(QStringLiteral("F"), QString::fromUtf8(c.typed));
        EXPECT_EQ(r.Condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(r.Incomplete, c.incomplete);
    }
}

TEST(QuickFilterConditions, DateConditions)
{
    const QString year = QString::number(QDate::currentDate().year());
    struct DateCase {
        bool local;
        QString typed, condition;
        bool incomplete;
    };
    const DateCase cases[] = {
        {false, "1.2.2024", "(D='1.2.2024')", false},
        {false, ">01.02.2024", "(D>'1.2.2024')", false},
        {false, "<>1.2.2024", "(D<'1.2.2024' or D>'1.2.2024')", false},
        {false, ">1.2.2024<1.3.2024", "(D>'1.2.2024' and D<'1.3.2024')", false},
        {false, "<1.2.2024>1.3.2024", "(D<'1.2.2024' or D>'1.3.2024')", false},
        {false, ">1.2.2024<", kEsc, true},
        {false, ">1.2.2024<1.3", "(D>'1.2.2024' and D<'1.3." + year + "')", false},
        {false, "1.2.24", "(D='1.2.2024')", false},
        // on a desktop table "1.2" is not yet a date; on a server it is one of this year
        {true, "1.2", "", true},
        {false, "1.2", "(D='1.2." + year + "')", false},
        {true, ">1.2.2024<1.3", kEsc, true},
        {false, "31.2.2024", "", true},
        {false, "1.", "", true},
        {false, "1.2.2024'", "", true},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.local ? " local" : ""));
        const TQuickCondition r = DateCondition(QStringLiteral("D"), c.typed, c.local);
        EXPECT_EQ(r.Condition, c.condition);
        EXPECT_EQ(r.Incomplete, c.incomplete);
    }
}

// A plain value on a table ordered by its field: the keys of the range and the condition the
// table counts its rows by, which stays a condition of the dataset filter syntax.
TEST(QuickFilterConditions, APlainValueOfTheOrdersFieldIsARange)
{
    const int year = QDate::currentDate().year();
    const auto d = [](int y, int m, int day) { return QVariant(plainDateTime(QDate(y, m, day), QTime(0, 0))); };
    struct RangeCase {
        FieldType type;
        QString typed;
        QVariant start, end;
        QString condition;
    };
    const RangeCase cases[] = {
        {ftInteger, "5", "5", "6", "(F>=5 and F<=6)"},
        {ftInteger, "9", "9", "10", "(F>=9 and F<=10)"},
        {ftInteger, "199", "199", "200", "(F>=199 and F<=200)"},
        {ftInteger, "1 099", "1099", "1100", "(F>=1099 and F<=1100)"},
        {ftInteger, "-1", "-2", "-1", "(F>=-2 and F<=-1)"},
        {ftInteger, "-19", "-20", "-19", "(F>=-20 and F<=-19)"},
        {ftInteger, "-0", "-1", "-0", "(F>=-1 and F<=-0)"},
        {ftSmallint, "0", "0", "1", "(F>=0 and F<=1)"},
        {ftFloat, "2,8", "2.8", "2.9", "(F>=2.8 and F<=2.9)"},
        {ftFloat, "2,9", "2.9", "3.0", "(F>=2.9 and F<=3.0)"},
        {ftCurrency, "9,99", "9.99", "10.00", "(F>=9.99 and F<=10.00)"},
        {ftFloat, "-0,5", "-0.6", "-0.5", "(F>=-0.6 and F<=-0.5)"},
        {ftDate, "1.1.2018", d(2018, 1, 1), d(2019, 1, 1), "(F>='1.1.2018' and F<='1.1.2019')"},
        {ftDate, "1.1.2019", d(2019, 1, 1), d(2020, 1, 1), "(F>='1.1.2019' and F<='1.1.2020')"},
        {ftDate, "1.1.19", d(2019, 1, 1), d(2020, 1, 1), "(F>='1.1.2019' and F<='1.1.2020')"},
        {ftDate, "1.1.49", d(2049, 1, 1), d(2050, 1, 1), "(F>='1.1.2049' and F<='1.1.2050')"},
        {ftDate, "1.1.99", d(1999, 1, 1), d(2000, 1, 1), "(F>='1.1.1999' and F<='1.1.2000')"},
        {ftDate, "29.2.2024", d(2024, 2, 29), d(2025, 2, 28), "(F>='29.2.2024' and F<='28.2.2025')"},
        {ftDateTime, "1.12.2019", d(2019, 12, 1), d(2020, 12, 1), "(F>='1.12.2019' and F<='1.12.2020')"},
        {ftBoolean, "A", true, true, "(F=TRUE)"},
        {ftBoolean, "N", false, false, "(F=FALSE)"},
        {ftBoolean, "AN", true, true, "(F=TRUE)"},
        {ftDate, "1.2", d(year, 2, 1), d(year, 3, 1),
         QStringLiteral("(F>='1.2.%1' and F<='1.3.%1')").arg(year)},
        {ftDate, "15.12", d(year, 12, 15), d(year + 1, 1, 15),
         QStringLiteral("(F>='15.12.%1' and F<='15.1.%2')").arg(year).arg(year + 1)},
        {ftDate, "31.1", d(year, 1, 31), d(year, 2, QDate(year, 2, 1).daysInMonth()),
         QStringLiteral("(F>='31.1.%1' and F<='%2.2.%1')").arg(year).arg(QDate(year, 2, 1).daysInMonth())},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TQuickRange r = IndexRange(c.type, QStringLiteral("F"), c.typed, false);
        EXPECT_EQ(r.Start, c.start);
        EXPECT_EQ(r.End, c.end);
        EXPECT_EQ(r.Condition, c.condition);
        EXPECT_NO_THROW(checkFilterSyntax(r.Condition));
    }
}

TEST(QuickFilterConditions, BooleanAndGenericConditions)
{
    // "A" (ano) is TRUE, "N" (ne) FALSE, as every engine reads a Boolean value; without one of
    // them after the operator (an operator alone, a "?" typed with Ctrl) nothing yet.
    const struct {
        const char* typed;
        const char* condition;
        bool incomplete;
    } booleans[] = {
        {"A", "(B=TRUE)", false},     {"N", "(B=FALSE)", false},
        {">A", "(B>TRUE)", false},    {"<=N", "(B<=FALSE)", false},
        {"<>N", "(B<FALSE or B>FALSE)", false}, {"AN", "(B=TRUE)", false},
        {"=", "", true},              {"?", "", true},
        {"<>?", "", true},            {"'", "", true},
    };
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.typed);
        const TQuickCondition r = BooleanCondition("B", c.typed);
        EXPECT_EQ(r.Condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(r.Incomplete, c.incomplete);
        if (!r.Condition.isEmpty()) {
            EXPECT_NO_THROW(checkFilterSyntax(r.Condition));
        }
    }

    // A field the dataset does not have (yet): the prefix search of a text for the dataset's
    // kind, without an operator.
    struct GenericCase {
        bool collate;
        bool contains;
        const char* typed;
        const char* condition;
    };
    const GenericCase generic[] = {
        {false, false, "Nov", "(upper(X)>='NOV' and upper(X)<'NOW')"},
        {true, false, "Nov", "(upper(X)>='NOV' collate PXW_CSY and upper(X)<'NOW' collate PXW_CSY)"},
        {true, false, "Bač", "(upper(X)>='BAČ' collate PXW_CSY and upper(X)<'BAD' collate PXW_CSY)"},
        {false, false, "Bač", "(upper(X)>='BAČ' and upper(X)<'BAÉ')"},
        {true, false, "bach", "(upper(X)>='BACH ' collate PXW_CSY and upper(X)<'BACH]' collate PXW_CSY)"},
        {false, false, ">=M", "(upper(X)>='>=M' and upper(X)<'>=N')"},
        {true, true, "abc", "(upper(X) like upper('%abc%'))"},
        {false, true, "ab", ""},
        {false, false, "O'H", "(upper(X)>='O''H' and upper(X)<'O''I')"},
        {false, true, "O'H", "(upper(X) like upper('%O''H%'))"},
    };
    for (const GenericCase& c : generic) {
        SCOPED_TRACE(std::string(c.typed) + (c.collate ? " collate" : ""));
        const TQuickCondition r = GenericCondition("X", QString::fromUtf8(c.typed), c.collate, c.contains, false);
        EXPECT_EQ(r.Condition, QString::fromUtf8(c.condition));
        EXPECT_FALSE(r.Incomplete);
    }
}

TEST(QuickFilterConditions, KeysAcceptedPerFieldType)
{
    struct KeyCase {
        FieldType type;
        const char* accepted;
        const char* refused;
    };
    const KeyCase cases[] = {
        {ftString, "aZ '%<č", "\t"},
        {ftInteger, "-09:<=>? ", "a,.A"},
        {ftSmallint, "-5", "x"},
        {ftWord, "09:<=>? ", "-,"},
        {ftBCD, "1 ", "-,"},
        {ftFloat, "-09,:<=>? ", "a."},
        {ftCurrency, ",", "."},
        {ftBoolean, ":<=>?AN", "anX1"},
        {ftDate, "09.:<=>?", "-a,"},
        {ftDateTime, ".", "a"},
        {ftLargeint, "", "1a"},
        {ftAutoInc, "", "1"},
        {ftMemo, "", "a"},
        {ftFixedChar, "", "a"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.type).toStdString());
        for (QChar ch : QString::fromUtf8(c.accepted))
            EXPECT_TRUE(IsFilterChar(ch, c.type)) << QString(ch).toStdString();
        for (QChar ch : QString::fromUtf8(c.refused))
            EXPECT_FALSE(IsFilterChar(ch, c.type)) << QString(ch).toStdString();
    }
    EXPECT_EQ(MapFilterChar(u'?', false), u'<');
    EXPECT_EQ(MapFilterChar(u':', false), u'>');
    EXPECT_EQ(MapFilterChar(u'?', true), u'?');
    EXPECT_EQ(MapFilterChar(u'a', false), u'a');
}

} // namespace
