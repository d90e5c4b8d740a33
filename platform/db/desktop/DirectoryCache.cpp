#include "platform/db/desktop/DirectoryCache.h"
#include "platform/db/desktop/DbfFiles.h"
#include "platform/db/desktop/DbfLongNames.h"

#include <QDir>
#include <QFileInfo>

const DirectoryCache::Listing& DirectoryCache::listing(const QString& dir)
{
    auto it = listings_.find(dir);
    if (it == listings_.end() || !it->stamp.holds(dir)) {
        const FileStamp stamp = FileStamp::of(dir);
        const QDir folder(dir);
        const QDir::Filters common = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        it = listings_.insert(dir, Listing{stamp, folder.entryList(QDir::Files | common), folder.entryList(QDir::Dirs | common)});
    }
    return *it;
}

QString DirectoryCache::findEntry(const QString& dir, const QString& name, bool folder)
{
    const Listing& l = listing(dir);
    const QStringList& entries = folder ? l.folders : l.files;
    if (entries.contains(name))
        return QDir(dir).filePath(name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    }
    return {};
}

QString DirectoryCache::findFile(const QString& dir, const QString& name)
{
    return findEntry(dir, name, false);
}

QString DirectoryCache::resolvePath(const QString& baseDir, const QString& relativePath)
{
    return resolvePathIgnoringCase(baseDir, relativePath, [this](const QString& dir, const QString& name, bool folder) {
        return findEntry(dir, name, folder);
    });
}

QStringList DirectoryCache::longFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames)
{
    auto it = containers_.find(dbcPath);
    if (it == containers_.end() || !it->stamp.holds(dbcPath)) {
        const FileStamp stamp = FileStamp::of(dbcPath);
        it = containers_.insert(dbcPath, Container{stamp, readDbcTables(dbcPath)});
    }
    return ::longFieldNames(it->tables, tableName, headerNames);
}
