#pragma once
// Configuration managers: components that restore settings when their owner is created and
// save them when it is destroyed, in an ini file or a registry-style key of the settings
// store (platform/ui/SettingsStore.h).
//
// TQELSimpleConfigManager leaves the reading and writing to registered links and to its two
// events; TQELConfigManager also saves and restores published properties of the owner's
// components ("Component.Property" lines); TQELFormManager keeps a form's placement, gives a
// form without a stored placement a default position, pulls a stored position that lies off
// the screen back, and can forbid resizing the form by its borders (the user's dragging only:
// the program still sizes it).
//
// Owner events: a manager takes over the owner's "OnCreate" and "OnDestroy" event properties
// (Q_PROPERTY of type TNotifyEvent, which the owner fires at the end of its construction and
// at the start of its destruction), calls the previous handlers from its own, and puts them
// back when it is destroyed. A form's OnCreate is not taken over. Hooking happens in Loaded(),
// which the code that builds the owner calls once its components are set up.

#include "foundation/QEL_System_Utilities.h"
#include "platform/ui/SettingsStore.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QWidget;
class TQELSimpleConfigManager;

// Where errors go that cannot pass to a caller (a command button's or a control's failed
// action, the automatic restore and save of settings while an owner is created or destroyed,
// a save when the last user of an options text lets go): the handler when one is installed,
// else the application's error box; a process without widgets writes them to the log. A silent
// abort (EAbort) is neither.
void SetApplicationExceptionHandler(std::function<void(const std::exception&)> Handler);
void HandleApplicationException(const std::exception& e);

// Something that keeps its own settings in a manager's store.
class TIniLink {
public:
    virtual ~TIniLink() = default;
    virtual void SaveToIni(TQELSimpleConfigManager& Manager, IniStore& Store) = 0;
    virtual void LoadFromIni(TQELSimpleConfigManager& Manager, IniStore& Store) = 0;
    // Called when the manager goes away before the link.
    virtual void Detached() {}
};

class TQELSimpleConfigManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QString IniFileName READ GetIniFileName WRITE SetIniFileName)
    Q_PROPERTY(QString IniSection READ GetIniSection WRITE SetIniSection)
    Q_PROPERTY(bool UseRegistry READ GetUseRegistry WRITE SetUseRegistry)
    Q_PROPERTY(TNotifyEvent OnSaveConfig READ GetOnSaveConfig WRITE SetOnSaveConfig)
    Q_PROPERTY(TNotifyEvent OnRestoreConfig READ GetOnRestoreConfig WRITE SetOnRestoreConfig)

public:
    explicit TQELSimpleConfigManager(QObject* Owner);
    ~TQELSimpleConfigManager() override;

    bool Active = true;
    TNotifyEvent OnSaveConfig;
    TNotifyEvent OnRestoreConfig;
    TNotifyEvent GetOnSaveConfig() const { return OnSaveConfig; }
    void SetOnSaveConfig(const TNotifyEvent& Value) { OnSaveConfig = Value; }
    TNotifyEvent GetOnRestoreConfig() const { return OnRestoreConfig; }
    void SetOnRestoreConfig(const TNotifyEvent& Value) { OnRestoreConfig = Value; }

    // The stored name, else "Software\<program>" (UseRegistry) or "<program>.INI".
    QString GetIniFileName() const;
    void SetIniFileName(const QString& Value) { FIniFileName = Value; }
    // The stored section, else the owner's: a form's class name, or for a component of a form
    // the form's class name, "." and the component's name.
    QString GetIniSection() const;
    void SetIniSection(const QString& Value) { FIniSection = Value; }
    bool GetUseRegistry() const { return FUseRegistry; }
    void SetUseRegistry(bool Value) { FUseRegistry = Value; }

    bool Saved() const { return FSaved; }
    bool Restored() const { return FRestored; }
    QObject* Owner() const { return parent(); }
    // The store, open only while a save or restore runs.
    IniStore* Store() const { return FStore.get(); }

    void AddLink(TIniLink* Link);
    void RemoveLink(TIniLink* Link);

    // Saves only after a restore or when the manager is not Active (an active manager whose
    // configuration was never restored leaves the store alone).
    void SaveConfig();
    void RestoreConfig();

    // End of the owner's set-up: takes over the owner's events.
    virtual void Loaded();

