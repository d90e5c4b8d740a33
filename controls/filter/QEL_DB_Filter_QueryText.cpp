#include "controls/filter/QEL_DB_Filter_QueryText.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QRegularExpression>
#include <QVector>

namespace {

struct Token {
    enum Kind { Blank, Literal, Name, Word, Number, Operator, Other } Kind;
    QString Text;   // as written; for a Name the name itself
};

bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'$';
}

// The text cut into tokens; a bracket or quote left open takes the rest of the text.
QVector<Token> Tokens(const QString& Text)
{
    QVector<Token> Out;
    const qsizetype N = Text.size();
    qsizetype i = 0;
    while (i < N) {
        const QChar C = Text.at(i);
        const qsizetype Start = i;
        if (C.unicode() <= 32) {
            while (i < N && Text.at(i).unicode() <= 32)
                ++i;
            Out.append({Token::Blank, Text.mid(Start, i - Start)});
        } else if (C == u'\'') {
            for (++i; i < N; ++i) {
                if (Text.at(i) != u'\'')
                    continue;
                if (i + 1 < N && Text.at(i + 1) == u'\'') {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            Out.append({Token::Literal, Text.mid(Start, i - Start)});
        } else if (C == u'[' || C == u'"') {
            const QChar Close = C == u'[' ? u']' : u'"';
            QString Name;
            for (++i; i < N; ++i) {
                if (Text.at(i) != Close) {
                    Name += Text.at(i);
                } else if (Close == u'"' && i + 1 < N && Text.at(i + 1) == u'"') {
                    Name += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            Out.append({Token::Name, Name});
        } else if (C.isDigit() || (C == u'-' && i + 1 < N && Text.at(i + 1).isDigit())) {
            for (++i; i < N && (Text.at(i).isDigit() || QStringLiteral("+-.Ee").contains(Text.at(i))); ++i) {
            }
            Out.append({Token::Number, Text.mid(Start, i - Start)});
        } else if (IsWordChar(C)) {
            while (i < N && IsWordChar(Text.at(i)))
                ++i;
            Out.append({Token::Word, Text.mid(Start, i - Start)});
        } else if (C == u'<' || C == u'>' || C == u'=') {
            ++i;
            if (i < N && (Text.at(i) == u'=' || (C == u'<' && Text.at(i) == u'>')))
                ++i;
            Out.append({Token::Operator, Text.mid(Start, i - Start)});
        } else {
            ++i;
            Out.append({Token::Other, Text.mid(Start, 1)});
        }
    }
    return Out;
}

bool IsWord(const Token& T, const char* Word)
{
    return T.Kind == Token::Word && T.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}

bool IsKeyword(const Token& T)
{
    for (const char* Keyword : {"AND", "OR", "NOT", "NULL", "TRUE", "FALSE", "IS"})
        if (IsWord(T, Keyword))
            return true;
    return false;
}

// The index of the next token after i that is not a blank; the size when none is.
qsizetype NextSignificant(const QVector<Token>& Tokens, qsizetype i)
{
    for (++i; i < Tokens.size() && Tokens.at(i).Kind == Token::Blank; ++i) {
    }
    return i;
}

QString SqlName(const QString& Name)
{
    static const QRegularExpression Plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (Plain.match(Name).hasMatch())
        return Name;
    return u'"' + QString(Name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString FilterTextFieldName(const QString& Name)
{
    static const QRegularExpression Plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    bool Keyword = false;
    for (const char* Word : {"AND", "OR", "NOT", "NULL", "TRUE", "FALSE"})
        Keyword = Keyword || Name.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    // A name holding "]" cannot be put in brackets; it stays as it is.
    if ((!Keyword && Plain.match(Name).hasMatch()) || Name.contains(u']'))
        return Name;
    return u'[' + Name + u']';
}

QString FilterTextToQuerySql(const QString& Text, const DataSet* Fields)
{
    const QVector<Token> T = Tokens(Text);
    QString Sql;
    QString LastField;        // the field just written
    QString ComparedField;    // the field whose comparison's value comes next
    for (qsizetype i = 0; i < T.size(); ++i) {
        const Token& K = T.at(i);
        if (K.Kind == Token::Blank) {
            Sql += K.Text;
            continue;
        }
        const QString Field = LastField;
        LastField.clear();
        const QString Compared = ComparedField;
        ComparedField.clear();
        if (K.Kind == Token::Name || (K.Kind == Token::Word && !IsKeyword(K))) {
            Sql += SqlName(K.Text);
            LastField = K.Text;
        } else if (K.Kind == Token::Operator) {
            const qsizetype Next = NextSignificant(T, i);
            if ((K.Text == QLatin1String("=") || K.Text == QLatin1String("<>")) && Next < T.size()
                && IsWord(T.at(Next), "NULL")) {
                Sql += K.Text == QLatin1String("=") ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL");
                i = Next;
                continue;
            }
            Sql += K.Text;
            ComparedField = Field;
        } else if (K.Kind == Token::Number && !Compared.isEmpty()) {
            const ::Field* F = Fields ? Fields->findField(Compared) : nullptr;
            if (F && F->dataType() == ftBoolean)
                Sql += K.Text.toDouble() != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                Sql += K.Text;
        } else {
            Sql += K.Text;
        }
    }
    return Sql;
}

QString QuerySqlToFilterText(const QString& Sql)
{
    const QVector<Token> T = Tokens(Sql);
    QString Text;
    for (qsizetype i = 0; i < T.size(); ++i) {
        const Token& K = T.at(i);
        if (K.Kind == Token::Name) {
            Text += FilterTextFieldName(K.Text);
        } else if (IsWord(K, "IS")) {
            qsizetype Next = NextSignificant(T, i);
            const bool Not = Next < T.size() && IsWord(T.at(Next), "NOT");
            if (Not)
                Next = NextSignificant(T, Next);
            if (Next < T.size() && IsWord(T.at(Next), "NULL")) {
                while (Text.endsWith(u' '))
                    Text.chop(1);
                Text += Not ? QStringLiteral("<>NULL") : QStringLiteral("=NULL");
                i = Next;
            } else {
                Text += K.Text;
            }
        } else if (IsWord(K, "TRUE") || IsWord(K, "FALSE")) {
            Text += IsWord(K, "TRUE") ? u'1' : u'0';
        } else {
            Text += K.Text;
        }
    }
    return Text;
}
