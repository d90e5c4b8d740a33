// Record templates of the command manager on the partner table of the Kelvor test database:
// the active template read from the form's template store and a record inserted from it.

#include "ManagerFixture.h"

#include "foundation/QEL_System.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"

class ManagerTemplates : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(settings.isValid());
        SettingsStore::setBaseFolder(settings.path());
        owner.setObjectName(QStringLiteral("FrmPartneri"));
        table->setParent(&owner);
        table->SetAliasName(QStringLiteral("PARTNER"));
    }
    void TearDown() override
    {
        table->setParent(nullptr);
        SettingsStore::setBaseFolder(QString());
        ManagerFixture::TearDown();
    }
    std::unique_ptr<SettingsStore> store()
    {
        return SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor\\FrmPartneri\\Templates\\"));
    }

    QTemporaryDir settings;
    QObject owner;
};

TEST_F(ManagerTemplates, TheActiveTemplateInsertsARecordWithItsValuesAndAnEqualsSignSurvives)
{
    store()->writeString(QStringLiteral("PARTNER"), QStringLiteral("Chovatel|běžný"),
                         QStringLiteral("OBEC=Brno\r\nULICE=Nádražní 5=7\r\nNEZNAME=x\r\nTITUL=\r\n@Popis\r\n"));
    store()->writeString(QStringLiteral("PARTNER"), QStringLiteral("@@ActiveTemplate"), QStringLiteral("Chovatel|běžný"));
    TQELFormManager config(form);
    config.SetIniFileName(QStringLiteral("Software\\Dromal\\Kelvor"));
    TStatusBar bar(form);
    load([&] {
        manager->SetAvailableCommands({ciInsertFromTemplate, ciInsert, ciPost, ciCancel});
        manager->SetStatusBar(&bar);
        manager->SetConfig(&config);
        manager->SetDataSource(source.get());
    });
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 0);   // closed
    table->open();
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Chovatel|běžný"));
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 4);
    EXPECT_EQ(bar.Panels()[5].Text, QStringLiteral("Chovatel"));

    manager->ExecuteCommand(ciInsertFromTemplate, false);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Brno"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("ULICE")).asString(), QStringLiteral("Nádražní 5=7"));
    EXPECT_TRUE(table->fieldByName(QStringLiteral("TITUL")).isNull());
    table->cancel();

    // No active template any more: the command is disabled and the panel empty.
    store()->writeString(QStringLiteral("PARTNER"), QStringLiteral("@@ActiveTemplate"), QString());
    table->close();
    table->open();
    EXPECT_TRUE(manager->ActiveTemplateLines().isEmpty());
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 0);
    EXPECT_EQ(bar.Panels()[5].Text, QString());
}
