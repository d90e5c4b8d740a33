#include "foundation/QEL_System.h"

#include "foundation/QEL_String_Utilities.h"
#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"
#include "platform/ui/ErrorBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QMetaProperty>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace {

std::function<void(const std::exception&)>& exceptionHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}

QString programBaseName()
{
    if (!QCoreApplication::instance())
        return QStringLiteral("Kelvor");
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString programFileName()
{
    if (!QCoreApplication::instance())
        return QStringLiteral("Kelvor");
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// "NAME.EXT" with its last extension replaced ("zintor.exe" -> "zintor.INI").
QString changeExtension(const QString& fileName, const QString& extension)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot > 0 ? fileName.left(dot) : fileName) + extension;
}

// Closes the store when a save or restore ends, also by an exception.
struct StoreCloser {
    std::unique_ptr<IniStore>& store;
    ~StoreCloser() { store.reset(); }
};

QString propertyText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

QVariant propertyValue(const QMetaProperty& p, const QString& text)
{
    if (p.metaType().id() == QMetaType::QStringList) {
        QStringList list;
        SplitToList(text, u',', list);
        return list;
    }
    QVariant v(text);
    if (!v.convert(p.metaType()))
        throw Exception(QStringLiteral("Invalid value '%1' of property %2").arg(text, QLatin1String(p.name())));
    return v;
}

} // namespace

void SetApplicationExceptionHandler(std::function<void(const std::exception&)> Handler)
{
    exceptionHandler() = std::move(Handler);
}

void HandleApplicationException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (exceptionHandler())
        exceptionHandler()(e);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        ShowErrorBox(ExceptionMessage(e));
    else
        qCritical().noquote() << QString::fromUtf8(e.what());
}

// ---------------------------------------------------------------------------------------
// TQELSimpleConfigManager

TQELSimpleConfigManager::TQELSimpleConfigManager(QObject* Owner) : QObject(Owner) {}

TQELSimpleConfigManager::~TQELSimpleConfigManager()
{
    for (int i = FLinks.size() - 1; i >= 0; --i)
        FLinks.at(i)->Detached();
    FLinks.clear();
    UnhookOwnerEvents();
}

QString TQELSimpleConfigManager::GetIniFileName() const
{
    if (!FIniFileName.isEmpty())
        return FIniFileName;
    if (FUseRegistry)
        return QStringLiteral("Software\\") + programBaseName();
    return changeExtension(programFileName(), QStringLiteral(".INI"));
}

QWidget* TQELSimpleConfigManager::OwnerForm() const
{
    auto* widget = qobject_cast<QWidget*>(Owner());
    return widget && widget->isWindow() ? widget : nullptr;
}

QString TQELSimpleConfigManager::GetIniSection() const
{
    if (!FIniSection.isEmpty())
        return FIniSection;
    QObject* owner = Owner();
    if (!owner)
        return {};
    if (OwnerForm())
        return QLatin1String(owner->metaObject()->className());
    if (auto* widget = qobject_cast<QWidget*>(owner))
        return QLatin1String(widget->window()->metaObject()->className()) + u'.' + owner->objectName();
    if (auto* form = qobject_cast<QWidget*>(owner->parent()))
        return QLatin1String(form->window()->metaObject()->className()) + u'.' + owner->objectName();
    return QLatin1String(owner->metaObject()->className());
}

void TQELSimpleConfigManager::AddLink(TIniLink* Link)
{
    if (Link && !FLinks.contains(Link))
        FLinks.append(Link);
}

void TQELSimpleConfigManager::RemoveLink(TIniLink* Link)
{
    FLinks.removeAll(Link);
}

void TQELSimpleConfigManager::Loaded()
{
    HookOwnerEvents();
}

void TQELSimpleConfigManager::HookOwnerEvents()
{
    QObject* owner = Owner();
    if (!owner)
        return;
    if (!OwnerForm() && !FCreateHooked) {
        FSaveOwnerCreate = GetMethodPropByName(owner, QStringLiteral("OnCreate"));
        SetMethodPropByName(owner, QStringLiteral("OnCreate"), [this](QObject* sender) { OwnerCreate(sender); });
        FCreateHooked = true;
    }
    if (!FDestroyHooked) {
        FSaveOwnerDestroy = GetMethodPropByName(owner, QStringLiteral("OnDestroy"));
        SetMethodPropByName(owner, QStringLiteral("OnDestroy"), [this](QObject* sender) { OwnerDestroy(sender); });
        FDestroyHooked = true;
    }
}

