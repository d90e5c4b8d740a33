#include "platform/db/DataSet.h"

#include "platform/Exception.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/db/UpdateCache.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
const QString kNotEditing = QStringLiteral("Dataset není v editovacím nebo vkládacím módu");
}

// The rows read last, in a ring; the driver's cursor gives the row after them.
struct DataSet::Window {
    std::vector<RowData> ring = std::vector<RowData>(kWindowRows);
    qint64 first = 1;   // number of the first row held
    qint64 count = 0;   // rows held: first .. first + count - 1
    qint64 end = -1;    // number of rows, once the cursor reached the end
    // No row from this number on, when reading began past the last row (where the rows end
    // before it is not known then); -1 not known.
    qint64 beyond = -1;

    RowData* held(qint64 n)
    {
        return n >= first && n < first + count ? &ring[size_t((n - 1) % kWindowRows)] : nullptr;
    }
    qint64 next() const { return first + count; }
    bool absent(qint64 n) const { return (end >= 0 && n > end) || (beyond > 0 && n >= beyond); }
    void clear(qint64 start)
    {
        first = start;
        count = 0;
        end = -1;
        beyond = -1;
    }
    // The cursor gave no row after those held.
    void reachedEnd()
    {
        if (count == 0 && first > 1)
            beyond = first;   // the rows before `first` were skipped, not read: the end lies before
        else
            end = next() - 1;
    }
};

DataSet::DataSet(Session* session)
    : session_(session ? session : &Session::defaultSession()), window_(std::make_unique<Window>())
{
}

DataSet::~DataSet()
{
    try {
        close();
    } catch (...) {
    }
    for (DataSource* source : sources_)
        source->dataSetGone();
}

void DataSet::checkInactive(const char* what) const
{
    if (active())
        throw EDatabaseError(QStringLiteral("Nelze změnit %1 otevřeného datasetu (%2)")
                                 .arg(QLatin1String(what), describeForErrors()));
}

void DataSet::fail(const QString& text) const
{
    throw EDatabaseError(describeForErrors() + QStringLiteral(": ") + text);
}

void DataSet::setReadOnly(bool on)
{
    checkInactive("přepínač jen pro čtení");
    readOnly_ = on;
}

bool DataSet::modifiable(DriverConnection&)
{
    return false;
}

