#include "zintor/PlainIni.h"

#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString decoded(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return CodePage::windows1250().decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString withoutQuotes(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString ReadPlainIniString(const QString& FileName, const QString& Section, const QString& Ident, const QString& Default)
{
    if (!QFileInfo::exists(FileName))
        return Default;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(FileName, file.errorString()));
    const QString text = decoded(file.readAll());

    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(Section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(Ident, Qt::CaseInsensitive) == 0)
            return withoutQuotes(line.mid(eq + 1).trimmed().toString());
    }
    return Default;
}
