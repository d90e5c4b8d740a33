#include "platform/db/DataSet.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"

namespace {
const QString kNotEditing = QStringLiteral("Dataset není v editovacím nebo vkládacím módu");
}

DataSet::DataSet(Session* session) : session_(session ? session : &Session::defaultSession()) {}

DataSet::~DataSet()
{
    try {
        close();
    } catch (...) {
    }
}

void DataSet::checkInactive(const char* what) const
{
    if (active())
        throw EDatabaseError(QStringLiteral("Nelze změnit %1 otevřeného datasetu (%2)")
                                 .arg(QLatin1String(what), describeForErrors()));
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

void DataSet::open()
{
    if (active())
        return;
    Database& db = database();
    DriverConnection& conn = db.connection();
    cursor_ = openCursor(conn);
    const FieldDefs defs = fieldDefs(conn, *cursor_);
    fields_.clear();
    fields_.reserve(defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].autoInc || defs[i].type == ftAutoInc)
            fields_.push_back(std::make_unique<AutoIncField>(this, defs[i], i));
        else
            fields_.push_back(std::make_unique<Field>(this, defs[i], i));
    }
    record_ = QVector<QVariant>(defs.size());
    state_ = dsBrowse;
    bof_ = true;
    wrote_ = false;
    fetch();
}

void DataSet::close()
{
    if (!active())
        return;
    state_ = dsInactive;
    cursor_.reset();
    writer_.reset();
    fields_.clear();
    record_.clear();
    saved_.clear();
    rowKey_.clear();
    eof_ = bof_ = true;
    if (wrote_) {
        wrote_ = false;
        if (Database* db = session_->findDatabase(databaseName_))
            db->commit();
    }
}

void DataSet::fetch()
{
    if (cursor_ && cursor_->next()) {
        for (int i = 0; i < record_.size(); ++i)
            record_[i] = cursor_->value(i);
        rowKey_ = cursor_->rowKey();
        eof_ = false;
    } else {
        for (QVariant& v : record_)
            v = QVariant();
        rowKey_.clear();
        eof_ = true;
    }
}

void DataSet::checkActive() const
{
    if (!active())
        throw EDatabaseError(QStringLiteral("Dataset není otevřen (%1)").arg(describeForErrors()));
}

void DataSet::checkBrowse()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        post();
}

void DataSet::first()
{
    checkBrowse();
    DriverConnection& conn = database().connection();
    cursor_ = openCursor(conn);
    bof_ = true;
    fetch();
}

void DataSet::next()
{
    checkBrowse();
    if (eof_)
        return;
    bof_ = false;
    fetch();
}

void DataSet::append()
{
    checkBrowse();
    saved_ = record_;
    for (QVariant& v : record_)
        v = QVariant();
    state_ = dsInsert;
}

void DataSet::edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (eof_ && bof_)
        throw EDatabaseError(QStringLiteral("Dataset je prázdný (%1)").arg(describeForErrors()));
    if (eof_ || rowKey_.isEmpty())
        throw EDatabaseError(QStringLiteral("Záznam nelze měnit (%1)").arg(describeForErrors()));
    saved_ = record_;
    state_ = dsEdit;
}

void DataSet::post()
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    Database& db = database();
    if (!writer_) {
        FieldDefs defs;
        defs.reserve(int(fields_.size()));
        for (const auto& f : fields_)
            defs.append(f->def());
        writer_ = openWriter(db.connection(), defs);
    }
    if (state_ == dsInsert)
        writer_->insert(record_);
    else
        writer_->update(rowKey_, record_);
    wrote_ = true;
    db.noteWrite();
    state_ = dsBrowse;
    saved_.clear();
}

void DataSet::cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    record_ = saved_;
    saved_.clear();
    state_ = dsBrowse;
}

void DataSet::deleteRecord()
{
    checkBrowse();
    if (eof_ || rowKey_.isEmpty())
        throw EDatabaseError(QStringLiteral("Záznam nelze smazat (%1)").arg(describeForErrors()));
    Database& db = database();
    if (!writer_) {
        FieldDefs defs;
        for (const auto& f : fields_)
            defs.append(f->def());
        writer_ = openWriter(db.connection(), defs);
    }
    writer_->remove(rowKey_);
    wrote_ = true;
    db.noteWrite();
    fetch();
}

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

qint64 DataSet::recordCount()
{
    return countRecords(database().connection());
}

void DataSet::setRecordValue(int index, const QVariant& value)
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(kNotEditing);
    record_[index] = value;
}

std::unique_ptr<RowWriter> DataSet::openWriter(DriverConnection&, const FieldDefs&)
{
    throw EDatabaseError(QStringLiteral("Dataset nelze měnit (%1)").arg(describeForErrors()));
}

FieldDefs DataSet::fieldDefs(DriverConnection&, const RowCursor& cursor)
{
    return cursor.fields();
}

// ---------------------------------------------------------------------------------------

void Query::setSql(const QString& text)
{
    checkInactive("SQL");
    sql_ = text.split(QLatin1Char('\n'));
}

void Query::execSQL()
{
    database().execute(sqlText());
}

std::unique_ptr<RowCursor> Query::openCursor(DriverConnection& conn)
{
    return conn.openQuery(sqlText());
}

qint64 Query::countRecords(DriverConnection& conn)
{
    return conn.countRows(sqlText());
}

// ---------------------------------------------------------------------------------------

void Table::setTableName(const QString& name)
{
    checkInactive("tabulku");
    tableName_ = name;
}

std::unique_ptr<RowCursor> Table::openCursor(DriverConnection& conn)
{
    return conn.openTable(tableName_);
}

qint64 Table::countRecords(DriverConnection& conn)
{
    return conn.countTableRows(tableName_);
}

std::unique_ptr<RowWriter> Table::openWriter(DriverConnection& conn, const FieldDefs& fields)
{
    return conn.openWriter(tableName_, fields);
}

FieldDefs Table::fieldDefs(DriverConnection& conn, const RowCursor& cursor)
{
    const FieldDefs described = conn.describeTable(tableName_);
    return described.size() == cursor.fields().size() ? described : cursor.fields();
}
