#include "platform/db/desktop/DesktopConnection.h"
#include "platform/db/ValueText.h"

#include "platform/Exception.h"
#include "platform/db/desktop/DirectoryCache.h"
#include "platform/db/desktop/FileStamp.h"
#include "platform/db/desktop/KeyIndex.h"
#include "platform/db/desktop/LocalSqlText.h"
#include "platform/db/desktop/TableReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <map>

// ---------------------------------------------------------------------------------------
// Values between the readers and SQLite. Dates and times travel as ISO texts so that they
// compare and sort correctly inside SQL; they turn back into QDate/QTime/QDateTime when the
// column's origin says so.

namespace {

void resultVariant(sqlite3_context* ctx, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Bool:
        sqlite3_result_int(ctx, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QDate: {
        const QString s = v.toDate().toString(Qt::ISODate);
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QTime: {
        const QString s = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QString s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString s = v.toString();
        sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

// "yyyy-MM-dd HH:mm:ss.zzz", the form the virtual tables give timestamps in; invalid for any
// other text. Read by hand: the general parser costs more than the rest of a row.
QDateTime isoDateTime(const QString& t)
{
    if (t.size() != 23 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':' || t[19] != u'.')
        return {};
    auto number = [&t](int from, int count, bool& ok) {
        int n = 0;
        for (int k = from; k < from + count; ++k) {
            const char16_t c = t[k].unicode();
            if (c < u'0' || c > u'9')
                ok = false;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    bool ok = true;
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok), number(20, 3, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return plainDateTime(date, time);
}

QString columnText(sqlite3_stmt* st, int i)
{
    const void* p = sqlite3_column_text16(st, i);
    const int bytes = sqlite3_column_bytes16(st, i);
    return QString(reinterpret_cast<const QChar*>(p), bytes / 2);
}

QVariant columnValue(sqlite3_stmt* st, int i, FieldType type)
{
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_NULL)
        return {};
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        if (t == SQLITE_INTEGER)
            return QVariant(int(sqlite3_column_int64(st, i)));
        break;
    case ftLargeint:
        if (t == SQLITE_INTEGER)
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        break;
    case ftBoolean:
        if (t == SQLITE_INTEGER)
            return QVariant(sqlite3_column_int64(st, i) != 0);
        break;
    case ftFloat: case ftCurrency: case ftBCD:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, i));
        break;
    case ftDate:
        if (t == SQLITE_TEXT) {
            const QDate d = QDate::fromString(columnText(st, i), Qt::ISODate);
            if (d.isValid())
                return d;
        }
        break;
    case ftTime:
        if (t == SQLITE_TEXT) {
            const QTime tm = QTime::fromString(columnText(st, i), QStringLiteral("HH:mm:ss.zzz"));
            if (tm.isValid())
                return tm;
        }
        break;
    case ftDateTime:
        if (t == SQLITE_TEXT) {
            const QDateTime dt = isoDateTime(columnText(st, i));
            if (dt.isValid())
                return dt;
        }
        break;
    default:
        break;
    }
    // An expression, or a value that is not of its origin's type: by its storage class.
    switch (t) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(st, i);
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(int(n));
        return QVariant(qlonglong(n));
    }
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default: return QVariant(columnText(st, i));
    }
}

const char* affinityOf(FieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftBoolean:
        return "INTEGER";
    case ftFloat: case ftCurrency: case ftBCD:
        return "REAL";
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        return "BLOB";
    default:
        return "TEXT";
    }
}

// ---------------------------------------------------------------------------------------
// The virtual table module: one virtual table per table file, one reader per scan.

struct VTab {
    sqlite3_vtab base{};
    QString path;
    DirectoryCache* files = nullptr;   // the connection's
    FieldDefs fields;
    qint64 rows = 0;
    bool canSeek = false;
    // A reader left by a closed scan, taken by the next one: queries run one after another,
    // and opening a table file (header, long names) costs more than reading a row.
    std::unique_ptr<TableReader> spare;
    // Indexes of the columns looked up by equality so far; built on first use, kept while
    // the virtual table lives (it is made again when the file changes).
    std::map<int, std::unique_ptr<KeyIndex>> indexes;
};

