#include "platform/db/desktop/FileStamp.h"

#include <QFileInfo>

namespace {
constexpr qint64 kClockTickMs = 2000;
}

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.size_ = info.size();
    stamp.modified_ = info.lastModified();
    stamp.taken_ = QDateTime::currentDateTimeUtc();
    return stamp;
}

bool FileStamp::holds(const QString& path) const
{
    if (!modified_.isValid() || modified_.msecsTo(taken_) < kClockTickMs)
        return false;
    const QFileInfo info(path);
    return info.size() == size_ && info.lastModified() == modified_;
}
