// Values of every column type travel to the database and back unchanged.

#include "FbFixture.h"

#include <QDateTime>

namespace {

QString longCzechText()
{
    QString text;
    while (text.size() < 70000)
        text += QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. ĚŠČŘŽÝÁÍÉŮÚ\n");
    return text;
}

QByteArray binaryData(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return data;
}

struct ValueCase {
    const char* name;
    const char* columnType;
    QString literal;      // SQL literal of the same value; empty where there is none
    QVariant value;       // written as a parameter
    QVariant expected;    // read back, literal or parameter alike
    FieldType fieldType;
    int size = 0;
};

std::vector<ValueCase> valueCases()
{
    const QString czech = QStringLiteral("ěščřžýáíéůú ĚŠČŘŽ");
    return {
        {"czech_varchar", "varchar(40)", "'" + czech + "'", czech, czech, ftString, 40},
        {"char_keeps_padding", "char(5)", "'ab'", QStringLiteral("ab"), QStringLiteral("ab   "), ftString, 5},
        {"numeric", "numeric(10,2)", "21.50", 21.5, 21.5, ftBCD},
        {"numeric_negative_small", "numeric(4,1)", "-12.3", -12.3, -12.3, ftBCD},
        {"decimal_wide", "decimal(18,4)", "12345678901234.5678", 12345678901234.5678, 12345678901234.5678, ftBCD},
        {"double", "double precision", "3.14159265358979", 3.14159265358979, 3.14159265358979, ftFloat},
        {"float_reads_its_decimal", "float", "0.1", 0.1, 0.1, ftFloat},
        {"integer", "integer", "-2147483648", -2147483647 - 1, -2147483647 - 1, ftInteger},
        {"smallint", "smallint", "32767", 32767, 32767, ftSmallint},
        {"bigint", "bigint", "9223372036854775807", Q_INT64_C(9223372036854775807),
         QVariant(Q_INT64_C(9223372036854775807)), ftLargeint},
        {"date", "date", "'2024-02-29'", QDate(2024, 2, 29), QDate(2024, 2, 29), ftDate},
        {"date_year_one", "date", "'0001-01-01'", QDate(1, 1, 1), QDate(1, 1, 1), ftDate},
        {"time_ms", "time", "'07:05:00.123'", QTime(7, 5, 0, 123), QTime(7, 5, 0, 123), ftTime},
        {"timestamp", "timestamp", "'2023-12-31 23:59:59.999'", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)),
         QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)), ftDateTime},
        {"boolean_true", "boolean", "true", true, true, ftBoolean},
        {"boolean_false", "boolean", "false", false, false, ftBoolean},
        {"memo_short", "blob sub_type text", "'" + czech + "'", czech, czech, ftMemo},
        {"memo_over_64k", "blob sub_type text", {}, longCzechText(), longCzechText(), ftMemo},
        {"blob_over_64k", "blob sub_type binary", {}, binaryData(200000), binaryData(200000), ftBlob},
        {"blob_empty", "blob", {}, QByteArray(""), QByteArray(""), ftBlob},
        {"octets_char", "char(4) character set octets", "x'0001FEFF'", QByteArray("\x00\x01\xFE\xFF", 4),
         QByteArray("\x00\x01\xFE\xFF", 4), ftBytes, 4},
        {"octets_varchar", "varchar(10) character set octets", "x'00FF'", QByteArray("\x00\xFF", 2),
         QByteArray("\x00\xFF", 2), ftBytes, 10},
    };
}

class FbValues : public FbTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FbValues, RoundTripThroughParameterAndLiteral)
{
    const ValueCase& c = GetParam();
    exec(QStringLiteral("create table T (ID integer not null, V %1)").arg(QLatin1String(c.columnType)));
    run(QStringLiteral("insert into T (ID, V) values (1, ?)"), {c.value});
    run(QStringLiteral("insert into T (ID, V) values (2, ?)"), {QVariant()});
    if (!c.literal.isEmpty())
        exec(QStringLiteral("insert into T (ID, V) values (3, %1)").arg(c.literal));

    auto select = db->prepare(QStringLiteral("select V from T order by ID"));
    ASSERT_EQ(select->columns().size(), 1);
    const FieldDef& column = select->columns()[0];
    EXPECT_EQ(column.name, QStringLiteral("V"));
    EXPECT_EQ(column.type, c.fieldType);
    EXPECT_EQ(column.size, c.size);
    EXPECT_FALSE(column.required);