struct VCursor {
    sqlite3_vtab_cursor base{};
    std::unique_ptr<TableReader> reader;
    bool eof = true;
    sqlite3_int64 rowid = 0;
    // A lookup by an index: the rows holding the value, and the next one to visit.
    const QVector<KeyIndex::Row>* lookup = nullptr;
    qsizetype lookupNext = 0;
    bool lookupMode = false;
};

// Column index plans: idxNum = column + 1 for "column = ?".
constexpr int kScan = 0;

bool indexable(FieldType type)
{
    return std::strcmp(affinityOf(type), "BLOB") != 0;
}

// The rows of a lookup of `arg` in `column`; false when the value's kind does not allow an
// exact lookup (SQLite would convert it first), so that the cursor scans instead.
bool lookupRows(VTab& vt, int column, sqlite3_value* arg, const QVector<KeyIndex::Row>*& rows)
{
    const bool textColumn = std::strcmp(affinityOf(vt.fields[column].type), "TEXT") == 0;
    const int kind = sqlite3_value_type(arg);
    if (kind == SQLITE_NULL) {
        rows = nullptr;   // "= NULL" is true for no row
        return true;
    }
    const bool numericArg = kind == SQLITE_INTEGER || kind == SQLITE_FLOAT;
    if (textColumn ? kind != SQLITE_TEXT : !numericArg)
        return false;
    auto& index = vt.indexes[column];
    if (!index) {
        const auto reader = openTableReader(vt.path, vt.files);
        index = std::make_unique<KeyIndex>(*reader, column);
    }
    if (textColumn) {
        const void* p = sqlite3_value_text16(arg);
        const int bytes = sqlite3_value_bytes16(arg);
        rows = index->rowsWithText(QString(reinterpret_cast<const QChar*>(p), bytes / 2));
    } else {
        rows = index->rowsWithNumber(sqlite3_value_double(arg));
    }
    return true;
}

// Moves a lookup cursor to its next row that can be read.
void nextLookupRow(VCursor& cur)
{
    while (cur.lookup && cur.lookupNext < cur.lookup->size()) {
        const KeyIndex::Row& row = cur.lookup->at(cur.lookupNext++);
        if (cur.reader->seek(row.physical)) {
            cur.rowid = row.ordinal;
            cur.eof = false;
            return;
        }
    }
    cur.eof = true;
}

int setError(sqlite3_vtab* vt, const QString& message)
{
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

QString unquoteArgument(const char* arg)
{
    QString s = QString::fromUtf8(arg);
    if (s.size() >= 2 && s.front() == QLatin1Char('\'') && s.back() == QLatin1Char('\'')) {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
    }
    return s;
}

int vtConnect(sqlite3* db, void* files, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    if (argc < 4) {
        *err = sqlite3_mprintf("table file not given");
        return SQLITE_ERROR;
    }
    auto vt = std::make_unique<VTab>();
    vt->path = unquoteArgument(argv[3]);
    vt->files = static_cast<DirectoryCache*>(files);
    try {
        const auto reader = openTableReader(vt->path, vt->files);
        vt->fields = reader->fields();
        vt->rows = reader->physicalRowCount();
        vt->canSeek = reader->canSeek();
    } catch (const Exception& e) {
        *err = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    }
    QString ddl = QStringLiteral("CREATE TABLE x(");
    for (int i = 0; i < vt->fields.size(); ++i) {
        if (i)
            ddl += QLatin1Char(',');
        ddl += quoteIdentifier(vt->fields[i].name) + QLatin1Char(' ') + QLatin1String(affinityOf(vt->fields[i].type));
    }
    ddl += QLatin1Char(')');
    const int rc = sqlite3_declare_vtab(db, ddl.toUtf8().constData());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s: %s", vt->path.toUtf8().constData(), sqlite3_errmsg(db));
        return rc;
    }
    *out = &vt.release()->base;
    return SQLITE_OK;
}

int vtDisconnect(sqlite3_vtab* base)
{
    delete reinterpret_cast<VTab*>(base);
    return SQLITE_OK;
}

