#pragma once
// Datasets: the rows of a query or a table on a database of the session, with fields in the
// column order the database reports and the states the programs rely on.
//
// Reading. A dataset reads its rows forward from the driver. What it reads is one select
// request (Driver.h): the table or the statement, narrowed by the filter, a table's range
// and master fields, ordered by a table's index fields. Every value in it is bound, never
// pasted into the SQL. Rows are numbered from 1 in that order (recNo).
//
// Moving backwards without holding the table. The dataset keeps a window of the last rows it
// read (a ring of kWindowRows rows) and the driver's cursor just behind them. A move inside
// the window costs nothing; a move forward reads on; a move to a row before the window (or
// far ahead of it) opens the request again with the rows before the target skipped (the
// server skips them for a table on Firebird; a desktop table is read through), so that the
// target lands near the end of a backward window. last() counts the rows on an SQL database
// and skips to the end. Memory thus stays at one window whatever the table's size; moving
// back by one row costs one reopen per window of rows. first() runs the request again.
//
// Bookmarks are a row's number and its identity (RDB$DB_KEY of a Firebird table row, the
// row's number in its file for a desktop table, none for rows of a statement). Going to a
// bookmark moves to that number and, when the identity there differs (rows came or went),
// looks for the identity from the first row on; a row that is gone raises EDatabaseError.
//
// Positions and changes. Edited rows are written at once (post) and kept in the window as
// posted. Each post and delete is committed at once, as the framework's SQL driver did, so
// another connection sees it; a bulk writer (the copy engine) sets batched writes instead, and
// its rows are committed in the database's batches and when the dataset closes (Database.h). A deleted row closes the gap: the dataset shows the next row (the previous one, with
// eof, after the last). A posted new row stays the current record, shown apart from the rows
// read (after them, where the controls show it): those stay the rows they were before the
// post, so that the new row is never among them as well and none of them drops out. Where the
// driver tells the new row's identity (a Firebird table), the rows are read on without it
// (and without the new rows posted before it while shown so, up to kMaxPostedApart of them;
// past that the new row takes its place among the rows at once, which changes rowsVersion);
// the row has a bookmark, and updateCursorPos finds its place among the rows read again, so
// that a search through the engine cursor continues from it. The next move reads the rows
// again with the posted rows among them and counts from the row that was current when the
// append began (next: the row after it; prior: that row), found by its identity; setRecNo
// goes to the row shown at that number, found the same way.
//
// eof() and bof(): next() past the last row sets eof and stays on the last row; prior() on
// the first sets bof; both are set for an empty dataset.
//
// The engine cursor (handle(), EngineCalls.h) reads the same rows by number without moving
// the dataset; resync() moves the dataset to the cursor's row, updateCursorPos() the cursor
// to the dataset's.
//
// Cached updates (UpdateCache.h): with cachedUpdates on, posts and deletes change the dataset's
// cache of updates instead of the database; applyUpdates writes the cache in one transaction
// (all of it or, on an error, nothing, the cache staying as it was) and empties it;
// cancelUpdates and revertRecord undo changes in memory. Rows inserted into the
// cache are shown after the rows read; deleted rows are hidden unless UpdateRecordTypes holds
// rtDeleted. Closing the dataset drops the cache.
//
// Data sources (DataSource.h) are told of opens, moves, changes and edits unless controls are
// disabled; before a record is posted they are asked for their controls' pending values
// (update-data), disabled or not.

#include "platform/db/Driver.h"
#include "platform/db/EngineCalls.h"
#include "platform/db/Field.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/UpdateStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class Database;
class DataSource;
class DriverConnection;
class RowCursor;
class RowWriter;
class Session;
class UpdateCache;

enum DataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

// What users see of one field, kept by the dataset across opens (see setFieldDisplays).
struct FieldDisplay {
    QString name;
    QString label;
    int width = 0;    // characters; 0: the grid's own choice
    QString format;
    int alignment = 0;
    int tag = 0;
    bool visible = true;
    QString editMask;
};

class DataSet {
public:
    static constexpr int kWindowRows = 256;
    // New rows posted one after another that are shown apart from the rows read (see above).
    static constexpr int kMaxPostedApart = 100;

