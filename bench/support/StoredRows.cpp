/*
 * Captures the rows a run added to a database and inserts them again into another one. read
 * attaches to the run database and a fresh one, selects each user table from both, and keys every
 * row by its primary-key columns, or by all columns when there are none. It keeps, in a compact
 * byte form, only the run rows whose key the fresh database lacks. replay then prepares one INSERT
 * per kept table, decodes each stored row straight into the parameter buffers, and commits at the
 * set interval, at each table's end and once at the end.
 */
#include "bench/support/StoredRows.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/FbClient.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

namespace bench {

// One column as the select describes it; the replay binds the same layout.
struct StoredColumn {
    std::string name;
    // sqltype with its nullable bit cleared; replay sets the bit again when it binds.
    short type = 0;   // without the null flag
    short subtype = 0;
    short scale = 0;
    // sqllen as described; replay sizes each parameter buffer from it and copies exactly this many
    // bytes for fixed-size types.
    short length = 0;
};

struct StoredTable {
    std::string name;
    std::vector<StoredColumn> columns;
    // Per row, per column: a null flag byte, then the value: VARCHAR as a 2-byte length and
    // the bytes, a blob as a 4-byte length and its content, any other type its raw bytes.
    std::vector<std::string> rows;
};

namespace {

// Double-quotes an identifier and doubles any inner quote, so a"b becomes "a""b" and upper-case
// catalog names match exactly.
std::string quoted(const std::string& name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Wraps the text in single quotes for the relation-name literals of the catalog queries.
std::string sqlText(const QString& s)
{
    return "'" + s.toStdString() + "'";
}

// A described statement and the buffers of its columns (every column nullable).
class Described {
public:
    // Prepares with room for one output column and, when the statement has more, reallocates for
    // sqld and describes again. The cursor is opened at the end of the constructor, so fetch can
    // follow at once.
    Described(isc_db_handle* db, isc_tr_handle* tr, const std::string& sql) : db_(db), tr_(tr)
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, db, &stmt_);
        check(st, "allocate");
        da_ = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
        da_->version = SQLDA_VERSION1;
        da_->sqln = 1;
        isc_dsql_prepare(st, tr, &stmt_, 0, sql.c_str(), 3, da_);
        check(st, sql.c_str());
        if (da_->sqld > da_->sqln) {
            const short n = da_->sqld;
            std::free(da_);
            da_ = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
            da_->version = SQLDA_VERSION1;
            da_->sqln = n;
            isc_dsql_describe(st, &stmt_, 1, da_);
            check(st, "describe");
        }
        buffers_.resize(da_->sqld);
        nulls_.assign(da_->sqld, 0);
        for (int i = 0; i < da_->sqld; ++i) {
            XSQLVAR& v = da_->sqlvar[i];
            // Every column is marked nullable so the engine always writes its indicator; the extra
            // 2 bytes cover a VARCHAR's length prefix in front of sqllen bytes.
            v.sqltype |= 1;
            buffers_[i].assign(size_t(v.sqllen) + 2, 0);
            v.sqldata = buffers_[i].data();
            v.sqlind = &nulls_[i];
        }
        isc_dsql_execute(st, tr, &stmt_, 3, nullptr);
        check(st, sql.c_str());
    }
    ~Described()
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &stmt_, DSQL_drop);
        std::free(da_);
    }
    Described(const Described&) = delete;
    Described& operator=(const Described&) = delete;

    bool fetch()
    {
        ISC_STATUS_ARRAY st;
        // The fetch returns 100 at the end of the cursor; check throws on any other error status.
        const ISC_STATUS rc = isc_dsql_fetch(st, &stmt_, 3, da_);
        if (rc == 100)
            return false;
        check(st, "fetch");
        return true;
    }
    int count() const { return da_->sqld; }
    const XSQLVAR& var(int i) const { return da_->sqlvar[i]; }
    bool isNull(int i) const { return nulls_[i] < 0; }

    // The column as text (CHAR trimmed of its padding).
    std::string text(int i) const
    {
        // NULL reads as an empty string; the trailing-space trim applies to VARCHAR values too.
        if (isNull(i))
            return {};
        const XSQLVAR& v = var(i);
        std::string s = (v.sqltype & ~1) == SQL_VARYING
                            ? std::string(v.sqldata + 2, size_t(*reinterpret_cast<const short*>(v.sqldata)))
                            : std::string(v.sqldata, size_t(v.sqllen));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // The column in the stored form (see StoredTable::rows).
    std::string stored(int i) const
    {
        // A piece starts with a flag byte: 1 marks NULL with nothing after it, and 0 is followed
        // by the value. A VARCHAR "ab" is stored as 0, the 2-byte length 2, then a and b.
        if (isNull(i))
            return std::string(1, '\1');
        const XSQLVAR& v = var(i);
        std::string s(1, '\0');
        switch (v.sqltype & ~1) {
        case SQL_VARYING:
            s.append(v.sqldata, size_t(2 + *reinterpret_cast<const unsigned short*>(v.sqldata)));
            break;
        case SQL_BLOB: {
            // The blob id only names the content, so the content itself is read now and stored
            // after a 4-byte length in host byte order.
            const std::string content = blob(*reinterpret_cast<const ISC_QUAD*>(v.sqldata));
            const quint32 n = quint32(content.size());
            s.append(reinterpret_cast<const char*>(&n), 4);
            s += content;
            break;
        }
        default: s.append(v.sqldata, size_t(v.sqllen)); break;
        }
        return s;
    }

private:
    std::string blob(ISC_QUAD id) const
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle h = 0;
        isc_open_blob2(st, db_, tr_, &h, &id, 0, nullptr);
        check(st, "open blob");
        std::string content;
        char buf[16384];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(st, &h, &got, sizeof buf, buf);
            // isc_segment means the buffer held only part of a segment, so reading goes on; any
            // other nonzero status ends the loop, including the end of the blob.
            if (rc && st[1] != isc_segment)
                break;   // isc_segstr_eof
            content.append(buf, got);
        }
        isc_close_blob(st, &h);
        return content;
    }

    isc_db_handle* db_;
    isc_tr_handle* tr_;
    isc_stmt_handle stmt_ = 0;
    XSQLDA* da_ = nullptr;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> nulls_;
};

