/*
 * Helpers that show what outside readers make of generated files. dumpDbf runs a Python script
 * over DBF files and parses its JSON output. expectedText and expectedRows render a generator
 * value the way that dump prints it for each field type, so the two can be compared cell by cell.
 * readParadox reads a Paradox file through pxlib into field names, types, lengths and rows of
 * QVariants. PrintTo gives gtest a readable form for QVariant values.
 */
#include "ReadBack.h"

#include "platform/text/CodePage.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

extern "C" {
#include <paradox.h>
}

namespace readback {

// Returns an empty object without failing here when the script cannot be read or Python does not
// run; only output that is not JSON is reported. --no-memo goes before the file list.
QJsonObject dumpDbf(const QStringList& files, bool withoutMemo)
{
    const QByteArray script = testsupport::readFile(QStringLiteral(KELVOR_TEST_DATA_DIR "/dump_dbf.py"));
    QStringList args;
    if (withoutMemo)
        args << QStringLiteral("--no-memo");
    args << files;
    QByteArray output;
    if (script.isEmpty() || !testsupport::runPython(QString::fromUtf8(script), args, &output))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "dbfread's dump is not JSON: " << error.errorString().toStdString();
        return {};
    }
    return document.object();
}

// Null means either an invalid or a null QVariant. Each case returns the string or JSON null that
// the dump shows for that field type.
QJsonValue expectedText(const sampledata::DbfField& field, const QVariant& value)
{
    const bool null = !value.isValid() || value.isNull();
    switch (field.type) {
    case 'C': {
        if (null)
            return QStringLiteral("");
        // Raw bytes are decoded as cp1250. Trailing spaces are trimmed to match the dump's view of
        // space-padded fixed-width text.
        QString text = value.typeId() == QMetaType::QByteArray ? CodePage::windows1250().decode(value.toByteArray()) : value.toString();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }
    case 'N': case 'F': {
        if (null)
            return QJsonValue::Null;
        const int type = value.typeId();
        const bool integral = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
        // Integer values print whole when the field has no decimals; everything else prints with
        // the field's fixed decimals.
        QString text = integral && field.decimals == 0 ? QString::number(value.toLongLong())
                                                       : QString::number(value.toDouble(), 'f', field.decimals);
        // A negative zero loses its sign, for example -0.001 with 2 decimals gives "-0.00" and
        // then "0.00".
        if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
            text.remove(0, 1);
        return text;
    }
    case 'D': {
        if (null)
            return QJsonValue::Null;
        if (value.typeId() == QMetaType::QByteArray) {
            // Raw date bytes are read as yyyyMMdd. A valid date prints in ISO form; anything else
            // prints as BAD: followed by the bytes.
            const QDate date = QDate::fromString(QString::fromLatin1(value.toByteArray()), QStringLiteral("yyyyMMdd"));
            return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("BAD:") + QString::fromLatin1(value.toByteArray());
        }
        return value.toDate().toString(Qt::ISODate);
    }
    case 'L':
        return null ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toBool() ? QStringLiteral("T") : QStringLiteral("F"));
    case 'M': case 'G': {
        if (null)
            return QJsonValue::Null;
        // G fields and binary memos print as hex with a hex: prefix. An empty memo of either kind
        // counts as null.
        if (field.type == 'G' || field.binary) {
            const QByteArray bytes = value.toByteArray();
            return bytes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QStringLiteral("hex:") + QString::fromLatin1(bytes.toHex()));
        }
        const QString text = value.toString();
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    case 'I':
        // A null integer prints as 0, not as JSON null.
        return QString::number(null ? 0 : value.toLongLong());
    case 'T': {
        if (null)
            return QJsonValue::Null;
        const QDateTime stamp = value.toDateTime();
        QString text = stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // Milliseconds become six-digit microseconds, so 5 ms gives ".005000".
        if (stamp.time().msec() != 0)
            text += QStringLiteral(".%1").arg(stamp.time().msec() * 1000, 6, 10, QLatin1Char('0'));
        return text;
    }
    case 'B': {
        const double number = null ? 0.0 : value.toDouble();
        // Printed with 17 significant digits; a whole number gains ".0", so 3 gives "3.0".
        QString text = QString::number(number, 'g', 17);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    case 'Y': {
        // dbfread divides the stored ten-thousandths as a decimal: 12.34, 5, -5.5, 0.
        const qint64 units = std::llround((null ? 0.0 : value.toDouble()) * 10000);
        // For -5.5, units is -55000 and the whole part is "5". The fraction 5000 becomes "5000",
        // loses its trailing zeros to "5", and the sign is added back to give "-5.5".
        QString text = QString::number(qAbs(units) / 10000);
        if (const qint64 fraction = qAbs(units) % 10000) {
            QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            text += QLatin1Char('.') + digits;
        }
        return units < 0 ? QLatin1Char('-') + text : text;
    }
    }
    // Field types not listed here yield Undefined.
    return QJsonValue::Undefined;
}

