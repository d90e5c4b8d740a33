#pragma once
// Reader of a Paradox table (.DB) and its blob file (.MB).
//
// pxlib reads the header and the records. Values are decoded here from the raw record bytes,
// texts with the table's own code page (the header's code page, Windows-1250 when it names none
// we know), so that a .DB behaves like a .DBF. Blob values are read from the .MB here as well:
// pxlib 0.6.8 overruns a stack buffer while opening any .MB and aborts the process.

#include "platform/db/desktop/TableReader.h"
#include "platform/text/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <memory>

class ParadoxReader final : public TableReader {
public:
    // Opens the table and, when it has blob columns, the .MB beside it (any case of the name).
    // Throws EDatabaseError naming the file when it is missing, not a Paradox table or damaged.
    explicit ParadoxReader(const QString& path);
    ~ParadoxReader() override;

    QString fileName() const override { return path_; }
    const FieldDefs& fields() const override { return fields_; }
    qint64 physicalRowCount() const override { return rowCount_; }

    void rewind() override { row_ = -1; }
    bool next() override;
    QVariant value(int index) override;

    const CodePage& codePage() const { return codePage_; }
    // The blob file found beside the table; empty when there is none.
    QString blobFileName() const { return blobPath_; }

private:
    struct Document;   // the pxlib handle with its error log

    QString describe(const QString& problem) const;
    QString describeField(int index, const QString& problem) const;
    void checkHeader();
    void readFieldDefs();
    void openBlobFile();
    QVariant blobValue(int index, const char* data);
    QByteArray readBlobFile(int index, quint32 pointer, quint32 size);

    QString path_;
    qint64 fileSize_ = 0;
    std::unique_ptr<Document> doc_;
    CodePage codePage_;
    FieldDefs fields_;
    QVector<int> rawTypes_;     // pxlib's type code of each column
    QVector<int> offsets_;      // where each column starts in a record
    QVector<int> lengths_;      // bytes each column takes in a record
    int recordSize_ = 0;
    int blockSize_ = 0;
    int fileBlocks_ = 0;
    qint64 rowCount_ = 0;
    qint64 row_ = -1;           // record number of the current row; -1 before the first
    bool onRow_ = false;
    QByteArray record_;

    QString blobPath_;
    QFile blobFile_;
    qint64 blobSize_ = 0;
    QString blobError_;         // why the blob file could not be opened
};
