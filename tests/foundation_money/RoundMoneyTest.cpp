// Money rounding by a price list's step and style, and the small helpers of the same unit.

#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"

#include <QObject>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Amounts are doubles, as the price step passes them: 12.30 or 14.85 are then not exact.
struct RoundCase {
    double value;
    unsigned char step;
    unsigned char style;
    double result;
    double difference;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << c.value << " step " << int(c.step) << " style " << int(c.style);
}

class RoundMoneyTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundMoneyTable, GivesTheAmountAndTheDifference)
{
    const RoundCase& c = GetParam();
    double difference = 12345;
    const double result = double(RoundMoney(c.style, c.step, difference, c.value));
    // The result is the double nearest to the decimal amount, as a money column stores it.
    EXPECT_EQ(result, c.result);
    EXPECT_NEAR(difference, c.difference, 1e-9);
}

// Step codes: 0 = 0.50, 1 = 1, 2 = 5, 3 = 10, 4 = 0.10, 5 = 0.01, other = cents only.
// Styles: 0 = none, 1 = nearest, 2 = up, 3 = down.
INSTANTIATE_TEST_SUITE_P(PositiveAmounts, RoundMoneyTable, ::testing::Values(
    RoundCase{12.34, 0, 1, 12.50, 0.16},
    RoundCase{12.74, 0, 1, 12.50, -0.24},
    RoundCase{12.24, 0, 1, 12.00, -0.24},
    RoundCase{12.99, 0, 3, 12.50, -0.49},
    RoundCase{12.01, 0, 2, 12.50, 0.49},
    RoundCase{12.50, 0, 1, 12.50, 0},
    RoundCase{12.25, 0, 1, 12.50, 0.25},     // quarter points go up
    RoundCase{12.75, 0, 1, 13.00, 0.25},
    RoundCase{12.00, 0, 2, 12.00, 0},        // already on the step
    RoundCase{123, 2, 1, 125, 2},
    RoundCase{123, 2, 3, 120, -3},
    RoundCase{127.50, 2, 1, 130, 2.50},
    RoundCase{122.50, 2, 1, 125, 2.50},
    RoundCase{125, 2, 2, 125, 0},
    RoundCase{125, 3, 1, 130, 5},
    RoundCase{124.99, 3, 1, 120, -4.99},
    RoundCase{120, 3, 2, 120, 0},
    RoundCase{120.01, 3, 2, 130, 9.99},
    RoundCase{129.99, 3, 3, 120, -9.99},
    RoundCase{12.499, 1, 1, 13, 0.50},        // cents first: 12.50, then the half goes up
    RoundCase{12.49, 1, 1, 12, -0.49},
    RoundCase{12.01, 1, 2, 13, 0.99},
    RoundCase{12.99, 1, 3, 12, -0.99},
    RoundCase{1.25, 4, 1, 1.30, 0.05},
    RoundCase{1.24, 4, 1, 1.20, -0.04},
    RoundCase{1.21, 4, 2, 1.30, 0.09},
    RoundCase{1.234, 5, 1, 1.23, -0.004},
    RoundCase{1.231, 5, 2, 1.24, 0.009},
    RoundCase{1.239, 5, 3, 1.23, -0.009},
    RoundCase{1.234, 9, 1, 1.23, -0.004},    // no step: cents only
    RoundCase{1.235, 9, 2, 1.24, 0.005},     // half cent to the even cent
    RoundCase{1.245, 9, 2, 1.24, -0.005},
    RoundCase{1.234, 0, 0, 1.234, 0},        // style 0: unchanged, not even to cents
    RoundCase{1.234, 3, 0, 1.234, 0},
    RoundCase{0, 0, 9, 0, 0},                  // zero never raises
    RoundCase{0, 7, 3, 0, 0}));

// A negative amount rounds as its absolute value mirrored: nearest stays nearest, "up" is the
// next multiple above (towards zero), "down" the previous one below.
INSTANTIATE_TEST_SUITE_P(NegativeAmounts, RoundMoneyTable, ::testing::Values(
    RoundCase{-12.34, 0, 1, -12.50, -0.16},
    RoundCase{-12.74, 0, 1, -12.50, 0.24},
    RoundCase{-12.24, 0, 1, -12.00, 0.24},
    RoundCase{-12.01, 0, 2, -12.00, 0.01},
    RoundCase{-12.99, 0, 3, -13.00, -0.01},
    RoundCase{-123, 2, 1, -125, -2},
    RoundCase{-123, 2, 2, -120, 3},
    RoundCase{-124.99, 3, 1, -120, 4.99},
    RoundCase{-120.01, 3, 3, -130, -9.99},
    RoundCase{-12.7, 1, 1, -13, -0.3},
    RoundCase{-12.3, 1, 1, -12, 0.3},
    RoundCase{-12.3, 1, 2, -12, 0.3},
    RoundCase{-12.3, 1, 3, -13, -0.7},
    RoundCase{-1.25, 4, 1, -1.30, -0.05},
    RoundCase{-1.234, 5, 1, -1.23, 0.004},
    RoundCase{-1.231, 5, 2, -1.23, 0.001},
    RoundCase{-1.231, 5, 3, -1.24, -0.009},
    RoundCase{-1.234, 1, 0, -1.234, 0}));


