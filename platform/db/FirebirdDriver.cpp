#include "platform/db/FirebirdDriver.h"

#include "platform/Exception.h"

#include <map>

namespace {

// Rows of an executed select. With `keyColumn` the first column is the row's RDB$DB_KEY,
// hidden from the fields.
class FbCursor : public RowCursor {
public:
    FbCursor(std::unique_ptr<fb::Statement> st, bool keyColumn) : st_(std::move(st)), offset_(keyColumn ? 1 : 0)
    {
        const FieldDefs& all = st_->columns();
        fields_ = all.mid(offset_);
    }
    const FieldDefs& fields() const override { return fields_; }
    bool next() override { return st_->fetch(); }
    QVariant value(int index) const override { return st_->value(index + offset_); }
    QByteArray rowKey() const override { return offset_ ? st_->value(0).toByteArray() : QByteArray(); }

private:
    std::unique_ptr<fb::Statement> st_;
    int offset_;
    FieldDefs fields_;
};

// Inserts, updates and deletes rows of one table through statements prepared once.
class FbWriter : public RowWriter {
public:
    FbWriter(fb::Connection& conn, QString table, const FieldDefs& fields) : conn_(conn), table_(std::move(table))
    {
        for (int i = 0; i < fields.size(); ++i)
            if (!fields[i].readOnly) {
                writable_.append(i);
                autoInc_.append(fields[i].autoInc);
            }
        for (int i : writable_)
            columnList_.append(quoteColumn(fields[i].name));
    }

    void insert(const QVector<QVariant>& values) override
    {
        // An auto-increment column left Null is left out, so that the database numbers it.
        QVector<int>& columns = columns_;   // kept between rows: no allocation per row
        columns.clear();
        quint64 omitted = 0;
        for (int k = 0; k < writable_.size(); ++k) {
            const QVariant& v = values.value(writable_[k]);
            if (autoInc_[k] && (!v.isValid() || v.isNull()))
                omitted |= quint64(1) << (k % 64);
            else
                columns.append(k);
        }
        auto& st = inserts_[omitted];
        if (!st) {
            QStringList names, marks;
            for (int k : columns) {
                names.append(columnList_[k]);
                marks.append(QStringLiteral("?"));
            }
            st = conn_.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        }
        for (int p = 0; p < columns.size(); ++p)
            st->setParam(p, values.value(writable_[columns[p]]));
        st->execute();
    }

    void update(const QByteArray& rowKey, const QVector<QVariant>& values) override
    {
        if (!update_) {
            QStringList sets;
            for (const QString& c : columnList_)
                sets.append(c + QStringLiteral("=?"));
            update_ = conn_.prepare(QStringLiteral("update %1 set %2 where RDB$DB_KEY=?").arg(table_, sets.join(QLatin1Char(','))));
        }
        bind(*update_, values);
        update_->setParam(int(writable_.size()), rowKey);
        update_->execute();
    }

    void remove(const QByteArray& rowKey) override
    {
        if (!delete_)
            delete_ = conn_.prepare(QStringLiteral("delete from %1 where RDB$DB_KEY=?").arg(table_));
        delete_->setParam(0, rowKey);
        delete_->execute();
    }

private:
    static QString quoteColumn(const QString& name)
    {
        // Columns come from the server's own description: upper-case plain names stay plain.
        if (isPlainIdentifier(name) && name == name.toUpper())
            return name;
        return quoteIdentifier(name);
    }

    void bind(fb::Statement& st, const QVector<QVariant>& values)
    {
        for (int k = 0; k < writable_.size(); ++k)
            st.setParam(k, values.value(writable_[k]));
    }

    fb::Connection& conn_;
    QString table_;
    QVector<int> writable_;
    QVector<bool> autoInc_;
    QVector<int> columns_;
    QStringList columnList_;
    std::map<quint64, std::unique_ptr<fb::Statement>> inserts_;
    std::unique_ptr<fb::Statement> update_, delete_;
};

} // namespace

FirebirdDriver::FirebirdDriver(const fb::ConnectParams& params) : conn_(std::make_unique<fb::Connection>(params)) {}

FirebirdDriver::~FirebirdDriver() = default;

std::unique_ptr<RowCursor> FirebirdDriver::openQuery(const QString& sql)
{
    auto st = conn_->prepare(sql);
    st->execute();
    return std::make_unique<FbCursor>(std::move(st), false);
}

void FirebirdDriver::execute(const QString& sql)
{
    auto st = conn_->prepare(sql);
    st->execute();
    st->closeCursor();
    conn_->commitRetaining();
}

qint64 FirebirdDriver::countRows(const QString& selectSql)
{
    QString inner = selectSql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    // A derived table needs a name for every column, expressions included.
    const qsizetype columns = conn_->prepare(inner)->columns().size();
    QStringList names;
    for (qsizetype i = 1; i <= columns; ++i)
        names << QStringLiteral("C%1").arg(i);
    auto cursor = openQuery(QStringLiteral("select count(*) from (%1) KV$COUNT (%2)").arg(inner, names.join(QLatin1Char(','))));
    return cursor->next() ? cursor->value(0).toLongLong() : 0;
}

FieldDefs FirebirdDriver::describeTable(const QString& tableName)
{
    return conn_->describeTable(tableName);
}

std::unique_ptr<RowCursor> FirebirdDriver::openTable(const QString& tableName)
{
    describeTable(tableName);   // a clear error for a table that does not exist
    const QString t = quoteTableName(tableName);
    auto st = conn_->prepare(QStringLiteral("select T.RDB$DB_KEY, T.* from %1 T").arg(t));
    st->execute();
    return std::make_unique<FbCursor>(std::move(st), true);
}

std::unique_ptr<RowWriter> FirebirdDriver::openWriter(const QString& tableName, const FieldDefs& fields)
{
    return std::make_unique<FbWriter>(*conn_, quoteTableName(tableName), fields);
}

void FirebirdDriver::commit()
{
    conn_->commitRetaining();
}

QString FirebirdDriver::quoteTableName(const QString& tableName) const
{
    // Plain names are the server's upper-case names written without quotes, as the programs
    // write them; anything else is quoted so that it cannot change the statement.
    return isPlainIdentifier(tableName) ? tableName : quoteIdentifier(tableName);
}