int vtBestIndex(sqlite3_vtab* base, sqlite3_index_info* info)
{
    const auto* vt = reinterpret_cast<VTab*>(base);
    const double rows = double(std::max<qint64>(vt->rows, 1));
    const double width = double(std::max<qsizetype>(vt->fields.size(), 1));
    info->idxNum = kScan;
    info->estimatedRows = qint64(rows);
    info->estimatedCost = rows * width;
    if (!vt->canSeek)
        return SQLITE_OK;
    // "column = value": looked up in an index of the column. SQLite checks the condition
    // again on every row it gets (omit stays 0), so the lookup may never lose a row.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0 || c.iColumn >= vt->fields.size()
            || !indexable(vt->fields[c.iColumn].type))
            continue;
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 0;
        info->idxNum = c.iColumn + 1;
        info->estimatedRows = 10;
        info->estimatedCost = 10 * width + std::log2(rows + 1);
        break;
    }
    return SQLITE_OK;
}

int vtOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out)
{
    auto* vt = reinterpret_cast<VTab*>(base);
    auto cur = std::make_unique<VCursor>();
    try {
        cur->reader = vt->spare ? std::move(vt->spare) : openTableReader(vt->path, vt->files);
    } catch (const Exception& e) {
        return setError(base, e.message());
    }
    *out = &cur.release()->base;
    return SQLITE_OK;
}

int vtClose(sqlite3_vtab_cursor* c)
{
    std::unique_ptr<VCursor> cur(reinterpret_cast<VCursor*>(c));
    auto* vt = reinterpret_cast<VTab*>(c->pVtab);
    if (!vt->spare)
        vt->spare = std::move(cur->reader);
    return SQLITE_OK;
}

int vtFilter(sqlite3_vtab_cursor* c, int idxNum, const char*, int argc, sqlite3_value** argv)
{
    auto* cur = reinterpret_cast<VCursor*>(c);
    auto* vt = reinterpret_cast<VTab*>(c->pVtab);
    try {
        cur->lookupMode = false;
        if (idxNum > kScan && argc == 1 && lookupRows(*vt, idxNum - 1, argv[0], cur->lookup)) {
            cur->lookupMode = true;
            cur->lookupNext = 0;
            nextLookupRow(*cur);
            return SQLITE_OK;
        }
        cur->reader->rewind();
        cur->rowid = 0;
        cur->eof = !cur->reader->next();
    } catch (const Exception& e) {
        return setError(c->pVtab, e.message());
    }
    return SQLITE_OK;
}

int vtNext(sqlite3_vtab_cursor* c)
{
    auto* cur = reinterpret_cast<VCursor*>(c);
    try {
        if (cur->lookupMode) {
            nextLookupRow(*cur);
            return SQLITE_OK;
        }
        ++cur->rowid;
        cur->eof = !cur->reader->next();
    } catch (const Exception& e) {
        return setError(c->pVtab, e.message());
    }
    return SQLITE_OK;
}

int vtEof(sqlite3_vtab_cursor* c)
{
    return reinterpret_cast<VCursor*>(c)->eof ? 1 : 0;
}

int vtColumn(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int i)
{
    auto* cur = reinterpret_cast<VCursor*>(c);
    try {
        resultVariant(ctx, cur->reader->value(i));
    } catch (const Exception& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int vtRowid(sqlite3_vtab_cursor* c, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<VCursor*>(c)->rowid;
    return SQLITE_OK;
}

sqlite3_module tableModule()
{
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = vtConnect;
    m.xConnect = vtConnect;
    m.xBestIndex = vtBestIndex;
    m.xDisconnect = vtDisconnect;
    m.xDestroy = vtDisconnect;
    m.xOpen = vtOpen;
    m.xClose = vtClose;
    m.xFilter = vtFilter;
    m.xNext = vtNext;
    m.xEof = vtEof;
    m.xColumn = vtColumn;
    m.xRowid = vtRowid;
    return m;
}

const sqlite3_module kTableModule = tableModule();

// upper() and lower() that know the Czech letters (SQLite's own know ASCII only).
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const void* p = sqlite3_value_text16(argv[0]);
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString s = QString(reinterpret_cast<const QChar*>(p), bytes / 2);
    const QString r = upper ? s.toUpper() : s.toLower();
    sqlite3_result_text16(ctx, r.utf16(), int(r.size() * 2), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { caseFunction(ctx, argc, argv, true); }
void lowerFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { caseFunction(ctx, argc, argv, false); }

// ---------------------------------------------------------------------------------------
// Cursors.

QByteArray rowNumberId(qint64 n)
{
    return QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
}

// Rows of a table file read straight from its reader. A row's identity is its number among
// the rows of the file (0-based), as SQLite's rowid of the table's virtual table.
class TableCursor : public RowCursor {
public:
    explicit TableCursor(std::unique_ptr<TableReader> reader) : reader_(std::move(reader)) {}
    const FieldDefs& fields() const override { return reader_->fields(); }
    bool next() override
    {
        ++row_;
        return reader_->next();
    }
    QVariant value(int index) const override { return reader_->value(index); }
    QByteArray rowId() const override { return rowNumberId(row_); }

private:
    std::unique_ptr<TableReader> reader_;
    qint64 row_ = -1;
};

void bindVariant(sqlite3_stmt* st, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    auto bindText = [&](const QString& s) { sqlite3_bind_text16(st, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT); };
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        sqlite3_bind_int64(st, index, v.toLongLong());
        return;
    case QMetaType::Bool:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    // Dates and times as the virtual tables give them, so that they compare.
    case QMetaType::QDate: bindText(v.toDate().toString(Qt::ISODate)); return;
    case QMetaType::QTime: bindText(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))); return;
    case QMetaType::QDateTime: bindText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))); return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        bindText(v.toString());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

