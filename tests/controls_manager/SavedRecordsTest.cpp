// What a user saves with the command manager's buttons is stored at once: another connection to
// the Kelvor test database sees an inserted, an edited and a deleted partner while the form and
// its table stay open.

#include "ManagerFixture.h"

#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "support/ScriptedAnswers.h"

#include <QTest>

namespace {

class SavedRecords : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        toolBar = new QWidget(form);
        toolBar->setGeometry(0, 0, 300, 30);
        memo = new TQELDBMemo(form);
        memo->setGeometry(0, 40, 300, 80);
        memo->SetDataSource(source.get());
        memo->SetDataField(QStringLiteral("PARTNER_NAZEV"));
        load([this] {
            manager->SetAvailableCommands({ciFirst, ciNext, ciInsert, ciDelete, ciEdit, ciPost, ciCancel});
            manager->SetDataSource(source.get());
        });
        commands.SetButtons({nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        table->open();
    }
    void TearDown() override
    {
        manager->SetCommands(nullptr);
        ManagerFixture::TearDown();
    }
    void click(TNavigateBtn Button)
    {
        QTest::mouseClick(commands.ButtonRegistry().Get(Button), Qt::LeftButton);
        settle();
    }
    // Replaces the memo's text by typing, as a user does.
    void type(const QString& Text)
    {
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClicks(memo, Text);
    }
    // The partner names of that name, read on a connection of its own.
    int storedCount(const QString& Name)
    {
        return int(testsupport::fileRows(dir.filePath(QStringLiteral("kelvor.fdb")),
                                         QStringLiteral("select ID_PARTNER from PARTNER where PARTNER_NAZEV = '%1'").arg(Name))
                       .size());
    }

    QWidget* toolBar = nullptr;
    TQELDBMemo* memo = nullptr;
    TQELDBCommandsAuto commands;
};

} // namespace

TEST_F(SavedRecords, InsertedEditedAndDeletedRecordsAreSeenByAnotherConnectionAtOnce)
{
    click(nbInsert);
    ASSERT_EQ(table->state(), dsInsert);
    type(QStringLiteral("Zverinec Hradec"));
    click(nbPost);
    ASSERT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Hradec")), 1) << "the inserted record is not committed";

    click(nbEdit);
    ASSERT_EQ(table->state(), dsEdit);
    type(QStringLiteral("Zverinec Pardubice"));
    click(nbPost);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Hradec")), 0);
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Pardubice")), 1) << "the edit is not committed";

    {
        testsupport::ScriptedAnswers answers({QMessageBox::Yes});
        click(nbDelete);
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(storedCount(QStringLiteral("Zverinec Pardubice")), 0) << "the delete is not committed";
    EXPECT_TRUE(table->active());
}
