#include "platform/db/desktop/ParadoxReader.h"
#include "platform/db/ValueText.h"
#include "platform/db/desktop/DbfFiles.h"
#include "platform/db/desktop/PxLibrary.h"
#include "platform/db/desktop/RegularFile.h"

#include "platform/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <clocale>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <paradox.h>
}

namespace {

// Paradox numbers its days from 1 = 1 January 0001; QDate counts Julian days.
constexpr qint64 kJulianDayBeforeDayOne = 1721425;
constexpr qint64 kMsecsPerDay = 86400000;

// Layout of the fixed part of a table header (all values little-endian).
constexpr int kHeaderFixedSize = 0x58;
constexpr int kDataHeaderSize = 0x20;
constexpr int kRecordSizeAt = 0x00;
constexpr int kHeaderSizeAt = 0x02;
constexpr int kFileTypeAt = 0x04;
constexpr int kMaxTableSizeAt = 0x05;
constexpr int kFileBlocksAt = 0x0C;
constexpr int kFirstBlockAt = 0x0E;
constexpr int kNumFieldsAt = 0x21;
constexpr int kEncryptionAt = 0x25;
constexpr int kDataEncryptionAt = 0x5C;
constexpr quint32 kNoEncryption = 0xFF00FF00;
constexpr int kVersionAt = 0x39;
constexpr int kDataBlockHeadSize = 6;

quint16 le16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

bool allZero(const uchar* bytes, int length)
{
    for (int i = 0; i < length; ++i)
        if (bytes[i])
            return false;
    return true;
}

// Integers are stored big-endian with the sign bit inverted; all zero bytes are Null.
std::optional<qint32> fixedInteger(const uchar* bytes, int length)
{
    if (allZero(bytes, length))
        return std::nullopt;
    quint32 raw = 0;
    for (int i = 0; i < length; ++i)
        raw = (raw << 8) | bytes[i];
    raw ^= 1u << (8 * length - 1);
    return length == 2 ? qint32(qint16(quint16(raw))) : qint32(raw);
}

// Doubles are stored big-endian; positive ones with the sign bit set, negative ones inverted.
std::optional<double> fixedDouble(const uchar* bytes)
{
    if (allZero(bytes, 8))
        return std::nullopt;
    uchar b[8];
    std::memcpy(b, bytes, 8);
    if (b[0] & 0x80) {
        b[0] &= 0x7f;
    } else {
        for (uchar& c : b)
            c = uchar(~c);
    }
    const quint64 bits = qFromBigEndian<quint64>(b);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int expectedLength(int pxType)
{
    switch (pxType) {
    case pxfShort: return 2;
    case pxfLong: case pxfDate: case pxfTime: case pxfAutoInc: return 4;
    case pxfNumber: case pxfCurrency: case pxfTimestamp: return 8;
    case pxfLogical: return 1;
    case pxfBCD: return 17;
    default: return 0;
    }
}

bool isBlobColumn(int pxType)
{
    return pxType == pxfMemoBLOb || pxType == pxfFmtMemoBLOb || pxType == pxfBLOb || pxType == pxfGraphic
        || pxType == pxfOLE;
}

} // namespace

// The pxlib handle. pxlib reports errors through a callback (the default one prints them) and,
// on some failure paths, leaves memory behind; every block it allocates is zeroed and tracked,
// so that whatever pxlib did not free goes with the handle.
struct ParadoxReader::Document {
    pxdoc_t* px = nullptr;
    std::FILE* stream = nullptr;   // pxlib's stream on the table; pxlib does not close it
    QString lastError;
    std::unordered_set<void*> blocks;

    Document()
    {
        px = PX_new3(&onError, &allocate, &reallocate, &release, this);
        if (!px)
            throw EDatabaseError(QStringLiteral("knihovna pxlib nemůže vytvořit popis tabulky"));
    }
    ~Document()
    {
        PX_delete(px);
        if (stream)
            std::fclose(stream);
        for (void* block : blocks)
            std::free(block);
    }

