#include "platform/db/desktop/DbfReader.h"
#include "platform/db/desktop/CompoundIndexFile.h"
#include "platform/db/desktop/MultipleIndexFile.h"
#include "platform/db/ValueText.h"
#include "platform/db/desktop/DbfFiles.h"
#include "platform/db/desktop/DbfLongNames.h"
#include "platform/db/desktop/DirectoryCache.h"
#include "platform/db/desktop/RegularFile.h"
#include "platform/Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {
constexpr qint64 chunkBytes = 256 * 1024;
constexpr qint64 msPerDay = 86400000;
constexpr int backlinkBytes = 263;
// Julian day of 1 January 1 (proleptic Gregorian), day 1 of a level 7 timestamp.
constexpr qint64 timestampDayZero = 1721425;

// Field flags of a Visual FoxPro descriptor.
constexpr unsigned char flagSystem = 0x01;
constexpr unsigned char flagNullable = 0x02;

bool isVisualFoxPro(unsigned char version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

bool isLevel7(unsigned char version)
{
    return (version & 0x07) == 4;
}

// The first byte of every dBASE, FoxPro and Visual FoxPro table this reader knows: dBASE III
// and FoxBase (with and without memo), dBASE IV and 5, FoxPro, Visual FoxPro, dBASE level 7.
bool isKnownVersion(unsigned char version)
{
    switch (version) {
    case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63: case 0x7B:
    case 0x83: case 0x8B: case 0x8C: case 0x8E: case 0xB3: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\0';
}

// A fixed-width field's bytes without the blanks that pad them on either side.
std::string_view unpadded(const char* p, int width)
{
    const char* begin = p;
    const char* end = p + width;
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return {begin, size_t(end - begin)};
}

QString typeText(unsigned char type)
{
    if (type >= 0x20 && type < 0x7F)
        return QString(QLatin1Char(char(type)));
    return QStringLiteral("0x%1").arg(type, 2, 16, QLatin1Char('0'));
}

QDateTime dateTimeFromDays(qint64 julianDay, qint64 msOfDay)
{
    julianDay += msOfDay / msPerDay;
    msOfDay %= msPerDay;
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --julianDay;
    }
    return plainDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(msOfDay)));
}
} // namespace

DbfReader::DbfReader(const QString& path, bool longNames, DirectoryCache* files)
    : path_(QFileInfo(path).absoluteFilePath()), files_(files), file_(path)
{
    readHeader(longNames);
}

void DbfReader::fail(const QString& text) const
{
    throw EDatabaseError(QStringLiteral("Tabulka %1: %2").arg(QDir::toNativeSeparators(path_), text));
}

QString DbfReader::describe(const Column& column) const
{
    return QStringLiteral("pole %1, řádek %2 tabulky %3")
        .arg(column.name, QString::number(row_ + 1), QDir::toNativeSeparators(path_));
}

void DbfReader::badValue(const Column& column, const QString& what, const QString& text) const
{
    throw EDatabaseError(QStringLiteral("Neplatná hodnota '%2' (%1): %3").arg(what, text, describe(column)));
}

QString DbfReader::rawText(const char* bytes, int length)
{
    return QString::fromLatin1(bytes, length).trimmed();
}

