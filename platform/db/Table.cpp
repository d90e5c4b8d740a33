#include "platform/db/Table.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"

namespace {

SqlCondition andAll(const QVector<SqlCondition>& parts)
{
    SqlCondition out;
    for (const SqlCondition& p : parts) {
        if (p.sql.isEmpty())
            continue;
        out.sql += (out.sql.isEmpty() ? QString() : QStringLiteral(" and ")) + QLatin1Char('(') + p.sql + QLatin1Char(')');
        out.params += p.params;
    }
    return out;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

Table::Table(Session* session) : DataSet(session), master_([this] { masterChanged(); }) {}

Table::~Table()
{
    master_.setDataSource(nullptr);
    try {
        close();
    } catch (...) {
    }
}

void Table::setTableName(const QString& name)
{
    checkInactive("tabulku");
    if (name == tableName_)
        return;
    tableName_ = name;
    indexDefs_.clear();
    indexDefsRead_ = false;
}

// ---------------------------------------------------------------------------------------
// Indexes and order

const IndexDefs& Table::indexDefs()
{
    if (!indexDefsRead_)
        updateIndexDefs();
    return indexDefs_;
}

void Table::updateIndexDefs()
{
    indexDefs_.clear();
    if (!tableName_.isEmpty())
        indexDefs_ = database().connection().describeIndexes(tableName_);
    indexDefsRead_ = true;
}

const IndexDef* Table::findIndexForFields(const QString& fields)
{
    const QStringList wanted = splitFieldNames(fields);
    if (wanted.isEmpty())
        return nullptr;
    for (const IndexDef& def : indexDefs()) {
        if (def.has(ixDescending) || def.has(ixExpression))
            continue;
        const QStringList have = def.fieldList();
        if (have.size() < wanted.size())
            continue;
        bool serves = true;
        for (int i = 0; i < wanted.size() && serves; ++i)
            serves = have[i].compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (serves)
            return &def;
    }
    return nullptr;
}

void Table::setIndexName(const QString& name)
{
    if (name == indexName_ && indexFieldNames_.isEmpty())
        return;
    setOrder(name, QString());
}

void Table::setIndexFieldNames(const QString& names)
{
    if (names == indexFieldNames_ && indexName_.isEmpty())
        return;
    setOrder(QString(), names);
}

void Table::setOrder(const QString& indexName, const QString& indexFieldNames)
{
    const QString oldName = indexName_, oldFields = indexFieldNames_;
    indexName_ = indexName;
    indexFieldNames_ = indexFieldNames;
    try {
        orderChanged();
    } catch (...) {
        // An order the table cannot read is not kept: the previous one comes back.
        indexName_ = oldName;
        indexFieldNames_ = oldFields;
        orderChanged();
        throw;
    }
}

QStringList Table::indexFieldList()
{
    if (!indexFieldNames_.trimmed().isEmpty())
        return splitFieldNames(indexFieldNames_);
    if (indexName_.isEmpty() || tableName_.isEmpty())
        return {};
    for (const IndexDef& def : indexDefs())
        if (def.name.compare(indexName_, Qt::CaseInsensitive) == 0)
            return def.fieldList();
    return {};
}

Field* Table::indexField(int i)
{
    const QStringList names = indexFieldList();
    return i >= 0 && i < names.size() ? findField(names[i]) : nullptr;
}

void Table::orderChanged()
{
    if (!active())
        return;
    afterOpen();
    requestChanged(true);
}

QVector<Table::KeyOrder> Table::keyOrder(DriverConnection& conn, const FieldDefs& fields)
{
    bool descending = false;
    if (indexFieldNames_.trimmed().isEmpty() && !indexName_.isEmpty()) {
        const IndexDef* index = nullptr;
        for (const IndexDef& def : indexDefs())
            if (def.name.compare(indexName_, Qt::CaseInsensitive) == 0)
                index = &def;
        if (!index)
            fail(QStringLiteral("Index '%1' neexistuje").arg(indexName_));
        descending = index->has(ixDescending);
    }
    QVector<KeyOrder> order;
    for (const QString& name : indexFieldList()) {
        const FieldDef* def = nullptr;
        for (const FieldDef& f : fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                def = &f;
        if (!def && isCalcFieldName(name))
            fail(QStringLiteral("Podle pole '%1' nelze řadit: není sloupcem databáze").arg(name));
        if (!def)
            fail(QStringLiteral("Položka '%1' nebyla nalezena").arg(name));
        order.append({conn.quoteColumnName(def->name), descending, def});
    }
    return order;
}

// ---------------------------------------------------------------------------------------
// Key conditions: rows compared with a key field after field, in the order's direction.
// Null comes first in an ascending order and last in a descending one, as both databases
// sort it.

namespace {

enum Relation { Before, AtOrAfter, AtOrBefore, Equal };

struct KeyColumn {
    QString column;
    bool descending;
};

QString fieldRelation(const KeyColumn& k, const char* ascending, bool nullsCount)
{
    // `ascending` is the operator for an ascending field; a descending one turns it round.
    QString op = QLatin1String(ascending);
    if (k.descending) {
        if (op == QLatin1String("<"))
            op = QStringLiteral(">");
        else if (op == QLatin1String(">"))
            op = QStringLiteral("<");
        else if (op == QLatin1String("<="))
            op = QStringLiteral(">=");
        else if (op == QLatin1String(">="))
            op = QStringLiteral("<=");
    }
    const QString cmp = k.column + QLatin1Char(' ') + op + QStringLiteral(" ?");
    return nullsCount ? QLatin1Char('(') + k.column + QStringLiteral(" is null or ") + cmp + QLatin1Char(')') : cmp;
}

SqlCondition keyCondition(const QVector<KeyColumn>& keys, const QVector<QVariant>& values, Relation rel)
{
    SqlCondition out;
    const int k = int(std::min(keys.size(), values.size()));
    if (k == 0)
        return out;
    if (rel == Equal) {
        for (int i = 0; i < k; ++i) {
            out.sql += (i ? QStringLiteral(" and ") : QString()) + keys[i].column + QStringLiteral(" = ?");
            out.params.append(values[i]);
        }
        return out;
    }
    // Built from the last field outwards: level(i) = strict(i) or (equal(i) and level(i + 1)).
    SqlCondition inner;
    for (int i = k - 1; i >= 0; --i) {
        const KeyColumn& key = keys[i];
        // Nulls lie before every value when the field ascends.
        const bool nullsBefore = !key.descending;
        QString strict, last;
        switch (rel) {
        case Before:
            strict = fieldRelation(key, "<", nullsBefore);
            last = strict;
            break;
        case AtOrAfter:
            strict = fieldRelation(key, ">", !nullsBefore);
            last = fieldRelation(key, ">=", !nullsBefore);
            break;
        default:
            strict = fieldRelation(key, "<", nullsBefore);
            last = fieldRelation(key, "<=", nullsBefore);
            break;
        }
        SqlCondition level;
        if (i == k - 1) {
            level.sql = last;
            level.params = {values[i]};
        } else {
            level.sql = QLatin1Char('(') + strict + QStringLiteral(" or (") + key.column + QStringLiteral(" = ? and ")
                        + inner.sql + QStringLiteral("))");
            level.params = {values[i], values[i]};
            level.params += inner.params;
        }
        inner = level;
    }
    return inner;
}

QVector<KeyColumn> keyColumns(const QVector<QString>& columns, const QVector<bool>& descending)
{
    QVector<KeyColumn> out;
    for (int i = 0; i < columns.size(); ++i)
        out.append({columns[i], descending[i]});
    return out;
}

} // namespace

QVector<QVariant> Table::keyValues(const QVector<QVariant>& buffer, const QVector<KeyOrder>& order) const
{
    QVector<QVariant> values;
    for (const KeyOrder& k : order) {
        Field* f = findField(k.def->name);
        if (!f || f->fieldNo() - 1 >= buffer.size())
            break;
        const QVariant& v = buffer[f->fieldNo() - 1];
        if (!v.isValid() || v.isNull())
            break;
        values.append(Field::convertValue(*k.def, v));
    }
    return values;
}

// ---------------------------------------------------------------------------------------
// Request

FieldDefs Table::describe(DriverConnection& conn)
{
    described_ = conn.describeTable(tableName_);
    return described_;
}

FieldDefs Table::fieldDefs(DriverConnection& conn, const RowCursor& cursor)
{
    const FieldDefs described = described_.isEmpty() ? conn.describeTable(tableName_) : described_;
    described_.clear();
    return described.size() == cursor.fields().size() ? described : cursor.fields();
}

QVector<QVariant> Table::masterValues() const
{
    DataSet* master = master_.dataSet();
    const QStringList names = splitFieldNames(masterFields_);
    QVector<QVariant> values;
    if (!master || !master->active() || names.isEmpty())
        return values;
    for (const QString& name : names)
        values.append(master->fieldByName(name).value());
    return values;
}

SelectRequest Table::buildRequest(DriverConnection& conn, const FieldDefs& fields)
{
    SelectRequest r;
    r.table = tableName_;
    const QVector<KeyOrder> order = keyOrder(conn, fields);
    QStringList orderBy;
    QVector<QString> columns;
    QVector<bool> descending;
    for (const KeyOrder& k : order) {
        orderBy.append(k.column + (k.descending ? QStringLiteral(" desc") : QString()));
        columns.append(k.column);
        descending.append(k.descending);
    }
    r.orderBy = orderBy.join(QStringLiteral(", "));

    QVector<SqlCondition> parts;
    parts.append(filterCondition(conn, fields));

    masterValues_ = masterValues();
    if (!masterValues_.isEmpty()) {
        const QStringList names = splitFieldNames(masterFields_);
        const QStringList detail = order.size() >= names.size() ? indexFieldList().mid(0, names.size()) : names;
        SqlCondition master;
        for (int i = 0; i < detail.size(); ++i) {
            const FieldDef* def = nullptr;
            for (const FieldDef& f : fields)
                if (f.name.compare(detail[i], Qt::CaseInsensitive) == 0)
                    def = &f;
            if (!def && isCalcFieldName(detail[i]))
                fail(QStringLiteral("Pole '%1' není sloupcem databáze a nemůže vázat na hlavní dataset").arg(detail[i]));
            if (!def)
                fail(QStringLiteral("Položka '%1' nebyla nalezena").arg(detail[i]));
            const QString column = conn.quoteColumnName(def->name);
            master.sql += (i ? QStringLiteral(" and ") : QString());
            const QVariant& v = masterValues_[i];
            if (!v.isValid() || v.isNull()) {
                master.sql += column + QStringLiteral(" is null");
            } else {
                master.sql += column + QStringLiteral(" = ?");
                master.params.append(Field::convertValue(*def, v));
            }
        }
        parts.append(master);
    }

    if (rangeActive_) {
        const QVector<KeyColumn> keys = keyColumns(columns, descending);
        parts.append(keyCondition(keys, keyValues(rangeStart_, order), AtOrAfter));
        parts.append(keyCondition(keys, keyValues(rangeEnd_, order), AtOrBefore));
    }
    const SqlCondition where = andAll(parts);
    r.where = where.sql;
    r.whereParams = where.params;
    return r;
}

std::unique_ptr<RowWriter> Table::openWriter(DriverConnection& conn, const FieldDefs& fields)
{
    return conn.openWriter(tableName_, fields);
}

void Table::afterOpen()
{
    keySlots_.clear();
    for (const QString& name : indexFieldList())
        if (Field* f = findField(name))
            keySlots_.append(f->fieldNo() - 1);
}

bool Table::isKeyField(int slot) const
{
    return keySlots_.contains(slot);
}

// ---------------------------------------------------------------------------------------
// Master fields

void Table::setMasterSource(DataSource* source)
{
    master_.setDataSource(source);
}

void Table::setMasterFields(const QString& fields)
{
    if (fields == masterFields_)
        return;
    masterFields_ = fields;
    requestChanged();
}

void Table::masterChanged()
{
    if (!active())
        return;
    if (masterValues() != masterValues_)
        requestChanged();
}

// ---------------------------------------------------------------------------------------
// Keys and ranges

void Table::enterKeyState(KeyKind kind, bool clear)
{
    checkBrowseMode();
    keyKind_ = kind;
    QVector<QVariant>& key = keyBuffer();
    const QVector<QVariant>& stored = kind == RangeStart ? rangeStart_ : (kind == RangeEnd ? rangeEnd_ : gotoKey_);
    QVector<QVariant> next = clear || stored.size() != fieldCount() ? QVector<QVariant>(fieldCount()) : stored;
    key = next;
    setState(dsSetKey);
}

void Table::leaveKeyState()
{
    if (state() == dsSetKey)
        setState(dsBrowse);
}

void Table::keyStateEnded()
{
    if (keyKind_ == RangeStart)
        rangeStart_ = keyBuffer();
    else if (keyKind_ == RangeEnd)
        rangeEnd_ = keyBuffer();
    else
        gotoKey_ = keyBuffer();
}

void Table::setKey()
{
    checkActive();
    leaveKeyState();
    enterKeyState(GotoKey, true);
}

void Table::editKey()
{
    checkActive();
    leaveKeyState();
    enterKeyState(GotoKey, false);
}

void Table::setRangeStart()
{
    checkActive();
    leaveKeyState();
    enterKeyState(RangeStart, true);
}

void Table::setRangeEnd()
{
    checkActive();
    leaveKeyState();
    enterKeyState(RangeEnd, true);
}

void Table::editRangeStart()
{
    checkActive();
    leaveKeyState();
    enterKeyState(RangeStart, false);
}

void Table::editRangeEnd()
{
    checkActive();
    leaveKeyState();
    enterKeyState(RangeEnd, false);
}

void Table::applyRange()
{
    checkActive();
    leaveKeyState();
    rangeActive_ = true;
    requestChanged();
}

void Table::cancelRange()
{
    checkActive();
    leaveKeyState();
    if (!rangeActive_)
        return;
    rangeActive_ = false;
    requestChanged();
}

void Table::setRange(const QVariantList& start, const QVariantList& end)
{
    // A value an index field refuses leaves the table browsing its rows, its range unchanged.
    const QVector<QVariant> oldStart = rangeStart_, oldEnd = rangeEnd_;
    try {
        setRangeStart();
        for (int i = 0; i < start.size(); ++i)
            if (Field* f = indexField(i))
                f->setValue(start[i]);
        setRangeEnd();
        for (int i = 0; i < end.size(); ++i)
            if (Field* f = indexField(i))
                f->setValue(end[i]);
    } catch (...) {
        cancel();
        rangeStart_ = oldStart;
        rangeEnd_ = oldEnd;
        throw;
    }
    applyRange();
}

bool Table::gotoKey()
{
    checkActive();
    leaveKeyState();
    return seek(gotoKey_, true);
}

void Table::gotoNearest()
{
    checkActive();
    leaveKeyState();
    seek(gotoKey_, false);
}

bool Table::findKey(const QVariantList& values)
{
    setKey();
    for (int i = 0; i < values.size(); ++i)
        if (Field* f = indexField(i))
            f->setValue(values[i]);
    return gotoKey();
}

void Table::findNearest(const QVariantList& values)
{
    setKey();
    for (int i = 0; i < values.size(); ++i)
        if (Field* f = indexField(i))
            f->setValue(values[i]);
    gotoNearest();
}

bool Table::seek(const QVector<QVariant>& buffer, bool exact)
{
    checkBrowseMode();
    DriverConnection& conn = database().connection();
    const QVector<KeyOrder> order = keyOrder(conn, fieldDefList());
    const QVector<QVariant> values = keyValues(buffer, order);
    if (order.isEmpty())
        fail(QStringLiteral("Tabulka nemá index"));
    qint64 n = 1;
    if (!values.isEmpty()) {
        QVector<QString> columns;
        QVector<bool> descending;
        for (const KeyOrder& k : order) {
            columns.append(k.column);
            descending.append(k.descending);
        }
        n = shownNumber(countWith(conn, keyCondition(keyColumns(columns, descending), values, Before)) + 1);
    }
    const RowData* row = rowAt(n);
    if (exact) {
        if (!row || values.isEmpty())
            return false;
        for (int i = 0; i < values.size(); ++i) {
            Field* f = findField(order[i].def->name);
            if (!sameValue(row->values[f->fieldNo() - 1], values[i]))
                return false;
        }
    }
    if (!row || !moveTo(n))
        last();
    return true;
}

bool Table::modifiable(DriverConnection& conn)
{
    return conn.isSqlBased();
}