// Runs the query and returns its first column as text, one entry per row, trimmed of CHAR padding;
// it reads catalog names here.
std::vector<std::string> column(isc_db_handle* db, isc_tr_handle* tr, const std::string& sql)
{
    std::vector<std::string> values;
    Described q(db, tr, sql);
    while (q.fetch())
        values.push_back(q.text(0));
    return values;
}

// An attachment with its transaction, committed and detached at the end.
struct Attachment {
    // db is declared before tr, so it is attached before the transaction that needs its handle is
    // started.
    explicit Attachment(const QString& path) : db(attach(path.toStdString())), tr(startTransaction(&db)) {}
    ~Attachment()
    {
        ISC_STATUS_ARRAY st;
        // replay commits on its own and sets tr to 0, so the destructor then only detaches.
        if (tr)
            isc_commit_transaction(st, &tr);
        isc_detach_database(st, &db);
    }
    isc_db_handle db;
    isc_tr_handle tr;
};

// Concatenates the stored pieces of the key columns into one set key. Each piece starts with its
// null flag, and variable values carry their length, so different keys do not join into the same
// string.
std::string joined(const std::vector<std::string>& pieces, const std::vector<int>& which)
{
    std::string s;
    for (int i : which)
        s += pieces[size_t(i)];
    return s;
}

} // namespace

StoredRows::StoredRows() = default;
StoredRows::~StoredRows() = default;
StoredRows::StoredRows(StoredRows&&) noexcept = default;
StoredRows& StoredRows::operator=(StoredRows&&) noexcept = default;

