#include "platform/db/SelectShape.h"

#include "platform/db/Driver.h"

#include <QVector>

namespace {

struct Token {
    enum Kind { Word, Quoted, Text, Mark };
    Kind kind;
    QString text;   // a word as written, a quoted name with its quotes, a mark's character
    int depth;      // parentheses around it
    qsizetype at;   // where it starts in the statement
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The statement's tokens; false when a quote or a comment is not closed.
bool tokenize(const QString& sql, QVector<Token>& tokens)
{
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (const qsizetype end = sqlCommentEnd(sql, i); end > i) {
            i = end;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stands for itself inside.
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            tokens.append({c == u'"' ? Token::Quoted : Token::Text, sql.mid(i, j + 1 - i), depth, i});
            i = j + 1;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            tokens.append({Token::Word, sql.mid(i, j - i), depth, i});
            i = j;
        } else {
            if (c == u')')
                --depth;
            tokens.append({Token::Mark, QString(c), depth, i});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return depth == 0;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isAnyWord(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

} // namespace

SelectShape singleTableSelect(const QString& sql)
{
    QVector<Token> tokens;
    if (!tokenize(sql, tokens) || tokens.size() < 4)
        return {};
    if (!isWord(tokens[0], "select") || sql.left(tokens[0].at).trimmed().size() > 0)
        return {};
    if (isAnyWord(tokens[1], {"distinct", "all", "first", "skip"}))
        return {};
    qsizetype from = -1;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.depth > 0)
            continue;
        if (isAnyWord(t, {"union", "group", "having", "join", "distinct"}))
            return {};
        if (from < 0 && isWord(t, "from"))
            from = i;
    }
    if (from < 0 || from + 1 >= tokens.size())
        return {};
    const Token& table = tokens[from + 1];
    if (table.kind != Token::Word && table.kind != Token::Quoted)
        return {};
    SelectShape shape{table.text, table.text, tokens[1].at, tokens[from].at,
                      from == 2 && tokens[1].kind == Token::Mark && tokens[1].text == u'*'};
    qsizetype next = from + 2;
    // The clauses that may follow the table; any other word is its alias.
    const std::initializer_list<const char*> clauses = {"where", "order", "plan", "rows", "for", "with",
                                                        "left", "right", "inner", "outer", "full", "cross",
                                                        "natural"};
    if (next < tokens.size() && isWord(tokens[next], "as"))
        ++next;
    if (next < tokens.size() && (tokens[next].kind == Token::Quoted
                                 || (tokens[next].kind == Token::Word && !isAnyWord(tokens[next], clauses)))) {
        shape.keyOf = tokens[next].text;
        ++next;
    }
    if (next < tokens.size()) {
        const Token& after = tokens[next];
        const bool end = after.kind == Token::Mark && after.text == u';' && next + 1 == tokens.size();
        if (!end && !isAnyWord(after, {"where", "order", "plan", "rows", "for"}))
            return {};
    }
    return shape;
}
