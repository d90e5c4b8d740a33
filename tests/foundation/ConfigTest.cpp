// Settings stores, the key/value configuration store, the configuration managers with their
// owner events and stored properties, and form placement.

#include "TestObjects.h"
#include "foundation/QEL_Config.h"
#include "foundation/QEL_System.h"
#include "platform/Exception.h"
#include "platform/ui/SettingsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setBaseFolder(dir.path());
    }
    void TearDown() override
    {
        SettingsStore::setBaseFolder(QString());
        SetApplicationExceptionHandler(nullptr);
    }

    QString userFile(const QString& relative) const { return dir.filePath(QStringLiteral("user/") + relative); }
    QString fileText(const QString& path) const { return QString::fromUtf8(testsupport::readFile(path)); }

    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------
// SettingsStore

using SettingsStoreTest = SettingsFolder;

TEST_F(SettingsStoreTest, KeyPathsAreFilesAndSubkeysAreSections)
{
    {
        auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"));
        store->writeString(QStringLiteral("Config"), QStringLiteral("DataPathFB"), QStringLiteral("C:\\Data\\KELVOR.FDB"));
        store->writeString(QStringLiteral("Form1\\Filter"), QStringLiteral("CENIK"), QStringLiteral("A=1,B=2"));
        EXPECT_EQ(store->fileName(), userFile(QStringLiteral("Software/Dromal/Kelvor.ini")));
    }
    ASSERT_TRUE(QFile::exists(userFile(QStringLiteral("Software/Dromal/Kelvor.ini"))));
    auto again = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"));
    EXPECT_EQ(again->readString(QStringLiteral("Config"), QStringLiteral("DataPathFB"), QString()),
              QStringLiteral("C:\\Data\\KELVOR.FDB"));
    EXPECT_EQ(again->readString(QStringLiteral("Form1\\Filter"), QStringLiteral("CENIK"), QString()),
              QStringLiteral("A=1,B=2"));
    EXPECT_EQ(again->readString(QStringLiteral("Config"), QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(again->readSections(), (QStringList{"Config", "Form1"}));
    EXPECT_EQ(again->readSection(QStringLiteral("Form1\\Filter")), (QStringList{"CENIK"}));
    EXPECT_TRUE(again->sectionExists(QStringLiteral("Form1")));
    EXPECT_TRUE(again->valueExists(QStringLiteral("Config"), QStringLiteral("DataPathFB")));
    EXPECT_FALSE(again->valueExists(QStringLiteral("Config"), QStringLiteral("Missing")));
}

TEST_F(SettingsStoreTest, MachineWideStoreIsSeparate)
{
    SettingsStore::openKey(QStringLiteral("Software\\Engine\\Settings"), SettingsStore::LocalMachine)
        ->writeString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), QStringLiteral("TRUE"));
    EXPECT_EQ(SettingsStore::openKey(QStringLiteral("Software\\Engine\\Settings"))
                  ->readString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(SettingsStore::openKey(QStringLiteral("Software\\Engine\\Settings"), SettingsStore::LocalMachine)
                  ->readString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), QString()),
              QStringLiteral("TRUE"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("machine/Software/Engine/Settings.ini"))));
}

TEST_F(SettingsStoreTest, EnvironmentVariableNamesTheBaseFolder)
{
    SettingsStore::setBaseFolder(QString());
    qputenv("KELVOR_SETTINGS_DIR", dir.path().toUtf8());
    EXPECT_EQ(SettingsStore::rootFolder(SettingsStore::CurrentUser), dir.filePath(QStringLiteral("user")));
    EXPECT_EQ(SettingsStore::rootFolder(SettingsStore::LocalMachine), dir.filePath(QStringLiteral("machine")));
    qunsetenv("KELVOR_SETTINGS_DIR");
}

