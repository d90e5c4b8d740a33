#pragma once
// Settings stores: what the programs keep in "the registry" or in ini files.
//
// IniStore is the ini-file interface (sections of named text values) that every store offers;
// the typed reads and writes go through readString/writeString (integers in decimal, Booleans
// as "1"/"0").
//
// SettingsStore keeps one ini-format file per key path under a base folder:
//   openKey("Software\Dromal\Kelvor")  ->  <user folder>/Software/Dromal/Kelvor.ini
// with the key's subkeys as sections ("Config", "Form1\Filter"); values at the key itself use
// the empty section. The current user's folder and the machine-wide one are
//   <base>/user and <base>/machine   when a base is set (setBaseFolder or the environment
//                                    variable KELVOR_SETTINGS_DIR: tests and the sample run);
//   <user config dir>/Kelvor and <system config dir>/Kelvor otherwise.
// openIniFile("NAME.INI") opens an ini file: an absolute path as given, a relative one under
// the current user's folder.
//
// Every change is written to the file at once (as the registry does); a file that cannot be
// read or written raises EInOutError naming it. Key paths and file names are kept inside
// their folder ("..", "/" and the like are escaped). Names compare case-sensitively.
//
// A value name reads back as it was written, whatever it holds ("/", "\", "=", "[", blanks
// around it): in the file "/" is kept as "%2F" and "%" as "%25" (a name with "%" written
// before that keeps its key). A value needs a name: writing one without raises EInOutError.

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

class IniStore {
public:
    virtual ~IniStore() = default;

    virtual QString fileName() const = 0;
    // The value, or def when the value does not exist.
    virtual QString readString(const QString& section, const QString& ident, const QString& def) = 0;
    virtual void writeString(const QString& section, const QString& ident, const QString& value) = 0;
    // Names of the values of a section.
    virtual QStringList readSection(const QString& section) = 0;
    // Names of the sections.
    virtual QStringList readSections() = 0;
    // One "name=value" line per value of a section.
    virtual QStringList readSectionValues(const QString& section);
    virtual void eraseSection(const QString& section) = 0;
    virtual void deleteKey(const QString& section, const QString& ident) = 0;
    // Makes every change durable.
    virtual void updateFile() = 0;

    virtual bool sectionExists(const QString& section);
    virtual bool valueExists(const QString& section, const QString& ident);

    // Decimal, or hexadecimal with "$" or "0x"; def when the text is no number.
    int readInteger(const QString& section, const QString& ident, int def);
    void writeInteger(const QString& section, const QString& ident, int value);
    // readInteger(..., def ? 1 : 0) != 0.
    bool readBool(const QString& section, const QString& ident, bool def);
    void writeBool(const QString& section, const QString& ident, bool value);
};

class SettingsStore : public IniStore {
public:
    enum Root { CurrentUser, LocalMachine };

    // Empty: back to KELVOR_SETTINGS_DIR or the system folders.
    static void setBaseFolder(const QString& folder);
    static QString rootFolder(Root root);

    // A registry-style key ("Software\Dromal\Kelvor").
    static std::unique_ptr<SettingsStore> openKey(const QString& keyPath, Root root = CurrentUser);
    // An ini file.
    static std::unique_ptr<SettingsStore> openIniFile(const QString& fileName);

    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString fileName() const override;
    QString readString(const QString& section, const QString& ident, const QString& def) override;
    void writeString(const QString& section, const QString& ident, const QString& value) override;
    QStringList readSection(const QString& section) override;
    QStringList readSections() override;
    void eraseSection(const QString& section) override;
    void deleteKey(const QString& section, const QString& ident) override;
    void updateFile() override;
    bool sectionExists(const QString& section) override;
    bool valueExists(const QString& section, const QString& ident) override;

private:
    explicit SettingsStore(const QString& filePath);
    void sync();
    // The key of a value: its section's group and its name as stored.
    QString valueKey(const QString& section, const QString& ident) const;

    QString path_;
    std::unique_ptr<QSettings> settings_;
};
