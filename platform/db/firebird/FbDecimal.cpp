#include "platform/db/firebird/FbDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fb {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                  1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

} // namespace

DecimalResult parseScaled(const char* text, qsizetype length, int scale, qint64& out)
{
    qsizetype pos = 0, end = length;
    while (pos < end && isBlank(text[pos]))
        ++pos;
    while (end > pos && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';

    // Mantissa digits: integer part [intBegin, intEnd), fraction [fracBegin, fracEnd).
    const qsizetype intBegin = pos;
    while (pos < end && isDigit(text[pos]))
        ++pos;
    const qsizetype intEnd = pos;
    qsizetype fracBegin = pos, fracEnd = pos;
    if (pos < end && text[pos] == '.') {
        fracBegin = ++pos;
        while (pos < end && isDigit(text[pos]))
            ++pos;
        fracEnd = pos;
    }
    const qsizetype intLength = intEnd - intBegin;
    const qsizetype fracLength = fracEnd - fracBegin;
    if (intLength + fracLength == 0)
        return DecimalResult::Invalid;

    long exponent = 0;
    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        if (pos == end || !isDigit(text[pos]))
            return DecimalResult::Invalid;
        while (pos < end && isDigit(text[pos])) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (pos != end)
        return DecimalResult::Invalid;

    const qsizetype digitCount = intLength + fracLength;
    auto digit = [&](qsizetype k) -> int {
        if (k < 0 || k >= digitCount)
            return 0;
        return (k < intLength ? text[intBegin + k] : text[fracBegin + k - intLength]) - '0';
    };
    bool allZero = true;
    for (qsizetype k = 0; k < digitCount && allZero; ++k)
        allZero = digit(k) == 0;
    if (allZero) {
        out = 0;
        return DecimalResult::Ok;
    }

    // The result is the first `kept` digits of the mantissa (zeros beyond it), rounded by the
    // digit after them.
    const long kept = static_cast<long>(intLength) + exponent + scale;
    if (kept > 400)
        return DecimalResult::OutOfRange;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t limit = std::uint64_t(1) << 63;   // |INT64_MIN|
    for (long k = 0; k < kept; ++k) {
        const int d = digit(k);
        if (magnitude > (limit - d) / 10)
            return DecimalResult::OutOfRange;
        magnitude = magnitude * 10 + d;
    }
    if (kept >= 0 && digit(kept) >= 5) {
        if (magnitude == limit)
            return DecimalResult::OutOfRange;
        ++magnitude;
    }
    if (negative) {
        out = magnitude == limit ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    } else {
        if (magnitude == limit)
            return DecimalResult::OutOfRange;
        out = static_cast<qint64>(magnitude);
    }
    return DecimalResult::Ok;
}

DecimalResult parseScaled(QStringView text, int scale, qint64& out)
{
    char buffer[128];
    if (text.size() > qsizetype(sizeof buffer))
        return DecimalResult::Invalid;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return DecimalResult::Invalid;
        buffer[i] = static_cast<char>(c);
    }
    return parseScaled(buffer, text.size(), scale, out);
}

DecimalResult scaleDouble(double value, int scale, qint64& out)
{
    if (!std::isfinite(value))
        return DecimalResult::Invalid;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return DecimalResult::Invalid;
    return parseScaled(buffer, result.ptr - buffer, scale, out);
}

double unscale(qint64 value, int scale)
{
    if (scale <= 0)
        return static_cast<double>(value);
    if (scale <= 18 && std::abs(value) < (qint64(1) << 53))
        return static_cast<double>(value) / powersOfTen[scale];
    // Beyond 2^53 the division would round twice; go through the decimal text instead.
    char buffer[48];
    auto r = std::to_chars(buffer, buffer + 40, value);
    const int length = static_cast<int>(r.ptr - buffer);
    const QByteArray text = QByteArray(buffer, length) + 'e' + QByteArray::number(-scale);
    return text.toDouble();
}

QString numberText(double value)
{
    char buffer[400];
    const double magnitude = std::fabs(value);
    const auto format = (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
                            ? std::chars_format::fixed
                            : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace fb