void DbfReader::readHeader(bool longNames)
{
    const QFileInfo info(path_);
    if (!info.exists())
        throw EDatabaseError(QStringLiteral("Soubor tabulky %1 neexistuje").arg(QDir::toNativeSeparators(path_)));
    if (QString error; !openRegularFile(file_, path_, &error))
        throw EDatabaseError(QStringLiteral("Soubor tabulky %1 nelze otevřít: %2").arg(QDir::toNativeSeparators(path_), error));
    const qint64 fileSize = file_.size();

    const QByteArray start = file_.read(32);
    // dBASE II kept a header of another layout; any other first byte names no table at all
    // (a text file, a spreadsheet), whatever the bytes after it would seem to say.
    if (!start.isEmpty()) {
        const auto first = static_cast<unsigned char>(start.at(0));
        if (first == 0x02)
            fail(QStringLiteral("soubor je tabulka dBASE II (bajt verze 0x02), tuto verzi program nečte"));
        if (!isKnownVersion(first))
            fail(QStringLiteral("soubor není tabulka dBASE ani FoxPro (jeho první bajt 0x%1 neoznačuje žádnou verzi tabulky)")
                     .arg(first, 2, 16, QLatin1Char('0')));
    }
    if (start.size() < 32)
        fail(QStringLiteral("soubor je kratší než hlavička tabulky (%1 bajtů)").arg(fileSize));
    const auto* h = reinterpret_cast<const uchar*>(start.constData());
    version_ = h[0];
    tableFlags_ = h[28];
    rowCount_ = qFromLittleEndian<quint32>(h + 4);
    headerLength_ = qFromLittleEndian<quint16>(h + 8);
    recordLength_ = qFromLittleEndian<quint16>(h + 10);
    // A table that declares no code page is read as Windows-1250; one that declares a page
    // that cannot be decoded is refused rather than read garbled.
    const int declared = CodePage::dbfLanguageDriverNumber(h[29]);
    if (declared < 0)
        fail(QStringLiteral("hlavička uvádí neznámou kódovou stránku (jazykový ovladač 0x%1)").arg(h[29], 2, 16, QLatin1Char('0')));
    if (declared > 0) {
        const std::optional<CodePage> page = CodePage::forNumber(declared);
        if (!page)
            fail(QStringLiteral("hlavička uvádí kódovou stránku %1, kterou nelze převést").arg(declared));
        codePage_ = *page;
    }
    const bool level7 = isLevel7(version_);
    const bool visualFoxPro = isVisualFoxPro(version_);

    if (headerLength_ < (level7 ? 68 : 32) + 1)
        fail(QStringLiteral("hlavička je poškozená (délka hlavičky %1)").arg(headerLength_));
    if (headerLength_ > fileSize)
        fail(QStringLiteral("soubor je zkrácený: jeho hlavička o %1 bajtech je delší než soubor (%2 bajtů)")
                 .arg(headerLength_)
                 .arg(fileSize));
    if (recordLength_ < 1)
        fail(QStringLiteral("hlavička je poškozená (délka záznamu 0)"));

    file_.seek(0);
    const QByteArray header = file_.read(headerLength_);
    if (header.size() != headerLength_)
        fail(QStringLiteral("hlavičku nelze přečíst: %1").arg(file_.errorString()));

    const int terminator = readDescriptors(header, level7, visualFoxPro);

    if (headerLength_ + rowCount_ * recordLength_ > fileSize)
        fail(QStringLiteral("soubor je zkrácený: hlavička ohlašuje %1 řádků po %2 bajtech za %3 bajty hlavičky, "
                            "soubor však má jen %4 bajtů")
                 .arg(rowCount_)
                 .arg(recordLength_)
                 .arg(headerLength_)
                 .arg(fileSize));

    if (visualFoxPro)
        assignNullBits();

    for (int i = 0; i < int(columns_.size()); ++i) {
        const Column& c = columns_[i];
        if (c.kind == Kind::NullFlags || (visualFoxPro && (c.flags & flagSystem)))
            continue;
        visible_.push_back(i);
    }

    if (visualFoxPro && longNames)
        applyContainerNames(header, terminator + 1);

    buildFieldDefs();
    locateMemoFile();
}

void DbfReader::buildFieldDefs()
{
    for (int index : visible_) {
        const Column& c = columns_[index];
        FieldDef def;
        def.name = c.name;
        def.type = c.fieldType;
        switch (c.kind) {
        case Kind::Char:
        case Kind::VarChar:
        case Kind::VarBinary:
            def.size = c.width;
            break;
        case Kind::Numeric:
            def.precision = c.width;
            def.scale = c.decimals;
            break;
        default:
            break;
        }
        def.autoInc = c.fieldType == ftAutoInc;
        defs_.append(def);
    }
}

void DbfReader::locateMemoFile()
{
    bool hasMemo = false;
    for (const Column& c : columns_)
        hasMemo = hasMemo || c.kind == Kind::Memo;
    if (!hasMemo)
        return;
    // FoxPro keeps memos in .FPT, dBASE in .DBT; a table may come with either.
    const QFileInfo info(path_);
    const bool foxPro = isVisualFoxPro(version_) || version_ == 0xF5 || version_ == 0xFB;
    const QString base = info.completeBaseName();
    const QString preferred = base + (foxPro ? QStringLiteral(".FPT") : QStringLiteral(".DBT"));
    const QString other = base + (foxPro ? QStringLiteral(".DBT") : QStringLiteral(".FPT"));
    memoExpected_ = QDir(info.absolutePath()).filePath(preferred);
    auto find = [&](const QString& name) {
        return files_ ? files_->findFile(info.absolutePath(), name) : findFileIgnoringCase(info.absolutePath(), name);
    };
    memoPath_ = find(preferred);
    if (memoPath_.isEmpty())
        memoPath_ = find(other);
    if (memoPath_.endsWith(QLatin1String(".fpt"), Qt::CaseInsensitive))
        memoFormat_ = DbfMemoFile::Format::Fpt;
    else   // bit 3 of the version: a dBASE IV (or later) memo file
        memoFormat_ = (version_ & 0x08) ? DbfMemoFile::Format::Dbt4 : DbfMemoFile::Format::Dbt3;
}

