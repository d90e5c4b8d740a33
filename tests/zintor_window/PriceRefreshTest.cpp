// Refreshing prices only, as the user starts it in the window: the stored price rows of the
// cards the supplier table names take its new purchase price.

#include "RunWindow.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QLineEdit>

namespace zintorwindow {
namespace {

// The card W0001 (three pieces to the unit) with a price in "Ordinace" whose default discount
// was never filled; the table's CENA 100 is a new purchase price.
TEST_F(RunWindow, PriceOnlyRefreshesARowWithoutADefaultDiscountAsNoDiscount)
{
    writeTable(1);
    check->execute(QStringLiteral("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK, PREVOD_JEDNOTEK, DPH_PRODEJ) "
                                  "values (500, 'W0001', 'Karta 1', -5, 3, 21)"));
    check->execute(QStringLiteral("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENIK, CENA_NAKUP, VYCHOZI_RABAT, RABAT, CENA, CENA_S_DPH) "
                                  "select 500, ID_CENIK, CENIK, 50, null, null, 30, 36 from CENIK where CENIK='Ordinace'"));
    auto w = readyWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    tick(w->OptCeny);
    tick(w->CB_PlatceDPH);   // not a VAT payer: only then are prices refreshed
    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join('\n').toStdString();
    EXPECT_EQ(errors(), QStringList());

    // 100 ÷ 3 = 33.33, to the nearest 0.50; the price with VAT is the same amount rounded.
    EXPECT_EQ(rows("select CENA_NAKUP, CENA, CENA_S_DPH, VYCHOZI_RABAT from VARIANTA_CENIK where ID_VARIANTA=500"),
              QStringList{"100|33.5|33.5|<null>"});
    EXPECT_EQ(rows("select count(*) from VARIANTA_CENIK where ID_VARIANTA=500"), QStringList{"1"});
    EXPECT_EQ(results, QStringList{"0"});
    EXPECT_EQ(conversionErrors, QStringList{"0"});
    const QStringList log = testsupport::logLines(testsupport::readFile(dir.filePath(QStringLiteral("Import.txt"))));
    EXPECT_EQ(log, QStringList()) << log.join('\n').toStdString();
}

} // namespace
} // namespace zintorwindow
