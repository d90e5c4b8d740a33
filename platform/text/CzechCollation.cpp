#include "platform/text/CzechCollation.h"

#include "platform/Exception.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <memory>

namespace czech_collation {
namespace {

struct CloseCollator {
    void operator()(UCollator* c) const { ucol_close(c); }
};
struct CloseElements {
    void operator()(UCollationElements* e) const { ucol_closeElements(e); }
};
struct CloseSet {
    void operator()(USet* s) const { uset_close(s); }
};

[[noreturn]] void fail(const char* what, UErrorCode status)
{
    throw Exception(QStringLiteral("%1: %2").arg(QLatin1String(what), QLatin1String(u_errorName(status))));
}

// The Czech collator at the second level (case ignored), punctuation weighed like letters.
const UCollator* collator()
{
    static const std::unique_ptr<UCollator, CloseCollator> c = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CloseCollator> made(ucol_open("cs_CZ", &status));
        if (U_FAILURE(status))
            fail("Czech collation unavailable", status);
        ucol_setAttribute(made.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(made.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        ucol_setStrength(made.get(), UCOL_SECONDARY);
        if (U_FAILURE(status))
            fail("Czech collation unavailable", status);
        return made;
    }();
    return c.get();
}

constexpr uint32_t kContinuation = 0xC0;

} // namespace

std::vector<Element> Elements(QStringView Text)
{
    std::vector<Element> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollationElements, CloseElements> it(
        ucol_openElements(collator(), reinterpret_cast<const UChar*>(Text.utf16()), int32_t(Text.size()), &status));
    if (U_FAILURE(status))
        fail("Czech collation failed", status);
    // An element too wide for 32 bits comes as a pair; the second (a continuation) carries
    // the lower halves of the weights.
    for (int32_t ce = ucol_next(it.get(), &status); ce != UCOL_NULLORDER; ce = ucol_next(it.get(), &status)) {
        const uint32_t u = static_cast<uint32_t>(ce);
        const bool continuation = (u & kContinuation) == kContinuation;
        if (continuation && !out.empty()) {
            out.back().primary |= u >> 16;
            out.back().secondary |= (u >> 8) & 0xFF;
            continue;
        }
        out.push_back({u & 0xFFFF0000u, static_cast<uint16_t>(u & 0xFF00u)});
    }
    if (U_FAILURE(status))
        fail("Czech collation failed", status);
    std::vector<Element> weighed;
    weighed.reserve(out.size());
    for (const Element& e : out)
        if (e.primary != 0 || e.secondary != 0)
            weighed.push_back(e);
    return weighed;
}

QStringList Contractions()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USet, CloseSet> set(uset_openEmpty());
    // With the texts whose weight depends on the character before them ("l·").
    ucol_getContractionsAndExpansions(collator(), set.get(), nullptr, true, &status);
    if (U_FAILURE(status))
        fail("Czech collation failed", status);
    QStringList out;
    const int32_t items = uset_getItemCount(set.get());
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0, end = 0;
        UChar buffer[64];
        const int32_t len = uset_getItem(set.get(), i, &start, &end, buffer, 64, &status);
        if (U_FAILURE(status))
            status = U_ZERO_ERROR;   // a string longer than any contraction of interest
        else if (len > 0)
            out.append(QString(reinterpret_cast<const QChar*>(buffer), len));
    }
    return out;
}

uint16_t CommonSecondary()
{
    static const uint16_t common = [] {
        const std::vector<Element> a = Elements(u"a");
        return a.empty() ? uint16_t(0x0500) : a.front().secondary;
    }();
    return common;
}

} // namespace czech_collation
