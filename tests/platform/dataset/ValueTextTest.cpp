#include "platform/db/ValueText.h"

#include <gtest/gtest.h>
#include <ctime>

TEST(ValueText, OneTextPerValue)
{
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(), ""},
        {21, "21"},
        {21.0, "21"},
        {21.5, "21.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {-3.25, "-3.25"},
        {1234567.89, "1234567.89"},
        {true, "True"},
        {false, "False"},
        {QDate(2024, 2, 1), "1.2.2024"},
        {QTime(7, 5, 0), "7:05:00"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "31.12.2024"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)), "31.12.2024 23:59:01"},
        {QString("  Čáp "), "  Čáp "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(variantToText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(ValueText, DatesAndTimesReadBack)
{
    EXPECT_EQ(textToDate("1.2.2024"), QDate(2024, 2, 1));
    EXPECT_EQ(textToDate("2024-02-01"), QDate(2024, 2, 1));
    EXPECT_FALSE(textToDate("32.1.2024").isValid());
    EXPECT_EQ(textToTime("7:05:00"), QTime(7, 5));
    EXPECT_EQ(textToDateTime("31.12.2024 23:59:01"), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)));
    EXPECT_EQ(textToDateTime("31.12.2024"), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
}

// A timestamp keeps the date and time the table holds, also in the hour that a daylight-saving
// change skips in the user's time zone.
TEST(ValueText, TimestampsIgnoreDaylightSavingChanges)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Prague");
    tzset();
    const QDateTime skipped = plainDateTime(QDate(2024, 3, 31), QTime(2, 30));
    EXPECT_TRUE(skipped.isValid());
    EXPECT_EQ(skipped.time(), QTime(2, 30));
    EXPECT_EQ(variantToText(skipped), "31.3.2024 2:30:00");
    EXPECT_EQ(textToDateTime("31.3.2024 2:30:00").time(), QTime(2, 30));
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
