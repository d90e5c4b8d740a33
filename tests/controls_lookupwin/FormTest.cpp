// The lookup window as the lookup dialog component finds it: its components by name, its
// caption and first size, the widths it allows.

#include "LookupWindowFixture.h"

#include <QScreen>

namespace lookupwin {

TEST_F(LookupWindowTest, TheComponentFindsEveryPartByName)
{
    const char* names[] = {"DataToolBar", "SBAutoSearch", "SBSearch", "SB_Duplic", "SB_Insert", "SB_Delete", "SB_Edit",
                           "SB_Favourite", "Panel1", "TBHelp", "Panel2", "PnlLookup", "Lbl_HledejZnaky", "SB_InText",
                           "EdLookup", "PnlBack", "GrdLookup", "SplitLookup", "GrdDetail", "RichViewLookup",
                           "MemoLookup", "Panel4", "Panel7", "PnlApply", "BtnApply", "PnlButtons", "BtnOk",
                           "BtnCancel", "PnlBackUserBtns", "QryLookup", "TblLookup", "QryDetail", "SortDialog",
                           "QuickFilter", "DBManager", "DBCommands"};
    for (const char* name : names)
        EXPECT_NE(window->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(window->objectName(), "QELLookupDialog32");
    EXPECT_EQ(window->windowTitle(), "Vyhledání hodnoty");
    EXPECT_EQ(window->size(), QSize(362, 340));
    EXPECT_EQ(window->MinWidth, 362);
    const int screen = window->ScreenWidth();
    EXPECT_EQ(window->MaxWidth, screen - 2 * TQELLookupDialog32::FrameWidth() - window->ScrollBarWidth() - 20);
    EXPECT_EQ(window->QryLookup->GetAliasName(), "QrySearch");
    EXPECT_EQ(window->TblLookup->GetAliasName(), "TblLookup");
    EXPECT_EQ(window->BtnApply->text(), "P&oužít");
    EXPECT_EQ(window->BtnCancel->text(), "Storno");
    EXPECT_TRUE(window->BtnOk->isDefault());
}

} // namespace lookupwin

namespace lookupwin {

TEST_F(LookupWindowTest, TheSearchEditFillsTheWidthOfTheWindow)
{
    prepareTable();
    show();
    for (int width : {window->width(), 700}) {
        window->resize(width, window->height());
        QApplication::processEvents();
        EXPECT_EQ(window->EdLookup->geometry().right() + 1, window->PnlLookup->width() - 5) << width;
        EXPECT_EQ(window->Panel1->geometry().right() + 1, window->DataToolBar->width()) << width;
    }
}

TEST_F(LookupWindowTest, ASearchAnywhereTextGivenAtTheStartIsAppliedInThatMode)
{
    prepareQuery(SupplierSql, SupplierColumns);
    // As the component hands over the edit's mode and text before it shows the window.
    window->SB_InText->SetDown(true);
    window->QuickFilter->SkipNextTick();
    window->EdLookup->setText(QStringLiteral("FAR"));
    show();
    EXPECT_EQ(window->SearchEditColor(), QColor(0xC9, 0xFA, 0xF9));
    EXPECT_TRUE(window->QuickFilter->Partial());
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    EXPECT_EQ(current(), "BIOFARM");
}

TEST_F(LookupWindowTest, TheComponentHearsWhenTheWindowGoes)
{
    QList<TQELLookupDialog32*> gone;
    window->OnFormDestroy = [&](TQELLookupDialog32* Sender) { gone << Sender; };
    TQELLookupDialog32* w = window;
    delete window.data();
    EXPECT_EQ(gone, QList<TQELLookupDialog32*>{w});
}

} // namespace lookupwin
