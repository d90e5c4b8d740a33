#include "foundation/QEL_DB_Tables_SqlText.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The text with quoted parts and comments blanked out (same length), so that searches see
// only the statement's own words; `open` tells whether a quote or comment is left open.
QString codeOnly(const QString& text, bool* open = nullptr)
{
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool unterminated = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) {
                    unterminated = true;
                    break;
                }
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            for (qsizetype k = i; k < std::min(j + 1, n); ++k)
                out[k] = u' ';
            if (i < n)
                out[i] = c;   // the quote itself stays as a mark
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            for (; i < n && text.at(i) != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                unterminated = true;
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                out[i] = u' ';
        } else {
            ++i;
        }
    }
    if (open)
        *open = unterminated;
    return out;
}

} // namespace

qsizetype FindClauseKeyword(const QString& line, const QString& keyword)
{
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return -1;
    const QString code = codeOnly(line);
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

QString ConditionProblem(const QString& condition)
{
    if (condition.contains(u'\r') || condition.contains(u'\n'))
        return QStringLiteral("obsahuje konec řádku");
    int depth = 0;
    const qsizetype n = condition.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = condition.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return QStringLiteral("neukončený text");
                if (condition.at(j) == c) {
                    if (j + 1 < n && condition.at(j + 1) == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j;
        } else if ((c == u'-' || c == u'/') && i + 1 < n && condition.at(i + 1) == (c == u'-' ? u'-' : u'*')) {
            return QStringLiteral("obsahuje komentář");
        } else if (c == u';') {
            return QStringLiteral("obsahuje středník");
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            return QStringLiteral("uzavírá závorku, kterou neotevřela");
        }
    }
    if (depth != 0)
        return QStringLiteral("neuzavřená závorka");
    return {};
}

QString OrderItemProblem(const QString& item)
{
    const QString problem = ConditionProblem(item);
    if (!problem.isEmpty())
        return problem;
    // The words outside parentheses: one key, then COLLATE name, ASC/DESC, NULLS FIRST/LAST.
    const QString code = codeOnly(item);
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

QStringList SplitStoredItems(const QString& text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    const QString code = codeOnly(text);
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
