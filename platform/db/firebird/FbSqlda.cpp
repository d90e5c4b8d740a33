#include "platform/db/firebird/FbSqlda.h"

#include <new>

namespace fb {

void Sqlda::resize(int n)
{
    if (n < 1)
        n = 1;
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!da)
        throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(n);
    da_.reset(da);
    data_.clear();
    indicators_.clear();
}

int Sqlda::bufferSize(const XSQLVAR& var)
{
    switch (sqlBaseType(var)) {
    case SQL_VARYING: return var.sqllen + 2;
    case SQL_NULL: return 0;
    default: return var.sqllen;
    }
}

void Sqlda::allocateBuffers()
{
    const int n = count();
    std::vector<std::size_t> offsets(n);
    std::size_t words = 0;
    for (int i = 0; i < n; ++i) {
        offsets[i] = words;
        words += (static_cast<std::size_t>(bufferSize((*this)[i])) + 7) / 8;
    }
    data_.assign(words ? words : 1, 0);
    indicators_.assign(n ? n : 1, -1);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& var = (*this)[i];
        var.sqltype |= 1;
        var.sqldata = reinterpret_cast<ISC_SCHAR*>(data_.data() + offsets[i]);
        var.sqlind = &indicators_[i];
    }
}

} // namespace fb
