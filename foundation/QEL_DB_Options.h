#pragma once
// Program options kept as ini texts in rows of the table NASTAVENI, so that settings follow the
// user from workstation to workstation.
//
// TOptionStore owns the database access (an attachment of its own with its own transaction).
// The first store created is the process-wide one that GetOptionStore returns; these programs
// create none, and every user checks GetOptionStore first and falls back to its own store.
// TMultiIniList is the ini text of one row, shared by all its readers; TOptionIniFile offers it
// through the ini-file interface (IniStore), so code written for ini files or the registry can
// keep its settings in the database.
//
// Row choice: a personal list reads the row of the store's UserIdent; without one it reads
// (and later updates) the row shared by all users (IDENTIFIKACE NULL). A list is saved when
// its last user lets it go and on updateFile().
//
// Errors: every database operation runs in the store's transaction, committed at its end and
// rolled back on an error, which then passes on to the caller (a failed save leaves the list
// unsaved with its content). A save when the last user lets go cannot pass an error on: it
// goes to HandleApplicationException (QEL_System.h).

#include "foundation/QEL_String_Utilities_IniText.h"
#include "platform/db/firebird/FbConnection.h"
#include "platform/ui/SettingsStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class TMultiIniList;

class TOptionStore : public QObject {
    Q_OBJECT

public:
    explicit TOptionStore(QObject* Owner = nullptr);
    ~TOptionStore() override;

    // IDENTIFIKACE of the current user's personal rows.
    QString UserIdent;
    // Database access allowed.
    bool Enabled = true;
    // Nothing is written.
    bool ReadOnly = false;
    // The group of options files created without one ("Desktop" when empty too).
    QString DefaultGroup;
    // The open lists.
    QList<TMultiIniList*> Lists;

    // Attaches to the Kelvor database (throws EDatabaseError with the engine's message).
    void Connect(const fb::ConnectParams& Params);
    void Disconnect();
    bool Connected() const { return FConnection != nullptr; }

    // The text and ID_NASTAVENI of a row: the personal row (Personal) or the shared one, and
    // for a personal list without its row the shared row. Empty text and -1 when there is no
    // row, or the store is not Enabled or not connected.
    void LoadText(const QString& Group, const QString& Name, bool Personal, QString& Text, int& Id);
    // Updates the row found for (Group, Name, Personal, Ident), or inserts one (IDENTIFIKACE
    // Ident for a personal row, else NULL). Nothing when not Enabled, ReadOnly or not connected.
    void SaveText(const QString& Group, const QString& Name, const QString& Ident, bool Personal,
                  const QString& Text);
    // Nothing when not Enabled, ReadOnly, not connected or Id <= 0.
    void UpdateText(int Id, const QString& Text);
    // ID_NASTAVENI of the row; -1 when there is none, 0 when not connected.
    int FindId(const QString& Group, const QString& Name, bool Personal, const QString& Ident);

    struct Stmt;

private:
    Stmt& statement(std::unique_ptr<Stmt>& slot, const QString& sql);
    // Opens the personal-row or shared-row query and moves to its first row; false when none.
    bool openQuery(const QString& Group, const QString& Name, bool Personal, const QString& Ident);
    Stmt& query(bool Personal);
    template <class F> auto inTransaction(F work) -> decltype(work());

    std::unique_ptr<fb::Connection> FConnection;
    std::unique_ptr<Stmt> FPersonalQuery;
    std::unique_ptr<Stmt> FSharedQuery;
    std::unique_ptr<Stmt> FInsert;
    std::unique_ptr<Stmt> FUpdate;
};

// The process-wide store, or nullptr.
TOptionStore* GetOptionStore();

// The ini text of one NASTAVENI row, shared by every TOptionIniFile of the same group, name
// and personal flag while one of them lives.
class TMultiIniList : public TIniStringList {
public:
    // Loads the row; without a store: Exception "Není přístup k nastavení programu Kelvor!".
    TMultiIniList(const QString& Group, bool Personal, const QString& Name);
    // Saves (an error goes to HandleApplicationException) and leaves the store's lists.
    ~TMultiIniList() override;

    int RefCount = 0;
    QString Group;
    QString Name;
    QString UserIdent;
    int Id = -1;
    bool Personal = false;

    void Load();
    // Writes the text when it changed since the last load or save.
    void Save();
};

// The first open list with the same group and name (case-insensitive) and personal flag, or a
// new one.
TMultiIniList* FindOrCreateList(TOptionStore* Store, const QString& Group, const QString& Name, bool Personal);

class TOptionIniFile : public IniStore {
public:
    // nullptr when there is no store (nothing to open, no message).
    static std::unique_ptr<TOptionIniFile> Create(const QString& Group, bool Personal, const QString& Name);
    // Lets go of the list; the last user's release saves it.
    ~TOptionIniFile() override;
    TOptionIniFile(const TOptionIniFile&) = delete;
    TOptionIniFile& operator=(const TOptionIniFile&) = delete;

    TMultiIniList* List() const { return FList; }

    QString fileName() const override { return FFileName; }   // Group;Name
    QString readString(const QString& section, const QString& ident, const QString& def) override;
    // An empty value deletes the key.
    void writeString(const QString& section, const QString& ident, const QString& value) override;
    QStringList readSection(const QString& section) override;
    QStringList readSections() override;
    QStringList readSectionValues(const QString& section) override;
    void eraseSection(const QString& section) override;
    void deleteKey(const QString& section, const QString& ident) override;
    // Saves the list now; a database error passes on.
    void updateFile() override;

private:
    TOptionIniFile(const QString& Group, bool Personal, const QString& Name);

    QString FFileName;
    TMultiIniList* FList = nullptr;
};

// The personal options file Group;Name of Store (an empty Group: the store's DefaultGroup,
// else "Desktop"); nullptr without a store.
std::unique_ptr<TOptionIniFile> CreateOptionIniFile(TOptionStore* Store, const QString& Group, const QString& Name);