StoredRows StoredRows::read(const QString& runDatabase, const QString& freshDatabase, const QStringList& tables,
                            const QStringList& excluded)
{
    Attachment run(runDatabase);
    Attachment fresh(freshDatabase);
    std::vector<std::string> names;
    // With no tables given, every user table that is not a view is read, in relation-id order.
    // Given names are upper-cased to match unquoted catalog names.
    if (tables.isEmpty())
        names = column(&run.db, &run.tr,
                       "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                       "and rdb$view_blr is null order by rdb$relation_id");
    else
        for (const QString& t : tables)
            names.push_back(t.toUpper().toStdString());

    StoredRows result;
    for (const std::string& name : names) {
        // Excluded names are compared with the catalog name without regard to case.
        if (excluded.contains(QString::fromStdString(name), Qt::CaseInsensitive))
            continue;
        auto table = std::make_unique<StoredTable>();
        table->name = name;
        const std::string lit = sqlText(QString::fromStdString(name));
        // Computed columns are left out because they cannot be inserted; the rest keep their
        // field-position order.
        std::vector<std::string> cols = column(&run.db, &run.tr,
                                               "select rf.rdb$field_name from rdb$relation_fields rf join rdb$fields f on "
                                               "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = "
                                                   + lit + " and f.rdb$computed_blr is null order by rf.rdb$field_position");
        const std::vector<std::string> key = column(&run.db, &run.tr,
                                                    "select s.rdb$field_name from rdb$relation_constraints c join "
                                                    "rdb$index_segments s on s.rdb$index_name = c.rdb$index_name where "
                                                    "c.rdb$constraint_type = 'PRIMARY KEY' and c.rdb$relation_name = "
                                                        + lit + " order by s.rdb$field_position");
        std::string list;
        std::vector<int> keyColumns;
        for (size_t i = 0; i < cols.size(); ++i) {
            list += (i ? "," : "") + quoted(cols[i]);
            for (const std::string& k : key)
                if (k == cols[i])
                    keyColumns.push_back(int(i));
        }
        // A table without a primary key is keyed by all its columns, so a run row counts as
        // present only when the fresh database has an identical row.
        if (keyColumns.empty())
            for (size_t i = 0; i < cols.size(); ++i)
                keyColumns.push_back(int(i));
        // One select built from the run's columns reads both databases, so the fresh database
        // needs the same columns.
        const std::string select = "select " + list + " from " + quoted(name);

        // Keys of the rows the fresh database already holds. Its Described is scoped so that its
        // statement is freed before the run's select opens.
        std::set<std::string> present;
        {
            Described q(&fresh.db, &fresh.tr, select);
            while (q.fetch()) {
                std::vector<std::string> pieces;
                for (int i = 0; i < q.count(); ++i)
                    pieces.push_back(q.stored(i));
                present.insert(joined(pieces, keyColumns));
            }
        }
        Described q(&run.db, &run.tr, select);
        for (int i = 0; i < q.count(); ++i) {
            const XSQLVAR& v = q.var(i);
            // The layout comes from the run's described select, in the order of cols.
            table->columns.push_back({cols[size_t(i)], short(v.sqltype & ~1), v.sqlsubtype, v.sqlscale, v.sqllen});
        }
        while (q.fetch()) {
            std::vector<std::string> pieces;
            for (int i = 0; i < q.count(); ++i)
                pieces.push_back(q.stored(i));
            // A row whose key the fresh database already has is skipped; any other row keeps its
            // pieces joined in column order.
            if (present.count(joined(pieces, keyColumns)))
                continue;
            std::string row;
            for (const std::string& p : pieces)
                row += p;
            table->rows.push_back(std::move(row));
        }
        // Tables that gained no rows are dropped, so replay prepares no statement for them.
        if (!table->rows.empty())
            result.tables_.push_back(std::move(table));
    }
    return result;
}

long StoredRows::rowCount() const
{
    long n = 0;
    for (const auto& t : tables_)
        n += long(t->rows.size());
    return n;
}

QString StoredRows::summary() const
{
    QStringList parts;
    for (const auto& t : tables_)
        parts << QStringLiteral("%1 %2").arg(QString::fromStdString(t->name)).arg(t->rows.size());
    return parts.join(QStringLiteral(", "));
}

// Marks every non-system trigger of types 2, 4 and 6 (after insert, update and delete) inactive.
// The ALTERs are committed when the Attachment closes, before replay attaches again.
static void switchAfterTriggersOff(const QString& database)
{
    Attachment a(database);
    const std::vector<std::string> triggers =
        column(&a.db, &a.tr,
               "select distinct rdb$trigger_name from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
               "and rdb$trigger_type in (2, 4, 6)");
    for (const std::string& t : triggers) {
        const std::string sql = "alter trigger " + quoted(t) + " inactive";
        ISC_STATUS_ARRAY st;
        isc_dsql_execute_immediate(st, &a.db, &a.tr, 0, sql.c_str(), 3, nullptr);
        check(st, sql.c_str());
    }
}

// The stopwatch starts after the trigger switch and the attach, so only preparing, inserting and
// committing are timed.
ReplayResult replay(const StoredRows& rows, const QString& database, const ReplayOptions& options)
{
    if (options.afterTriggersOff)
        switchAfterTriggersOff(database);   // committed and detached, as the conversion reconnects
    Attachment a(database);
    ISC_STATUS_ARRAY st;
    ReplayResult result;
    long sinceCommit = 0;
    Stopwatch watch;
    for (const auto& table : rows.tables()) {
        const size_t n = table->columns.size();
        std::string cols, marks;
        for (size_t i = 0; i < n; ++i) {
            cols += (i ? "," : "") + quoted(table->columns[i].name);
            marks += i ? ",?" : "?";
        }
        const std::string sql = "insert into " + quoted(table->name) + " (" + cols + ") values (" + marks + ")";
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(st, &a.db, &stmt);
        check(st, "allocate");
        isc_dsql_prepare(st, &a.tr, &stmt, 0, sql.c_str(), 3, nullptr);
        check(st, sql.c_str());
        XSQLDA* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        in->version = SQLDA_VERSION1;
        // sqld is set by hand because the descriptor is filled from the stored layout, not by
        // describe_bind.
        in->sqln = in->sqld = short(n);
        std::vector<std::vector<char>> buffers(n);
        std::vector<short> nulls(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const StoredColumn& c = table->columns[i];
            XSQLVAR& v = in->sqlvar[i];
            v.sqltype = short(c.type | 1);
            v.sqlsubtype = c.subtype;
            v.sqlscale = c.scale;
            v.sqllen = c.length;
            // Buffers take the stored length plus 2 for a VARCHAR prefix; a blob's buffer receives
            // the id created below.
            buffers[i].assign(size_t(c.length) + 2, 0);
            v.sqldata = buffers[i].data();
            v.sqlind = &nulls[i];
        }
        for (const std::string& row : table->rows) {
            const char* p = row.data();
            for (size_t i = 0; i < n; ++i) {
                XSQLVAR& v = in->sqlvar[i];
                // Each piece's flag byte: nonzero marks NULL, and nothing follows it.
                nulls[i] = *p++ ? -1 : 0;
                if (nulls[i])
                    continue;
                switch (table->columns[i].type) {
                case SQL_VARYING: {
                    // The prefix and the text are copied together, so a length of 5 moves 7 bytes.
                    const size_t len = 2 + *reinterpret_cast<const unsigned short*>(p);
                    std::memcpy(v.sqldata, p, len);
                    p += len;
                    break;
                }
                case SQL_BLOB: {
                    quint32 len;
                    std::memcpy(&len, p, 4);
                    p += 4;
                    isc_blob_handle h = 0;
                    auto* id = reinterpret_cast<ISC_QUAD*>(v.sqldata);
                    // The blob is created and written before the INSERT; the new id left in the
                    // parameter buffer is what the row stores.
                    isc_create_blob2(st, &a.db, &a.tr, &h, id, 0, nullptr);
                    check(st, "create blob");
                    for (quint32 done = 0; done < len;) {
                        // Segments of at most 32768 bytes fit the unsigned short length, so 70000
                        // bytes go as 32768, 32768 and 4464.
                        const unsigned short part = static_cast<unsigned short>(std::min<quint32>(len - done, 32768));
                        isc_put_segment(st, &h, part, p + done);
                        check(st, "write blob");
                        done += part;
                    }
                    isc_close_blob(st, &h);
                    check(st, "close blob");
                    p += len;
                    break;
                }
                default:
                    std::memcpy(v.sqldata, p, size_t(v.sqllen));
                    p += v.sqllen;
                    break;
                }
            }
            isc_dsql_execute(st, &a.tr, &stmt, 3, in);
            check(st, ("insert into " + table->name).c_str());
            ++result.rows;
            // sinceCommit counts the rows of the current table. With commitEvery 1000 and a table
            // of 2500 rows, it commits after 1000 and 2000 rows, and the table-end commit takes
            // the last 500.
            if (options.commitEvery > 0 && ++sinceCommit >= options.commitEvery) {
                isc_commit_retaining(st, &a.tr);
                check(st, "commit");
                sinceCommit = 0;
            }
        }
        isc_commit_retaining(st, &a.tr);   // the job's table closes: its rows are committed
        check(st, "commit");
        sinceCommit = 0;
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        std::free(in);
    }
    isc_commit_transaction(st, &a.tr);
    check(st, "commit");
    // Zeroing tr keeps the Attachment destructor from committing a transaction that has already
    // ended.
    a.tr = 0;
    result.seconds = watch.seconds();
    result.cpuSeconds = watch.cpuSeconds();
    return result;
}

} // namespace bench
