// The statements of the lookup edit's checks as texts: the comparison forms, the typed text
// always a quoted literal, the condition put into a query lookup's SQL, and the column names
// read from a select list.

#include "controls/lookupedit/QEL_DB_Controls_LookupSql.h"
#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

TEST(LookupSql, TableStatements)
{
    const QStringList supplierColumns{"PARTNER", "PARTNER_NAZEV", "IDENTIFIKATOR", "ID_PARTNER", "ID_TRIDA_PARTNERA"};
    const QStringList supplierFilter{"ID_PREDEK=-3"};
    struct Case {
        const char* name;
        QString field;
        QString text;
        TLookupCompare compare;
        QString expected;
    };
    const Case cases[] = {
        {"the supplier check", "PARTNER", "ALFAVET", TLookupCompare::Collate,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE PARTNER "
         "collate PXW_CSY = 'ALFAVET' collate PXW_CSY AND ID_PREDEK=-3"},
        {"an apostrophe on the server", "PARTNER", "O'Neil", TLookupCompare::Collate,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE PARTNER "
         "collate PXW_CSY = 'O''Neil' collate PXW_CSY AND ID_PREDEK=-3"},
        {"a text that would close the literal", "PARTNER", "x' OR 1=1 --", TLookupCompare::Collate,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE PARTNER "
         "collate PXW_CSY = 'x'' OR 1=1 --' collate PXW_CSY AND ID_PREDEK=-3"},
        {"desktop tables", "PARTNER", "d'Arc", TLookupCompare::Upper,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE "
         "UPPER(PARTNER) = UPPER('d''Arc') AND ID_PREDEK=-3"},
        {"case-sensitive", "PARTNER", "it's", TLookupCompare::CaseSensitive,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE PARTNER = "
         "'it''s' AND ID_PREDEK=-3"},
        {"a key value, compared exactly", "ID_PARTNER", "2' or '1'='1", TLookupCompare::CaseSensitive,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE ID_PARTNER "
         "= '2'' or ''1''=''1' AND ID_PREDEK=-3"},
        {"the case folded on the server", "PARTNER", "živa", TLookupCompare::FoldedCollate,
         "SELECT PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA FROM PARTNER WHERE "
         "UPPER(PARTNER collate PXW_CSY) = UPPER('živa' collate PXW_CSY) AND ID_PREDEK=-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableLookupSql(supplierColumns, "PARTNER", LookupComparison(c.field, c.text, c.compare),
                                 supplierFilter),
                  c.expected);
    }
    // A stored key looked up for its display text, and a statement with a caller's condition.
    EXPECT_EQ(TableLookupSql({"PARTNER"}, "PARTNER",
                             LookupComparison("ID_PARTNER", "7'", TLookupCompare::CaseSensitive), {"ID_PREDEK=-3"}),
              "SELECT PARTNER FROM PARTNER WHERE ID_PARTNER = '7''' AND ID_PREDEK=-3");
    EXPECT_EQ(TableLookupSql({"A", "B"}, "T", {}, {"X=1", "Y=2"}), "SELECT A, B FROM T AND X=1 AND Y=2");
}

TEST(LookupSql, ConditionInAQueryLookup)
{
    const QString comparison = LookupComparison("P.PARTNER", "abc", TLookupCompare::Collate);
    struct Case {
        const char* name;
        QString sql;
        QString base;
        QStringList filter;
        QString expected;
    };
    const Case cases[] = {
        {"before ORDER BY", "SELECT P.PARTNER, P.PARTNER_NAZEV\r\nFROM PARTNER P\r\nORDER BY P.PARTNER", {},
         {"P.ID_PREDEK=-3"},
         "SELECT P.PARTNER, P.PARTNER_NAZEV\r\nFROM PARTNER P\r\nWHERE P.PARTNER collate PXW_CSY = 'abc' collate "
         "PXW_CSY AND P.ID_PREDEK=-3 ORDER BY P.PARTNER"},
        {"after an existing WHERE", "SELECT P.PARTNER FROM PARTNER P\r\nWHERE P.AKTIVNI='A'", {}, {},
         "SELECT P.PARTNER FROM PARTNER P\r\nWHERE P.PARTNER collate PXW_CSY = 'abc' collate PXW_CSY AND "
         "P.AKTIVNI='A'"},
        {"lower-case where", "select p.partner from partner p where p.aktivni='A'", {}, {},
         "select p.partner from partner p where P.PARTNER collate PXW_CSY = 'abc' collate PXW_CSY AND "
         "p.aktivni='A'"},
        {"before GROUP BY", "SELECT P.PARTNER, COUNT(*) FROM PARTNER P GROUP BY P.PARTNER", "P.ID>0", {},
         "SELECT P.PARTNER, COUNT(*) FROM PARTNER P WHERE P.ID>0 and P.PARTNER collate PXW_CSY = 'abc' collate "
         "PXW_CSY GROUP BY P.PARTNER"},
        {"appended", "SELECT P.PARTNER FROM PARTNER P", {}, {"A=1", "B=2"},
         "SELECT P.PARTNER FROM PARTNER P WHERE P.PARTNER collate PXW_CSY = 'abc' collate PXW_CSY AND A=1 AND B=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsertLookupCondition(c.sql, c.base, comparison, c.filter), c.expected);
    }
    // Without a comparison or a condition the text stays as it is.
    EXPECT_EQ(InsertLookupCondition("SELECT A FROM T", {}, {}, {}), "SELECT A FROM T");
    // A typed apostrophe stays inside the literal.
    EXPECT_EQ(InsertLookupCondition("SELECT A FROM T ORDER BY A", {}, LookupComparison("A", "a'b", TLookupCompare::Upper), {}),
              "SELECT A FROM T WHERE UPPER(A) = UPPER('a''b') ORDER BY A");
}

TEST(LookupSql, SelectListNames)
{
    struct Case {
        const char* name;
        QStringList sql;
        QStringList expected;
    };
    const Case cases[] = {
        {"plain", {"SELECT PARTNER, PARTNER_NAZEV FROM PARTNER"}, {"PARTNER", "PARTNER_NAZEV"}},
        {"qualified and aliased over lines",
         {"select p.Partner,", "  p.PARTNER_NAZEV as Nazev,", "  t.TRIDA", "from PARTNER p", "join T t on t.ID = p.ID"},
         {"PARTNER", "NAZEV", "TRIDA"}},
        {"functions left out",
         {"SELECT COALESCE(P.PARTNER, 'x,y') AS KOD, (SELECT MAX(ID) FROM X) AS M, P.ID FROM PARTNER P"},
         {"KOD", "M", "ID"}},
        {"FROM on its own line", {"SELECT A,", "B", "FROM", "T"}, {"A", "B"}},
        {"a repeated name once", {"SELECT T.A, U.A, B FROM T, U"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList columns{"left over"};
        ParseSelectFields(c.sql, columns);
        EXPECT_EQ(columns, c.expected);
    }
    EXPECT_EQ(RemoveParenthesisGroup("a(b(c)d)e(f)"), "ae(f)");
    EXPECT_EQ(RemoveParenthesisGroup("a(b(c)"), "");
    EXPECT_EQ(RemoveParenthesisGroup("abc"), "abc");
}
