// Raw cursor records and native field buffers: a field of a cursor's record, conversions
// between native buffers, and a native value written into a dataset's active record.

#include "TablesFixture.h"
#include "foundation/QEL_DB_Utilities_Raw.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "support/FieldLayout.h"
#include "support/TestDatabases.h"

#include <cstring>

namespace {

using tables::TablesTest;

QByteArray text(const char* s)
{
    QByteArray b = CodePage::windows1250().encode(QString::fromUtf8(s));
    b.append('\0');
    return b;
}

TEST_F(TablesTest, FieldOfARawCursorRecord)
{
    fb->open();
    hDBICur cur = nullptr;
    Check(DbiQExecDirect(*fb, qrylangSQL,
                         "select PARTNER, ID_PARTNER, POZNAMKA, DATUM, POCET, AKTIVNI from PARTNER where ID_PARTNER in (2, 3) order by ID_PARTNER",
                         &cur));
    QVariant v = "stale";
    GetBDEFieldValue(cur, 1, nullptr, v);   // before the first record: reads it
    EXPECT_EQ(v, QVariant("Bach"));
    struct Case {
        std::uint16_t field;
        QVariant expected;
    } onBach[] = {{2, 2}, {3, QString::fromUtf8("dlouhá poznámka o Bachovi")}, {4, QDate(2024, 2, 2)}, {5, 2}};
    for (const Case& c : onBach) {
        GetBDEFieldValue(cur, c.field, nullptr, v);
        EXPECT_EQ(v, c.expected) << c.field;
    }
    Check(DbiGetNextRecord(cur, dbiNOLOCK, nullptr, nullptr));
    GetBDEFieldValue(cur, 3, nullptr, v);   // a blob of size 0
    EXPECT_FALSE(v.isValid());
    GetBDEFieldValue(cur, 5, nullptr, v);
    EXPECT_EQ(v, QVariant(-1));
    GetBDEFieldValue(cur, 4, nullptr, v);   // blank
    EXPECT_FALSE(v.isValid());
    try {
        GetBDEFieldValue(cur, 6, nullptr, v);
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.errorCode(), DBIERR_NOTSUPPORTED);
    }
    try {
        GetBDEFieldValue(cur, 0, nullptr, v);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Field number is 1 based");
    }
    EXPECT_EQ(DbiGetNextRecord(cur, dbiNOLOCK, nullptr, nullptr), DBIERR_EOF);
    v = "stale";
    GetBDEFieldValue(cur, 1, nullptr, v);   // at the end
    EXPECT_FALSE(v.isValid());
    CloseBDECursor(cur);
    EXPECT_EQ(cur, nullptr);
    CloseBDECursor(cur);
}

TEST_F(TablesTest, ConversionsBetweenNativeBuffers)
{
    const std::int32_t day = nativeDayCount(QDate(2024, 2, 1));
    const std::int16_t minus5 = -5, yes = 1;
    const std::int32_t n256 = 256;
    const double price = 12.3456;
    struct Case {
        FieldType from, to;
        QByteArray source;
        QVariant expected;   // read back from the destination as `to`
    } cases[] = {
        {ftString, ftInteger, text("123"), 123},
        {ftString, ftFloat, text("12,5"), 12.5},
        {ftString, ftDate, text("1.2.2024"), QDate(2024, 2, 1)},
        {ftInteger, ftString, QByteArray(reinterpret_cast<const char*>(&n256), 4), "256"},
        {ftSmallint, ftInteger, QByteArray(reinterpret_cast<const char*>(&minus5), 2), -5},
        {ftBoolean, ftString, QByteArray(reinterpret_cast<const char*>(&yes), 2), "True"},
        {ftDate, ftString, QByteArray(reinterpret_cast<const char*>(&day), 4), "1.2.2024"},
        {ftDate, ftDateTime, QByteArray(reinterpret_cast<const char*>(&day), 4), QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
        {ftFloat, ftBCD, QByteArray(reinterpret_cast<const char*>(&price), 8), 12.3456},
        {ftString, ftBoolean, text("T"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.from).toStdString() + " -> " + fieldTypeName(c.to).toStdString());
        char dest[64] = {};
        SetBDEFieldValue(c.from, c.to, c.source.constData(), dest, sizeof dest);
        QVariant got;
        switch (c.to) {
        case ftString: got = CodePage::windows1250().decode(dest, qsizetype(std::strlen(dest))); break;
        case ftInteger: got = int(*reinterpret_cast<std::int32_t*>(dest)); break;
        case ftFloat: got = *reinterpret_cast<double*>(dest); break;
        case ftBoolean: got = *reinterpret_cast<std::int16_t*>(dest) != 0; break;
        case ftBCD: got = BcdToCurr(*reinterpret_cast<TNativeBcd*>(dest)); break;
        default: got = nativeToVariant(nativeFieldType(c.to), dest, 8); break;
        }
        EXPECT_EQ(got, c.expected);
    }

    // An empty text only clears the first byte.
    char dest[4] = {'x', 'y', 'z', 'w'};
    SetBDEFieldValue(ftString, ftInteger, "", dest);
    EXPECT_EQ(QByteArray(dest, 4), QByteArray("\0yzw", 4));
    // A text cut to the room the destination has.
    char small[4];
    SetBDEFieldValue(ftString, ftString, text("abcdef").constData(), small, sizeof small);
    EXPECT_EQ(QByteArray(small), "abc");

    struct Bad {
        FieldType from, to;
        const char* message;
    } bad[] = {
        {ftString, ftBlob, "Položka 'ftBlob' je nepodporovaného typu"},
        {ftUnknown, ftString, "Položka 'ftUnknown' je neznámého typu"},
        {ftGraphic, ftString, "Položka 'ftGraphic' je nepodporovaného typu"},
        {ftString, ftInteger, "abc"},
    };
    for (const Bad& b : bad) {
        char out[16];
        const QByteArray source = text(b.to == ftInteger ? "abc" : "1");
        try {
            SetBDEFieldValue(b.from, b.to, source.constData(), out, sizeof out);
            ADD_FAILURE() << b.message;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.message))) << e.what();
        }
    }
}

