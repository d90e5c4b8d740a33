#pragma once
// Deterministic random numbers for sample data: the same seed gives the same data on every
// platform and with every standard library (no std:: distributions, whose results are not
// fixed by the standard).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <cstddef>

namespace sampledata {

class SampleRandom {
public:
    explicit SampleRandom(quint64 seed) : state_(seed) {}
    // A generator of its own for one table, or for one entity of a table (so that another
    // table can recompute, say, a partner's name from the partner's number alone).
    static SampleRandom forTable(quint32 seed, const char* table);
    static SampleRandom forEntity(quint32 seed, const char* table, qint64 key);

    quint64 next();
    // A whole number from lo to hi, both included.
    qint64 range(qint64 lo, qint64 hi);
    double uniform();                       // [0, 1)
    bool chance(double probability) { return uniform() < probability; }
    // An amount from lo to hi with two decimals.
    double money(double lo, double hi);
    QDate date(const QDate& from, const QDate& to);
    QTime time(int fromHour, int toHour);   // whole minutes
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[range(0, qint64(N) - 1)]; }

private:
    quint64 state_;
};

} // namespace sampledata
