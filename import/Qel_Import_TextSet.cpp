#include "import/Qel_Import_TextSet.h"

#include <QHash>

QStringView TTextSet::text(quint32 Row) const
{
    return QStringView(Texts).mid(Starts[Row], Starts[Row + 1] - Starts[Row]);
}

size_t TTextSet::slotOf(QStringView Text, size_t Hash) const
{
    const size_t mask = Slots.size() - 1;
    for (size_t i = Hash & mask;; i = (i + 1) & mask) {
        const quint32 slot = Slots[i];
        if (slot == 0 || text(slot - 1) == Text)
            return i;
    }
}

bool TTextSet::contains(QStringView Text) const
{
    if (Slots.empty())
        return false;
    return Slots[slotOf(Text, qHash(Text))] != 0;
}

void TTextSet::insert(QStringView Text)
{
    // At most half the slots in use, so that a search soon meets an empty one.
    if (size_t(size() + 1) * 2 > Slots.size())
        grow();
    const size_t i = slotOf(Text, qHash(Text));
    if (Slots[i] != 0)
        return;
    Texts += Text;
    Starts.push_back(quint32(Texts.size()));
    Slots[i] = quint32(size());
}

void TTextSet::grow()
{
    std::vector<quint32> old(Slots.empty() ? 16 : Slots.size() * 2, 0);
    old.swap(Slots);
    const size_t mask = Slots.size() - 1;
    for (quint32 row = 0; row < quint32(size()); ++row) {
        size_t i = qHash(text(row)) & mask;
        while (Slots[i] != 0)
            i = (i + 1) & mask;
        Slots[i] = row + 1;
    }
}

void TTextSet::clear()
{
    Texts = QString();
    std::vector<quint32>{0}.swap(Starts);
    std::vector<quint32>().swap(Slots);
}
