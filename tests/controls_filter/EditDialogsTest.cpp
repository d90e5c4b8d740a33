// The filter editor and the save-as dialog, used as a user uses them.

#include "FilterFixture.h"

#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/filter/QEL_DB_Filter_SaveAs.h"
#include "controls/widgets/QEL_Buttons.h"
#include "platform/Exception.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace filtertest;
using testsupport::onModal;

namespace {

void doubleClick(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(1, found.size()) << text.toStdString();
    list->setCurrentItem(found.first());
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void setCaret(TFilterEditDlg* d, int position)
{
    QTextCursor c = d->ExprEdit->textCursor();
    c.setPosition(position);
    d->ExprEdit->setTextCursor(c);
}

class EditDialogTest : public FilterTest {};

} // namespace

TEST_F(EditDialogTest, ListItemsGoInWithDelimitersAndOneBlank)
{
    TFilterEditDlg dlg;
    bool result = true;
    ASSERT_TRUE(onModal<TFilterEditDlg>(
        [&](TFilterEditDlg* d) {
            EXPECT_EQ(QStringList({"ID", "Název", "POCET", "AKTIVNI", "Cena", "SUMA", "Datum narození", "CAS", "ZMENA", "ČÍSLO"}),
                      [&] {
                          QStringList items;
                          for (int i = 0; i < d->FieldsList->count(); ++i)
                              items << d->FieldsList->item(i)->text();
                          return items;
                      }());
            EXPECT_EQ(195, d->height());
            QTest::mouseClick(d->BtnWizard, Qt::LeftButton);
            EXPECT_EQ(351, d->height());
            EXPECT_EQ("<<", d->BtnWizard->text());

            doubleClick(d->FieldsList, "Cena");
            EXPECT_EQ("~Cena~ ", d->Expression());
            EXPECT_EQ(7, d->ExprEdit->textCursor().position());
            // Before an existing blank no second blank is added; the caret goes behind it.
            setCaret(d, 6);
            doubleClick(d->FieldsList, "Cena");
            EXPECT_EQ("~Cena~~Cena~ ", d->Expression());
            EXPECT_EQ(13, d->ExprEdit->textCursor().position());

            d->SetExpression(QString());
            doubleClick(d->LogicOperatorsList, "NOT");
            doubleClick(d->LogicOperatorsList, "()");
            EXPECT_EQ("NOT () ", d->Expression());
            EXPECT_EQ(5, d->ExprEdit->textCursor().position());
            doubleClick(d->FieldsList, "Datum narození");
            doubleClick(d->OperatorsList, ">=");
            QTest::keyClicks(d->ExprEdit, "'1.2.2024'");
            EXPECT_EQ("NOT (~Datum narození~ >= '1.2.2024') ", d->Expression());

            // A selection is replaced by the item.
            QTextCursor c = d->ExprEdit->textCursor();
            c.setPosition(22);
            c.setPosition(24, QTextCursor::KeepAnchor);
            d->ExprEdit->setTextCursor(c);
            doubleClick(d->OperatorsList, "<=");
            EXPECT_EQ("NOT (~Datum narození~ <= '1.2.2024') ", d->Expression());
            EXPECT_EQ(25, d->ExprEdit->textCursor().position());
            d->SetExpression("NOT (~Datum narození~ >= '1.2.2024')");
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        },
        [&] { result = dlg.Execute(table); }));
    EXPECT_TRUE(result);
    EXPECT_EQ("NOT (~Datum narození~ >= '1.2.2024')", dlg.Expression());
}

// The add button puts in the item of the list that has the focus, as a double click does; it
// is enabled while a list has the focus and only then.
TEST_F(EditDialogTest, AddButtonInsertsTheFocusedListsItem)
{
    TFilterEditDlg dlg;
    ASSERT_TRUE(onModal<TFilterEditDlg>(
        [&](TFilterEditDlg* d) {
            QTest::mouseClick(d->BtnWizard, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d->SBAdd->isEnabled(); }, 5000));
            for (auto [list, item] : {std::pair{d->FieldsList, "Cena"}, std::pair{d->OperatorsList, ">"}}) {
                const auto found = list->findItems(QString::fromUtf8(item), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
                EXPECT_TRUE(QTest::qWaitFor([&] { return d->SBAdd->isEnabled(); }, 5000));
                QTest::mouseClick(d->SBAdd, Qt::LeftButton);
            }
            EXPECT_EQ(d->Expression(), QStringLiteral("~Cena~ > "));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d->SBAdd->isEnabled(); }, 5000));
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        },
        [&] { dlg.Execute(table); }));
}

