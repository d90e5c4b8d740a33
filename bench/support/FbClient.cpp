/*
 * Wraps the client library's attach and transaction calls so that every failure is thrown by check
 * as an exception built from the status vector.
 */
#include "bench/support/FbClient.h"

#include <stdexcept>
#include <vector>

namespace bench {

void check(const ISC_STATUS* status, const char* what)
{
    // An error vector starts with 1 and a nonzero code; fb_interpret moves p on by one message per
    // call until none is left.
    if (status[0] == 1 && status[1]) {
        char buf[512];
        const ISC_STATUS* p = status;
        std::string msg = what;
        while (fb_interpret(buf, sizeof buf, &p))
            msg += std::string("\n") + buf;
        throw std::runtime_error(msg);
    }
}

isc_db_handle attach(const std::string& path)
{
    // Each parameter is a tag, one length byte, then the bytes, so a value has to stay within 255
    // bytes.
    std::vector<char> d{isc_dpb_version1};
    auto add = [&](char tag, const std::string& v) {
        d.push_back(tag);
        d.push_back(char(v.size()));
        d.insert(d.end(), v.begin(), v.end());
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "WIN1250");
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_attach_database(st, 0, path.c_str(), &db, short(d.size()), d.data());
    check(st, ("attach " + path).c_str());
    return db;
}

isc_tr_handle startTransaction(isc_db_handle* db)
{
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, db, short(sizeof tpb), tpb);
    check(st, "start transaction");
    return tr;
}

} // namespace bench