void DataSet::checkCanModify() const
{
    if (!canModify_)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::setDatabaseName(const QString& name)
{
    checkInactive("databázi");
    databaseName_ = name;
}

Database& DataSet::database() const
{
    return session_->database(databaseName_);
}

// ---------------------------------------------------------------------------------------
// Requests

bool DataSet::needsDescribe() const
{
    return filtered_ && !filterText_.trimmed().isEmpty();
}

FieldDefs DataSet::describe(DriverConnection&)
{
    return {};
}

SelectRequest DataSet::buildRequest(DriverConnection&, const FieldDefs&)
{
    return {};
}

SqlCondition DataSet::filterCondition(DriverConnection& conn, const FieldDefs& fields) const
{
    if (!filtered_)
        return {};
    try {
        return filterToSql(filterText_, fields, filterOptions_, conn.dialect(),
                           [&conn](const QString& name) { return conn.quoteColumnName(name); }, calcFieldNames());
    } catch (const EDatabaseError& e) {
        fail(e.message());
    }
}

SelectRequest DataSet::currentRequest(DriverConnection& conn)
{
    if (active()) {
        SelectRequest r = request_;
        r.skip = 0;
        return r;
    }
    const FieldDefs known = needsDescribe() ? describe(conn) : FieldDefs();
    return buildRequest(conn, known);
}

std::unique_ptr<RowCursor> DataSet::openCursor(DriverConnection& conn)
{
    if (postedApart_.isEmpty())
        return conn.openSelect(request_);
    SelectRequest r = request_;
    r.leaveOut = postedApart_;
    return conn.openSelect(r);
}

qint64 DataSet::countRecords(DriverConnection& conn)
{
    return conn.countSelect(currentRequest(conn));
}

qint64 DataSet::countWith(DriverConnection& conn, const SqlCondition& extra)
{
    SelectRequest r = currentRequest(conn);
    if (!extra.sql.isEmpty()) {
        r.where = r.where.isEmpty() ? extra.sql : QLatin1Char('(') + r.where + QStringLiteral(") and (") + extra.sql + QLatin1Char(')');
        r.whereParams += extra.params;
    }
    return conn.countSelect(r);
}

qint64 DataSet::recordCount()
{
    if (viewed())
        return viewCount();
    return countRecords(database().connection());
}

FieldDefs DataSet::fieldDefList()
{
    if (active())
        return defs_;
    return describe(database().connection());
}

// ---------------------------------------------------------------------------------------
// Open and close

void DataSet::open()
{
    if (active())
        return;
    beforeOpen();
    if (shared_) {
        QString databaseName;
        request_ = rawCursorRequest(shared_, databaseName);
        databaseName_ = databaseName;
    }
    Database& db = database();
    DriverConnection& conn = db.connection();
    if (!shared_) {
        const FieldDefs known = needsDescribe() ? describe(conn) : FieldDefs();
        request_ = buildRequest(conn, known);
    }
    request_.skip = 0;
    cursor_ = openCursor(conn);
    defs_ = fieldDefs(conn, *cursor_);
    fields_.clear();
    fields_.reserve(defs_.size());
    for (int i = 0; i < defs_.size(); ++i) {
        if (defs_[i].autoInc || defs_[i].type == ftAutoInc)
            fields_.push_back(std::make_unique<AutoIncField>(this, defs_[i], i));
        else
            fields_.push_back(std::make_unique<Field>(this, defs_[i], i));
    }
    bindCalcFields();
    applyFieldDisplays();
    canModify_ = !readOnly_ && modifiable(conn);
    cacheRequestChanged();
    window_->clear(1);
    state_ = dsBrowse;
    wrote_ = false;
    detached_ = false;
    bof_ = true;
    if (goTo(1))
        eof_ = false;
    else
        showEmpty();
    try {
        afterOpen();
    } catch (...) {
        close();
        throw;
    }
    notify(DataSource::ActiveChange);
}

void DataSet::close()
{
    if (!active())
        return;
    beforeClose();
    flushPosts([](int, const Exception&) {});
    state_ = dsInactive;
    canModify_ = false;
    if (cache_)
        cache_ = std::make_unique<UpdateCache>();
    if (handle_) {
        destroyDataSetCursor(handle_);
        handle_ = nullptr;
    }
    cursor_.reset();
    writer_.reset();
    postedApart_.clear();
    fields_.clear();
    releaseCalcFields();
    defs_.clear();
    record_.clear();
    saved_.clear();
    keyBuffer_.clear();
    rowKey_.clear();
    recordId_.clear();
    recNo_ = 0;
    detached_ = false;
    window_->clear(1);
    eof_ = bof_ = true;
    if (wrote_) {
        wrote_ = false;
        if (Database* db = session_->findDatabase(databaseName_))
            db->commit();
    }
    afterClose();
    notify(DataSource::ActiveChange);
}

FieldDefs DataSet::fieldDefs(DriverConnection&, const RowCursor& cursor)
{
    return cursor.fields();
}

// ---------------------------------------------------------------------------------------
// The window of rows

void DataSet::invalidate()
{
    cursor_.reset();
    window_->clear(1);
    dbCount_ = -1;
    postedApart_.clear();   // read again, the rows are those the database holds
}

void DataSet::reopenAt(qint64 start)
{
    cursor_.reset();
    DriverConnection& conn = database().connection();
    request_.skip = start - 1;
    cursor_ = openCursor(conn);
    if (request_.table.isEmpty() && request_.sql.isEmpty())
        skipRows(*cursor_, start - 1);   // a dataset that reads without a request
    window_->clear(start);
}

void DataSet::showPostedApart()
{
    detached_ = true;
    if (batchedWrites_ || recordId_.isEmpty()) {
        // A bulk writer's rows are not shown, and a row without an identity cannot be left out:
        // the rows are read again with it among them.
        invalidate();
        return;
    }
    if (postedApart_.size() < kMaxPostedApart) {
        // The rows held are still the rows read; those read from now on leave the new row
        // out. The cursor goes: it may come to the new row.
        postedApart_.append(recordId_);
        cursor_.reset();
        return;
    }
    // Too many rows shown apart: they all take their places among the rows now, and every
    // control reads the rows again.
    invalidate();
    ++rowsVersion_;
    if (const qint64 n = findRowId(recordId_); n > 0)
        goTo(n);
}

qint64 DataSet::rejoinPostedRows(qint64 n)
{
    if (!detached_)
        return n;
    QByteArray id;
    const qint64 apart = postedApart_.size();
    if (apart > 0 && n > 0)
        if (const RowData* row = rowAt(n))
            id = row->id;
    invalidate();
    if (id.isEmpty())
        return n;
    // The rows shown apart came in at or before it, or after it.
    for (qint64 m = n; m <= n + apart; ++m) {
        const RowData* row = rowAt(m);
        if (!row)
            break;
        if (row->id == id)
            return m;
    }
    const qint64 found = findRowId(id);
    return found > 0 ? found : n;
}

const DataSet::RowData* DataSet::rowAt(qint64 n)
{
    if (!active() || n < 1)
        return nullptr;
    return viewed() ? viewRowAt(n) : dbRowAt(n);
}

DataSet::RowData* DataSet::heldRow(qint64 n)
{
    return window_->held(n);
}

const DataSet::RowData* DataSet::dbRowAt(qint64 n)
{
    if (!active() || n < 1)
        return nullptr;
    Window& w = *window_;
    if (RowData* row = w.held(n))
        return row;
    if (w.absent(n))
        return nullptr;
    const bool readOn = cursor_ && n >= w.next() && n - w.next() <= 4 * kWindowRows;
    if (!readOn) {
        const qint64 before = n < w.first ? 3 * kWindowRows / 4 : kWindowRows / 4;
        reopenAt(std::max<qint64>(1, n - before));
    }
    const int columns = int(defs_.size());
    const int width = slotCount();   // the columns and the calculated fields
    while (w.next() <= n) {
        if (!cursor_->next()) {
            w.reachedEnd();
            cursor_.reset();
            return nullptr;
        }
        RowData& slot = w.ring[size_t((w.next() - 1) % kWindowRows)];
        slot.values.resize(width);
        for (int i = 0; i < columns; ++i)
            slot.values[i] = cursor_->value(i);
        slot.key = cursor_->rowKey();
        slot.id = slot.key.isEmpty() ? cursor_->rowId() : slot.key;
        if (cache_ && !cache_->empty())
            cache_->overlay(slot);
        if (w.count == kWindowRows)
            ++w.first;
        else
            ++w.count;
        if (calc_)
            calculate(slot.values);
    }
    return w.held(n);
}

bool DataSet::goTo(qint64 n)
{
    if (!postedApart_.isEmpty())
        invalidate();   // the record joins the rows read: they are read with it among them
    const RowData* row = rowAt(n);
    if (!row)
        return false;
    record_ = row->values;
    rowKey_ = row->key;
    recordId_ = row->id;
    recNo_ = n;
    detached_ = false;
    return true;
}

bool DataSet::moveTo(qint64 n)
{
    if (!goTo(n))
        return false;
    bof_ = eof_ = false;
    notify(DataSource::DataSetChange);
    return true;
}

void DataSet::showEmpty()
{
    record_ = QVector<QVariant>(slotCount());
    rowKey_.clear();
    recordId_.clear();
    recNo_ = 0;
    detached_ = false;
    eof_ = bof_ = true;
}

qint64 DataSet::findRowId(const QByteArray& id)
{
    if (id.isEmpty())
        return 0;
    // The window first (its numbers are those of the rows shown unless a cache changes
    // them), then from the first row on.
    const Window& w = *window_;
    if (!viewed())
        for (qint64 n = w.first; n < w.first + w.count; ++n)
            if (w.ring[size_t((n - 1) % kWindowRows)].id == id)
                return n;
    for (qint64 n = 1;; ++n) {
        const RowData* row = rowAt(n);
        if (!row)
            return 0;
        if (row->id == id)
            return n;
    }
}

// ---------------------------------------------------------------------------------------
// Moving

void DataSet::checkActive() const
{
    if (!active())
        throw EDatabaseError(QStringLiteral("Dataset není otevřen (%1)").arg(describeForErrors()));
}

void DataSet::checkBrowse()
{
    checkActive();
    checkBrowseMode();
}

void DataSet::checkBrowseMode()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert) {
        // The controls that hold a value they have not written write it first; then the record
        // is decided on: one with a change is posted as post() posts it (every link asked for
        // its value), one without any is dropped without asking the other links.
        const QVector<DataSource*> sources = sources_;
        for (DataSource* source : sources)
            if (sources_.contains(source))
                source->writePendingValues();
        if (state_ != dsEdit && state_ != dsInsert)
            return;   // a control's handler ended the edit
        if (modified_)
            post();
        else
            cancel();
    } else if (state_ == dsSetKey) {
        setState(dsBrowse);
    }
}

