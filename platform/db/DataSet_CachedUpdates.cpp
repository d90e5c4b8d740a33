// Cached updates of a dataset: the cache (UpdateCache.h) and the rows the dataset shows with it.
//
// Numbers: recNo() and rowAt() count the rows shown. Without a cache (or with one that hides
// nothing and holds no inserted row) they are the rows read; otherwise viewRowAt maps a shown
// number to a row read (dbRowAt) or to an inserted row of the cache.

#include "platform/db/DataSet.h"

#include "platform/Exception.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateCache.h"

#include <algorithm>

namespace {

bool editing(DataSetState s)
{
    return s == dsEdit || s == dsInsert;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The rows shown

bool DataSet::viewed() const
{
    if (!cache_)
        return false;
    return !cache_->empty() || !(updateRecordTypes_ & rtUnmodified);
}

void DataSet::prepareView()
{
    if (!cache_->viewStale())
        return;
    if (cache_->positionsMissing(updateRecordTypes_)) {
        // Where the changed rows are among the rows read now: read them through once.
        for (qint64 p = 1;; ++p) {
            const RowData* row = dbRowAt(p);
            if (!row)
                break;
            if (UpdateCache::Entry* e = cache_->find(row->id); e && e->status != usInserted)
                e->position = p;
        }
        for (UpdateCache::Entry* e : cache_->inOrder())
            if (e->position == 0)
                e->position = -1;
    }
    cache_->buildView(updateRecordTypes_);
}

qint64 DataSet::dbRowCount()
{
    if (dbCount_ < 0)
        dbCount_ = countRecords(database().connection());
    return dbCount_;
}

qint64 DataSet::viewCount()
{
    prepareView();
    const qint64 inserted = updateRecordTypes_ & rtInserted ? qint64(cache_->inserted().size()) : 0;
    if (updateRecordTypes_ & rtUnmodified)
        return std::max<qint64>(0, dbRowCount() - qint64(cache_->hidden().size())) + inserted;
    return qint64(cache_->shown().size()) + inserted;
}

qint64 DataSet::dbPositionOf(qint64 n)
{
    if (!viewed())
        return n;
    prepareView();
    if (updateRecordTypes_ & rtUnmodified) {
        qint64 p = n;
        for (qint64 h : cache_->hidden())
            if (h <= p)
                ++p;
            else
                break;
        return dbRowAt(p) ? p : 0;
    }
    const auto& shown = cache_->shown();
    return n <= qint64(shown.size()) ? shown[size_t(n - 1)] : 0;
}

const DataSet::RowData* DataSet::viewRowAt(qint64 n)
{
    prepareView();
    qint64 past = 0;   // shown rows read
    if (updateRecordTypes_ & rtUnmodified) {
        if (const qint64 p = dbPositionOf(n))
            return dbRowAt(p);
        past = std::max<qint64>(0, dbRowCount() - qint64(cache_->hidden().size()));
    } else {
        const auto& shown = cache_->shown();
        if (n <= qint64(shown.size()))
            return dbRowAt(shown[size_t(n - 1)]);
        past = qint64(shown.size());
    }
    const qint64 k = n - past - 1;
    const auto& inserted = cache_->inserted();
    if (!(updateRecordTypes_ & rtInserted) || k < 0 || k >= qint64(inserted.size()))
        return nullptr;
    return &cache_->find(inserted[size_t(k)])->row;
}

qint64 DataSet::shownNumber(qint64 n)
{
    if (!viewed())
        return n;
    prepareView();
    if (updateRecordTypes_ & rtUnmodified) {
        const auto& hidden = cache_->hidden();
        qint64 before = 0;
        for (qint64 h : hidden) {
            if (h < n)
                ++before;
            else if (h == n)
                ++n, ++before;
            else
                break;
        }
        return n - before;
    }
    const auto& shown = cache_->shown();
    return qint64(std::lower_bound(shown.begin(), shown.end(), n) - shown.begin()) + 1;
}

void DataSet::cacheRequestChanged()
{
    dbCount_ = -1;
    if (cache_)
        cache_->forgetPositions();
}

void DataSet::showAfterCacheChange(const QByteArray& id, qint64 position, qint64 at)
{
    invalidate();
    ++rowsVersion_;
    if (cache_)
        cache_->markStale();
    qint64 n = 0;
    if (!id.isEmpty()) {
        const qint64 expected = position > 0 ? shownNumber(position) : at;
        if (const RowData* row = rowAt(expected); row && row->id == id)
            n = expected;
        else if (position <= 0)
            n = findRowId(id);
    }
    bof_ = eof_ = false;
    if (n > 0 && goTo(n)) {
        bof_ = n == 1;
    } else if (at > 0 && goTo(at)) {
    } else if (const qint64 count = recordCount(); count > 0 && goTo(std::min(std::max<qint64>(at, 1), count))) {
        eof_ = true;
    } else {
        showEmpty();
    }
    notify(DataSource::DataSetChange);
}

// ---------------------------------------------------------------------------------------
// Changes into the cache

void DataSet::postToCache()
{
    if (state_ == dsInsert) {
        const QByteArray id = cache_->insert(record_).row.id;
        saved_.clear();
        setState(dsBrowse);
        // The new row is shown after the others (where it is not shown, the last row is).
        showAfterCacheChange(id, 0, viewCount());
        return;
    }
    const qint64 position = dbPositionOf(recNo_);
    if (UpdateCache::Entry* e = cache_->find(recordId_)) {
        e->row.values = record_;
        cache_->touch(*e);
    } else {
        RowData row;
        row.values = saved_;
        row.key = rowKey_;
        row.id = recordId_;
        UpdateCache::Entry& entry = cache_->entryOf(row, position);
        entry.status = usModified;
        entry.row.values = record_;
    }
    if (position > 0)
        if (RowData* held = heldRow(position))
            held->values = record_;
    saved_.clear();
    setState(dsBrowse);
    // The row's status changed with it.
    notify(DataSource::DataSetChange);
}

void DataSet::deleteFromCache()
{
    const qint64 at = recNo_;
    const QByteArray id = recordId_;
    const qint64 position = dbPositionOf(at);
    UpdateCache::Entry* e = cache_->find(id);
    if (e && e->status == usInserted) {
        cache_->remove(id);   // never stored: it simply goes
    } else {
        if (!e) {
            RowData row;
            row.values = record_;
            row.key = rowKey_;
            row.id = id;
            e = &cache_->entryOf(row, position);
        }
        e->status = usDeleted;
        cache_->touch(*e);
    }
    if (updateRecordTypes_ & rtDeleted && e)
        showAfterCacheChange(id, position, at);
    else
        showAfterCacheChange(QByteArray(), 0, at);
}

// ---------------------------------------------------------------------------------------
// The cache's commands

void DataSet::setCachedUpdates(bool on)
{
    if (on == cachedUpdates())
        return;
    if (active())
        checkBrowseMode();
    if (on) {
        cache_ = std::make_unique<UpdateCache>();
        cache_->markStale();
        return;
    }
    if (updatesPending())
        fail(QStringLiteral("Odložené změny nejsou uloženy; uložte je nebo je stornujte"));
    const bool wasViewed = viewed();
    const qint64 position = active() ? dbPositionOf(recNo_) : 0;
    cache_.reset();
    if (active() && wasViewed)
        showAfterCacheChange(recordId_, position, recNo_);
}

bool DataSet::updatesPending() const
{
    return cache_ && !cache_->empty();
}

UpdateStatus DataSet::updateStatus() const
{
    if (!cache_ || !active())
        return usUnmodified;
    if (state_ == dsInsert)
        return usInserted;
    if (UpdateCache::Entry* e = cache_->find(recordId_))
        return e->status;
    return usUnmodified;
}

void DataSet::applyUpdates()
{
    checkActive();
    if (!cache_)
        return;
    checkBrowseMode();
    if (cache_->empty())
        return;
    const std::vector<UpdateCache::Entry*> pending = cache_->inOrder();
    Database& db = database();
    // What the connection wrote before is committed first, so that undoing a failed apply
    // undoes the apply alone.
    db.commit();
    if (!writer_)
        writer_ = openWriter(db.connection(), defs_);
    QByteArray current = recordId_;
    try {
        for (UpdateCache::Entry* e : pending) {
            if (e->status == usInserted) {
                writer_->insert(e->row.values);
                if (e->row.id == current)
                    current = writer_->insertedRowKey();
            } else if (e->status == usDeleted) {
                writer_->remove(e->row.key);
            } else {
                writer_->update(e->row.key, e->row.values);
            }
        }
        db.commit();
    } catch (...) {
        try {
            db.rollback();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    // The rows are the database's again: read as stored.
    cache_->clear();
    cacheRequestChanged();
    // The current row keeps its number unless rows before it were shown deleted or it was
    // inserted; then it is looked for.
    showAfterCacheChange(current, 0, recNo_);
}

void DataSet::commitUpdates()
{
    checkActive();
}

void DataSet::cancelUpdates()
{
    checkActive();
    if (!cache_)
        return;
    if (editing(state_))
        cancel();
    if (cache_->empty())
        return;
    const UpdateCache::Entry* e = cache_->find(recordId_);
    const bool inserted = e && e->status == usInserted;
    const qint64 position = dbPositionOf(recNo_);
    cache_->clear();
    showAfterCacheChange(inserted ? QByteArray() : recordId_, position, recNo_);
}

void DataSet::revertRecord()
{
    checkActive();
    if (editing(state_))
        cancel();
    if (!cache_)
        return;
    UpdateCache::Entry* e = cache_->find(recordId_);
    if (!e)
        return;
    const bool inserted = e->status == usInserted;
    const qint64 position = dbPositionOf(recNo_);
    cache_->remove(recordId_);
    showAfterCacheChange(inserted ? QByteArray() : recordId_, position, recNo_);
}

void DataSet::setUpdateRecordTypes(int types)
{
    types &= rtModified | rtInserted | rtDeleted | rtUnmodified;
    if (types == updateRecordTypes_)
        return;
    if (active())
        checkBrowseMode();
    const bool wasViewed = viewed();
    const qint64 position = active() ? dbPositionOf(recNo_) : 0;
    updateRecordTypes_ = types;
    if (cache_)
        cache_->markStale();
    if (active() && (wasViewed || viewed()))
        showAfterCacheChange(recordId_, position, recNo_);
}
