#pragma once
// Reader of dBASE III/IV/level 7, FoxPro 2.x and Visual FoxPro tables (.DBF) and their memo
// files (.FPT, .DBT).

#include "platform/db/desktop/DbfMemo.h"
#include "platform/db/desktop/TableReader.h"
#include "platform/text/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <memory>
#include <vector>

class DirectoryCache;

class DbfReader final : public TableReader {
public:
    // Reads the header; throws EDatabaseError naming the file when it is missing, truncated or
    // damaged. With `longNames` a Visual FoxPro table bound to a database container takes its
    // long field names from the container (off when the container itself is read).
    // With `files` the container and the memo file are looked for in its listings and the
    // long names come from its containers read once.
    DbfReader(const QString& path, bool longNames, DirectoryCache* files = nullptr);

    QString fileName() const override { return path_; }
    const FieldDefs& fields() const override { return defs_; }
    qint64 physicalRowCount() const override { return rowCount_; }
    void rewind() override;
    bool next() override;
    QVariant value(int index) override;
    bool canSeek() const override { return true; }
    bool seek(qint64 row) override;
    qint64 currentRow() const override { return record_ ? row_ : -1; }
    // The tags of the production index file (FoxPro's structural .CDX, dBASE's .MDX) that
    // the header says the table has.
    IndexDefs indexDefs() override;

private:
    enum class Kind : unsigned char {
        Char, VarChar, VarBinary, Numeric, Date, Logical, Memo, Integer, Integer7, Currency,
        DateTime, Timestamp7, Double, Double7, NullFlags,
    };
    struct Column {
        QString name;
        unsigned char type = 0;
        unsigned char flags = 0;
        Kind kind = Kind::Char;
        FieldType fieldType = ftUnknown;
        int offset = 0;   // in the record; the deletion flag is byte 0
        int width = 0;
        int decimals = 0;
        int nullBit = -1; // bit of _NullFlags saying Null
        int varBit = -1;  // bit of _NullFlags saying the value is shorter than the width
    };

    void readHeader(bool longNames);
    void buildFieldDefs();
    void locateMemoFile();
    // Returns the position of the end mark of the descriptors.
    int readDescriptors(const QByteArray& header, bool level7, bool visualFoxPro);
    void assignNullBits();
    void applyContainerNames(const QByteArray& header, qint64 backlinkOffset);
    void fillBuffer();
    [[noreturn]] void fail(const QString& text) const;
    [[noreturn]] void badValue(const Column& column, const QString& what, const QString& text) const;
    static QString rawText(const char* bytes, int length);
    QString describe(const Column& column) const;

    QVariant numericValue(const Column& column, const char* p) const;
    QVariant dateValue(const char* p) const;
    QVariant memoValue(const Column& column, const char* p);
    bool bit(int index) const;

    QString path_;
    DirectoryCache* files_ = nullptr;
    QFile file_;
    CodePage codePage_;
    unsigned char version_ = 0;
    unsigned char tableFlags_ = 0;
    qint64 headerLength_ = 0;
    int recordLength_ = 0;
    qint64 rowCount_ = 0;
    std::vector<Column> columns_;
    std::vector<int> visible_;      // column of each reported field
    int nullFlagsOffset_ = -1;
    int nullFlagsWidth_ = 0;
    FieldDefs defs_;

    // Memo file, opened at the first memo read.
    QString memoPath_;              // empty when the table has none
    QString memoExpected_;          // the name it should have, for the message
    DbfMemoFile::Format memoFormat_ = DbfMemoFile::Format::Fpt;
    std::unique_ptr<DbfMemoFile> memo_;

    // Rows are read in chunks of whole records.
    QByteArray buffer_;
    QByteArray single_;   // the row read by seek() when it lies outside the buffer
    qint64 bufferFirstRow_ = 0;
    qint64 bufferRows_ = 0;
    qint64 row_ = -1;               // current physical row; -1 before the first
    const char* record_ = nullptr;
};
