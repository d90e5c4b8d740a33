#pragma once
// What the reader targets share: the input written as a table file (and, after the marker
// "\0MEMO\0", as its memo or blob file) and read to its end through the table reader. A
// damaged file must end in EDatabaseError, never in a crash, a hang or a read out of bounds.

#include "platform/Exception.h"
#include "platform/db/desktop/TableReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline int readTable(const uint8_t* data, size_t size, const char* tableName, const char* companionName)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray marker("\0MEMO\0", 6);
    const qsizetype split = input.indexOf(marker);
    const QString table = dir.filePath(QLatin1String(tableName));
    const QString companion = dir.filePath(QLatin1String(companionName));
    QFile::remove(companion);
    writeFile(table, split < 0 ? input : input.left(split));
    if (split >= 0)
        writeFile(companion, input.mid(split + marker.size()));
    try {
        const auto reader = openTableReader(table);
        for (int pass = 0; pass < 2; ++pass) {
            while (reader->next()) {
                for (int i = 0; i < reader->fields().size(); ++i) {
                    try {
                        reader->value(i);
                    } catch (const Exception&) {
                    }
                }
            }
            reader->rewind();
        }
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace fuzz
