#include "platform/db/FbInsertBlock.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// What one statement may hold: its input message and its text stay well below the engine's
// 64 KB limits.
constexpr int kMessageBytes = 48 * 1024;
constexpr int kTextBytes = 48 * 1024;
constexpr qsizetype kMostColumns = 8;

QString parameterName(int row, int column)
{
    return QStringLiteral("P%1_%2").arg(row).arg(column);
}

// The block's input parameters and, after `opening`, per row its insert (each completed by
// `row`).
template <class Row>
QString blockSql(const QString& table, const QStringList& columns, int rows, const QString& returns, const QString& opening,
                 const Row& row)
{
    QStringList inputs;
    QString body = opening;
    const QString names = columns.join(QLatin1Char(','));
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c) {
            inputs.append(parameterName(r, c) + QStringLiteral(" type of column ") + table + QLatin1Char('.') + columns[c]
                          + QStringLiteral(" = ?"));
            values.append(QLatin1Char(':') + parameterName(r, c));
        }
        body += row(QStringLiteral("insert into %1 (%2) values (%3);").arg(table, names, values.join(QLatin1Char(','))), r);
    }
    return QStringLiteral("execute block (%1)%2 as\nbegin\n%3end").arg(inputs.join(QLatin1Char(',')), returns, body);
}

} // namespace

QString insertBlockSql(const QString& table, const QStringList& columns, int rows)
{
    return blockSql(table, columns, rows, QStringLiteral(" returns (R integer)"), QStringLiteral("R = 0; suspend;\n"),
                    [](const QString& insert, int r) {
                        return QStringLiteral("begin %1 when any do exception; end R = %2; suspend;\n").arg(insert).arg(r + 1);
                    });
}

QString plainInsertBlockSql(const QString& table, const QStringList& columns, int rows)
{
    return blockSql(table, columns, rows, QString(), QString(), [](const QString& insert, int) { return insert + QLatin1Char('\n'); });
}

int rowsPerInsertBlock(const QString& table, const QStringList& columns, const FieldDefs& defs, int wanted)
{
    // Each column costs the block a statement of its own per row: past a few columns that
    // costs more than the calls it saves (measured: five columns gain, the conversion's wide
    // tables lose).
    if (columns.size() > kMostColumns)
        return 1;
    int rowBytes = 0;
    for (const FieldDef& f : defs) {
        const bool text = f.type == ftString || f.type == ftFixedChar || f.type == ftBytes || f.type == ftVarBytes;
        // A text column's characters take one byte in a single-byte code page, up to four else.
        rowBytes += 16 + (text ? f.size * (f.codePage ? 1 : 4) : 8);
    }
    // The text grows by one row's declarations and insert per row; UTF-8 may double it.
    const int rowText = 2 * int(insertBlockSql(table, columns, 1).size());
    return std::max(1, std::min({wanted, kMessageBytes / std::max(1, rowBytes), kTextBytes / std::max(1, rowText)}));
}

QString withoutBlockLines(const QString& message)
{
    static const QRegularExpression blockLine(QStringLiteral("^-?At block line: \\d+, col: \\d+$"));
    QStringList kept;
    for (const QString& line : message.split(QLatin1Char('\n')))
        if (!blockLine.match(line).hasMatch())
            kept.append(line);
    return kept.join(QLatin1Char('\n'));
}