void DataSet::setState(DataSetState state)
{
    if (state == state_)
        return;
    if (state == dsSetKey)
        savedKey_ = keyBuffer_;
    const bool endsKey = state_ == dsSetKey;
    state_ = state;
    modified_ = false;
    if (endsKey)
        keyStateEnded();
    notify(DataSource::EditingChange);
}

void DataSet::first()
{
    checkBrowse();
    invalidate();
    bof_ = true;
    if (goTo(1))
        eof_ = false;
    else
        showEmpty();
    notify(DataSource::DataSetChange);
}

void DataSet::next()
{
    checkBrowse();
    if (detached_) {
        const qint64 at = rejoinPostedRows(recNo_);
        if (!goTo(at + 1)) {
            eof_ = true;
            if (!goTo(at))
                showEmpty();
        }
        notify(DataSource::DataSetChange);
        return;
    }
    if (eof_)
        return;
    if (goTo(recNo_ + 1)) {
        bof_ = false;
        notify(DataSource::DataSetScroll, 1);
    } else {
        eof_ = true;
    }
}

void DataSet::prior()
{
    checkBrowse();
    if (detached_) {
        const qint64 at = rejoinPostedRows(recNo_);
        if (at <= 0 || !goTo(at)) {
            if (goTo(1))
                bof_ = true;
            else
                showEmpty();
        }
        notify(DataSource::DataSetChange);
        return;
    }
    if (bof_)
        return;
    if (recNo_ > 1 && goTo(recNo_ - 1)) {
        eof_ = false;
        notify(DataSource::DataSetScroll, -1);
    } else {
        bof_ = true;
    }
}

