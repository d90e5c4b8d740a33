#include "import/Qel_Import_TextSet.h"

#include <QHash>
#include <QVarLengthArray>

namespace {

// Appends the bytes of Text (see the header) to Out.
template <typename Bytes>
void AppendBytes(QStringView Text, Bytes& Out)
{
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            Out.append(char(u));
        } else if (u < 0x800) {
            Out.append(char(0xC0 | (u >> 6)));
            Out.append(char(0x80 | (u & 0x3F)));
        } else {
            Out.append(char(0xE0 | (u >> 12)));
            Out.append(char(0x80 | ((u >> 6) & 0x3F)));
            Out.append(char(0x80 | (u & 0x3F)));
        }
    }
}

} // namespace

QByteArrayView TTextSet::text(quint32 Row) const
{
    return QByteArrayView(Texts.constData() + Starts[Row], Starts[Row + 1] - Starts[Row]);
}

size_t TTextSet::slotOf(QByteArrayView Bytes, size_t Hash) const
{
    const size_t mask = Slots.size() - 1;
    for (size_t i = Hash & mask;; i = (i + 1) & mask) {
        const quint32 slot = Slots[i];
        if (slot == 0 || text(slot - 1) == Bytes)
            return i;
    }
}

bool TTextSet::contains(QStringView Text) const
{
    if (Slots.empty())
        return false;
    QVarLengthArray<char, 256> bytes;
    AppendBytes(Text, bytes);
    const QByteArrayView view(bytes.constData(), bytes.size());
    return Slots[slotOf(view, qHash(view))] != 0;
}

void TTextSet::insert(QStringView Text)
{
    // At most half the slots in use, so that a search soon meets an empty one.
    if (size_t(size() + 1) * 2 > Slots.size())
        grow();
    // The bytes go to the end of the buffer at once and are taken back when the text is in.
    const qsizetype start = Texts.size();
    AppendBytes(Text, Texts);
    const QByteArrayView bytes(Texts.constData() + start, Texts.size() - start);
    const size_t i = slotOf(bytes, qHash(bytes));
    if (Slots[i] != 0) {
        Texts.truncate(start);
        return;
    }
    Starts.push_back(quint32(Texts.size()));
    Slots[i] = quint32(size());
}

void TTextSet::grow()
{
    std::vector<quint32> old(Slots.empty() ? 16 : Slots.size() * 2, 0);
    old.swap(Slots);
    old = std::vector<quint32>();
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
    Texts = QByteArray();
    std::vector<quint32>{0}.swap(Starts);
    std::vector<quint32>().swap(Slots);
}
