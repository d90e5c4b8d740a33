#include "foundation/QEL_DB_Options.h"

#include "foundation/QEL_String_Utilities.h"
#include "foundation/QEL_System.h"
#include "platform/Exception.h"

#include <QHash>
#include <QRegularExpression>

namespace {

TOptionStore*& storeInstance()
{
    static TOptionStore* store = nullptr;
    return store;
}

const QString kNoAccess = QStringLiteral("Není přístup k nastavení programu Kelvor!");
const QString kNoDatabase = QStringLiteral("Není připojena databáze");

const QString kSelectBase = QStringLiteral(
    "select ID_NASTAVENI, PARAMETRY from NASTAVENI where SKUPINA=:skupina and NAZEV=:nazev and ");
const QString kPersonalCondition = QStringLiteral("IDENTIFIKACE=:ident");
const QString kSharedCondition = QStringLiteral("IDENTIFIKACE is NULL");
const QString kInsert = QStringLiteral(
    "insert into NASTAVENI(SKUPINA,NAZEV,IDENTIFIKACE,PARAMETRY) values (:skupina,:nazev,:ident,:parametry)");
const QString kUpdate = QStringLiteral("update NASTAVENI set PARAMETRY=:parametry where ID_NASTAVENI=:idnastaveni");

TOptionStore* requireStore()
{
    TOptionStore* store = GetOptionStore();
    if (!store)
        throw Exception(kNoAccess);
    return store;
}

} // namespace

// A prepared statement whose ":name" parameters are bound by name.
struct TOptionStore::Stmt {
    std::unique_ptr<fb::Statement> statement;
    QHash<QString, QList<int>> params;   // name -> positions

    Stmt(fb::Connection& connection, const QString& sql)
    {
        static const QRegularExpression named(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        QString positional;
        qsizetype last = 0;
        int index = 0;
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            positional += QStringView(sql).mid(last, m.capturedStart() - last);
            positional += u'?';
            params[m.captured(1).toLower()].append(index++);
            last = m.capturedEnd();
        }
        positional += QStringView(sql).mid(last);
        statement = connection.prepare(positional);
    }

    void set(const QString& name, const QVariant& value)
    {
        for (const int i : params.value(name))
            statement->setParam(i, value);
    }
};

namespace {
void closeQuery(TOptionStore::Stmt& q)
{
    if (q.statement->cursorOpen())
        q.statement->closeCursor();
}
} // namespace

// ---------------------------------------------------------------------------------------
// TOptionStore

TOptionStore::TOptionStore(QObject* Owner) : QObject(Owner)
{
    if (!storeInstance())
        storeInstance() = this;
}

TOptionStore::~TOptionStore()
{
    // Lists still open are saved now: without the store they could not be saved later.
    for (TMultiIniList* list : std::as_const(Lists)) {
        try {
            list->Save();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
    if (storeInstance() == this)
        storeInstance() = nullptr;
    Disconnect();
}

TOptionStore* GetOptionStore()
{
    return storeInstance();
}

void TOptionStore::Connect(const fb::ConnectParams& Params)
{
    Disconnect();
    FConnection = std::make_unique<fb::Connection>(Params);
    if (Enabled) {
        // Prepared once, reused for every load and save.
        query(true);
        query(false);
        statement(FInsert, kInsert);
        statement(FUpdate, kUpdate);
    }
}

void TOptionStore::Disconnect()
{
    FPersonalQuery.reset();
    FSharedQuery.reset();
    FInsert.reset();
    FUpdate.reset();
    FConnection.reset();
}

TOptionStore::Stmt& TOptionStore::statement(std::unique_ptr<Stmt>& slot, const QString& sql)
{
    if (!slot) {
        if (!FConnection)
            throw EDatabaseError(kNoDatabase);
        slot = std::make_unique<Stmt>(*FConnection, sql);
    }
    return *slot;
}

TOptionStore::Stmt& TOptionStore::query(bool Personal)
{
    return Personal ? statement(FPersonalQuery, kSelectBase + kPersonalCondition)
                    : statement(FSharedQuery, kSelectBase + kSharedCondition);
}

template <class F> auto TOptionStore::inTransaction(F work) -> decltype(work())
{
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            if (FConnection->inTransaction())
                FConnection->commit();
        } else {
            auto result = work();
            if (FConnection->inTransaction())
                FConnection->commit();
            return result;
        }
    } catch (...) {
        if (FConnection && FConnection->inTransaction()) {
            try {
                FConnection->rollback();
            } catch (...) {
                // The first error is the one to report.
            }
        }
        throw;
    }
}

bool TOptionStore::openQuery(const QString& Group, const QString& Name, bool Personal, const QString& Ident)
{
    Stmt& q = query(Personal);
    if (q.statement->cursorOpen())
        q.statement->closeCursor();
    q.set(QStringLiteral("skupina"), Group);
    q.set(QStringLiteral("nazev"), Name);
    if (Personal)
        q.set(QStringLiteral("ident"), Ident);
    q.statement->execute();
    return q.statement->fetch();
}

int TOptionStore::FindId(const QString& Group, const QString& Name, bool Personal, const QString& Ident)
{
    if (!Connected())
        return 0;
    return inTransaction([&] {
        int id = -1;
        if (openQuery(Group, Name, Personal, Ident))
            id = query(Personal).statement->value(0).toInt();
        closeQuery(query(Personal));
        return id;
    });
}

