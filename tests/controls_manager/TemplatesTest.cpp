// Record templates of the command manager on the partner table of the Kelvor test database:
// the active template read from the form's template store and a record inserted from it;
// templates made, saved, activated, chosen and deleted through the templates dialog and its
// editor as a user does it.

#include "ManagerFixture.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/manager/TemplateEditorDlg.h"
#include "controls/manager/TemplatesDlg.h"
#include "foundation/QEL_System.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"
#include "support/ModalDialogs.h"
#include "support/PartnerCalcFields.h"
#include "support/ScriptedAnswers.h"
#include "support/UserInput.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using testsupport::onModal;

namespace {

// The store section holding the table's templates; it equals the alias set on the table in SetUp.
const QString kSection = QStringLiteral("PARTNER");
// The key in the same section that names the active template; it stays in the section even when
// every template is gone.
const QString kActive = QStringLiteral("@@ActiveTemplate");

// Types into the editor as a user: the name, the description (its lines ended by Enter) and
// the values, each in the value cell of its label's row.
void fillEditor(TTemplateEditDlg* e, const QString& Name, const QStringList& Description,
                const QList<std::pair<QString, QString>>& Values)
{
    // keyClicks appends to what the field holds, and an empty Name types nothing, so callers pass
    // an empty editor or type the name by other means first.
    QTest::keyClicks(e->E_TemplateName, Name);
    // Enter goes before every line but the first, so two lines become "a\nb", with one break and
    // no trailing one.
    for (int i = 0; i < Description.size(); ++i) {
        if (i > 0)
            QTest::keyClick(e->E_Description, Qt::Key_Return);
        QTest::keyClicks(e->E_Description, Description[i]);
    }
    for (const auto& [label, value] : Values) {
        // The field's row is found by its exact label; column 1 of that row is the value cell
        // clicked below.
        const auto rows = e->GrdFields->findItems(label, Qt::MatchExactly);
        ASSERT_FALSE(rows.isEmpty()) << label.toStdString();
        const QModelIndex cell = e->GrdFields->model()->index(rows[0]->row(), 1);
        // The cell is scrolled into view first, since its visual rectangle can only be clicked
        // once it lies inside the viewport.
        e->GrdFields->scrollTo(cell);
        QTest::mouseClick(e->GrdFields->viewport(), Qt::LeftButton, {}, e->GrdFields->visualRect(cell).center());
        QLineEdit* editor = nullptr;
        // The click opens an inline editor; the last visible line edit in the viewport is taken as
        // that editor and the value is typed there.
        for (QLineEdit* l : e->GrdFields->viewport()->findChildren<QLineEdit*>())
            if (l->isVisible())
                editor = l;
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failure here.
        ASSERT_NE(editor, nullptr) << "no cell editor for " << label.toStdString();
        QTest::keyClicks(editor, value);
    }
}

// Looks only at top-level nodes and compares column 0 exactly; returns null when no template has
// the name, which callers check before use.
QTreeWidgetItem* templateNode(TDlgTemplates* d, const QString& Name)
{
    for (int i = 0; i < d->TrvTemplates->topLevelItemCount(); ++i)
        if (d->TrvTemplates->topLevelItem(i)->text(0) == Name)
            return d->TrvTemplates->topLevelItem(i);
    return nullptr;
}

QStringList childTexts(QTreeWidgetItem* Node)
{
    QStringList texts;
    // The loop tests Node first, so a null node gives an empty list instead of being dereferenced.
    for (int i = 0; Node && i < Node->childCount(); ++i)
        texts << Node->child(i)->text(0);
    return texts;
}

// A click on a node's state icon.
void clickStateIcon(TDlgTemplates* d, QTreeWidgetItem* Node)
{
    QTest::mouseClick(d->TrvTemplates->viewport(), Qt::LeftButton, {}, d->StateIconRect(Node).center());
}

// Renames a template in the editor, as a user does, without saving it.
void renameInEditor(TDlgTemplates* d, QTreeWidgetItem* Node, const QString& Name)
{
    // The node is made current before Edit is pressed, so the editor opens on that template.
    d->TrvTemplates->setCurrentItem(Node);
    EXPECT_TRUE(onModal<TTemplateEditDlg>(
        [&](TTemplateEditDlg* e) {
            // The old name is cleared so the typed text replaces it; OK only closes the editor and
            // leaves the store as it was.
            e->E_TemplateName->clear();
            QTest::keyClicks(e->E_TemplateName, Name);
            QTest::mouseClick(e->BtnOK, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
}

} // namespace

// Gives each test a fresh settings folder and a partner table owned by an object named like the
// form, so templates written through store() are the ones the manager reads.
class ManagerTemplates : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The temporary folder must exist before it becomes the settings base, so no test reads or
        // writes settings outside it.
        ASSERT_TRUE(settings.isValid());
        SettingsStore::setBaseFolder(settings.path());
        // The owner's name FrmPartneri and the alias PARTNER match the key path in store() and the
        // section kSection.
        owner.setObjectName(QStringLiteral("FrmPartneri"));
        table->setParent(&owner);
        table->SetAliasName(QStringLiteral("PARTNER"));
    }
    void TearDown() override
    {
        // The table is detached before the owner member is destroyed, since a QObject deletes its
        // children.
        table->setParent(nullptr);
        // The base folder is reset before the temporary folder goes away with the fixture.
        SettingsStore::setBaseFolder(QString());
        ManagerFixture::TearDown();
    }
    std::unique_ptr<SettingsStore> store()
    {
        // Each call opens the key anew; writes made through one instance are read back through
        // later ones.
        return SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor\\FrmPartneri\\Templates\\"));
    }

    // A manager on the open partner table with the template commands and the form's store.
    void useTemplates()
    {
        // config is a raw pointer to one of the form's children and must not be deleted by the
        // test.
        config = new TQELFormManager(form);   // the form owns it
        config->SetIniFileName(QStringLiteral("Software\\Dromal\\Kelvor"));
        // The template commands, the config and the data source are set inside load, and the table
        // is opened only afterwards.
        load([&] {
            manager->SetAvailableCommands({ciInsertFromTemplate, ciSetTemplates, ciInsert, ciPost, ciCancel});
            manager->SetConfig(config);
            manager->SetDataSource(source.get());
        });
        table->open();
    }
    // Runs the command and lets act drive the templates dialog it opens.
    void withTemplatesDialog(TCommandIndex Command, bool RightButton, const std::function<void(TDlgTemplates*)>& act)
    {
        // act drives the templates dialog once it is shown modally; the second lambda runs the
        // command that opens it.
        EXPECT_TRUE(onModal<TDlgTemplates>(act, [&] { manager->ExecuteCommand(Command, RightButton); }));
    }

    QTemporaryDir settings;
    QObject owner;
    TQELFormManager* config = nullptr;
};

TEST_F(ManagerTemplates, TheActiveTemplateInsertsARecordWithItsValuesAndAnEqualsSignSurvives)
{
    // Lines are "FIELD=value" pairs ended by CRLF, and a line starting with "@" is description;
    // ULICE keeps "5=7" after the first "=", TITUL= is empty, and NEZNAME is present while the
    // insert still succeeds.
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
    // Panel 5 shows only the part of the active name before "|": "Chovatel" from "Chovatel|běžný".
    EXPECT_EQ(bar.Panels()[5].Text, QStringLiteral("Chovatel"));

    manager->ExecuteCommand(ciInsertFromTemplate, false);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Brno"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("ULICE")).asString(), QStringLiteral("Nádražní 5=7"));
    // An empty value after "=" leaves the field null, not an empty string.
    EXPECT_TRUE(table->fieldByName(QStringLiteral("TITUL")).isNull());
    table->cancel();

    // No active template any more: the command is disabled and the panel empty.
    store()->writeString(QStringLiteral("PARTNER"), QStringLiteral("@@ActiveTemplate"), QString());
    // The table is closed and reopened so the manager reads the cleared active name again.
    table->close();
    table->open();
    EXPECT_TRUE(manager->ActiveTemplateLines().isEmpty());
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 0);
    EXPECT_EQ(bar.Panels()[5].Text, QString());
}

// A value its field refuses is reported and leaves no half-filled record: the insert is
// cancelled, the table has no more rows than before, and the buttons show browsing again.
TEST_F(ManagerTemplates, AValueThatDoesNotFitIsReportedAndNoHalfFilledRecordStays)
{
    // ID_PARTNER=abc is not a valid integer, so the insert fails on that value.
    store()->writeString(kSection, QStringLiteral("Spatna"), QStringLiteral("OBEC=Brno\r\nID_PARTNER=abc\r\n"));
    store()->writeString(kSection, kActive, QStringLiteral("Spatna"));
    useTemplates();
    // The table stands on the partner with ID 2, so a leftover or moved record would show in the
    // checks below.
    goToPartner(2);
    const qint64 rows = table->recordCount();
    const QString town = table->fieldByName(QStringLiteral("OBEC")).asString();
    sent.clear();
    QString message;
    // The error comes out of ExecuteCommand as EDatabaseError; its message is compared word for
    // word.
    try {
        manager->ExecuteCommand(ciInsertFromTemplate, false);
    } catch (const EDatabaseError& e) {
        message = e.message();
    }
    settle();
    EXPECT_EQ(message, QStringLiteral("'abc' není platná celočíselná hodnota pro položku 'ID_PARTNER'"));
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(table->recordCount(), rows);
    EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PARTNER")).asInteger(), 2);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), town);
    ASSERT_FALSE(sent.empty());
    // All batches are folded in order: a byte without the csUnchanged bit replaces the earlier
    // one, leaving the last value sent for each command, which is what the buttons end up showing.
    TCommandsState shown;
    shown.fill(csUnchanged);
    for (const TCommandsState& batch : sent)
        for (int i = 0; i < CommandCount; ++i)
            if (!(batch[i] & csUnchanged))
                shown[i] = batch[i];
    // Insert must end enabled but not down, while Cancel and Post end disabled.
    EXPECT_EQ(shown[ciInsert] & (csEnabled | csDown), csEnabled);
    EXPECT_FALSE(shown[ciCancel] & csEnabled);
    EXPECT_FALSE(shown[ciPost] & csEnabled);
}

// Calculated and lookup fields take no values from a template: the editor does not offer
// them, and a stored template naming one inserts the data fields' values and nothing else.
TEST_F(ManagerTemplates, CalculatedAndLookupFieldsAreNeitherOfferedNorFilled)
{
    PartnerCalcFields calc(QStringLiteral("DestDB"));
    // The calculated and lookup fields are added before useTemplates opens the table.
    calc.addTo(*table);
    // The template names the added fields Adresa and Skupina beside the data field OBEC.
    store()->writeString(kSection, QStringLiteral("Brno"),
                         QStringLiteral("Adresa=Jinde 1\r\nSkupina=Cizí\r\nOBEC=Brno\r\n"));
    store()->writeString(kSection, kActive, QStringLiteral("Brno"));
    useTemplates();
    PartnerCalcFields::label(*table);
    QStringList offered;
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        EXPECT_TRUE(onModal<TTemplateEditDlg>(
            [&](TTemplateEditDlg* e) {
                for (int row = 1; row < e->GrdFields->rowCount(); ++row)
                    offered << e->GrdFields->item(row, 0)->text();
                // Both the editor and the dialog are left with Storno, so nothing is stored.
                QTest::mouseClick(e->BtnStorno, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_New, Qt::LeftButton); }));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
    EXPECT_TRUE(offered.contains(QStringLiteral("OBEC")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Adresa")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Skupina")));