TEST_F(SettingsStoreTest, KeyPathsAndFileNamesStayInsideTheirFolder)
{
    const QString root = QDir(SettingsStore::rootFolder(SettingsStore::CurrentUser)).absolutePath();
    for (const char* path : {"..\\..\\escape", "../../escape", "Software\\..\\..\\x", "/etc/passwd\\..", "a//b"}) {
        auto store = SettingsStore::openKey(QString::fromUtf8(path));
        EXPECT_TRUE(QDir::cleanPath(store->fileName()).startsWith(root + u'/')) << path << " -> "
                                                                                << store->fileName().toStdString();
    }
    auto ini = SettingsStore::openIniFile(QStringLiteral("../ZINTOR.INI"));
    EXPECT_TRUE(QDir::cleanPath(ini->fileName()).startsWith(root + u'/')) << ini->fileName().toStdString();
    EXPECT_THROW(SettingsStore::openKey(QStringLiteral("\\\\")), EInOutError);
    EXPECT_THROW(SettingsStore::openIniFile(QString()), EInOutError);
}

TEST_F(SettingsStoreTest, IniFileWithAbsolutePathIsUsedAsGiven)
{
    const QString path = dir.filePath(QStringLiteral("elsewhere/ZINTOR.INI"));
    SettingsStore::openIniFile(path)->writeString(QStringLiteral("Okno"), QStringLiteral("Left"), QStringLiteral("10"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(fileText(path).contains(QStringLiteral("[Okno]")));
}

TEST_F(SettingsStoreTest, TypedValuesGoThroughText)
{
    auto store = SettingsStore::openKey(QStringLiteral("Software\\T"));
    store->writeBool(QStringLiteral("S"), QStringLiteral("yes"), true);
    store->writeBool(QStringLiteral("S"), QStringLiteral("no"), false);
    store->writeInteger(QStringLiteral("S"), QStringLiteral("n"), -42);
    const struct {
        const char* text;
        int expected;
    } numbers[] = {{"17", 17}, {" 17 ", 17}, {"$1F", 31}, {"0x10", 16}, {"-3", -3}, {"abc", 99}, {"", 99}, {"1.5", 99}};
    for (const auto& c : numbers) {
        store->writeString(QStringLiteral("S"), QStringLiteral("x"), QString::fromUtf8(c.text));
        EXPECT_EQ(store->readInteger(QStringLiteral("S"), QStringLiteral("x"), 99), c.expected) << c.text;
    }
    EXPECT_TRUE(store->readBool(QStringLiteral("S"), QStringLiteral("yes"), false));
    EXPECT_FALSE(store->readBool(QStringLiteral("S"), QStringLiteral("no"), true));
    EXPECT_TRUE(store->readBool(QStringLiteral("S"), QStringLiteral("missing"), true));
    EXPECT_EQ(store->readInteger(QStringLiteral("S"), QStringLiteral("n"), 0), -42);
    EXPECT_EQ(store->readString(QStringLiteral("S"), QStringLiteral("yes"), QString()), QStringLiteral("1"));
    EXPECT_EQ(store->readString(QStringLiteral("S"), QStringLiteral("no"), QString()), QStringLiteral("0"));
}

TEST_F(SettingsStoreTest, HandWrittenListsReadAsTheirText)
{
    const QString path = userFile(QStringLiteral("Software/Hand.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeFile(path, "[Sort]\nCENIK=NAZEV,CENA\n");
    EXPECT_EQ(SettingsStore::openKey(QStringLiteral("Software\\Hand"))
                  ->readString(QStringLiteral("Sort"), QStringLiteral("CENIK"), QString()),
              QStringLiteral("NAZEV,CENA"));
}

TEST_F(SettingsStoreTest, EraseAndDelete)
{
    auto store = SettingsStore::openKey(QStringLiteral("Software\\T"));
    store->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    store->writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    store->writeString(QStringLiteral("A\\Sub"), QStringLiteral("z"), QStringLiteral("3"));
    store->writeString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("1"));
    store->writeString(QString(), QStringLiteral("top"), QStringLiteral("1"));
    store->deleteKey(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_EQ(store->readSection(QStringLiteral("A")), (QStringList{"y"}));
    store->eraseSection(QStringLiteral("A"));
    EXPECT_FALSE(store->sectionExists(QStringLiteral("A")));
    EXPECT_FALSE(store->sectionExists(QStringLiteral("A\\Sub")));
    EXPECT_TRUE(store->sectionExists(QStringLiteral("B")));
    store->eraseSection(QString());   // the values at the key itself, not the whole key
    EXPECT_FALSE(store->valueExists(QString(), QStringLiteral("top")));
    EXPECT_TRUE(store->valueExists(QStringLiteral("B"), QStringLiteral("x")));
}

// Names of values (saved filters, templates) are whatever users type; each reads back as it
// was written, from a new store, and can be found, rewritten and deleted by it.
TEST_F(SettingsStoreTest, ValueNamesReadBackWhateverTheyHold)
{
    const QStringList names = {"Pes/kočka 1/2", "/začátek", "konec/", "a//b", "a\\b", "\\", "  mezery ", "a=b",
                               "[sekce]", ";c", "#h", "\"q\"", "50%", "%2F", "%25/", "@@x", "a,b", "General", "x"};
    {
        auto store = SettingsStore::openKey(QStringLiteral("Software\\Names"));
        for (const QString& name : names)
            store->writeString(QStringLiteral("Form1\\Templates"), name, u'v' + name);
    }
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Names"));
    QStringList listed = store->readSection(QStringLiteral("Form1\\Templates"));
    QStringList expected = names;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (const QString& name : names) {
        EXPECT_EQ(store->readString(QStringLiteral("Form1\\Templates"), name, QString()), u'v' + name) << name.toStdString();
        EXPECT_TRUE(store->valueExists(QStringLiteral("Form1\\Templates"), name)) << name.toStdString();
    }
    // No name opened a section of its own.
    EXPECT_EQ(store->readSections(), QStringList{"Form1"});
    store->deleteKey(QStringLiteral("Form1\\Templates"), QStringLiteral("Pes/kočka 1/2"));
    EXPECT_FALSE(store->readSection(QStringLiteral("Form1\\Templates")).contains(QStringLiteral("Pes/kočka 1/2")));
    EXPECT_EQ(store->readSection(QStringLiteral("Form1\\Templates")).size(), names.size() - 1);
}

// A store written before names were escaped: a name with "%" is found, rewritten in place
// and deleted under the key it has.
TEST_F(SettingsStoreTest, NamesWithPercentInOlderStoresStillLoad)
{
    const QString path = userFile(QStringLiteral("Software/Old.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeFile(path, "[Form1]\nSleva%2010%25=A\nPlain=B\n");
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Old"));
    QStringList listed = store->readSection(QStringLiteral("Form1"));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Plain", "Sleva 10%"}));
    EXPECT_EQ(store->readString(QStringLiteral("Form1"), QStringLiteral("Sleva 10%"), QString()), QStringLiteral("A"));
    store->writeString(QStringLiteral("Form1"), QStringLiteral("Sleva 10%"), QStringLiteral("A2"));
    EXPECT_EQ(store->readSection(QStringLiteral("Form1")).size(), 2);
    EXPECT_EQ(store->readString(QStringLiteral("Form1"), QStringLiteral("Sleva 10%"), QString()), QStringLiteral("A2"));
    store->deleteKey(QStringLiteral("Form1"), QStringLiteral("Sleva 10%"));
    EXPECT_FALSE(store->valueExists(QStringLiteral("Form1"), QStringLiteral("Sleva 10%")));
    EXPECT_EQ(store->readSection(QStringLiteral("Form1")), QStringList{"Plain"});
}

// A value without a name is refused: it would land in the section above as a value named
// like the section, over whatever was stored there.
TEST_F(SettingsStoreTest, AValueWithoutANameIsRefused)
{
    auto store = SettingsStore::openKey(QStringLiteral("Software\\T"));
    store->writeString(QStringLiteral("Form1"), QStringLiteral("Templates"), QStringLiteral("kept"));
    try {
        store->writeString(QStringLiteral("Form1\\Templates"), QString(), QStringLiteral("lost?"));
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("T.ini"))) << e.what();
    }
    EXPECT_EQ(SettingsStore::openKey(QStringLiteral("Software\\T"))->readString(QStringLiteral("Form1"), QStringLiteral("Templates"), QString()),
              QStringLiteral("kept"));
}

TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    QDir().mkpath(userFile(QStringLiteral("Software/Blocked.ini")));   // a folder where the file should be
    try {
        auto store = SettingsStore::openKey(QStringLiteral("Software\\Blocked"));
        store->writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Blocked.ini"))) << e.what();
    }
}

// ---------------------------------------------------------------------------------------
// TQELRegConfig

using RegConfig = SettingsFolder;

TEST_F(RegConfig, ReadsAndWritesUnderTheOpenedKey)
{
    TQELRegConfig config;
    config.SetPath(QStringLiteral("Software\\Dromal\\Lookup"));
    config.OpenKey(QStringLiteral("FormLookup\\SearchCaseInsensitive"));
    {
        TConfigActivation active(&config);
        EXPECT_FALSE(config.ReadBool(QStringLiteral("E_Hledat"), false));
        config.WriteBool(QStringLiteral("E_Hledat"), true);
        config.OpenKey(QStringLiteral("FormLookup\\SearchType"));
        config.WriteInteger(QStringLiteral("E_Hledat"), 2);
    }
    TQELRegConfig other;
    other.SetPath(QStringLiteral("Software\\Dromal\\Lookup"));
    other.OpenKey(QStringLiteral("FormLookup\\SearchCaseInsensitive"));
    ConfigActivate(&other);
    EXPECT_TRUE(other.ReadBool(QStringLiteral("E_Hledat"), false));
    other.OpenKey(QStringLiteral("FormLookup\\SearchType"));
    EXPECT_EQ(other.ReadInteger(QStringLiteral("E_Hledat"), 0), 2);
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Missing"), 7), 7);
    ConfigDeactivate(&other);
    EXPECT_TRUE(fileText(userFile(QStringLiteral("Software/Dromal/Lookup.ini"))).contains(QStringLiteral("E_Hledat=1")));
}

// ---------------------------------------------------------------------------------------
// Configuration managers

// Records what the manager asks of it.
class RecordingLink : public TIniLink {
public:
    QStringList calls;
    bool failLoad = false;
    void SaveToIni(TQELSimpleConfigManager& manager, IniStore& store) override
    {
        calls << QStringLiteral("save");
        store.writeString(manager.GetIniSection(), QStringLiteral("Link"), QStringLiteral("saved"));
    }
    void LoadFromIni(TQELSimpleConfigManager& manager, IniStore& store) override
    {
        calls << QStringLiteral("load:") + store.readString(manager.GetIniSection(), QStringLiteral("Link"), QString());
        if (failLoad)
            throw EInOutError(QStringLiteral("cannot load"));
    }
};

using ConfigManager = SettingsFolder;

TEST_F(ConfigManager, DefaultFileNameAndSection)
{
    DataModule module;
    module.setObjectName(QStringLiteral("DM"));
    TQELSimpleConfigManager manager(&module);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(manager.GetIniFileName(), program + QStringLiteral(".INI"));
    manager.SetUseRegistry(true);
    EXPECT_EQ(manager.GetIniFileName(), QStringLiteral("Software\\") + program);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Kelvor"));
    EXPECT_EQ(manager.GetIniFileName(), QStringLiteral("Software\\Dromal\\Kelvor"));

    TestForm form;
    TQELSimpleConfigManager onForm(&form);
    EXPECT_EQ(onForm.GetIniSection(), QStringLiteral("TestForm"));
    DataModule* part = new DataModule(&form);
    part->setObjectName(QStringLiteral("Part"));
    TQELSimpleConfigManager onPart(part);
    EXPECT_EQ(onPart.GetIniSection(), QStringLiteral("TestForm.Part"));
    onPart.SetIniSection(QStringLiteral("Own"));
    EXPECT_EQ(onPart.GetIniSection(), QStringLiteral("Own"));
}

TEST_F(ConfigManager, RestoresOnCreateAndSavesOnDestroyAroundTheOwnersHandlers)
{
    QStringList events;
    RecordingLink link;
    {
        auto* module = new DataModule;
        module->SetOnCreate([&events](QObject*) { events << QStringLiteral("owner create"); });
        module->SetOnDestroy([&events](QObject*) { events << QStringLiteral("owner destroy"); });
        auto* manager = new TQELSimpleConfigManager(module);
        manager->SetUseRegistry(true);
        manager->SetIniFileName(QStringLiteral("Software\\Dromal\\Test"));
        manager->AddLink(&link);
        manager->SetOnRestoreConfig([&events](QObject*) { events << QStringLiteral("restored"); });
        manager->SetOnSaveConfig([&events](QObject*) { events << QStringLiteral("saved"); });
        manager->Loaded();
        module->created();
        EXPECT_TRUE(manager->Restored());
        delete module;
    }
    EXPECT_EQ(events, (QStringList{"owner create", "restored", "saved", "owner destroy"}));
    EXPECT_EQ(link.calls, (QStringList{"load:", "save"}));
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Test"));
    EXPECT_EQ(store->readString(QStringLiteral("DataModule"), QStringLiteral("Link"), QString()), QStringLiteral("saved"));
}

TEST_F(ConfigManager, OnAFormNothingIsRestoredSoNothingIsSaved)
{
    RecordingLink link;
    {
        TestForm form;
        auto* manager = new TQELSimpleConfigManager(&form);
        manager->SetUseRegistry(true);
        manager->SetIniFileName(QStringLiteral("Software\\Dromal\\Form"));
        manager->AddLink(&link);
        manager->Loaded();
        EXPECT_FALSE(GetMethodPropByName(&form, QStringLiteral("OnCreate")));   // not taken over
        form.created();
        EXPECT_FALSE(manager->Restored());
    }
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("Software/Dromal/Form.ini"))));
}

