#include "platform/ui/SettingsStore.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

// ---------------------------------------------------------------------------------------
// IniStore

QStringList IniStore::readSectionValues(const QString& section)
{
    QStringList lines;
    for (const QString& name : readSection(section))
        lines.append(name + u'=' + readString(section, name, QString()));
    return lines;
}

bool IniStore::sectionExists(const QString& section)
{
    return !readSection(section).isEmpty();
}

bool IniStore::valueExists(const QString& section, const QString& ident)
{
    return readSection(section).contains(ident, Qt::CaseInsensitive);
}

int IniStore::readInteger(const QString& section, const QString& ident, int def)
{
    QString text = readString(section, ident, QString()).trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

void IniStore::writeInteger(const QString& section, const QString& ident, int value)
{
    writeString(section, ident, QString::number(value));
}

bool IniStore::readBool(const QString& section, const QString& ident, bool def)
{
    return readInteger(section, ident, def ? 1 : 0) != 0;
}

void IniStore::writeBool(const QString& section, const QString& ident, bool value)
{
    writeString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------
// SettingsStore

namespace {

QString& baseOverride()
{
    static QString folder;
    return folder;
}

// One folder or file name of a key path, unable to leave its folder.
QString safeSegment(const QString& segment)
{
    QString s;
    for (const QChar c : segment) {
        if (c == u'%' || c == u'/' || c.unicode() == 0)
            s += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            s += c;
    }
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        s.replace(u'.', QStringLiteral("%2E"));
    return s;
}

// The segments of a path written with "\" or "/", without empty ones.
QStringList pathSegments(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    QStringList segments;
    for (const QString& s : p.split(u'/', Qt::SkipEmptyParts))
        segments.append(safeSegment(s));
    return segments;
}

// A section ("Form1\Filter") as a settings group ("Form1/Filter").
QString groupOf(const QString& section)
{
    QString g = section;
    g.replace(u'\\', u'/');
    while (g.startsWith(u'/'))
        g.remove(0, 1);
    while (g.endsWith(u'/'))
        g.chop(1);
    return g;
}

QString keyOf(const QString& section, const QString& storedName)
{
    const QString g = groupOf(section);
    return g.isEmpty() ? storedName : g + u'/' + storedName;
}

// A value name as its key holds it. QSettings reads "/" in a key as a group separator (and
// drops a leading or trailing one), so "/" is kept as "%2F" and "%", the escape, as "%25";
// every other character QSettings keeps itself.
QString storedNameOf(const QString& ident)
{
    QString s = ident;
    s.replace(u'%', QStringLiteral("%25"));
    s.replace(u'/', QStringLiteral("%2F"));
    return s;
}

// The value name of a key: "%25" and "%2F" read back; any other "%" is itself.
QString identOf(const QString& storedName)
{
    QString s;
    s.reserve(storedName.size());
    for (qsizetype i = 0; i < storedName.size(); ++i) {
        const QStringView rest = QStringView(storedName).mid(i, 3);
        if (rest == QLatin1String("%25")) {
            s += u'%';
            i += 2;
        } else if (rest == QLatin1String("%2F")) {
            s += u'/';
            i += 2;
        } else {
            s += storedName.at(i);
        }
    }
    return s;
}

} // namespace

void SettingsStore::setBaseFolder(const QString& folder)
{
    baseOverride() = folder;
}

QString SettingsStore::rootFolder(Root root)
{
    QString base = baseOverride();
    if (base.isEmpty())
        base = qEnvironmentVariable("KELVOR_SETTINGS_DIR");
    if (!base.isEmpty())
        return QDir::cleanPath(base + (root == CurrentUser ? QStringLiteral("/user") : QStringLiteral("/machine")));
    if (root == CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kelvor");
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    return (system.size() > 1 ? system.last() : QStringLiteral("/etc/xdg")) + QStringLiteral("/Kelvor");
}

std::unique_ptr<SettingsStore> SettingsStore::openKey(const QString& keyPath, Root root)
{
    const QStringList segments = pathSegments(keyPath);
    if (segments.isEmpty())
        throw EInOutError(QStringLiteral("Settings key path is empty"));
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(rootFolder(root) + u'/' + segments.join(u'/') + QStringLiteral(".ini")));
}

std::unique_ptr<SettingsStore> SettingsStore::openIniFile(const QString& fileName)
{
    if (fileName.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("Settings file name is empty"));
    if (QDir::isAbsolutePath(fileName))
        return std::unique_ptr<SettingsStore>(new SettingsStore(QDir::cleanPath(fileName)));
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(rootFolder(CurrentUser) + u'/' + pathSegments(fileName).join(u'/')));
}

SettingsStore::SettingsStore(const QString& filePath)
    : path_(filePath), settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    if (settings_->status() != QSettings::NoError)
        throw EInOutError(QStringLiteral("Cannot read settings file %1").arg(path_));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::valueKey(const QString& section, const QString& ident) const
{
    const QString key = keyOf(section, storedNameOf(ident));
    // A name with "%" stored before names were escaped keeps its key as it was written.
    if (ident.contains(u'%') && !ident.contains(u'/') && !settings_->contains(key)) {
        const QString written = keyOf(section, ident);
        if (settings_->contains(written))
            return written;
    }
    return key;
}

QString SettingsStore::fileName() const
{
    return path_;
}

void SettingsStore::sync()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw EInOutError(QStringLiteral("Cannot write settings file %1").arg(path_));
}

QString SettingsStore::readString(const QString& section, const QString& ident, const QString& def)
{
    if (ident.isEmpty())
        return def;
    const QString key = valueKey(section, ident);
    if (!settings_->contains(key))
        return def;
    const QVariant value = settings_->value(key);
    // A hand-written "a,b" reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void SettingsStore::writeString(const QString& section, const QString& ident, const QString& value)
{
    // An empty name would be the section itself, a value of the section above it.
    if (ident.isEmpty())
        throw EInOutError(QStringLiteral("Cannot write a value without a name into section \"%1\" of settings file %2")
                              .arg(section, path_));
    settings_->setValue(valueKey(section, ident), value);
    sync();
}

QStringList SettingsStore::readSection(const QString& section)
{
    settings_->beginGroup(groupOf(section));
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    QStringList names;
    names.reserve(keys.size());
    for (const QString& key : keys)
        names.append(identOf(key));
    return names;
}

QStringList SettingsStore::readSections()
{
    return settings_->childGroups();
}

void SettingsStore::eraseSection(const QString& section)
{
    const QString group = groupOf(section);
    if (group.isEmpty()) {
        // Only the values at the key itself, never the whole key.
        for (const QString& key : settings_->childKeys())
            settings_->remove(key);
    } else {
        settings_->remove(group);
    }
    sync();
}

void SettingsStore::deleteKey(const QString& section, const QString& ident)
{
    if (ident.isEmpty())
        return;
    settings_->remove(valueKey(section, ident));
    sync();
}

void SettingsStore::updateFile()
{
    sync();
}

bool SettingsStore::sectionExists(const QString& section)
{
    const QString group = groupOf(section);
    if (group.isEmpty())
        return !settings_->childKeys().isEmpty();
    settings_->beginGroup(group);
    const bool exists = !settings_->allKeys().isEmpty();
    settings_->endGroup();
    return exists;
}

bool SettingsStore::valueExists(const QString& section, const QString& ident)
{
    return !ident.isEmpty() && settings_->contains(valueKey(section, ident));
}