    // Lets pxlib read the file that is open in `file` through a stream of its own on the same
    // open file, so that it reads what was checked and never opens the name again. False
    // when the stream cannot be made (lastError says why) or pxlib refuses the file.
    bool open(const QFile& file)
    {
        const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            lastError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        stream = ::fdopen(fd, "rb");
        if (!stream) {
            lastError = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        std::rewind(stream);
        return PX_open_fp(px, stream) >= 0;
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    QString error() const { return lastError.isEmpty() ? QStringLiteral("neznámá chyba") : lastError; }

private:
    static Document* of(pxdoc_t* p) { return p ? static_cast<Document*>(p->errorhandler_user_data) : nullptr; }

    static void onError(pxdoc_t*, int level, const char* message, void* user) noexcept
    {
        if (level == PX_Warning || !user || !message)
            return;
        try {
            static_cast<Document*>(user)->lastError = QString::fromLocal8Bit(message);
        } catch (...) {
        }
    }
    static void* allocate(pxdoc_t* p, size_t size, const char*) noexcept
    {
        void* block = std::calloc(1, size ? size : 1);
        if (Document* d = of(p); d && block) {
            try {
                d->blocks.insert(block);
            } catch (...) {
                std::free(block);
                return nullptr;
            }
        }
        return block;
    }
    static void* reallocate(pxdoc_t* p, void* old, size_t size, const char* caller) noexcept
    {
        if (!old)
            return allocate(p, size, caller);
        Document* d = of(p);
        if (d)
            d->blocks.erase(old);
        void* block = std::realloc(old, size ? size : 1);
        if (d) {
            try {
                d->blocks.insert(block ? block : old);
            } catch (...) {
            }
        }
        return block;
    }
    static void release(pxdoc_t* p, void* block) noexcept
    {
        if (!block)
            return;
        if (Document* d = of(p); d && block != p)
            d->blocks.erase(block);
        std::free(block);
    }
};

ParadoxReader::ParadoxReader(const QString& path) : path_(path)
{
    PxLibrary::boot();
    scanFile();
    doc_ = std::make_unique<Document>();
    if (!doc_->open(table_))
        throw EDatabaseError(describe(QStringLiteral("knihovna pxlib nemůže tabulku otevřít: %1").arg(doc_->error())));
    readFieldDefs();
    openBlobFile();
}

ParadoxReader::~ParadoxReader() = default;

QString ParadoxReader::describe(const QString& problem) const
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), problem);
}

QString ParadoxReader::describeField(int index, const QString& problem) const
{
    return QStringLiteral("%1, pole %2: %3").arg(QDir::toNativeSeparators(path_), fields_.at(index).name, problem);
}