TEST_F(ConfigManager, RestoreErrorGoesToTheApplicationAndTheOwnerIsStillCreated)
{
    QStringList errors;
    SetApplicationExceptionHandler([&errors](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    RecordingLink link;
    link.failLoad = true;
    bool ownerCreated = false;
    DataModule module;
    module.SetOnCreate([&ownerCreated](QObject*) { ownerCreated = true; });
    TQELSimpleConfigManager manager(&module);
    manager.SetUseRegistry(true);
    manager.AddLink(&link);
    manager.Loaded();
    module.created();
    EXPECT_TRUE(ownerCreated);
    EXPECT_EQ(errors, (QStringList{"cannot load"}));
    EXPECT_FALSE(manager.Restored());
    manager.RemoveLink(&link);
}

TEST_F(ConfigManager, PutsTheOwnersHandlersBackAndLeavesThemAloneWhenNeverHooked)
{
    DataModule module;
    int created = 0;
    module.SetOnCreate([&created](QObject*) { ++created; });
    {
        TQELSimpleConfigManager hooked(&module);
        hooked.Active = false;
        hooked.Loaded();
        module.created();
        EXPECT_EQ(created, 1);
    }
    module.created();
    EXPECT_EQ(created, 2);   // the owner's own handler is back
    {
        TQELSimpleConfigManager neverHooked(&module);
    }
    module.created();
    EXPECT_EQ(created, 3);
}

TEST_F(ConfigManager, SaveNeedsARestoreWhileActive)
{
    DataModule module;
    RecordingLink link;
    TQELSimpleConfigManager manager(&module);
    manager.SetUseRegistry(true);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Save"));
    manager.AddLink(&link);
    manager.SaveConfig();
    EXPECT_TRUE(link.calls.isEmpty());
    manager.Active = false;
    manager.SaveConfig();
    EXPECT_EQ(link.calls, (QStringList{"save"}));
    EXPECT_TRUE(manager.Saved());
    manager.RestoreConfig();
    EXPECT_FALSE(manager.Saved());
    manager.RemoveLink(&link);
}

TEST_F(ConfigManager, StoredPropertiesRoundTrip)
{
    {
        DataModule module;
        auto* gadget = new Gadget(&module);
        gadget->setObjectName(QStringLiteral("Gadget1"));
        TQELConfigManager manager(&module);
        manager.SetIniFileName(QStringLiteral("Props.ini"));
        manager.SetStoredProps({"Gadget1.AliasName", "Gadget1.Count", "Gadget1.Kind", "Gadget1.Items",
                                "Gadget1.OrderFields", "Missing.Count", "Gadget1.NoSuchProperty"});
        manager.Loaded();
        EXPECT_EQ(manager.StoredPropsObject(0), gadget);
        EXPECT_EQ(manager.StoredPropsObject(5), nullptr);
        gadget->AliasName = QStringLiteral("Dodavatelé");
        gadget->Count = 7;
        gadget->Kind = Gadget::Third;
        gadget->Items = {"NAZEV", "CENA"};
        gadget->SetOrderFields(true);
        manager.Active = false;
        manager.SaveConfig();
    }
    DataModule module;
    auto* gadget = new Gadget(&module);
    gadget->setObjectName(QStringLiteral("Gadget1"));
    TQELConfigManager manager(&module);
    manager.SetIniFileName(QStringLiteral("Props.ini"));
    manager.SetStoredProps({"Gadget1.Count", "Missing.Count", "Gadget1.AliasName", "Gadget1.Kind", "Gadget1.Items",
                            "Gadget1.OrderFields"});
    manager.RestoreConfig();
    EXPECT_EQ(gadget->AliasName, QStringLiteral("Dodavatelé"));
    EXPECT_EQ(gadget->Count, 7);
    EXPECT_EQ(gadget->Kind, Gadget::Third);
    EXPECT_EQ(gadget->Items, (QStringList{"NAZEV", "CENA"}));
    EXPECT_TRUE(gadget->GetOrderFields());
}

TEST_F(ConfigManager, AValueThatDoesNotFitItsPropertyLeavesTheOthersLoaded)
{
    const QString path = userFile(QStringLiteral("Bad.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeFile(path, "[DataModule]\nGadget1.Count=abc\nGadget1.AliasName=ok\n");
    DataModule module;
    auto* gadget = new Gadget(&module);
    gadget->setObjectName(QStringLiteral("Gadget1"));
    TQELConfigManager manager(&module);
    manager.SetIniFileName(QStringLiteral("Bad.ini"));
    manager.SetStoredProps({"Gadget1.Count", "Gadget1.AliasName"});
    manager.RestoreConfig();
    EXPECT_EQ(gadget->Count, 0);
    EXPECT_EQ(gadget->AliasName, QStringLiteral("ok"));
    EXPECT_TRUE(manager.Restored());
}

TEST_F(ConfigManager, LinesOfADestroyedComponentAreDropped)
{
    DataModule module;
    auto* first = new Gadget(&module);
    first->setObjectName(QStringLiteral("G1"));
    auto* second = new Gadget(&module);
    second->setObjectName(QStringLiteral("G2"));
    TQELConfigManager manager(&module);
    manager.SetStoredProps({"G1.Count", "G2.Count", "G1.AliasName"});
    delete first;
    EXPECT_EQ(manager.GetStoredProps(), (QStringList{"G2.Count"}));
    EXPECT_EQ(manager.StoredPropsObject(0), second);
    second->setObjectName(QStringLiteral("Renamed"));
    manager.WriteState();
    EXPECT_EQ(manager.GetStoredProps(), (QStringList{"Renamed.Count"}));
}

// ---------------------------------------------------------------------------------------
// Form placement

using FormManager = SettingsFolder;

struct PlacementCase {
    int left;
    int top;
    int expectedLeft;
    int expectedTop;
};

TEST_F(FormManager, StoredPositionOffTheScreenIsPulledBack)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int width = screen->geometry().width();
    const int height = screen->geometry().height();
    const PlacementCase cases[] = {{-4, 10, -4, 10},        {-7, 10, -7, 10},          {-8, 10, -7, 10},
                                   {10, -1, 10, 0},         {width, 10, -7, 10},       {width - 1, 10, width - 1, 10},
                                   {10, height, 10, 0},     {10, height - 1, 10, height - 1},
                                   {width + 50, -5, -7, 0}};
    for (const PlacementCase& c : cases) {
        auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Placement"));
        store->writeInteger(QStringLiteral("TestForm"), QStringLiteral("Left"), c.left);
        store->writeInteger(QStringLiteral("TestForm"), QStringLiteral("Top"), c.top);
        store->writeInteger(QStringLiteral("TestForm"), QStringLiteral("Width"), 300);
        store->writeInteger(QStringLiteral("TestForm"), QStringLiteral("Height"), 200);
        TestForm form;
        TQELFormManager manager(&form);
        manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Placement"));
        manager.RestorePlacement();
        EXPECT_EQ(form.x(), c.expectedLeft) << c.left << "," << c.top;
        EXPECT_EQ(form.y(), c.expectedTop) << c.left << "," << c.top;
        EXPECT_EQ(form.size(), QSize(300, 200));
    }
}

TEST_F(FormManager, DefaultPositionWithoutStoredPlacement)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    {
        TestForm form;
        form.resize(200, 100);
        form.move(50, 60);
        TQELFormManager manager(&form);
        manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Empty"));
        manager.RestorePlacement();
        EXPECT_EQ(form.pos(), QPoint(area.x() + (area.width() - form.frameGeometry().width()) / 2,
                                     area.y() + (area.height() - form.frameGeometry().height()) / 2));
    }
    for (const auto& [position, expected] :
         {std::pair{TQELFormManager::dpTopLeft, QPoint(0, 0)}, std::pair{TQELFormManager::dpDefault, QPoint(50, 60)}}) {
        TestForm form;
        form.resize(200, 100);
        form.move(50, 60);
        TQELFormManager manager(&form);
        manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Empty"));
        manager.DefaultPosition = position;
        manager.RestorePlacement();
        EXPECT_EQ(form.pos(), expected) << position;
    }
}

TEST_F(FormManager, PlacementIsSavedOnCloseAndRestoredOnShow)
{
    {
        TestForm form;
        TQELFormManager manager(&form);
        manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Shown"));
        form.show();
        EXPECT_TRUE(manager.Restored());
        form.resize(320, 240);
        form.move(40, 30);
        form.close();
        EXPECT_TRUE(manager.Saved());
    }
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Shown"));
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("Left"), -1), 40);
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("Width"), -1), 320);
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("WindowState"), -1), 0);

    TestForm form;
    TQELFormManager manager(&form);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Shown"));
    form.show();
    EXPECT_EQ(form.pos(), QPoint(40, 30));
    EXPECT_EQ(form.size(), QSize(320, 240));
    form.close();
}

