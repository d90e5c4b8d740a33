#include "foundation/QEL_DB_Tables.h"

#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "foundation/QEL_DB_Tables_SqlText.h"
#include "foundation/QEL_String_Utilities.h"
#include "foundation/QEL_System.h"
#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/SettingsStore.h"

namespace {

const QString kNoConfig = QStringLiteral("No Config connected");
const QString kReadOnly = QStringLiteral("Read-only property");
const QString kNoUniqueField = QStringLiteral("Property UniqueField is empty");

// The items joined with Sep, each list in parentheses, the lists joined with " and ".
QString joinConditions(const QStringList& Params, const QStringList& UserList)
{
    QString text;
    if (!Params.isEmpty())
        text = QLatin1Char('(') + Params.join(QStringLiteral(" and ")) + QLatin1Char(')');
    if (!Params.isEmpty() && !UserList.isEmpty())
        text += QStringLiteral(" and ");
    if (!UserList.isEmpty())
        text += QLatin1Char('(') + UserList.join(QStringLiteral(" and ")) + QLatin1Char(')');
    return text;
}

// Mode 0: the items without Marker; mode 1: those with it, the marker deleted. Trimmed; an
// empty taken item adds nothing (a Separator goes only between two items).
QString JoinParamItems(const QStringList& Items, const QString& Separator, const QString& Marker, int Mode)
{
    QString result;
    if (Marker.isEmpty())
        return result;
    for (const QString& item : Items) {
        const qsizetype at = item.indexOf(Marker);
        QString taken;
        if (Mode == 0 && at < 0)
            taken = item;
        else if (Mode == 1 && at >= 0)
            taken = QString(item).remove(at, Marker.size());
        else
            continue;
        taken = TrimBlanks(taken);
        if (result.isEmpty())
            result = taken;
        else if (!taken.isEmpty())
            result += Separator + taken;
    }
    return result;
}

[[noreturn]] void badItem(const QString& dataSet, const QString& item, const QString& problem)
{
    throw EDatabaseError(QStringLiteral("%1: položka \"%2\" %3").arg(dataSet, item, problem));
}

std::unique_ptr<SettingsStore> configStore(TQELConfigManager* Config)
{
    if (!Config)
        throw Exception(kNoConfig);
    return SettingsStore::openKey(Config->GetIniFileName());
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQELDataSetCore

TQELDataSetCore::TQELDataSetCore(QObject* Object, DataSet* Self)
    : FObject(Object), FSelf(Self), FFilter(new TFilterParams(this)), FSort(new TSortParams(this))
{
}

TQELDataSetCore::~TQELDataSetCore()
{
    delete FSort;
    delete FFilter;
}

void TQELDataSetCore::SetConfig(TQELConfigManager* Value)
{
    if (Value == FConfig)
        return;
    if (FConfig)
        QObject::disconnect(FConfig, nullptr, FObject, nullptr);
    if (!Value && !FLoading)
        FUseConfig = false;
    FConfig = Value;
    if (Value)
        QObject::connect(Value, &QObject::destroyed, FObject, [this] {
            FConfig = nullptr;
            FUseConfig = false;
        });
}

void TQELDataSetCore::SetUseConfig(bool Value)
{
    if (Value == FUseConfig)
        return;
    if (Value && !FLoading && !FConfig)
        throw Exception(kNoConfig);
    FUseConfig = Value;
}

void TQELDataSetCore::SetOrderFields(bool Value)
{
    if (Value == FOrderFields)
        return;
    if (!FLoading)
        ReorderFields(Value);
    FOrderFields = Value;
}

void TQELDataSetCore::ReadDesignFields()
{
    FDesignFields.clear();
    for (const FieldDef& def : FSelf->fieldDefList())
        FDesignFields.append(def.name);
}

void TQELDataSetCore::LoadLists(IniStore* IniFile, const QString& Ident, SqlSyntax Syntax)
{
    if (!SaveDataSet)
        return;
    std::unique_ptr<SettingsStore> own;
    IniStore* store = IniFile;
    if (!store) {
        if (!FUseConfig)
            return;
        own = configStore(FConfig);
        store = own.get();
    }
    for (TDataSetParams* params : {static_cast<TDataSetParams*>(FFilter), static_cast<TDataSetParams*>(FSort)}) {
        const QString section = FOwnerName + (params == FFilter ? QStringLiteral("\\Filter") : QStringLiteral("\\Sort"));
        params->UserList() = SplitStoredItems(store->readString(section, Ident, QString()), Syntax);
        params->Changed = params->Changed || !params->UserList().isEmpty();
    }
}

void TQELDataSetCore::SaveLists(IniStore* IniFile, const QString& Ident, bool TrimAndDelete)
{
    if (!SaveDataSet)
        return;
    std::unique_ptr<SettingsStore> own;
    IniStore* store = IniFile;
    bool trim = TrimAndDelete;
    if (!store) {
        if (!FUseConfig)
            return;
        own = configStore(FConfig);
        store = own.get();
        trim = false;
    }
    for (TDataSetParams* params : {static_cast<TDataSetParams*>(FFilter), static_cast<TDataSetParams*>(FSort)}) {
        const QString section = FOwnerName + (params == FFilter ? QStringLiteral("\\Filter") : QStringLiteral("\\Sort"));
        const QStringList& list = params->GetUserList();
        if (TrimAndDelete && list.isEmpty()) {
            store->deleteKey(section, Ident);
            continue;
        }
        const QString text = list.join(u',');
        store->writeString(section, Ident, trim ? TrimBlanks(text) : text);
    }
}

void TQELDataSetCore::OpenCounted()
{
    if (FOpenCount == 0)
        FSelf->open();
    ++FOpenCount;
    if (!FDestroying && OnAfterCountedOpen)
        OnAfterCountedOpen(FSelf, FOpenCount);
}

void TQELDataSetCore::CloseCounted()
{
    if (FOpenCount > 0)
        --FOpenCount;
    if (FOpenCount == 0)
        FSelf->close();
}

void TQELDataSetCore::TakeOwnerName()
{
    if (QObject* owner = FObject->parent())
        FOwnerName = owner->objectName();
}

bool TQELDataSetCore::RestoreDesignOrder()
{
    if (!FSelf->active())
        return false;
    for (int i = 0; i < FDesignFields.size(); ++i)
        if (Field* f = FSelf->findField(FDesignFields[i]))
            f->setIndex(i);
    return true;
}

// ---------------------------------------------------------------------------------------
// TQELTable

TQELTable::TQELTable(QObject* Owner, Session* session)
    : QObject(Owner), Table(session), TQELDataSetCore(this, this)
{
    FSort->InitExtendedIndex(TSortParams::eiAuto);
}

TQELTable::~TQELTable()
{
    FDestroying = true;
    try {
        close();
        SaveUserLists(nullptr);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    if (FOwnsSharedHandle)
        DbiCloseCursor(&FSharedHandle);
}

void TQELTable::Loaded()
{
    TakeOwnerName();
    if (!tableName().isEmpty()) {
        if (!FFilter->GetParams().isEmpty())
            FFilter->Changed = true;
        FSort->Changed = true;
        LoadUserLists(nullptr);
        ApplyParams();
    }
    EndLoading();
}

void TQELTable::SetTableName(const QString& Value)
{
    if (Value != tableName())
        setTableName(Value);   // only while closed
    if (!Value.isEmpty() && !FDesignFields.isEmpty())
        ReadDesignFields();
}

void TQELTable::SetIndexName(const QString& Value)
{
    if (Value == indexName())
        return;
    setIndexName(Value);
    if (FOrderFields && !FLoading)
        ReorderFields(!Value.isEmpty());
}

void TQELTable::setIndexFieldNames(const QString&)
{
    throw Exception(kReadOnly);
}

void TQELTable::SetUserList(QStringList& List, const QStringList& NewItems)
{
    const QStringList old = List;
    List = NewItems;
    TBusyCursor busy;
    try {
        ApplyParams();
    } catch (...) {
        // The previous items, and the filter and order built from them, come back.
        List = old;
        FFilter->Changed = true;
        FSort->Changed = true;
        try {
            ApplyParams();
        } catch (...) {
        }
        throw;
    }
}

void TQELTable::AddUniqueField(QString& SortText) const
{
    const QString unique = FSort->GetUniqueField();
    if (unique.isEmpty())
        throw Exception(kNoUniqueField);
    if (SortText.contains(unique))
        return;
    if (!SortText.isEmpty())
        SortText += u';';
    SortText += unique;
}

void TQELTable::ApplyParams()
{
    if (FFilter->GetActive() && (FFilter->Changed || FFilter->ActiveChanged)) {
        // Each list, its items joined, must be one condition, so that none reaches past its
        // parentheses (a saved filter's items "(A" and "B)" are one together).
        for (const QStringList* list : {&FFilter->GetParams(), &FFilter->GetUserList()}) {
            try {
                checkFilterSyntax(list->join(QStringLiteral(" and ")));
            } catch (const EDatabaseError& e) {
                throw EDatabaseError(describeForErrors() + QStringLiteral(": ") + e.message());
            }
        }
        FFilter->Changed = false;
        FFilter->ActiveChanged = false;
        const QStringList& params = FFilter->GetParams();
        const QStringList& user = FFilter->GetUserList();
        if (params.isEmpty() && user.isEmpty()) {
            setFiltered(false);
            setFilterText(QString());
        } else {
            setFilterText(joinConditions(params, user));
            setFiltered(true);
        }
    }

    if (FSort->GetActive() && (FSort->Changed || FSort->ActiveChanged)) {
        FSort->Changed = false;
        FSort->ActiveChanged = false;
        RemoveDuplicateStrings(FSort->UserList());
        const QStringList& params = FSort->GetParams();
        const QStringList& user = FSort->GetUserList();
        QString sortText;
        if (!params.isEmpty() || !user.isEmpty()) {
            QString before = JoinParamItems(params, QStringLiteral(";"), QStringLiteral("\\"), 0);
            QString after = JoinParamItems(params, QStringLiteral(";"), QStringLiteral("\\"), 1);
            if (!before.isEmpty() && (!after.isEmpty() || !user.isEmpty()))
                before += u';';
            if (!after.isEmpty() && !user.isEmpty())
                after.prepend(u';');
            sortText = before + user.join(u';') + after;
        }
        switch (FSort->GetExtendedIndex()) {
        case TSortParams::eiAuto:
            if (!active() && !tableName().isEmpty())
                updateIndexDefs();
            if (!indexDefs().isEmpty()) {
                if (!findIndexForFields(sortText))
                    AddUniqueField(sortText);
            } else if (tableName().compare(ViewPrefix + sortText, Qt::CaseInsensitive) != 0) {
                AddUniqueField(sortText);
            }
            break;
        case TSortParams::eiForced:
            AddUniqueField(sortText);
            break;
        case TSortParams::eiDisabled:
            break;
        }
        if (indexFieldNames() != sortText) {
            Table::setIndexFieldNames(sortText);
            if (FOrderFields)
                ReorderFields(!indexFieldNames().isEmpty());
        }
    }
}

void TQELTable::ClearFilter()
{
    if (filtered())
        setFiltered(false);
    if (!filterText().isEmpty())
        setFilterText(QString());
}

void TQELTable::ClearSort()
{
    if (indexFieldNames().isEmpty())
        return;
    QString target = masterSource() ? masterFields() : QString();
    if (!active() && !tableName().isEmpty())
        updateIndexDefs();
    auto appendUnique = [&] {
        const QString unique = FSort->GetUniqueField();
        if (unique.isEmpty())
            throw Exception(kNoUniqueField);
        target = target.isEmpty() ? unique : target + u';' + unique;
    };
    switch (FSort->GetExtendedIndex()) {
    case TSortParams::eiAuto:
        if (indexDefs().isEmpty() || GetUniqueIndexFields(this).isEmpty())
            appendUnique();
        break;
    case TSortParams::eiForced:
        appendUnique();
        break;
    case TSortParams::eiDisabled:
        break;
    }
    if (indexFieldNames() != target) {
        Table::setIndexFieldNames(target);
        if (FOrderFields)
            ReorderFields(true);
    }
}

void TQELTable::SetFilterOptions(TFilterOptions Options)
{
    const int value = Options.toInt();
    if (value != filterOptions())
        setFilterOptions(value);
}

void TQELTable::ShareCursor(DataSet* Source)
{
    close();
    if (FOwnsSharedHandle)
        DbiCloseCursor(&FSharedHandle);
    FSharedHandle = nullptr;
    FOwnsSharedHandle = false;
    if (!Source)
        return;
    Check(DbiCloneCursor(Source->handle(), false, false, &FSharedHandle));
    FOwnsSharedHandle = true;
    setSharedCursor(FSharedHandle);
}

void TQELTable::LoadUserLists(IniStore* IniFile)
{
    // The filter syntax quotes names as [name] and "name".
    LoadLists(IniFile, SaveAsDataSetName ? objectName() : tableName(), SqlSyntax::LocalSql);
}

void TQELTable::SaveUserLists(IniStore* IniFile)
{
    SaveLists(IniFile, SaveAsDataSetName ? objectName() : tableName(), true);
}

void TQELTable::ReorderFields(bool ByIndex)
{
    if (!RestoreDesignOrder() || !ByIndex)
        return;
    const QStringList order = indexFieldList();
    for (int i = 0; i < order.size(); ++i)
        if (Field* f = findField(order[i]))
            f->setIndex(i);
}

qint64 TQELTable::countRecords(DriverConnection& conn)
{
    if (!database().isSQLBased() || FFilter->RangeCondition.trimmed().isEmpty())
        return Table::countRecords(conn);
    SqlCondition range;
    try {
        range = filterToSql(FFilter->RangeCondition, fieldDefList(), 0, conn.dialect(),
                            [&conn](const QString& name) { return conn.quoteColumnName(name); });
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(describeForErrors() + QStringLiteral(": ") + e.message());
    }
    return countWith(conn, range);
}

void TQELTable::beforeOpen()
{
    ApplyParams();
}

void TQELTable::afterOpen()
{
    Table::afterOpen();
    if (FDesignFields.isEmpty())
        ReadDesignFields();
    // Whatever set the order (an index name or the sort parameters), its fields lead.
    if (FOrderFields)
        ReorderFields(true);
    if (!FSharedHandle) {
        FSharedHandle = handle();
        FOwnsSharedHandle = false;
    }
}

void TQELTable::afterClose()
{
    setSharedCursor(nullptr);
    if (FOwnsSharedHandle)
        DbiCloseCursor(&FSharedHandle);
    FSharedHandle = nullptr;
    FOwnsSharedHandle = false;
    FOpenCount = 0;
}

// ---------------------------------------------------------------------------------------
// TQELQuery

TQELQuery::TQELQuery(QObject* Owner, Session* session)
    : QObject(Owner), Query(session), TQELDataSetCore(this, this)
{
    FSort->InitExtendedIndex(TSortParams::eiDisabled);
}

TQELQuery::~TQELQuery()
{
    FDestroying = true;
    try {
        SaveUserLists(nullptr);
        close();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

QString TQELQuery::Ident() const
{
    return SaveAsDataSetName ? objectName() : GetDataSetTableName(const_cast<TQELQuery*>(this));
}

SqlSyntax TQELQuery::Syntax() const
{
    if (databaseName().isEmpty())
        return SqlSyntax::Common;
    try {
        const QString driver = database().driverName();
        if (driver.compare(QLatin1String("INTRBASE"), Qt::CaseInsensitive) == 0)
            return SqlSyntax::Firebird;
        if (driver.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) == 0)
            return SqlSyntax::LocalSql;
    } catch (const EDatabaseError&) {
    }
    return SqlSyntax::Common;
}

void TQELQuery::Loaded()
{
    TakeOwnerName();
    if (!GetDataSetTableName(this).isEmpty()) {
        if (!FFilter->GetParams().isEmpty())
            FFilter->Changed = true;
        if (!FSort->GetParams().isEmpty())
            FSort->Changed = true;
        LoadUserLists(nullptr);
        ApplyParams();
    }
    EndLoading();
}

void TQELQuery::SetSQL(const QStringList& Value)
{
    if (Value == sql())
        return;
    close();
    sql() = Value;
    if (!FDesignFields.isEmpty())
        ReadDesignFields();
}

void TQELQuery::setFiltered(bool)
{
    throw Exception(kReadOnly);
}

void TQELQuery::setFilterOptions(int Options)
{
    if (Options != filterOptions())
        Query::setFilterOptions(Options);
}

void TQELQuery::SetFilterOptions(TFilterOptions Options)
{
    setFilterOptions(Options.toInt());
}

void TQELQuery::SetUserList(QStringList& List, const QStringList& NewItems)
{
    const QStringList old = List;
    List = NewItems;
    TBusyCursor busy;
    if (active()) {
        DisableControls();
        try {
            ApplyParams();
            open();
        } catch (...) {
            List = old;
            FFilter->Changed = true;
            FSort->Changed = true;
            try {
                ApplyParams();
                open();
            } catch (...) {
            }
            EnableControls();
            throw;
        }
        EnableControls();
        return;
    }
    try {
        ApplyParams();
    } catch (...) {
        List = old;
        FFilter->Changed = true;
        FSort->Changed = true;
        try {
            ApplyParams();
        } catch (...) {
        }
        throw;
    }
}

void TQELQuery::ApplyParams()
{
    const bool filterDue = FFilter->GetActive() && (FFilter->Changed || FFilter->ActiveChanged);
    const bool sortDue = FSort->GetActive() && (FSort->Changed || FSort->ActiveChanged);
    if (!filterDue && !sortDue)
        return;
    // The items first: nothing changes when a list would not stay in its parentheses.
    const SqlSyntax syntax = Syntax();
    if (filterDue)
        for (const QStringList* list : {&FFilter->GetParams(), &FFilter->GetUserList()}) {
            const QString condition = list->join(QStringLiteral(" and "));
            if (const QString problem = ConditionProblem(condition, syntax); !problem.isEmpty())
                throw EDatabaseError(QStringLiteral("%1: podmínka \"%2\" %3").arg(describeForErrors(), condition, problem));
        }
    if (FSort->GetActive() && (sortDue || filterDue))
        for (const QStringList* list : {&FSort->GetParams(), &FSort->GetUserList()})
            for (const QString& item : *list) {
                QString key = item;
                const qsizetype marker = key.indexOf(u'\\');
                if (marker >= 0)
                    key = key.mid(marker + 1);
                if (const QString problem = OrderItemProblem(TrimBlanks(key), syntax); !problem.isEmpty())
                    badItem(describeForErrors(), item, problem);
            }

    if (filterDue) {
        FFilter->Changed = false;
        FFilter->ActiveChanged = false;
        close();
        RemoveWhereClause();
        RemoveOrderByClause();
        FSort->Changed = true;
        const QStringList& params = FFilter->GetParams();
        const QStringList& user = FFilter->GetUserList();
        if (!params.isEmpty() || !user.isEmpty())
            InsertWhereLine(QStringLiteral("where ") + joinConditions(params, user));
    }

    if (!(FSort->GetActive() && (FSort->Changed || FSort->ActiveChanged)))
        return;
    FSort->Changed = false;
    FSort->ActiveChanged = false;
    close();
    RemoveOrderByClause();
    RemoveDuplicateStrings(FSort->UserList());
    const QStringList& params = FSort->GetParams();
    const QStringList& user = FSort->GetUserList();
    if (params.isEmpty() && user.isEmpty())
        return;
    const QString selectText = sql().join(QStringLiteral("\r\n"));
    QStringList before, after;
    for (QString item : params) {
        if (FSort->SaveOrderIndex)
            item = GetOrderByPosition(item, selectText);
        const qsizetype marker = item.indexOf(u'\\');
        if (marker >= 0)
            after.append(TrimBlanks(item.mid(marker + 1)));
        else
            before.append(item);
    }
    QString userText = user.join(QStringLiteral(", "));
    if (FSort->SaveOrderIndex)
        userText = GetOrderByPosition(userText, selectText);
    QString beforeText = before.join(QStringLiteral(", "));
    const QString afterText = after.join(QStringLiteral(", "));
    if (!userText.isEmpty())
        beforeText = beforeText.isEmpty() ? userText : beforeText + QStringLiteral(", ") + userText;
    if (!beforeText.isEmpty() && !afterText.isEmpty())
        beforeText += QStringLiteral(", ");
    if (beforeText.isEmpty() && afterText.isEmpty())
        return;
    sql() << QStringLiteral("order by") << beforeText + afterText;
}

void TQELQuery::InsertWhereLine(const QString& Line)
{
    static const char* const stops[] = {"group by", "having", "union", "plan", "order by"};
    QStringList& lines = sql();
    for (int i = 0; i < lines.size(); ++i)
        for (const char* stop : stops)
            if (FindClauseKeyword(lines[i], QLatin1String(stop)) >= 0) {
                lines.insert(i, Line);
                return;
            }
    lines.append(Line);
}

void TQELQuery::RemoveWhereClause()
{
    QStringList& lines = sql();
    int i = 0;
    while (i < lines.size() && FindClauseKeyword(lines[i], QStringLiteral("where")) < 0)
        ++i;
    auto stops = [](const QString& line) {
        if (FindClauseKeyword(line, QStringLiteral("group by")) >= 0 || FindClauseKeyword(line, QStringLiteral("order by")) >= 0)
            return true;
        for (const char* word : {"having", "union", "plan"}) {
            const qsizetype at = FindClauseKeyword(line, QLatin1String(word));
            if (at >= 0 && at < 5)
                return true;
        }
        return false;
    };
    while (i < lines.size() && !stops(lines[i]))
        lines.removeAt(i);
}

void TQELQuery::RemoveOrderByClause()
{
    QStringList& lines = sql();
    for (int i = 0; i < lines.size(); ++i)
        if (FindClauseKeyword(lines[i], QStringLiteral("order by")) >= 0) {
            lines.erase(lines.begin() + i, lines.end());
            break;
        }
    if (FOrderFields)
        ReorderFields(false);
}

void TQELQuery::LoadUserLists(IniStore* IniFile)
{
    LoadLists(IniFile, Ident(), Syntax());
}

void TQELQuery::SaveUserLists(IniStore* IniFile)
{
    SaveLists(IniFile, Ident(), false);
}

void TQELQuery::ReorderFields(bool ByOrder)
{
    if (!RestoreDesignOrder() || !ByOrder)
        return;
    QStringList order;
    GetOrderByFields(this, order);
    if (order.isEmpty())
        return;
    bool positions = false;
    order.last().trimmed().toInt(&positions);
    for (int i = 0; i < order.size(); ++i) {
        const QString item = order[i].trimmed();
        if (positions) {
            const int no = item.toInt();
            for (int k = 0; k < fieldCount(); ++k)
                if (field(k)->fieldNo() == no) {
                    field(k)->setIndex(i);
                    break;
                }
        } else {
            fieldByName(item).setIndex(i);
        }
    }
}

void TQELQuery::Dispatch(TMessage& Message)
{
    if (Message.Msg == QM_COUNTEDOPEN)
        CountedOpenClose(this, true, int(Message.Result));
    else if (Message.Msg == QM_OPENCOUNT)
        Message.Result = FOpenCount;
}

void TQELQuery::internalRefresh()
{
    // Reopening would drop the changes kept in the cache: the rows are read again instead.
    if (updatesPending()) {
        Query::internalRefresh();
        return;
    }
    DisableControls();
    try {
        const int n = FOpenCount;
        close();
        CountedOpenClose(this, true, n);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TQELQuery::beforeOpen()
{
    ApplyParams();
}

void TQELQuery::afterOpen()
{
    if (FDesignFields.isEmpty())
        ReadDesignFields();
    if (FOrderFields)
        ReorderFields(true);
}

void TQELQuery::afterClose()
{
    FOpenCount = 0;
}
