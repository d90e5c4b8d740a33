// Display formats: the number and date format strings rendered in the Czech locale.

#include "platform/db/DisplayFormat.h"
#include "support/GTestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayFormat, NumbersFollowTheirFormatString)
{
    const struct {
        const char16_t* format;
        double value;
        const char16_t* shown;
    } cases[] = {
        // An empty format: the general form.
        {u"", 1234, u"1234"},
        {u"", -1234, u"-1234"},
        {u"", 0.5, u"0,5"},
        {u"", 0, u"0"},
        // Rounded to the placeholders; "0" always shows a digit, "#" only a significant one.
        {u"0", 1234, u"1234"},
        {u"0", -1234, u"-1234"},
        {u"0", 0.5, u"1"},
        {u"0", 0, u"0"},
        {u"0.00", 1234, u"1234,00"},
        {u"0.00", -1234, u"-1234,00"},
        {u"0.00", 0.5, u"0,50"},
        {u"0.00", 0, u"0,00"},
        {u"#.##", 1234, u"1234"},
        {u"#.##", -1234, u"-1234"},
        {u"#.##", 0.5, u",5"},
        {u"#.##", 0, u""},
        {u"0.###", 2.5, u"2,5"},
        {u"0.###", 2, u"2"},
        {u"0.###", 1.23456, u"1,235"},
        {u"000", 7, u"007"},
        {u"0.0", 0.96, u"1,0"},
        {u"0.0", 9.96, u"10,0"},
        // Half away from zero on the value's shortest decimal form.
        {u"0.00", 2.675, u"2,68"},
        {u"0.00", -2.675, u"-2,68"},
        {u"0.00", 1.005, u"1,01"},
        // Thousands in groups of three, a blank between them.
        {u"#,##0.00", 1234, u"1 234,00"},
        {u"#,##0.00", -1234, u"-1 234,00"},
        {u"#,##0.00", 0.5, u"0,50"},
        {u"#,##0.00", 0, u"0,00"},
        {u"#,##0", 1234567.89, u"1 234 568"},
        {u"#,##0.00", 999999.999, u"1 000 000,00"},
        {u"#,##0", 999, u"999"},
        // Sections: positive;negative;zero.
        {u"#,##0.00;(#,##0.00)", 1234, u"1 234,00"},
        {u"#,##0.00;(#,##0.00)", -1234, u"(1 234,00)"},
        {u"#,##0.00;(#,##0.00)", 0, u"0,00"},
        {u"#,##0.00;;Zero", 0, u"Zero"},
        {u"#,##0.00;;Zero", -1234, u"-1 234,00"},
        {u"0.00;-0.00;'nula'", 0, u"nula"},
        // A value that rounds to zero is zero: no sign, the zero section.
        {u"0.00", -0.001, u"0,00"},
        {u"0.00;(0.00);'nula'", -0.001, u"nula"},
        {u"0.00;(0.00)", -0.001, u"0,00"},
        // Scientific forms.
        {u"0.000E+00", 1234, u"1,234E+03"},
        {u"0.000E+00", -1234, u"-1,234E+03"},
        {u"0.000E+00", 0.5, u"5,000E-01"},
        {u"0.000E+00", 0, u"0,000E+00"},
        {u"#.###E-0", 1234, u"1,234E3"},
        {u"#.###E-0", 0.5, u"5E-1"},
        {u"#.###E-0", 0, u"0E0"},
        {u"0.00e+0", 99999, u"1,00e+5"},
        // Literal text, quoted or not.
        {u"0.00 'Kč'", 12.5, u"12,50 Kč"},
        {u"\"Cena: \"0.00", 5, u"Cena: 5,00"},
        {u"0.0 %", 12.25, u"12,3 %"},
        {u"'#;0'0", 3, u"#;03"},
        // Too many digits for a fixed form: the general form.
        {u"0", 1e20, u"1E20"},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf16(c.format);
        SCOPED_TRACE(format.toStdString() + " / " + std::to_string(c.value));
        EXPECT_EQ(formatFloat(format, c.value), QString::fromUtf16(c.shown));
    }
}

TEST(DisplayFormat, TheGeneralFormHasFifteenSignificantDigits)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {1e20, "1E20"},         {1.5e-7, "1,5E-7"},   {0.1 + 0.2, "0,3"},
        {123456.789, "123456,789"}, {1e-5, "0,00001"}, {1e15, "1E15"},
        {999999999999999, "999999999999999"}, {-2.5, "-2,5"}, {100, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(formatGeneral(c.value), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(formatCurrency(1234.5), QStringLiteral("1 234,50 Kč"));
    EXPECT_EQ(formatCurrency(-3), QStringLiteral("-3,00 Kč"));
}

TEST(DisplayFormat, DatesAndTimesFollowTheirFormatString)
{
    const QDateTime thursday(QDate(2024, 2, 1), QTime(13, 14, 15, 16), Qt::UTC);
    const QDateTime morning(QDate(2024, 2, 1), QTime(9, 5), Qt::UTC);
    const QDateTime afterMidnight(QDate(2024, 2, 1), QTime(0, 30), Qt::UTC);
    const QDateTime midnight(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC);
    const QDateTime sunday(QDate(2024, 3, 3), QTime(0, 0), Qt::UTC);
    const struct {
        const char16_t* format;
        QDateTime value;
        const char16_t* shown;
    } cases[] = {
        {u"d.m.yyyy", thursday, u"1.2.2024"},
        {u"dd.mm.yyyy", thursday, u"01.02.2024"},
        {u"DD.MM.YYYY", thursday, u"01.02.2024"},
        {u"dd.mm.yyyy hh:nn", thursday, u"01.02.2024 13:14"},
        {u"d.m.yy", thursday, u"1.2.24"},
        {u"yyyy/mm/dd", thursday, u"2024.02.01"},
        {u"ddd", thursday, u"čt"},
        {u"dddd", thursday, u"čtvrtek"},
        {u"mmm", thursday, u"úno"},
        {u"mmmm yyyy", thursday, u"únor 2024"},
        {u"d. mmmm yyyy", thursday, u"1. února 2024"},
        {u"dddd d. mmmm", sunday, u"neděle 3. března"},
        {u"ddddd", thursday, u"1.2.2024"},
        {u"dddddd", thursday, u"1. února 2024"},
        {u"c", thursday, u"1.2.2024 13:14:15"},
        {u"c", midnight, u"1.2.2024"},
        {u"", thursday, u"1.2.2024 13:14:15"},
        {u"t", thursday, u"13:14"},
        {u"tt", morning, u"9:05:00"},
        {u"hh:mm", thursday, u"13:14"},
        {u"h:n:s.zzz", thursday, u"13:14:15.016"},
        {u"h:nn ampm", thursday, u"1:14 odp."},
        {u"h:nn ampm", morning, u"9:05 dop."},
        {u"hh:mm am/pm", thursday, u"01:14 pm"},
        {u"h:mm AM/PM", thursday, u"1:14 PM"},
        {u"h a/p", thursday, u"1 p"},
        {u"h:nn am/pm", afterMidnight, u"12:30 am"},
        {u"'Dne' d.m. \"v\" h:nn", thursday, u"Dne 1.2. v 13:14"},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf16(c.format);
        SCOPED_TRACE(format.toStdString());
        EXPECT_EQ(formatDateTime(format, c.value), QString::fromUtf16(c.shown));
    }
}

} // namespace