TEST_F(FormManager, StoredMaximizedStateIsRestoredWithTheNormalPlacement)
{
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Max"));
    for (const auto& [name, value] : {std::pair{"Left", 20}, std::pair{"Top", 30}, std::pair{"Width", 300},
                                      std::pair{"Height", 200}, std::pair{"WindowState", 2}})
        store->writeInteger(QStringLiteral("TestForm"), QString::fromLatin1(name), value);
    TestForm form;
    TQELFormManager manager(&form);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Max"));
    form.show();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(form.normalGeometry().size(), QSize(300, 200));
    form.close();
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("WindowState"), -1), 2);
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("Width"), -1), 300);
}

TEST_F(FormManager, WithoutOptionsNoPlacementIsStored)
{
    {
        TestForm form;
        TQELFormManager manager(&form);
        manager.SetUseRegistry(false);
        manager.SetIniFileName(QStringLiteral("FILTER.INI"));
        manager.Options = 0;
        form.show();
        form.close();
    }
    auto store = SettingsStore::openIniFile(QStringLiteral("FILTER.INI"));
    EXPECT_FALSE(store->valueExists(QStringLiteral("TestForm"), QStringLiteral("Left")));
}

TEST_F(FormManager, PreventMoveBlocksTheSizingBorders)
{
    TestForm form;
    form.resize(300, 200);
    TQELFormManager manager(&form);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Move"));
    const int htCaption = 2;
    const int htLeft = 10;
    const int htBottomRight = 17;

    EXPECT_FALSE(manager.SizingPrevented());
    EXPECT_EQ(manager.FilterHitTest(htLeft), htLeft);

    manager.SetPreventMove(TQELFormManager::pmIfMaximized);
    EXPECT_FALSE(manager.SizingPrevented());   // a normal form can be resized
    form.showMaximized();
    EXPECT_TRUE(manager.SizingPrevented());
    EXPECT_EQ(manager.FilterHitTest(htLeft), 0);
    EXPECT_EQ(manager.FilterHitTest(htBottomRight), 0);
    EXPECT_EQ(manager.FilterHitTest(htCaption), htCaption);   // still dragged by its caption
    form.showNormal();
    EXPECT_FALSE(manager.SizingPrevented());

    // The window system is told that the window's size is fixed (what it reads to let the
    // borders be dragged or not).
    manager.SetPreventMove(TQELFormManager::pmYes);
    EXPECT_TRUE(manager.SizingPrevented());
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), form.size());
    EXPECT_EQ(window->maximumSize(), form.size());
    manager.SetPreventMove(TQELFormManager::pmNo);
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    form.close();
}

