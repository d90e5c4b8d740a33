#include "foundation/QEL_DB_Utilities.h"

#include "foundation/QEL_String_Utilities.h"

#include <QObject>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.' || c == u'"';
}

// Index of Keyword in Text (both lower case) as a word of its own at or after From; -1 when
// absent. A keyword inside an identifier ("DATE_FROM", "PLANY") does not count.
qsizetype findKeyword(const QString& text, const QString& keyword, qsizetype from = 0)
{
    for (qsizetype i = text.indexOf(keyword, from); i >= 0; i = text.indexOf(keyword, i + 1)) {
        const qsizetype end = i + keyword.size();
        if ((i == 0 || !isWordChar(text.at(i - 1))) && (end >= text.size() || !isWordChar(text.at(end))))
            return i;
    }
    return -1;
}

// The words of a SELECT text's select list: ",", CR and LF become blanks, runs of blanks one
// blank; everything from the word FROM on is dropped.
QStringList selectWords(const QString& selectText)
{
    QString text = CharToSpace(CharToSpace(CharToSpace(selectText, u','), u'\r'), u'\n');
    text = TrimBlanks(text);
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == u' ' && collapsed.endsWith(u' '))
            continue;
        collapsed += c;
    }
    QStringList words;
    SplitToList(collapsed, u' ', words);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            words.erase(words.begin() + i, words.end());
            break;
        }
    }
    return words;
}

// The first word in which Name occurs with "." immediately before its first occurrence.
qsizetype findQualified(const QStringList& words, const QString& name)
{
    for (qsizetype j = 0; j < words.size(); ++j) {
        const qsizetype at = words.at(j).indexOf(name);
        if (at > 0 && words.at(j).at(at - 1) == u'.')
            return j;
    }
    return -1;
}

// The SQL text of a query, its lines joined with a blank.
QString joinedSql(const Query& query)
{
    return query.sql().join(u' ');
}

} // namespace

QString GetSelectFieldSource(const QString& FieldName, const QString& SelectText)
{
    const QStringList words = selectWords(SelectText);
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (words.at(k).compare(FieldName, Qt::CaseInsensitive) != 0)
            continue;
        if (k >= 2 && words.at(k - 1).toUpper() == QLatin1String("AS")) {
            const QString& source = words.at(k - 2);
            return source.endsWith(u')') ? FieldName : source;
        }
        return FieldName;
    }
    const qsizetype j = FieldName.isEmpty() ? -1 : findQualified(words, FieldName);
    return j >= 0 ? words.at(j) : FieldName;
}

QString GetOrderByPosition(const QString& Item, const QString& SelectText)
{
    if (Item.isEmpty())
        return {};
    QString item = Item.toUpper();
    bool descending = false;
    // " DESC" after the item (the first occurrence that follows a blank).
    for (qsizetype p = item.indexOf(QLatin1String("DESC")); p >= 0; p = item.indexOf(QLatin1String("DESC"), p + 1)) {
        if (p > 0 && item.at(p - 1) == u' ') {
            descending = true;
            item.remove(p, 4);
            break;
        }
    }
    bool comma = false;
    if (item.endsWith(u',')) {
        comma = true;
        item.chop(1);
    }
    item = TrimBlanks(item);

    QStringList words = selectWords(SelectText.toUpper());
    if (!words.isEmpty() && words.first() == QLatin1String("SELECT"))
        words.removeFirst();
    if (!words.isEmpty() && words.first() == QLatin1String("DISTINCT"))
        words.removeFirst();

    QString result;
    const qsizetype k = item.isEmpty() ? -1 : words.indexOf(item);
    if (k >= 0) {
        if (k >= 2 && words.at(k - 1) == QLatin1String("AS") && words.at(k - 2).endsWith(u')'))
            result = QString::number(k + 1);
    } else if (!item.isEmpty()) {
        const qsizetype j = findQualified(words, item);
        if (j >= 0)
            result = QString::number(j + 1);
    }
    if (!result.isEmpty()) {
        if (descending)
            result += QLatin1String(" desc");
        if (comma)
            result += u',';
    }
    return result;
}