struct DesktopConnection::Impl {
    QString directory;
    sqlite3* db = nullptr;
    // Virtual tables made so far: SQLite name (lower case) -> file path, size and time seen.
    struct Made {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    QHash<QString, Made> made;
    QHash<QString, FieldDefs> fieldsByTable;   // SQLite name (lower case) -> columns
    // The folder listings and container names the readers share.
    DirectoryCache cache;
    // Rows of the table files counted so far: path -> the count and the file's stamp. A job counts a source for its progress and then reads it; counting it
    // again for the next step, or again for the same step, reads the whole file once more.
    struct Counted {
        FileStamp stamp;
        qint64 rows;
    };
    QHash<QString, Counted> counted;

    ~Impl()
    {
        if (db)
            sqlite3_close_v2(db);
    }

    QString sqliteError() const { return QString::fromUtf8(sqlite3_errmsg(db)); }

    void exec(const QString& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "SQL error");
            sqlite3_free(err);
            throw EDatabaseError(msg);
        }
    }

    // Makes sure a virtual table named `name` reads `path` (again, when the file changed).
    void ensureTable(const QString& name, const QString& path)
    {
        const QString key = name.toLower();
        const QFileInfo fi(path);
        auto it = made.find(key);
        if (it != made.end()) {
            if (it->path == path && it->size == fi.size() && it->modified == fi.lastModified())
                return;
            exec(QStringLiteral("DROP TABLE temp.") + quoteIdentifier(name));
            made.erase(it);
            fieldsByTable.remove(key);
        }
        QString arg = path;
        arg.replace(QLatin1Char('\''), QLatin1String("''"));
        exec(QStringLiteral("CREATE VIRTUAL TABLE temp.") + quoteIdentifier(name) + QStringLiteral(" USING kelvor_table('")
             + arg + QStringLiteral("')"));
        made.insert(key, Made{path, fi.size(), fi.lastModified()});
        fieldsByTable.insert(key, openTableReader(path, &cache)->fields());
    }

    // The rows of the table file `path` that are not deleted (counted again when the file changed).
    qint64 rowsOf(const QString& path)
    {
        const auto it = counted.constFind(path);
        if (it != counted.constEnd() && it->stamp.holds(path))
            return it->rows;
        const FileStamp stamp = FileStamp::of(path);
        const auto reader = openTableReader(path, &cache);
        qint64 n = 0;
        while (reader->next())
            ++n;
        counted.insert(path, Counted{stamp, n});
        return n;
    }

    // The query with its table names resolved to virtual tables that exist. Every word of
    // it may name a table: the directory is looked at once for all of them.
    QString prepareSql(const QString& sql)
    {
        listFiles();
        LocalSqlText text(sql, [this](const QString& name) { return tableFileOf(name); });
        for (const auto& t : text.tables())
            ensureTable(t.sqliteName, t.path);
        return text.rewritten();
    }

    // The directory's file names, listed again when the directory changed (or had changed so
    // shortly before it was listed that another change in the same tick of the file system's
    // clock would not show), and the table files names were found to refer to in that listing.
    mutable QStringList files;
    mutable FileStamp filesListed;
    mutable QHash<QString, QString> tableFiles;   // by the case-folded name
    void listFiles() const
    {
        if (!filesListed.holds(directory)) {
            filesListed = FileStamp::of(directory);
            files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
            tableFiles.clear();
        }
    }
    QString tableFileOf(const QString& name) const
    {
        const QString key = name.toCaseFolded();
        auto it = tableFiles.constFind(key);
        if (it == tableFiles.constEnd())
            it = tableFiles.insert(key, findTableFile(directory, files, name));
        return *it;
    }
    QString resolve(const QString& name) const
    {
        listFiles();
        return tableFileOf(name);
    }
};

