#pragma once
// An XSQLDA with the data and Null-indicator buffers of its variables, allocated once when
// the statement is prepared and reused for every row.

#include <ibase.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fb {

class Sqlda {
public:
    Sqlda() { resize(1); }

    // Room for n variables; the described count (sqld) is set by describe.
    void resize(int n);
    XSQLDA* get() { return da_.get(); }
    const XSQLDA* get() const { return da_.get(); }
    // Null when there are no variables (the API takes a null XSQLDA then).
    XSQLDA* orNull() { return count() ? da_.get() : nullptr; }

    int capacity() const { return da_->sqln; }
    int count() const { return da_->sqld; }
    XSQLVAR& operator[](int i) { return da_->sqlvar[i]; }
    const XSQLVAR& operator[](int i) const { return da_->sqlvar[i]; }

    // Points every described variable at its own piece of one buffer and at its indicator,
    // marking each nullable so that the indicator is always used.
    void allocateBuffers();

    // Bytes a variable of the described type needs.
    static int bufferSize(const XSQLVAR& var);

private:
    struct Free {
        void operator()(XSQLDA* p) const { std::free(p); }
    };
    std::unique_ptr<XSQLDA, Free> da_;
    std::vector<std::int64_t> data_;   // 8-byte aligned pieces
    std::vector<short> indicators_;
};

inline short sqlBaseType(const XSQLVAR& var) { return static_cast<short>(var.sqltype & ~1); }

} // namespace fb
