#include "platform/db/firebird/FbConnection.h"

#include "platform/Exception.h"
#include "platform/db/firebird/FbBlob.h"
#include "platform/db/firebird/FbError.h"
#include "platform/db/firebird/FbImpl.h"
#include "platform/db/firebird/FbTypes.h"

#include <cstring>

namespace fb {

namespace {

Statement::Kind kindOf(int statementType)
{
    switch (statementType) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd: return Statement::Select;
    case isc_info_sql_stmt_insert: return Statement::Insert;
    case isc_info_sql_stmt_update: return Statement::Update;
    case isc_info_sql_stmt_delete: return Statement::Delete;
    case isc_info_sql_stmt_ddl:
    case isc_info_sql_stmt_set_generator: return Statement::Ddl;
    case isc_info_sql_stmt_exec_procedure: return Statement::ExecProcedure;
    default: return Statement::Other;
    }
}

// Reads one numeric item of an isc_dsql_sql_info answer: tag, 2-byte length, value.
bool infoNumber(const char*& pos, const char* end, qint64& value)
{
    if (end - pos < 3)
        return false;
    const int length = static_cast<int>(isc_vax_integer(pos + 1, 2));
    if (end - pos < 3 + length)
        return false;
    value = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(pos + 3), static_cast<short>(length));
    pos += 3 + length;
    return true;
}

void describe(isc_stmt_handle* handle, Sqlda& sqlda, bool input, int dialect)
{
    Status status;
    auto run = [&] {
        const ISC_STATUS failed = input ? isc_dsql_describe_bind(status, handle, dialect, sqlda.get())
                                        : isc_dsql_describe(status, handle, dialect, sqlda.get());
        if (failed)
            throwEngineError(status);
    };
    run();
    if (sqlda.count() > sqlda.capacity()) {
        sqlda.resize(sqlda.count());
        run();
    }
}

} // namespace

void StatementHandle::drop() noexcept
{
    if (handle_) {
        Status status;
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
        handle_ = 0;
    }
}

Statement::Impl::Impl(Connection::Impl* connection, const QString& sql) : conn(connection)
{
    prepare(sql);
    conn->statements.insert(this);
}

Statement::Impl::~Impl()
{
    if (conn) {
        closeCursor();
        conn->statements.erase(this);
    }
}

void Statement::Impl::release() noexcept
{
    cursorOpen = false;
    hasRow = pendingRow = false;
    handle.drop();
    conn = nullptr;
}

Connection::Impl& Statement::Impl::connection() const
{
    if (!conn)
        throw EDatabaseError(QStringLiteral("The database connection of the statement is closed"));
    return *conn;
}