// Checks what pxlib will read (the fixed header, the field descriptions, the table and field
// names, the data blocks the header counts) and walks the chain of data blocks.
void ParadoxReader::scanFile()
{
    const QFileInfo info(path_);
    if (!info.exists())
        throw EDatabaseError(describe(QStringLiteral("soubor tabulky neexistuje")));
    if (QString error; !openRegularFile(table_, path_, &error))
        throw EDatabaseError(describe(QStringLiteral("soubor tabulky nelze otevřít: %1").arg(error)));
    fileSize_ = table_.size();
    const auto read = [&](qint64 at, qint64 length) {
        QByteArray bytes;
        if (table_.seek(at))
            bytes = table_.read(length);
        if (bytes.size() != length)
            throw EDatabaseError(describe(QStringLiteral("soubor tabulky nelze přečíst: %1").arg(table_.errorString())));
        return bytes;
    };
    const QByteArray header = read(0, qMin<qint64>(fileSize_, 0x10000));

    const QString notATable = QStringLiteral("soubor není tabulka Paradox");
    if (header.size() < kHeaderFixedSize)
        throw EDatabaseError(describe(header.isEmpty() ? QStringLiteral("soubor je prázdný") : notATable));
    const int fileType = uchar(header[kFileTypeAt]);
    const int maxTableSize = uchar(header[kMaxTableSizeAt]);
    const int version = uchar(header[kVersionAt]);
    const int numFields = le16(header, kNumFieldsAt);
    const int headerSize = le16(header, kHeaderSizeAt);
    const int fileBlocks = le16(header, kFileBlocksAt);
    const int blockSize = maxTableSize * 0x400;
    recordSize_ = le16(header, kRecordSizeAt);
    // Only .DB tables (keyed or not); the other file types are indexes.
    if ((fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || version < 3 || version > 15
        || maxTableSize < 1 || maxTableSize > 32 || recordSize_ == 0 || numFields == 0
        || headerSize < kHeaderFixedSize)
        throw EDatabaseError(describe(notATable));

    // Some writers leave the last block cut short after its last record: the records are
    // checked against the file's end block by block below.
    const qint64 needed = headerSize + qint64(qMax(fileBlocks - 1, 0)) * blockSize + (fileBlocks > 0 ? kDataBlockHeadSize : 0);
    if (fileSize_ < needed)
        throw EDatabaseError(describe(QStringLiteral("soubor je zkrácený (%1 bajtů, hlavička potřebuje %2)")
                                          .arg(fileSize_)
                                          .arg(needed)));

    const QString damaged = QStringLiteral("hlavička tabulky je poškozená");
    const bool dataHeader = version >= 5 && version <= 12;
    const int tableNameLength = version == 12 ? 261 : 79;
    int at = kHeaderFixedSize + (dataHeader ? kDataHeaderSize : 0) + numFields * 2 + 4 + numFields * 4;
    if (at + tableNameLength > headerSize || !std::memchr(header.constData() + at, 0, tableNameLength))
        throw EDatabaseError(describe(damaged));
    at += tableNameLength;
    for (int i = 0; i < numFields; ++i) {
        const void* end = at < headerSize ? std::memchr(header.constData() + at, 0, headerSize - at) : nullptr;
        if (!end)
            throw EDatabaseError(describe(damaged));
        at = int(static_cast<const char*>(end) - header.constData()) + 1;
    }

    // The scrambling of a password-protected table is not undone here. From version 4.0 the
    // header's word is 0xFF00FF00 and the data header holds the real one; a table without a
    // data header cannot carry that mark (pxlib would take its key from bytes it never read
    // and follow the blocks that key makes up without end).
    const quint32 encryption = le32(header, kEncryptionAt);
    if (encryption == kNoEncryption && !dataHeader)
        throw EDatabaseError(describe(
            QStringLiteral("hlavička tabulky je poškozená: tabulka verze %1 nemá druhé šifrovací slovo").arg(version)));
    if ((encryption != 0 && encryption != kNoEncryption)
        || (encryption == kNoEncryption && dataHeader && le32(header, kDataEncryptionAt) != 0))
        throw EDatabaseError(describe(QStringLiteral("tabulka je chráněná heslem")));

    // The blocks in use form a chain from the first block; a record beyond a block's size is
    // deleted (Paradox moves the records behind it up).
    const int recordsPerBlock = (blockSize - kDataBlockHeadSize) / recordSize_;
    QVector<bool> seen(fileBlocks + 1, false);
    for (int number = le16(header, kFirstBlockAt); number != 0;) {
        if (number > fileBlocks || seen[number])
            throw EDatabaseError(
                describe(QStringLiteral("řetěz datových bloků je přerušený u bloku %1").arg(number)));
        seen[number] = true;
        const qint64 position = headerSize + qint64(number - 1) * blockSize;
        const QByteArray head = read(position, kDataBlockHeadSize);
        const int used = qFromLittleEndian<qint16>(head.constData() + 4);   // bytes of all records but one
        const int records = used < 0 ? 0 : used / recordSize_ + 1;
        if (used >= 0 && (used % recordSize_ != 0 || records > recordsPerBlock))
            throw EDatabaseError(describe(QStringLiteral("datový blok %1 je poškozený").arg(number)));
        if (position + kDataBlockHeadSize + qint64(records) * recordSize_ > fileSize_)
            throw EDatabaseError(describe(QStringLiteral("soubor je zkrácený v datovém bloku %1 (%2 bajtů)")
                                              .arg(number)
                                              .arg(fileSize_)));
        if (records > 0)
            blocks_.append({position + kDataBlockHeadSize, records});
        rowCount_ += records;
        number = qFromLittleEndian<quint16>(head.constData());
    }
}

void ParadoxReader::readFieldDefs()
{
    const pxhead_t* head = doc_->px->px_head;
    // A table that declares no code page is read as Windows-1250; one that declares a page
    // that cannot be decoded is refused rather than read garbled.
    if (head->px_doscodepage != 0) {
        const std::optional<CodePage> page = CodePage::forNumber(head->px_doscodepage);
        if (!page)
            throw EDatabaseError(
                describe(QStringLiteral("hlavička uvádí kódovou stránku %1, kterou nelze převést").arg(head->px_doscodepage)));
        codePage_ = *page;
    }
    const int count = head->px_numfields;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const pxfield_t& px = head->px_fields[i];
        FieldDef def;
        def.name = px.px_fname ? codePage_.decode(px.px_fname, qsizetype(std::strlen(px.px_fname))) : QString();
        const int type = uchar(px.px_ftype);
        const int length = px.px_flen;
        fields_.append(def);   // for the messages below
        const auto badSize = [&] {
            return EDatabaseError(describeField(i, QStringLiteral("hlavička dává sloupci %1 bajtů").arg(length)));
        };
        switch (type) {
        case pxfAlpha: def.type = ftString; def.size = length; break;
        case pxfDate: def.type = ftDate; break;
        case pxfShort: def.type = ftSmallint; break;
        case pxfLong: def.type = ftInteger; break;
        case pxfCurrency: def.type = ftCurrency; break;
        case pxfNumber: def.type = ftFloat; break;
        case pxfLogical: def.type = ftBoolean; break;
        case pxfMemoBLOb: case pxfFmtMemoBLOb: def.type = ftMemo; break;
        case pxfBLOb: def.type = ftBlob; break;
        case pxfGraphic: def.type = ftGraphic; break;
        case pxfOLE: def.type = ftParadoxOle; break;
        case pxfTime: def.type = ftTime; break;
        case pxfTimestamp: def.type = ftDateTime; break;
        case pxfAutoInc: def.type = ftAutoInc; def.autoInc = true; break;
        case pxfBCD:
            def.type = ftBCD;
            def.precision = 32;
            def.scale = px.px_fdc;
            if (px.px_fdc < 0 || px.px_fdc > 32)
                throw EDatabaseError(describeField(i, QStringLiteral("hlavička uvádí %1 desetinných míst").arg(px.px_fdc)));
            break;
        case pxfBytes: def.type = ftBytes; def.size = length; break;
        default:
            throw EDatabaseError(describeField(i, QStringLiteral("neznámý typ sloupce %1").arg(type)));
        }
        if (const int expected = expectedLength(type); expected && length != expected)
            throw badSize();
        if (isBlobColumn(type) && (length < 10 || length > 250))
            throw badSize();
        if ((type == pxfAlpha || type == pxfBytes) && length < 1)
            throw badSize();
        fields_[i] = def;
        rawTypes_.append(type);
        offsets_.append(offset);
        lengths_.append(length);
        offset += length;
    }
    if (offset != recordSize_)
        throw EDatabaseError(describe(QStringLiteral("sloupce zabírají %1 bajtů, hlavička uvádí záznamy o %2 bajtech")
                                          .arg(offset)
                                          .arg(recordSize_)));
}

