// Money rounding by a price list's step and style, and the small helpers of the same unit.

#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"

#include <QObject>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct RoundCase {
    long double value;
    unsigned char step;
    unsigned char style;
    long double result;
    double difference;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << double(c.value) << " step " << int(c.step) << " style " << int(c.style);
}

class RoundMoneyTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundMoneyTable, GivesTheAmountAndTheDifference)
{
    const RoundCase& c = GetParam();
    double difference = 12345;
    const long double result = RoundMoney(c.style, c.step, difference, c.value);
    EXPECT_NEAR(double(result), double(c.result), 1e-9);
    EXPECT_NEAR(difference, c.difference, 1e-9);
}

// Step codes: 0 = 0.50, 1 = 1, 2 = 5, 3 = 10, 4 = 0.10, 5 = 0.01, other = cents only.
// Styles: 0 = none, 1 = nearest, 2 = up, 3 = down.
INSTANTIATE_TEST_SUITE_P(PositiveAmounts, RoundMoneyTable, ::testing::Values(
    RoundCase{12.34L, 0, 1, 12.50L, 0.16},
    RoundCase{12.74L, 0, 1, 12.50L, -0.24},
    RoundCase{12.24L, 0, 1, 12.00L, -0.24},
    RoundCase{12.99L, 0, 3, 12.50L, -0.49},
    RoundCase{12.01L, 0, 2, 12.50L, 0.49},
    RoundCase{12.50L, 0, 1, 12.50L, 0},
    RoundCase{12.25L, 0, 1, 12.50L, 0.25},     // quarter points go up
    RoundCase{12.75L, 0, 1, 13.00L, 0.25},
    RoundCase{12.00L, 0, 2, 12.00L, 0},        // already on the step
    RoundCase{123, 2, 1, 125, 2},
    RoundCase{123, 2, 3, 120, -3},
    RoundCase{127.50L, 2, 1, 130, 2.50},
    RoundCase{122.50L, 2, 1, 125, 2.50},
    RoundCase{125, 2, 2, 125, 0},
    RoundCase{125, 3, 1, 130, 5},
    RoundCase{124.99L, 3, 1, 120, -4.99},
    RoundCase{120, 3, 2, 120, 0},
    RoundCase{120.01L, 3, 2, 130, 9.99},
    RoundCase{129.99L, 3, 3, 120, -9.99},
    RoundCase{12.499L, 1, 1, 13, 0.50},        // cents first: 12.50, then the half goes up
    RoundCase{12.49L, 1, 1, 12, -0.49},
    RoundCase{12.01L, 1, 2, 13, 0.99},
    RoundCase{12.99L, 1, 3, 12, -0.99},
    RoundCase{1.25L, 4, 1, 1.30L, 0.05},
    RoundCase{1.24L, 4, 1, 1.20L, -0.04},
    RoundCase{1.21L, 4, 2, 1.30L, 0.09},
    RoundCase{1.234L, 5, 1, 1.23L, -0.004},
    RoundCase{1.231L, 5, 2, 1.24L, 0.009},
    RoundCase{1.239L, 5, 3, 1.23L, -0.009},
    RoundCase{1.234L, 9, 1, 1.23L, -0.004},    // no step: cents only
    RoundCase{1.235L, 9, 2, 1.24L, 0.005},     // half cent to the even cent
    RoundCase{1.245L, 9, 2, 1.24L, -0.005},
    RoundCase{1.234L, 0, 0, 1.234L, 0},        // style 0: unchanged, not even to cents
    RoundCase{1.234L, 3, 0, 1.234L, 0},
    RoundCase{0, 0, 9, 0, 0},                  // zero never raises
    RoundCase{0, 7, 3, 0, 0}));

// A negative amount rounds as its absolute value mirrored: nearest stays nearest, "up" is the
// next multiple above (towards zero), "down" the previous one below.
INSTANTIATE_TEST_SUITE_P(NegativeAmounts, RoundMoneyTable, ::testing::Values(
    RoundCase{-12.34L, 0, 1, -12.50L, -0.16},
    RoundCase{-12.74L, 0, 1, -12.50L, 0.24},
    RoundCase{-12.24L, 0, 1, -12.00L, 0.24},
    RoundCase{-12.01L, 0, 2, -12.00L, 0.01},
    RoundCase{-12.99L, 0, 3, -13.00L, -0.01},
    RoundCase{-123, 2, 1, -125, -2},
    RoundCase{-123, 2, 2, -120, 3},
    RoundCase{-124.99L, 3, 1, -120, 4.99},
    RoundCase{-120.01L, 3, 3, -130, -9.99},
    RoundCase{-12.7L, 1, 1, -13, -0.3},
    RoundCase{-12.3L, 1, 1, -12, 0.3},
    RoundCase{-12.3L, 1, 2, -12, 0.3},
    RoundCase{-12.3L, 1, 3, -13, -0.7},
    RoundCase{-1.25L, 4, 1, -1.30L, -0.05},
    RoundCase{-1.234L, 5, 1, -1.23L, 0.004},
    RoundCase{-1.231L, 5, 2, -1.23L, 0.001},
    RoundCase{-1.231L, 5, 3, -1.24L, -0.009},
    RoundCase{-1.234L, 1, 0, -1.234L, 0}));

TEST(RoundMoney, AnUnknownStyleRaisesItsMessage)
{
    for (const long double value : {5.55L, -5.55L}) {
        double difference = 0;
        try {
            RoundMoney(9, 0, difference, value);
            ADD_FAILURE() << "no exception for " << double(value);
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Neznámý styl zaokrouhlování"));
        }
    }
}

// A class with published properties, as the configuration manager and the controls meet them.
class Holder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AliasName MEMBER alias)
    Q_PROPERTY(int Count MEMBER count NOTIFY countChanged)
    Q_PROPERTY(QObject* Filter MEMBER filter)

public:
    QString alias = QStringLiteral("DestDB");
    int count = 3;
    int writes = 0;
    QObject* filter = nullptr;

signals:
    void countChanged();
};

TEST(PropertiesByName, ReadAndWritePublishedPropertiesAndIgnoreOthers)
{
    Holder h;
    QObject other;
    h.filter = &other;
    QObject::connect(&h, &Holder::countChanged, [&] { ++h.writes; });

    EXPECT_EQ(GetStrPropByName(&h, QStringLiteral("aliasname")), QStringLiteral("DestDB"));
    EXPECT_EQ(GetStrPropByName(&other, QStringLiteral("AliasName")), QString());
    EXPECT_EQ(GetStrPropByName(nullptr, QStringLiteral("AliasName")), QString());
    EXPECT_EQ(GetObjectPropByName(&h, QStringLiteral("Filter")), &other);
    EXPECT_EQ(GetObjectPropByName(&h, QStringLiteral("AliasName")), nullptr);

    SetOrdPropByName(&h, QStringLiteral("Count"), 3);   // same value: not written
    EXPECT_EQ(h.writes, 0);
    SetOrdPropByName(&h, QStringLiteral("Count"), 7);
    EXPECT_EQ(h.count, 7);
    EXPECT_EQ(h.writes, 1);
    SetOrdPropByName(&h, QStringLiteral("Missing"), 7);
    SetOrdPropByName(nullptr, QStringLiteral("Count"), 7);
}

TEST(RemoveDuplicateStrings, KeepsTheFirstOfEachExactText)
{
    QStringList list{"A", "B", "A", "a", "B"};
    RemoveDuplicateStrings(list);
    EXPECT_EQ(list, (QStringList{"A", "B", "a"}));
}

} // namespace

#include "RoundMoneyTest.moc"
