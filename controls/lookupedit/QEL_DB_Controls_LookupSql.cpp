#include "controls/lookupedit/QEL_DB_Controls_LookupSql.h"

QString LookupSqlLiteral(const QString& Text)
{
    QString t = Text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString LookupComparison(const QString& FieldExpr, const QString& Text, TLookupCompare Compare)
{
    const QString t = LookupSqlLiteral(Text);
    switch (Compare) {
    case TLookupCompare::CaseSensitive:
        return FieldExpr + QStringLiteral(" = ") + t;
    case TLookupCompare::Collate:
        return FieldExpr + QStringLiteral(" collate PXW_CSY = ") + t + QStringLiteral(" collate PXW_CSY");
    case TLookupCompare::Upper:
        return QStringLiteral("UPPER(") + FieldExpr + QStringLiteral(") = UPPER(") + t + u')';
    case TLookupCompare::FoldedCollate:
        return QStringLiteral("UPPER(") + FieldExpr + QStringLiteral(" collate PXW_CSY) = UPPER(") + t
               + QStringLiteral(" collate PXW_CSY)");
    }
    return {};
}

QString TableLookupSql(const QStringList& Columns, const QString& Table, const QString& Condition,
                       const QStringList& FilterParams)
{
    QString s = QStringLiteral("SELECT ") + Columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Table;
    if (!Condition.isEmpty())
        s += QStringLiteral(" WHERE ") + Condition;
    for (const QString& line : FilterParams)
        s += QStringLiteral(" AND ") + line;
    return s;
}

QString InsertLookupCondition(const QString& Q, const QString& BaseCondition, const QString& Comparison,
                              const QStringList& FilterParams)
{
    QString c = BaseCondition;
    if (!Comparison.isEmpty())
        c = c.isEmpty() ? Comparison : c + QStringLiteral(" and ") + Comparison;
    for (const QString& line : FilterParams)
        c += QStringLiteral(" AND ") + line;
    if (c.isEmpty())
        return Q;
    QString q = Q;
    const QString upper = q.toUpper();
    const qsizetype where = upper.indexOf(QLatin1String("WHERE"));
    if (where >= 0) {
        q.insert(where + 6, c + QStringLiteral(" AND "));
        return q;
    }
    for (const char* keyword : {"GROUP BY", "HAVING", "UNION", "PLAN", "ORDER BY"}) {
        const qsizetype p = upper.indexOf(QLatin1String(keyword));
        if (p >= 0) {
            q.insert(p, QStringLiteral("WHERE ") + c + u' ');
            return q;
        }
    }
    return q + QStringLiteral(" WHERE ") + c;
}

QString RemoveParenthesisGroup(const QString& Text)
{
    const qsizetype open = Text.indexOf(u'(');
    if (open < 0)
        return Text;
    int depth = 0;
    for (qsizetype i = open; i < Text.size(); ++i) {
        if (Text.at(i) == u'(')
            ++depth;
        else if (Text.at(i) == u')' && --depth == 0)
            return Text.left(open) + Text.mid(i + 1);
    }
    return {};
}

void ParseSelectFields(const QStringList& Sql, QStringList& Columns)
{
    Columns.clear();
    QString text = Sql.join(QStringLiteral("\r\n"));
    while (text.contains(u'('))
        text = RemoveParenthesisGroup(text);
    if (text.toUpper().startsWith(QLatin1String("SELECT")))
        text.remove(0, 6);
    const QStringList items = text.split(u',');
    for (QString item : items) {
        bool last = false;
        const qsizetype as = item.toUpper().indexOf(QLatin1String(" AS "));
        if (as >= 0)
            item = item.mid(as + 4);
        for (const char* from : {" FROM ", "\r\nFROM\r\n", " FROM\r\n", "\r\nFROM "}) {
            const qsizetype p = item.toUpper().indexOf(QLatin1String(from));
            if (p >= 0) {
                item = item.left(p);
                last = true;
                break;
            }
        }
        while (!item.isEmpty() && item.back().isSpace())
            item.chop(1);
        qsizetype cut = item.size() - 1;
        while (cut >= 0 && item.at(cut) != u'.' && item.at(cut) != u' ')
            --cut;
        const QString name = item.mid(cut + 1).toUpper().trimmed();
        if (Columns.isEmpty() || Columns.last() != name)
            Columns << name;
        if (last)
            break;
    }
}