void DataSet::last()
{
    checkBrowse();
    rejoinPostedRows(0);
    const Window& w = *window_;
    qint64 n = 0;
    if (viewed()) {
        n = viewCount();
    } else {
        if (w.end < 0 && database().isSQLBased()) {
            // Skip to the counted end on the server instead of reading every row.
            DriverConnection& conn = database().connection();
            if (const qint64 count = conn.countSelect(currentRequest(conn)); count > 0)
                rowAt(count);
        }
        if (w.end < 0) {
            // Read on to the end from the last row held: one known to be there (the current
            // row may not be, when another connection deleted it).
            n = std::max<qint64>(recNo_, 1);
            if (w.count > 0)
                n = std::max(n, w.first + w.count - 1);
            while (rowAt(n + 1))
                ++n;
        }
        if (w.end >= 0)
            n = w.end;
    }
    if (n > 0 && goTo(n)) {
        eof_ = true;
        bof_ = n == 1 && bof_;
    } else {
        showEmpty();
    }
    notify(DataSource::DataSetChange);
}

int DataSet::moveBy(int distance)
{
    checkBrowse();
    if (distance == 0 || isEmpty())
        return 0;
    const qint64 from = rejoinPostedRows(recNo_);
    if (distance > 0) {
        if (eof_)
            return 0;
        if (goTo(from + distance)) {
            bof_ = false;
        } else {
            last();
            return int(recNo_ - from);
        }
    } else {
        if (bof_)
            return 0;
        const qint64 target = from + distance;
        if (target < 1) {
            goTo(1);
            bof_ = true;
        } else if (!goTo(target)) {
            first();
            return int(recNo_ - from);
        }
        eof_ = false;
    }
    const int moved = int(recNo_ - from);
    notify(DataSource::DataSetScroll, moved);
    return moved;
}

bool DataSet::setRecNo(qint64 n)
{
    checkBrowse();
    if (n == recNo_ && !detached_)
        return n > 0;
    n = rejoinPostedRows(n);
    if (!goTo(n))
        return false;
    bof_ = eof_ = false;
    notify(DataSource::DataSetChange);
    return true;
}

void DataSet::refresh()
{
    checkBrowse();
    internalRefresh();
}

void DataSet::internalRefresh()
{
    const qint64 at = std::max<qint64>(recNo_, 1);
    const QByteArray id = recordId_;
    invalidate();
    ++rowsVersion_;
    DriverConnection& conn = database().connection();
    if (!shared_)
        request_ = buildRequest(conn, defs_);
    cacheRequestChanged();
    bool found = goTo(at) && (id.isEmpty() || recordId_ == id);
    if (!found && !id.isEmpty()) {
        const qint64 n = findRowId(id);
        found = n > 0 && goTo(n);
    }
    if (!found && !goTo(at)) {
        if (goTo(1))
            last();
        else
            showEmpty();
    } else {
        eof_ = bof_ = false;
    }
    notify(DataSource::DataSetChange);
}

