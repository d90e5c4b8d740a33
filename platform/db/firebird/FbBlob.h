#pragma once
// Whole blobs: read at once, written at once.

#include <ibase.h>

#include <QByteArray>

namespace fb {

// Reads the whole blob `id`. Throws EDBEngineError.
QByteArray readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id);

// Creates a blob holding `data` in the transaction and returns its id. Throws EDBEngineError.
ISC_QUAD writeBlob(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& data);

} // namespace fb
