#include "platform/db/desktop/MultipleIndexFile.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int kPageSize = 512;
constexpr int kTableEnd = 4 * kPageSize;   // the file header and the tag table

// File header.
constexpr int kTableEntriesAt = 25;   // entries the tag table has room for
constexpr int kEntryLengthAt = 26;
constexpr int kTagsInUseAt = 28;
constexpr int kTagTableAt = 544;

// Tag table entry: the page of the tag's header, then its name.
constexpr int kHeaderPageAt = 0;
constexpr int kNameAt = 4;
constexpr int kNameLength = 11;

// Tag header: its key format, then (after the key's sizes) its key expression.
constexpr int kKeyFormatAt = 8;
constexpr int kKeyExpressionAt = 24;
constexpr int kKeyExpressionLength = 220;
constexpr unsigned char kDescending = 0x08;
constexpr unsigned char kUnique = 0x40;

} // namespace

IndexTags readMultipleIndexTags(QIODevice& file, const CodePage& page)
{
    const QByteArray header = readIndexBytes(file, 0, kTableEnd);
    if (header.isEmpty())
        return {};
    const int entries = uchar(header[kTableEntriesAt]);
    const int entryLength = uchar(header[kEntryLengthAt]);
    const int inUse = qFromLittleEndian<quint16>(header.constData() + kTagsInUseAt);
    if (entryLength < kNameAt + kNameLength || inUse > entries || kTagTableAt + inUse * entryLength > kTableEnd)
        return {};

    IndexTags tags;
    for (int i = 0; i < inUse; ++i) {
        const QByteArray entry = header.mid(kTagTableAt + i * entryLength, entryLength);
        const quint32 headerPage = qFromLittleEndian<quint32>(entry.constData() + kHeaderPageAt);
        // A tag's header lies after the tag table; a short file may end inside its expression.
        const qint64 at = qint64(headerPage) * kPageSize;
        const qint64 available = file.size() - at - kKeyExpressionAt;
        const QByteArray tagHeader = headerPage >= 4 && available > 0
            ? readIndexBytes(file, at, kKeyExpressionAt + qMin<qint64>(available, kKeyExpressionLength))
            : QByteArray();
        if (tagHeader.isEmpty())
            return {};
        IndexTag tag;
        tag.name = indexText(entry.mid(kNameAt, kNameLength), page);
        bool terminated = false;
        tag.key = indexText(tagHeader.mid(kKeyExpressionAt), page, &terminated);
        if (tag.name.isEmpty() || tag.key.isEmpty() || !terminated)
            return {};
        const auto format = uchar(tagHeader[kKeyFormatAt]);
        tag.descending = format & kDescending;
        tag.unique = format & kUnique;
        tags.append(tag);
    }
    return tags;
}
