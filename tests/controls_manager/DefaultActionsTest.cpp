// Two default actions of the command manager as a form meets them: duplicating a record never
// copies a field whose Tag is 1, and the filter command leaves the default-filter events of
// the form alone (the filter dialog applies the user's choice itself).

#include "ManagerFixture.h"

#include "controls/filter/QELDBFilterDialog.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/widgets/QEL_Buttons.h"
#include "foundation/QEL_Config.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"
#include "support/ModalDialogs.h"

#include <QPushButton>

class ManagerDefaultActions : public ManagerFixture {
protected:
    // The manager with a tool bar of its commands, as a form shows them.
    TQELSpeedButton* showButtons(const TCommandsIndex& Available, const TButtonSet& Buttons, TNavigateBtn Wanted)
    {
        auto* toolBar = new QWidget(form);
        toolBar->setGeometry(0, 0, 300, 30);
        load([&] {
            manager->SetAvailableCommands(Available);
            manager->SetDataSource(source.get());
        });
        commands.SetButtons(Buttons);
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        return commands.ButtonRegistry().Get(Wanted);
    }

    TQELDBCommandsAuto commands;
};

TEST_F(ManagerDefaultActions, DuplicateLeavesOutTheFieldsTaggedOne)
{
    TQELSpeedButton* duplicate = showButtons({ciDuplicate, ciInsert, ciPost, ciCancel}, {nbDuplicate}, nbDuplicate);
    ASSERT_NE(duplicate, nullptr);
    table->open();
    goToPartner(1);
    const QString town = table->fieldByName(QStringLiteral("OBEC")).asString();
    const QString street = table->fieldByName(QStringLiteral("ULICE")).asString();
    ASSERT_FALSE(town.isEmpty());
    ASSERT_FALSE(street.isEmpty());
    manager->DuplicFields = QStringList{"OBEC", "ULICE", "PARTNER_NAZEV"};
    table->fieldByName(QStringLiteral("ULICE")).setTag(1);
    table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setTag(2);
    manager->SetDataSource(nullptr);
    manager->SetDataSource(source.get());   // the Duplicate state follows the chosen fields
    ASSERT_TRUE(duplicate->isEnabled());

    QTest::mouseClick(duplicate, Qt::LeftButton);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), town);
    EXPECT_TRUE(table->fieldByName(QStringLiteral("ULICE")).isNull()) << "tagged 1: not copied";
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), QStringLiteral("Alfavet distribuce s.r.o."))
        << "other tags are copied";
    table->cancel();
}

TEST_F(ManagerDefaultActions, TheFilterCommandDoesNotCallTheDefaultFilterEvents)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    SettingsStore::setBaseFolder(settings.path());
    TQELDBFilterDialog filterDialog;
    TQELFormManager config(form);
    config.SetIniFileName(QStringLiteral("Software\\Dromal\\Kelvor"));
    manager->SetFilterDialog(&filterDialog);
    manager->SetConfig(&config);
    TQELSpeedButton* filter = showButtons({ciFilter, ciFirst}, {nbFilter, nbFirst}, nbFilter);
    table->open();
    int before = 0, after = 0;
    manager->BeforeDefaultFilter = [&](DataSet*, QStringList&) { ++before; };
    manager->AfterDefaultFilter = [&](DataSet*) { ++after; };

    const bool shown = testsupport::onModal<TDlgFilter>([](TDlgFilter* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); },
                                                        [&] { QTest::mouseClick(filter, Qt::LeftButton); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    SettingsStore::setBaseFolder(QString());
}