    explicit DataSet(Session* session = nullptr);
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);   // only while closed
    Database& database() const;                  // throws when the session has none of that name

    void open();
    void close();
    bool active() const { return state_ != dsInactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return state_; }
    // A value (or, in the set-key state, a key value) was set since the state last changed.
    bool modified() const { return modified_; }

    // Whether its rows may be changed: the dataset is open, not read-only, and what it reads
    // can be written (a table of an SQL database; a query over plain columns of one of its
    // tables, Driver.h updatableTable). Otherwise append, insert, edit and delete raise
    // "Cannot modify a read-only dataset".
    bool canModify() const { return canModify_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);   // only while closed

    // Moving.
    void first();
    void next();
    void prior();
    void last();
    // Moves by `distance` rows (negative: back); returns how many rows it moved.
    int moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return recNo_ == 0 && !detached_; }
    // The record is a new row posted since the rows were read: it is not among them until the
    // next move reads them again.
    bool showsPostedRow() const { return detached_; }
    // Counts the new rows posted (each one then shown as above): a control that shows them
    // tells by it whether an insert ended in a post or a cancel.
    quint64 rowsPosted() const { return rowsPosted_; }
    // Number of the current row from 1; 0 without one.
    qint64 recNo() const { return recNo_; }
    // Moves to row `n` when it exists; false (and no move) otherwise.
    bool setRecNo(qint64 n);
    // Reads the rows again and stays on the current row when it is still there.
    void refresh();
    // Changes whenever rows may have come or gone other than by an edit of the dataset's own
    // (a delete, a change of the cache of updates, the deleted rows shown or hidden, a
    // refresh); a control that keeps a count of the rows counts again when it changed. A
    // move never changes it.
    quint64 rowsVersion() const { return rowsVersion_; }

    // Goes to the first row whose fields (";"-separated names) hold the values; texts compare
    // without regard to case and by their beginning with the options. False (no move) when no
    // row does. Reads the rows from the first on.
    enum LocateOption { LocateCaseInsensitive = 0x1, LocatePartialKey = 0x2 };
    bool locate(const QString& keyFields, const QVariantList& values, int options = 0);

    // Bookmarks: empty without a current row.
    QByteArray bookmark() const;
    // The bookmark of row `n` as the rows were read (empty when there is none); the same as
    // bookmark() gives on that row.
    QByteArray bookmarkAt(qint64 n);
    void gotoBookmark(const QByteArray& bookmark);
    bool bookmarkValid(const QByteArray& bookmark);
    // -1, 0, 1 by row number; an empty bookmark comes first.
    static int compareBookmarks(const QByteArray& a, const QByteArray& b);
    // Whether two bookmarks are of the same row: by the rows' identities where both have one
    // (a row keeps it when rows before it come or go), else by number.
    static bool sameRow(const QByteArray& a, const QByteArray& b);

    void append();
    void insert() { append(); }
    // Puts the current record into edit state; a dataset without rows starts a new record.
    void edit();
    // Asks the data links to write their controls' pending values into the record being
    // edited or inserted (DataSource.h); raises EDatabaseError in any other state.
    void updateRecord();
    // Writes the record being edited or inserted (after updateRecord); ends the set-key state.
    void post();
    // Posting appended rows in batches: queuePost() ends an insert as post() does, but keeps
    // the row to be sent later (the new row's bookmark stays empty); any other state posts at
    // once. flushPosts() sends the kept rows in their order, as that many posts would one
    // after the other (a row that fails leaves no trace and the others go on, commits fall
    // after the same rows), and tells `failed` of each row that did not go in: its place
    // among the kept rows (from 0) and the error its post would have raised. close() sends
    // what is still kept; only flushPosts() reports failures.
    void queuePost();
    int queuedPosts() const { return int(queued_.size()); }
    void flushPosts(const RowWriter::RowFailed& failed);
    void cancel();
    void deleteRecord();
    // Cached updates (see above). Switching them off with changes not applied raises
    // EDatabaseError.
    bool cachedUpdates() const { return cache_ != nullptr; }
    void setCachedUpdates(bool on);
    // Changes in the cache not applied yet.
    bool updatesPending() const;
    // Writes the cache's changes in the order they were made and commits them (a pending
    // edit or insert is posted into the cache first); on an error nothing is stored, the
    // cache stays as it was and the error passes on. Then the cache is empty and the rows are
    // read again as stored, the current row staying current.
    void applyUpdates();
    // The framework's second step of an apply; applyUpdates has done all there is to do.
    void commitUpdates();
    // Drops the changes not applied (a pending edit or insert is cancelled first).
    void cancelUpdates();
    // Drops the current row's change (its values as read, an inserted row gone, a deleted
    // row back).
    void revertRecord();
    int updateRecordTypes() const { return updateRecordTypes_; }
    void setUpdateRecordTypes(int types);   // UpdateRecordType flags
    // The current row's status; usUnmodified without cached updates.
    UpdateStatus updateStatus() const;

    // Batched writes: posts and deletes are committed in the database's batches and when the
    // dataset closes, instead of each at once. Set by the bulk writers only.
    bool batchedWrites() const { return batchedWrites_; }
    void setBatchedWrites(bool on) { batchedWrites_ = on; }
    // Leaves a pending edit or insert: the controls holding a value they have not written write
    // it, then a record with a change is posted as post() does and one without any is
    // cancelled; ends the set-key state. Every move, a change of the filter, order or range,
    // and a seek check browse mode first.
    void checkBrowseMode();

    int fieldCount() const { return int(fields_.size()); }
    Field* field(int index) const { return fields_.at(index).get(); }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;   // throws EDatabaseError naming the field
    QStringList fieldNames() const;
    // The columns: those of the open dataset, else as the database describes them.
    FieldDefs fieldDefList();

    // What users see of the fields, kept across opens as fields made once at design time
    // keep it: each open gives the named fields their label, width, format, alignment, tag
    // and visibility and puts them first, in this order; with hideOthers every other field is
    // hidden. Names the dataset lacks are passed over. An open dataset takes them at once.
    // None (the default): the fields as the database gives them.
    void setFieldDisplays(const QVector<FieldDisplay>& displays, bool hideOthers);
    const QVector<FieldDisplay>& fieldDisplays() const { return displays_; }
    bool fieldDisplaysHideOthers() const { return hideOthers_; }

    // Calculated and lookup fields (CalcFields.h): defined while the dataset is closed and
    // kept across opens; each open makes them after the columns. `onCalcFields` is the
    // calculation, run on each row as it is read (and on the record being edited whenever
    // one of its data fields changes) with the dataset in the dsCalcFields state.
    void addCalcField(const CalcFieldDef& def);
    void clearCalcFields();
    QVector<CalcFieldDef> calcFieldDefs() const;
    bool isCalcFieldName(const QString& name) const;
    QStringList calcFieldNames() const;
    std::function<void(DataSet&)> onCalcFields;

    // Rows the dataset's query or table holds (filter, range and master fields included),
    // counted by the database.
    qint64 recordCount();

    // Filter (FilterExpression.h). A change on an open dataset reads the rows again from the
    // first.
    const QString& filterText() const { return filterText_; }
    virtual void setFilterText(const QString& text);
    bool filtered() const { return filtered_; }
    virtual void setFiltered(bool on);
    int filterOptions() const { return filterOptions_; }
    virtual void setFilterOptions(int options);   // FilterOption flags

    // Data sources and controls.
    void disableControls();
    void enableControls();   // one DataSetChange when something happened meanwhile
    bool controlsDisabled() const { return disableCount_ > 0; }

    // The current record's values by column (used by the fields); in the set-key state the key.
    // While a row is calculated, that row's values; while a DisplayRow is shown, that row's.
    const QVariant& recordValue(int slot) const
    {
        if (calcRow_)
            return (*calcRow_)[slot];
        if (displayRow_)
            return slot < displayRow_->size() ? (*displayRow_)[slot] : nullValue();
        return state_ == dsSetKey ? keyBuffer_[slot] : record_[slot];
    }
    // Painting many rows (a grid asking a form's handler how to draw each one): while it
    // lives, the fields read the values of row `n` as it was read, instead of the record's
    // (a painter shows the record itself without one). Nothing moves and no source is told;
    // handlers must not move or edit the dataset meanwhile. A row that cannot be read shows
    // Null values.
    class DisplayRow {
    public:
        DisplayRow(DataSet& dataSet, qint64 n);
        // The row of those values (a row a control still shows that is not among those read).
        DisplayRow(DataSet& dataSet, const QVector<QVariant>& values);
        ~DisplayRow();
        DisplayRow(const DisplayRow&) = delete;
        DisplayRow& operator=(const DisplayRow&) = delete;

    private:
        DataSet& dataSet_;
        const QVector<QVariant>* previous_;
        QVector<QVariant> values_;
    };
    // All of the current record's values by column (shared, not copied).
    const QVector<QVariant>& recordValues() const { return record_; }
    void setRecordValue(int slot, const QVariant& value);

    // Engine level (EngineCalls.h).
    hDBICur handle();            // the dataset's engine cursor; nullptr while closed
    void updateCursorPos();      // the engine cursor goes to the current row
    void resync();               // the dataset goes to the engine cursor's row
    // The active record buffer for DbiPutField: the record being edited or inserted (or given
    // its new values), the key in the set-key state, the current row while browsing; nullptr
    // without one.
    char* activeBuffer();
    // Opens on the request of another dataset's engine cursor (DbiCloneCursor) from the next
    // open on; nullptr returns to the dataset's own.
    void setSharedCursor(hDBICur cursor);

    // Used by the engine calls: a row by number without moving (nullptr past the end), a
    // value written into an active buffer without notice, the request of the open dataset.
    struct RowData {
        QVector<QVariant> values;
        QByteArray key;   // for updates and deletes
        QByteArray id;    // for bookmarks
    };
    const RowData* rowAt(qint64 n);
    void writeBuffer(char* buffer, int slot, const QVariant& value);
    const SelectRequest& request() const { return request_; }

    // Called by DataSource.
    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);

