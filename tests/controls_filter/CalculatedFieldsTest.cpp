// Filters on the partner table of the Kelvor test database with a calculated address and a
// looked-up group (support/PartnerCalcFields.h): neither is a column the table could filter
// on, so the filter editor does not offer them, refuses an expression naming one, and a saved
// filter naming one is refused with the same message.

#include "controls/filter/QELDBFilterDialog.h"
#include "controls/filter/QEL_DB_Dialogs_Filter.h"
#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "platform/Exception.h"
#include "platform/ui/SettingsStore.h"
#include "support/KelvorPartners.h"
#include "support/ModalDialogs.h"
#include "support/PartnerCalcFields.h"
#include "support/ScriptedAnswers.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::onModal;

namespace {

const QString kKey = QStringLiteral("Software\\Dromal\\Kelvor");

class CalculatedFieldsFilter : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
        form = std::make_unique<QObject>();
        form->setObjectName(QStringLiteral("FormPartneri"));
        partners = new TQELTable(form.get());
        partners->setDatabaseName(QStringLiteral("DestDB"));
        partners->SetTableName(QStringLiteral("PARTNER"));
        calc.openShowing(*partners, {"PARTNER", "OBEC", "SKUPINA", "ADRESA"});
    }
    void TearDown() override
    {
        form.reset();
        SettingsStore::setBaseFolder(QString());
        KelvorPartners::TearDown();
    }

    PartnerCalcFields calc{QStringLiteral("DestDB")};
    std::unique_ptr<QObject> form;
    TQELTable* partners = nullptr;
};

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST_F(CalculatedFieldsFilter, TheEditorOffersNeitherAndRefusesAnExpressionNamingOne)
{
    testsupport::ScriptedAnswers answers;
    TQELDBFilterDialog component;
    bool result = true;
    ASSERT_TRUE(onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            EXPECT_TRUE(onModal<TFilterEditDlg>(
                [&](TFilterEditDlg* e) {
                    EXPECT_EQ(items(e->FieldsList), (QStringList{"PARTNER", "OBEC"}));
                    QTest::keyClicks(e->ExprEdit, "~Adresa~ = 'Brno'");
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                    EXPECT_TRUE(e->isVisible());
                    e->SetExpression(QString());
                    QTest::keyClicks(e->ExprEdit, "~Skupina~ = 'ALFAVET' OR OBEC = 'Brno'");
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                    EXPECT_TRUE(e->isVisible());
                    e->SetExpression(QString());
                    QTest::keyClicks(e->ExprEdit, "OBEC = 'Brno'");
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::keyClick(d->TV_Filter, Qt::Key_Insert); }));
            EXPECT_EQ(d->TV_Filter->topLevelItemCount(), 2);
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        },
        [&] { result = component.Execute(partners, QString()); }));
    EXPECT_FALSE(result);
    QStringList shown;
    for (const auto& box : answers.shown)
        shown << box.text;
    EXPECT_EQ(shown, (QStringList{"Pole 'ADRESA' nelze použít ve výrazu filtru",
                                  "Pole 'SKUPINA' nelze použít ve výrazu filtru"}));
    EXPECT_TRUE(partners->GetFilter()->GetUserList().isEmpty());
}

TEST_F(CalculatedFieldsFilter, ASavedFilterNamingOneIsRefused)
{
    const QString section = QStringLiteral("FormPartneri\\UserFilter\\PARTNER");
    SettingsStore::openKey(kKey)->writeString(section, QStringLiteral("Brněnští"), QStringLiteral("ADRESA='Brno'"));
    TQELDBFilterDialog component;
    testsupport::ScriptedAnswers answers;
    int roots = -1;
    const bool opened = onModal<TDlgFilter>(
        [&](TDlgFilter* d) {
            roots = d->TV_Filter->topLevelItemCount();
            d->reject();
        },
        [&] { component.Execute(partners, kKey); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(roots, 1) << "the saved filter was read";
    EXPECT_EQ(answers.texts(),
              QStringList{"Uložený filtr 'Brněnští' nelze načíst: Pole 'ADRESA' nelze použít ve výrazu filtru"});
    EXPECT_TRUE(partners->GetFilter()->GetUserList().isEmpty());
}
