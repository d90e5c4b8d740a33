#pragma once
// Opening the files of a desktop table (table, memo, blob and container files) for reading.

#include <QFile>
#include <QString>

// Opens `path` read-only into `file` when it is a regular file, reached directly or through a
// link. A FIFO, a terminal, a device or a socket would block the first read (or never end),
// so it is refused without waiting for a writer. Returns false with `error` set otherwise.
bool openRegularFile(QFile& file, const QString& path, QString* error);
