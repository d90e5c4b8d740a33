#include "foundation/QEL_Config.h"

#include "platform/Exception.h"

#include <QDebug>

void ConfigActivate(TQELConfig* Config)
{
    if (Config)
        Config->SetOpen(true);
}

void ConfigDeactivate(TQELConfig* Config)
{
    if (Config)
        Config->SetOpen(false);
}

TConfigActivation::~TConfigActivation()
{
    try {
        ConfigDeactivate(config_);
    } catch (const std::exception& e) {
        qWarning() << "Closing the configuration store failed:" << e.what();
    }
}

TQELRegConfig::TQELRegConfig(QObject* Owner, SettingsStore::Root Root) : TQELConfig(Owner), root_(Root) {}

TQELRegConfig::~TQELRegConfig() = default;

void TQELRegConfig::SetPath(const QString& Value)
{
    if (Value == FPath)
        return;
    store_.reset();
    FPath = Value;
}

void TQELRegConfig::SetOpen(bool Value)
{
    if (!Value) {
        store_.reset();   // every write is already in the file
        return;
    }
    if (!store_)
        store_ = SettingsStore::openKey(FPath, root_);
}

void TQELRegConfig::OpenKey(const QString& Key)
{
    key_ = Key;
}

IniStore& TQELRegConfig::store()
{
    // A read or write outside ConfigActivate opens the store for itself.
    if (!store_)
        store_ = SettingsStore::openKey(FPath, root_);
    return *store_;
}

int TQELRegConfig::ReadInteger(const QString& Name, int Default)
{
    return store().readInteger(key_, Name, Default);
}

void TQELRegConfig::WriteInteger(const QString& Name, int Value)
{
    store().writeInteger(key_, Name, Value);
}

bool TQELRegConfig::ReadBool(const QString& Name, bool Default)
{
    return store().readBool(key_, Name, Default);
}

void TQELRegConfig::WriteBool(const QString& Name, bool Value)
{
    store().writeBool(key_, Name, Value);
}