namespace {

// A text written into the statement (a literal of a filter or a lookup) that the connection's
// code page cannot hold would reach the server with '?' in its place: it is refused as a
// bound value is, naming the literal it stands in.
void checkStatementText(const QString& sql, const CodePage& page)
{
    const qsizetype at = page.firstUnencodable(sql);
    if (at < 0)
        return;
    qsizetype literalStart = -1;
    for (qsizetype i = 0; i < at; ++i) {
        if (sql.at(i) != u'\'')
            continue;
        if (literalStart >= 0 && i + 1 < at && sql.at(i + 1) == u'\'')
            ++i;   // a quote inside the literal
        else
            literalStart = literalStart >= 0 ? -1 : i + 1;
    }
    if (literalStart >= 0) {
        qsizetype end = at;
        while (end < sql.size()) {
            if (sql.at(end) == u'\'') {
                if (end + 1 < sql.size() && sql.at(end + 1) == u'\'') {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        checkEncodable(sql.mid(literalStart, end - literalStart).replace(QStringLiteral("''"), QStringLiteral("'")), page, QString());
    }
    checkEncodable(sql, page, QString());
}

} // namespace

void Statement::Impl::prepare(const QString& sql)
{
    checkStatementText(sql, CodePage(conn->charset.codePage()));
    const int dialect = conn->params.dialect;
    Status status;
    if (isc_dsql_allocate_statement(status, &conn->db, handle.ptr()))
        throwEngineError(status);
    const QByteArray text = conn->charset.encode(sql);
    // A length of 0 makes the client measure the (terminated) text itself: longer texts
    // than 64 KB are allowed that way.
    const auto length = static_cast<unsigned short>(text.size() <= 0xFFFF ? text.size() : 0);
    if (isc_dsql_prepare(status, conn->transaction(), handle.ptr(), length, text.constData(), dialect, nullptr))
        throwEngineError(status);

    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    if (isc_dsql_sql_info(status, handle.ptr(), 1, &item, sizeof info, info))
        throwEngineError(status);
    qint64 type = 0;
    const char* pos = info;
    if (info[0] == isc_info_sql_stmt_type && infoNumber(pos, info + sizeof info, type))
        kind = kindOf(static_cast<int>(type));

    describe(handle.ptr(), out, false, dialect);
    describe(handle.ptr(), in, true, dialect);
    for (int i = 0; i < out.count(); ++i) {
        columns.append(fieldDefFromVar(out[i], conn->charset));
        origins.push_back({conn->charset.decode(out[i].relname, out[i].relname_length).trimmed(),
                           conn->charset.decode(out[i].sqlname, out[i].sqlname_length).trimmed()});
    }
    for (int i = 0; i < in.count(); ++i) {
        params.append(fieldDefFromVar(in[i], conn->charset));
        // Text goes in as VARCHAR, whatever the parameter's own form.
        if (sqlBaseType(in[i]) == SQL_TEXT)
            in[i].sqltype = static_cast<ISC_SHORT>(SQL_VARYING | (in[i].sqltype & 1));
    }
    out.allocateBuffers();
    in.allocateBuffers();
    paramSlots.resize(in.count());
    for (int i = 0; i < in.count(); ++i) {
        paramSlots[i].data = in[i].sqldata;
        paramSlots[i].length = in[i].sqllen;
    }
    blobValues.resize(out.count());
}

void Statement::Impl::execute()
{
    Connection::Impl& c = connection();
    closeCursor();
    pendingRow = false;
    affectedKnown = false;
    if (kind == Ddl)
        c.runDdl([this] { run(); });
    else
        run();
}

void Statement::Impl::run()
{
    isc_tr_handle* tr = conn->transaction();
    writeBlobParams(tr);
    const int dialect = conn->params.dialect;
    Status status;
    if (kind == Select) {
        if (isc_dsql_execute(status, tr, handle.ptr(), dialect, in.orNull()))
            throwEngineError(status);
        cursorOpen = true;
    } else if (out.count() > 0) {
        if (isc_dsql_execute2(status, tr, handle.ptr(), dialect, in.orNull(), out.get()))
            throwEngineError(status);
        readBlobColumns();
        hasRow = pendingRow = true;
    } else {
        if (isc_dsql_execute(status, tr, handle.ptr(), dialect, in.orNull()))
            throwEngineError(status);
    }
    executed = true;
}

void Statement::Impl::writeBlobParams(isc_tr_handle* tr)
{
    for (int i = 0; i < in.count(); ++i) {
        ParamSlot& slot = paramSlots[i];
        if (slot.blobSet && *in[i].sqlind == 0) {
            const ISC_QUAD id = writeBlob(&conn->db, tr, slot.blob);
            std::memcpy(in[i].sqldata, &id, sizeof id);
        }
    }
}

bool Statement::Impl::fetch()
{
    connection();
    if (pendingRow) {
        pendingRow = false;
        return true;
    }
    hasRow = false;
    if (!cursorOpen)
        return false;
    Status status;
    const ISC_STATUS rc = isc_dsql_fetch(status, handle.ptr(), conn->params.dialect, out.get());
    if (rc == 100) {
        closeCursor();
        return false;
    }
    if (rc) {
        closeCursor();
        throwEngineError(status);
    }
    readBlobColumns();
    hasRow = true;
    return true;
}

void Statement::Impl::readBlobColumns()
{
    for (int i = 0; i < out.count(); ++i) {
        const XSQLVAR& var = out[i];
        if (sqlBaseType(var) != SQL_BLOB)
            continue;
        if (*var.sqlind < 0) {
            blobValues[i] = QVariant();
            continue;
        }
        ISC_QUAD id;
        std::memcpy(&id, var.sqldata, sizeof id);
        const QByteArray data = readBlob(&conn->db, &conn->tr, id);
        blobValues[i] = var.sqlsubtype == 1 ? QVariant(conn->charset.decode(data.constData(), data.size()))
                                            : QVariant(data);
    }
}

void Statement::Impl::closeCursor() noexcept
{
    hasRow = false;
    if (!cursorOpen)
        return;
    cursorOpen = false;
    Status status;
    isc_dsql_free_statement(status, handle.ptr(), DSQL_close);
}

qint64 Statement::Impl::affectedRows()
{
    connection();
    if (!executed)
        return 0;
    if (affectedKnown)
        return affected;
    const char item = isc_info_sql_records;
    char info[128] = {};
    Status status;
    if (isc_dsql_sql_info(status, handle.ptr(), 1, &item, sizeof info, info))
        throwEngineError(status);
    affected = 0;
    if (info[0] == isc_info_sql_records) {
        const char* pos = info + 3;
        const char* end = info + sizeof info;
        while (pos < end && *pos != isc_info_end) {
            const char tag = *pos;
            qint64 count = 0;
            if (!infoNumber(pos, end, count))
                break;
            if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count ||
                tag == isc_info_req_delete_count)
                affected += count;
        }
    }
    affectedKnown = true;
    return affected;
}

void Statement::Impl::checkColumn(int index) const
{
    connection();
    if (index < 0 || index >= out.count())
        throw EDatabaseError(QStringLiteral("Column index %1 is out of range (the statement has %2 columns)")
                                 .arg(index)
                                 .arg(out.count()));
    if (!hasRow)
        throw EDatabaseError(QStringLiteral("No current row to read column %1 from").arg(columns[index].name));
}

bool Statement::Impl::isNull(int index) const
{
    checkColumn(index);
    return *out[index].sqlind < 0;
}

// --- the public face ---

Statement::Statement(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Statement::~Statement() = default;

Statement::Kind Statement::kind() const { return d->kind; }
const FieldDefs& Statement::columns() const { return d->columns; }
const Statement::Origin& Statement::columnOrigin(int index) const { return d->origins.at(size_t(index)); }
const FieldDefs& Statement::params() const { return d->params; }
void Statement::setParam(int index, const QVariant& value) { d->setParam(index, value); }
void Statement::execute() { d->execute(); }
bool Statement::fetch() { return d->fetch(); }
bool Statement::isNull(int index) const { return d->isNull(index); }
QVariant Statement::value(int index) const { return d->value(index); }
void Statement::closeCursor() { d->closeCursor(); }
bool Statement::cursorOpen() const { return d->cursorOpen; }
qint64 Statement::affectedRows() const { return d->affectedRows(); }

} // namespace fb