QString ExtractTableNames(const QString& Text)
{
    QStringList names;
    for (int n = 1;; ++n) {
        QString part = TrimBlanks(ExtractToken(Text, QStringLiteral(","), n));
        if (part.isEmpty())
            break;
        for (qsizetype i = 0; i < part.size(); ++i) {
            if (part.at(i).unicode() < 33) {
                part.truncate(i);
                break;
            }
        }
        names.append(part);
    }
    return names.join(u',');
}

QString GetSqlTableName(const QString& SqlText)
{
    const QString lower = SqlText.toLower();
    const qsizetype from = findKeyword(lower, QStringLiteral("from"));
    if (from < 0)
        return {};
    const qsizetype start = from + 4;
    qsizetype end = SqlText.size();
    static const QString keywords[] = {QStringLiteral("where"), QStringLiteral("group by"), QStringLiteral("having"),
                                       QStringLiteral("union"), QStringLiteral("plan"),     QStringLiteral("order by")};
    for (const QString& keyword : keywords) {
        const qsizetype at = findKeyword(lower, keyword, start);
        if (at >= 0) {
            end = at;
            break;
        }
    }
    QString result = ExtractTableNames(SqlText.mid(start, end - start));
    const qsizetype paren = result.indexOf(u'(');
    if (paren >= 0)
        result = result.left(paren + 1) + u')';
    return result;
}

QStringList GetSqlOrderByFields(const QString& SqlText)
{
    QStringList list;
    const qsizetype at = findKeyword(SqlText.toLower(), QStringLiteral("order by"));
    if (at >= 0) {
        const QString fields = ExtractTableNames(SqlText.mid(at + 8));
        if (!fields.isEmpty())
            SplitToList(fields, u',', list);
    }
    return list;
}

void GetApplyFieldName(const QString& FieldName, DataSet* DataSet, TApplyFieldName& Name)
{
    Name.FieldName = FieldName;
    Name.SQLName.clear();
    if (FieldName.isEmpty() || !DataSet)
        return;
    if (dynamic_cast<Table*>(DataSet))
        Name.SQLName = FieldName;
    else if (const auto* query = dynamic_cast<Query*>(DataSet))
        Name.SQLName = GetSelectFieldSource(FieldName, query->sql().join(QStringLiteral("\r\n")));
}

QString GetDataSetTableName(DataSet* DataSet)
{
    QString result;
    if (!DataSet)
        return result;
    if (const auto* table = dynamic_cast<Table*>(DataSet))
        result = table->tableName();
    else if (const auto* query = dynamic_cast<Query*>(DataSet))
        return GetSqlTableName(joinedSql(*query));
    else if (const auto* object = dynamic_cast<QObject*>(DataSet))
        result = object->objectName();
    const qsizetype paren = result.indexOf(u'(');
    if (paren >= 0)
        result = result.left(paren + 1) + u')';
    return result;
}

void GetOrderByFields(DataSet* DataSet, QStringList& List)
{
    List.clear();
    if (auto* table = dynamic_cast<Table*>(DataSet)) {
        if (!table->indexName().isEmpty())
            table->updateIndexDefs();
        List = table->indexFieldList();
    } else if (const auto* query = dynamic_cast<Query*>(DataSet)) {
        List = GetSqlOrderByFields(joinedSql(*query));
    }
}

QString GetUniqueIndexFields(Table* Table)
{
    if (!Table || Table->tableName().isEmpty())
        return {};
    for (const IndexDef& def : Table->indexDefs())
        if (def.has(ixPrimary))
            return def.fields;
    return {};
}

int GetOpenCount(DataSet* DataSet)
{
    if (!DataSet)
        return 0;
    if (const auto* counted = dynamic_cast<TCountedDataSet*>(DataSet))
        return counted->OpenCount();
    return DataSet->active() ? 1 : 0;
}

int CountedOpenClose(DataSet* DataSet, bool Open, int Count)
{
    if (!DataSet)
        return 0;
    auto* counted = dynamic_cast<TCountedDataSet*>(DataSet);
    if (counted && counted->IsDestroying())
        return 0;
    if (Count == 0) {
        DataSet->setActive(Open);
        return 1;
    }
    if (Count < 0)
        return 1;
    int result = 1;
    for (int step = 0; step < Count; ++step) {
        if (counted) {
            result = counted->OpenCount();
            if (Open)
                counted->OpenCounted();
            else
                counted->CloseCounted();
        } else if (step == 0) {
            DataSet->setActive(Open);
        }
    }
    return result;
}