IndexDefs ParadoxReader::indexDefs()
{
    const pxhead_t* head = doc_->px->px_head;
    const int keyFields = head->px_primarykeyfields;
    if (head->px_filetype != pxfFileTypIndexDB || keyFields < 1 || keyFields > fields_.size())
        return {};
    QStringList names;
    for (int i = 0; i < keyFields; ++i)
        names << fields_.at(i).name;
    IndexDef key;
    key.fields = names.join(QLatin1Char(';'));
    key.options = ixPrimary | ixUnique;
    return {key};
}

void ParadoxReader::openBlobFile()
{
    if (std::none_of(rawTypes_.cbegin(), rawTypes_.cend(), isBlobColumn))
        return;
    const QFileInfo table(path_);
    blobPath_ = findFileIgnoringCase(table.absolutePath(), table.completeBaseName() + QStringLiteral(".MB"));
    if (blobPath_.isEmpty())
        return;
    if (openRegularFile(blobFile_, blobPath_, &blobError_))
        blobSize_ = blobFile_.size();
}

void ParadoxReader::rewind()
{
    block_ = 0;
    inBlock_ = -1;
    rowNumber_ = 0;
    onRow_ = false;
}

bool ParadoxReader::next()
{
    onRow_ = false;
    while (block_ < blocks_.size() && inBlock_ + 1 >= blocks_[block_].records) {
        ++block_;
        inBlock_ = -1;
    }
    if (block_ >= blocks_.size())
        return false;
    ++inBlock_;
    ++rowNumber_;
    if (loadedBlock_ != block_)
        loadBlock();
    onRow_ = true;
    return true;
}