void DataSet::requestChanged(bool keepPosition)
{
    if (!active())
        return;
    checkBrowseMode();
    const QByteArray id = recordId_;
    DriverConnection& conn = database().connection();
    invalidate();
    request_ = buildRequest(conn, defs_);
    cacheRequestChanged();
    qint64 n = keepPosition ? findRowId(id) : 0;
    bof_ = eof_ = false;
    if (n > 0 && goTo(n)) {
        bof_ = n == 1;
    } else if (goTo(1)) {
        bof_ = true;
    } else {
        showEmpty();
    }
    notify(DataSource::DataSetChange);
}

bool DataSet::locate(const QString& keyFields, const QVariantList& values, int options)
{
    checkBrowse();
    rejoinPostedRows(0);
    const QStringList names = splitFieldNames(keyFields);
    QVector<int> columns;
    QVector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const Field& f = fieldByName(names[i]);
        columns.append(f.slot_);
        const QVariant v = f.convert(values.value(i));
        Field::checkEncodable(f.def(), values.value(i), v);
        wanted.append(isStringType(f.dataType()) || f.dataType() == ftMemo ? QVariant(v.toString()) : v);
    }
    const Qt::CaseSensitivity cs = options & LocateCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const RowData& row) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant& have = row.values[columns[i]];
            const QVariant& want = wanted[i];
            const bool haveNull = !have.isValid() || have.isNull(), wantNull = !want.isValid() || want.isNull();
            if (haveNull || wantNull) {
                if (haveNull != wantNull)
                    return false;
                continue;
            }
            if (want.typeId() == QMetaType::QString) {
                const QString text = have.toString(), key = want.toString();
                if (options & LocatePartialKey ? !text.startsWith(key, cs) : text.compare(key, cs) != 0)
                    return false;
            } else if (QVariant::compare(have, want) != QPartialOrdering::Equivalent) {
                return false;
            }
        }
        return true;
    };
    for (qint64 n = 1;; ++n) {
        const RowData* row = rowAt(n);
        if (!row)
            return false;
        if (matches(*row))
            return moveTo(n);
    }
}

// ---------------------------------------------------------------------------------------
// Bookmarks

namespace {
QByteArray makeBookmark(qint64 n, const QByteArray& id)
{
    QByteArray b(8, '\0');
    qToBigEndian(n, b.data());
    return b + id;
}

bool readBookmark(const QByteArray& b, qint64& n, QByteArray& id)
{
    if (b.size() < 8)
        return false;
    n = qFromBigEndian<qint64>(b.constData());
    id = b.mid(8);
    return n > 0;
}
} // namespace

QByteArray DataSet::bookmark() const
{
    if (!active())
        return {};
    if (detached_)   // a posted new row: its identity, found when the bookmark is used
        return recordId_.isEmpty() ? QByteArray() : makeBookmark(std::max<qint64>(recNo_, 1), recordId_);
    if (recNo_ <= 0)
        return {};
    return makeBookmark(recNo_, recordId_);
}

QByteArray DataSet::bookmarkAt(qint64 n)
{
    const RowData* row = active() && n > 0 ? rowAt(n) : nullptr;
    return row ? makeBookmark(n, row->id) : QByteArray();
}

bool DataSet::bookmarkValid(const QByteArray& bookmark)
{
    qint64 n = 0;
    QByteArray id;
    if (!active() || !readBookmark(bookmark, n, id))
        return false;
    if (!id.isEmpty() && postedApart_.contains(id))
        return true;   // a posted row shown apart from the rows read
    const RowData* row = rowAt(n);
    if (row && (id.isEmpty() || row->id == id))
        return true;
    return !id.isEmpty() && findRowId(id) > 0;
}

void DataSet::gotoBookmark(const QByteArray& bookmark)
{
    checkBrowse();
    qint64 n = 0;
    QByteArray id;
    if (!readBookmark(bookmark, n, id))
        fail(QStringLiteral("Neplatná záložka"));
    rejoinPostedRows(0);
    const RowData* row = rowAt(n);
    if (!row || (!id.isEmpty() && row->id != id)) {
        n = id.isEmpty() ? 0 : findRowId(id);
        if (n == 0)
            fail(QStringLiteral("Záznam nebyl nalezen"));
    }
    goTo(n);
    bof_ = eof_ = false;
    notify(DataSource::DataSetChange);
}

