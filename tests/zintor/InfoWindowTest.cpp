// The window that describes the supplier product table.

#include "support/TextsFit.h"
#include "zintor/Info.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(InfoWindow, ListsTheColumnsAndFreesItselfWhenClosed)
{
    QPointer<TFrmInfo> w = new TFrmInfo;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Informace o souboru pro import"));
    EXPECT_EQ(w->size(), QSize(580, 416));

    QTreeWidget* list = w->ListView1;
    ASSERT_EQ(list->columnCount(), 5);
    const int widths[] = {100, 32, 50, 72, 322};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->columnWidth(i), widths[i]);
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

    QStringList captions;
    for (QLabel* l : w->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(captions, (QStringList{"Název pole", "Typ", "Velikost", "Vyžadované", "Popis"}));

    ASSERT_EQ(list->topLevelItemCount(), 28);
    QStringList fields;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->text(0).isEmpty())
            fields << list->topLevelItem(i)->text(0);
    EXPECT_EQ(fields, (QStringList{"KOD_SUKL", "NAZEV", "DPH", "SKUPINA", "VZTEKLINA", "ODCERVENI", "OBJ_KOD", "CAR_KOD", "VYR",
                                   "VYR_NAZ", "MJ_SKLAD", "MJ_VYDEJ", "PREVOD", "CENA"}));
    const QTreeWidgetItem* first = list->topLevelItem(0);
    EXPECT_EQ((QStringList{first->text(0), first->text(1), first->text(2), first->text(3), first->text(4)}),
              (QStringList{"KOD_SUKL", "A", "5", "Ano", "Kód SUKL"}));
    EXPECT_EQ(list->topLevelItem(2)->text(4), QStringLiteral("přidat na konec i balení)"));
    EXPECT_EQ(list->topLevelItem(24)->text(4), QStringLiteral("Nákupní cena pro lékaře za MJ_SKLAD, pokud je vyplněna "));

    w->show();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Every caption and every cell of the description has the room it needs, a line under a row
// included (it must not cover the underscores of "KOD_SUKL").
TEST(InfoWindow, EveryTextFits)
{
    TFrmInfo w;
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::textsThatDoNotFit(&w), QStringList());
}

} // namespace
