// The conversion window before a run: the proposed paths, the "LOCAL SHARE" setting, the
// two empty-path errors, which first argument starts the run, and the path dialogs.

#include "WindowFixture.h"
#include "brevan/Main.h"
#include "platform/ui/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace windowtest;

namespace {

const QString kDromal = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kCorvanta = QStringLiteral("Software\\Corvanta\\Kelvor");
const QString kNoDatabase = QStringLiteral("Nebyla specifikována databáze Kelvor...");
const QString kNoSource = QStringLiteral("Nebyla specifikována cesta ke zdrojovým datům Kelvor 2005...");

QString Native(const QString& relative)
{
    return QString(relative).replace(QLatin1Char('\\'), QDir::separator());
}

struct PathCase {
    const char* name;
    std::vector<std::tuple<QString, const char*, const char*>> values;   // key, value name, value
    bool otherMakerKey;   // the user has the key "Software\Corvanta" (without values)
    QString source;
    QString dest;
};

class ProposedPaths : public WindowTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ProposedPaths, FromTheUsersSettings)
{
    const PathCase& c = GetParam();
    for (const auto& [key, name, value] : c.values)
        setConfig(key, QLatin1String(name), QLatin1String(value));
    if (c.otherMakerKey)
        SettingsStore::openKey(QStringLiteral("Software\\Corvanta"))->writeString(QStringLiteral("Info"), QStringLiteral("X"), QStringLiteral("1"));
    Messages messages;
    TFrmImport form;
    EXPECT_EQ(form.E_Source->text(), c.source);
    EXPECT_EQ(form.E_Dest->text(), c.dest);
    EXPECT_TRUE(messages.shown.empty());
}

const PathCase kPathCases[] = {
    {"no_values", {}, false, QString(), QString()},
    {"DataPathNew_first",
     {{kDromal, "DataPathNew", "/srv/new"}, {kDromal, "DataPath", "/srv/old"}, {kDromal, "InstallPathNew", "/opt/k"}},
     false, QStringLiteral("/srv/new"), QString()},
    {"DataPath_next", {{kDromal, "DataPath", "/srv/old"}, {kDromal, "InstallPathNew", "/opt/k"}}, false,
     QStringLiteral("/srv/old"), QString()},
    {"InstallPathNew_with_Data", {{kDromal, "InstallPathNew", "/opt/k"}}, false, QStringLiteral("/opt/k") + Native("\\Data"),
     QString()},
    {"InstallPath2_with_the_database", {{kDromal, "InstallPath2", "/opt/k2"}}, false, QString(),
     QStringLiteral("/opt/k2") + Native("\\DataFB\\Kelvor.FDB")},
    {"other_makers_key_wins_even_without_values",
     {{kDromal, "DataPath", "/srv/old"}, {kDromal, "InstallPath2", "/opt/k2"}}, true, QString(), QString()},
    {"other_makers_values",
     {{kDromal, "DataPath", "/srv/old"}, {kCorvanta, "DataPath", "/srv/c"}, {kCorvanta, "InstallPath2", "/opt/c"}}, false,
     QStringLiteral("/srv/c"), QStringLiteral("/opt/c") + Native("\\DataFB\\Kelvor.FDB")},
};

INSTANTIATE_TEST_SUITE_P(Window, ProposedPaths, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

using FormTest = WindowTest;

TEST_F(FormTest, LocalShareIsOffWhileTheWindowExists)
{
    {
        TFrmImport form;
        EXPECT_EQ(localShare(), QStringLiteral("FALSE"));
        form.show();
        form.close();
        EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
    }
    {
        // A window that goes without being closed gives it back too.
        TFrmImport form;
        EXPECT_EQ(localShare(), QStringLiteral("FALSE"));
    }
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
}

// The settings file that holds the trigger records (and the proposed paths) cannot be read:
// the window says so, naming the file, and opens with the paths for the user to type.
TEST_F(FormTest, SettingsThatCannotBeReadAreToldAndTheWindowOpens)
{
    const QString file = SettingsStore::openKey(kDromal)->fileName();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(QDir(file).filePath(QStringLiteral("inside"))));
    Messages messages;
    TFrmImport form;
    ASSERT_FALSE(messages.shown.empty());
    for (const MessageRequest& m : messages.shown) {
        EXPECT_EQ(m.icon, QMessageBox::Critical);
        EXPECT_TRUE(m.text.contains(file)) << m.text.toStdString();
    }
    EXPECT_FALSE(form.Ended());
    EXPECT_TRUE(form.E_Dest->isEnabled());
    EXPECT_TRUE(form.BtImport->isEnabled());
    QDir(file).removeRecursively();
}

