#include "tools/sampledata/SampleRandom.h"

namespace sampledata {

namespace {

quint64 mix(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

quint64 hashName(const char* text)
{
    quint64 hash = 0xCBF29CE484222325ull;   // FNV-1a
    for (const char* p = text; *p; ++p) {
        hash ^= quint64(static_cast<unsigned char>(*p));
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace

SampleRandom SampleRandom::forTable(quint32 seed, const char* table)
{
    return SampleRandom(mix(quint64(seed) * 0x9E3779B97F4A7C15ull ^ hashName(table)));
}

SampleRandom SampleRandom::forEntity(quint32 seed, const char* table, qint64 key)
{
    return SampleRandom(mix(mix(quint64(seed) * 0x9E3779B97F4A7C15ull ^ hashName(table)) + quint64(key)));
}

quint64 SampleRandom::next()
{
    state_ += 0x9E3779B97F4A7C15ull;   // splitmix64
    return mix(state_);
}

qint64 SampleRandom::range(qint64 lo, qint64 hi)
{
    if (hi <= lo)
        return lo;
    const quint64 span = quint64(hi - lo) + 1;
    // Multiply-high keeps the mapping free of the modulo's bias for the spans used here.
    const quint64 value = quint64((static_cast<unsigned __int128>(next()) * span) >> 64);
    return lo + qint64(value);
}

double SampleRandom::uniform()
{
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double SampleRandom::money(double lo, double hi)
{
    return double(range(qint64(lo * 100), qint64(hi * 100))) / 100.0;
}

QDate SampleRandom::date(const QDate& from, const QDate& to)
{
    return from.addDays(range(0, from.daysTo(to)));
}

QTime SampleRandom::time(int fromHour, int toHour)
{
    const int minute = int(range(qint64(fromHour) * 60, qint64(toHour) * 60 - 1));
    return QTime(minute / 60, minute % 60);
}

} // namespace sampledata