IndexDefs DbfReader::indexDefs()
{
    // Bit 0 of the table flags: the table has a production index, kept beside it under its
    // name. FoxPro writes a compound .CDX, dBASE a multiple .MDX; a table of the version both
    // write (0x03) may have either.
    constexpr unsigned char hasProductionIndex = 0x01;
    if (!(tableFlags_ & hasProductionIndex))
        return {};
    const bool foxPro = isVisualFoxPro(version_) || version_ == 0xF5 || version_ == 0xFB;
    QStringList kinds;
    if (foxPro || version_ == 0x03)
        kinds << QStringLiteral(".CDX");
    if (!foxPro)
        kinds << QStringLiteral(".MDX");
    const QFileInfo info(path_);
    for (const QString& kind : kinds) {
        const QString name = info.completeBaseName() + kind;
        const QString path = files_ ? files_->findFile(info.absolutePath(), name) : findFileIgnoringCase(info.absolutePath(), name);
        QFile file;
        if (QString error; path.isEmpty() || !openRegularFile(file, path, &error))
            continue;
        const IndexTags tags = kind == QLatin1String(".CDX") ? readCompoundIndexTags(file, codePage_)
                                                            : readMultipleIndexTags(file, codePage_);
        return indexDefsOf(tags, defs_);
    }
    return {};
}

int DbfReader::readDescriptors(const QByteArray& header, bool level7, bool visualFoxPro)
{
    const int descriptorSize = level7 ? 48 : 32;
    const int nameSize = level7 ? 32 : 11;
    int position = level7 ? 68 : 32;
    int offset = 1;
    while (position < header.size() && header.at(position) != '\r') {
        // Some writers end the field list with a line feed (no field name starts with one).
        if (header.at(position) == '\n' && !columns_.empty())
            break;
        if (position + descriptorSize > header.size())
            fail(QStringLiteral("hlavička je poškozená: popisy polí nemají koncovou značku"));
        const char* d = header.constData() + position;
        const auto* u = reinterpret_cast<const uchar*>(d);
        Column c;
        const char* nameEnd = static_cast<const char*>(memchr(d, 0, nameSize));
        c.name = codePage_.decode(d, nameEnd ? nameEnd - d : nameSize).trimmed();
        c.type = level7 ? u[32] : u[11];
        c.width = level7 ? u[33] : u[16];
        c.decimals = level7 ? u[34] : u[17];
        c.flags = (visualFoxPro && !level7) ? u[18] : 0;
        c.offset = offset;
        offset += c.width;
        position += descriptorSize;

        int fixedWidth = 0;
        switch (c.type) {
        case 'C': c.kind = Kind::Char; c.fieldType = ftString; break;
        case 'V': c.kind = Kind::VarChar; c.fieldType = ftString; break;
        case 'Q': c.kind = Kind::VarBinary; c.fieldType = ftVarBytes; break;
        case 'N':
        case 'F':
            c.kind = Kind::Numeric;
            c.fieldType = (c.decimals == 0 && c.width <= 9) ? ftInteger : ftFloat;
            break;
        case 'D': c.kind = Kind::Date; c.fieldType = ftDate; fixedWidth = 8; break;
        case 'L': c.kind = Kind::Logical; c.fieldType = ftBoolean; fixedWidth = 1; break;
        case 'M':
            // A memo flagged binary (no code page translation) holds bytes.
            c.kind = Kind::Memo;
            c.fieldType = (c.flags & 0x04) ? ftBlob : ftMemo;
            break;
        case 'G':
        case 'P': c.kind = Kind::Memo; c.fieldType = ftGraphic; break;
        case 'W': c.kind = Kind::Memo; c.fieldType = ftBlob; break;   // Visual FoxPro blob
        case 'B':
            // Visual FoxPro: a double; dBASE and FoxPro 2: a binary memo.
            if (visualFoxPro) {
                c.kind = Kind::Double; c.fieldType = ftFloat; fixedWidth = 8;
            } else {
                c.kind = Kind::Memo; c.fieldType = ftBlob;
            }
            break;
        case 'I':
            c.kind = level7 ? Kind::Integer7 : Kind::Integer;
            c.fieldType = ftInteger;
            fixedWidth = 4;
            break;
        case '+': c.kind = Kind::Integer7; c.fieldType = ftAutoInc; fixedWidth = 4; break;
        case 'O': c.kind = Kind::Double7; c.fieldType = ftFloat; fixedWidth = 8; break;
        case '@': c.kind = Kind::Timestamp7; c.fieldType = ftDateTime; fixedWidth = 8; break;
        case 'Y': c.kind = Kind::Currency; c.fieldType = ftCurrency; fixedWidth = 8; break;
        case 'T': c.kind = Kind::DateTime; c.fieldType = ftDateTime; fixedWidth = 8; break;
        case '0':
            c.kind = Kind::NullFlags;
            if (nullFlagsOffset_ < 0) {
                nullFlagsOffset_ = c.offset;
                nullFlagsWidth_ = c.width;
            }
            break;
        default:
            fail(QStringLiteral("pole %1 má neznámý typ '%2'").arg(c.name, typeText(c.type)));
        }
        if (fixedWidth && c.width != fixedWidth)
            fail(QStringLiteral("pole %1 typu '%2' má šířku %3 místo %4")
                     .arg(c.name, typeText(c.type), QString::number(c.width), QString::number(fixedWidth)));
        columns_.push_back(std::move(c));
    }
    if (columns_.empty())
        fail(QStringLiteral("hlavička nepopisuje žádná pole"));
    if (offset != recordLength_)
        fail(QStringLiteral("hlavička je poškozená: délka záznamu %1 nesouhlasí se šířkami polí (%2 bajtů)")
                 .arg(recordLength_)
                 .arg(offset));
    return position;
}