// row.value(i) gives an invalid QVariant when a row is shorter than the field list, so missing
// cells render as that type's null.
QJsonArray expectedRows(const QVector<sampledata::DbfField>& fields, const QVector<QVector<QVariant>>& rows)
{
    QJsonArray result;
    for (const QVector<QVariant>& row : rows) {
        QJsonArray values;
        for (int i = 0; i < fields.size(); ++i)
            values.append(expectedText(fields.at(i), row.value(i)));
        result.append(values);
    }
    return result;
}

ParadoxTable readParadox(const QString& path)
{
    // PX_boot runs once per process. The locale is saved before it and restored afterwards, so
    // booting leaves the process locale as it was.
    static const bool booted = [] {
        const char* current = std::setlocale(LC_ALL, nullptr);
        const std::string saved = current ? current : "C";
        PX_boot();
        std::setlocale(LC_ALL, saved.c_str());
        return true;
    }();
    Q_UNUSED(booted);

    ParadoxTable table;
    pxdoc_t* px = PX_new();
    if (!px) {
        ADD_FAILURE() << "pxlib cannot make a handle";
        return table;
    }
    if (PX_open_file(px, QFile::encodeName(path).constData()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        PX_delete(px);
        return table;
    }
    table.opened = true;
    float codePage = 0;
    // The code page arrives as a float and selects the decoder for alpha fields.
    PX_get_value(px, "codepage", &codePage);
    table.codePage = int(codePage);
    const CodePage decoder = CodePage::fromWindowsCodePage(table.codePage);

    const int fieldCount = PX_get_num_fields(px);
    pxfield_t* fields = PX_get_fields(px);
    // Fields lie back to back in a record, so each field's offset is the sum of the lengths before
    // it.
    QVector<int> offsets;
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        table.names << QString::fromLatin1(fields[i].px_fname);
        table.types << int(fields[i].px_ftype);
        table.lengths << fields[i].px_flen;
        offsets << offset;
        offset += fields[i].px_flen;
    }
    QByteArray record(PX_get_recordsize(px), '\0');
    const int rows = PX_get_num_records(px);
    for (int r = 0; r < rows; ++r) {
        // A failed read is reported and stops the loop; rows read so far are kept.
        if (!PX_get_record(px, r, record.data())) {
            ADD_FAILURE() << "pxlib cannot read row " << r << " of " << path.toStdString();
            break;
        }
        QVector<QVariant> values;
        for (int i = 0; i < fieldCount; ++i) {
            char* data = record.data() + offsets.at(i);
            switch (fields[i].px_ftype) {
            case pxfAlpha: {
                char* text = nullptr;
                // pxlib allocates the text, which is freed with its own free after decoding. A
                // failed or empty read gives null.
                if (PX_get_data_alpha(px, data, fields[i].px_flen, &text) > 0 && text) {
                    values << decoder.decode(QByteArray(text));
                    px->free(px, text);
                } else {
                    values << QVariant();
                }
                break;
            }
            case pxfShort: {
                short number = 0;
                values << (PX_get_data_short(px, data, fields[i].px_flen, &number) > 0 ? QVariant(int(number)) : QVariant());
                break;
            }
            case pxfLong: {
                // pxlib reads the Null of a long integer (four zero bytes) as -2147483648.
                long number = 0;
                // A field made entirely of zero bytes counts as null before pxlib is asked.
                const bool null = QByteArray(data, fields[i].px_flen).count('\0') == fields[i].px_flen;
                values << (!null && PX_get_data_long(px, data, fields[i].px_flen, &number) > 0 ? QVariant(int(number)) : QVariant());
                break;
            }
            case pxfNumber: {
                double number = 0;
                values << (PX_get_data_double(px, data, fields[i].px_flen, &number) > 0 ? QVariant(number) : QVariant());
                break;
            }
            // Any other field type yields null, so the row keeps one value per field, and is
            // reported.
            default:
                values << QVariant();
                ADD_FAILURE() << "unexpected Paradox field type " << int(fields[i].px_ftype);
            }
        }
        table.rows << values;
    }
    PX_close(px);
    PX_delete(px);
    return table;
}

} // namespace readback

// Lets gtest print QVariants in failures: null or invalid values print as Null, and others print
// as the type name with the string form.
void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid() || value.isNull())
        *out << "Null";
    else
        *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
