#include "foundation/QEL_DB_Tables_SqlText.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiWordChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// A text as the engine's lexer reads it: literals, quoted names and comments blanked out
// (same length; the first character of each stays as its mark, "'" for a literal and '"'
// for a name), and the first thing that makes the text unsafe inside a statement.
struct Scanned {
    QString code;
    QString problem;   // a literal or name left open, or a form the engines read differently
    bool comment = false;
};

Scanned scan(const QString& text, SqlSyntax syntax)
{
    Scanned s;
    s.code = text;
    const qsizetype n = text.size();
    const bool firebird = syntax == SqlSyntax::Firebird;
    const bool local = syntax == SqlSyntax::LocalSql;
    auto note = [&s](const QString& problem) {
        if (s.problem.isEmpty())
            s.problem = problem;
    };
    auto blank = [&](qsizetype from, qsizetype to, QChar mark) {   // [from, to)
        for (qsizetype k = from; k < std::min(to, n); ++k)
            s.code[k] = u' ';
        s.code[from] = mark;
    };
    // The end (the index after it) of a part opened at i and closed by `close`, in which a
    // doubled `close` stands for itself when `doubled`; -1 when it stays open.
    auto closing = [&](qsizetype i, QChar close, bool doubled) -> qsizetype {
        for (qsizetype j = i + 1; j < n; ++j)
            if (text.at(j) == close) {
                if (doubled && j + 1 < n && text.at(j + 1) == close) {
                    ++j;
                    continue;
                }
                return j + 1;
            }
        return -1;
    };
    qsizetype run = -1;   // where the current run of word characters began
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const bool inRun = i > 0 && isWordChar(text.at(i - 1)) && run >= 0;
        if (!inRun)
            run = isWordChar(c) ? i : -1;
        // Firebird reads q'{...}' (any delimiter, paired for ( [ { <) as a literal when the q
        // begins a word. Inside a plain name the quote opens an ordinary literal; inside a
        // number or anything else the engine may see a q literal there: refused.
        if (!local && (c == u'q' || c == u'Q') && i + 1 < n && text.at(i + 1) == u'\'') {
            bool name = inRun && isAsciiLetter(text.at(run));
            for (qsizetype k = run; name && k < i; ++k)
                name = isAsciiWordChar(text.at(k));
            if (!name && (inRun || !firebird)) {
                note(QStringLiteral("obsahuje zápis textu, který databáze čtou různě"));
            } else if (!name) {
                const QChar open = i + 2 < n ? text.at(i + 2) : QChar();
                const QChar close = open == u'(' ? u')' : open == u'[' ? u']' : open == u'{' ? u'}' : open == u'<' ? u'>' : open;
                qsizetype end = -1;
                for (qsizetype j = i + 3; j + 1 < n && end < 0; ++j)
                    if (text.at(j) == close && text.at(j + 1) == u'\'')
                        end = j + 2;
                if (end < 0) {
                    note(QStringLiteral("neukončený text"));
                    blank(i, n, u'\'');
                    return s;
                }
                blank(i, end, u'\'');
                i = end;
                continue;
            }
        }
        if (c == u'\'' || c == u'"' || (local && (c == u'`' || c == u'['))) {
            const QChar mark = c == u'\'' ? c : u'"';
            const qsizetype end = closing(i, c == u'[' ? u']' : c, c != u'[');
            if (end < 0) {
                note(c == u'\'' ? QStringLiteral("neukončený text") : QStringLiteral("neukončené jméno"));
                blank(i, n, mark);
                return s;
            }
            blank(i, end, mark);
            i = end;
        } else if (!firebird && (c == u'`' || c == u'[')) {
            note(QStringLiteral("obsahuje jméno v závorkách, které databáze čtou různě"));
            ++i;
        } else if (!firebird && ((c == u'$' && !inRun) || c == u'@' || c == u':' || c == u'#')) {
            // The desktop engine's variables; "$name(...)" would take in a parenthesis.
            note(QStringLiteral("obsahuje proměnnou"));
            ++i;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            s.comment = true;
            for (; i < n && text.at(i) != u'\n'; ++i)
                s.code[i] = u' ';
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            s.comment = true;
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                s.code[i] = u' ';
        } else {
            ++i;
        }
    }
    return s;
}

} // namespace

