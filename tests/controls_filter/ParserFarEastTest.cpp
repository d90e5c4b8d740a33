// Field names in filter expressions on Japanese, Chinese and Korean systems: the system's own
// characters make up names, "~" is part of a name rather than the start of a label, and
// half-width katakana count only on a Japanese system.

#include "FilterFixture.h"

#include "controls/filter/QEL_DB_Filter_Parser.h"
#include "platform/Exception.h"

#include <QLocale>

using namespace filtertest;

namespace {

struct FarEastCase {
    QLocale::Language language;
    const char* text;
    const char* field;   // the name the comparison's field node holds; empty on an error
    const char* error;
};

const FarEastCase kFarEastCases[] = {
    {QLocale::Japanese, "名前 = 'Adam'", "名前", ""},
    {QLocale::Japanese, "ｶﾅ > 15", "ｶﾅ", ""},
    {QLocale::Japanese, "名前~ = 'Adam'", "名前~", ""},
    {QLocale::Japanese, "~Datum narození~ = '1.2.2024'", "", "Výraz filtru byl nesprávně zakončen"},
    {QLocale::Japanese, "~Datum~ = '1.2.2024'", "", "Pole '~Datum~' nelze použít ve výrazu filtru"},
    {QLocale::Chinese, "名前 = 'Adam'", "名前", ""},
    {QLocale::Chinese, "ｶﾅ > 15", "", "Neplatný filtr výrazu: 'ｶ'"},
    {QLocale::Korean, "이름 >= 2", "이름", ""},
    // Elsewhere these characters are not names, and labels run between "~".
    {QLocale::Czech, "名前 = 'Adam'", "", "Neplatný filtr výrazu: '名'"},
    {QLocale::C, "名前~ = 'Adam'", "", "Neplatný filtr výrazu: '名'"},
    {QLocale::C, "~Datum narození~ = '1.2.2024'", "~Datum narození~", ""},
};

class ParserFarEast : public FilterTest {
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        FilterTest::TearDown();
    }
};

} // namespace

TEST_F(ParserFarEast, NamesAreMadeOfTheSystemsCharacters)
{
    label(QStringLiteral("NAZEV"), QStringLiteral("名前"));
    label(QStringLiteral("CENA"), QStringLiteral("ｶﾅ"));
    label(QStringLiteral("POCET"), QStringLiteral("이름"));
    for (const FarEastCase& c : kFarEastCases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(QLocale(c.language));
        try {
            TQELExprParser parser(table, true, TFilterOptions(), QString::fromUtf8(c.text));
            EXPECT_STREQ(c.error, "") << "parsed";
            ASSERT_EQ(parser.Root()->Kind, enOperator);
            ASSERT_NE(parser.Root()->Left, nullptr);
            EXPECT_EQ(parser.Root()->Left->Data.toString(), QString::fromUtf8(c.field));
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}
