#pragma once
// Memo files of .DBF tables: FoxPro/Visual FoxPro .FPT and dBASE III/IV/level 7 .DBT.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

class DbfMemoFile {
public:
    enum class Format {
        Fpt,    // block size in the header; block = type (4, BE) + length (4, BE) + data
        Dbt3,   // dBASE III: 512-byte blocks, the text ends at 0x1A
        Dbt4,   // dBASE IV / level 7: block size in the header; block = FF FF 08 00 + length (4, LE)
    };

    // Opens the memo file; throws EDatabaseError naming it when it cannot be read.
    DbfMemoFile(const QString& path, Format format);

    const QString& path() const { return path_; }

    // The bytes of the memo starting at `block`; nothing when the block (or its data) lies past
    // the end of the file. Throws EDatabaseError naming the file when it cannot be read.
    std::optional<QByteArray> read(quint64 block);

private:
    QByteArray readAt(qint64 offset, qint64 length);
    QByteArray readUntilEndMark(qint64 offset);

    QString path_;
    Format format_;
    QFile file_;
    qint64 size_ = 0;
    qint64 blockSize_ = 512;
};
