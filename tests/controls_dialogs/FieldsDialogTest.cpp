// The sort and duplicate-fields dialogs on the partner table of the Kelvor test database,
// used as the user uses them: items clicked, buttons pressed, OK or Storno.

#include "support/KelvorPartners.h"
#include "controls/dialogs/QELDBFieldsDialog.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "support/PartnerCalcFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs Act on the fields dialog once it is shown modally; the dialog is cancelled
// afterwards if Act left it open, so a failing test never hangs.
void whenShown(std::function<void(TDlgFields*)> Act)
{
    QTimer::singleShot(0, [Act] {
        auto* dialog = qobject_cast<TDlgFields*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no fields dialog shown";
            return;
        }
        Act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Waits for the dialog's 100 ms timer to bring the controls to the expected state.
bool waitFor(const std::function<bool()>& Condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!Condition() && clock.elapsed() < 5000)
        QTest::qWait(20);
    return Condition();
}

void clickItem(QListWidget* List, const QString& Text, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    const QList<QListWidgetItem*> found = List->findItems(Text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << Text.toStdString();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Modifiers, List->visualItemRect(found.first()).center());
}

QStringList texts(const QListWidget* List)
{
    QStringList t;
    for (int i = 0; i < List->count(); ++i)
        t << List->item(i)->text();
    return t;
}

class FieldsDialog : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        query = std::make_unique<TQELQuery>();
        query->setDatabaseName(QStringLiteral("DestDB"));
        query->SetSQL({QStringLiteral("select ID_PARTNER, PARTNER_NAZEV, OBEC"), QStringLiteral("from PARTNER")});
        query->open();
    }
    void TearDown() override
    {
        query.reset();
        KelvorPartners::TearDown();
    }
    std::unique_ptr<TQELQuery> query;
};

} // namespace

