// Reading the text out of an RTF document (QEL_RichText.h).

#include "controls/lookup/QEL_RichText.h"

#include "platform/text/CodePage.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace {

// Groups whose content is no text of the document.
const QSet<QString>& SkippedDestinations()
{
    static const QSet<QString> Names{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "themedata",
        "colorschememapping", "latentstyles", "datastore", "listtable", "listoverridetable",
        "rsidtbl", "generator", "filetbl", "revtbl", "xmlnstbl", "fldinst", "pgdsctbl", "mmathPr",
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
    };
    return Names;
}

// Control words that stand for one character or a break.
const QHash<QString, QString>& CharacterWords()
{
    static const QHash<QString, QString> Words{
        {"par", "\n"},
        {"line", "\n"},
        {"sect", "\n"},
        {"page", "\n"},
        {"row", "\n"},
        {"tab", "\t"},
        {"cell", "\t"},
        {"emdash", QStringLiteral("\u2014")},
        {"endash", QStringLiteral("\u2013")},
        {"bullet", QStringLiteral("\u2022")},
        {"lquote", QStringLiteral("\u2018")},
        {"rquote", QStringLiteral("\u2019")},
        {"ldblquote", QStringLiteral("\u201C")},
        {"rdblquote", QStringLiteral("\u201D")},
        {"emspace", QStringLiteral("\u2003")},
        {"enspace", QStringLiteral("\u2002")},
        {"qmspace", QStringLiteral("\u2005")},
    };
    return Words;
}

class RtfReader {
public:
    explicit RtfReader(const QString& Rtf) : FRtf(Rtf) {}

    QString Read()
    {
        // What comes before the document's group is no part of it.
        FPos = qMax<qsizetype>(0, FRtf.indexOf(u'{'));
        while (FPos < FRtf.size()) {
            const QChar C = FRtf[FPos++];
            if (C == u'{') {
                Flush();
                FStack.append(FState);
                FSubstitutes = 0;
            } else if (C == u'}') {
                Flush();
                if (!FStack.isEmpty())
                    FState = FStack.takeLast();
                FSubstitutes = 0;
            } else if (C == u'\\') {
                ControlSequence();
            } else if (C != u'\r' && C != u'\n') {
                Text(QString(C));
            }
        }
        Flush();
        while (FText.endsWith(u'\n'))
            FText.chop(1);
        return FText;
    }

private:
    struct State {
        bool Skip = false; // inside a group that holds no text
        int Uc = 1;        // characters that stand in for each \uN
    };

    void ControlSequence()
    {
        if (FPos >= FRtf.size())
            return;
        const QChar C = FRtf[FPos];
        if (C.isLetter() && C.unicode() < 128) {
            ControlWord();
            return;
        }
        ++FPos;
        if (C == u'\'') {
            bool Ok = false;
            const int Byte = FRtf.mid(FPos, 2).toInt(&Ok, 16);
            FPos += 2;
            if (Ok && !Substitute() && !FState.Skip)
                FBytes.append(char(Byte));
        } else if (C == u'\\' || C == u'{' || C == u'}') {
            Text(QString(C));
        } else if (C == u'~') {
            Text(QStringLiteral("\u00A0"));
        } else if (C == u'_') {
            Text(QStringLiteral("\u2011"));
        } else if (C == u'*') {
            FState.Skip = true;
        } else if (C == u'\r' || C == u'\n') {
            Text(QStringLiteral("\n"));
        }
        // Anything else (\- an optional hyphen, \| and \: of formulas) shows nothing.
    }

    void ControlWord()
    {
        const qsizetype Start = FPos;
        while (FPos < FRtf.size() && FRtf[FPos].isLetter() && FRtf[FPos].unicode() < 128)
            ++FPos;
        const QString Word = FRtf.mid(Start, FPos - Start);
        const qsizetype ParamStart = FPos;
        if (FPos < FRtf.size() && FRtf[FPos] == u'-')
            ++FPos;
        while (FPos < FRtf.size() && FRtf[FPos].isDigit() && FRtf[FPos].unicode() < 128)
            ++FPos;
        bool HasParam = false;
        const int Param = FRtf.mid(ParamStart, FPos - ParamStart).toInt(&HasParam);
        if (FPos < FRtf.size() && FRtf[FPos] == u' ')
            ++FPos;

        if (Word == QLatin1String("bin")) {
            // Binary data: skipped as it is, braces and backslashes included.
            FPos += HasParam && Param > 0 ? Param : 0;
        } else if (Word == QLatin1String("u") && HasParam) {
            FSubstitutes = 0;
            Text(QString(QChar(char16_t(Param < 0 ? Param + 65536 : Param))));
            FSubstitutes = FState.Uc;
        } else if (Word == QLatin1String("uc") && HasParam) {
            FState.Uc = qMax(0, Param);
        } else if (Word == QLatin1String("ansicpg") && HasParam) {
            Flush();
            if (const auto Page = CodePage::forNumber(Param))
                FCodePage = *Page;
        } else if (SkippedDestinations().contains(Word)) {
            FState.Skip = true;
        } else if (const auto It = CharacterWords().constFind(Word); It != CharacterWords().constEnd()) {
            Text(*It);
        }
    }

    // The next character stands in for the last \uN and is dropped.
    bool Substitute()
    {
        if (FSubstitutes <= 0)
            return false;
        --FSubstitutes;
        return true;
    }

    void Text(const QString& Chars)
    {
        if (Substitute() || FState.Skip)
            return;
        Flush();
        FText += Chars;
    }

    void Flush()
    {
        if (FBytes.isEmpty())
            return;
        FText += FCodePage.decode(FBytes);
        FBytes.clear();
    }

    const QString& FRtf;
    qsizetype FPos = 0;
    State FState;
    QVector<State> FStack;
    int FSubstitutes = 0;
    QByteArray FBytes; // escaped bytes not yet decoded (a character may take two)
    CodePage FCodePage = CodePage::windows1250();
    QString FText;
};

} // namespace

bool IsRtfText(const QString& Text)
{
    qsizetype I = 0;
    while (I < Text.size() && Text[I].isSpace())
        ++I;
    return QStringView(Text).mid(I).startsWith(QLatin1String("{\\rtf"));
}

QString RtfToPlainText(const QString& Rtf)
{
    return RtfReader(Rtf).Read();
}