void DbfReader::assignNullBits()
{
    if (nullFlagsOffset_ < 0)
        return;
    // One bit for each variable-length field (set: shorter than its width), then one for each
    // nullable field, in column order.
    int next = 0;
    for (Column& c : columns_) {
        if (c.kind == Kind::NullFlags)
            continue;
        if (c.kind == Kind::VarChar || c.kind == Kind::VarBinary)
            c.varBit = next++;
        if (c.flags & flagNullable)
            c.nullBit = next++;
    }
    if (next > nullFlagsWidth_ * 8)
        fail(QStringLiteral("hlavička je poškozená: _NullFlags má %1 bitů pro %2 příznaků").arg(nullFlagsWidth_ * 8).arg(next));
}

void DbfReader::applyContainerNames(const QByteArray& header, qint64 backlinkOffset)
{
    if (backlinkOffset >= header.size())
        return;
    const char* link = header.constData() + backlinkOffset;
    const int available = int(qMin<qint64>(backlinkBytes, header.size() - backlinkOffset));
    const char* linkEnd = static_cast<const char*>(memchr(link, 0, available));
    const QString backlink = codePage_.decode(link, linkEnd ? linkEnd - link : available).trimmed();
    if (backlink.isEmpty())
        return;

    const QFileInfo info(path_);
    QString dbcPath = files_ ? files_->resolvePath(info.absolutePath(), backlink)
                             : resolvePathIgnoringCase(info.absolutePath(), backlink);
    if (dbcPath.isEmpty()) {
        // A container moved together with its tables.
        const QString name = backlink.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
        dbcPath = files_ ? files_->findFile(info.absolutePath(), name) : findFileIgnoringCase(info.absolutePath(), name);
    }
    if (dbcPath.isEmpty())
        return;

    QStringList headerNames;
    for (int index : visible_)
        headerNames << columns_[index].name;
    QStringList names;
    try {
        names = files_ ? files_->longFieldNames(dbcPath, info.completeBaseName(), headerNames)
                       : dbcLongFieldNames(dbcPath, info.completeBaseName(), headerNames);
    } catch (const Exception&) {
        return;   // an unreadable container leaves the header names
    }
    for (int i = 0; i < int(visible_.size()) && i < names.size(); ++i)
        columns_[visible_[i]].name = names.at(i);
}

void DbfReader::rewind()
{
    row_ = -1;
    record_ = nullptr;
}