// Each step in each style: an amount on the step stays where it is, an amount just off it goes
// to the neighbour the style asks for, and the exact halves (quarters with 0.50 and 5) go up.
INSTANTIATE_TEST_SUITE_P(OnOffAndHalfway, RoundMoneyTable, ::testing::Values(
    // 0.50
    RoundCase{12.50, 0, 1, 12.50, 0}, RoundCase{12.50, 0, 2, 12.50, 0}, RoundCase{12.50, 0, 3, 12.50, 0},
    RoundCase{12.51, 0, 1, 12.50, -0.01}, RoundCase{12.51, 0, 2, 13.00, 0.49}, RoundCase{12.51, 0, 3, 12.50, -0.01},
    RoundCase{12.25, 0, 1, 12.50, 0.25}, RoundCase{12.75, 0, 1, 13.00, 0.25},
    // 1 (cents first, an exact half cent to the even cent)
    RoundCase{12, 1, 1, 12, 0}, RoundCase{12, 1, 2, 12, 0}, RoundCase{12, 1, 3, 12, 0},
    RoundCase{12.01, 1, 1, 12, -0.01}, RoundCase{12.01, 1, 2, 13, 0.99}, RoundCase{12.01, 1, 3, 12, -0.01},
    RoundCase{12.5, 1, 1, 13, 0.5}, RoundCase{12.495, 1, 1, 13, 0.5}, RoundCase{12.485, 1, 1, 12, -0.48},
    // 5
    RoundCase{125, 2, 1, 125, 0}, RoundCase{125, 2, 2, 125, 0}, RoundCase{125, 2, 3, 125, 0},
    RoundCase{125.01, 2, 1, 125, -0.01}, RoundCase{125.01, 2, 2, 130, 4.99}, RoundCase{125.01, 2, 3, 125, -0.01},
    RoundCase{127.5, 2, 1, 130, 2.5}, RoundCase{122.5, 2, 1, 125, 2.5},
    // 10
    RoundCase{120, 3, 1, 120, 0}, RoundCase{120, 3, 2, 120, 0}, RoundCase{120, 3, 3, 120, 0},
    RoundCase{120.01, 3, 1, 120, -0.01}, RoundCase{120.01, 3, 2, 130, 9.99}, RoundCase{120.01, 3, 3, 120, -0.01},
    RoundCase{125, 3, 1, 130, 5},
    // 0.10
    RoundCase{12.30, 4, 1, 12.30, 0}, RoundCase{12.30, 4, 2, 12.30, 0}, RoundCase{12.30, 4, 3, 12.30, 0},
    RoundCase{0.30, 4, 2, 0.30, 0}, RoundCase{0.30, 4, 3, 0.30, 0}, RoundCase{13.20, 4, 2, 13.20, 0},
    RoundCase{12.31, 4, 1, 12.30, -0.01}, RoundCase{12.31, 4, 2, 12.40, 0.09}, RoundCase{12.31, 4, 3, 12.30, -0.01},
    RoundCase{14.85, 4, 1, 14.90, 0.05}, RoundCase{0.35, 4, 1, 0.40, 0.05},
    // 0.01
    RoundCase{0.29, 5, 1, 0.29, 0}, RoundCase{0.29, 5, 2, 0.29, 0}, RoundCase{0.29, 5, 3, 0.29, 0},
    RoundCase{1.15, 5, 2, 1.15, 0}, RoundCase{12.30, 5, 3, 12.30, 0},
    RoundCase{0.291, 5, 1, 0.29, -0.001}, RoundCase{0.291, 5, 2, 0.30, 0.009}, RoundCase{0.291, 5, 3, 0.29, -0.001},
    RoundCase{1.815, 5, 1, 1.82, 0.005}, RoundCase{1.825, 5, 1, 1.83, 0.005},
    // no step: cents only, an exact half cent to the even cent
    RoundCase{1.23, 9, 1, 1.23, 0}, RoundCase{1.234, 9, 3, 1.23, -0.004},
    RoundCase{1.815, 9, 1, 1.82, 0.005}, RoundCase{1.825, 9, 2, 1.82, -0.005},
    // what the price step computes: 12 x 1.1 is 13.200000000000001 in doubles, 13.20 meant
    RoundCase{12 * (10.0 / 100 + 1), 4, 2, 13.20, 0}, RoundCase{12 * (10.0 / 100 + 1), 5, 2, 13.20, 0}));

TEST(RoundMoney, AnUnknownStyleRaisesItsMessage)
{
    for (const double value : {5.55, -5.55}) {
        double difference = 0;
        try {
            RoundMoney(9, 0, difference, value);
            ADD_FAILURE() << "no exception for " << value;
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
