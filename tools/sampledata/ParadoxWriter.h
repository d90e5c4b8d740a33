#pragma once
// Writes a Paradox table (.DB) row by row through pxlib. Text is stored in the table's code
// page (Windows-1250 unless told otherwise). With `keyFields` the table is keyed: its first so
// many fields are its primary key (pxlib writes no primary index file beside it, and keeps the
// rows in the order they are appended).

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace sampledata {

// One column. Type letters are Paradox's: A alpha (length characters), S short integer,
// I long integer, N number (double), D date, L logical.
struct ParadoxField {
    QString name;
    char type = 'A';
    int length = 0;   // A only
};

// Values given to ParadoxWriter::append, one per field, an invalid QVariant being Null (the
// format keeps Null as zero bytes, so an empty text is Null too): A QString, S and I
// integers, N a number, D QDate, L bool. A value that does not fit throws EInOutError naming
// the file, the row and the field.
class ParadoxWriter {
public:
    ParadoxWriter(const QString& path, const QVector<ParadoxField>& fields, int codePage = 1250, int keyFields = 0);
    ~ParadoxWriter();   // closes the table if finish() was not called; never throws
    ParadoxWriter(const ParadoxWriter&) = delete;
    ParadoxWriter& operator=(const ParadoxWriter&) = delete;

    void append(const QVector<QVariant>& values);
    void finish();

    qint64 rowCount() const { return rows_; }

private:
    [[noreturn]] void valueError(int column, const QString& what) const;

    struct Document;
    QString path_;
    QVector<ParadoxField> fields_;
    QVector<int> offsets_;
    int codePage_;
    std::unique_ptr<Document> doc_;
    QByteArray record_;
    qint64 rows_ = 0;
};

} // namespace sampledata
