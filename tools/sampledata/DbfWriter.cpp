/*
 * Writes dBase-style tables, either free tables or Visual FoxPro ones with a separate memo file,
 * and the database container that lists them. The DbfWriter constructor validates and normalises
 * the fields, computes each field's offset and the record length, opens the files and writes a
 * header whose row count is still the starting one. append encodes one row into a reused buffer
 * and writes it, memo values going into the memo file block by block; finish writes the closing
 * byte and patches the row count and the memo header, and the destructor calls it when nobody did.
 * DbcWriter only collects names in addTable and writes the whole container, itself a table with
 * memo columns, in its finish.
 */
#include "tools/sampledata/DbfWriter.h"

#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "tools/sampledata/WriterErrors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace sampledata {

namespace {

// Each field descriptor is 32 bytes and follows the 32-byte table prefix.
constexpr int kFieldDescriptorSize = 32;
// Visual FoxPro headers end with this many bytes for the container link, zero padded.
constexpr int kContainerLinkSize = 263;
constexpr int kMemoHeaderSize = 512;

// Accepts ASCII letters, digits and underscores up to 128 characters, not starting with a digit:
// "Cena_1" passes, while "1cena", "cena dph" and "cenaé" fail.
bool isValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > 128 || name.at(0).isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

int fixedLength(char type)
{
    switch (type) {
    case 'D': case 'T': case 'B': case 'Y': return 8;
    case 'L': return 1;
    case 'M': case 'G': case 'I': return 4;
    default: return 0;
    }
}

bool isMemoType(char type) { return type == 'M' || type == 'G'; }

// "-0.00": a small negative number rounded away; written without its sign.
bool isNegativeZero(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('0') && text.at(i) != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Keeps the table's letter case: "a.DBF" gets "a.FPT", "a.dbf" or "a.Dbf" get "a.fpt", and a path
// without a suffix gets ".fpt" appended.
QString defaultMemoPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString memoSuffix = suffix == suffix.toUpper() && !suffix.isEmpty() ? QStringLiteral("FPT") : QStringLiteral("fpt");
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + memoSuffix;
}

} // namespace

// Upper-cases and cuts each name to 10 characters and numbers clashes so the number still fits
// within 10: "PRICE_WITH_VAT" and "PRICE_WITH_TAX" give "PRICE_WITH" and "PRICE_WIT2", and a third
// would get "PRICE_WIT3". The loop also steps past a numbered candidate that is already taken.
QStringList DbfWriter::shortNames(const QStringList& names)
{
    QStringList result;
    QSet<QString> used;
    for (const QString& name : names) {
        QString candidate = name.left(10).toUpper();
        for (int n = 2; used.contains(candidate); ++n) {
            const QString number = QString::number(n);
            candidate = name.left(10 - number.size()).toUpper() + number;
        }
        used.insert(candidate);
        result << candidate;
    }
    return result;
}

DbfWriter::DbfWriter(const QString& path, const QVector<DbfField>& fields)
    : DbfWriter(path, fields, Options())
{
}

