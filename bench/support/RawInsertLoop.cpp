/*
 * Times a plain client-library insert loop. It attaches, starts one read-committed transaction,
 * builds an INSERT for the given or described columns, and binds one buffer per parameter once;
 * every execution then refills those buffers from the row number. Attaching, preparing and
 * describing happen before the stopwatch starts.
 */
#include "bench/support/RawInsertLoop.h"
#include "bench/support/BenchSupport.h"

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

void check(const ISC_STATUS* status, const char* what)
{
    if (status[0] == 1 && status[1]) {
        char buf[512];
        const ISC_STATUS* p = status;
        std::string msg = what;
        while (fb_interpret(buf, sizeof buf, &p))
            msg += std::string("\n") + buf;
        throw std::runtime_error(msg);
    }
}

// Version byte, then tag, length byte and value for the user name and the connection character
// set; SYSDBA adds its tag, 6 and six bytes.
std::vector<char> dpb()
{
    std::vector<char> d{isc_dpb_version1};
    auto add = [&](char tag, const std::string& v) {
        d.push_back(tag);
        d.push_back(char(v.size()));
        d.insert(d.end(), v.begin(), v.end());
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "WIN1250");
    return d;
}

} // namespace

RawInsertResult rawInsertLoop(const QString& databasePath, const QString& table, long rows, const QStringList& columns,
                              long firstKey, long commitEvery)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    const std::string path = databasePath.toStdString();
    const std::vector<char> params = dpb();
    isc_attach_database(st, 0, path.c_str(), &db, short(params.size()), params.data());
    check(st, "attach");
    // Read-write, read committed with record versions, and nowait, so a lock conflict fails the
    // statement at once.
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
    check(st, "start transaction");

    // Column list and types from the table itself.
    std::string cols;
    if (!columns.isEmpty()) {
        cols = columns.join(QLatin1Char(',')).toStdString();
    } else {
        isc_stmt_handle probe = 0;
        isc_dsql_allocate_statement(st, &db, &probe);
        check(st, "allocate");
        const std::string sel = "select * from " + table.toStdString();
        XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(200)));
        out->version = SQLDA_VERSION1;
        out->sqln = 200;
        // The select is only prepared, never executed; its output descriptor gives the column
        // names in table order.
        isc_dsql_prepare(st, &tr, &probe, 0, sel.c_str(), 3, out);
        check(st, "describe table");
        for (int i = 0; i < out->sqld; ++i) {
            if (i)
                cols += ",";
            cols += std::string(out->sqlvar[i].sqlname, out->sqlvar[i].sqlname_length);
        }
        std::free(out);
        isc_dsql_free_statement(st, &probe, DSQL_drop);
    }
    // One placeholder per column, counted from the commas: "A,B,C" gives n = 3 and marks "?,?,?".
    int n = 1;
    for (char c : cols)
        n += c == ',';
    std::string marks;
    for (int i = 0; i < n; ++i)
        marks += i ? ",?" : "?";
    const std::string sql = "insert into " + table.toStdString() + " (" + cols + ") values (" + marks + ")";

    isc_dsql_allocate_statement(st, &db, &stmt);
    check(st, "allocate");
    isc_dsql_prepare(st, &tr, &stmt, 0, sql.c_str(), 3, nullptr);
    check(st, sql.c_str());
    XSQLDA* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    in->version = SQLDA_VERSION1;
    in->sqln = short(n);
    // The engine fills each parameter's type and length from the prepared INSERT, and the buffers
    // below follow them.
    isc_dsql_describe_bind(st, &stmt, 1, in);
    check(st, "describe bind");
    std::vector<std::vector<char>> buffers(n);
    std::vector<short> nulls(n, 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        const int type = v.sqltype & ~1;
        size_t size = v.sqllen + (type == SQL_VARYING ? 2 : 0);
        if (type == SQL_BLOB) {
            // Blob parameters are bound as nullable VARCHAR(64) text, and the engine turns that
            // text into the blob.
            v.sqltype = SQL_VARYING | 1;   // text for a text blob: the engine converts it
            v.sqllen = 64;
            size = 66;
        }
        // Each buffer is zeroed with 8 spare bytes, and each indicator starts at 0 (not null).
        buffers[i].assign(size + 8, 0);
        v.sqldata = buffers[i].data();
        v.sqlind = &nulls[i];
    }

    Stopwatch watch;
    char text[64];
    for (long r = 0; r < rows; ++r) {
        const long key = firstKey + r;
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = in->sqlvar[i];
            switch (v.sqltype & ~1) {
            // Values come from the key, so successive rows differ: SHORT wraps below 30000, and
            // LONG adds the column index, so with key 7 the LONG columns at indexes 0 and 2 get 7
            // and 9.
            case SQL_SHORT: *reinterpret_cast<short*>(v.sqldata) = short(key % 30000); break;
            case SQL_LONG: *reinterpret_cast<ISC_LONG*>(v.sqldata) = ISC_LONG(key + i); break;
            case SQL_INT64: *reinterpret_cast<ISC_INT64*>(v.sqldata) = ISC_INT64(key) * 125; break;
            case SQL_DOUBLE: *reinterpret_cast<double*>(v.sqldata) = key * 1.25; break;
            case SQL_FLOAT: *reinterpret_cast<float*>(v.sqldata) = float(key * 1.25); break;
            // Dates cycle through 20000 day numbers from 58000. Times cycle through a day in
            // 1/10000 s units, so key 90000 gives (90000 % 86400) * 10000 = 36000000.
            case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE*>(v.sqldata) = ISC_DATE(58000 + key % 20000); break;
            case SQL_TYPE_TIME: *reinterpret_cast<ISC_TIME*>(v.sqldata) = ISC_TIME((key % 86400) * 10000); break;
            case SQL_TIMESTAMP: {
                auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(v.sqldata);
                ts->timestamp_date = ISC_DATE(58000 + key % 20000);
                ts->timestamp_time = ISC_TIME((key % 86400) * 10000);
                break;
            }
            case SQL_BOOLEAN: *reinterpret_cast<unsigned char*>(v.sqldata) = key & 1; break;
            case SQL_TEXT: {
                // CHAR is blank-padded to its full length, and the text is cut at sqllen bytes.
                const int len = std::snprintf(text, sizeof text, "Řádek číslo %ld", key);
                std::memset(v.sqldata, ' ', v.sqllen);
                std::memcpy(v.sqldata, text, std::min<int>(len, v.sqllen));
                break;
            }
            case SQL_VARYING: {
                // VARCHAR gets its 2-byte length prefix, capped at the declared length, with the
                // text after it.
                int len = std::snprintf(text, sizeof text, "Řádek číslo %ld", key);
                len = std::min<int>(len, v.sqllen);
                *reinterpret_cast<short*>(v.sqldata) = short(len);
                std::memcpy(v.sqldata + 2, text, len);
                break;
            }
            // Any other type is sent as NULL; the indicator is never reset, so that column stays
            // NULL for every row.
            default: nulls[i] = -1; break;
            }
        }
        isc_dsql_execute(st, &tr, &stmt, 3, in);
        check(st, "insert");
        // commit_retaining keeps the transaction and the prepared statement usable. With
        // commitEvery 10000 it runs after rows 10000, 20000 and so on; a value of 0 or less turns
        // it off.
        if (commitEvery > 0 && (r + 1) % commitEvery == 0) {
            isc_commit_retaining(st, &tr);
            check(st, "commit");
        }
    }
    isc_commit_transaction(st, &tr);
    check(st, "commit");
    // The time is read after the closing commit, so it includes every commit but not the
    // statement's release or the detach.
    RawInsertResult result{rows, watch.seconds()};
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    std::free(in);
    isc_detach_database(st, &db);
    return result;
}

} // namespace bench
