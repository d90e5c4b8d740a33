// Lookup parameters as the supplier picker defines them: published lists set by name, working
// copies that a lookup may change, and references to components that go away.

#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"
#include "support/GTestPrinters.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// LPPartner of the card import's main window.
void defineSupplierLookup(TQELLookupParams& p)
{
    p.setProperty("DatabaseName", QStringLiteral("DestDB"));
    p.setProperty("LookupTable", QStringLiteral("PARTNER"));
    p.setProperty("FilterParams", QStringList{"ID_PREDEK=-3"});
    p.setProperty("DisplayFields",
                  QStringList{"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51", "IDENTIFIKATOR|Identifikátor|11"});
    p.setProperty("OutputFields", QStringList{"PARTNER", "ID_PARTNER", "PARTNER_NAZEV", "ID_TRIDA_PARTNERA"});
    p.setProperty("ImageDrawField", QStringLiteral("PARTNER"));
}

} // namespace

TEST(LookupParams, WorkingCopiesComeFromThePublishedListsAndNeverChangeThem)
{
    TQELLookupParams p;
    defineSupplierLookup(p);
    EXPECT_EQ(p.DatabaseName, QStringLiteral("DestDB"));
    EXPECT_EQ(p.LookupTable, QStringLiteral("PARTNER"));
    EXPECT_EQ(p.ImageDrawField, QStringLiteral("PARTNER"));
    EXPECT_TRUE(p.LookupDisplayFields().isEmpty());

    p.PrepareLists();
    EXPECT_EQ(p.LookupDisplayFields(), p.DisplayFields);
    EXPECT_EQ(p.LookupFilterParams(), QStringList{"ID_PREDEK=-3"});
    EXPECT_EQ(p.LookupOutputFields(), p.OutputFields);
    EXPECT_TRUE(p.LookupSortParams().isEmpty());

    // A lookup replaces its placeholders in the working copies only.
    p.LookupDisplayFields()[0] = QStringLiteral("PARTNER|Dodavatel|10");
    p.LookupFilterParams() << QStringLiteral("AKTIVNI='A'");
    EXPECT_EQ(p.DisplayFields[0], QStringLiteral("PARTNER|Partner|10"));
    EXPECT_EQ(p.FilterParams, QStringList{"ID_PREDEK=-3"});
    p.PrepareLists();
    EXPECT_EQ(p.LookupDisplayFields()[0], QStringLiteral("PARTNER|Partner|10"));
    EXPECT_EQ(p.LookupFilterParams(), QStringList{"ID_PREDEK=-3"});

    // Assigning a list copies it.
    QStringList sort{"PARTNER"};
    p.setProperty("SortParams", sort);
    sort << QStringLiteral("ID_PARTNER");
    EXPECT_EQ(p.property("SortParams").toStringList(), QStringList{"PARTNER"});
}

TEST(LookupParams, ComponentsThatGoAwayAreForgotten)
{
    QWidget form;
    TQELLookupParams p(&form);
    auto* images = new TImageList(&form);
    auto* dialog = new QObject(&form);
    auto* edit = new QWidget(&form);
    p.setProperty("ImageList", QVariant::fromValue(images));
    p.SetLookupDialog(dialog);
    p.SetCurrentEdit(edit);
    EXPECT_EQ(p.GetImageList(), images);
    EXPECT_EQ(p.property("LookupDialog").value<QObject*>(), dialog);
    delete images;
    delete dialog;
    delete edit;
    EXPECT_EQ(p.GetImageList(), nullptr);
    EXPECT_EQ(p.GetLookupDialog(), nullptr);
    EXPECT_EQ(p.CurrentEdit(), nullptr);
}
