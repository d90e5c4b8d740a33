#include "platform/db/desktop/DbfFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString findEntryIgnoringCase(const QString& dir, const QString& name, QDir::Filters kind)
{
    const QDir folder(dir);
    const QFileInfo exact(folder.filePath(name));
    if (kind == QDir::Files ? exact.isFile() : exact.isDir())
        return exact.filePath();
    const QStringList entries = folder.entryList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}
} // namespace

QString findFileIgnoringCase(const QString& dir, const QString& fileName)
{
    return findEntryIgnoringCase(dir, fileName, QDir::Files);
}

QString resolvePathIgnoringCase(const QString& baseDir, const QString& relativePath)
{
    return resolvePathIgnoringCase(baseDir, relativePath, [](const QString& dir, const QString& name, bool folder) {
        return findEntryIgnoringCase(dir, name, folder ? QDir::Dirs : QDir::Files);
    });
}

QString resolvePathIgnoringCase(const QString& baseDir, const QString& relativePath, const EntryFinder& find)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = relativePath.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString current = baseDir;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).dir().path();
            continue;
        }
        const bool last = i == parts.size() - 1;
        current = find(current, part, !last);
        if (current.isEmpty())
            return {};
    }
    return current;
}