namespace {

// While a statement of the caller is prepared: it may read tables and call functions, nothing
// else (no ATTACH, PRAGMA, CREATE, INSERT, ...). The connection's own statements (the virtual
// tables it makes) are prepared outside it.
class ReadOnlyAuthorizer {
public:
    explicit ReadOnlyAuthorizer(sqlite3* db) : db_(db) { sqlite3_set_authorizer(db_, &authorize, &denied_); }
    ~ReadOnlyAuthorizer() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
    ReadOnlyAuthorizer(const ReadOnlyAuthorizer&) = delete;
    ReadOnlyAuthorizer& operator=(const ReadOnlyAuthorizer&) = delete;
    bool denied() const { return denied_; }

private:
    static int authorize(void* denied, int action, const char*, const char*, const char*, const char*)
    {
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            *static_cast<bool*>(denied) = true;
            return SQLITE_DENY;
        }
    }

    sqlite3* db_;
    bool denied_ = false;
};

// Rows of an SQL query run on SQLite. With `keyColumn` the first column is the row's
// identity (the rowid of a table), hidden from the fields.
class SqliteCursor : public RowCursor {
public:
    SqliteCursor(DesktopConnection::Impl& c, const QString& sql, const QVector<QVariant>& params = {},
                 bool keyColumn = false)
        : conn_(c), offset_(keyColumn ? 1 : 0)
    {
        const QString prepared = c.prepareSql(sql);
        {
            ReadOnlyAuthorizer guard(c.db);
            const void* tail = nullptr;
            const int rc = sqlite3_prepare16_v2(c.db, prepared.utf16(), int(prepared.size() * 2), &st_, &tail);
            if (guard.denied() || (st_ && !sqlite3_stmt_readonly(st_))) {
                sqlite3_finalize(st_);   // VACUUM INTO passes the authorizer but is no read
                st_ = nullptr;
                throw EDatabaseError(QStringLiteral("Tabulky v adresáři %1 jsou jen pro čtení:\n%2")
                                         .arg(QDir::toNativeSeparators(c.directory), sql));
            }
            if (rc != SQLITE_OK)
                throw EDatabaseError(c.sqliteError() + QStringLiteral("\n") + sql);
            if (!st_)
                throw EDatabaseError(QStringLiteral("Prázdný dotaz"));
            if (hasAnotherStatement(c.db, prepared, tail)) {
                sqlite3_finalize(st_);
                st_ = nullptr;
                throw EDatabaseError(QStringLiteral("Dotaz smí obsahovat jen jeden příkaz:\n%1").arg(sql));
            }
        }
        for (int i = 0; i < params.size(); ++i)
            bindVariant(st_, i + 1, params[i]);
        step();   // the first row decides the types of expression columns
        const int n = sqlite3_column_count(st_);
        fields_.reserve(n);
        for (int i = offset_; i < n; ++i)
            fields_.append(describe(i));
        pendingFirst_ = true;
    }
    ~SqliteCursor() override { sqlite3_finalize(st_); }

    const FieldDefs& fields() const override { return fields_; }

    bool next() override
    {
        if (pendingFirst_)
            pendingFirst_ = false;
        else if (hasRow_)
            step();
        return hasRow_;
    }

    QVariant value(int index) const override
    {
        if (!hasRow_ || index < 0 || index >= fields_.size())
            return {};
        return columnValue(st_, index + offset_, fields_[index].type);
    }

