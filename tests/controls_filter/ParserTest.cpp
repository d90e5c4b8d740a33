// The filter expression parser on the fields of a real table: each expression with its tree,
// its encoded bytes or its error.

#include "FilterFixture.h"

#include "controls/filter/QEL_DB_Filter_Parser.h"
#include "platform/Exception.h"

#include <QLocale>

using namespace filtertest;

namespace {

QString dump(const TExprNode* n)
{
    static const char* const ops[] = {"?", "ISBLANK", "NOTBLANK", "EQ", "NE", "GT", "LT", "GE", "LE", "NOT", "AND", "OR"};
    switch (n->Kind) {
    case enField: return n->Data.toString();
    case enConst:
        if (n->Data.isNull())
            return QStringLiteral("NULL");
        if (n->Data.typeId() == QMetaType::Int)
            return QString::number(n->Data.toInt());
        return "'" + n->Data.toString() + "'";
    case enOperator:
        return QString::fromLatin1(ops[n->Operator]) + "(" + dump(n->Left) + (n->Right ? "," + dump(n->Right) : QString()) + ")";
    }
    return {};
}

struct Case {
    const char* text;
    bool byLabel;
    int options;
    bool czech;
    const char* tree;    // empty: not checked
    const char* bytes;   // hex without blanks; empty: not checked
    const char* error;   // expected message (exact), empty for a valid text
};

// Hex with blanks and "|" allowed for reading.
QByteArray hex(const char* text)
{
    QByteArray h(text);
    h.replace(' ', "").replace('|', "");
    return QByteArray::fromHex(h);
}

const Case kCases[] = {
    // Comparisons with their encoding: header, nodes (class, operator, operands), literals.
    {"POCET > 5", false, 0, false, "GT(POCET,'5')",
     "0200 3800 ffff 0a00 3000 | 02000000 05000000 0c00 1800 | 04000000 0d000000 0300 0000"
     " | 05000000 0e000000 0500 0200 0600 | 504f43455400 0500", ""},
    // A constant on the left is mirrored: the same bytes as POCET > 5.
    {"5 < POCET", false, 0, false, "LT('5',POCET)",
     "0200 3800 ffff 0a00 3000 | 02000000 05000000 0c00 1800 | 04000000 0d000000 0300 0000"
     " | 05000000 0e000000 0500 0200 0600 | 504f43455400 0500", ""},
    {"NAZEV = 'Ab*'", false, 0, false, "EQ(NAZEV,'Ab*')",
     "0200 3d00 ffff 0a00 3400 | 03000000 03000000 0000 0200 1000 1c00 | 04000000 0d000000 0200 0000"
     " | 05000000 0e000000 0100 0300 0600 | 4e415a455600 416200", ""},
    {"NAZEV = null", false, 0, false, "EQ(NAZEV,NULL)",
     "0200 2600 ffff 0a00 2000 | 01000000 01000000 0a00 | 04000000 0d000000 0200 0000 | 4e415a455600", ""},
    {"NAZEV <> NULL", false, 0, false, "NE(NAZEV,NULL)",
     "0200 2600 ffff 0a00 2000 | 01000000 02000000 0a00 | 04000000 0d000000 0200 0000 | 4e415a455600", ""},
    {"AKTIVNI", false, 0, false, "AKTIVNI",
     "0200 3a00 ffff 0a00 3000 | 02000000 04000000 0c00 1800 | 04000000 0d000000 0400 0000"
     " | 05000000 0e000000 0400 0200 0800 | 414b5449564e4900 0000", ""},
    {"NOT ID = 1", false, 0, false, "NOT(EQ(ID,'1'))",
     "0200 4100 ffff 0a00 3a00 | 01000000 09000000 0a00 | 02000000 03000000 1600 2200"
     " | 04000000 0d000000 0100 0000 | 05000000 0e000000 0600 0400 0300 | 494400 01000000", ""},
    {"~Datum narození~ >= '1.2.2024'", true, 0, false, "GE(~Datum narození~,'1.2.2024')",
     "0200 3a00 ffff 0a00 3000 | 02000000 07000000 0c00 1800 | 04000000 0d000000 0700 0000"
     " | 05000000 0e000000 0200 0400 0600 | 444154554d00 65460b00", ""},
    // BCD of precision 32 with the column's two decimals, rounded.
    {"SUMA = 12.345", false, 0, false, "EQ(SUMA,'12.345')",
     "0200 4700 ffff 0a00 3000 | 02000000 03000000 0c00 1800 | 04000000 0d000000 0600 0000"
     " | 05000000 0e000000 0800 1200 0500 | 53554d4100 2002 0000000000000000000000000000 1235", ""},
    // "*" alone is the text itself; without partial compares "Ab*" is compared whole.
    {"NAZEV = '*'", false, 0, false, "EQ(NAZEV,'*')",
     "0200 3800 ffff 0a00 3000 | 02000000 03000000 0c00 1800 | 04000000 0d000000 0200 0000"
     " | 05000000 0e000000 0100 0200 0600 | 4e415a455600 2a00", ""},
    {"NAZEV = 'Ab*'", false, foNoPartialCompare, false, "EQ(NAZEV,'Ab*')",
     "0200 3a00 ffff 0a00 3000 | 02000000 03000000 0c00 1800 | 04000000 0d000000 0200 0000"
     " | 05000000 0e000000 0100 0400 0600 | 4e415a455600 41622a00", ""},
    {"NAZEV <> 'ab'", false, foCaseInsensitive, false, "NE(NAZEV,'ab')",
     "0200 3d00 ffff 0a00 3400 | 03000000 04000000 0100 0000 1000 1c00 | 04000000 0d000000 0200 0000"
     " | 05000000 0e000000 0100 0300 0600 | 4e415a455600 616200", ""},
    {"ID = POCET", false, 0, false, "EQ(ID,POCET)",
     "0200 3700 ffff 0a00 2e00 | 02000000 03000000 0c00 1800 | 04000000 0d000000 0100 0000"
     " | 04000000 0d000000 0300 0300 | 494400 504f43455400", ""},

    // Precedence, chains, keywords in any case.
    {"ID = 1 OR ID = 2 AND POCET > 3", false, 0, false, "OR(EQ(ID,'1'),AND(EQ(ID,'2'),GT(POCET,'3')))", "", ""},
    {"(ID = 1 OR ID = 2) AND POCET > 3", false, 0, false, "AND(OR(EQ(ID,'1'),EQ(ID,'2')),GT(POCET,'3'))", "", ""},
    {"AKTIVNI or AKTIVNI Or AKTIVNI", false, 0, false, "OR(OR(AKTIVNI,AKTIVNI),AKTIVNI)", "", ""},
    {"not AKTIVNI and AKTIVNI = TRUE", false, 0, false, "AND(NOT(AKTIVNI),EQ(AKTIVNI,1))", "", ""},
    {"AKTIVNI = false", false, 0, false, "EQ(AKTIVNI,0)", "", ""},
    {"[NAZEV] = 'O''Hara'", false, 0, false, "EQ(NAZEV,'O'Hara')", "", ""},
    {"CENA >= -2.5e+1", false, 0, false, "GE(CENA,'-2.5e+1')", "", ""},
    // Labels: a plain word is a label too; a hidden field is not offered.
    {"~Název~ = 'x' AND ID > 0", true, 0, false, "AND(EQ(~Název~,'x'),GT(ID,'0'))", "", ""},
    {"NAZEV = 'x'", true, 0, false, "", "", "Pole 'NAZEV' nelze použít ve výrazu filtru"},
    {"~Poznámka~ = 'x'", true, 0, false, "", "", "Pole '~Poznámka~' nelze použít ve výrazu filtru"},
    // Czech letters continue a symbol only on a Czech system.
    {"ČÍSLO = 1", false, 0, true, "EQ(ČÍSLO,'1')", "", ""},
    {"ČÍSLO = 1", false, 0, false, "", "", "Výraz filtru byl nesprávně zakončen"},

    // Errors, word for word.
    {"", false, 0, false, "", "", "Očekáván výraz, ale 'nic' nalezeno"},
    {"ID = )", false, 0, false, "", "", "Očekáván výraz, ale '')'' nalezeno"},
    {"ID = 1 B", false, 0, false, "", "", "Výraz filtru byl nesprávně zakončen"},
    {"ID = 1 = 2", false, 0, false, "", "", "Výraz filtru byl nesprávně zakončen"},
    {"NOT NOT AKTIVNI", false, 0, false, "", "", "Výraz filtru byl nesprávně zakončen"},
    {"(ID = 1", false, 0, false, "", "", "')' očekáván, ale nic nalezeno"},
    {"(ID = 1 ID", false, 0, false, "", "", "')' očekáván, ale 'ID' nalezeno"},
    {"NAZEV = 'abc", false, 0, false, "", "", "Neukončená řetězcová konstanta"},
    {"[NAZEV = 'a'", false, 0, false, "", "", "Neukončené jméno pole"},
    {"~Název = 'a'", true, 0, false, "", "", "Neukončené jméno pole"},
    {"ID = #", false, 0, false, "", "", "Neplatný filtr výrazu: '#'"},
    {"NAZEV > NULL", false, 0, false, "", "", "NULL dovoleno pouze s '=' a '<>'"},
    {"POCET = 40000", false, 0, false, "", "", "Konstanta je mimo rozsah"},
    {"POCET = -32769", false, 0, false, "", "", "Konstanta je mimo rozsah"},
    // An integer beyond 32 bits is refused, not wrapped.
    {"ID = 4294967297", false, 0, false, "", "", "Konstanta je mimo rozsah"},
    {"ID = 99999999999999999999", false, 0, false, "", "", "Konstanta je mimo rozsah"},
    {"SUMA = 123456789012345678901234567890123", false, 0, false, "", "", "Konstanta je mimo rozsah"},
    {"ID = 1-2", false, 0, false, "", "", "'1-2' is not a valid integer value"},
    {"DATUM = 'včera'", false, 0, false, "", "", "'včera' is not a valid date"},
    {"NAZEV", false, 0, false, "", "", "Pole 'NAZEV' není typu Boolean"},
    {"5", false, 0, false, "", "", "Nesprávně sestavený výraz filtru"},
    {"POZNAMKA = 'x'", false, 0, false, "", "", "Pole 'POZNAMKA' nelze použít ve výrazu filtru"},
};

class ParserTest : public FilterTest {
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        FilterTest::TearDown();
    }
};

} // namespace

TEST_F(ParserTest, ExpressionsGiveTheirTreesBytesAndErrors)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(c.czech ? QLocale(QLocale::Czech, QLocale::CzechRepublic) : QLocale::c());
        const QString text = QString::fromUtf8(c.text);
        try {
            TQELExprParser parser(table, c.byLabel, TFilterOptions::fromInt(c.options), text);
            EXPECT_STREQ("", c.error) << "parsed";
            if (*c.tree) {
                EXPECT_EQ(QString::fromUtf8(c.tree), dump(parser.Root()));
            }
            if (*c.bytes) {
                EXPECT_EQ(hex(c.bytes).toHex(' ').toStdString(), parser.FilterData().toHex(' ').toStdString());
                EXPECT_EQ(parser.DataSize(), parser.FilterData().size());
            }
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(QString::fromUtf8(c.error), e.message());
        }
    }
}

// Without labels a field name that the table lacks fails with the table's own message.
TEST_F(ParserTest, AnUnknownNameFailsWithTheDatasetsMessage)
{
    try {
        TQELExprParser parser(table, false, {}, QStringLiteral("CHYBI = 1"));
        FAIL() << "parsed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("'CHYBI'")) << e.message().toStdString();
    }
}
