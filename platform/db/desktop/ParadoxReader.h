#pragma once
// Reader of a Paradox table (.DB) and its blob file (.MB).
//
// pxlib reads the table header: the columns, their names and the code page. The rest is read
// here, because pxlib 0.6.8 cannot be trusted with it: it may follow a damaged chain of data
// blocks forever, miscounts an empty block, takes a short read for data, misreads a Null long
// integer, and overruns a stack buffer (aborting the process) while opening any .MB. So the
// file is checked before pxlib sees it, records are read from the data blocks walked at opening,
// and values are decoded from the record bytes, texts with the table's own code page
// (Windows-1250 when the header names none we know), so that a .DB behaves like a .DBF.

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

    void rewind() override;
    bool next() override;
    QVariant value(int index) override;
    // A keyed table's primary key: its first fields, as many as its header says.
    IndexDefs indexDefs() override;

    const CodePage& codePage() const { return codePage_; }
    // The blob file found beside the table; empty when there is none.
    QString blobFileName() const { return blobPath_; }

private:
    struct Document;   // the pxlib handle with its error log and memory
    struct Block {
        qint64 position;   // of the block's first record
        int records;
    };

    QString describe(const QString& problem) const;
    QString describeField(int index, const QString& problem) const;
    void scanFile();
    void readFieldDefs();
    void openBlobFile();
    void loadBlock();
    QVariant blobValue(int index, const char* data);
    QByteArray readBlobFile(int index, quint32 pointer, quint32 size);

    QString path_;
    QFile table_;
    qint64 fileSize_ = 0;
    std::unique_ptr<Document> doc_;
    CodePage codePage_;
    FieldDefs fields_;
    QVector<int> rawTypes_;     // pxlib's type code of each column
    QVector<int> offsets_;      // where each column starts in a record
    QVector<int> lengths_;      // bytes each column takes in a record
    int recordSize_ = 0;

    QVector<Block> blocks_;     // in the order of the block chain
    qint64 rowCount_ = 0;
    int block_ = 0;             // index into blocks_ of the current row
    int inBlock_ = -1;          // the current row's number inside its block
    int loadedBlock_ = -1;      // which block blockData_ holds
    QByteArray blockData_;
    qint64 rowNumber_ = 0;      // 1 for the first row, for messages
    bool onRow_ = false;

    QString blobPath_;
    QFile blobFile_;
    qint64 blobSize_ = 0;
    QString blobError_;         // why the blob file could not be opened
};