    QByteArray rowId() const override
    {
        return offset_ && hasRow_ ? rowNumberId(sqlite3_column_int64(st_, 0)) : QByteArray();
    }

private:
    // Whether anything but blanks, semicolons and comments follows the first statement.
    static bool hasAnotherStatement(sqlite3* db, const QString& text, const void* tail)
    {
        const auto* end = reinterpret_cast<const char16_t*>(text.utf16() + text.size());
        const auto* rest = static_cast<const char16_t*>(tail);
        while (rest && rest < end) {
            sqlite3_stmt* next = nullptr;
            const void* after = nullptr;
            const int rc = sqlite3_prepare16_v2(db, rest, int((end - rest) * 2), &next, &after);
            sqlite3_finalize(next);
            if (rc != SQLITE_OK || next)
                return true;
            if (after == rest)
                break;
            rest = static_cast<const char16_t*>(after);
        }
        return false;
    }

    void step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            hasRow_ = true;
        } else if (rc == SQLITE_DONE) {
            hasRow_ = false;
        } else {
            hasRow_ = false;
            throw EDatabaseError(conn_.sqliteError());
        }
    }

    FieldDef describe(int i) const
    {
        FieldDef def;
        const char* table = sqlite3_column_table_name(st_, i);
        const char* origin = sqlite3_column_origin_name(st_, i);
        if (table && origin) {
            const auto it = conn_.fieldsByTable.constFind(QString::fromUtf8(table).toLower());
            if (it != conn_.fieldsByTable.constEnd()) {
                const QString col = QString::fromUtf8(origin);
                for (const FieldDef& f : *it)
                    if (f.name.compare(col, Qt::CaseInsensitive) == 0) {
                        def = f;
                        break;
                    }
            }
        }
        if (def.type == ftUnknown) {
            switch (hasRow_ ? sqlite3_column_type(st_, i) : SQLITE_NULL) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st_, i);
                def.type = (v >= INT_MIN && v <= INT_MAX) ? ftInteger : ftLargeint;
                break;
            }
            case SQLITE_FLOAT: def.type = ftFloat; break;
            case SQLITE_BLOB: def.type = ftBlob; break;
            default: def.type = ftString; break;
            }
        }
        def.name = QString::fromUtf8(sqlite3_column_name(st_, i));
        return def;
    }

    DesktopConnection::Impl& conn_;
    int offset_ = 0;
    sqlite3_stmt* st_ = nullptr;
    FieldDefs fields_;
    bool hasRow_ = false;
    bool pendingFirst_ = false;
};

} // namespace