void TQELSimpleConfigManager::UnhookOwnerEvents()
{
    // Only what was taken over goes back: a manager that never hooked leaves the owner's
    // handlers alone.
    QObject* owner = Owner();
    if (owner && FCreateHooked)
        SetMethodPropByName(owner, QStringLiteral("OnCreate"), FSaveOwnerCreate);
    if (owner && FDestroyHooked)
        SetMethodPropByName(owner, QStringLiteral("OnDestroy"), FSaveOwnerDestroy);
    FCreateHooked = FDestroyHooked = false;
    FSaveOwnerCreate = nullptr;
    FSaveOwnerDestroy = nullptr;
}

void TQELSimpleConfigManager::OwnerCreate(QObject* Sender)
{
    if (FSaveOwnerCreate)
        FSaveOwnerCreate(Sender);
    if (Active) {
        try {
            RestoreConfig();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
}

void TQELSimpleConfigManager::OwnerDestroy(QObject* Sender)
{
    if (Active && !FSaved) {
        try {
            SaveConfig();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
    if (FSaveOwnerDestroy)
        FSaveOwnerDestroy(Sender);
}

void TQELSimpleConfigManager::OpenStore()
{
    if (FUseRegistry)
        FStore = SettingsStore::openKey(GetIniFileName());
    else
        FStore = SettingsStore::openIniFile(GetIniFileName());
}

void TQELSimpleConfigManager::SaveConfig()
{
    if (!FRestored && Active)
        return;
    StoreCloser close{FStore};
    OpenStore();
    SaveConfigData();
    FStore->updateFile();
    DoSaveConfig();
    FSaved = true;
}

void TQELSimpleConfigManager::RestoreConfig()
{
    FSaved = false;
    StoreCloser close{FStore};
    OpenStore();
    RestoreConfigData();
    FRestored = true;
    DoRestoreConfig();
}

void TQELSimpleConfigManager::SaveConfigData()
{
    for (TIniLink* link : std::as_const(FLinks))
        link->SaveToIni(*this, *FStore);
}

void TQELSimpleConfigManager::RestoreConfigData()
{
    for (TIniLink* link : std::as_const(FLinks))
        link->LoadFromIni(*this, *FStore);
}

void TQELSimpleConfigManager::DoSaveConfig()
{
    if (OnSaveConfig)
        OnSaveConfig(this);
}

void TQELSimpleConfigManager::DoRestoreConfig()
{
    if (OnRestoreConfig)
        OnRestoreConfig(this);
}

// ---------------------------------------------------------------------------------------
// TQELConfigManager

TQELConfigManager::TQELConfigManager(QObject* Owner) : TQELSimpleConfigManager(Owner) {}

TQELConfigManager::~TQELConfigManager()
{
    FDestroying = true;
}

void TQELConfigManager::SetStoredProps(const QStringList& Value)
{
    for (QObject* object : std::as_const(FStoredObjects))
        if (object)
            disconnect(object, &QObject::destroyed, this, nullptr);
    FStoredProps = Value;
    resolveStoredProps();
}

QObject* TQELConfigManager::StoredPropsObject(int Index) const
{
    return Index >= 0 && Index < FStoredObjects.size() ? FStoredObjects.at(Index) : nullptr;
}

void TQELConfigManager::resolveStoredProps()
{
    for (QObject* object : std::as_const(FStoredObjects))
        if (object)
            disconnect(object, &QObject::destroyed, this, nullptr);
    FStoredObjects.clear();
    QObject* owner = Owner();
    for (const QString& line : std::as_const(FStoredProps)) {
        const QString component = line.section(u'.', 0, 0);
        QObject* object = owner && !component.isEmpty() ? owner->findChild<QObject*>(component) : nullptr;
        FStoredObjects.append(object);
        if (object)
            connect(object, &QObject::destroyed, this, &TQELConfigManager::componentDestroyed, Qt::UniqueConnection);
    }
}

void TQELConfigManager::componentDestroyed(QObject* Component)
{
    if (FDestroying)
        return;
    // The lines of a component that goes away are dropped, so no pointer outlives it.
    for (int i = FStoredObjects.size() - 1; i >= 0; --i) {
        if (FStoredObjects.at(i) == Component) {
            FStoredProps.removeAt(i);
            FStoredObjects.removeAt(i);
        }
    }
}

void TQELConfigManager::Loaded()
{
    TQELSimpleConfigManager::Loaded();
    resolveStoredProps();
}

void TQELConfigManager::WriteState()
{
    for (int i = 0; i < FStoredProps.size(); ++i) {
        QObject* object = FStoredObjects.at(i);
        if (object)
            FStoredProps[i] = object->objectName() + u'.' + FStoredProps.at(i).section(u'.', 1);
    }
}

void TQELConfigManager::SaveConfigData()
{
    TQELSimpleConfigManager::SaveConfigData();
    if (FStoredProps.isEmpty())
        return;
    const QString section = GetIniSection();
    FStore->eraseSection(section);
    for (int i = 0; i < FStoredProps.size(); ++i) {
        QObject* object = FStoredObjects.at(i);
        if (!object)
            continue;
        const auto p = FindPropByName(object, FStoredProps.at(i).section(u'.', 1));
        if (!p || !p->isReadable())
            continue;
        FStore->writeString(section, FStoredProps.at(i), propertyText(p->read(object)));
    }
}

void TQELConfigManager::RestoreConfigData()
{
    TQELSimpleConfigManager::RestoreConfigData();
    FRestored = true;
    const QString section = GetIniSection();
    // A property that cannot be loaded is skipped; the others are still loaded.
    for (int i = 0; i < FStoredProps.size(); ++i) {
        try {
            QObject* object = FStoredObjects.at(i);
            if (!object || !FStore->valueExists(section, FStoredProps.at(i)))
                continue;
            const auto p = FindPropByName(object, FStoredProps.at(i).section(u'.', 1));
            if (!p || !p->isWritable())
                continue;
            p->write(object, propertyValue(*p, FStore->readString(section, FStoredProps.at(i), QString())));
        } catch (const std::exception& e) {
            qWarning() << "Configuration: property" << FStoredProps.at(i) << "not restored:" << e.what();
        }
    }
}

// ---------------------------------------------------------------------------------------
// TQELFormManager

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("WindowState");   // 0 normal, 1 minimized, 2 maximized
} // namespace

TQELFormManager::TQELFormManager(QWidget* Form) : TQELConfigManager(Form)
{
    FUseRegistry = true;
    HookOwnerEvents();
}

TQELFormManager::~TQELFormManager() = default;

QWidget* TQELFormManager::form() const
{
    return qobject_cast<QWidget*>(Owner());
}

void TQELFormManager::HookOwnerEvents()
{
    if (FFilterInstalled || !form())
        return;
    form()->installEventFilter(this);
    FFilterInstalled = true;
}

void TQELFormManager::UnhookOwnerEvents()
{
    if (FFilterInstalled && form())
        form()->removeEventFilter(this);
    FFilterInstalled = false;
}

bool TQELFormManager::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != form())
        return false;
    switch (Event->type()) {
    case QEvent::Show:
        if (!FShown) {
            FShown = true;
            if (Active) {
                try {
                    RestoreConfig();
                } catch (const std::exception& e) {
                    HandleApplicationException(e);
                }
            }
        }
        applySizeLock();
        break;
    case QEvent::WindowStateChange:
        // Back from maximized, the window system gives the form its former size: it is told
        // that size at once, not the one the form still has.
        applySizeLock(true);
        break;
    case QEvent::Resize:
        // Resized by the program (or placed by the window system): the window system is told
        // the new size.
        if (FSizeLocked)
            applySizeLock();
        break;
    case QEvent::LayoutRequest:
        // A layout that sets the form's own limits anew also sets the window's size hints:
        // they are set back once it has.
        if (FSizeLocked)
            QTimer::singleShot(0, this, [this] { applySizeLock(); });
        break;
    case QEvent::Hide:
        if (Event->spontaneous())
            break;   // minimized by the window system
        [[fallthrough]];
    case QEvent::Close:
        if (Active && !FSaved) {
            try {
                SaveConfig();
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void TQELFormManager::SetPreventMove(TPreventMove Value)
{
    FPreventMove = Value;
    applySizeLock();
}

bool TQELFormManager::SizingPrevented() const
{
    if (FPreventMove == pmYes)
        return true;
    return FPreventMove == pmIfMaximized && form() && form()->isMaximized();
}

int TQELFormManager::FilterHitTest(int HitTest) const
{
    if (HitTest >= 10 && HitTest <= 17 && SizingPrevented())
        return 0;
    return HitTest;
}

void TQELFormManager::applySizeLock(bool StateChanged)
{
    QWidget* f = form();
    if (!f)
        return;
    QWindow* window = f->windowHandle();
    // Only the user's dragging of the borders is prevented: the window system is told that the
    // window has the size it has (its minimum and maximum size), while the form keeps its own
    // limits, so that the program still sizes it (the stored placement, the form's code) and
    // the window system is then told the new size. A maximized form cannot be resized by its
    // borders on the window systems Qt runs on, so pmIfMaximized needs no lock, and neither
    // does a form of pmYes while it is maximized, minimized or full screen (the window system
    // may then size it).
    const bool normal = !(f->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (FPreventMove == pmYes && window && normal) {
        if (!(StateChanged && !FSizeLocked && FLockedSize.isValid()))
            FLockedSize = f->size();
        window->setMinimumSize(FLockedSize);
        window->setMaximumSize(FLockedSize);
        FSizeLocked = true;
        return;
    }
    if (!normal) {
        // The size the form comes back to.
        const QSize back = f->normalGeometry().size();
        if (!back.isEmpty())
            FLockedSize = back;
    } else {
        FLockedSize = QSize();
    }
    if (FSizeLocked) {
        FSizeLocked = false;
        if (window) {
            window->setMinimumSize(f->minimumSize());
            window->setMaximumSize(f->maximumSize());
        }
    }
}

void TQELFormManager::RestorePlacement()
{
    RestoreConfig();
}

void TQELFormManager::SavePlacement()
{
    SaveConfig();
}

void TQELFormManager::RestoreConfigData()
{
    QWidget* f = form();
    QScreen* screen = f ? f->screen() : nullptr;
    // A maximized (or minimized, full-screen) window keeps the place the window system gives
    // it: moving it would end that state.
    const auto placeable = [f] {
        return !(f->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    };
    if (f && screen && placeable()) {
        const QRect area = screen->geometry();
        if (DefaultPosition == dpCenter)
            f->move(area.x() + (area.width() - f->frameGeometry().width()) / 2,
                    area.y() + (area.height() - f->frameGeometry().height()) / 2);
        else if (DefaultPosition == dpTopLeft)
            f->move(0, 0);
    }
    const QString section = GetIniSection();
    if (f && (Options & fpPosition) && placeable() && FStore->valueExists(section, kLeft)) {
        const QRect normal(FStore->readInteger(section, kLeft, f->x()), FStore->readInteger(section, kTop, f->y()),
                           FStore->readInteger(section, kWidth, f->width()),
                           FStore->readInteger(section, kHeight, f->height()));
        f->resize(normal.size());
        f->move(normal.topLeft());
    }
    if (f && screen && placeable()) {
        const QRect area = screen->geometry();
        int left = f->x();
        int top = f->y();
        if (top >= area.height() || top < 0)
            top = 0;
        if (left >= area.width() || left < -7)
            left = -7;
        if (left != f->x() || top != f->y())
            f->move(left, top);
    }
    if (f && (Options & fpState) && FStore->valueExists(section, kState)
        && FStore->readInteger(section, kState, 0) == 2)
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
    TQELConfigManager::RestoreConfigData();
}

void TQELFormManager::SaveConfigData()
{
    TQELConfigManager::SaveConfigData();
    QWidget* f = form();
    if (!f)
        return;
    const QString section = GetIniSection();
    if (Options & fpPosition) {
        const bool normal = !(f->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        const QRect r = normal ? QRect(f->pos(), f->size()) : f->normalGeometry();
        FStore->writeInteger(section, kLeft, r.x());
        FStore->writeInteger(section, kTop, r.y());
        FStore->writeInteger(section, kWidth, r.width());
        FStore->writeInteger(section, kHeight, r.height());
    }
    if (Options & fpState) {
        const Qt::WindowStates s = f->windowState();
        FStore->writeInteger(section, kState, s & Qt::WindowMaximized ? 2 : (s & Qt::WindowMinimized ? 1 : 0));
    }
}
