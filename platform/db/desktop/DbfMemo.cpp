#include "platform/db/desktop/DbfMemo.h"
#include "platform/db/desktop/RegularFile.h"
#include "platform/Exception.h"

#include <QtEndian>
#include <QDir>

namespace {
constexpr qint64 headerBytes = 512;
constexpr char endMark = 0x1A;
} // namespace

DbfMemoFile::DbfMemoFile(const QString& path, Format format) : path_(QDir::toNativeSeparators(path)), format_(format), file_(path)
{
    if (QString error; !openRegularFile(file_, path, &error))
        throw EDatabaseError(QStringLiteral("Memo soubor %1 nelze otevřít: %2").arg(path_, error));
    size_ = file_.size();
    const QByteArray header = readAt(0, qMin(size_, headerBytes));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    switch (format_) {
    case Format::Fpt:
        if (header.size() < 8 || qFromBigEndian<quint16>(h + 6) == 0)
            throw EDatabaseError(QStringLiteral("Memo soubor %1 je poškozený: jeho hlavička neuvádí velikost bloku").arg(path_));
        blockSize_ = qFromBigEndian<quint16>(h + 6);
        break;
    case Format::Dbt3:
        blockSize_ = 512;
        break;
    case Format::Dbt4:
        blockSize_ = header.size() >= 22 && qFromLittleEndian<quint16>(h + 20) != 0 ? qFromLittleEndian<quint16>(h + 20) : 512;
        break;
    }
}

std::optional<QByteArray> DbfMemoFile::read(quint64 block)
{
    // Block numbers come from the table: guard the multiplication as well as the offsets.
    if (block > quint64(size_) / quint64(blockSize_))
        return std::nullopt;
    const qint64 offset = qint64(block) * blockSize_;
    if (offset >= size_)
        return std::nullopt;

    if (format_ == Format::Fpt) {
        if (size_ - offset < 8)
            return std::nullopt;
        const QByteArray head = readAt(offset, 8);
        const qint64 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(head.constData()) + 4);
        if (length > size_ - offset - 8)
            return std::nullopt;
        return readAt(offset + 8, length);
    }

    if (format_ == Format::Dbt4 && size_ - offset >= 8) {
        const QByteArray head = readAt(offset, 8);
        const auto* h = reinterpret_cast<const uchar*>(head.constData());
        if (h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00) {
            // The length counts the 8 bytes of the block header.
            const qint64 total = qFromLittleEndian<quint32>(h + 4);
            const qint64 length = total > 8 ? total - 8 : 0;
            if (length > size_ - offset - 8)
                return std::nullopt;
            return readAt(offset + 8, length);
        }
    }
    // dBASE III text (also what older programs left in a dBASE IV file).
    return readUntilEndMark(offset);
}

QByteArray DbfMemoFile::readUntilEndMark(qint64 offset)
{
    QByteArray text;
    qint64 position = offset;
    while (position < size_) {
        const QByteArray chunk = readAt(position, qMin<qint64>(size_ - position, 4096));
        const qsizetype end = chunk.indexOf(endMark);
        if (end >= 0) {
            text.append(chunk.constData(), end);
            return text;
        }
        text.append(chunk);
        position += chunk.size();
    }
    return text;
}

QByteArray DbfMemoFile::readAt(qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    if (length == 0)
        return bytes;
    if (!file_.seek(offset) || file_.read(bytes.data(), length) != length)
        throw EDatabaseError(QStringLiteral("Memo soubor %1 nelze přečíst: %2").arg(path_, file_.errorString()));
    return bytes;
}
