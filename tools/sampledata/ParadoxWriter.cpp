#include "tools/sampledata/ParadoxWriter.h"

#include "platform/Exception.h"
#include "platform/db/desktop/PxLibrary.h"
#include "platform/text/CodePage.h"
#include "tools/sampledata/WriterErrors.h"

#include <QFile>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace sampledata {

namespace {

int fieldLength(const ParadoxField& field)
{
    switch (field.type) {
    case 'A': return field.length;
    case 'S': return 2;
    case 'I': return 4;
    case 'N': return 8;
    default: return 0;
    }
}

char pxType(char type)
{
    switch (type) {
    case 'A': return pxfAlpha;
    case 'S': return pxfShort;
    case 'I': return pxfLong;
    case 'N': return pxfNumber;
    default: return 0;
    }
}

} // namespace

struct ParadoxWriter::Document {
    pxdoc_t* px = nullptr;
    FILE* file = nullptr;   // ours: pxlib writes through it and leaves closing it to us
    QString lastError;
    bool open = false;

    Document()
    {
        px = PX_new3(&onError, nullptr, nullptr, nullptr, this);
        if (!px)
            throw EInOutError(QStringLiteral("pxlib cannot create a table handle"));
    }
    ~Document()
    {
        if (open)
            PX_close(px);
        PX_delete(px);
        if (file)
            std::fclose(file);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void close()
    {
        if (open) {
            open = false;
            PX_close(px);
        }
        if (file) {
            const bool failed = std::fclose(file) != 0;
            file = nullptr;
            if (failed)
                throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    QString name;
    QString error() const { return lastError.isEmpty() ? QStringLiteral("unknown error") : lastError; }

private:
    static void onError(pxdoc_t*, int level, const char* message, void* user) noexcept
    {
        if (level == PX_Warning || !user || !message)
            return;
        try {
            static_cast<Document*>(user)->lastError = QString::fromLocal8Bit(message);
        } catch (...) {
        }
    }
};

ParadoxWriter::ParadoxWriter(const QString& path, const QVector<ParadoxField>& fields, int codePage, int keyFields)
    : path_(path), fields_(fields), codePage_(codePage)
{
    PxLibrary::boot();
    if (fields_.isEmpty())
        throw EInOutError(QStringLiteral("%1: a table needs at least one field").arg(path_));
    if (keyFields < 0 || keyFields > fields_.size())
        throw EInOutError(QStringLiteral("%1: a key of %2 fields in a table of %3").arg(path_).arg(keyFields).arg(fields_.size()));
    int recordLength = 0;
    for (const ParadoxField& field : fields_) {
        const QString where = QStringLiteral("%1: field %2").arg(path_, field.name);
        if (field.name.isEmpty() || field.name.size() > 25 || field.name.toLatin1() != field.name.toUtf8())
            throw EInOutError(QStringLiteral("%1: the name is not a valid field name").arg(where));
        if (pxType(field.type) == 0)
            throw EInOutError(QStringLiteral("%1: unknown field type %2").arg(where, QString(QLatin1Char(field.type))));
        if (field.type == 'A' && (field.length < 1 || field.length > 255))
            throw EInOutError(QStringLiteral("%1: text length %2 is out of range").arg(where).arg(field.length));
        offsets_ << recordLength;
        recordLength += fieldLength(field);
    }
    record_.resize(recordLength);

    doc_ = std::make_unique<Document>();
    doc_->name = path_;
    // The file is opened here, before pxlib takes the field list: a table that cannot be
    // created leaves nothing behind in pxlib's hands.
    doc_->file = std::fopen(QFile::encodeName(path_).constData(), "w+b");
    if (!doc_->file)
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    pxdoc_t* px = doc_->px;
    // pxlib owns the field list once the table is created and frees it with its own allocator.
    auto* pxFields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(fields_.size()), "field list"));
    if (!pxFields)
        throw EInOutError(QStringLiteral("%1: out of memory").arg(path_));
    for (int i = 0; i < fields_.size(); ++i) {
        const QByteArray name = fields_.at(i).name.toLatin1();
        auto* copy = static_cast<char*>(px->malloc(px, size_t(name.size()) + 1, "field name"));
        if (!copy) {
            for (int j = 0; j < i; ++j)
                px->free(px, pxFields[j].px_fname);
            px->free(px, pxFields);
            throw EInOutError(QStringLiteral("%1: out of memory").arg(path_));
        }
        std::memcpy(copy, name.constData(), size_t(name.size()) + 1);
        pxFields[i].px_fname = copy;
        pxFields[i].px_ftype = pxType(fields_.at(i).type);
        pxFields[i].px_flen = fieldLength(fields_.at(i));
        pxFields[i].px_fdc = 0;
    }
    if (PX_create_fp(px, pxFields, int(fields_.size()), doc_->file, keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0)
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(path_, doc_->error()));
    doc_->open = true;
    PX_set_value(px, "codepage", float(codePage_));
    if (keyFields > 0)
        PX_set_value(px, "numprimkeys", float(keyFields));
}

ParadoxWriter::~ParadoxWriter() = default;

void ParadoxWriter::valueError(int column, const QString& what) const
{
    throwValueError(path_, rows_ + 1, fields_.at(column).name, what);
}

void ParadoxWriter::append(const QVector<QVariant>& values)
{
    if (!doc_ || !doc_->open)
        throw EInOutError(QStringLiteral("%1: the table is already finished").arg(path_));
    checkValueCount(path_, rows_ + 1, values.size(), fields_.size());
    pxdoc_t* px = doc_->px;
    const CodePage codePage = CodePage::fromWindowsCodePage(codePage_);
    record_.fill('\0');
    for (int i = 0; i < fields_.size(); ++i) {
        const ParadoxField& field = fields_.at(i);
        const QVariant& value = values.at(i);
        if (!value.isValid() || value.isNull())
            continue;
        char* out = record_.data() + offsets_.at(i);
        switch (field.type) {
        case 'A': {
            QByteArray bytes = codePage.encode(value.toString());
            if (bytes.size() > field.length)
                valueError(i, QStringLiteral("%1 bytes do not fit into %2").arg(bytes.size()).arg(field.length));
            if (bytes.contains('\0'))
                valueError(i, QStringLiteral("a text cannot hold a zero byte"));
            if (!bytes.isEmpty())
                PX_put_data_alpha(px, out, field.length, bytes.data());
            break;
        }
        case 'S': case 'I': {
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            const qlonglong limit = field.type == 'S' ? 32767 : 2147483647;
            // The smallest value of each width is the format's Null.
            if (!ok || number > limit || number < -limit)
                valueError(i, QStringLiteral("%1 is not a %2-bit integer").arg(value.toString()).arg(field.type == 'S' ? 16 : 32));
            if (field.type == 'S')
                PX_put_data_short(px, out, 2, short(number));
            else
                PX_put_data_long(px, out, 4, int(number));
            break;
        }
        case 'N': {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                valueError(i, QStringLiteral("%1 is not a number").arg(value.toString()));
            PX_put_data_double(px, out, 8, number);
            break;
        }
        }
    }
    if (PX_put_record(px, record_.data()) < 0)
        throw EInOutError(QStringLiteral("Cannot write %1, row %2: %3").arg(path_).arg(rows_ + 1).arg(doc_->error()));
    ++rows_;
}

void ParadoxWriter::finish()
{
    if (doc_)
        doc_->close();
}

} // namespace sampledata
