// A whole card import driven through the window: the file dialog, the options, the deletion
// question, the progress and the result dialog with the job's counts.

#include "WindowFixture.h"

#include "import/Results.h"
#include "platform/db/DataSet.h"
#include "support/TestDatabases.h"
#include "tools/sampledata/SupplierTable.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zintorwindow {
namespace {

std::unique_ptr<Database> openKelvor(const QString& alias, const QString& path)
{
    auto db = std::make_unique<Database>(alias);
    testsupport::setFirebirdAlias(*db, path);
    return db;
}

// The price list the price step needs is gone, so that step fails before its first row: an
// initialisation error that the job adds to the engine's count.
void renamePriceList(const QString& path)
{
    openKelvor(QStringLiteral("PrepareDB"), path)->execute(QStringLiteral("update CENIK set CENIK='Jiný' where CENIK='Ordinace'"));
}

class Options : public TImportOptions {
public:
    bool PricesOnly() const override { return false; }
    bool DeleteGroup(TCardGroup g) const override { return g == TCardGroup::Drugs || g == TCardGroup::Material; }
    bool StoreGroup(TCardGroup g) const override { return g == TCardGroup::Drugs; }
};

TEST_F(WindowTest, ImportsAGeneratedTableAndShowsTheJobsCounts)
{
    copyDatabase(databasePath);
    renamePriceList(databasePath);
    setDataPath(dataDir);
    const QString tableDir = dir.filePath(QStringLiteral("dodavatel"));
    ASSERT_TRUE(QDir().mkpath(tableDir));
    const QString table = QDir(tableDir).filePath(QStringLiteral("ceník dodavatele.DBF"));
    sampledata::SupplierTable(sampledata::SupplierTableOptions()).write(table);

    auto w = showWindow();
    ASSERT_TRUE(w->Dst.connected());
    // The start-up check is over before the user gets to the button.
    waitForStartUp(*w);
    ASSERT_TRUE(w->isVisible());

    // A cancelled dialog leaves the edit empty; a chosen file fills it and becomes the folder
    // of the log.
    auto choose = [&](bool accept) {
        return onModal<QFileDialog>(
            [&](QFileDialog* d) {
                EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("Tabulka DB, DBF (*.DB *.DBF)"));
                if (accept) {
                    // Typed into the name field, as a user does.
                    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(table);
                    static_cast<QDialog*>(d)->accept();
                } else {
                    d->reject();
                }
            },
            [&] { w->SpeedButton1->click(); });
    };
    w->EPath->setText(QStringLiteral("typed"));
    ASSERT_TRUE(choose(false));
    EXPECT_EQ(w->EPath->text(), QString());
    ASSERT_TRUE(choose(true));
    EXPECT_EQ(QFileInfo(w->EPath->text()), QFileInfo(table));
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(tableDir));

    w->DelL->click();
    w->DelM->click();
    w->SklL->click();

    struct {
        bool windowHidden = false;
        QString iec, sc, cec, dec;
    } shown;
    const bool dialogSeen = onModal<TDlgResult>(
        [&](TDlgResult* d) {
            shown = {!w->isVisible(), d->L_IEC->text(), d->L_SC->text(), d->L_CEC->text(), d->L_DEC->text()};
            d->BtnOK->click();
        },
        [&] { w->BtImport->click(); });

    ASSERT_TRUE(dialogSeen) << errors().join(u'\n').toStdString();
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Opravdu chcete před importem karet\rodstranit všechny karty těchto skupin:\rLéky, Materiál, ?")});
    EXPECT_TRUE(shown.windowHidden);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Hotovo..."));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("0 z 0"));

    // The log lies beside the table.
    EXPECT_TRUE(QFileInfo::exists(QDir(tableDir).filePath(QStringLiteral("Import.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Import.txt"))));

    // The cards arrived, the drugs kept in the store.
    auto check = openKelvor(QStringLiteral("CheckDB"), databasePath);
    {
        Query q;
        q.setDatabaseName(QStringLiteral("CheckDB"));
        q.setSql(QStringLiteral("select count(*), sum(case when ID_PREDEK=-4 and USE_SKLAD='A' then 1 else 0 end), "
                                "sum(case when ID_PREDEK<>-4 and USE_SKLAD='A' then 1 else 0 end) from VARIANTA where ID_VARIANTA>0"));
        q.open();
        EXPECT_GT(q.field(0)->asInteger(), 0);
        EXPECT_GT(q.field(1)->asInteger(), 0);
        EXPECT_EQ(q.field(2)->asInteger(), 0);
    }
    check.reset();

    // The dialog showed the counts of the whole job: the same job, run directly on an equal
    // database and table, counts the same.
    w.reset();
    const QString referenceDir = dir.filePath(QStringLiteral("reference"));
    const QString referenceDb = QDir(referenceDir).filePath(QStringLiteral("KELVOR.FDB"));
    copyDatabase(referenceDb);
    renamePriceList(referenceDb);
    QDir::setCurrent(referenceDir);
    const auto dest = openKelvor(QStringLiteral("DestDB"), referenceDb);
    Database source(QStringLiteral("SourceDB"));
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + tableDir << QStringLiteral("DEFAULT DRIVER=FOXPRO");
    Options options;
    auto job = std::make_unique<TImpVarianta>(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), options);
    job->FileName = QFileInfo(table).fileName();
    job->VatPayer = true;
    job->Execute();
    EXPECT_EQ(shown.iec, QString::number(job->InitErrorCount()));
    EXPECT_EQ(shown.sc, QString::number(job->SkippedCount()));
    EXPECT_EQ(shown.cec, QString::number(job->ConversionErrorCount()));
    EXPECT_EQ(shown.dec, QString::number(job->SaveErrorCount()));
    // Both kinds occurred, and differ: each label shows its own count.
    EXPECT_NE(shown.iec, QStringLiteral("0"));
    EXPECT_NE(shown.sc, QStringLiteral("0"));
    EXPECT_NE(shown.iec, shown.sc);
    job.reset();
}

} // namespace
} // namespace zintorwindow
