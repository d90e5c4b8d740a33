#include "platform/db/firebird/FbError.h"
#include "platform/db/firebird/FbImpl.h"

namespace fb {

isc_tr_handle* Connection::Impl::transaction()
{
    if (!tr) {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_nowait};
        Status status;
        if (isc_start_transaction(status, &tr, 1, &db, static_cast<int>(sizeof tpb), tpb))
            throwEngineError(status);
    }
    return &tr;
}

void Connection::Impl::commitRetaining()
{
    if (!tr)
        return;
    Status status;
    if (isc_commit_retaining(status, &tr))
        throwEngineError(status);
}

void Connection::Impl::commit()
{
    endTransaction(true);
}

void Connection::Impl::rollback()
{
    endTransaction(false);
}

void Connection::Impl::endTransaction(bool commit)
{
    if (!tr)
        return;
    // Cursors do not outlive their transaction; close them while it still exists.
    closeCursors();
    Status status;
    if (commit ? isc_commit_transaction(status, &tr) : isc_rollback_transaction(status, &tr))
        throwEngineError(status);
}

void Connection::Impl::rollbackRetaining()
{
    if (!tr)
        return;
    Status status;
    if (isc_rollback_retaining(status, &tr))
        throwEngineError(status);
}

void Connection::Impl::rollbackRetainingQuietly() noexcept
{
    Status status;
    isc_rollback_retaining(status, &tr);
}

void Connection::Impl::closeCursors() noexcept
{
    for (Statement::Impl* statement : statements)
        statement->closeCursor();
}

} // namespace fb
