#pragma once
// What the table readers of one connection share: the listings of the folders they look in
// and the long field names of the database containers their tables are bound to. A listing
// is read once and again only when its folder changed; a container once and again only when
// its file changed (FileStamp). Opening a table then costs no folder listing and no read of
// its container.

#include "platform/db/desktop/DbfLongNames.h"
#include "platform/db/desktop/FileStamp.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class DirectoryCache {
public:
    // The path of the file `name` in `dir`, the exact name first, then in any letter case;
    // empty when there is none.
    QString findFile(const QString& dir, const QString& name);
    // The file a relative path (either separator, "." and "..") leads to from `baseDir`, every
    // part in any letter case; empty when there is none.
    QString resolvePath(const QString& baseDir, const QString& relativePath);
    // dbcLongFieldNames() of a container read once.
    QStringList longFieldNames(const QString& dbcPath, const QString& tableName, const QStringList& headerNames);

private:
    struct Listing {
        FileStamp stamp;
        QStringList files;
        QStringList folders;
    };
    const Listing& listing(const QString& dir);
    QString findEntry(const QString& dir, const QString& name, bool folder);

    struct Container {
        FileStamp stamp;
        QVector<DbcTable> tables;
    };

    QHash<QString, Listing> listings_;
    QHash<QString, Container> containers_;
};
