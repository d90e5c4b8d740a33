// Saved user filters on the partner table of the Kelvor test database, kept as a table
// (TQELTable) and as a query (TQELQuery): a condition typed in the filter dialog's editor,
// saved and applied; then loaded by a new dialog on a new dataset and applied again; then the
// dialog opened once more finds it applied. Every time the rows are those the condition
// means. Stores as earlier versions wrote them load and select what they always meant.

#include "controls/filter/QELDBFilterDialog.h"
#include "controls/filter/QEL_DB_Dialogs_Filter.h"
#include "controls/filter/QEL_DB_Filter.h"
#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/filter/QEL_DB_Filter_SaveAs.h"
#include "controls/widgets/QEL_Buttons.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/SettingsStore.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using testsupport::onModal;

namespace {

// Partners added to the test database's eight, named so that a careless filter text reads
// them as something else, and two columns of the kinds a query reads differently: a Boolean
// and one whose name has Czech letters.
QString partnersSql()
{
    QString sql = QStringLiteral(R"(
alter table PARTNER add PLATCE_DPH boolean;
alter table PARTNER add "POČET_ZVÍŘAT" integer;
update PARTNER set PLATCE_DPH = true, "POČET_ZVÍŘAT" = 5 where ID_PARTNER = 1;
update PARTNER set PLATCE_DPH = false, "POČET_ZVÍŘAT" = 1 where ID_PARTNER = 2;
update PARTNER set PLATCE_DPH = true, "POČET_ZVÍŘAT" = 3 where ID_PARTNER = 3;
)");
    const std::pair<int, const char*> names[] = {{10, "'NULL'"}, {11, "'~Cena'"}, {12, "'  x'"}, {13, "'x'"},
                                                 {14, "'*'"},    {15, "'Hvězda'"}, {16, "null"}};
    for (const auto& [id, name] : names)
        sql += QStringLiteral("insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, "
                              "KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)\n"
                              "  values (%1, -2, 'K%1', %2, 'A', 'N', 'N', 1, 1, 1, -1, -1);\n")
                   .arg(id)
                   .arg(QString::fromUtf8(name));
    return sql;
}

const QList<int> kAll{-5, -4, -3, -2, -1, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16};

QList<int> allBut(std::initializer_list<int> Ids)
{
    QList<int> rows = kAll;
    for (int id : Ids)
        rows.removeAll(id);
    return rows;
}

enum class Kind { Table, Query };

std::string kindName(const ::testing::TestParamInfo<Kind>& Info)
{
    return Info.param == Kind::Table ? "Table" : "Query";
}

class SavedFilters : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("kelvor.fdb"));
        ASSERT_TRUE(testsupport::copyKelvorDatabase(file, false, partnersSql()));
        db = std::make_unique<Database>(QStringLiteral("DestDB"));
        testsupport::setFirebirdAlias(*db, file);
        SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
        form.setObjectName(QStringLiteral("FrmPartneri"));
    }
    void TearDown() override
    {
        qDeleteAll(form.children());
        db.reset();
        SettingsStore::setBaseFolder(QString());
    }

    // A new partner dataset of the form, open, with the labels the user sees.
    DataSet* newDataSet()
    {
        DataSet* ds = nullptr;
        if (GetParam() == Kind::Table) {
            auto* table = new TQELTable(&form);
            table->setObjectName(QStringLiteral("TblPartner"));
            table->setDatabaseName(QStringLiteral("DestDB"));
            table->SetTableName(QStringLiteral("PARTNER"));
            ds = table;
        } else {
            auto* query = new TQELQuery(&form);
            query->setObjectName(QStringLiteral("QryPartner"));
            query->setDatabaseName(QStringLiteral("DestDB"));
            query->SetSQL({QStringLiteral("select ID_PARTNER, PARTNER_NAZEV, OBEC, PLATCE_DPH, \"POČET_ZVÍŘAT\""),
                           QStringLiteral("from PARTNER"), QStringLiteral("order by ID_PARTNER")});
            ds = query;
        }
        QVector<FieldDisplay> labels;
        for (const auto& [field, label] : {std::pair{"ID_PARTNER", "Číslo"}, {"PARTNER_NAZEV", "Název"}, {"OBEC", "Obec"},
                                          {"PLATCE_DPH", "Plátce DPH"}, {"POČET_ZVÍŘAT", "Počet zvířat"}}) {
            FieldDisplay d;
            d.name = QString::fromUtf8(field);
            d.label = QString::fromUtf8(label);
            labels << d;
        }
        ds->setFieldDisplays(labels, false);
        ds->open();
        return ds;
    }

    // The partners the dataset shows now.
    static QList<int> rows(DataSet* Ds)
    {
        QList<int> ids;
        for (Ds->first(); !Ds->eof(); Ds->next())
            ids << Ds->fieldByName(QStringLiteral("ID_PARTNER")).asInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static QTreeWidgetItem* rootNamed(TDlgFilter* D, const QString& Name)
    {
        for (int i = 1; i < D->TV_Filter->topLevelItemCount(); ++i)
            if (D->TV_Filter->topLevelItem(i)->text(0) == Name)
                return D->TV_Filter->topLevelItem(i);
        return nullptr;
    }

    static void click(TDlgFilter* D, QTreeWidgetItem* Item)
    {
        D->TV_Filter->scrollToItem(Item);
        QTest::mouseClick(D->TV_Filter->viewport(), Qt::LeftButton, {}, D->TV_Filter->visualItemRect(Item).center());
        EXPECT_EQ(D->TV_Filter->currentItem(), Item);
    }

    // The filter dialog on the dataset and the store under Key, driven by Act.
    void inFilterDialog(DataSet* Ds, const QString& Key, const std::function<void(TDlgFilter*)>& Act)
    {
        TQELDBFilterDialog component;
        EXPECT_TRUE(onModal<TDlgFilter>(Act, [&] { component.Execute(Ds, Key); }));
    }

    // Types the expression into a new filter, saves it under Name and applies it; the rows
    // then shown.
    QList<int> buildSaveAndApply(DataSet* Ds, const QString& Key, const QString& Expression, const QString& Name)
    {
        QList<int> shown;
        inFilterDialog(Ds, Key, [&](TDlgFilter* d) {
            EXPECT_TRUE(onModal<TFilterEditDlg>(
                [&](TFilterEditDlg* e) {
                    testsupport::typeInto(e->ExprEdit, Expression);
                    QTest::mouseClick(e->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::keyClick(d->TV_Filter, Qt::Key_Insert); }));
            ASSERT_EQ(d->TV_Filter->topLevelItemCount(), 2);
            click(d, d->TV_Filter->topLevelItem(1));
            EXPECT_TRUE(onModal<TFilterSaveAsDlg>(
                [&](TFilterSaveAsDlg* s) {
                    testsupport::retype(s->FilterNameEdit, Name);
                    QTest::mouseClick(s->BtnOK, Qt::LeftButton);
                },
                [&] { QTest::mouseClick(d->SB_Save, Qt::LeftButton); }));
            EXPECT_EQ(d->TV_Filter->topLevelItem(1)->text(0), Name);
            QTest::mouseClick(d->BtnApply, Qt::LeftButton);
            shown = rows(Ds);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        return shown;
    }

    // Picks the saved filter Name in a new dialog and applies it; the rows then shown.
    QList<int> loadAndApply(DataSet* Ds, const QString& Key, const QString& Name)
    {
        QList<int> shown;
        inFilterDialog(Ds, Key, [&](TDlgFilter* d) {
            QTreeWidgetItem* root = rootNamed(d, Name);
            ASSERT_NE(root, nullptr) << Name.toStdString();
            click(d, root);
            QTest::mouseClick(d->BtnApply, Qt::LeftButton);
            shown = rows(Ds);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        return shown;
    }

    // Opens the dialog once more: the filter Name is the applied one and the only one, and
    // Refresh, which reads the dataset's filter back into it, leaves it as it was.
    void expectFoundApplied(DataSet* Ds, const QString& Key, const QString& Name)
    {
        inFilterDialog(Ds, Key, [&](TDlgFilter* d) {
            EXPECT_EQ(d->TV_Filter->topLevelItemCount(), 2);
            QTreeWidgetItem* root = rootNamed(d, Name);
            ASSERT_NE(root, nullptr) << Name.toStdString();
            EXPECT_EQ(TQELUserFilter::ImageIndex(root), TQELUserFilter::imgApplyFilter);
            EXPECT_EQ(d->UserFilter->ActiveNode(), root);
            const QString before = d->UserFilter->BuildFilterText(root, false);
            QTest::mouseClick(d->SB_Refresh, Qt::LeftButton);
            EXPECT_EQ(d->UserFilter->BuildFilterText(root, false), before);
            QTest::mouseClick(d->BtnStorno, Qt::LeftButton);
        });
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QObject form;
};

} // namespace

TEST_P(SavedFilters, AConditionSelectsTheSameRowsWhenBuiltAndWhenLoadedAgain)
{
    struct Case {
        const char* name;
        const char* typed;
        QList<int> rows;
    };
    const Case cases[] = {
        {"Text NULL", "~Název~ = 'NULL'", {10}},
        {"Prázdný název", "~Název~ = NULL", {16}},
        {"Vyplněný název", "~Název~ <> NULL", allBut({16})},
        {"Vlnovka", "~Název~ = '~Cena'", {11}},
        {"Mezery", "~Název~ = '  x'", {12}},
        {"Hvězdička", "~Název~ = '*'", {14}},
        {"Dvakrát NOT", "NOT (NOT ~Číslo~ = 1)", {1}},
        {"Dvakrát NOT a OR", "NOT (NOT (~Číslo~ = 1 OR ~Číslo~ = 2))", {1, 2}},
        {"Třikrát NOT", "~Číslo~ > 0 AND NOT (NOT (NOT ~Číslo~ = 1))", {2, 3, 10, 11, 12, 13, 14, 15, 16}},
        {"Plátci", "~Plátce DPH~", {1, 3}},
        {"Plátci True", "~Plátce DPH~ = True", {1, 3}},
        {"Neplátci", "~Plátce DPH~ = False", {2}},
        {"Zvířata", "~Počet zvířat~ > 2", {1, 3}},
        {"Kombinace", "~Název~ = 'NULL' OR NOT (NOT ~Obec~ = 'Brno')", {1, 10}},
        {"NOT", "~Číslo~ = 1 OR ~Číslo~ = 2", {1, 2}},
        {"Psi/kočky", "~Obec~ = 'Pardubice' OR ~Obec~ = 'Olomouc'", {2, 3}},
    };
    // Nothing is to be asked; a question (a filter left unsaved) is answered No, so that a
    // failing case ends.
    testsupport::ScriptedAnswers answers(std::vector<QMessageBox::StandardButton>(100, QMessageBox::No));
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("Software\\Dromal\\Kelvor\\Filtry%1").arg(++n);
        DataSet* built = newDataSet();
        EXPECT_EQ(buildSaveAndApply(built, key, QString::fromUtf8(c.typed), name), c.rows);
        delete dynamic_cast<QObject*>(built);

        DataSet* loaded = newDataSet();
        EXPECT_EQ(loadAndApply(loaded, key, name), c.rows);
        expectFoundApplied(loaded, key, name);
        delete dynamic_cast<QObject*>(loaded);
    }
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join(u'|').toStdString();
}

// Texts as earlier versions stored them (written straight into the store), loaded by the
// dialog and applied; on a Czech system a name with Czech letters was stored bare.
TEST_P(SavedFilters, StoresWrittenByEarlierVersionsLoadAndSelectWhatTheyMeant)
{
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    struct Case {
        const char* stored;
        QList<int> rows;
    };
    const Case cases[] = {
        {"PARTNER_NAZEV='Hvězda'", {15}},
        {"PARTNER_NAZEV=NULL", {16}},
        {"PARTNER_NAZEV<>NULL", allBut({16})},
        {"NOT ID_PARTNER=1 AND ID_PARTNER>0", {2, 3, 10, 11, 12, 13, 14, 15, 16}},
        {"NOT (ID_PARTNER=1 OR ID_PARTNER>2)", {-5, -4, -3, -2, -1, 2}},
        {"(ID_PARTNER=1 OR ID_PARTNER=2) AND OBEC='Brno'", {1}},
        {"PLATCE_DPH<>0", {1, 3}},
        {"PLATCE_DPH=1 AND ID_PARTNER>1", {3}},
        {"POČET_ZVÍŘAT>2", {1, 3}},
        {"PARTNER_NAZEV='O''Brien' OR ID_PARTNER=13", {13}},
    };
    testsupport::ScriptedAnswers answers(std::vector<QMessageBox::StandardButton>(100, QMessageBox::No));
    const QString key = QStringLiteral("Software\\Dromal\\Kelvor");
    const QString section = QStringLiteral("FrmPartneri\\UserFilter\\PARTNER");
    int n = 0;
    for (const Case& c : cases)
        SettingsStore::openKey(key)->writeString(section, QStringLiteral("Starý %1").arg(++n), QString::fromUtf8(c.stored));
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        DataSet* ds = newDataSet();
        EXPECT_EQ(loadAndApply(ds, key, QStringLiteral("Starý %1").arg(++n)), c.rows);
        delete dynamic_cast<QObject*>(ds);
    }
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join(u'|').toStdString();
    // Loading wrote nothing back.
    EXPECT_EQ(SettingsStore::openKey(key)->readString(section, QStringLiteral("Starý 9"), QString()),
              QStringLiteral("POČET_ZVÍŘAT>2"));
    QLocale::setDefault(system);
}

INSTANTIATE_TEST_SUITE_P(Datasets, SavedFilters, ::testing::Values(Kind::Table, Kind::Query), kindName);