bool DataSet::sameRow(const QByteArray& a, const QByteArray& b)
{
    qint64 na = 0, nb = 0;
    QByteArray ia, ib;
    if (!readBookmark(a, na, ia) || !readBookmark(b, nb, ib))
        return a == b;
    return !ia.isEmpty() && !ib.isEmpty() ? ia == ib : a == b;
}

int DataSet::compareBookmarks(const QByteArray& a, const QByteArray& b)
{
    qint64 na = 0, nb = 0;
    QByteArray ia, ib;
    const bool va = readBookmark(a, na, ia), vb = readBookmark(b, nb, ib);
    if (!va || !vb)
        return va == vb ? 0 : (va ? 1 : -1);
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Editing

void DataSet::append()
{
    checkActive();
    checkCanModify();
    checkBrowse();
    saved_ = record_;
    record_ = QVector<QVariant>(slotCount());
    if (calc_)
        calculate(record_);
    setState(dsInsert);
    // The controls show the new, empty record, not the one it was appended after.
    notify(DataSource::RecordChange);
}

void DataSet::edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    checkCanModify();
    checkBrowseMode();
    // An empty dataset has no record to change: editing it starts a new one, as the framework's
    // datasets did (a form's Edit command, a key typed into a bound control).
    if (isEmpty()) {
        append();
        return;
    }
    if (!rowChangeable())
        throw EDatabaseError(QStringLiteral("Záznam nelze měnit (%1)").arg(describeForErrors()));
    saved_ = record_;
    setState(dsEdit);
}

bool DataSet::rowChangeable() const
{
    // A row inserted into the cache has no key yet; a row deleted there cannot change.
    const UpdateStatus status = updateStatus();
    return (!rowKey_.isEmpty() || status == usInserted) && status != usDeleted;
}

void DataSet::updateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(kNotEditing);
    // Asked even while the controls are disabled: a pending value is never lost.
    const QVector<DataSource*> sources = sources_;
    for (DataSource* source : sources)
        if (sources_.contains(source))
            source->notify(DataSource::UpdateRecord);
}

