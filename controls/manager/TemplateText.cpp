#include "controls/manager/TemplateText.h"

#include <QRegularExpression>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString TemplateLineLabel(const QString& Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? Line : Line.left(eq);
}

QString TemplateLineValue(const QString& Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    return eq < 0 ? QString() : Line.mid(eq + 1);
}

bool IsTemplateDescriptionLine(const QString& Line) { return Line.startsWith(u'@'); }

QString TemplateText(const QStringList& Lines, const QString& Description)
{
    QString text;
    for (const QString& line : Lines)
        text += line + kLineEnd;
    if (!Description.isEmpty()) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& part : Description.split(lineBreak))
            text += u'@' + part + kLineEnd;
    }
    return text;
}

void SplitTemplateText(const QString& Text, QStringList& Lines, QString& Description)
{
    Lines.clear();
    QStringList description;
    bool hasDescription = false;
    for (const QString& line : Text.split(kLineEnd)) {
        if (IsTemplateDescriptionLine(line)) {
            description << line.mid(1);
            hasDescription = true;
        } else if (!line.isEmpty()) {
            Lines << line;
        }
    }
    Description = hasDescription ? description.join(u'\n') : QString();
}