    select->execute();
    ASSERT_TRUE(select->fetch());
    QVariant read = select->value(0);
    EXPECT_EQ(read.metaType(), c.expected.metaType());
    EXPECT_EQ(read, c.expected);

    ASSERT_TRUE(select->fetch());
    EXPECT_TRUE(select->isNull(0));
    EXPECT_FALSE(select->value(0).isValid());

    if (!c.literal.isEmpty()) {
        ASSERT_TRUE(select->fetch());
        read = select->value(0);
        EXPECT_EQ(read.metaType(), c.expected.metaType());
        EXPECT_EQ(read, c.expected);
    }
    EXPECT_FALSE(select->fetch());
    EXPECT_FALSE(select->cursorOpen());
}

INSTANTIATE_TEST_SUITE_P(Types, FbValues, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FbTest, NumericColumnDescribesPrecisionAndScale)
{
    exec(QStringLiteral("create table T (N numeric(10,2) not null)"));
    auto select = db->prepare(QStringLiteral("select N as PRICE from T"));
    const FieldDef column = select->columns().value(0);
    EXPECT_EQ(column.name, QStringLiteral("PRICE"));
    EXPECT_EQ(column.type, ftBCD);
    EXPECT_EQ(column.scale, 2);
    EXPECT_TRUE(column.required);
}

TEST_F(FbTest, CzechCollationComparesAsTheServerDefinesIt)
{
    exec(QStringLiteral("create table T (S varchar(20))"));
    for (const char* word : {"ivan", "chléb", "čaj", "hrad", "cukr", "čau", "ČAU", "cau"})
        run(QStringLiteral("insert into T values (?)"), {QString::fromUtf8(word)});

    // The literal must reach the server in WIN1250 for this collation to apply at all.
    EXPECT_EQ(rows(QStringLiteral("select S from T where S = 'ČAU' collate PXW_CSY")),
              QList<QVariantList>({{QStringLiteral("ČAU")}}));
    EXPECT_EQ(rows(QStringLiteral("select S from T where upper(S) = 'ČAU' order by S")),
              QList<QVariantList>({{QStringLiteral("ČAU")}, {QStringLiteral("čau")}}));
    QStringList order;
    for (const auto& row : rows(QStringLiteral(
             "select S from T where S in ('ivan', 'chléb', 'čaj', 'hrad', 'cukr') order by S collate PXW_CSY")))
        order << row[0].toString();
    EXPECT_EQ(order, QStringList({"cukr", "čaj", "hrad", "chléb", "ivan"}));
}

TEST_F(FbTest, RowKeyReadsAsBytesAndFindsTheRowAgain)
{
    exec(QStringLiteral("create table T (ID integer, S varchar(10))"));
    run(QStringLiteral("insert into T values (?, ?)"), {1, QStringLiteral("a")});
    run(QStringLiteral("insert into T values (?, ?)"), {2, QStringLiteral("b")});
    auto select = db->prepare(QStringLiteral("select T.RDB$DB_KEY, T.ID from T where ID = 2"));
    EXPECT_EQ(select->columns()[0].type, ftBytes);
    select->execute();
    ASSERT_TRUE(select->fetch());
    const QByteArray key = select->value(0).toByteArray();
    EXPECT_EQ(key.size(), 8);
    select->closeCursor();
    run(QStringLiteral("update T set S = ? where RDB$DB_KEY = ?"), {QStringLiteral("ž"), key});
    EXPECT_EQ(rows(QStringLiteral("select ID, S from T order by ID")),
              QList<QVariantList>({{1, QStringLiteral("a")}, {2, QStringLiteral("ž")}}));
}

TEST_F(FbTest, ColumnAliasesAndCzechNames)
{
    auto select = db->prepare(QStringLiteral("select 1 as \"Částka\", 'x' as A from RDB$DATABASE"));
    ASSERT_EQ(select->columns().size(), 2);
    EXPECT_EQ(select->columns()[0].name, QStringLiteral("Částka"));
    EXPECT_EQ(select->columns()[1].name, QStringLiteral("A"));
}

} // namespace
