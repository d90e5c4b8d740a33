#pragma once
// Writes dBASE/FoxPro tables row by row: Visual FoxPro tables with .FPT memo files, optionally
// bound to a database container (.DBC) that keeps their long field names, and plain
// FoxBASE/dBASE III tables without memos. Rows go straight to the file, so memory stays flat
// whatever the size of the table.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QDate>

namespace sampledata {

// One column. The type letters are FoxPro's:
//   C text (length characters), N and F numbers (length = width, decimals), D date, L logical,
//   M memo (text, or bytes when `binary`), G general (bytes), I 32-bit integer,
//   T date and time, B double, Y currency.
struct DbfField {
    QString name;          // the whole name; the header keeps a 10-character form of it
    char type = 'C';
    int length = 0;        // C, N, F; the other types have a fixed length
    int decimals = 0;      // N, F
    bool binary = false;   // M: the bytes are stored as they are, without code page
};

// Values given to DbfWriter::append, one per field, an invalid QVariant being Null:
//   C       QString, encoded in the table's code page; at most `length` bytes
//   N, F    a number, written with the field's decimals (Null: blanks)
//   D       QDate (Null: blanks); a QByteArray of 8 bytes is written as it stands, so that
//           a damaged date can be made on purpose
//   L       bool (Null: a blank)
//   M       QString for a text memo, QByteArray for a binary one (Null or empty: no memo)
//   G       QByteArray
//   I       an integer (Null: 0; the format has no Null)
//   T       QDateTime (Null: zero bytes)
//   B, Y    a number (Null: 0)
// A value that does not fit its field throws EInOutError naming the file, the row and the
// field.
class DbfWriter {
public:
    enum class Flavor {
        VisualFoxPro,   // version byte 0x30, memos in a .FPT file, 263-byte container link
        FoxBase         // version byte 0x03, no memo types
    };

    struct Options {
        Flavor flavor = Flavor::VisualFoxPro;
        unsigned char codePageMark = 0xC8;   // Windows-1250
        QString containerLink;               // the .DBC, relative to the table; empty for a free table
        QString memoPath;                    // default: the table's path with .fpt (.FPT) for .dbf (.DBF)
        bool databaseContainer = false;      // the file is itself a .DBC
        int memoBlockSize = 64;
        QDate lastUpdate = QDate(2024, 1, 31);   // fixed, so that equal input gives equal files
    };

    // Creates (replaces) the table file and, when a field needs it, the memo file. Throws
    // EInOutError naming the file when it cannot be written, or when a field is not valid for
    // the flavor.
    DbfWriter(const QString& path, const QVector<DbfField>& fields, const Options& options);
    DbfWriter(const QString& path, const QVector<DbfField>& fields);
    // Finishes the files when finish() was not called; never throws.
    ~DbfWriter();
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    void append(const QVector<QVariant>& values);
    // Writes the row count and the end mark and closes the files. Throws EInOutError.
    void finish();

    const QString& path() const { return path_; }
    const QVector<DbfField>& fields() const { return fields_; }
    // The names the header holds: the first 10 characters in upper case, made unique as
    // Visual FoxPro does (a later name sharing the first 10 characters becomes its first
    // characters followed by a sequence number, 10 characters in all).
    const QStringList& headerNames() const { return headerNames_; }
    qint64 rowCount() const { return rows_; }

    // The 10-character header names for a list of whole names, as described above.
    static QStringList shortNames(const QStringList& names);

private:
    void writeHeader();
    QByteArray memoPointer(const QVariant& value, const DbfField& field, int column);
    [[noreturn]] void valueError(int column, const QString& what) const;
    void write(QFile& file, const QByteArray& bytes);

    QString path_;
    QVector<DbfField> fields_;
    QVector<int> offsets_;
    QStringList headerNames_;
    Options options_;
    QFile file_;
    QFile memo_;
    bool hasMemo_ = false;
    quint32 nextMemoBlock_ = 0;
    int recordLength_ = 1;
    qint64 rows_ = 0;
    bool finished_ = false;
    QByteArray record_;
};

// The database container of a set of Visual FoxPro tables: a table itself (with its memo
// file .DCT) holding a 'Database' row, one 'Table' row per table and that table's 'Field'
// rows in column order, names in lower case. Tables written with
// Options::containerLink = the container's file name point to it.
class DbcWriter {
public:
    explicit DbcWriter(const QString& path);
    void addTable(const QString& tableName, const QVector<DbfField>& fields);
    // Writes the container. Throws EInOutError.
    void finish();

private:
    struct Table {
        QString name;
        QStringList fieldNames;
    };
    QString path_;
    QVector<Table> tables_;
};

} // namespace sampledata
