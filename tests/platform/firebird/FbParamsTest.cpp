// Values of other types given to a parameter are converted to the parameter's type, and a
// value that does not convert is refused with a message naming the parameter.

#include "FbFixture.h"

#include "platform/Exception.h"

#include <QDateTime>

namespace {

struct ConversionCase {
    const char* name;
    const char* columnType;
    QVariant value;
    QVariant expected;
};

std::vector<ConversionCase> conversionCases()
{
    return {
        {"text_to_integer", "integer", QStringLiteral(" 42 "), 42},
        {"text_to_numeric", "numeric(10,2)", QStringLiteral("21.50"), 21.5},
        {"text_to_numeric_rounds_half_up", "numeric(10,2)", QStringLiteral("-0.125"), -0.13},
        {"text_with_exponent_to_bigint", "bigint", QStringLiteral("1.5e3"), QVariant(qlonglong(1500))},
        {"double_to_numeric_keeps_decimal", "numeric(10,2)", 1.005, 1.01},
        {"double_to_integer_rounds", "integer", 2.5, 3},
        {"integer_to_numeric", "numeric(10,2)", 7, 7.0},
        {"text_to_double", "double precision", QStringLiteral("3.25"), 3.25},
        {"integer_to_text", "varchar(20)", 123, QStringLiteral("123")},
        {"double_to_text_shortest", "varchar(20)", 21.0, QStringLiteral("21")},
        {"fraction_to_text", "varchar(20)", 0.1, QStringLiteral("0.1")},
        {"iso_text_to_date", "date", QStringLiteral("2024-02-01"), QDate(2024, 2, 1)},
        {"czech_text_to_date", "date", QStringLiteral("1.2.2024"), QDate(2024, 2, 1)},
        {"timestamp_to_date", "date", QDateTime(QDate(2024, 2, 1), QTime(13, 30)), QDate(2024, 2, 1)},
        {"date_to_timestamp", "timestamp", QDate(2024, 2, 1), QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
        {"text_to_timestamp", "timestamp", QStringLiteral("1.2.2024 7:05:00"),
         QDateTime(QDate(2024, 2, 1), QTime(7, 5))},
        {"text_to_time", "time", QStringLiteral("7:05"), QTime(7, 5)},
        {"text_to_boolean", "boolean", QStringLiteral("true"), true},
        {"number_to_boolean", "boolean", 0, false},
        {"bytes_to_text", "varchar(10)", QByteArray("abc"), QStringLiteral("abc")},
        {"text_to_memo", "blob sub_type text", QStringLiteral("Žluťoučký"), QStringLiteral("Žluťoučký")},
        {"blank_text_to_integer_is_null", "integer", QStringLiteral("  "), QVariant()},
        {"blank_text_to_date_is_null", "date", QString(), QVariant()},
        {"invalid_variant_is_null", "varchar(10)", QVariant(), QVariant()},
    };
}

class FbConversion : public FbTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(FbConversion, StoresTheConvertedValue)
{
    const ConversionCase& c = GetParam();
    exec(QStringLiteral("create table T (V %1)").arg(QLatin1String(c.columnType)));
    run(QStringLiteral("insert into T values (?)"), {c.value});
    const QVariant read = scalar(QStringLiteral("select V from T"));
    EXPECT_EQ(read.metaType(), c.expected.metaType());
    EXPECT_EQ(read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Params, FbConversion, ::testing::ValuesIn(conversionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* columnType;
    QVariant value;
};

class FbRefusal : public FbTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FbRefusal, NamesTheParameterAndStoresNothing)
{
    const RefusalCase& c = GetParam();
    exec(QStringLiteral("create table T (A integer, V %1)").arg(QLatin1String(c.columnType)));
    auto insert = db->prepare(QStringLiteral("insert into T values (?, ?)"));
    insert->setParam(0, 1);
    try {
        insert->setParam(1, c.value);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Parameter 2:"))) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from T")), QVariant(qlonglong(0)));
}

INSTANTIATE_TEST_SUITE_P(Params, FbRefusal,
                         ::testing::Values(RefusalCase{"letters_to_integer", "integer", QStringLiteral("12a")},
                                           RefusalCase{"comma_to_numeric", "numeric(10,2)", QStringLiteral("1,5")},
                                           RefusalCase{"too_big_for_smallint", "smallint", 40000},
                                           RefusalCase{"too_big_for_numeric", "numeric(18,2)", 1e17},
                                           RefusalCase{"letters_to_double", "double precision", QStringLiteral("x")},
                                           RefusalCase{"bad_date_text", "date", QStringLiteral("31.2.2024")},
                                           RefusalCase{"date_to_integer", "integer", QDate(2024, 1, 1)},
                                           RefusalCase{"word_to_boolean", "boolean", QStringLiteral("maybe")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FbTest, TooLongTextIsRefusedByTheEngineNotCut)
{
    exec(QStringLiteral("create table T (S varchar(5))"));
    auto insert = db->prepare(QStringLiteral("insert into T values (?)"));
    insert->setParam(0, QStringLiteral("příliš dlouhé"));
    try {
        insert->execute();
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("string right truncation"))) << e.what();
    }
    // The same prepared statement takes a fitting value afterwards.
    insert->setParam(0, QStringLiteral("krátké"));
    EXPECT_THROW(insert->execute(), EDBEngineError);   // 6 characters do not fit either
    insert->setParam(0, QStringLiteral("čtyři"));
    insert->execute();
    EXPECT_EQ(rows(QStringLiteral("select S from T")), QList<QVariantList>({{QStringLiteral("čtyři")}}));
}

// A text with a character the connection's code page lacks would reach the server with '?' in
// its place: as a bound value, and written into a statement, it is refused with the error a
// field value gets, and nothing is stored.
TEST_F(FbTest, TextsTheConnectionsCodePageCannotHoldAreRefused)
{
    exec(QStringLiteral("create table T (S varchar(20), B blob sub_type text)"));
    const QString expected = QStringLiteral("'Bjørn' není platná hodnota ve znakové sadě windows-1250 (znak 'ø')");
    for (const char* sql : {"insert into T (S) values (?)", "insert into T (B) values (?)"}) {
        SCOPED_TRACE(sql);
        auto insert = db->prepare(QString::fromLatin1(sql));
        try {
            insert->setParam(0, QStringLiteral("Bjørn"));
            insert->execute();
            FAIL() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    try {
        db->prepare(QStringLiteral("insert into T (S) values ('Bjørn')"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from T")), QList<QVariantList>({{0}}));
}

TEST_F(FbTest, ParameterIndexOutOfRangeIsAnError)
{
    auto statement = db->prepare(QStringLiteral("select 1 from RDB$DATABASE where 1 = ?"));
    EXPECT_EQ(statement->params().size(), 1);
    EXPECT_THROW(statement->setParam(1, 1), EDatabaseError);
    EXPECT_THROW(statement->setParam(-1, 1), EDatabaseError);
}

TEST_F(FbTest, PreparedInsertIsReusedWithChangingValues)
{
    exec(QStringLiteral("create table T (ID integer, S varchar(10), M blob sub_type text)"));
    auto insert = db->prepare(QStringLiteral("insert into T values (?, ?, ?)"));
    EXPECT_EQ(insert->kind(), fb::Statement::Insert);
    for (int i = 0; i < 100; ++i) {
        insert->setParam(0, i);
        insert->setParam(1, i % 3 ? QVariant(QStringLiteral("ř%1").arg(i)) : QVariant());
        insert->setParam(2, QStringLiteral("memo %1").arg(i));
        insert->execute();
        EXPECT_EQ(insert->affectedRows(), 1);
    }
    EXPECT_EQ(rows(QStringLiteral("select S, M from T where ID in (3, 4) order by ID")),
              QList<QVariantList>({{QVariant(), QStringLiteral("memo 3")},
                                   {QStringLiteral("ř4"), QStringLiteral("memo 4")}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from T where S is null")), QVariant(qlonglong(34)));
}

} // namespace
