#pragma once
// The text of a field value, as callers compare it with lookup keys and write it into the log.
//
// One form everywhere:
//  - Null: the empty text;
//  - a number: its shortest decimal form whatever the column's type or scale (21, 21.0 and
//    NUMERIC 21.00 all read "21"; 21.5 reads "21.5"), a decimal point, never an exponent
//    for the magnitudes a table holds;
//  - a Boolean: "True" / "False";
//  - a date: the Czech short form "d.M.yyyy" (1.2.2024);
//  - a time: "H:mm:ss" (7:05:00);
//  - a timestamp: date and time joined by a blank, the time left out at midnight;
//  - a string: itself; bytes and blobs: their bytes as Latin-1.

#include <QDate>
#include <QString>
#include <QVariant>

QString variantToText(const QVariant& value);
// Whether the value is a number (of any of the integer or floating-point types).
bool isNumberValue(const QVariant& value);
// A timestamp as the tables hold it: a date and a time of day without a time zone, so that
// no daylight-saving change can move or drop it (02:30 on the night the clocks go forward).
QDateTime plainDateTime(const QDate& date, const QTime& time);
QString numberToText(double value);
QString dateToText(const QDate& date);
QString timeToText(const QTime& time);
QString dateTimeToText(const QDateTime& dateTime);
// Reads the texts above back (used when a text is assigned to a date or time field); an
// invalid result when the text is not one of them.
QDate textToDate(const QString& text);
QTime textToTime(const QString& text);
QDateTime textToDateTime(const QString& text);
