#include "platform/db/Query.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Calls `param` for every ":NAME" of the statement outside quotes and comments, with the
// position of the colon and the name; `text` for the pieces in between.
template <class Text, class Param>
void scanParams(const QString& sql, Text&& text, Param&& param)
{
    const qsizetype n = sql.size();
    qsizetype i = 0, from = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            for (++i; i < n && sql.at(i) != c; ++i) {
            }
            ++i;
        } else if (const qsizetype end = sqlCommentEnd(sql, i); end > i) {
            i = end;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')
                   && (i == 0 || (!isNameChar(sql.at(i - 1)) && sql.at(i - 1) != u':'))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            text(sql.mid(from, i - from));
            param(sql.mid(i + 1, end - i - 1));
            i = from = end;
        } else {
            ++i;
        }
    }
    text(sql.mid(from));
}

} // namespace

Query::Query(Session* session) : DataSet(session), master_([this] { masterChanged(); }) {}

Query::~Query()
{
    master_.setDataSource(nullptr);
    try {
        close();
    } catch (...) {
    }
}

void Query::setSql(const QString& text)
{
    checkInactive("SQL");
    sql_ = text.split(QLatin1Char('\n'));
}

void Query::execSQL()
{
    database().execute(sqlText());
}

QStringList Query::paramNames() const
{
    QStringList names;
    scanParams(sqlText(), [](const QString&) {}, [&names](const QString& name) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    });
    return names;
}

void Query::setParamValue(const QString& name, const QVariant& value)
{
    params_.insert(name.toUpper(), value);
}

QVariant Query::paramValue(const QString& name) const
{
    return params_.value(name.toUpper());
}

void Query::setDataSource(DataSource* source)
{
    master_.setDataSource(source);
}

void Query::statementWithParams(QString& sql, QVector<QVariant>& values) const
{
    sql.clear();
    values.clear();
    DataSet* master = master_.dataSet();
    scanParams(sqlText(), [&sql](const QString& piece) { sql += piece; }, [&](const QString& name) {
        sql += u'?';
        const auto it = params_.constFind(name.toUpper());
        if (it != params_.constEnd()) {
            values.append(*it);
            return;
        }
        if (master) {
            if (!master->active()) {
                values.append(QVariant());
                return;
            }
            if (Field* f = master->findField(name)) {
                values.append(f->value());
                return;
            }
        }
        fail(QStringLiteral("Parametr '%1' nemá hodnotu").arg(name));
    });
}

FieldDefs Query::describe(DriverConnection& conn)
{
    QString sql = sqlText();
    QVector<QVariant> values;
    if (!params_.isEmpty() || master_.dataSource())
        statementWithParams(sql, values);
    return conn.describeQuery(sql, values);
}

SelectRequest Query::buildRequest(DriverConnection& conn, const FieldDefs& fields)
{
    SelectRequest r;
    if (!params_.isEmpty() || master_.dataSource())
        statementWithParams(r.sql, r.sqlParams);
    else
        r.sql = sqlText();
    masterValues_ = r.sqlParams;
    if (readOnly() || !conn.isSqlBased()) {
        analyzedSql_.clear();
        writeTable_.clear();
    } else if (r.sql != analyzedSql_) {
        writeTable_ = conn.updatableTable(r.sql, writeColumns_, keyOf_);
        analyzedSql_ = r.sql;
    }
    if (!writeTable_.isEmpty())
        r.keyOf = keyOf_;
    const SqlCondition filter = filterCondition(conn, fields);
    r.where = filter.sql;
    r.whereParams = filter.params;
    if (!r.where.isEmpty())
        r.columns = fields;
    return r;
}

bool Query::modifiable(DriverConnection&)
{
    return !writeTable_.isEmpty() && !request().keyOf.isEmpty();
}

std::unique_ptr<RowWriter> Query::openWriter(DriverConnection& conn, const FieldDefs& fields)
{
    if (writeTable_.isEmpty() || writeColumns_.size() != fields.size())
        return DataSet::openWriter(conn, fields);
    // The fields under their table's column names, with what the table says of each column
    // (computed, filled by the database).
    const FieldDefs table = conn.describeTable(writeTable_);
    FieldDefs columns = fields;
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].name = writeColumns_[i];
        for (const FieldDef& c : table)
            if (c.name == writeColumns_[i]) {
                columns[i].readOnly = c.readOnly;
                columns[i].autoInc = c.autoInc;
            }
    }
    return conn.openWriter(writeTable_, columns);
}

void Query::masterChanged()
{
    if (!active() || !master_.dataSource())
        return;
    QString sql;
    QVector<QVariant> values;
    statementWithParams(sql, values);
    if (values != masterValues_)
        requestChanged();
}