void DataSet::post()
{
    checkActive();
    if (state_ == dsSetKey) {
        setState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    updateRecord();
    if (state_ != dsEdit && state_ != dsInsert)
        return;   // a control's handler ended the edit
    postRecord();
}

void DataSet::postRecord()
{
    if (cache_) {
        postToCache();
        return;
    }
    Database& db = database();
    if (!writer_)
        writer_ = openWriter(db.connection(), defs_);
    if (state_ == dsInsert) {
        writer_->insert(record_);
        // The new row is shown apart from the rows read until the next move. Its identity
        // (when the driver knows it) gives it a bookmark and a place for the engine cursor. A
        // user's row is read back as stored (with what the table's triggers gave it), so that
        // it can be edited at once; the bulk writers do not wait for that.
        ++rowsPosted_;
        rowKey_.clear();
        recordId_ = writer_->insertedRowKey();
        if (!batchedWrites_ && !recordId_.isEmpty()) {
            QVector<QVariant> stored;
            if (writer_->readRow(recordId_, stored)) {
                stored.resize(slotCount());   // room for the calculated fields
                if (calc_)
                    calculate(stored);
                record_ = stored;
                rowKey_ = recordId_;
            }
        }
        showPostedApart();
        eof_ = bof_ = false;
    } else {
        writer_->update(rowKey_, record_);
        if (RowData* row = window_->held(recNo_); row && !detached_)
            row->values = record_;
    }
    saved_.clear();
    setState(dsBrowse);
    // A post is an editing change followed by a data-set change: the links follow the stored
    // record (the first one of a dataset that showed none among them).
    notify(DataSource::DataSetChange);
    // Committed once the dataset is in browse state: a failed commit leaves the row written
    // (it goes with the next commit), never posted twice.
    written(db);
}

void DataSet::written(Database& db, int rows)
{
    if (rows <= 0)
        return;
    if (!batchedWrites_) {
        db.commit();
        return;
    }
    for (int i = 0; i < rows; ++i) {
        wrote_ = true;
        db.noteWrite();
    }
}

void DataSet::queuePost()
{
    checkActive();
    if (state_ != dsInsert || cache_) {
        post();
        return;
    }
    queued_.append(record_);
    invalidate();
    detached_ = true;
    ++rowsPosted_;
    rowKey_.clear();
    recordId_.clear();
    eof_ = bof_ = false;
    saved_.clear();
    setState(dsBrowse);
}

void DataSet::flushPosts(const RowWriter::RowFailed& failed)
{
    if (queued_.isEmpty())
        return;
    const QVector<QVector<QVariant>> rows = std::exchange(queued_, {});
    Database& db = database();
    if (!writer_)
        writer_ = openWriter(db.connection(), defs_);
    // No batch runs past the next commit, so that each commit falls after the same row as
    // when the rows are posted one by one.
    int done = 0;
    while (done < rows.size()) {
        const int count = std::min(int(rows.size()) - done, db.writesBeforeCommit());
        int stored = count;
        writer_->insertRows(rows, done, count, [&](int row, const Exception& e) {
            --stored;
            failed(done + row, e);
        });
        written(db, stored);
        done += count;
    }
}

void DataSet::cancel()
{
    if (state_ == dsSetKey) {
        keyBuffer_ = savedKey_;
        setState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    record_ = saved_;
    saved_.clear();
    setState(dsBrowse);
    notify(DataSource::DataSetChange);
}

void DataSet::deleteRecord()
{
    checkActive();
    checkCanModify();
    checkBrowse();
    if (isEmpty() || !rowChangeable())
        throw EDatabaseError(QStringLiteral("Záznam nelze smazat (%1)").arg(describeForErrors()));
    if (cache_) {
        deleteFromCache();
        return;
    }
    Database& db = database();
    if (!writer_)
        writer_ = openWriter(db.connection(), defs_);
    writer_->remove(rowKey_);
    // A posted row shown apart goes; the record is then the row current when it was appended.
    const qint64 at = rejoinPostedRows(recNo_);
    invalidate();
    ++rowsVersion_;
    if (goTo(at)) {
        eof_ = false;
    } else if (at > 1 && goTo(at - 1)) {
        eof_ = true;
    } else {
        showEmpty();
    }
    notify(DataSource::DataSetChange);
    written(db);
}

void DataSet::setRecordValue(int slot, const QVariant& value)
{
    if (calcRow_ || slot >= int(defs_.size())) {
        writeCalcValue(slot, value);
        return;
    }
    if (state_ == dsSetKey) {
        if (!isKeyField(slot))
            throw EDatabaseError(QStringLiteral("Pole '%1' není indexováno a nelze jej modifikovat").arg(defs_[slot].name));
        keyBuffer_[slot] = value;
        modified_ = true;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(kNotEditing);
    record_[slot] = value;
    modified_ = true;
    if (!sources_.isEmpty()) {
        for (const auto& f : fields_)
            if (f->slot_ == slot) {
                notify(DataSource::RecordChange, 0, f.get());
                break;
            }
    }
    if (calc_)
        recalculateRecord();
}

void DataSet::writeBuffer(char* buffer, int slot, const QVariant& value)
{
    QVector<QVariant>* target = nullptr;
    if (buffer == reinterpret_cast<char*>(&record_))
        target = &record_;
    else if (buffer == reinterpret_cast<char*>(&keyBuffer_))
        target = &keyBuffer_;
    if (!target || slot < 0 || slot >= target->size())
        fail(QStringLiteral("Neplatný buffer záznamu"));
    (*target)[slot] = value;
}

char* DataSet::activeBuffer()
{
    switch (state_) {
    case dsBrowse:
        return isEmpty() ? nullptr : reinterpret_cast<char*>(&record_);
    case dsEdit:
    case dsInsert:
    case dsNewValue:
        return reinterpret_cast<char*>(&record_);
    case dsSetKey:
        return reinterpret_cast<char*>(&keyBuffer_);
    default:
        return nullptr;
    }
}

bool DataSet::isKeyField(int) const
{
    return false;
}

// ---------------------------------------------------------------------------------------
// Fields

Field* DataSet::findField(const QString& name) const
{
    for (const auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("%1: Položka '%2' nebyla nalezena").arg(describeForErrors(), name));
    return *f;
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto& f : fields_)
        names.append(f->fieldName());
    return names;
}

void DataSet::setFieldDisplays(const QVector<FieldDisplay>& displays, bool hideOthers)
{
    displays_ = displays;
    hideOthers_ = hideOthers;
    if (active()) {
        applyFieldDisplays();
        notify(DataSource::DataSetChange);
    }
}

void DataSet::applyFieldDisplays()
{
    if (displays_.isEmpty() && !hideOthers_)
        return;
    if (hideOthers_)
        for (const auto& f : fields_)
            f->setVisible(false);
    int place = 0;
    for (const FieldDisplay& d : std::as_const(displays_)) {
        auto it = std::find_if(fields_.begin() + place, fields_.end(), [&](const auto& f) {
            return f->fieldName().compare(d.name, Qt::CaseInsensitive) == 0;
        });
        if (it == fields_.end())
            continue;
        Field* f = it->get();
        f->setDisplayLabel(d.label);
        f->setDisplayWidth(d.width);
        f->setDisplayFormat(d.format);
        f->setAlignment(d.alignment);
        f->setTag(d.tag);
        f->setVisible(d.visible);
        f->setEditMask(d.editMask);
        std::rotate(fields_.begin() + place, it, it + 1);
        ++place;
    }
    for (int i = 0; i < int(fields_.size()); ++i)
        fields_[size_t(i)]->index_ = i;
}

void DataSet::moveField(Field* field, int index)
{
    auto it = std::find_if(fields_.begin(), fields_.end(), [field](const auto& f) { return f.get() == field; });
    if (it == fields_.end())
        return;
    index = std::clamp(index, 0, int(fields_.size()) - 1);
    std::unique_ptr<Field> moving = std::move(*it);
    fields_.erase(it);
    fields_.insert(fields_.begin() + index, std::move(moving));
    for (int i = 0; i < int(fields_.size()); ++i)
        fields_[size_t(i)]->index_ = i;
    notify(DataSource::DataSetChange);
}

std::unique_ptr<RowWriter> DataSet::openWriter(DriverConnection&, const FieldDefs&)
{
    throw EDatabaseError(QStringLiteral("Dataset nelze měnit (%1)").arg(describeForErrors()));
}

// ---------------------------------------------------------------------------------------
// Filter

void DataSet::setFilterText(const QString& text)
{
    if (text == filterText_)
        return;
    const QString old = filterText_;
    filterText_ = text;
    if (filtered_) {
        try {
            requestChanged();
        } catch (...) {
            filterText_ = old;
            if (active())
                requestChanged();
            throw;
        }
    }
}

void DataSet::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    filtered_ = on;
    try {
        requestChanged();
    } catch (...) {
        filtered_ = !on;
        if (active())
            requestChanged();
        throw;
    }
}

void DataSet::setFilterOptions(int options)
{
    if (options == filterOptions_)
        return;
    filterOptions_ = options;
    if (filtered_)
        requestChanged();
}

// ---------------------------------------------------------------------------------------
// Sources and controls

void DataSet::addDataSource(DataSource* source)
{
    if (!sources_.contains(source))
        sources_.append(source);
}

void DataSet::removeDataSource(DataSource* source)
{
    sources_.removeAll(source);
}

void DataSet::disableControls()
{
    ++disableCount_;
}

void DataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        notify(DataSource::DataSetChange);
    }
}

