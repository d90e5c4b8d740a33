#include "platform/db/desktop/LocalSqlText.h"

#include "platform/db/Driver.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct Token {
    enum Kind { Space, Word, Quoted, Other };
    Kind kind;
    QString text;    // as written
    QString value;   // Quoted: the name without its quotes
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QVector<Token> tokenize(const QString& sql)
{
    QVector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            out.append({Token::Space, sql.mid(start, i - start), {}});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            out.append({Token::Space, sql.mid(start, i - start), {}});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.append({Token::Space, sql.mid(start, i - start), {}});
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Token::Other, sql.mid(start, i - start), {}});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString value;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += sql.at(i);
                ++i;
            }
            out.append({Token::Quoted, sql.mid(start, i - start), value});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            out.append({Token::Word, sql.mid(start, i - start), {}});
        } else {
            ++i;
            out.append({Token::Other, sql.mid(start, 1), {}});
        }
    }
    return out;
}

bool isTableExtension(const QString& ext)
{
    return ext.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0
           || ext.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

bool isDot(const Token& t)
{
    return t.kind == Token::Other && t.text == QLatin1String(".");
}

} // namespace

QString findTableFile(const QString& directory, const QString& name)
{
    return findTableFile(directory, QDir(directory).entryList(QDir::Files | QDir::Hidden), name);
}

QString findTableFile(const QString& directory, const QStringList& files, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    const QFileInfo asGiven(name);
    const bool hasExtension = isTableExtension(asGiven.suffix());
    QString dbfMatch, dbMatch;
    for (const QString& file : files) {
        if (hasExtension) {
            if (file.compare(name, Qt::CaseInsensitive) == 0)
                return QDir(directory).filePath(file);
            continue;
        }
        // The base name and the extension as the file name splits at its last dot.
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QStringView base = dot < 0 ? QStringView(file) : QStringView(file).left(dot);
        const QStringView suffix = dot < 0 ? QStringView() : QStringView(file).mid(dot + 1);
        if (base.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
            dbfMatch = file;
        else if (suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
            dbMatch = file;
    }
    if (!dbfMatch.isEmpty())
        return QDir(directory).filePath(dbfMatch);
    if (!dbMatch.isEmpty())
        return QDir(directory).filePath(dbMatch);
    return {};
}

LocalSqlText::LocalSqlText(const QString& sql, const std::function<QString(const QString&)>& resolve)
{
    const QVector<Token> tokens = tokenize(sql);
    auto addTable = [this](const QString& sqliteName, const QString& path) {
        for (const Table& t : tables_)
            if (t.sqliteName.compare(sqliteName, Qt::CaseInsensitive) == 0)
                return;
        tables_.append({sqliteName, path});
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool qualified = i > 0 && isDot(tokens[i - 1]);
        if (t.kind == Token::Word && !qualified) {
            // NAME.DBF: the file name, written without quotes.
            if (i + 2 < tokens.size() && isDot(tokens[i + 1]) && tokens[i + 2].kind == Token::Word
                && isTableExtension(tokens[i + 2].text)) {
                const QString fileName = t.text + QLatin1Char('.') + tokens[i + 2].text;
                const QString path = resolve(fileName);
                if (!path.isEmpty()) {
                    const QString name = QFileInfo(path).fileName();
                    addTable(name, path);
                    rewritten_ += quoteIdentifier(name);
                    i += 2;
                    continue;
                }
            }
            const QString path = resolve(t.text);
            if (!path.isEmpty())
                addTable(t.text, path);
        } else if (t.kind == Token::Quoted && !qualified) {
            const QString path = resolve(t.value);
            if (!path.isEmpty()) {
                addTable(t.value, path);
                rewritten_ += quoteIdentifier(t.value);
                continue;
            }
        }
        rewritten_ += t.text;
    }
}

namespace {

// The statement's tokens without blanks and comments, a trailing ";" dropped.
QVector<Token> significantTokens(const QString& sql)
{
    QVector<Token> tokens;
    for (const Token& t : tokenize(sql))
        if (t.kind != Token::Space)
            tokens.append(t);
    while (!tokens.isEmpty() && tokens.back().kind == Token::Other && tokens.back().text == QLatin1String(";"))
        tokens.removeLast();
    return tokens;
}

bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, const char* symbol)
{
    return t.kind == Token::Other && t.text == QLatin1String(symbol);
}

// The table named by the tokens from `from` to the end (a name, a quoted name or NAME.EXT),
// unquoted; empty when they are anything else.
QString tableNameAt(const QVector<Token>& tokens, int from)
{
    const int rest = int(tokens.size()) - from;
    if (rest == 1) {
        if (tokens[from].kind == Token::Word)
            return tokens[from].text;
        if (tokens[from].kind == Token::Quoted)
            return tokens[from].value;
        return {};
    }
    if (rest == 3 && tokens[from].kind == Token::Word && isDot(tokens[from + 1]) && tokens[from + 2].kind == Token::Word)
        return tokens[from].text + QLatin1Char('.') + tokens[from + 2].text;
    return {};
}

} // namespace

QString LocalSqlText::singleTableOf(const QString& sql)
{
    const QVector<Token> tokens = significantTokens(sql);
    if (tokens.size() < 4 || !isKeyword(tokens[0], "select") || !isSymbol(tokens[1], "*") || !isKeyword(tokens[2], "from"))
        return {};
    return tableNameAt(tokens, 3);
}

QString LocalSqlText::countedTableOf(const QString& sql)
{
    const QVector<Token> tokens = significantTokens(sql);
    if (tokens.size() < 7 || !isKeyword(tokens[0], "select") || !isKeyword(tokens[1], "count") || !isSymbol(tokens[2], "(")
        || !isSymbol(tokens[3], "*") || !isSymbol(tokens[4], ")") || !isKeyword(tokens[5], "from"))
        return {};
    return tableNameAt(tokens, 6);
}