protected:
    // What to read; the default reads the request of buildRequest.
    virtual std::unique_ptr<RowCursor> openCursor(DriverConnection& conn);
    virtual qint64 countRecords(DriverConnection& conn);
    virtual std::unique_ptr<RowWriter> openWriter(DriverConnection& conn, const FieldDefs& fields);
    // The fields of an opened cursor; a table takes its database's description, which knows
    // read-only and auto-increment columns.
    virtual FieldDefs fieldDefs(DriverConnection& conn, const RowCursor& cursor);
    virtual QString describeForErrors() const = 0;
    // The columns before the dataset opens (needed to render a filter); empty: not known.
    virtual FieldDefs describe(DriverConnection& conn);
    // The rows to read, with the filter rendered from `fields`.
    virtual SelectRequest buildRequest(DriverConnection& conn, const FieldDefs& fields);
    // Whether the request needs the columns first.
    virtual bool needsDescribe() const;
    // Whether what the dataset reads can be written; asked as it opens (read-only aside).
    virtual bool modifiable(DriverConnection& conn);
    virtual void internalRefresh();
    // Set-key state: a field that may take a key value; the state ends (posted, cancelled or
    // left by a move) with the key buffer as it then is.
    virtual bool isKeyField(int slot) const;
    virtual void keyStateEnded() {}
    // Called before the dataset opens (nothing read yet), after it opened, before it closes
    // and after it closed.
    virtual void beforeOpen() {}
    virtual void afterOpen() {}
    virtual void beforeClose() {}
    virtual void afterClose() {}

    void checkInactive(const char* what) const;
    void checkActive() const;
    void checkCanModify() const;
    // The current row may be edited or deleted: it has a key (or is new in the cache) and is
    // not deleted in the cache.
    bool rowChangeable() const;
    [[noreturn]] void fail(const QString& text) const;
    // The filter rendered for the driver (empty when not filtered).
    SqlCondition filterCondition(DriverConnection& conn, const FieldDefs& fields) const;
    // The request of the dataset as it is now, also while closed.
    SelectRequest currentRequest(DriverConnection& conn);
    // Counts the rows of the current request narrowed by `extra`.
    qint64 countWith(DriverConnection& conn, const SqlCondition& extra);
    // The request changed (filter, range, order, master): reads again; on an open dataset from
    // the first row, or (keepPosition) staying on the current row when it is found.
    void requestChanged(bool keepPosition = false);
    // The number among the rows shown of the first one shown at or after row `n` of what the
    // dataset reads (they differ with cached updates).
    qint64 shownNumber(qint64 n);
    // Goes to row n; false (no move) when there is none. moveTo also tells the sources.
    bool goTo(qint64 n);
    bool moveTo(qint64 n);
    // Looks for the row of `id` from the first row on; its number or 0.
    qint64 findRowId(const QByteArray& id);
    void notify(int event, int distance = 0, Field* field = nullptr);
    // The key buffer of the set-key state.
    QVector<QVariant>& keyBuffer() { return keyBuffer_; }
    void setState(DataSetState state);

