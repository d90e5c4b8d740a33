#include "platform/db/FirebirdDriver.h"

#include "platform/Exception.h"
#include "platform/db/FbInsertBlock.h"
#include "platform/db/SelectShape.h"

#include <map>
#include <optional>

namespace {

// Columns come from the server's own description: upper-case plain names stay plain.
QString fbColumnName(const QString& name)
{
    if (isPlainIdentifier(name) && name == name.toUpper())
        return name;
    return quoteIdentifier(name);
}

// A statement as a derived table whose columns carry the dataset's field names (a derived
// table needs a name for every column; repeated names get a number). Unnamed: C1, C2, ...
QString derivedColumns(const FieldDefs& columns, bool named)
{
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        QString name = named ? columns[i].name : QStringLiteral("C%1").arg(i + 1);
        if (name.isEmpty())
            name = QStringLiteral("C%1").arg(i + 1);
        const QString base = name;
        for (int n = 2; names.contains(fbColumnName(name)); ++n)
            name = base + QStringLiteral("_%1").arg(n);
        names.append(fbColumnName(name));
    }
    return names.join(QLatin1Char(','));
}

// Rows of an executed select. The row's RDB$DB_KEY, when the select reads it, is its first
// column (a table's rows) or its last (a statement's, so that ORDER BY positions keep their
// meaning), hidden from the fields.
enum class KeyColumn { None, First, Last };

class FbCursor : public RowCursor {
public:
    FbCursor(std::unique_ptr<fb::Statement> st, KeyColumn key) : st_(std::move(st))
    {
        const FieldDefs& all = st_->columns();
        if (key == KeyColumn::First) {
            offset_ = 1;
            key_ = 0;
            fields_ = all.mid(1);
        } else if (key == KeyColumn::Last) {
            key_ = int(all.size()) - 1;
            fields_ = all.mid(0, key_);
        } else {
            fields_ = all;
        }
    }
    const FieldDefs& fields() const override { return fields_; }
    bool next() override { return st_->fetch(); }
    QVariant value(int index) const override { return st_->value(index + offset_); }
    QByteArray rowKey() const override { return key_ >= 0 ? st_->value(key_).toByteArray() : QByteArray(); }

private:
    std::unique_ptr<fb::Statement> st_;
    int offset_ = 0;
    int key_ = -1;
    FieldDefs fields_;
};

// Inserts, updates and deletes rows of one table through statements prepared once.
class FbWriter : public RowWriter {
public:
    FbWriter(fb::Connection& conn, QString table, QString storedName, const FieldDefs& fields)
        : conn_(conn), table_(std::move(table)), storedName_(std::move(storedName)), fields_(fields)
    {
        for (int i = 0; i < fields.size(); ++i)
            if (!fields[i].readOnly) {
                writable_.append(i);
                autoInc_.append(fields[i].autoInc);
            }
        if (autoInc_.count(true) > 64)
            throw EDatabaseError(QStringLiteral("Tabulka %1 má víc než 64 samočíslovaných sloupců").arg(table_));
        for (int i : writable_)
            columnList_.append(fbColumnName(fields[i].name));
    }

