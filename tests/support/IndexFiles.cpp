#include "IndexFiles.h"
#include "TestSupport.h"

#include <QtEndian>
#include <algorithm>

namespace testsupport {

namespace {

constexpr int kNodeSize = 512;
constexpr int kCompactHeaderSize = 1024;
constexpr int kTagNameLength = 10;
constexpr quint32 kNoNode = 0xFFFFFFFF;

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }
void putBig32(QByteArray& b, int at, quint32 v) { qToBigEndian(v, b.data() + at); }

QByteArray padded(const QByteArray& name) { return name.leftJustified(kTagNameLength, ' ', true); }

struct DirectoryKey {
    QByteArray name;   // padded
    quint32 header;
};

// A leaf of compact index keys: each key's shared start with the key before it and its
// trailing blanks are left out; what remains is stacked from the end of the node.
QByteArray compactLeaf(const QVector<DirectoryKey>& keys, const LeafPacking& p, quint16 attributes, quint32 left, quint32 right)
{
    QByteArray node(kNodeSize, '\0');
    put16(node, 0, attributes);
    put16(node, 2, quint16(keys.size()));
    put32(node, 4, left);
    put32(node, 8, right);
    put32(node, 14, p.recordBits >= 32 ? 0xFFFFFFFFu : (1u << p.recordBits) - 1);
    node[18] = char((1 << p.duplicateBits) - 1);
    node[19] = char((1 << p.trailingBits) - 1);
    node[20] = char(p.recordBits);
    node[21] = char(p.duplicateBits);
    node[22] = char(p.trailingBits);
    node[23] = char(p.infoBytes);
    int keysFrom = kNodeSize;
    QByteArray previous;
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray& key = keys[i].name;
        int duplicate = 0;
        while (duplicate < previous.size() && duplicate < key.size() && previous[duplicate] == key[duplicate])
            ++duplicate;
        int trailing = 0;
        while (trailing < key.size() - duplicate && key[key.size() - 1 - trailing] == ' ')
            ++trailing;
        const QByteArray own = key.mid(duplicate, key.size() - duplicate - trailing);
        keysFrom -= int(own.size());
        node.replace(keysFrom, own.size(), own);
        const quint64 info = quint64(keys[i].header) | (quint64(duplicate) << p.recordBits)
            | (quint64(trailing) << (p.recordBits + p.duplicateBits));
        for (int b = 0; b < p.infoBytes; ++b)
            node[24 + i * p.infoBytes + b] = char((info >> (8 * b)) & 0xFF);
        previous = key;
    }
    put16(node, 12, quint16(keysFrom - (24 + keys.size() * p.infoBytes)));
    return node;
}

QByteArray compactHeader(quint32 root, quint16 keyLength, unsigned char options)
{
    QByteArray header(kCompactHeaderSize, '\0');
    put32(header, 0, root);
    put32(header, 4, kNoNode);
    put16(header, 12, keyLength);
    header[14] = char(options);
    header[15] = 1;
    return header;
}

} // namespace

QByteArray compoundIndexFile(const QVector<IndexFileTag>& tags, const LeafPacking& packing, int tagsPerLeaf)
{
    // Header, directory leaves, an interior root when there are several, then per tag its
    // header and the empty leaf that is its tree.
    QVector<DirectoryKey> keys;
    const int perLeaf = tagsPerLeaf > 0 ? tagsPerLeaf : int(qMax<qsizetype>(tags.size(), 1));
    const int leaves = int(qMax<qsizetype>((tags.size() + perLeaf - 1) / perLeaf, 1));
    const quint32 firstTag = kCompactHeaderSize + (leaves + (leaves > 1 ? 1 : 0)) * kNodeSize;
    for (int i = 0; i < tags.size(); ++i)
        keys.append({padded(tags[i].name), quint32(firstTag + i * (kCompactHeaderSize + kNodeSize))});
    std::sort(keys.begin(), keys.end(), [](const DirectoryKey& a, const DirectoryKey& b) { return a.name < b.name; });

    const quint32 root = leaves > 1 ? kCompactHeaderSize + leaves * kNodeSize : kCompactHeaderSize;
    QByteArray file = compactHeader(root, kTagNameLength, 0x60);
    QByteArray interior(kNodeSize, '\0');
    put16(interior, 0, 1);
    put16(interior, 2, quint16(leaves));
    put32(interior, 4, kNoNode);
    put32(interior, 8, kNoNode);
    for (int l = 0; l < leaves; ++l) {
        const QVector<DirectoryKey> part = keys.mid(l * perLeaf, perLeaf);
        const quint32 at = kCompactHeaderSize + l * kNodeSize;
        file += compactLeaf(part, packing, leaves > 1 ? 2 : 3, l > 0 ? at - kNodeSize : kNoNode,
                            l + 1 < leaves ? at + kNodeSize : kNoNode);
        const int entry = 12 + l * (kTagNameLength + 8);
        if (!part.isEmpty()) {
            interior.replace(entry, kTagNameLength, part.last().name);
            putBig32(interior, entry + kTagNameLength, part.last().header);
        }
        putBig32(interior, entry + kTagNameLength + 4, at);
    }
    if (leaves > 1)
        file += interior;
    for (const IndexFileTag& tag : tags) {
        const auto at = quint32(file.size());
        QByteArray header = compactHeader(at + kCompactHeaderSize, 10, char(0x20 | (tag.unique ? 0x01 : 0)));
        put16(header, 502, tag.descending ? 1 : 0);
        put16(header, 510, quint16(tag.key.size() + 1));
        header.replace(512, tag.key.size(), tag.key);
        file += header + compactLeaf({}, packing, 3, kNoNode, kNoNode);
    }
    return file;
}

QByteArray multipleIndexFile(const QVector<IndexFileTag>& tags)
{
    // Four pages of file header and tag table, then per tag a block of two pages: its header
    // and the empty page that is its tree.
    constexpr int kPage = 512;
    QByteArray file(4 * kPage, '\0');
    file[0] = 2;
    file[1] = char(124);
    file[2] = 1;
    file[3] = 15;
    file.replace(4, 5, "TABLE");
    put16(file, 20, 2);
    put16(file, 22, 1024);
    file[24] = 1;
    file[25] = 48;
    file[26] = 32;
    put16(file, 28, quint16(tags.size()));
    put32(file, 32, quint32(4 + 2 * tags.size()));
    for (int i = 0; i < tags.size(); ++i) {
        const IndexFileTag& tag = tags[i];
        const int entry = 544 + i * 32;
        const auto page = quint32(4 + 2 * i);
        put32(file, entry, page);
        file.replace(entry + 4, int(tag.name.size()), tag.name);
        file[entry + 15] = 0x10;
        file[entry + 19] = 0x02;
        file[entry + 20] = 'C';

        QByteArray header(2 * kPage, '\0');
        put32(header, 0, page + 1);
        put32(header, 4, 2);
        header[8] = char(0x10 | (tag.descending ? 0x08 : 0) | (tag.unique ? 0x40 : 0));
        header[9] = 'C';
        put16(header, 12, 10);
        put16(header, 14, 37);
        put16(header, 18, 12);
        header[23] = tag.unique ? 1 : 0;
        header.replace(24, tag.key.size(), tag.key);
        file += header;
    }
    return file;
}

void markProductionIndex(const QString& dbfPath)
{
    QByteArray table = readFile(dbfPath);
    table[28] = char(table[28] | 0x01);
    writeFile(dbfPath, table);
}

} // namespace testsupport