void TOptionStore::LoadText(const QString& Group, const QString& Name, bool Personal, QString& Text, int& Id)
{
    Text.clear();
    Id = -1;
    if (!Enabled || !Connected())
        return;
    inTransaction([&] {
        bool found = openQuery(Group, Name, Personal, UserIdent);
        bool fromPersonal = Personal;
        if (!found && Personal) {
            closeQuery(query(true));
            found = openQuery(Group, Name, false, QString());
            fromPersonal = false;
        }
        if (found) {
            const fb::Statement& s = *query(fromPersonal).statement;
            Id = s.value(0).toInt();
            Text = s.value(1).toString();
        }
        closeQuery(query(true));
        closeQuery(query(false));
    });
}

void TOptionStore::SaveText(const QString& Group, const QString& Name, const QString& Ident, bool Personal,
                            const QString& Text)
{
    if (!Enabled || ReadOnly || !Connected())
        return;
    const int id = FindId(Group, Name, Personal, Ident);
    if (id > 0) {
        UpdateText(id, Text);
        return;
    }
    inTransaction([&] {
        Stmt& insert = statement(FInsert, kInsert);
        insert.set(QStringLiteral("skupina"), Group);
        insert.set(QStringLiteral("nazev"), Name);
        insert.set(QStringLiteral("ident"), Personal ? QVariant(Ident) : QVariant());
        insert.set(QStringLiteral("parametry"), Text);
        insert.statement->execute();
    });
}

void TOptionStore::UpdateText(int Id, const QString& Text)
{
    if (!Enabled || ReadOnly || Id <= 0 || !Connected())
        return;
    inTransaction([&] {
        Stmt& update = statement(FUpdate, kUpdate);
        update.set(QStringLiteral("idnastaveni"), Id);
        update.set(QStringLiteral("parametry"), Text);
        update.statement->execute();
    });
}

// ---------------------------------------------------------------------------------------
// TMultiIniList

TMultiIniList::TMultiIniList(const QString& Group, bool Personal, const QString& Name)
    : Group(Group), Name(Name), Personal(Personal)
{
    TOptionStore* store = requireStore();
    Load();
    store->Lists.append(this);
}

TMultiIniList::~TMultiIniList()
{
    TOptionStore* store = GetOptionStore();
    if (!store)
        return;
    try {
        Save();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    store->Lists.removeAll(this);
}

void TMultiIniList::Load()
{
    TOptionStore* store = requireStore();
    UserIdent = store->UserIdent;
    QString text;
    store->LoadText(Group, Name, Personal, text, Id);
    SetIniText(text);
}

void TMultiIniList::Save()
{
    if (IsSaved())
        return;
    TOptionStore* store = requireStore();
    const QString text = GetIniText();
    try {
        if (Id < 1)
            store->SaveText(Group, Name, UserIdent, Personal, text);
        else
            store->UpdateText(Id, text);
    } catch (...) {
        Saved = false;   // written nowhere: the next save tries again
        throw;
    }
}

TMultiIniList* FindOrCreateList(TOptionStore* Store, const QString& Group, const QString& Name, bool Personal)
{
    if (Store) {
        for (TMultiIniList* list : std::as_const(Store->Lists))
            if (list->Personal == Personal && CompareCollationText(list->Group, Group) == 0
                && CompareCollationText(list->Name, Name) == 0)
                return list;
    }
    return new TMultiIniList(Group, Personal, Name);
}

// ---------------------------------------------------------------------------------------
// TOptionIniFile

std::unique_ptr<TOptionIniFile> TOptionIniFile::Create(const QString& Group, bool Personal, const QString& Name)
{
    if (!GetOptionStore())
        return nullptr;
    return std::unique_ptr<TOptionIniFile>(new TOptionIniFile(Group, Personal, Name));
}

TOptionIniFile::TOptionIniFile(const QString& Group, bool Personal, const QString& Name)
    : FFileName(Group + u';' + Name)
{
    FList = FindOrCreateList(GetOptionStore(), Group, Name, Personal);
    ++FList->RefCount;
}

TOptionIniFile::~TOptionIniFile()
{
    if (FList && --FList->RefCount <= 0)
        delete FList;
}

QString TOptionIniFile::readString(const QString& section, const QString& ident, const QString& def)
{
    const QString value = FList->ReadString(section, ident);
    return value.isEmpty() ? def : value;
}

void TOptionIniFile::writeString(const QString& section, const QString& ident, const QString& value)
{
    FList->WriteString(section, ident, value);
}

QStringList TOptionIniFile::readSection(const QString& section)
{
    QStringList keys;
    const QString body = FList->ReadSectionBody(section);
    TInfValueRec it;
    for (int r = FirstIniValue(body, it); r == 0; r = NextIniValue(body, it))
        keys.append(it.Key);
    return keys;
}

QStringList TOptionIniFile::readSectionValues(const QString& section)
{
    QStringList lines;
    const QString body = FList->ReadSectionBody(section);
    TInfValueRec it;
    for (int r = FirstIniValue(body, it); r == 0; r = NextIniValue(body, it))
        lines.append(TrimBlanks(it.Key) + u'=' + it.Value);
    return lines;
}

QStringList TOptionIniFile::readSections()
{
    QStringList names;
    FList->ReadSections(names, true);
    return names;
}

void TOptionIniFile::eraseSection(const QString& section)
{
    FList->EraseSection(section);
}

void TOptionIniFile::deleteKey(const QString& section, const QString& ident)
{
    FList->DeleteKey(section, ident);
}

void TOptionIniFile::updateFile()
{
    FList->Save();
}

std::unique_ptr<TOptionIniFile> CreateOptionIniFile(TOptionStore* Store, const QString& Group, const QString& Name)
{
    if (!Store)
        return nullptr;
    QString group = Group;
    if (group.isEmpty())
        group = Store->DefaultGroup.isEmpty() ? QStringLiteral("Desktop") : Store->DefaultGroup;
    return TOptionIniFile::Create(group, true, Name);
}