DbfWriter::DbfWriter(const QString& path, const QVector<DbfField>& fields, const Options& options)
    : path_(path), fields_(fields), options_(options), file_(path)
{
    if (fields_.isEmpty())
        throw EInOutError(QStringLiteral("%1: a table needs at least one field").arg(path_));
    // The block size has to fit the 16-bit field the memo header stores it in, and 0 would divide
    // by zero in the block arithmetic below.
    if (options_.memoBlockSize < 1 || options_.memoBlockSize > 65535)
        throw EInOutError(QStringLiteral("%1: memo block size %2 is out of range").arg(path_).arg(options_.memoBlockSize));
    // At least one of the 263 link bytes stays zero after the link text.
    if (options_.containerLink.toLatin1().size() > kContainerLinkSize - 1)
        throw EInOutError(QStringLiteral("%1: the container link %2 is too long").arg(path_, options_.containerLink));

    const bool vfp = options_.flavor == Flavor::VisualFoxPro;
    QStringList names;
    // Works on the copy in fields_, so the lengths and decimals fixed here are what the header and
    // append use, not the caller's values.
    for (DbfField& field : fields_) {
        const QString where = QStringLiteral("%1: field %2").arg(path_, field.name);
        if (!isValidName(field.name))
            throw EInOutError(QStringLiteral("%1: the name is not a valid field name").arg(where));
        if (!vfp && field.name.size() > 10)
            throw EInOutError(QStringLiteral("%1: a free table keeps at most 10 characters of a name").arg(where));
        switch (field.type) {
        case 'C':
            if (field.length < 1 || field.length > 254)
                throw EInOutError(QStringLiteral("%1: text length %2 is out of range").arg(where).arg(field.length));
            field.decimals = 0;
            break;
        case 'N': case 'F':
            // Decimals need room for the point and a digit before it: length 5 allows 3 decimals
            // ("0.123") but not 4.
            if (field.length < 1 || field.length > 20 || field.decimals < 0
                || (field.decimals > 0 && field.decimals > field.length - 2))
                throw EInOutError(QStringLiteral("%1: numeric size %2,%3 is out of range").arg(where).arg(field.length).arg(field.decimals));
            break;
        case 'D': case 'L':
            field.length = fixedLength(field.type);
            field.decimals = 0;
            break;
        case 'M': case 'G': case 'I': case 'T': case 'B': case 'Y':
            if (!vfp)
                throw EInOutError(QStringLiteral("%1: type %2 needs a Visual FoxPro table").arg(where, QString(QLatin1Char(field.type))));
            field.length = fixedLength(field.type);
            // Only B keeps the caller's decimals; every other fixed-width type gets 0.
            field.decimals = field.type == 'B' ? field.decimals : 0;
            break;
        default:
            throw EInOutError(QStringLiteral("%1: unknown field type %2").arg(where, QString(QLatin1Char(field.type))));
        }
        hasMemo_ = hasMemo_ || isMemoType(field.type);
        // Offsets come from the running record length, so each field starts where the previous one
        // ended.
        offsets_ << recordLength_;
        recordLength_ += field.length;
        names << field.name;
    }
    if (recordLength_ > 65500)
        throw EInOutError(QStringLiteral("%1: the record is longer than 65500 bytes").arg(path_));
    // fields_ keeps the full names for error messages, while the header receives the unique
    // ten-character forms.
    headerNames_ = shortNames(names);

    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(path_, file_.errorString()));
    if (hasMemo_) {
        memo_.setFileName(options_.memoPath.isEmpty() ? defaultMemoPath(path_) : options_.memoPath);
        if (!memo_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(memo_.fileName(), memo_.errorString()));
        write(memo_, QByteArray(kMemoHeaderSize, '\0'));
        // Rounds the memo header area up to whole blocks: with block size 64 the first free block
        // is 8 and no padding is needed; with block size 100 it is 6, and 88 zero bytes pad the
        // file to 600.
        nextMemoBlock_ = quint32((kMemoHeaderSize + options_.memoBlockSize - 1) / options_.memoBlockSize);
        if (qint64(nextMemoBlock_) * options_.memoBlockSize > kMemoHeaderSize)
            write(memo_, QByteArray(int(qint64(nextMemoBlock_) * options_.memoBlockSize - kMemoHeaderSize), '\0'));
    }
    writeHeader();
    record_.resize(recordLength_);
}

// Exceptions from finish are swallowed here, so a caller that needs to know the files were
// completed calls finish itself.
DbfWriter::~DbfWriter()
{
    if (!finished_) {
        try {
            finish();
        } catch (...) {
        }
    }
}