protected:
    virtual void SaveConfigData();
    virtual void RestoreConfigData();
    virtual void UnhookOwnerEvents();
    virtual void HookOwnerEvents();
    virtual void DoSaveConfig();
    virtual void DoRestoreConfig();

    void OwnerCreate(QObject* Sender);
    void OwnerDestroy(QObject* Sender);
    QWidget* OwnerForm() const;   // the owner when it is a top-level widget
    void OpenStore();

    QString FIniFileName;
    QString FIniSection;
    bool FUseRegistry = false;
    bool FSaved = false;
    bool FRestored = false;
    std::unique_ptr<IniStore> FStore;
    QVector<TIniLink*> FLinks;

private:
    TNotifyEvent FSaveOwnerCreate;
    TNotifyEvent FSaveOwnerDestroy;
    bool FCreateHooked = false;
    bool FDestroyHooked = false;
};

class TQELConfigManager : public TQELSimpleConfigManager {
    Q_OBJECT
    Q_PROPERTY(QStringList StoredProps READ GetStoredProps WRITE SetStoredProps)

public:
    explicit TQELConfigManager(QObject* Owner);
    ~TQELConfigManager() override;

    // "Component.Property" lines naming published properties of the owner's components.
    QStringList GetStoredProps() const { return FStoredProps; }
    void SetStoredProps(const QStringList& Value);
    // The component a line resolved to, or nullptr.
    QObject* StoredPropsObject(int Index) const;

    void Loaded() override;
    // Refreshes the lines from their components (a component renamed since).
    void WriteState();

protected:
    void SaveConfigData() override;
    void RestoreConfigData() override;

private:
    void resolveStoredProps();
    void componentDestroyed(QObject* Component);

    QStringList FStoredProps;
    QVector<QObject*> FStoredObjects;   // kept in step with the lines; cleared on destruction
    bool FDestroying = false;
};

class TQELFormManager : public TQELConfigManager {
    Q_OBJECT
    Q_PROPERTY(TDefaultPosition DefaultPosition MEMBER DefaultPosition)
    Q_PROPERTY(TPreventMove PreventMove READ GetPreventMove WRITE SetPreventMove)

public:
    enum TDefaultPosition { dpCenter, dpDefault, dpTopLeft };
    Q_ENUM(TDefaultPosition)
    enum TPreventMove { pmNo, pmIfMaximized, pmYes };
    Q_ENUM(TPreventMove)
    enum TPlacementOption { fpState = 1, fpPosition = 2 };

    // Owner is the form. Placement is restored when the form is first shown and saved when it
    // is closed or hidden by the program.
    explicit TQELFormManager(QWidget* Form);
    ~TQELFormManager() override;

    TDefaultPosition DefaultPosition = dpCenter;
    // fpState | fpPosition by default; 0 keeps only the stored properties.
    int Options = fpState | fpPosition;

    TPreventMove GetPreventMove() const { return FPreventMove; }
    void SetPreventMove(TPreventMove Value);

    // True when the form may not be resized by its borders now.
    bool SizingPrevented() const;
    // The hit-test answer for a point of the window frame: the sizing borders and corners
    // (10..17) become 0 (nowhere) while sizing is prevented; the caption stays (dragging works).
    int FilterHitTest(int HitTest) const;

    // Default position, stored placement and properties, then a position off the screen
    // pulled back (Top to 0, Left to -7).
    void RestorePlacement();
    void SavePlacement();

protected:
    void SaveConfigData() override;
    void RestoreConfigData() override;
    void HookOwnerEvents() override;
    void UnhookOwnerEvents() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* form() const;
    // Tells the window system whether the form may be sized by its borders (StateChanged:
    // after a change of the window state).
    void applySizeLock(bool StateChanged = false);

    TPreventMove FPreventMove = pmNo;
    bool FFilterInstalled = false;
    bool FShown = false;
    bool FSizeLocked = false;   // the window system is told the window's size is fixed
    QSize FLockedSize;          // the size it was told (kept while the form is maximized)
};