void ParadoxReader::loadBlock()
{
    const Block& block = blocks_[block_];
    const qint64 length = qint64(block.records) * recordSize_;
    blockData_.clear();
    loadedBlock_ = -1;
    if (table_.seek(block.position))
        blockData_ = table_.read(length);
    if (blockData_.size() != length)
        throw EDatabaseError(
            describe(QStringLiteral("záznam %1 nelze přečíst: %2").arg(rowNumber_).arg(table_.errorString())));
    loadedBlock_ = block_;
}

QVariant ParadoxReader::value(int index)
{
    if (!onRow_)
        throw EDatabaseError(describe(QStringLiteral("žádný záznam není aktuální")));
    if (index < 0 || index >= fields_.size())
        throw EDatabaseError(describe(QStringLiteral("sloupec %1 neexistuje").arg(index)));
    const char* data = blockData_.constData() + qsizetype(inBlock_) * recordSize_ + offsets_[index];
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    const int length = lengths_[index];
    const auto damaged = [&] {
        return EDatabaseError(describeField(index, QStringLiteral("záznam %1 obsahuje neplatnou hodnotu").arg(rowNumber_)));
    };

    switch (rawTypes_[index]) {
    case pxfAlpha: {
        if (!bytes[0])
            return {};
        int n = int(qstrnlen(data, uint(length)));
        while (n > 0 && data[n - 1] == ' ')
            --n;
        return codePage_.decode(data, n);
    }
    case pxfShort:
    case pxfLong:
    case pxfAutoInc: {
        const auto v = fixedInteger(bytes, length);
        return v ? QVariant(int(*v)) : QVariant();
    }
    case pxfNumber:
    case pxfCurrency: {
        const auto v = fixedDouble(bytes);
        return v ? QVariant(*v) : QVariant();
    }
    case pxfLogical:
        return bytes[0] ? QVariant((bytes[0] ^ 0x80) != 0) : QVariant();
    case pxfDate: {
        const auto days = fixedInteger(bytes, 4);
        if (!days)
            return {};
        const QDate date = QDate::fromJulianDay(*days + kJulianDayBeforeDayOne);
        if (*days < 1 || !date.isValid())
            throw damaged();
        return date;
    }
    case pxfTime: {
        const auto msecs = fixedInteger(bytes, 4);
        if (!msecs)
            return {};
        if (*msecs < 0 || *msecs >= kMsecsPerDay)
            throw damaged();
        return QTime::fromMSecsSinceStartOfDay(*msecs);
    }
    case pxfTimestamp: {
        const auto msecs = fixedDouble(bytes);
        if (!msecs)
            return {};
        // Milliseconds since the start of day one; a value past the year 100000 is damaged.
        if (!std::isfinite(*msecs) || *msecs < kMsecsPerDay || *msecs > 4e15)
            throw damaged();
        const qint64 total = std::llround(*msecs);
        const QDate date = QDate::fromJulianDay(total / kMsecsPerDay + kJulianDayBeforeDayOne);
        return plainDateTime(date, QTime::fromMSecsSinceStartOfDay(int(total % kMsecsPerDay)));
    }
    case pxfBCD: {
        // 32 digits in nibbles 2..33 behind a byte of sign (0x80 = positive) and decimals; the
        // nibbles of a negative number are inverted.
        if (!bytes[0])
            return {};
        const bool negative = !(bytes[0] & 0x80);
        const int decimals = bytes[0] & 0x3f;
        if (decimals > 32)
            throw damaged();
        const uchar flip = negative ? 0x0f : 0x00;
        QByteArray text = negative ? QByteArrayLiteral("-0") : QByteArrayLiteral("0");
        for (int i = 2; i < 34; ++i) {
            const uchar nibble = uchar(((i % 2) ? bytes[i / 2] & 0x0f : bytes[i / 2] >> 4) ^ flip);
            if (nibble > 9)
                throw damaged();
            if (i == 34 - decimals)
                text += '.';
            text += char('0' + nibble);
        }
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            throw damaged();
        return v;
    }
    case pxfBytes:
        return allZero(bytes, length) ? QVariant() : QVariant(QByteArray(data, length));
    default:
        return blobValue(index, data);
    }
}