    void insert(const QVector<QVariant>& values) override
    {
        QVector<int>& columns = columns_;   // kept between rows: no allocation per row
        const quint64 omitted = omittedColumns(values, columns);
        auto& st = inserts_[omitted];
        if (!st) {
            QStringList names, marks;
            for (int k : columns) {
                names.append(columnList_[k]);
                marks.append(QStringLiteral("?"));
            }
            // The row's RDB$DB_KEY comes back, so that a dataset can find the row it posted.
            st = conn_.prepare(QStringLiteral("insert into %1 (%2) values (%3) returning RDB$DB_KEY")
                                   .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        }
        for (int p = 0; p < columns.size(); ++p)
            st->setParam(p, values.value(writable_[columns[p]]));
        st->execute();
        inserted_ = st->value(0).toByteArray();
    }

    QByteArray insertedRowKey() const override { return inserted_; }

    // The rows go in blocks of `count` rows (FbInsertBlock.h), or of fewer when the table's
    // rows are too wide for that many in one statement. Rows that do not fill a block of
    // their own kind (leaving out the same auto-increment columns) at that size, the rows
    // after a failed one and a block whose parameters the engine does not take go through
    // insert(), so that every row meets the same checks and gives the same error as on its
    // own, and no statement is prepared for every odd size.
    void insertRows(const QVector<QVector<QVariant>>& rows, int first, int count, const RowFailed& failed) override
    {
        int done = 0;
        QVector<int> columns, next;
        while (done < count) {
            const quint64 omitted = omittedColumns(rows[first + done], columns);
            const int size = blocksWork_ ? blockRows(omitted, columns, count) : 1;
            int n = 1;
            while (n < size && done + n < count && omittedColumns(rows[first + done + n], next) == omitted)
                ++n;
            if (n == size && n > 1) {
                done += insertBlock(rows, first + done, n, omitted, [&](int row, const Exception& e) { failed(done + row, e); });
                continue;
            }
            for (int r = 0; r < n; ++r)
                insertAlone(rows[first + done + r], [&](const Exception& e) { failed(done + r, e); });
            done += n;
        }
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

    bool readRow(const QByteArray& rowKey, QVector<QVariant>& values) override
    {
        if (!select_) {
            QStringList names;
            for (const FieldDef& f : std::as_const(fields_))
                names.append(fbColumnName(f.name));
            select_ = conn_.prepare(QStringLiteral("select %1 from %2 where RDB$DB_KEY=?").arg(names.join(QLatin1Char(',')), table_));
        }
        select_->setParam(0, rowKey);
        select_->execute();
        const bool found = select_->fetch();
        if (found) {
            values.resize(fields_.size());
            for (int i = 0; i < fields_.size(); ++i)
                values[i] = select_->value(i);
        }
        select_->closeCursor();
        return found;
    }

    void remove(const QByteArray& rowKey) override
    {
        if (!delete_)
            delete_ = conn_.prepare(QStringLiteral("delete from %1 where RDB$DB_KEY=?").arg(table_));
        delete_->setParam(0, rowKey);
        delete_->execute();
    }

private:
    static constexpr int kMostBlockRows = 100;
    static constexpr int kCarefulBlocksAfterFailure = 16;

    // Which auto-increment columns a row leaves Null, and so leaves out for the database to
    // number: bit n stands for the n-th auto-increment column, so that every combination has
    // its own statement. `columns` gets the writable columns the row does give.
    quint64 omittedColumns(const QVector<QVariant>& values, QVector<int>& columns) const
    {
        columns.clear();
        quint64 omitted = 0;
        int autoIncs = 0;
        for (int k = 0; k < writable_.size(); ++k) {
            const QVariant& v = values.value(writable_[k]);
            if (!autoInc_[k]) {
                columns.append(k);
                continue;
            }
            if (!v.isValid() || v.isNull())
                omitted |= quint64(1) << autoIncs;
            else
                columns.append(k);
            ++autoIncs;
        }
        return omitted;
    }

    template <class Failed>
    void insertAlone(const QVector<QVariant>& values, const Failed& failed)
    {
        try {
            insert(values);
        } catch (const Exception& e) {
            failed(e);
        }
    }

    // What the blocks of one kind of row know: the columns the rows give, their names as the
    // statement writes them, how many rows fit in one block, the statements by size, and how
    // many blocks still go the careful way after a plain one failed.
    struct Shape {
        QVector<int> columns;
        QStringList names;
        int fits = 0;
        std::map<int, std::unique_ptr<fb::Statement>> blocks;
        std::map<int, std::unique_ptr<fb::Statement>> plainBlocks;
        int carefulBlocks = 0;
    };

    // Sends rows[at] .. rows[at + n - 1] as one block; returns the rows it answered for: all
    // n, or up to and including the first that failed.
    template <class Failed>
    int insertBlock(const QVector<QVector<QVariant>>& rows, int at, int n, quint64 omitted, const Failed& failed)
    {
        Shape& shape = shapes_[omitted];
        // First as one plain statement; a block with a failing row is undone whole and its
        // rows are sent again the careful way below, as are the next few blocks straight
        // away, since a failing row seldom comes alone.
        if (shape.carefulBlocks > 0) {
            --shape.carefulBlocks;
        } else if (failedBlocksUndoable()) {
            if (insertPlainBlock(rows, at, n, shape))
                return n;
            shape.carefulBlocks = kCarefulBlocksAfterFailure;
        }
        auto& st = shape.blocks[n];
        if (!st) {
            try {
                st = conn_.prepare(insertBlockSql(table_, shape.names, n));
            } catch (const Exception&) {
                blocksWork_ = false;   // from now on one by one
            }
        }
        // Parameters the block does not take (a value that does not convert, a text too long
        // for its column) stop it before its first row: those rows go one by one instead.
        bool taken = false;
        if (st) {
            try {
                bindBlock(*st, rows, at, n, shape);
                st->execute();
                taken = st->fetch();
            } catch (const Exception&) {
                st->closeCursor();
            }
        }
        if (!taken) {
            for (int r = 0; r < n; ++r)
                insertAlone(rows[at + r], [&](const Exception& e) { failed(r, e); });
            return n;
        }
        for (int r = 0; r < n; ++r) {
            try {
                if (!st->fetch())
                    throw EDatabaseError(QStringLiteral("insert block ended after %1 of %2 rows").arg(r).arg(n));
            } catch (const EDBEngineError& e) {
                st->closeCursor();
                failed(r, EDBEngineError(withoutBlockLines(e.message()), e.errorCode()));
                return r + 1;
            }
        }
        st->closeCursor();
        inserted_.clear();
        return n;
    }

    // Sends the rows as one plain block (FbInsertBlock.h): true when all of them are stored,
    // false when the block stored none of them.
    bool insertPlainBlock(const QVector<QVector<QVariant>>& rows, int at, int n, Shape& shape)
    {
        auto& st = shape.plainBlocks[n];
        if (!st) {
            try {
                st = conn_.prepare(plainInsertBlockSql(table_, shape.names, n));
            } catch (const Exception&) {
                plainBlocksWork_ = false;
                return false;
            }
        }
        try {
            bindBlock(*st, rows, at, n, shape);
            st->execute();
        } catch (const Exception&) {
            return false;
        }
        inserted_.clear();
        return true;
    }

    // Whether a block that failed left nothing behind, so that its rows may be sent again:
    // the statement's rows are undone, but a number a trigger or an identity column drew from
    // a generator stays drawn. So only for a table without active triggers of its own (a
    // check constraint's system triggers draw nothing) or identity columns (asked once; a
    // table that cannot be asked counts as one with triggers).
    bool failedBlocksUndoable()
    {
        if (!plainBlocksWork_)
            return false;
        if (!undoable_) {
            undoable_ = false;
            try {
                auto st = conn_.prepare(QStringLiteral(
                    "select (select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME = ? "
                    "and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0 and coalesce(RDB$SYSTEM_FLAG, 0) = 0) "
                    "+ (select count(*) from RDB$RELATION_FIELDS "
                    "where RDB$RELATION_NAME = ? and RDB$GENERATOR_NAME is not null) from RDB$DATABASE"));
                st->setParam(0, storedName_);
                st->setParam(1, storedName_);
                st->execute();
                undoable_ = st->fetch() && st->value(0).toLongLong() == 0;
                st->closeCursor();
            } catch (const Exception&) {
            }
        }
        return *undoable_;
    }

    // The rows one block of this kind takes when `wanted` are sent.
    int blockRows(quint64 omitted, const QVector<int>& columns, int wanted)
    {
        Shape& shape = shapes_[omitted];
        if (shape.fits == 0) {
            FieldDefs defs;
            for (int k : columns) {
                shape.names.append(columnList_[k]);
                defs.append(fields_[writable_[k]]);
            }
            shape.columns = columns;
            shape.fits = rowsPerInsertBlock(table_, shape.names, defs, kMostBlockRows);
        }
        return std::min(wanted, shape.fits);
    }

    void bindBlock(fb::Statement& st, const QVector<QVector<QVariant>>& rows, int at, int n, const Shape& shape)
    {
        int p = 0;
        for (int r = 0; r < n; ++r)
            for (int k : shape.columns)
                st.setParam(p++, rows[at + r].value(writable_[k]));
    }

    void bind(fb::Statement& st, const QVector<QVariant>& values)
    {
        for (int k = 0; k < writable_.size(); ++k)
            st.setParam(k, values.value(writable_[k]));
    }

    fb::Connection& conn_;
    QString table_;
    QString storedName_;
    QVector<int> writable_;
    QVector<bool> autoInc_;
    QVector<int> columns_;
    QStringList columnList_;
    std::map<quint64, std::unique_ptr<fb::Statement>> inserts_;
    FieldDefs fields_;
    std::map<quint64, Shape> shapes_;
    bool blocksWork_ = true;
    bool plainBlocksWork_ = true;
    std::optional<bool> undoable_;
    QByteArray inserted_;
    std::unique_ptr<fb::Statement> update_, delete_, select_;
};

// A select over one table (SelectShape.h) with the table's RDB$DB_KEY as its last column.
QString keyedSelect(const QString& select)
{
    const SelectShape shape = singleTableSelect(select);
    if (shape.table.isEmpty())
        throw EDatabaseError(QStringLiteral("Řádky dotazu nelze zapisovat: %1").arg(select));
    const QString list = shape.star ? shape.keyOf + QStringLiteral(".*")
                                    : select.mid(shape.listAt, shape.fromAt - shape.listAt).trimmed();
    return QStringLiteral("select %1, %2.RDB$DB_KEY %3").arg(list, shape.keyOf, select.mid(shape.fromAt));
}

// The request with the rows it leaves out passed over by its condition: their RDB$DB_KEY (the
// column `keyColumn`) in no list of them, each list as long as the server takes one (1,500
// values at most), the keys bound after the request's own values.
SelectRequest leavingOut(const SelectRequest& r, const QString& keyColumn)
{
    if (r.leaveOut.isEmpty())
        return r;
    constexpr qsizetype kListValues = 1000;
    SelectRequest out = r;
    QStringList lists;
    for (qsizetype at = 0; at < r.leaveOut.size(); at += kListValues) {
        const QStringList marks(std::min(kListValues, r.leaveOut.size() - at), QStringLiteral("?"));
        lists << keyColumn + QStringLiteral(" not in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const QString condition = lists.join(QStringLiteral(" and "));
    out.where = r.where.isEmpty() ? condition : QLatin1Char('(') + r.where + QStringLiteral(") and ") + condition;
    for (const QByteArray& key : r.leaveOut)
        out.whereParams.append(QVariant(key));
    out.leaveOut.clear();
    return out;
}

void bindAll(fb::Statement& st, const QVector<QVariant>& first, const QVector<QVariant>& second = {})
{
    int p = 0;
    for (const QVariant& v : first)
        st.setParam(p++, v);
    for (const QVariant& v : second)
        st.setParam(p++, v);
}

} // namespace

FirebirdDriver::FirebirdDriver(const fb::ConnectParams& params) : conn_(std::make_unique<fb::Connection>(params)) {}

FirebirdDriver::~FirebirdDriver() = default;

std::unique_ptr<RowCursor> FirebirdDriver::openQuery(const QString& sql)
{
    auto st = conn_->prepare(sql);
    st->execute();
    return std::make_unique<FbCursor>(std::move(st), KeyColumn::None);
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
    const QString inner = statementText(selectSql);
    const FieldDefs columns = conn_->prepare(inner)->columns();
    auto cursor = openQuery(QStringLiteral("select count(*) from (%1) KV$COUNT (%2)").arg(inner, derivedColumns(columns, false)));
    return cursor->next() ? cursor->value(0).toLongLong() : 0;
}

FieldDefs FirebirdDriver::describeTable(const QString& tableName)
{
    return conn_->describeTable(tableName);
}

std::unique_ptr<fb::Statement> FirebirdDriver::prepareOnTable(const QString& tableName, const QString& sql)
{
    try {
        return conn_->prepare(sql);
    } catch (const EDatabaseError&) {
        describeTable(tableName);   // throws the clearer error for a table that does not exist
        throw;
    }
}

std::unique_ptr<RowCursor> FirebirdDriver::openTable(const QString& tableName)
{
    const QString t = quoteTableName(tableName);
    auto st = prepareOnTable(tableName, QStringLiteral("select T.RDB$DB_KEY, T.* from %1 T").arg(t));
    st->execute();
    return std::make_unique<FbCursor>(std::move(st), KeyColumn::First);
}

std::unique_ptr<RowWriter> FirebirdDriver::openWriter(const QString& tableName, const FieldDefs& fields)
{
    return std::make_unique<FbWriter>(*conn_, quoteTableName(tableName), fb::storedTableName(tableName), fields);
}

void FirebirdDriver::commit()
{
    conn_->commitRetaining();
}

void FirebirdDriver::rollback()
{
    conn_->rollbackRetaining();
}

QString FirebirdDriver::quoteTableName(const QString& tableName) const
{
    // Plain names are written without quotes, as the programs write them (the server reads
    // them upper-cased); any other name is quoted so that it cannot change the statement, and
    // names the table the table's description names (storedTableName).
    return isPlainIdentifier(tableName) ? tableName : quoteIdentifier(fb::storedTableName(tableName));
}

QString FirebirdDriver::quoteColumnName(const QString& name) const
{
    return fbColumnName(name);
}

FieldDefs FirebirdDriver::describeQuery(const QString& sql, const QVector<QVariant>&)
{
    return conn_->prepare(statementText(sql))->columns();
}

std::unique_ptr<RowCursor> FirebirdDriver::openSelect(const SelectRequest& request)
{
    if (!request.table.isEmpty()) {
        const SelectRequest r = leavingOut(request, QStringLiteral("T.RDB$DB_KEY"));
        QString sql = QStringLiteral("select ");
        if (r.skip > 0)
            sql += QStringLiteral("skip %1 ").arg(r.skip);
        sql += QStringLiteral("T.RDB$DB_KEY, T.* from %1 T").arg(quoteTableName(r.table)) + r.narrowingSql();
        auto st = prepareOnTable(r.table, sql);
        bindAll(*st, r.whereParams);
        st->execute();
        return std::make_unique<FbCursor>(std::move(st), KeyColumn::First);
    }
    // Rows that can be written back carry their table's RDB$DB_KEY as a last, hidden column;
    // no others can be left out.
    const bool keyed = !request.keyOf.isEmpty();
    const SelectRequest r = keyed ? leavingOut(request, QStringLiteral("KV$DB_KEY")) : request;
    const QString inner = statementText(r.sql);
    const QString select = keyed ? keyedSelect(inner) : inner;
    std::unique_ptr<fb::Statement> st;
    if (!r.narrowed()) {
        st = conn_->prepare(select);
        bindAll(*st, r.sqlParams);
    } else {
        const FieldDefs columns = r.columns.isEmpty() ? conn_->prepare(inner)->columns() : r.columns;
        const QString names = derivedColumns(columns, true) + (keyed ? QStringLiteral(",KV$DB_KEY") : QString());
        st = conn_->prepare(QStringLiteral("select * from (%1) KV$Q (%2)").arg(select, names) + r.narrowingSql());
        bindAll(*st, r.sqlParams, r.whereParams);
    }
    st->execute();
    auto cursor = std::make_unique<FbCursor>(std::move(st), keyed ? KeyColumn::Last : KeyColumn::None);
    skipRows(*cursor, r.skip);
    return cursor;
}

qint64 FirebirdDriver::countSelect(const SelectRequest& r)
{
    std::unique_ptr<fb::Statement> st;
    const QString where = r.where.isEmpty() ? QString() : QStringLiteral(" where ") + r.where;
    if (!r.table.isEmpty()) {
        st = prepareOnTable(r.table, QStringLiteral("select count(*) from %1").arg(quoteTableName(r.table)) + where);
        bindAll(*st, r.whereParams);
    } else {
        const QString inner = statementText(r.sql);
        const FieldDefs columns = r.columns.isEmpty() ? conn_->prepare(inner)->columns() : r.columns;
        st = conn_->prepare(QStringLiteral("select count(*) from (%1) KV$COUNT (%2)")
                                .arg(inner, derivedColumns(columns, !r.where.isEmpty()))
                            + where);
        bindAll(*st, r.sqlParams, r.whereParams);
    }
    st->execute();
    const qint64 n = st->fetch() ? st->value(0).toLongLong() : 0;
    st->closeCursor();
    return n;
}

IndexDefs FirebirdDriver::describeIndexes(const QString& tableName)
{
    return conn_->describeIndexes(tableName);
}

QString FirebirdDriver::updatableTable(const QString& sql, QStringList& columns, QString& keyOf)
{
    columns.clear();
    keyOf.clear();
    const QString inner = statementText(sql);
    const SelectShape shape = singleTableSelect(inner);
    if (shape.table.isEmpty())
        return {};
    // Every result column is a column of that table, each one once.
    const QString stored = fb::storedTableName(shape.table);
    std::unique_ptr<fb::Statement> st;
    try {
        st = conn_->prepare(inner);
    } catch (const EDatabaseError&) {
        return {};   // the statement's own error comes when it is opened
    }
    QStringList found;
    for (int i = 0; i < st->columns().size(); ++i) {
        const fb::Statement::Origin& origin = st->columnOrigin(i);
        if (origin.table != stored || origin.column.isEmpty() || found.contains(origin.column))
            return {};
        found.append(origin.column);
    }
    columns = found;
    keyOf = shape.keyOf;
    return shape.table;
}