// Resizing forbidden before the form is shown: the stored size is restored, the program still
// sizes the form, and the window system is told the size the form has each time, so that only
// the user's dragging of the borders is prevented. Maximized, the form may be sized; back, it
// is held at its former size.
TEST_F(FormManager, ResizingForbiddenPreventsOnlyTheUsersDragging)
{
    auto store = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Fixed"));
    for (const auto& [name, value] :
         {std::pair{"Left", 40}, std::pair{"Top", 30}, std::pair{"Width", 320}, std::pair{"Height", 240}})
        store->writeInteger(QStringLiteral("TestForm"), QString::fromLatin1(name), value);
    TestForm form;
    form.resize(200, 100);
    TQELFormManager manager(&form);
    manager.SetIniFileName(QStringLiteral("Software\\Dromal\\Fixed"));
    manager.SetPreventMove(TQELFormManager::pmYes);
    form.show();
    EXPECT_EQ(form.size(), QSize(320, 240));
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    const auto toldFixedAt = [window](const QSize& Size) {
        return window->minimumSize() == Size && window->maximumSize() == Size;
    };
    EXPECT_TRUE(toldFixedAt(QSize(320, 240)));

    form.resize(400, 300);
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_TRUE(toldFixedAt(QSize(400, 300)));
    form.resize(250, 150);
    EXPECT_EQ(form.size(), QSize(250, 150));
    EXPECT_TRUE(toldFixedAt(QSize(250, 150)));

    form.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(toldFixedAt(form.size()));
    form.showNormal();
    EXPECT_TRUE(toldFixedAt(QSize(250, 150))) << "at once, not the maximized size";
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(250, 150));
    EXPECT_TRUE(toldFixedAt(QSize(250, 150)));

    form.close();
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("Width"), -1), 250);
    EXPECT_EQ(store->readInteger(QStringLiteral("TestForm"), QStringLiteral("Height"), -1), 150);
}

} // namespace