// A short write throws with the file's name, so callers never check write counts themselves.
void DbfWriter::write(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

void DbfWriter::writeHeader()
{
    const bool vfp = options_.flavor == Flavor::VisualFoxPro;
    // For a Visual FoxPro table with 3 fields: 32 + 3 × 32 + 1 + 263 = 392 bytes.
    const int headerLength = 32 + kFieldDescriptorSize * int(fields_.size()) + 1 + (vfp ? kContainerLinkSize : 0);
    QByteArray header(32, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    // The first byte differs by flavor, so a reader can tell a Visual FoxPro table from a free
    // one.
    h[0] = vfp ? 0x30 : 0x03;
    // The year is stored as an offset from 1900, so a lastUpdate year of 2024 is written as 124.
    h[1] = uchar(options_.lastUpdate.year() - 1900);
    h[2] = uchar(options_.lastUpdate.month());
    h[3] = uchar(options_.lastUpdate.day());
    // At construction this is the count so far; finish writes the final count into these same four
    // bytes.
    qToLittleEndian<quint32>(quint32(rows_), h + 4);
    qToLittleEndian<quint16>(quint16(headerLength), h + 8);
    qToLittleEndian<quint16>(quint16(recordLength_), h + 10);
    // Flag bits: 0x02 when any field is a memo, 0x04 when the table is a database container.
    h[28] = uchar((hasMemo_ ? 0x02 : 0) | (options_.databaseContainer ? 0x04 : 0));
    h[29] = options_.codePageMark;

    for (int i = 0; i < fields_.size(); ++i) {
        const DbfField& field = fields_.at(i);
        QByteArray descriptor(kFieldDescriptorSize, '\0');
        auto* d = reinterpret_cast<uchar*>(descriptor.data());
        const QByteArray name = headerNames_.at(i).toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = uchar(field.type);
        // Only Visual FoxPro headers carry each field's offset within the record.
        if (vfp)
            qToLittleEndian<quint32>(quint32(offsets_.at(i)), d + 12);
        d[16] = uchar(field.length);
        d[17] = uchar(field.decimals);
        // G fields and M fields marked binary get the 0x04 flag.
        d[18] = field.type == 'G' || (field.type == 'M' && field.binary) ? 0x04 : 0;
        header += descriptor;
    }
    // A carriage return ends the descriptor list; it is the + 1 in headerLength.
    header += '\r';
    if (vfp) {
        QByteArray link = options_.containerLink.toLatin1();
        link.resize(kContainerLinkSize, '\0');
        header += link;
    }
    write(file_, header);
}

void DbfWriter::valueError(int column, const QString& what) const
{
    // Reports the row being appended, counted from 1: a failure in the first append names row 1.
    throwValueError(path_, rows_ + 1, fields_.at(column).name, what);
}

// Writes the value into the memo file and returns the 4-byte block number for the record; a null
// value or empty data leaves the pointer zero and writes nothing.
QByteArray DbfWriter::memoPointer(const QVariant& value, const DbfField& field, int column)
{
    QByteArray pointer(4, '\0');
    if (!value.isValid() || value.isNull())
        return pointer;
    QByteArray data;
    quint32 blockType = 1;   // text
    // G fields and binary M fields take only QByteArray, stored with block type 0; text goes
    // through the table's code page unless it already arrives as bytes.
    if (field.type == 'G' || field.binary) {
        if (value.typeId() != QMetaType::QByteArray)
            valueError(column, QStringLiteral("a binary memo takes bytes"));
        data = value.toByteArray();
        blockType = 0;
    } else {
        if (value.typeId() == QMetaType::QByteArray)
            data = value.toByteArray();
        else
            data = CodePage::fromDbfLanguageDriver(options_.codePageMark).encode(value.toString());
    }
    if (data.isEmpty())
        return pointer;

    const quint32 block = nextMemoBlock_;
    QByteArray head(8, '\0');
    qToBigEndian<quint32>(blockType, head.data());
    qToBigEndian<quint32>(quint32(data.size()), head.data() + 4);
    write(memo_, head);
    write(memo_, data);
    const qint64 used = 8 + qint64(data.size());
    // A memo occupies its 8-byte head plus its data, rounded up to whole blocks: 100 bytes in
    // blocks of 64 use 108, take 2 blocks and get 20 bytes of padding.
    const qint64 blocks = (used + options_.memoBlockSize - 1) / options_.memoBlockSize;
    const qint64 padding = blocks * options_.memoBlockSize - used;
    if (padding > 0)
        write(memo_, QByteArray(int(padding), '\0'));
    // Block numbers are 32 bits wide, so the next free block has to stay within that range.
    if (qint64(nextMemoBlock_) + blocks > qint64(0xFFFFFFFFu))
        valueError(column, QStringLiteral("the memo file is full"));
    nextMemoBlock_ += quint32(blocks);
    qToLittleEndian<quint32>(block, pointer.data());
    return pointer;
}

void DbfWriter::append(const QVector<QVariant>& values)
{
    if (finished_)
        throw EInOutError(QStringLiteral("%1: the table is already finished").arg(path_));
    // Checks the value count against the field count before anything is encoded, and refuses a row
    // beyond the 32-bit row counter.
    checkValueCount(path_, rows_ + 1, values.size(), fields_.size());
    if (rows_ >= qint64(0xFFFFFFFFu))
        throw EInOutError(QStringLiteral("%1: too many rows").arg(path_));

    const CodePage codePage = CodePage::fromDbfLanguageDriver(options_.codePageMark);
    // Blanks the reused buffer, so null C, N, F and D values stay spaces; I, T, B and Y write
    // zeros for null instead.
    record_.fill(' ');
    for (int i = 0; i < fields_.size(); ++i) {
        const DbfField& field = fields_.at(i);
        const QVariant& value = values.at(i);
        const bool null = !value.isValid() || value.isNull();
        char* out = record_.data() + offsets_.at(i);
        switch (field.type) {
        case 'C': {
            if (null)
                break;
            // The length check counts bytes after encoding, not characters.
            const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : codePage.encode(value.toString());
            if (bytes.size() > field.length)
                valueError(i, QStringLiteral("%1 bytes do not fit into %2").arg(bytes.size()).arg(field.length));
            std::memcpy(out, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case 'N': case 'F': {
            if (null)
                break;
            QString text;
            // Bytes are written as Latin-1 text exactly as given, right-aligned, without being
            // checked as a number.
            if (value.typeId() == QMetaType::QByteArray) {
                text = QString::fromLatin1(value.toByteArray());
            } else {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok || !std::isfinite(number))
                    valueError(i, QStringLiteral("%1 is not a number").arg(value.toString()));
                const bool integral = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                    || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
                // Integers with no decimals are formatted from toLongLong, so large values keep
                // every digit a double could lose.
                if (integral && field.decimals == 0)
                    text = QString::number(value.toLongLong());
                else
                    text = QString::number(number == 0 ? 0.0 : number, 'f', field.decimals);
                if (isNegativeZero(text))
                    text.remove(0, 1);
            }
            if (text.size() > field.length)
                valueError(i, QStringLiteral("%1 does not fit into %2,%3").arg(text).arg(field.length).arg(field.decimals));
            const QByteArray bytes = text.toLatin1();
            // Right-aligned: "3.14" in a field of length 8 starts at byte 4 of the field, leaving
            // four leading blanks.
            std::memcpy(out + field.length - bytes.size(), bytes.constData(), size_t(bytes.size()));
            break;
        }
        case 'D': {
            if (null)
                break;
            QByteArray bytes;
            if (value.typeId() == QMetaType::QByteArray) {
                bytes = value.toByteArray();
                if (bytes.size() != 8)
                    valueError(i, QStringLiteral("a raw date takes 8 bytes"));
            } else {
                const QDate date = value.toDate();
                // Years outside 1 to 9999 are refused, so the yyyyMMdd text is always exactly 8
                // bytes.
                if (!date.isValid() || date.year() < 1 || date.year() > 9999)
                    valueError(i, QStringLiteral("%1 is not a date").arg(value.toString()));
                bytes = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            }
            std::memcpy(out, bytes.constData(), 8);
            break;
        }
        // Null logical values are written as a blank, others as T or F.
        case 'L':
            *out = null ? ' ' : (value.toBool() ? 'T' : 'F');
            break;
        case 'M': case 'G': {
            const QByteArray pointer = memoPointer(value, field, i);
            std::memcpy(out, pointer.constData(), 4);
            break;
        }
        case 'I': {
            qint32 number = 0;
            if (!null) {
                bool ok = false;
                const qlonglong wide = value.toLongLong(&ok);
                // Values outside the 32-bit range are refused rather than cut.
                if (!ok || wide < INT32_MIN || wide > INT32_MAX)
                    valueError(i, QStringLiteral("%1 is not a 32-bit integer").arg(value.toString()));
                number = qint32(wide);
            }
            qToLittleEndian<qint32>(number, out);
            break;
        }
        case 'T': {
            quint32 day = 0;
            quint32 milliseconds = 0;
            if (!null) {
                const QDateTime stamp = value.toDateTime();
                if (!stamp.isValid())
                    valueError(i, QStringLiteral("%1 is not a date and time").arg(value.toString()));
                // Stored as the Julian day number and the milliseconds since midnight, each 32-bit
                // little-endian.
                day = quint32(stamp.date().toJulianDay());
                milliseconds = quint32(stamp.time().msecsSinceStartOfDay());
            }
            qToLittleEndian<quint32>(day, out);
            qToLittleEndian<quint32>(milliseconds, out + 4);
            break;
        }
        case 'B': {
            const double number = null ? 0.0 : value.toDouble();
            quint64 bits;
            std::memcpy(&bits, &number, sizeof bits);
            qToLittleEndian<quint64>(bits, out);
            break;
        }
        case 'Y': {
            const double number = null ? 0.0 : value.toDouble();
            if (!std::isfinite(number) || std::fabs(number) > 9.2e14)
                valueError(i, QStringLiteral("%1 is out of the currency range").arg(value.toString()));
            // Currency is kept as a 64-bit count of ten-thousandths: 12.3456 is stored as 123456,
            // and values beyond 9.2e14 are refused before scaling.
            qToLittleEndian<qint64>(qint64(std::llround(number * 10000.0)), out);
            break;
        }
        }
    }
    record_[0] = ' ';
    // The record is written only after every field was encoded, so a value error adds no row to
    // the table file.
    write(file_, record_);
    ++rows_;
}

void DbfWriter::finish()
{
    if (finished_)
        return;
    // Set first, so a failure below is not retried by the destructor and later appends are
    // refused.
    finished_ = true;
    write(file_, QByteArray(1, '\x1A'));
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(quint32(rows_), count.data());
    // The row count written by writeHeader is overwritten at offset 4 now that all rows are known.
    if (!file_.seek(4))
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(path_, file_.errorString()));
    write(file_, count);
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(path_, file_.errorString()));

    if (hasMemo_) {
        QByteArray head(8, '\0');
        // The memo header gets the next free block, big-endian at offset 0, and the block size at
        // offset 6.
        qToBigEndian<quint32>(nextMemoBlock_, head.data());
        qToBigEndian<quint16>(quint16(options_.memoBlockSize), head.data() + 6);
        if (!memo_.seek(0))
            throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(memo_.fileName(), memo_.errorString()));
        write(memo_, head);
        memo_.close();
        if (memo_.error() != QFileDevice::NoError)
            throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(memo_.fileName(), memo_.errorString()));
    }
}

