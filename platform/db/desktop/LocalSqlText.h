#pragma once
// Reads the table names out of a query on a directory of tables and rewrites the query for
// SQLite: "NAME.DBF" (which SQLite would read as schema NAME, table DBF) and a quoted file
// name ("ceník 2024.dbf") become the quoted name of the virtual table that reads the file.
// Strings, quoted names and comments are never taken apart.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The path of the table file a name refers to in `directory`, by file name or base name,
// case-insensitively (a base name prefers .DBF to .DB); empty when there is none.
QString findTableFile(const QString& directory, const QString& name);
// The same among the file names of a directory listed beforehand.
QString findTableFile(const QString& directory, const QStringList& files, const QString& name);

class LocalSqlText {
public:
    struct Table {
        QString sqliteName;   // the name the rewritten query uses
        QString path;         // the file it reads
    };

    // `resolve` gives the path of the table file a name refers to, or an empty text.
    LocalSqlText(const QString& sql, const std::function<QString(const QString&)>& resolve);

    const QString& rewritten() const { return rewritten_; }
    const QVector<Table>& tables() const { return tables_; }

    // The table of a query that is exactly "select * from <table>" (any case, a trailing ";"
    // allowed): its name as given, unquoted; empty for any other query.
    static QString singleTableOf(const QString& sql);
    // The same for a query that is exactly "select count(*) from <table>".
    static QString countedTableOf(const QString& sql);

private:
    QString rewritten_;
    QVector<Table> tables_;
};