TEST_F(FormTest, EmptyPathsAreRefused)
{
    const struct {
        const char* dest;
        const char* source;
        QString message;
    } cases[] = {
        {"", "", kNoDatabase},
        {"", "/srv/old", kNoDatabase},
        {"/srv/kelvor.fdb", "", kNoSource},
    };
    for (const auto& c : cases) {
        Messages messages;
        TFrmImport form;
        form.E_Dest->setText(QLatin1String(c.dest));
        form.E_Source->setText(QLatin1String(c.source));
        form.BtImport->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.dest << " | " << c.source;
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
        // Still in the input state.
        EXPECT_FALSE(form.Panel1->isVisibleTo(&form));
        EXPECT_FALSE(form.Ended());
    }
}

TEST_F(FormTest, OnlyBackslashCapitalRFirstStartsAtOnce)
{
    // With no paths proposed, a run that starts stops at once with the database error.
    const struct {
        QStringList arguments;
        bool starts;
    } cases[] = {
        {{QStringLiteral("\\R")}, true},
        {{QStringLiteral("\\R"), QStringLiteral("x")}, true},
        {{QStringLiteral("/R")}, false},
        {{QStringLiteral("\\r")}, false},
        {{QStringLiteral("R")}, false},
        {{QStringLiteral("x"), QStringLiteral("\\R")}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        Messages messages;
        TFrmImport form(c.arguments);
        const QString args = c.arguments.join(QLatin1Char(' '));
        ASSERT_EQ(messages.shown.size(), c.starts ? 1u : 0u) << args.toStdString();
        if (c.starts) {
            EXPECT_EQ(messages.shown[0].text, kNoDatabase);
        }
    }
}

TEST_F(FormTest, CaptionsAreTheWindowsOwnAndBoxesCarryTheProgramsTitle)
{
    SetUpApplication();
    {
        Messages messages;
        TFrmImport form;
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Převod dat do Kelvor"));
        // A display name would be appended to every caption of the desktop.
        EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Převod dat do Kelvor 2015"));
        form.BtImport->click();   // no paths: an error box
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Převod dat do Kelvor 2015"));
        form.close();
    }
    MessageService::setApplicationTitle(QString());
}

TEST_F(FormTest, PathDialogsOpenAtTheProposedPaths)
{
    const QString source = path(QStringLiteral("old"));
    const QString databases = path(QStringLiteral("DataFB"));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(databases));
    TFrmImport form;
    form.E_Source->setText(QDir::toNativeSeparators(source));
    form.E_Dest->setText(QDir::toNativeSeparators(databases + QStringLiteral("/Kelvor.FDB")));
    QStringList seen;
    ModalHand look([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d)
            return false;
        seen << QDir(d->directory()).absolutePath();
        if (d == form.OpenDialog)
            seen << QFileInfo(d->selectedFiles().value(0)).fileName();
        d->reject();
        return true;
    });
    form.SB_Source->click();
    form.SB_Dest->click();
    EXPECT_EQ(seen, (QStringList{QDir(source).absolutePath(), QDir(databases).absolutePath(), QStringLiteral("Kelvor.FDB")}));
}

TEST_F(FormTest, PathDialogs)
{
    TFrmImport form;
    form.E_Source->setText(QStringLiteral("/srv/old"));
    form.E_Dest->setText(QStringLiteral("/srv/kelvor.fdb"));

    // Cancelled: the fields stay.
    {
        ModalHand cancel([](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (d)
                d->reject();
            return d != nullptr;
        });
        form.SB_Source->click();
        form.SB_Dest->click();
        EXPECT_EQ(cancel.handled, 2);
    }
    EXPECT_EQ(form.E_Source->text(), QStringLiteral("/srv/old"));
    EXPECT_EQ(form.E_Dest->text(), QStringLiteral("/srv/kelvor.fdb"));

    // Confirmed: the chosen file.
    const QString chosen = path(QStringLiteral("Kelvor.FDB"));
    {
        ModalHand choose([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d)
                return false;
            EXPECT_EQ(d, form.OpenDialog);
            // What the user types into the dialog's file name field.
            d->setDirectory(dir.path());
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_NE(name, nullptr);
            if (name)
                name->setText(QStringLiteral("Kelvor.FDB"));
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
            return true;
        });
        form.SB_Dest->click();
        EXPECT_EQ(choose.handled, 1);
    }
    EXPECT_EQ(form.E_Dest->text(), QDir::toNativeSeparators(chosen));
}

} // namespace
