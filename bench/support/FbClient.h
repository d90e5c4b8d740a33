#pragma once
// Small helpers of the benchmarks' direct client-library code: errors as exceptions carrying
// the engine's message, and attaching as the programs do (SYSDBA, WIN1250).

#include <ibase.h>

#include <string>

namespace bench {

// Throws std::runtime_error with `what` and the engine's messages when `status` holds an error.
void check(const ISC_STATUS* status, const char* what);

// Attaches to the database file; throws on failure.
isc_db_handle attach(const std::string& path);

// Starts the read-committed read-write transaction the programs use.
isc_tr_handle startTransaction(isc_db_handle* db);

} // namespace bench