void DataSet::notify(int event, int distance, Field* field)
{
    if (sources_.isEmpty())
        return;
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    const QVector<DataSource*> sources = sources_;
    for (DataSource* source : sources)
        if (sources_.contains(source))
            source->notify(DataSource::Event(event), distance, field);
}

// ---------------------------------------------------------------------------------------
// Engine cursor

hDBICur DataSet::handle()
{
    if (!active())
        return nullptr;
    if (!handle_)
        handle_ = createDataSetCursor(*this);
    return handle_;
}

void DataSet::updateCursorPos()
{
    hDBICur h = handle();
    if (!h)
        return;
    if (detached_ && !recordId_.isEmpty()) {
        // A posted new row takes its place among the rows read again; the controls follow.
        invalidate();
        if (const qint64 n = findRowId(recordId_); n > 0 && goTo(n))
            bof_ = eof_ = false;
        notify(DataSource::DataSetChange);
    }
    setDataSetCursorPosition(h, detached_ ? 0 : recNo_);
}

void DataSet::resync()
{
    hDBICur h = handle();
    if (!h)
        return;
    const qint64 n = dataSetCursorPosition(h);
    if (n > 0 && n != recNo_ && goTo(n)) {
        bof_ = eof_ = false;
        notify(DataSource::DataSetChange);
    }
}

void DataSet::setSharedCursor(hDBICur cursor)
{
    checkInactive("kurzor");
    shared_ = cursor;
}
