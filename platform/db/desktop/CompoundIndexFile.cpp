#include "platform/db/desktop/CompoundIndexFile.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

// A compact index header: 512 bytes of fields, then 512 of key and FOR expressions.
constexpr int kHeaderSize = 1024;
constexpr int kExpressionsAt = 512;
constexpr int kNodeSize = 512;
constexpr int kTagNameLength = 10;

// Header fields.
constexpr int kRootAt = 0;
constexpr int kKeyLengthAt = 12;
constexpr int kOptionsAt = 14;
constexpr int kOrderAt = 502;   // 0 ascending, 1 descending
constexpr unsigned char kUnique = 0x01;
constexpr unsigned char kCompact = 0x20;
constexpr unsigned char kCompound = 0x40;

// Node fields. Interior entries: the key, then the record number and the child node, both
// big-endian. Leaf entries: packed record number, duplicate count and trailing count after
// byte 24, the keys' own bytes stacked from the node's end.
constexpr int kAttributesAt = 0;
constexpr int kKeyCountAt = 2;
constexpr int kRightAt = 8;
constexpr int kInteriorEntriesAt = 12;
constexpr quint16 kLeaf = 0x02;
constexpr int kRecordMaskAt = 14;
constexpr int kDuplicateMaskAt = 18;
constexpr int kTrailingMaskAt = 19;
constexpr int kRecordBitsAt = 20;
constexpr int kDuplicateBitsAt = 21;
constexpr int kInfoBytesAt = 23;
constexpr int kLeafEntriesAt = 24;
constexpr quint32 kNoNode = 0xFFFFFFFF;

quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint32 be32(const QByteArray& b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

struct DirectoryEntry {
    QByteArray name;
    quint32 header;   // where the tag's header is
};

// The entries of one leaf of the tag directory; nothing when the leaf is damaged.
std::optional<QVector<DirectoryEntry>> leafEntries(const QByteArray& node)
{
    const int count = le16(node, kKeyCountAt);
    const int infoBytes = uchar(node[kInfoBytesAt]);
    const int recordBits = uchar(node[kRecordBitsAt]);
    const int duplicateBits = uchar(node[kDuplicateBitsAt]);
    if (infoBytes < 1 || infoBytes > 8 || recordBits > 32 || recordBits + duplicateBits > infoBytes * 8)
        return std::nullopt;
    const qint64 infoEnd = kLeafEntriesAt + qint64(count) * infoBytes;
    if (infoEnd > kNodeSize)
        return std::nullopt;
    const quint64 recordMask = le32(node, kRecordMaskAt);
    const quint64 duplicateMask = uchar(node[kDuplicateMaskAt]);
    const quint64 trailingMask = uchar(node[kTrailingMaskAt]);

    QVector<DirectoryEntry> entries;
    QByteArray previous;
    int keysFrom = kNodeSize;
    for (int i = 0; i < count; ++i) {
        quint64 info = 0;
        for (int b = infoBytes - 1; b >= 0; --b)
            info = (info << 8) | uchar(node[kLeafEntriesAt + i * infoBytes + b]);
        const auto record = quint32(info & recordMask);
        const int duplicate = int((info >> recordBits) & duplicateMask);
        const int trailing = int((info >> (recordBits + duplicateBits)) & trailingMask);
        if (duplicate > previous.size() || duplicate + trailing > kTagNameLength)
            return std::nullopt;
        const int own = kTagNameLength - duplicate - trailing;
        keysFrom -= own;
        if (keysFrom < infoEnd)
            return std::nullopt;
        QByteArray name = previous.left(duplicate) + node.mid(keysFrom, own) + QByteArray(trailing, ' ');
        entries.append({name, record});
        previous = name;
    }
    return entries;
}

} // namespace

IndexTags readCompoundIndexTags(QIODevice& file, const CodePage& page)
{
    const QByteArray header = readIndexBytes(file, 0, kHeaderSize);
    if (header.isEmpty())
        return {};
    const auto options = uchar(header[kOptionsAt]);
    if (!(options & kCompact) || !(options & kCompound) || le16(header, kKeyLengthAt) != kTagNameLength)
        return {};

    // Every node is read at most once, so that a damaged pointer cannot lead round in a circle.
    QSet<quint32> seen;
    auto readNode = [&](quint32 at) {
        if (at < kHeaderSize || seen.contains(at))
            return QByteArray();
        seen.insert(at);
        return readIndexBytes(file, at, kNodeSize);
    };

    // Down the directory's left edge to its first leaf, then leaf by leaf to the right.
    quint32 at = le32(header, kRootAt);
    QByteArray node = readNode(at);
    while (!node.isEmpty() && !(le16(node, kAttributesAt) & kLeaf)) {
        const int count = le16(node, kKeyCountAt);
        if (count < 1 || kInteriorEntriesAt + count * (kTagNameLength + 8) > kNodeSize)
            return {};
        node = readNode(be32(node, kInteriorEntriesAt + kTagNameLength + 4));
    }
    QVector<DirectoryEntry> directory;
    while (true) {
        if (node.isEmpty() || !(le16(node, kAttributesAt) & kLeaf))
            return {};
        const auto entries = leafEntries(node);
        if (!entries)
            return {};
        directory += *entries;
        at = le32(node, kRightAt);
        if (at == kNoNode)
            break;
        node = readNode(at);
    }

    std::sort(directory.begin(), directory.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.header < b.header; });
    // A tag's header is neither the file's header nor a node of the directory.
    QVector<quint32> nodes(seen.cbegin(), seen.cend());
    std::sort(nodes.begin(), nodes.end());
    auto overlapsNode = [&](quint32 header) {
        const auto next = std::lower_bound(nodes.cbegin(), nodes.cend(), header < kNodeSize ? 0 : header - kNodeSize + 1);
        return next != nodes.cend() && qint64(*next) < qint64(header) + kHeaderSize;
    };
    IndexTags tags;
    for (const DirectoryEntry& entry : directory) {
        const QByteArray tagHeader = entry.header >= kHeaderSize && !overlapsNode(entry.header)
            ? readIndexBytes(file, entry.header, kHeaderSize)
            : QByteArray();
        if (tagHeader.isEmpty() || !(uchar(tagHeader[kOptionsAt]) & kCompact))
            return {};
        IndexTag tag;
        tag.name = indexText(entry.name, page);
        bool terminated = false;
        tag.key = indexText(tagHeader.mid(kExpressionsAt), page, &terminated);
        if (tag.name.isEmpty() || tag.key.isEmpty() || !terminated)
            return {};
        tag.unique = uchar(tagHeader[kOptionsAt]) & kUnique;
        tag.descending = le16(tagHeader, kOrderAt) != 0;
        tags.append(tag);
    }
    return tags;
}