qsizetype FindClauseKeyword(const QString& line, const QString& keyword)
{
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return -1;
    const QString code = scan(line, SqlSyntax::Common).code;
    const qsizetype n = code.size();
    for (qsizetype start = 0; start < n; ++start) {
        if (start > 0 && isWordChar(code.at(start - 1)))
            continue;
        qsizetype at = start;
        bool match = true;
        for (int w = 0; w < words.size() && match; ++w) {
            if (w > 0) {
                const qsizetype blanks = at;
                while (at < n && code.at(at).isSpace())
                    ++at;
                if (at == blanks) {
                    match = false;
                    break;
                }
            }
            const QString& word = words[w];
            if (code.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0) {
                match = false;
                break;
            }
            at += word.size();
            if (at < n && isWordChar(code.at(at)))
                match = false;
        }
        if (match)
            return start;
    }
    return -1;
}

QString ConditionProblem(const QString& condition, SqlSyntax syntax)
{
    if (condition.contains(u'\r') || condition.contains(u'\n'))
        return QStringLiteral("obsahuje konec řádku");
    const Scanned scanned = scan(condition, syntax);
    if (!scanned.problem.isEmpty())
        return scanned.problem;
    if (scanned.comment)
        return QStringLiteral("obsahuje komentář");
    int depth = 0;
    for (const QChar c : scanned.code) {
        if (c == u';')
            return QStringLiteral("obsahuje středník");
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return QStringLiteral("uzavírá závorku, kterou neotevřela");
    }
    if (depth != 0)
        return QStringLiteral("neuzavřená závorka");
    return {};
}

QString OrderItemProblem(const QString& item, SqlSyntax syntax)
{
    const QString problem = ConditionProblem(item, syntax);
    if (!problem.isEmpty())
        return problem;
    // The words outside parentheses: one key, then COLLATE name, ASC/DESC, NULLS FIRST/LAST.
    const QString code = scan(item, syntax).code;
    QStringList words;
    QString word;
    int depth = 0;
    bool keySeen = false;
    auto flush = [&] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(') {
            ++depth;
            if (depth == 1)
                word += QStringLiteral("()");
            continue;
        }
        if (c == u')') {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (c.isSpace()) {
            flush();
            continue;
        }
        if (c == u',')
            return QStringLiteral("obsahuje více položek");
        word += (c == u'\'' || c == u'"') ? item.at(i) : c;
        keySeen = true;
    }
    flush();
    if (!keySeen || words.isEmpty())
        return QStringLiteral("je prázdná");
    int w = 1;   // words[0] is the key
    auto is = [&](const char* text) { return w < words.size() && words[w].compare(QLatin1String(text), Qt::CaseInsensitive) == 0; };
    if (is("collate")) {
        w += 2;
        if (w > words.size())
            return QStringLiteral("chybí jméno řazení");
    }
    if (is("asc") || is("ascending") || is("desc") || is("descending"))
        ++w;
    if (is("nulls")) {
        ++w;
        if (!(is("first") || is("last")))
            return QStringLiteral("neúplné NULLS");
        ++w;
    }
    if (w < words.size())
        return QStringLiteral("nečekané '%1'").arg(words[w]);
    return {};
}

QStringList SplitStoredItems(const QString& text, SqlSyntax syntax)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    const QString code = scan(text, syntax).code;
    qsizetype lead = 0;
    while (lead < code.size() && code.at(lead).isSpace())
        ++lead;
    QList<qsizetype> open;   // positions of the parentheses open at i
    qsizetype from = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(')
            open.append(i);
        else if (c == u')' && !open.isEmpty())
            open.removeLast();
        else if (c == u',' && (open.isEmpty() || open.last() == lead)) {
            items.append(text.mid(from, i - from));
            from = i + 1;
        }
    }
    items.append(text.mid(from));
    return items;
}