void DbfReader::fillBuffer()
{
    const qint64 rowsPerChunk = qMax<qint64>(1, chunkBytes / recordLength_);
    const qint64 rows = qMin(rowCount_ - row_, rowsPerChunk);
    const qint64 bytes = rows * recordLength_;
    if (buffer_.size() < bytes)
        buffer_.resize(bytes);
    bufferFirstRow_ = row_;
    bufferRows_ = 0;
    if (!file_.seek(headerLength_ + row_ * recordLength_) || file_.read(buffer_.data(), bytes) != bytes)
        fail(QStringLiteral("řádek %1 nelze přečíst, soubor je zkrácený nebo poškozený").arg(row_ + 1));
    bufferRows_ = rows;
}

bool DbfReader::next()
{
    record_ = nullptr;
    while (row_ + 1 < rowCount_) {
        ++row_;
        if (row_ < bufferFirstRow_ || row_ >= bufferFirstRow_ + bufferRows_)
            fillBuffer();
        const char* record = buffer_.constData() + (row_ - bufferFirstRow_) * recordLength_;
        if (*record == '*')
            continue;   // deleted
        record_ = record;
        return true;
    }
    row_ = rowCount_;
    return false;
}

bool DbfReader::seek(qint64 row)
{
    record_ = nullptr;
    if (row < 0 || row >= rowCount_)
        return false;
    row_ = row;
    const char* record = nullptr;
    if (row >= bufferFirstRow_ && row < bufferFirstRow_ + bufferRows_) {
        record = buffer_.constData() + (row - bufferFirstRow_) * recordLength_;
    } else {
        // One record only: a lookup by key reads rows here and there.
        single_.resize(recordLength_);
        if (!file_.seek(headerLength_ + row * recordLength_) || file_.read(single_.data(), recordLength_) != recordLength_)
            fail(QStringLiteral("řádek %1 nelze přečíst, soubor je zkrácený nebo poškozený").arg(row + 1));
        record = single_.constData();
    }
    if (*record == '*')
        return false;   // deleted
    record_ = record;
    return true;
}

bool DbfReader::bit(int index) const
{
    const auto flags = static_cast<unsigned char>(record_[nullFlagsOffset_ + index / 8]);
    return (flags >> (index % 8)) & 1;
}

QVariant DbfReader::value(int index)
{
    if (!record_)
        fail(QStringLiteral("žádný řádek není aktuální"));
    if (index < 0 || index >= int(visible_.size()))
        fail(QStringLiteral("pole číslo %1 neexistuje").arg(index));
    const Column& c = columns_[visible_[index]];
    if (c.nullBit >= 0 && bit(c.nullBit))
        return {};
    const char* p = record_ + c.offset;
    const auto* u = reinterpret_cast<const uchar*>(p);

    switch (c.kind) {
    case Kind::Char: {
        int n = c.width;
        while (n > 0 && isBlank(p[n - 1]))
            --n;
        return codePage_.decode(p, n);
    }
    case Kind::VarChar:
    case Kind::VarBinary: {
        int n = c.width;
        if (c.varBit >= 0 && bit(c.varBit))
            n = qMin<int>(u[c.width - 1], c.width - 1);
        if (c.kind == Kind::VarChar)
            return codePage_.decode(p, n);
        return QByteArray(p, n);
    }
    case Kind::Numeric:
        return numericValue(c, p);
    case Kind::Date:
        return dateValue(p);
    case Kind::Logical:
        switch (*p) {
        case 'T': case 't': case 'Y': case 'y': return true;
        case 'F': case 'f': case 'N': case 'n': return false;
        default: return {};   // '?' or blank: not set
        }
    case Kind::Memo:
        return memoValue(c, p);
    case Kind::Integer:
        return int(qFromLittleEndian<qint32>(u));
    case Kind::Integer7: {
        // Big-endian with the sign bit flipped (so that the bytes sort); all zero: empty.
        const quint32 bits = qFromBigEndian<quint32>(u);
        if (bits == 0)
            return {};
        return int(qint32(bits ^ 0x80000000u));
    }
    case Kind::Currency:
        return double(qFromLittleEndian<qint64>(u)) / 10000.0;
    case Kind::DateTime: {
        const qint32 day = qFromLittleEndian<qint32>(u);
        const qint32 ms = qFromLittleEndian<qint32>(u + 4);
        if (day == 0)
            return {};
        const QDateTime moment = dateTimeFromDays(day, ms);
        if (!moment.isValid())
            badValue(c, QStringLiteral("datum a čas"), QString::fromLatin1(QByteArray(p, 8).toHex(' ')));
        return moment;
    }
    case Kind::Timestamp7: {
        // Milliseconds since the start of day 1 (1 January 1) as a big-endian double.
        quint64 bits = qFromBigEndian<quint64>(u);
        if (bits == 0)
            return {};
        bits &= ~(quint64(1) << 63);
        if (bits == 0)
            return {};
        const double ms = std::bit_cast<double>(bits);
        if (!std::isfinite(ms) || ms > 1e15)
            badValue(c, QStringLiteral("časové razítko"), QString::fromLatin1(QByteArray(p, 8).toHex(' ')));
        const qint64 total = std::llround(ms);
        const QDateTime moment = dateTimeFromDays(total / msPerDay + timestampDayZero, total % msPerDay);
        if (!moment.isValid())
            badValue(c, QStringLiteral("časové razítko"), QString::fromLatin1(QByteArray(p, 8).toHex(' ')));
        return moment;
    }
    case Kind::Double:
        return std::bit_cast<double>(qFromLittleEndian<quint64>(u));
    case Kind::Double7: {
        // Big-endian; positive values have the sign bit set, negative ones all bits inverted.
        quint64 bits = qFromBigEndian<quint64>(u);
        if (bits == 0)
            return {};
        bits = (bits >> 63) ? bits ^ (quint64(1) << 63) : ~bits;
        return std::bit_cast<double>(bits);
    }
    case Kind::NullFlags:
        break;
    }
    return {};
}

