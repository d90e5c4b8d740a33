#pragma once
// The inside of Connection and Statement: the handles they own. Private to the driver.

#include "platform/db/firebird/FbCharset.h"
#include "platform/db/firebird/FbConnection.h"
#include "platform/db/firebird/FbError.h"
#include "platform/db/firebird/FbSqlda.h"

#include <ibase.h>

#include <unordered_set>
#include <vector>

namespace fb {

struct Connection::Impl {
    explicit Impl(const ConnectParams& params);
    ~Impl();   // ends the transaction (commit, else rollback), drops statements, detaches
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void attach();
    void create(int pageSize);

    // The transaction, started when first needed.
    isc_tr_handle* transaction();
    void commitRetaining();
    void commit();
    void rollback();
    void rollbackRetaining();

    // Runs a DDL statement so that it takes effect at once, as isql's autoddl does: what the
    // transaction did before is committed first, the statement is committed after; a commit
    // that fails undoes the statement alone.
    template <class Run>
    void runDdl(Run&& run);

    ConnectParams params;
    Charset charset;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    std::unordered_set<Statement::Impl*> statements;   // alive, to close before commit/detach

private:
    QByteArray parameterBlock(int pageSize) const;
    void closeCursors() noexcept;
    void endTransaction(bool commit);
    void rollbackRetainingQuietly() noexcept;
    void shutdown() noexcept;
};

// A DSQL statement handle, dropped when it goes.
class StatementHandle {
public:
    StatementHandle() = default;
    ~StatementHandle() { drop(); }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    isc_stmt_handle* ptr() { return &handle_; }
    void drop() noexcept;

private:
    isc_stmt_handle handle_ = 0;
};

struct Statement::Impl {
    Impl(Connection::Impl* connection, const QString& sql);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Connection::Impl& connection() const;   // throws once the connection is gone
    void release() noexcept;                // the connection goes: drop the handle now

    void setParam(int index, const QVariant& value);
    void execute();
    bool fetch();
    void closeCursor() noexcept;
    QVariant value(int index) const;
    bool isNull(int index) const;
    qint64 affectedRows();

    // One input parameter: its own buffer, a larger one while a too long text is set, and
    // the data of a blob, written when the statement executes.
    struct ParamSlot {
        ISC_SCHAR* data = nullptr;
        ISC_SHORT length = 0;
        QByteArray overflow;
        QByteArray blob;
        bool blobSet = false;
    };

    Connection::Impl* conn;
    StatementHandle handle;
    Kind kind = Other;
    Sqlda out;
    Sqlda in;
    FieldDefs columns;
    std::vector<Statement::Origin> origins;
    FieldDefs params;
    std::vector<ParamSlot> paramSlots;
    std::vector<QVariant> blobValues;   // blob columns of the current row, read on fetch
    bool cursorOpen = false;
    bool hasRow = false;
    bool pendingRow = false;            // a singleton result (execute procedure, returning)
    bool executed = false;
    bool affectedKnown = false;
    qint64 affected = 0;

private:
    void prepare(const QString& sql);
    void run();
    void writeBlobParams(isc_tr_handle* tr);
    void readBlobColumns();
    void checkColumn(int index) const;
    void writeParam(int index, const QVariant& value);
};

template <class Run>
void Connection::Impl::runDdl(Run&& run)
{
    if (tr)
        commitRetaining();
    run();
    Status status;
    if (isc_commit_retaining(status, &tr)) {
        rollbackRetainingQuietly();
        throwEngineError(status);
    }
}

} // namespace fb
