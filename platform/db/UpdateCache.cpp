#include "platform/db/UpdateCache.h"

#include <QtEndian>
#include <algorithm>

UpdateCache::Entry* UpdateCache::find(const QByteArray& id)
{
    if (id.isEmpty())
        return nullptr;
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

UpdateCache::Entry& UpdateCache::entryOf(const DataSet::RowData& row, qint64 position)
{
    Entry& e = entries_[row.id];
    if (e.sequence == 0) {
        e.row = row;
        e.original = row.values;
        e.position = position;
        e.sequence = ++sequence_;
    }
    stale_ = true;
    return e;
}

UpdateCache::Entry& UpdateCache::insert(const QVector<QVariant>& values)
{
    // An identity no database row has: database rows have eight-byte keys or none.
    QByteArray id("KV$NEW--", 8);
    id.append(QByteArray(8, '\0'));
    qToBigEndian(++sequence_, id.data() + 8);
    Entry& e = entries_[id];
    e.status = usInserted;
    e.row.values = values;
    e.row.id = id;
    e.sequence = sequence_;
    e.position = -1;
    inserted_.push_back(id);
    stale_ = true;
    return e;
}

void UpdateCache::remove(const QByteArray& id)
{
    entries_.erase(id);
    inserted_.erase(std::remove(inserted_.begin(), inserted_.end(), id), inserted_.end());
    stale_ = true;
}

std::vector<UpdateCache::Entry*> UpdateCache::inOrder()
{
    std::vector<Entry*> order;
    order.reserve(entries_.size());
    for (auto& [id, e] : entries_)
        order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
    return order;
}

void UpdateCache::touch(Entry& entry)
{
    entry.sequence = ++sequence_;
    stale_ = true;
}

void UpdateCache::clear()
{
    entries_.clear();
    inserted_.clear();
    stale_ = true;
}

void UpdateCache::forgetPositions()
{
    for (auto& [id, e] : entries_)
        if (e.status != usInserted)
            e.position = 0;
    stale_ = true;
}

void UpdateCache::overlay(DataSet::RowData& row) const
{
    const auto it = entries_.find(row.id);
    if (it != entries_.end() && (it->second.status == usModified || it->second.status == usDeleted))
        row.values = it->second.row.values;
}

bool UpdateCache::shows(UpdateStatus status, int types)
{
    switch (status) {
    case usModified: return types & rtModified;
    case usInserted: return types & rtInserted;
    case usDeleted: return types & rtDeleted;
    default: return types & rtUnmodified;
    }
}

bool UpdateCache::positionsMissing(int types) const
{
    const bool unmodifiedShown = types & rtUnmodified;
    for (const auto& [id, e] : entries_)
        if (e.status != usInserted && e.position == 0 && shows(e.status, types) != unmodifiedShown)
            return true;
    return false;
}

void UpdateCache::buildView(int types)
{
    hidden_.clear();
    shown_.clear();
    const bool unmodifiedShown = types & rtUnmodified;
    for (const auto& [id, e] : entries_) {
        if (e.status == usInserted || e.position <= 0)
            continue;
        const bool show = shows(e.status, types);
        if (unmodifiedShown && !show)
            hidden_.push_back(e.position);
        else if (!unmodifiedShown && show)
            shown_.push_back(e.position);
    }
    std::sort(hidden_.begin(), hidden_.end());
    std::sort(shown_.begin(), shown_.end());
    stale_ = false;
}