DesktopConnection::DesktopConnection(const QString& directory) : d(std::make_unique<Impl>())
{
    const QFileInfo fi(directory);
    if (!fi.exists() || !fi.isDir())
        throw EDatabaseError(QStringLiteral("Adresář '%1' neexistuje").arg(QDir::toNativeSeparators(directory)));
    d->directory = fi.absoluteFilePath();
    if (sqlite3_open_v2(":memory:", &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("SQLite: ") + d->sqliteError());
    d->exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
    sqlite3_create_module(d->db, "kelvor_table", &kTableModule, &d->cache);
    sqlite3_create_function16(d->db, u"upper", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr, nullptr);
    sqlite3_create_function16(d->db, u"lower", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr, nullptr);
}

DesktopConnection::~DesktopConnection() = default;

const QString& DesktopConnection::directory() const
{
    return d->directory;
}

QString DesktopConnection::tablePath(const QString& tableName) const
{
    return d->resolve(tableName);
}

std::unique_ptr<RowCursor> DesktopConnection::openQuery(const QString& sql)
{
    // "select * from <table>" is read straight from the file.
    const QString single = LocalSqlText::singleTableOf(sql);
    if (!single.isEmpty())
        return openTable(single);
    // "select count(*) from <table>" answers from the counted rows of the file.
    const QString counted = LocalSqlText::countedTableOf(sql);
    if (!counted.isEmpty())
        return std::make_unique<SqliteCursor>(*d, QStringLiteral("select ?1 as \"count(*)\""),
                                              QVector<QVariant>{QVariant(d->rowsOf(tablePathOf(counted)))});
    return std::make_unique<SqliteCursor>(*d, sql);
}

void DesktopConnection::execute(const QString& sql)
{
    const QString trimmed = sql.trimmed();
    if (trimmed.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
        SqliteCursor cursor(*d, sql);
        return;
    }
    throw EDatabaseError(QStringLiteral("Tabulky v adresáři %1 jsou jen pro čtení:\n%2")
                             .arg(QDir::toNativeSeparators(d->directory), sql));
}

qint64 DesktopConnection::countRows(const QString& selectSql)
{
    const QString single = LocalSqlText::singleTableOf(selectSql);
    if (!single.isEmpty())
        return d->rowsOf(tablePathOf(single));
    SqliteCursor cursor(*d, QStringLiteral("select count(*) from (") + statementText(selectSql) + QStringLiteral(")"));
    return cursor.next() ? cursor.value(0).toLongLong() : 0;
}

FieldDefs DesktopConnection::describeTable(const QString& tableName)
{
    return openTable(tableName)->fields();
}

QString DesktopConnection::tablePathOf(const QString& tableName) const
{
    const QString path = d->resolve(tableName);
    if (path.isEmpty())
        throw EDatabaseError(QStringLiteral("Tabulka '%1' v adresáři %2 neexistuje")
                                 .arg(tableName, QDir::toNativeSeparators(d->directory)));
    return path;
}

std::unique_ptr<RowCursor> DesktopConnection::openTable(const QString& tableName)
{
    return std::make_unique<TableCursor>(openTableReader(tablePathOf(tableName), &d->cache));
}

std::unique_ptr<RowWriter> DesktopConnection::openWriter(const QString& tableName, const FieldDefs&)
{
    throw EDatabaseError(QStringLiteral("Tabulka '%1' v adresáři %2 je jen pro čtení")
                             .arg(tableName, QDir::toNativeSeparators(d->directory)));
}

QString DesktopConnection::quoteTableName(const QString& tableName) const
{
    return isPlainIdentifier(tableName) ? tableName : quoteIdentifier(tableName);
}

std::unique_ptr<RowCursor> DesktopConnection::openSelect(const SelectRequest& r)
{
    std::unique_ptr<RowCursor> cursor;
    if (!r.table.isEmpty()) {
        if (!r.narrowed()) {
            cursor = openTable(r.table);
        } else {
            const QString table = quoteTableName(r.table);
            if (d->resolve(r.table).isEmpty())
                openTable(r.table);   // the error naming the table
            cursor = std::make_unique<SqliteCursor>(*d, QStringLiteral("select rowid, * from ") + table + r.narrowingSql(),
                                                    r.whereParams, true);
        }
    } else if (!r.narrowed() && r.sqlParams.isEmpty()) {
        cursor = openQuery(r.sql);
    } else if (!r.narrowed()) {
        cursor = std::make_unique<SqliteCursor>(*d, r.sql, r.sqlParams);
    } else {
        cursor = std::make_unique<SqliteCursor>(*d, QStringLiteral("select * from (") + statementText(r.sql) + QStringLiteral(")") + r.narrowingSql(),
                                                r.sqlParams + r.whereParams);
    }
    skipRows(*cursor, r.skip);
    return cursor;
}

qint64 DesktopConnection::countSelect(const SelectRequest& r)
{
    QString sql;
    if (!r.table.isEmpty()) {
        if (r.where.isEmpty())
            return countRows(QStringLiteral("select * from ") + quoteTableName(r.table));
        if (d->resolve(r.table).isEmpty())
            openTable(r.table);
        sql = QStringLiteral("select count(*) from ") + quoteTableName(r.table);
    } else {
        if (r.where.isEmpty() && r.sqlParams.isEmpty())
            return countRows(r.sql);
        sql = QStringLiteral("select count(*) from (") + statementText(r.sql) + QStringLiteral(")");
    }
    if (!r.where.isEmpty())
        sql += QStringLiteral(" where ") + r.where;
    SqliteCursor cursor(*d, sql, r.sqlParams + r.whereParams);
    return cursor.next() ? cursor.value(0).toLongLong() : 0;
}

FieldDefs DesktopConnection::describeQuery(const QString& sql, const QVector<QVariant>& params)
{
    if (params.isEmpty())
        return openQuery(sql)->fields();
    return SqliteCursor(*d, sql, params).fields();
}

IndexDefs DesktopConnection::describeIndexes(const QString& tableName)
{
    return openTableReader(tablePathOf(tableName), &d->cache)->indexDefs();
}
