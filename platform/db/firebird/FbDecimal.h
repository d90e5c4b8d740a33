#pragma once
// Exact decimal conversions for scaled integers (NUMERIC and DECIMAL columns store
// value * 10^scale as an integer).

#include <QString>
#include <QStringView>

namespace fb {

enum class DecimalResult { Ok, Invalid, OutOfRange };

// Parses a decimal number ("-12.345", "+7", "1.5e3"; blanks around it allowed) and rounds it
// half away from zero to `scale` decimals: `out` is value * 10^scale.
DecimalResult parseScaled(const char* text, qsizetype length, int scale, qint64& out);
DecimalResult parseScaled(QStringView text, int scale, qint64& out);

// The same for a double, taken at its shortest decimal form (21.15 is 2115 at scale 2,
// however the binary value falls).
DecimalResult scaleDouble(double value, int scale, qint64& out);

// The value of a scaled integer (2150 at scale 2: 21.5), correctly rounded.
double unscale(qint64 value, int scale);

// The shortest decimal form of a number, without an exponent (21.0: "21", 0.1: "0.1").
QString numberText(double value);

} // namespace fb