TEST_F(TablesTest, FieldTextGoesIntoTheActiveRecord)
{
    Table t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    // The messages name a field as users know it, by its label.
    t.setFieldDisplays({testsupport::fieldLayout("DATUM", {}, 0, QStringLiteral("Datum založení")),
                        testsupport::fieldLayout("TOTAL", {}, 0, QStringLiteral("Celkem"))},
                       false);
    t.open();
    Field& name = t.fieldByName("PARTNER");
    const QByteArray novy = text("Nový");
    try {
        SetFieldText(&name, novy.constData());
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Dataset není v editovacím nebo vkládacím módu"));
    }
    t.next();   // Bach, with a memo
    t.edit();
    SetFieldText(&name, novy.constData());
    EXPECT_EQ(name.asString(), QString::fromUtf8("Nový"));
    const std::int32_t day = nativeDayCount(QDate(2025, 1, 2));
    SetFieldText(&t.fieldByName("DATUM"), &day);
    EXPECT_EQ(t.fieldByName("DATUM").value(), QVariant(QDate(2025, 1, 2)));
    SetFieldText(&t.fieldByName("POZNAMKA"), nullptr);   // nil clears a memo
    EXPECT_TRUE(t.fieldByName("POZNAMKA").isNull());
    SetFieldText(&t.fieldByName("POCET"), nullptr);
    EXPECT_TRUE(t.fieldByName("POCET").isNull());
    try {
        SetFieldText(&t.fieldByName("TOTAL"), &day);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Pole 'Celkem' nelze modifikovat"));
    }
    t.post();
    t.refresh();
    EXPECT_EQ(name.asString(), QString::fromUtf8("Nový"));

    char* buffer = nullptr;
    EXPECT_TRUE(GetActiveRecordBuffer(&t, buffer));

    // In the set-key state a field outside the order is refused; the key is no record, so
    // there is no active record buffer and an index field takes nothing either.
    t.setIndexFieldNames("PARTNER");
    t.setKey();
    buffer = nullptr;
    EXPECT_FALSE(GetActiveRecordBuffer(&t, buffer));
    EXPECT_EQ(buffer, nullptr);
    try {
        SetFieldText(&t.fieldByName("DATUM"), &day);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Pole 'Datum založení' není indexováno a nelze jej modifikovat"));
    }
    const QByteArray novak = text("Novák");
    SetFieldText(&name, novak.constData());
    EXPECT_TRUE(name.isNull());
    t.cancel();

    t.close();
    EXPECT_FALSE(GetActiveRecordBuffer(&t, buffer));
    EXPECT_EQ(buffer, nullptr);
}

// A table whose records are given their new values (the state in which the new values of a
// record are read and written, entered only from within the dataset layer).
class NewValueTable : public Table {
public:
    void giveNewValues(bool on) { setState(on ? dsNewValue : dsEdit); }
};

TEST_F(TablesTest, TheNewValueStateHasTheRecordAsItsActiveBuffer)
{
    NewValueTable t;
    t.setDatabaseName("TablesFB");
    t.setTableName("PARTNER");
    t.open();
    t.next();   // Bach
    const int id = t.fieldByName("ID_PARTNER").asInteger();
    t.edit();
    char* edited = nullptr;
    ASSERT_TRUE(GetActiveRecordBuffer(&t, edited));
    t.giveNewValues(true);
    char* buffer = nullptr;
    EXPECT_TRUE(GetActiveRecordBuffer(&t, buffer));
    EXPECT_EQ(buffer, edited);
    const QByteArray novy = text("Nová hodnota");
    SetFieldText(&t.fieldByName("PARTNER"), novy.constData());
    EXPECT_EQ(t.fieldByName("PARTNER").asString(), QString::fromUtf8("Nová hodnota"));
    t.giveNewValues(false);
    t.post();

    EXPECT_EQ(testsupport::fileRows(fbDir.filePath(QStringLiteral("tables.fdb")),
                                    QStringLiteral("select PARTNER from PARTNER where ID_PARTNER = %1").arg(id)),
              (QList<QVariantList>{{QString::fromUtf8("Nová hodnota")}}));
}

} // namespace
