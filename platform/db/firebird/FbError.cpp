#include "platform/db/firebird/FbError.h"

#include "platform/Exception.h"

#include <QStringList>

namespace fb {

QString engineMessage(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        // The engine's texts are UTF-8 (object names included); anything else is kept byte
        // for byte rather than lost.
        const QByteArray bytes(buffer);
        QString line = QString::fromUtf8(bytes);
        if (line.contains(QChar::ReplacementCharacter))
            line = QString::fromLatin1(bytes);
        lines << line;
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Unknown database error %1").arg(status[1]);
    return lines.join(QLatin1Char('\n'));
}

void throwEngineError(const ISC_STATUS* status, const QString& extraLine)
{
    QString message = engineMessage(status);
    if (!extraLine.isEmpty())
        message += QLatin1Char('\n') + extraLine;
    throw EDBEngineError(message, static_cast<int>(status[1]));
}

} // namespace fb
