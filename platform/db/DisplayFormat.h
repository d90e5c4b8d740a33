#pragma once
// Display formats: how a field shows a number or a date, in the format string languages of
// the framework the system was written for, rendered in the Czech locale: a decimal comma, a
// blank between groups of thousands, "." between the parts of a date, ":" between those of a
// time, Czech day and month names, "dop." / "odp." for the two halves of the day.
//
// Numbers (formatFloat), up to three sections separated by ";": positive;negative;zero. Two
// sections: the first for positive values and zero. An empty negative or zero section, or a
// missing one, gives the value to the first section (a negative value then gets a leading
// "-"); an empty first section (an empty format) gives the general form (formatGeneral). A
// value that rounds to zero in its section is shown by the zero section, without a sign.
//   0      a digit, "0" where the value has none;
//   #      a digit, nothing where the value has none;
//   .      the decimal comma (the first one; it is left out when no decimals follow);
//   ,      anywhere: thousands are grouped (the comma itself is not shown);
//   E+ E- e+ e-  scientific form; up to four "0" after it give the exponent's least digits;
//          "+" shows the exponent's sign always, "-" only when negative;
//   'x' "x"  text shown as written; any other character is shown as it is.
// The value is rounded (half away from zero, on its shortest decimal form) to as many
// decimals as the section has placeholders after the point; digits beyond the placeholders
// before the point are shown in front of the first one. More than 18 digits before the point
// without the scientific form give the general form.
//
// Dates and times (formatDateTime); letters in either case:
//   c       the short date and, unless the time is midnight, the long time;
//   d dd    day; ddd dddd short and long day name; ddddd short date; dddddd long date;
//   m mm    month, or minutes right after an hour; mmm mmmm short and long month name (the
//           long one inflected, "února", when a day number comes before it);
//   yy yyyy year in two or four digits;
//   h hh    hour; n nn minutes; s ss seconds; z zzz milliseconds;
//   t tt    short and long time;
//   am/pm a/p  12-hour clock for the hours before, with am/pm or a/p in the case written;
//   ampm    12-hour clock with "dop." / "odp.";
//   /       the date separator "."; :  the time separator;
//   'x' "x" text shown as written; any other character is shown as it is.
// An empty format is "c". The short date is d.m.yyyy, the long date d. mmmm yyyy, the short
// time h:nn, the long time h:nn:ss (hours without a leading zero).

#include <QDateTime>
#include <QString>
#include <QStringView>

QString formatFloat(QStringView format, double value);
// The shortest form with at most `precision` significant digits: fixed while the value has
// at most `precision` digits before the point and is at least 0.00001, scientific otherwise
// ("1E20", "1,5E-7").
QString formatGeneral(double value, int precision = 15);
// A money amount: "1 234,50 Kč", "-1 234,50 Kč".
QString formatCurrency(double value);
QString formatDateTime(QStringView format, const QDateTime& value);