TEST_F(FieldsDialog, SortDialogShowsADescendingFieldAndStoresTheUsersChoice)
{
    TQELDBSortDialog sort;
    QStringList list{"PARTNER_NAZEV DESC"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Setřídění"));
        EXPECT_EQ(texts(d->DstList), QStringList{"PARTNER_NAZEV"});
        EXPECT_EQ(texts(d->SrcList), (QStringList{"ID_PARTNER", "OBEC"}));
        EXPECT_EQ(d->DstList->item(0)->data(TDlgFields::MarkRole).toInt(), 1);
        EXPECT_TRUE(d->CBDesc->isChecked());
        EXPECT_TRUE(d->CBDesc->isEnabled());
        EXPECT_FALSE(d->BtnOk->isEnabled());   // nothing changed yet
        // One field only: nothing more can be included.
        EXPECT_TRUE(waitFor([d] { return !d->IncludeBtn->isEnabled(); }));
        EXPECT_FALSE(d->MoveUpBtn->isEnabled());

        QTest::mouseClick(d->CBDesc, Qt::LeftButton);
        EXPECT_EQ(d->DstList->item(0)->data(TDlgFields::MarkRole).toInt(), 0);
        EXPECT_TRUE(d->BtnOk->isEnabled());
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(sort.Execute(query.get(), list));
    EXPECT_EQ(list, QStringList{"PARTNER_NAZEV"});

    // Another field, ticked descending: its name with " DESC".
    whenShown([](TDlgFields* d) {
        clickItem(d->DstList, QStringLiteral("PARTNER_NAZEV"));
        QTest::mouseClick(d->ExcludeBtn, Qt::LeftButton);
        EXPECT_TRUE(waitFor([d] { return d->IncludeBtn->isEnabled(); }));
        clickItem(d->SrcList, QStringLiteral("OBEC"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        clickItem(d->DstList, QStringLiteral("OBEC"));
        QTest::mouseClick(d->CBDesc, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(sort.Execute(query.get(), list));
    EXPECT_EQ(list, QStringList{"OBEC DESC"});

    // Storno leaves the list alone.
    whenShown([](TDlgFields* d) {
        QTest::mouseClick(d->CBDesc, Qt::LeftButton);
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(sort.Execute(query.get(), list));
    EXPECT_EQ(list, QStringList{"OBEC DESC"});
}

// The fields the user sees are offered by their labels (a field without one by its name);
// two fields with the same label are each stored as themselves.
TEST_F(FieldsDialog, FieldsAreListedByTheirLabelsAndStoredByTheirNames)
{
    query->close();
    query->SetSQL({QStringLiteral("select ID_PARTNER, PARTNER, PARTNER_NAZEV, ULICE, OBEC"), QStringLiteral("from PARTNER")});
    query->open();
    query->fieldByName(QStringLiteral("ID_PARTNER")).setVisible(false);
    query->fieldByName(QStringLiteral("PARTNER_NAZEV")).setDisplayLabel(QStringLiteral("Název"));
    query->fieldByName(QStringLiteral("ULICE")).setDisplayLabel(QStringLiteral("Adresa"));
    query->fieldByName(QStringLiteral("OBEC")).setDisplayLabel(QStringLiteral("Adresa"));

    // The town is sorted by, descending; unticked, it stays the town (not the street, the
    // first field labelled "Adresa").
    TQELDBSortDialog sort;
    QStringList list{"OBEC DESC"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(texts(d->SrcList), (QStringList{"Adresa", "Název", "PARTNER"}));
        EXPECT_EQ(texts(d->DstList), QStringList{"Adresa"});
        EXPECT_TRUE(d->CBDesc->isChecked());
        QTest::mouseClick(d->CBDesc, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(sort.Execute(query.get(), list));
    EXPECT_EQ(list, QStringList{"OBEC"});

    // The duplicate-fields dialog: the street added after the town, then the name.
    TQELDBDuplicFiedsDialog duplic;
    whenShown([](TDlgFields* d) {
        clickItem(d->SrcList, QStringLiteral("Adresa"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        clickItem(d->SrcList, QStringLiteral("Název"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        EXPECT_EQ(texts(d->DstList), (QStringList{"Adresa", "Adresa", "Název"}));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(duplic.Execute(query.get(), list));
    EXPECT_EQ(list, (QStringList{"OBEC", "ULICE", "PARTNER_NAZEV"}));
}

TEST_F(FieldsDialog, FieldNumbersAreStoredOnlyForAQueryWithAFieldList)
{
    struct Case {
        const char* name;
        QStringList sql;
        QStringList expected;
    };
    const Case cases[] = {
        {"explicit fields", {"select ID_PARTNER, PARTNER_NAZEV, OBEC", "from PARTNER"}, {"2"}},
        {"star", {"select *", "from PARTNER"}, {"PARTNER_NAZEV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query->close();
        query->SetSQL(c.sql);
        query->open();
        TQELDBSortDialog sort;
        sort.SortFieldNo = true;
        QStringList list;
        whenShown([](TDlgFields* d) {
            clickItem(d->SrcList, QStringLiteral("PARTNER_NAZEV"));
            QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(sort.Execute(query.get(), list));
        EXPECT_EQ(list, c.expected);
    }
    // A stored number brings its field back as chosen.
    query->close();
    query->SetSQL(cases[0].sql);
    query->open();
    TDlgFields form;
    form.SortFieldNo = true;
    form.LoadFieldLists(query.get(), {"3 DESC"}, false);
    EXPECT_EQ(texts(form.DstList), QStringList{"OBEC"});
    EXPECT_EQ(form.DstList->item(0)->data(TDlgFields::MarkRole).toInt(), 1);
}

TEST_F(FieldsDialog, SortDialogOnATableStoresNoDescendingMark)
{
    table->open();
    TQELDBSortDialog sort;
    QStringList list;
    whenShown([](TDlgFields* d) {
        EXPECT_FALSE(d->CBDesc->isEnabled());
        EXPECT_EQ(d->SrcList->count(), 21);   // an SQL table offers every field
        clickItem(d->SrcList, QStringLiteral("OBEC"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(sort.Execute(table.get(), list));
    EXPECT_EQ(list, QStringList{"OBEC"});
}

TEST_F(FieldsDialog, DuplicateFieldsAreMovedAllAtOnceAndKeepTheChosenOrder)
{
    TQELDBDuplicFiedsDialog duplic;
    QStringList list{"OBEC"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Duplikace polí"));
        EXPECT_TRUE(d->CBDesc->isHidden());
        EXPECT_TRUE(d->MoveUpBtn->isHidden());
        EXPECT_TRUE(waitFor([d] { return d->IncAllBtn->isEnabled() && d->ExAllBtn->isEnabled(); }));
        QTest::mouseClick(d->ExAllBtn, Qt::LeftButton);
        EXPECT_EQ(d->DstList->count(), 0);
        QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
        EXPECT_EQ(texts(d->DstList), (QStringList{"ID_PARTNER", "OBEC", "PARTNER_NAZEV"}));
        QTest::mouseClick(d->ExAllBtn, Qt::LeftButton);
        // Several selected fields at once are appended from the last to the first.
        clickItem(d->SrcList, QStringLiteral("ID_PARTNER"));
        clickItem(d->SrcList, QStringLiteral("PARTNER_NAZEV"), Qt::ControlModifier);
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        EXPECT_EQ(texts(d->DstList), (QStringList{"PARTNER_NAZEV", "ID_PARTNER"}));
        clickItem(d->SrcList, QStringLiteral("OBEC"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);

        // Dropping OBEC onto the first item puts it first (a drag cannot run offscreen: its
        // nested loop waits for a real pointer, so the drop comes as the list passes it on).
        clickItem(d->DstList, QStringLiteral("OBEC"));
        d->DstListDragDrop(d->DstList->visualItemRect(d->DstList->item(0)).center());
        EXPECT_EQ(texts(d->DstList), (QStringList{"OBEC", "PARTNER_NAZEV", "ID_PARTNER"}));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(duplic.Execute(query.get(), list));
    EXPECT_EQ(list, (QStringList{"OBEC", "PARTNER_NAZEV", "ID_PARTNER"}));
}

TEST_F(FieldsDialog, DesktopTablesAreSortedOnlyByFieldsThatHaveAnIndexOfTheirOwn)
{
    // A .DBF table without a production index file has no index: the sort dialog offers
    // nothing there, the duplicate-fields dialog every field.
    const QString folder = dir.filePath(QStringLiteral("dbf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testsupport::writeDbf(folder + QStringLiteral("/CENIK.DBF"), QStringLiteral("KOD C(10); CENA N(10,2)"),
                                      QStringLiteral("[('A1', 12.5)]")));
    Database desktop(QStringLiteral("SourceDB"));
    testsupport::setDesktopAlias(desktop, folder);
    TQELTable cenik;
    cenik.setDatabaseName(QStringLiteral("SourceDB"));
    cenik.SetTableName(QStringLiteral("CENIK.DBF"));
    cenik.open();

    TQELDBSortDialog sort;
    QStringList list{"KOD"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(d->SrcList->count(), 0);
        EXPECT_EQ(d->DstList->count(), 0);
        EXPECT_FALSE(d->CBDesc->isEnabled());
    });
    EXPECT_FALSE(sort.Execute(&cenik, list));
    EXPECT_EQ(list, QStringList{"KOD"});

    TQELDBDuplicFiedsDialog duplic;
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(texts(d->SrcList), QStringList{"CENA"});
        EXPECT_EQ(texts(d->DstList), QStringList{"KOD"});
        QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(duplic.Execute(&cenik, list));
    EXPECT_EQ(list, (QStringList{"KOD", "CENA"}));
    cenik.close();
}

// The partners' calculated address and looked-up group are no columns: the table is neither
// sorted by them nor copies them into a duplicate. Neither dialog offers them, and a list
// naming one loses it.
TEST_F(FieldsDialog, CalculatedAndLookupFieldsAreNotOffered)
{
    PartnerCalcFields calc(QStringLiteral("DestDB"));
    calc.openShowing(*table, {"PARTNER", "OBEC", "SKUPINA", "ADRESA"});

    TQELDBSortDialog sort;
    QStringList list{"SKUPINA"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(texts(d->SrcList), (QStringList{"OBEC", "PARTNER"}));
        EXPECT_EQ(d->DstList->count(), 0);
        clickItem(d->SrcList, QStringLiteral("OBEC"));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(sort.Execute(table.get(), list));
    EXPECT_EQ(list, QStringList{"OBEC"});

    TQELDBDuplicFiedsDialog duplic;
    list = QStringList{"ADRESA", "PARTNER"};
    whenShown([](TDlgFields* d) {
        EXPECT_EQ(texts(d->DstList), QStringList{"PARTNER"});
        QTest::mouseClick(d->IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(duplic.Execute(table.get(), list));
    EXPECT_EQ(list, (QStringList{"PARTNER", "OBEC"}));
}
