#pragma once
// The cache of a dataset with cached updates: the rows changed since the last apply, each
// with its update status, kept in memory until they are applied, cancelled or reverted.
//
// A row of the database that was edited or deleted is kept by its identity with the values it
// now has and those it was read with; a row inserted into the cache has an identity of its
// own (never one of the database's) and is shown after the database's rows, in the order the
// rows were inserted. Applying writes the rows in the order they were changed and empties the
// cache.
//
// The rows shown (the view): the database's rows, less those whose kind is not among the
// dataset's UpdateRecordTypes, then the inserted rows when inserted rows are shown. Hiding a
// row needs its position among the rows read: a row's position is noted when it changes, and
// found again by reading the rows through when what the dataset reads changed.

#include "platform/db/DataSet.h"

#include <map>
#include <vector>

class UpdateCache {
public:
    struct Entry {
        UpdateStatus status = usUnmodified;
        DataSet::RowData row;         // the values now, the database row's key, the identity
        QVector<QVariant> original;   // the values as read (edited and deleted rows)
        qint64 position = 0;          // among the rows read: 0 not known, -1 not among them
        quint64 sequence = 0;         // order of the changes
    };

    bool empty() const { return entries_.empty(); }
    Entry* find(const QByteArray& id);
    // The entry of a database row, made (unmodified, with the values read) when it has none.
    Entry& entryOf(const DataSet::RowData& row, qint64 position);
    // A new inserted row.
    Entry& insert(const QVector<QVariant>& values);
    void remove(const QByteArray& id);
    // The entries in the order they were changed.
    std::vector<Entry*> inOrder();
    // Marks a change of an entry (it goes after the others when applied).
    void touch(Entry& entry);
    void clear();

    // Inserted rows, in the order they were inserted.
    const std::vector<QByteArray>& inserted() const { return inserted_; }
    // What the dataset reads changed: every position is to be found again.
    void forgetPositions();
    // A database row read: its values as the cache has them (edited and deleted rows).
    void overlay(DataSet::RowData& row) const;

    // The view. The rows hidden (types with rtUnmodified) or shown (without) by their
    // positions among the rows read, ascending; built when the entries or the types changed.
    bool viewStale() const { return stale_; }
    void markStale() { stale_ = true; }
    // Whether the rows of that kind are shown with `types`.
    static bool shows(UpdateStatus status, int types);
    // Entries whose position the view needs and does not know.
    bool positionsMissing(int types) const;
    void buildView(int types);
    const std::vector<qint64>& hidden() const { return hidden_; }
    const std::vector<qint64>& shown() const { return shown_; }

private:
    std::map<QByteArray, Entry> entries_;
    std::vector<QByteArray> inserted_;
    std::vector<qint64> hidden_, shown_;
    quint64 sequence_ = 0;
    bool stale_ = true;
};