// A blob column holds a leader (the first bytes of the value) followed by a pointer into the .MB:
// offset with slot number (4 bytes), length (4 bytes), modification number (2 bytes). A value
// that fits into the leader is not in the .MB at all. A picture starts with 8 bytes of its own
// that the length counts and the value leaves out.
QVariant ParadoxReader::blobValue(int index, const char* data)
{
    const int leader = lengths_[index] - 10;
    const int type = rawTypes_[index];
    const quint32 pointer = qFromLittleEndian<quint32>(data + leader);
    const quint32 size = qFromLittleEndian<quint32>(data + leader + 4);
    if (size == 0)
        return {};
    QByteArray bytes = size <= quint32(leader) ? QByteArray(data, size) : readBlobFile(index, pointer, size);
    if (type == pxfGraphic)
        bytes.remove(0, 8);
    if (type == pxfMemoBLOb || type == pxfFmtMemoBLOb)
        return codePage_.decode(bytes);
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

// The .MB is made of 4 KiB blocks. A pointer names a block by its offset; its low byte is 0xFF
// for a block of one value, else the slot of a block shared by small values:
//  - a block of one value: type 2, block count (2 bytes), length (4), modification number (2),
//    then the value;
//  - a shared block: type 3, 11 more bytes, then 64 slots of 5 bytes each: start in 16-byte
//    units from the block's start, length in 16-byte units rounded up, modification number (2),
//    length of the last unit.
QByteArray ParadoxReader::readBlobFile(int index, quint32 pointer, quint32 size)
{
    const QString mb = QDir::toNativeSeparators(blobPath_);
    if (blobPath_.isEmpty()) {
        const QFileInfo table(path_);
        throw EDatabaseError(describeField(
            index, QStringLiteral("soubor dlouhých hodnot %1 neexistuje")
                       .arg(QDir::toNativeSeparators(table.absoluteDir().filePath(table.completeBaseName() + ".MB")))));
    }
    if (!blobFile_.isOpen())
        throw EDatabaseError(
            describeField(index, QStringLiteral("soubor dlouhých hodnot %1 nelze otevřít: %2").arg(mb, blobError_)));
    const auto fail = [&](const QString& problem) {
        return EDatabaseError(describeField(index, QStringLiteral("záznam %1: %2").arg(rowNumber_).arg(problem)));
    };
    const auto read = [&](qint64 at, qint64 length) {
        if (at < 0 || length < 0 || at + length > blobSize_)
            throw fail(QStringLiteral("hodnota leží za koncem souboru dlouhých hodnot %1").arg(mb));
        QByteArray bytes;
        if (blobFile_.seek(at))
            bytes = blobFile_.read(length);
        if (bytes.size() != length)
            throw fail(QStringLiteral("soubor dlouhých hodnot %1 nelze přečíst: %2").arg(mb, blobFile_.errorString()));
        return bytes;
    };
    const auto mismatch = [&](quint32 stored) {
        return fail(QStringLiteral("soubor dlouhých hodnot %1 obsahuje %2 bajtů, záznam čeká %3")
                        .arg(mb, QString::number(stored), QString::number(size)));
    };
    constexpr qint64 kBlock = 4096;
    const qint64 block = pointer & 0xffffff00u;
    const int slot = int(pointer & 0xffu);
    if (block < kBlock)
        throw fail(QStringLiteral("odkaz hodnoty do souboru dlouhých hodnot %1 je poškozený").arg(mb));
    const QByteArray head = read(block, 3);
    const int blockType = uchar(head[0]);
    if (blockType == 2 && slot == 0xff) {
        const QByteArray full = read(block, 9);
        const quint32 stored = qFromLittleEndian<quint32>(full.constData() + 3);
        if (stored != size)
            throw mismatch(stored);
        return read(block + 9, size);
    }
    if (blockType == 3 && slot < 64) {
        const QByteArray entry = read(block + 12 + slot * 5, 5);
        const int start = uchar(entry[0]) * 16;
        const int units = uchar(entry[1]);
        const quint32 stored = units > 0 ? quint32((units - 1) * 16 + uchar(entry[4])) : 0;
        if (stored != size || start < 12 + 64 * 5 || start + qint64(size) > kBlock)
            throw mismatch(stored);
        return read(block + start, size);
    }
    throw fail(QStringLiteral("odkaz hodnoty do souboru dlouhých hodnot %1 je poškozený").arg(mb));
}

std::unique_ptr<TableReader> openParadoxReader(const QString& path)
{
    return std::make_unique<ParadoxReader>(path);
}