DbcWriter::DbcWriter(const QString& path) : path_(path) {}

// Nothing is written yet; tables keep the order of the calls, which sets their object ids in
// finish, and all names are lower-cased.
void DbcWriter::addTable(const QString& tableName, const QVector<DbfField>& fields)
{
    Table table;
    table.name = tableName.toLower();
    for (const DbfField& field : fields)
        table.fieldNames << field.name.toLower();
    tables_ << table;
}

void DbcWriter::finish()
{
    const QVector<DbfField> fields{
        {QStringLiteral("OBJECTID"), 'I', 0, 0, false},
        {QStringLiteral("PARENTID"), 'I', 0, 0, false},
        {QStringLiteral("OBJECTTYPE"), 'C', 10, 0, false},
        {QStringLiteral("OBJECTNAME"), 'C', 128, 0, false},
        {QStringLiteral("PROPERTY"), 'M', 0, 0, true},
        {QStringLiteral("CODE"), 'M', 0, 0, true},
        {QStringLiteral("RIINFO"), 'C', 6, 0, false},
        {QStringLiteral("USER"), 'M', 0, 0, false},
    };
    DbfWriter::Options options;
    options.databaseContainer = true;
    const QString suffix = QFileInfo(path_).suffix();
    // Keeps the dot of the suffix and its case: "a.dbc" gives "a.dct", and "A.DBC" gives "A.DCT".
    options.memoPath = path_.left(path_.size() - suffix.size())
        + (suffix == suffix.toUpper() && !suffix.isEmpty() ? QStringLiteral("DCT") : QStringLiteral("dct"));
    DbfWriter dbc(path_, fields, options);

    // Every row leaves its last four columns null, so the memo columns get zero pointers and
    // RIINFO stays blank.
    auto row = [](int id, int parent, const char* type, const QString& name) {
        return QVector<QVariant>{id, parent, QString::fromLatin1(type), name, QVariant(), QVariant(), QVariant(), QVariant()};
    };
    // The database object has id 1 and is its own parent. With two tables of 2 and 3 fields, the
    // first table gets id 2 and its fields 3 and 4, the second gets 5 and its fields 6, 7 and 8,
    // each field's parent being its table.
    dbc.append(row(1, 1, "Database", QStringLiteral("Database")));
    int nextId = 2;
    for (const Table& table : tables_) {
        const int tableId = nextId++;
        dbc.append(row(tableId, 1, "Table", table.name));
        for (const QString& field : table.fieldNames)
            dbc.append(row(nextId++, tableId, "Field", field));
    }
    dbc.finish();
}

} // namespace sampledata