QVariant DbfReader::numericValue(const Column& c, const char* p) const
{
    const std::string_view text = unpadded(p, c.width);
    if (text.empty() || text.front() == '*')
        return {};   // blank, or '*' for a value too wide for the field
    const char* end = text.data() + text.size();
    const char* digits = text.front() == '+' ? text.data() + 1 : text.data();
    if (c.fieldType == ftInteger) {
        int number = 0;
        const auto [last, error] = std::from_chars(digits, end, number);
        if (error == std::errc() && last == end)
            return number;
    }
    double number = 0;
    const auto [last, error] = std::from_chars(digits, end, number);
    if (error != std::errc() || last != end || digits == end)
        badValue(c, QStringLiteral("číslo"), rawText(p, c.width));
    if (c.fieldType == ftInteger)
        return int(std::llround(number));
    return number;
}

QVariant DbfReader::dateValue(const char* p) const
{
    bool empty = true;
    bool digits = true;
    for (int i = 0; i < 8; ++i) {
        empty = empty && (isBlank(p[i]) || p[i] == '0');
        digits = digits && p[i] >= '0' && p[i] <= '9';
    }
    if (empty)
        return {};
    // A date the file holds but that is no date arrives as its text: the row stays readable,
    // and whoever stores it in a date column gets the conversion error for that row.
    if (!digits)
        return rawText(p, 8);
    auto number = [p](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (p[i] - '0');
        return n;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    if (!date.isValid())
        return rawText(p, 8);
    return date;
}

QVariant DbfReader::memoValue(const Column& c, const char* p)
{
    quint64 block = 0;
    if (c.width == 4) {
        block = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
    } else {
        const std::string_view text = unpadded(p, c.width);
        if (!text.empty()) {
            const char* end = text.data() + text.size();
            const auto [last, error] = std::from_chars(text.data(), end, block);
            if (error != std::errc() || last != end)
                badValue(c, QStringLiteral("odkaz do memo souboru"), rawText(p, c.width));
        }
    }
    if (block == 0)
        return {};
    if (!memo_) {
        if (memoPath_.isEmpty())
            throw EDatabaseError(QStringLiteral("Chybí memo soubor %1 tabulky %2, nelze přečíst: %3")
                                     .arg(QDir::toNativeSeparators(memoExpected_), QDir::toNativeSeparators(path_),
                                          describe(c)));
        memo_ = std::make_unique<DbfMemoFile>(memoPath_, memoFormat_);
    }
    const std::optional<QByteArray> read = memo_->read(block);
    if (!read)
        throw EDatabaseError(QStringLiteral("Odkaz %1 (%2) míří za konec memo souboru %3")
                                 .arg(block)
                                 .arg(describe(c), QDir::toNativeSeparators(memo_->path())));
    const QByteArray& bytes = *read;
    if (bytes.isEmpty())
        return {};   // an empty memo reads as Null, as an unset one does
    if (c.fieldType == ftMemo)
        return codePage_.decode(bytes);
    return bytes;
}

std::unique_ptr<TableReader> openDbfReader(const QString& path, DirectoryCache* files)
{
    return std::make_unique<DbfReader>(path, true, files);
}
