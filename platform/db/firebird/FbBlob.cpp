#include "platform/db/firebird/FbBlob.h"

#include "platform/db/firebird/FbError.h"

#include <algorithm>

namespace fb {

namespace {

constexpr int maxSegment = 65535;

// An open blob; closed (read) or cancelled (unfinished write) when it goes.
class BlobHandle {
public:
    explicit BlobHandle(bool writing) : writing_(writing) {}
    ~BlobHandle()
    {
        if (handle_) {
            Status status;
            if (writing_)
                isc_cancel_blob(status, &handle_);
            else
                isc_close_blob(status, &handle_);
        }
    }
    BlobHandle(const BlobHandle&) = delete;
    BlobHandle& operator=(const BlobHandle&) = delete;

    isc_blob_handle* ptr() { return &handle_; }
    void close()
    {
        Status status;
        if (isc_close_blob(status, &handle_))
            throwEngineError(status);
        handle_ = 0;
    }

private:
    isc_blob_handle handle_ = 0;
    bool writing_;
};

qint64 totalLength(isc_blob_handle* blob)
{
    Status status;
    const char items[] = {isc_info_blob_total_length};
    char result[32] = {};
    if (isc_blob_info(status, blob, sizeof items, items, sizeof result, result))
        return -1;
    if (result[0] != isc_info_blob_total_length)
        return -1;
    const short length = static_cast<short>(isc_vax_integer(result + 1, 2));
    return isc_vax_integer(result + 3, length);
}

} // namespace

QByteArray readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id)
{
    Status status;
    BlobHandle blob(false);
    if (isc_open_blob2(status, db, tr, blob.ptr(), &id, 0, nullptr))
        throwEngineError(status);

    QByteArray data;
    const qint64 expected = totalLength(blob.ptr());
    data.resize(expected >= 0 ? expected : maxSegment);
    qsizetype filled = 0;
    for (;;) {
        // A full buffer is grown only when the blob really goes on.
        char probe[1];
        const bool full = filled == data.size();
        char* target = full ? probe : data.data() + filled;
        const auto room = static_cast<unsigned short>(full ? 1 : std::min<qsizetype>(maxSegment, data.size() - filled));
        unsigned short got = 0;
        if (isc_get_segment(status, blob.ptr(), &got, room, target) && status.vector[1] != isc_segment) {
            if (status.vector[1] == isc_segstr_eof)
                break;
            throwEngineError(status);
        }
        if (full && got) {
            data.resize(data.size() + std::max<qsizetype>(maxSegment, data.size() / 2));
            data[filled] = probe[0];
        }
        filled += got;
    }
    data.truncate(filled);
    blob.close();
    return data;
}

ISC_QUAD writeBlob(isc_db_handle* db, isc_tr_handle* tr, const QByteArray& data)
{
    Status status;
    BlobHandle blob(true);
    ISC_QUAD id{};
    if (isc_create_blob2(status, db, tr, blob.ptr(), &id, 0, nullptr))
        throwEngineError(status);
    for (qsizetype pos = 0; pos < data.size(); pos += maxSegment) {
        const auto length = static_cast<unsigned short>(std::min<qsizetype>(maxSegment, data.size() - pos));
        if (isc_put_segment(status, blob.ptr(), length, data.constData() + pos))
            throwEngineError(status);
    }
    blob.close();
    return id;
}

} // namespace fb