TEST_F(EditDialogTest, OkNeedsAnExpressionThatParses)
{
    testsupport::ScriptedAnswers answers;
    TFilterEditDlg dlg;
    dlg.SetTitleName("Beze jména");
    EXPECT_EQ("Sestavení filtru - Beze jména", dlg.windowTitle());
    bool result = true;
    ASSERT_TRUE(onModal<TFilterEditDlg>(
        [&](TFilterEditDlg* d) {
            d->SetExpression("~Cena~ > ");
            QTest::mouseClick(d->SBTest, Qt::LeftButton);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            d->SetExpression("~Cena~ > 5 AND ~Název~ = 'A*'");
            QTest::mouseClick(d->SBTest, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            // Storno closes whatever the text.
            d->SetExpression("(");
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        },
        [&] { result = dlg.Execute(table); }));
    EXPECT_FALSE(result);
    ASSERT_EQ(3u, answers.shown.size());
    EXPECT_EQ("Očekáván výraz, ale 'nic' nalezeno", answers.shown[0].text);
    EXPECT_EQ("Očekáván výraz, ale 'nic' nalezeno", answers.shown[1].text);
    EXPECT_EQ("Výraz je v pořádku", answers.shown[2].text);
    EXPECT_EQ(QMessageBox::Information, answers.shown[2].icon);

    // An empty expression closes with OK.
    ASSERT_TRUE(onModal<TFilterEditDlg>([&](TFilterEditDlg* d) { d->SetExpression(""); d->BtnOK->click(); },
                                        [&] { result = dlg.Execute(table); }));
    EXPECT_TRUE(result);
}

TEST_F(EditDialogTest, WithoutDataSetTheEditorRefuses)
{
    TFilterEditDlg dlg;
    try {
        dlg.Execute(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ("Not DataSet assigned", e.message());
    }
}

TEST_F(EditDialogTest, SaveAsProposesAFreeName)
{
    const QString key = "Software\\Dromal\\Test";
    const QString section = "FormSklad\\UserFilter\\FILTR";
    auto store = SettingsStore::openKey(key);
    store->writeString(section, "Filtr 3", "ID=1");
    store->writeString(section, "Filtr 4", "ID=2");
    store->writeString(section, "Můj filtr 3", "ID=3");

    struct Proposal {
        const char* defaultName;
        const char* proposed;
    };
    const Proposal proposals[] = {
        {"Beze jména", "Beze jména 1"},
        {"Filtr 3", "Filtr 5"},
        {"Můj filtr 3", "Můj filtr 4"},
        {"Filtr3", "Filtr3 1"},
        {"Filtr -2", "Filtr -2"},
        // A run of digits and "-" that is no number is part of the name.
        {"Filtr 1-2", "Filtr 1-2 1"},
    };
    for (const Proposal& p : proposals) {
        SCOPED_TRACE(p.defaultName);
        TFilterSaveAsDlg dlg;
        QString shown;
        QStringList listed;
        ASSERT_TRUE(onModal<TFilterSaveAsDlg>(
            [&](TFilterSaveAsDlg* d) {
                shown = d->FilterNameEdit->text();
                for (int i = 0; i < d->FiltersNameListBox->count(); ++i)
                    listed << d->FiltersNameListBox->item(i)->text();
                d->BtnStorno->click();
            },
            [&] { EXPECT_FALSE(dlg.Execute(key, section, QString::fromUtf8(p.defaultName))); }));
        EXPECT_EQ(QString::fromUtf8(p.proposed), shown);
        EXPECT_EQ(QStringList({"Filtr 3", "Filtr 4", "Můj filtr 3"}), listed);
    }

    // A double click on a saved name takes it and closes with OK.
    TFilterSaveAsDlg dlg;
    bool result = false;
    ASSERT_TRUE(onModal<TFilterSaveAsDlg>([&](TFilterSaveAsDlg* d) { doubleClick(d->FiltersNameListBox, "Filtr 4"); },
                                          [&] { result = dlg.Execute(key, section, "Filtr"); }));
    EXPECT_TRUE(result);
    EXPECT_EQ("Filtr 4", dlg.FilterName());
}

TEST_F(EditDialogTest, SaveAsWithoutStoreFailsBeforeItShows)
{
    TFilterSaveAsDlg dlg;
    bool shown = onModal<TFilterSaveAsDlg>([&](TFilterSaveAsDlg* d) { d->reject(); }, [&] {
        try {
            dlg.Execute(QString(), "S", "Filtr");
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ("No IniFileName", e.message());
        }
    });
    EXPECT_FALSE(shown);
}