private:
    friend class Field;
    struct Window;
    struct CalcSupport;
    class CalcScope;

    void invalidate();
    void checkBrowse();
    // The rows of the request by number, as read (with the cache's values); heldRow only
    // when the window holds it.
    const RowData* dbRowAt(qint64 n);
    RowData* heldRow(qint64 n);
    // Cached updates (DataSet_CachedUpdates.cpp): whether the rows shown differ from those
    // read, the rows shown by number, how many there are, where a shown row is among those
    // read (0: an inserted row), the number of rows read.
    bool viewed() const;
    const RowData* viewRowAt(qint64 n);
    void prepareView();
    qint64 viewCount();
    qint64 dbPositionOf(qint64 n);
    qint64 dbRowCount();
    void cacheRequestChanged();
    void postToCache();
    void deleteFromCache();
    // Shows the row of `id` after the rows shown changed: it was row `position` of those read
    // (0: an inserted row, found by reading the rows through when it is still there) or `at`
    // of those shown; else the row shown at `at` (or the last).
    void showAfterCacheChange(const QByteArray& id, qint64 position, qint64 at);
    void moveField(Field* field, int index);
    void applyFieldDisplays();
    void showEmpty();
    void reopenAt(qint64 start);
    // A new row just posted (its identity in recordId_) is shown apart from the rows read.
    void showPostedApart();
    // Leaves the posted new rows shown apart: the rows are read again with them in their
    // places. Returns the number that row `n` of the rows shown so far has then (`n` itself
    // when no row was shown apart or row `n` is not known by its identity).
    qint64 rejoinPostedRows(qint64 n);
    // Writes the record being edited or inserted, its pending values already in.
    void postRecord();
    // Makes `rows` rows just written durable as the dataset's commit rule says.
    void written(Database& db, int rows = 1);
    // Calculated and lookup fields (CalcFields.cpp).
    int slotCount() const;
    void bindCalcFields();
    void releaseCalcFields();
    void calculate(QVector<QVariant>& values);
    void recalculateRecord();
    void writeCalcValue(int slot, const QVariant& value);

    Session* session_;
    QString databaseName_;
    DataSetState state_ = dsInactive;
    bool modified_ = false;
    std::vector<std::unique_ptr<Field>> fields_;
    FieldDefs defs_;
    SelectRequest request_;
    std::unique_ptr<RowCursor> cursor_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RowWriter> writer_;
    QVector<QVector<QVariant>> queued_;   // appended rows queuePost() keeps for flushPosts()
    QVector<QVariant> record_;
    QVector<QVariant> saved_;
    QVector<QVariant> keyBuffer_;
    QVector<QVariant> savedKey_;
    QByteArray rowKey_;
    QByteArray recordId_;
    qint64 recNo_ = 0;
    quint64 rowsVersion_ = 0;
    bool detached_ = false;   // showing a posted new row that is not among the rows read
    // The identities of the new rows posted while detached_ that the rows read leave out.
    QVector<QByteArray> postedApart_;
    quint64 rowsPosted_ = 0;  // new rows posted (detached_ set by each)
    bool eof_ = true;
    bool bof_ = true;
    bool wrote_ = false;   // rows written since the last commit (batched writes)
    bool batchedWrites_ = false;
    bool readOnly_ = false;
    bool canModify_ = false;
    int updateRecordTypes_ = kDefaultUpdateRecordTypes;
    std::unique_ptr<UpdateCache> cache_;
    qint64 dbCount_ = -1;   // rows of the request (cached updates), -1 not counted
    QString filterText_;
    bool filtered_ = false;
    int filterOptions_ = 0;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    QVector<DataSource*> sources_;
    QVector<FieldDisplay> displays_;
    bool hideOthers_ = false;
    hDBICur handle_ = nullptr;
    hDBICur shared_ = nullptr;
    std::shared_ptr<CalcSupport> calc_;       // none without calculated or lookup fields
    QVector<QVariant>* calcRow_ = nullptr;   // the row being calculated
    const QVector<QVariant>* displayRow_ = nullptr;   // see DisplayRow
    static const QVariant& nullValue();
};

#include "platform/db/Query.h"
#include "platform/db/Table.h"
