// The in-store EAN test on codes as a scanner delivers them.

#include "controls/lookup/QEL_EAN.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(InStoreEAN, RecognisesInStoreCodesAndReadsTheirAmount)
{
    const struct {
        const char* code;
        bool inStore;
        bool hasAmount;
        int amount;
    } cases[] = {
        {"2100000012345", true, true, 1234}, // characters 8 to 12: "01234"
        {"2912345678901", true, true, 67890},
        {"2412345000019", true, true, 1},
        {"2712345-00019", true, true, -1},
        {"2812345 12345", true, true, 1234}, // leading blanks before the number are allowed
        {"2000000000001", true, false, 0},   // second character 0, 2 or 3: nothing is read
        {"22abcdefghijk", true, false, 0},
        {"23abcdefghijk", true, false, 0},
        {"8591234567890", false, false, 0},  // an ordinary EAN-13
        {"1100000012345", false, false, 0},
        {"210000001234", false, false, 0},   // 12 characters
        {"21000000123456", false, false, 0}, // 14 characters
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        const TQELInStoreEAN result = TestInStoreEAN(QString::fromLatin1(c.code));
        EXPECT_EQ(result.InStore, c.inStore) << c.code;
        EXPECT_EQ(result.HasAmount, c.hasAmount) << c.code;
        EXPECT_EQ(result.Amount, c.amount) << c.code;
    }
}

TEST(InStoreEAN, CodeWhoseNumberIsNotAWholeNumberRaisesTheConversionError)
{
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"21abcdefghijk", "'fghij' is not a valid integer value"},
        {"2400000012a49", "'012a4' is not a valid integer value"},
        {"29000001234 9", "'1234 ' is not a valid integer value"}, // no blank after the number
        {"2500000     9", "'     ' is not a valid integer value"},
        {"2600000+-1239", "'+-123' is not a valid integer value"},
        {"27000001.5009", "'1.500' is not a valid integer value"},
        {"28000009999x9", "'9999x' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            TestInStoreEAN(QString::fromLatin1(c.code));
            ADD_FAILURE() << c.code << " passed the test";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.code;
        }
    }
}

} // namespace