    // The stored template still names Adresa and Skupina, yet the insert fills only OBEC.
    manager->ExecuteCommand(ciInsertFromTemplate, false);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Brno"));
    EXPECT_TRUE(table->fieldByName(QStringLiteral("ADRESA")).isNull());
    EXPECT_TRUE(table->fieldByName(QStringLiteral("SKUPINA")).isNull());
    table->cancel();
}

TEST_F(ManagerTemplates, ATemplateMadeInTheDialogIsSavedActivatedReloadedAndInserted)
{
    useTemplates();
    // No answers are scripted; the check after the dialog requires that no message box was shown
    // at all.
    testsupport::ScriptedAnswers answers;
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Šablony - PARTNER"));
        // The fresh settings folder holds no templates, so the tree starts empty and Edit is
        // disabled.
        EXPECT_EQ(d->TrvTemplates->topLevelItemCount(), 0);
        EXPECT_FALSE(d->SB_Edit->isEnabled());
        EXPECT_FALSE(d->SB_NewFromRecord->isEnabled());   // no record values given
        EXPECT_TRUE(onModal<TTemplateEditDlg>(
            [&](TTemplateEditDlg* e) {
                EXPECT_EQ(e->windowTitle(), QStringLiteral("Editor šablon"));
                fillEditor(e, QStringLiteral("Chovatel"), {QStringLiteral("Pes a kocka"), QStringLiteral("druhy radek")},
                           {{QStringLiteral("OBEC"), QStringLiteral("Brno")},
                            {QStringLiteral("ULICE"), QStringLiteral("Vodni=5=7")}});
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_New, Qt::LeftButton); }));
        QTreeWidgetItem* node = templateNode(d, QStringLiteral("Chovatel"));
        ASSERT_NE(node, nullptr);
        // The lines are listed ULICE first although OBEC was typed first, following field order as
        // the stored text below does.
        EXPECT_EQ(childTexts(node), (QStringList{"ULICE=Vodni=5=7", "OBEC=Brno"}));
        // A new, unsaved template shows the inactive-modified image and its state icon off.
        EXPECT_EQ(d->ImageIndex(node), TDlgTemplates::imgInactiveModified);
        EXPECT_EQ(TDlgTemplates::StateIndex(node), TDlgTemplates::imgStateOff);
        ASSERT_TRUE(d->SB_Save->isEnabled());
        QTest::mouseClick(d->SB_Save, Qt::LeftButton);
        // Saving clears the modified image and disables Save until the next change.
        EXPECT_FALSE(d->SB_Save->isEnabled());
        EXPECT_EQ(d->ImageIndex(node), TDlgTemplates::imgInactive);
        // Clicking the state icon activates the template and writes its name under kActive at
        // once, before OK.
        clickStateIcon(d, node);
        EXPECT_EQ(TDlgTemplates::StateIndex(node), TDlgTemplates::imgStateOn);
        EXPECT_EQ(store()->readString(kSection, kActive, QString()), QStringLiteral("Chovatel"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join(u'|').toStdString();
    // The stored text: value lines in field order, then one "@" line per description line.
    EXPECT_EQ(store()->readString(kSection, QStringLiteral("Chovatel"), QString()),
              QStringLiteral("ULICE=Vodni=5=7\r\nOBEC=Brno\r\n@Pes a kocka\r\n@druhy radek\r\n"));
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Chovatel"));
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 4);

    // Reloaded by the next dialog: the description keeps its line break, the value its "=".
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        QTreeWidgetItem* node = templateNode(d, QStringLiteral("Chovatel"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(TDlgTemplates::StateIndex(node), TDlgTemplates::imgStateOn);
        EXPECT_EQ(childTexts(node), (QStringList{"ULICE=Vodni=5=7", "OBEC=Brno"}));
        // RecOf gives the record behind a node; the description comes back with "\n" where the
        // stored text had two "@" lines.
        ASSERT_NE(d->RecOf(node), nullptr);
        EXPECT_EQ(d->RecOf(node)->Description, QStringLiteral("Pes a kocka\ndruhy radek"));
        // With a value line selected, Edit opens the editor on its template with that field's row
        // current.
        d->TrvTemplates->setCurrentItem(node->child(0));   // the ULICE line
        EXPECT_TRUE(onModal<TTemplateEditDlg>(
            [&](TTemplateEditDlg* e) {
                EXPECT_EQ(e->E_TemplateName->text(), QStringLiteral("Chovatel"));
                EXPECT_EQ(e->E_Description->toPlainText(), QStringLiteral("Pes a kocka\ndruhy radek"));
                const auto rows = e->GrdFields->findItems(QStringLiteral("ULICE"), Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                EXPECT_EQ(e->GrdFields->currentRow(), rows[0]->row());   // the selected line's field
                EXPECT_EQ(e->GrdFields->item(rows[0]->row(), 1)->text(), QStringLiteral("Vodni=5=7"));
                QTest::mouseClick(e->BtnStorno, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });

    // The record inserted from the reloaded active template keeps the "=" inside the ULICE value.
    manager->ExecuteCommand(ciInsertFromTemplate, false);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Brno"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("ULICE")).asString(), QStringLiteral("Vodni=5=7"));
    table->cancel();
}

// Template names hold what users type: "/" and "\\", blanks around the name, "=" and "[".
// Each is saved, listed again by the next dialog, used by the manager and deleted.
TEST_F(ManagerTemplates, ANameWithSlashesBlanksAndBracketsIsKeptUsedAndDeleted)
{
    useTemplates();
    // Each name is typed, saved, reloaded and deleted; the checks below require it back unchanged,
    // blanks and brackets included.
    const QStringList names = {QStringLiteral("Pes/kočka 1/2"), QStringLiteral(" [A]=B\\C ")};
    // Two Yes answers are scripted for the two delete confirmations counted after the second
    // dialog.
    testsupport::ScriptedAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        for (const QString& name : names) {
            EXPECT_TRUE(onModal<TTemplateEditDlg>(
                [&](TTemplateEditDlg* e) {
                    // The name is typed by typeInto and fillEditor gets an empty name, so it types
                    // only the OBEC value.
                    testsupport::typeInto(e->E_TemplateName, name);
                    fillEditor(e, QString(), {}, {{QStringLiteral("OBEC"), QStringLiteral("Brno")}});
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::mouseClick(d->SB_New, Qt::LeftButton); }));
            QTreeWidgetItem* node = templateNode(d, name);
            ASSERT_NE(node, nullptr) << name.toStdString();
            // The new node is selected before Save so that Save acts on it.
            d->TrvTemplates->setCurrentItem(node);
            QTest::mouseClick(d->SB_Save, Qt::LeftButton);
        }
        // The first name is activated, so the manager inserts from it after OK.
        clickStateIcon(d, templateNode(d, names[0]));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(manager->ActiveTemplateName(), names[0]);
    manager->ExecuteCommand(ciInsertFromTemplate, false);
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Brno"));
    table->cancel();

    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        ASSERT_EQ(d->TrvTemplates->topLevelItemCount(), 2);
        for (const QString& name : names) {
            QTreeWidgetItem* node = templateNode(d, name);
            ASSERT_NE(node, nullptr) << name.toStdString();
            EXPECT_EQ(childTexts(node), QStringList{"OBEC=Brno"});
            // Only the first name is active in the reloaded tree.
            EXPECT_EQ(TDlgTemplates::StateIndex(node),
                      name == names[0] ? TDlgTemplates::imgStateOn : TDlgTemplates::imgStateOff);
        }
        for (const QString& name : names) {
            d->TrvTemplates->setCurrentItem(templateNode(d, name));
            QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        }
        EXPECT_EQ(d->TrvTemplates->topLevelItemCount(), 0);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(answers.texts().size(), 2);
    // With both templates deleted, the section holds only kActive, and it is the only section in
    // the store.
    EXPECT_EQ(store()->readSection(kSection), QStringList{kActive});
    EXPECT_EQ(store()->readSections(), QStringList{kSection});
}

TEST_F(ManagerTemplates, DeletingTheActiveTemplateActivatesTheFirstAndTheLastClearsTheActiveName)
{
    store()->writeString(kSection, QStringLiteral("Brno"), QStringLiteral("OBEC=Brno\r\n"));
    store()->writeString(kSection, QStringLiteral("Adamov"), QStringLiteral("OBEC=Adamov\r\n"));
    store()->writeString(kSection, QStringLiteral("Cheb"), QStringLiteral("OBEC=Cheb\r\n"));
    store()->writeString(kSection, kActive, QStringLiteral("Brno"));
    useTemplates();
    // Answers are used in order: No for the first Brno deletion, then Yes for Brno, Cheb and
    // Adamov.
    testsupport::ScriptedAnswers answers({QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        ASSERT_EQ(d->TrvTemplates->topLevelItemCount(), 3);
        EXPECT_EQ(d->TrvTemplates->topLevelItem(0)->text(0), QStringLiteral("Adamov"));   // sorted by name
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Brno")));
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);   // No: nothing happens
        EXPECT_EQ(d->TrvTemplates->topLevelItemCount(), 3);
        // Brno is still current, so this second press deletes it; being active, it passes the
        // activation to Adamov, the first remaining node, in the tree and in the store.
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        ASSERT_EQ(d->TrvTemplates->topLevelItemCount(), 2);
        EXPECT_EQ(TDlgTemplates::StateIndex(templateNode(d, QStringLiteral("Adamov"))), TDlgTemplates::imgStateOn);
        EXPECT_EQ(store()->readString(kSection, kActive, QString()), QStringLiteral("Adamov"));
        EXPECT_FALSE(store()->valueExists(kSection, QStringLiteral("Brno")));
        // Deleting one that is not active leaves the active one.
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Cheb")));
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        EXPECT_EQ(store()->readString(kSection, kActive, QString()), QStringLiteral("Adamov"));
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Adamov")));
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        EXPECT_EQ(d->TrvTemplates->topLevelItemCount(), 0);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(answers.texts(), (QStringList{"Opravdu chcete šablonu 'Brno' smazat?", "Opravdu chcete šablonu 'Brno' smazat?",
                                            "Opravdu chcete šablonu 'Cheb' smazat?",
                                            "Opravdu chcete šablonu 'Adamov' smazat?"}));
    // After the last deletion the kActive key exists with an empty value: the default "-" is not
    // returned.
    EXPECT_TRUE(store()->valueExists(kSection, kActive));
    EXPECT_EQ(store()->readString(kSection, kActive, QStringLiteral("-")), QString());
    EXPECT_TRUE(store()->readSection(kSection) == QStringList{kActive});
    // The manager learns the cleared active name, so inserting from a template is disabled again.
    EXPECT_EQ(manager->ActiveTemplateName(), QString());
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 0);
}

TEST_F(ManagerTemplates, DeletingARenamedTemplateRemovesWhatItIsStoredUnder)
{
    store()->writeString(kSection, QStringLiteral("Adamov"), QStringLiteral("OBEC=Adamov\r\n"));
    store()->writeString(kSection, QStringLiteral("Cheb"), QStringLiteral("OBEC=Cheb\r\n"));
    useTemplates();
    testsupport::ScriptedAnswers answers;
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        // Cheb renamed to the name of the other template, not saved, then deleted.
        QTreeWidgetItem* cheb = templateNode(d, QStringLiteral("Cheb"));
        // Cheb is renamed to Adamov in the dialog only; the store still holds it as Cheb.
        renameInEditor(d, cheb, QStringLiteral("Adamov"));
        d->TrvTemplates->setCurrentItem(cheb);
        // Deleting the renamed node removes the stored Cheb value, not the other template stored
        // as Adamov, while the question uses the new name.
        QTest::mouseClick(d->SB_Delete, Qt::LeftButton);
        EXPECT_EQ(d->TrvTemplates->topLevelItemCount(), 1);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(answers.texts(), QStringList{"Opravdu chcete šablonu 'Adamov' smazat?"});
    EXPECT_EQ(store()->readSection(kSection), QStringList{"Adamov"});
    EXPECT_EQ(store()->readString(kSection, QStringLiteral("Adamov"), QString()), QStringLiteral("OBEC=Adamov\r\n"));
}

TEST_F(ManagerTemplates, ARenamedTemplateActivatedAndNotSavedStaysActiveUnderItsStoredName)
{
    store()->writeString(kSection, QStringLiteral("Brno"), QStringLiteral("OBEC=Brno\r\n"));
    store()->writeString(kSection, QStringLiteral("Cheb"), QStringLiteral("OBEC=Cheb\r\n"));
    store()->writeString(kSection, kActive, QStringLiteral("Brno"));
    useTemplates();
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        QTreeWidgetItem* cheb = templateNode(d, QStringLiteral("Cheb"));
        renameInEditor(d, cheb, QStringLiteral("Cheb-zapad"));
        d->TrvTemplates->setCurrentItem(cheb);
        // The space key activates the current node; after Storno drops the rename, the activation
        // is kept under the stored name Cheb.
        QTest::keyClick(d->TrvTemplates, Qt::Key_Space);
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);   // the rename is dropped
    });
    EXPECT_EQ(store()->readString(kSection, kActive, QString()), QStringLiteral("Cheb"));
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Cheb"));
    EXPECT_EQ(manager->CommandsState()[ciInsertFromTemplate], 4);
}

TEST_F(ManagerTemplates, ChoosingWithTheRightButtonInsertsFromTheSelectedTemplate)
{
    store()->writeString(kSection, QStringLiteral("Brno"), QStringLiteral("OBEC=Brno\r\n"));
    store()->writeString(kSection, QStringLiteral("Cheb"), QStringLiteral("OBEC=Cheb\r\nULICE=Dlouha\r\n@Popis\r\n"));
    store()->writeString(kSection, kActive, QStringLiteral("Brno"));
    useTemplates();
    // With the right button the command opens the dialog for choosing; selecting a value line
    // chooses its template, Cheb.
    withTemplatesDialog(ciInsertFromTemplate, true, [&](TDlgTemplates* d) {
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Cheb"))->child(0));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    ASSERT_EQ(table->state(), dsInsert);
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Cheb"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("ULICE")).asString(), QStringLiteral("Dlouha"));
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Brno"));   // choosing does not activate
    table->cancel();

    // Storno inserts nothing; an activation made on the way holds.
    withTemplatesDialog(ciInsertFromTemplate, true, [&](TDlgTemplates* d) {
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Cheb")));
        // Cheb is activated and the dialog closed with Storno: no record is inserted, yet the
        // activation is kept.
        clickStateIcon(d, templateNode(d, QStringLiteral("Cheb")));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
    EXPECT_EQ(table->state(), dsBrowse);
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Cheb"));

    // Activating one template and choosing another: the record comes from the chosen one and
    // the manager knows the new active one.
    withTemplatesDialog(ciInsertFromTemplate, true, [&](TDlgTemplates* d) {
        // Brno is activated while Cheb is chosen, so the inserted values and the active name come
        // from different templates.
        clickStateIcon(d, templateNode(d, QStringLiteral("Brno")));
        d->TrvTemplates->setCurrentItem(templateNode(d, QStringLiteral("Cheb")));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Cheb"));
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Brno"));
    table->cancel();
}

TEST_F(ManagerTemplates, EditsAskToBeSavedOnOkAndANameIsRequired)
{
    store()->writeString(kSection, QStringLiteral("Brno"), QStringLiteral("OBEC=Brno\r\n@Jen jeden radek\r\n"));
    useTemplates();
    testsupport::ScriptedAnswers answers({QMessageBox::Cancel, QMessageBox::Yes});
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        // An empty name cannot be confirmed; the new template cancelled stays unsaved.
        EXPECT_TRUE(onModal<TTemplateEditDlg>(
            [&](TTemplateEditDlg* e) {
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                EXPECT_TRUE(e->isVisible());
                QTest::mouseClick(e->BtnStorno, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_New, Qt::LeftButton); }));
        ASSERT_EQ(d->TrvTemplates->topLevelItemCount(), 2);
        // Renamed with the space key's activation on the way.
        QTreeWidgetItem* brno = templateNode(d, QStringLiteral("Brno"));
        d->TrvTemplates->setCurrentItem(brno);
        // Space activates Brno before the rename, and the store shows it at once.
        QTest::keyClick(d->TrvTemplates, Qt::Key_Space);
        EXPECT_EQ(store()->readString(kSection, kActive, QString()), QStringLiteral("Brno"));
        EXPECT_TRUE(onModal<TTemplateEditDlg>(
            [&](TTemplateEditDlg* e) {
                EXPECT_EQ(e->E_Description->toPlainText(), QStringLiteral("Jen jeden radek"));
                e->E_TemplateName->clear();
                QTest::keyClicks(e->E_TemplateName, QStringLiteral("Brno-sever"));
                QTest::mouseClick(e->BtnOK, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(d->SB_Edit, Qt::LeftButton); }));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);   // Cancel at the question: stays open
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);   // Yes: saved under the new name
    });
    EXPECT_EQ(answers.texts(), (QStringList{"Název šablony musí být vyplněn", "Šablona 'Brno-sever' se změnila. Uložit?",
                                            "Šablona 'Brno-sever' se změnila. Uložit?"}));
    // Only kActive and the new name remain: the old Brno value is gone, and the description
    // survives the rename.
    EXPECT_EQ(store()->readSection(kSection), (QStringList{kActive, "Brno-sever"}));
    EXPECT_EQ(store()->readString(kSection, QStringLiteral("Brno-sever"), QString()),
              QStringLiteral("OBEC=Brno\r\n@Jen jeden radek\r\n"));
    // The renamed active template stays active.
    EXPECT_EQ(manager->ActiveTemplateName(), QStringLiteral("Brno-sever"));
}

TEST_F(ManagerTemplates, ButtonsMenuAndHintsFollowTheSelection)
{
    store()->writeString(kSection, QStringLiteral("Cheb"), QStringLiteral("OBEC=Cheb\r\n@Na západ\r\n@od Prahy\r\n"));
    useTemplates();
    withTemplatesDialog(ciSetTemplates, false, [&](TDlgTemplates* d) {
        QTreeWidgetItem* cheb = templateNode(d, QStringLiteral("Cheb"));
        ASSERT_NE(cheb, nullptr);
        cheb->setExpanded(true);
        // Each case gives the selection, the modified flag to set, and whether Edit, Delete and
        // Save must be enabled; the matching menu items must be visible exactly when those buttons
        // are enabled.
        struct Case {
            const char* what;
            QTreeWidgetItem* select;
            bool modified;
            bool edit, del, save;
        };
        const Case cases[] = {
            {"nothing", nullptr, false, false, false, false},
            {"a value line", cheb->child(0), false, true, false, false},
            {"a saved template", cheb, false, true, true, false},
            {"a modified template", cheb, true, true, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Modified is set on the record directly and UpdateButtons is called by hand, so the
            // buttons are recomputed without going through the editor.
            d->RecOf(cheb)->Modified = c.modified;
            d->TrvTemplates->setCurrentItem(c.select);
            d->UpdateButtons();
            EXPECT_EQ(d->SB_Edit->isEnabled(), c.edit);
            EXPECT_EQ(d->SB_Delete->isEnabled(), c.del);
            EXPECT_EQ(d->SB_Save->isEnabled(), c.save);
            EXPECT_EQ(d->MnuEdit->isVisible(), c.edit);
            EXPECT_EQ(d->MnuDelete->isVisible(), c.del);
            EXPECT_EQ(d->MnuSave->isVisible(), c.save);
            // NewFromRecord stays disabled in every case, as no record values were given to the
            // dialog.
            EXPECT_FALSE(d->MnuNewFromRecord->isEnabled());
        }
        // Modified is cleared so the template is left unmodified for the rest of the test.
        d->RecOf(cheb)->Modified = false;

        // The hint of a template's name is its name and description; a value line has none.
        auto hintAt = [&](QTreeWidgetItem* Node) {
            const QRect r = d->TrvTemplates->visualItemRect(Node);
            // The point lies on the row's vertical centre, a fixed offset right of the row's left
            // edge.
            const QPoint at(r.left() + 2 * 18 + 8, r.center().y());
            QHelpEvent help(QEvent::ToolTip, at, d->TrvTemplates->viewport()->mapToGlobal(at));
            QApplication::sendEvent(d->TrvTemplates->viewport(), &help);
            // An empty string stands for no visible tooltip.
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(hintAt(cheb->child(0)), QString());
        // The name comes first, then each description line, joined by "\n".
        EXPECT_EQ(hintAt(cheb), QStringLiteral("Cheb\nNa západ\nod Prahy"));
        QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
    });
}
