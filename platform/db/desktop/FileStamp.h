#pragma once
// What a file or folder looked like when it was read, to know whether what was read from it
// still holds. It does not when the size or the time of the last change differ now, nor when
// it was read so soon after its last change that a second change in the same tick of the file
// system's clock (a few milliseconds, two seconds on some file systems) would not show.

#include <QDateTime>
#include <QString>

class FileStamp {
public:
    // Taken just before reading `path`.
    static FileStamp of(const QString& path);
    // Whether `path` is still what it was when the stamp was taken.
    bool holds(const QString& path) const;

private:
    qint64 size_ = -1;
    QDateTime modified_;
    QDateTime taken_;
};
