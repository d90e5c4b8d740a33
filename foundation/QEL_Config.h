#pragma once
// TQELConfig: a key/value store with a current key path, through which the lookup and locate
// dialogs keep their settings. Callers select a key (OpenKey), then bracket a group of reads
// or writes with ConfigActivate and ConfigDeactivate (the latter in every case).
//
// TQELRegConfig is the store on the settings store (platform/ui): Path is the key path
// ("Software\Dromal\Kelvor"), OpenKey selects its subkey, Booleans are kept as "1"/"0".

#include "platform/ui/SettingsStore.h"

#include <QObject>
#include <QString>
#include <memory>

class TQELConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ GetPath WRITE SetPath)

public:
    explicit TQELConfig(QObject* Owner = nullptr) : QObject(Owner) {}

    QString GetPath() const { return FPath; }
    virtual void SetPath(const QString& Value) = 0;
    // True before and False after each group of reads or writes.
    virtual void SetOpen(bool Value) = 0;
    // Selects the key (sub-path) for the following reads and writes.
    virtual void OpenKey(const QString& Key) = 0;
    virtual int ReadInteger(const QString& Name, int Default) = 0;
    virtual void WriteInteger(const QString& Name, int Value) = 0;
    virtual bool ReadBool(const QString& Name, bool Default) = 0;
    virtual void WriteBool(const QString& Name, bool Value) = 0;

protected:
    QString FPath;
};

void ConfigActivate(TQELConfig* Config);     // SetOpen(true)
void ConfigDeactivate(TQELConfig* Config);   // SetOpen(false)

// Opens ConfigActivate for one scope and calls ConfigDeactivate when it ends.
class TConfigActivation {
public:
    explicit TConfigActivation(TQELConfig* Config) : config_(Config) { ConfigActivate(config_); }
    ~TConfigActivation();
    TConfigActivation(const TConfigActivation&) = delete;
    TConfigActivation& operator=(const TConfigActivation&) = delete;

private:
    TQELConfig* config_;
};

class TQELRegConfig : public TQELConfig {
    Q_OBJECT

public:
    explicit TQELRegConfig(QObject* Owner = nullptr,
                           SettingsStore::Root Root = SettingsStore::CurrentUser);
    ~TQELRegConfig() override;

    void SetPath(const QString& Value) override;
    void SetOpen(bool Value) override;
    void OpenKey(const QString& Key) override;
    int ReadInteger(const QString& Name, int Default) override;
    void WriteInteger(const QString& Name, int Value) override;
    bool ReadBool(const QString& Name, bool Default) override;
    void WriteBool(const QString& Name, bool Value) override;

private:
    IniStore& store();

    SettingsStore::Root root_;
    QString key_;
    std::unique_ptr<SettingsStore> store_;   // open between SetOpen(true) and SetOpen(false)
};
