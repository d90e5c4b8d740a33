#pragma once
// Production index files of .DBF tables for the tests. No tool in Debian writes FoxPro's .CDX
// or dBASE's .MDX, so their bytes are laid out here from the formats' public descriptions
// (FoxPro's "Compact Index File Structure" and "Compound Index File Structure", the dBASE
// multiple index layout): headers, the tag directory or tag table, and each tag's header with
// an empty tree of keys.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace testsupport {

struct IndexFileTag {
    QByteArray name;   // at most 10 characters
    QByteArray key;    // the key expression as written ("NAZEV", "UPPER(NAZEV)")
    bool unique = false;
    bool descending = false;
};

// How a leaf of a compact index packs each key's record number, duplicate count and trailing
// count into `infoBytes` bytes.
struct LeafPacking {
    int recordBits = 24;
    int duplicateBits = 4;
    int trailingBits = 4;
    int infoBytes = 4;
};

// A compound index (.CDX) declaring `tags`, their headers in the order given. The tag directory
// holds the names in name order, at most `tagsPerLeaf` in a leaf (0: all in one), under an
// interior root when there are several leaves.
QByteArray compoundIndexFile(const QVector<IndexFileTag>& tags, const LeafPacking& packing = {}, int tagsPerLeaf = 0);

// A multiple index (.MDX) declaring `tags`, in the order of its tag table.
QByteArray multipleIndexFile(const QVector<IndexFileTag>& tags);

// Sets bit 0 of the table flags (byte 28) in a .DBF header: the table has a production index.
void markProductionIndex(const QString& dbfPath);

} // namespace testsupport
