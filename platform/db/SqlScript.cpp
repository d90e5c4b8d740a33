#include "platform/db/SqlScript.h"

#include "platform/db/firebird/FbConnection.h"

#include <QStringList>
#include <memory>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether a statement that begins with these words (upper case, at most four) carries a PSQL
// body: create [or alter] / alter / recreate procedure, trigger, function, package; execute
// block.
bool hasPsqlBody(const QStringList& head)
{
    if (head.isEmpty())
        return false;
    const QString& first = head.first();
    if (first == QLatin1String("EXECUTE"))
        return head.size() > 1 && head[1] == QLatin1String("BLOCK");
    if (first != QLatin1String("CREATE") && first != QLatin1String("ALTER") && first != QLatin1String("RECREATE"))
        return false;
    qsizetype object = 1;
    if (first == QLatin1String("CREATE") && head.size() > 2 && head[1] == QLatin1String("OR")
        && head[2] == QLatin1String("ALTER"))
        object = 3;
    if (object >= head.size())
        return false;
    const QString& kind = head[object];
    return kind == QLatin1String("PROCEDURE") || kind == QLatin1String("TRIGGER") || kind == QLatin1String("FUNCTION")
           || kind == QLatin1String("PACKAGE");
}

// The statement being read.
struct Pending {
    qsizetype start = -1;   // index of its first character; -1 while only blanks and comments
    int line = 0;
    QString code;           // its text without comments, for recognising the commands
    QStringList head;       // its first words, upper case
    bool afterAs = false;   // a PSQL body statement has reached its "as"
    bool bodyOpened = false;
    int depth = 0;          // open begin/case blocks of the body

    bool terminatorEnds() const
    {
        if (!afterAs || !hasPsqlBody(head))
            return true;
        return bodyOpened && depth == 0;
    }

    void word(const QString& w)
    {
        const QString upper = w.toUpper();
        if (head.size() < 4)
            head << upper;
        if (!hasPsqlBody(head))
            return;
        if (!afterAs) {
            afterAs = upper == QLatin1String("AS");
            return;
        }
        if (upper == QLatin1String("BEGIN")) {
            bodyOpened = true;
            ++depth;
        } else if (upper == QLatin1String("CASE")) {
            ++depth;
        } else if (upper == QLatin1String("END") && depth > 0) {
            --depth;
        }
    }
};

} // namespace

QList<SqlScriptStatement> SplitSqlScript(const QString& script)
{
    QList<SqlScriptStatement> statements;
    Pending p;
    int line = 1;

    const auto finish = [&](qsizetype end) {
        if (p.start >= 0) {
            SqlScriptStatement s;
            s.text = script.mid(p.start, end - p.start).trimmed();
            s.line = p.line;
            s.number = int(statements.size()) + 1;
            const QString command = p.code.simplified();
            if (command.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
                s.kind = SqlScriptStatement::Commit;
            else if (command.compare(QLatin1String("reconnect"), Qt::CaseInsensitive) == 0)
                s.kind = SqlScriptStatement::Reconnect;
            statements << s;
        }
        p = Pending();
    };

    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            p.code += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(script[i] == QLatin1Char('*') && i + 1 < n && script[i + 1] == QLatin1Char('/'))) {
                if (script[i] == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            i = qMin(n, i + 2);
            p.code += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\n')) {
            ++line;
            p.code += c;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            p.code += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(';') && p.start < 0) {
            p = Pending();   // an empty statement
            ++i;
            continue;
        }
        if (p.start < 0) {
            p.start = i;
            p.line = line;
        }
        if (c == QLatin1Char(';')) {
            if (p.terminatorEnds()) {
                finish(i);
                ++i;
                continue;
            }
            p.code += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name; a doubled quote stands for itself.
            const qsizetype from = i++;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (script[i] == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            p.code += script.mid(from, i - from);
            continue;
        }
        if (isWordChar(c)) {
            const qsizetype from = i;
            while (i < n && isWordChar(script[i]))
                ++i;
            const QString w = script.mid(from, i - from);
            p.word(w);
            p.code += w;
            continue;
        }
        p.code += c;
        ++i;
    }
    finish(n);
    return statements;
}

ESqlScriptError::ESqlScriptError(const QString& engineMessage, int errorCode, SqlScriptStatement statement)
    : EDBEngineError(engineMessage + QLatin1Char('\n') + statement.text, errorCode),
      engineMessage_(engineMessage),
      statement_(std::move(statement))
{
}

SqlScript::SqlScript(QString database, QString user, QString password)
    : database_(std::move(database)), user_(std::move(user)), password_(std::move(password))
{
}

void SqlScript::execute(const QString& script)
{
    const QList<SqlScriptStatement> statements = SplitSqlScript(script);
    fb::ConnectParams params;
    params.database = database_;
    params.user = user_;
    params.password = password_;
    params.charset = QStringLiteral("WIN1250");
    params.dialect = 3;

    auto connection = std::make_unique<fb::Connection>(params);
    for (const SqlScriptStatement& s : statements) {
        try {
            switch (s.kind) {
            case SqlScriptStatement::Sql:
                connection->executeImmediate(s.text);
                break;
            case SqlScriptStatement::Commit:
                connection->commit();
                break;
            case SqlScriptStatement::Reconnect:
                connection->commit();
                connection.reset();
                connection = std::make_unique<fb::Connection>(params);
                break;
            }
        } catch (const EDBEngineError& e) {
            throw ESqlScriptError(e.message(), e.errorCode(), s);
        } catch (const Exception& e) {
            throw ESqlScriptError(e.message(), 0, s);
        }
        if (OnStatementDone)
            OnStatementDone(s);
    }
    connection->commit();
}
