// The lookup window as the lookup dialog component finds it: its components by name, its
// caption and first size, the widths it allows, its speed buttons' pictures.

#include "LookupWindowFixture.h"

#include "controls/widgets/QEL_Glyphs.h"
#include "support/TextsFit.h"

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

namespace lookupwin {

// The window's own speed buttons show the library's pictures and no text, keep their hints and
// states, and every text of the window fits its room.
TEST_F(LookupWindowTest, ItsSpeedButtonsShowTheLibrarysPicturesAndNoText)
{
    prepareQuery(SupplierSql, SupplierColumns);
    show();
    const struct {
        TQELSpeedButton* button;
        const char* glyph;
        const char* hint;
        int groupIndex;
        bool allowAllUp;
        bool enabled;
    } buttons[] = {
        {window->SB_Duplic, "DB_DUPLICATE", "Zkopírovat záznam|", 0, false, true},
        {window->SB_Insert, "DB_INSERT", "Vložit záznam|", 0, false, true},
        {window->SB_Delete, "DB_DELETE", "Zrušit záznam|", 0, false, true},
        {window->SB_Edit, "DB_EDIT", "Editovat záznam|", 0, false, true},
        {window->SB_Favourite, "FAVOURITE", "Oblíbené", 3, true, true},
        {window->TBHelp, "HELP", "Nápověda", 0, false, false},
        {window->SB_InText, "SEARCHINTEXT", "Hledat kdekoliv v textu...", 1, true, true},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        const QImage library = QELGlyph(QLatin1String(b.glyph)).toImage();
        ASSERT_FALSE(library.isNull()) << b.glyph;
        EXPECT_EQ(b.button->GetGlyph().toImage().convertToFormat(library.format()), library);
        EXPECT_FALSE(b.button->CurrentGlyphImage().isNull());
        EXPECT_EQ(b.button->text(), QString());
        EXPECT_EQ(b.button->GetHint(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->GetGroupIndex(), b.groupIndex);
        EXPECT_EQ(b.button->GetAllowAllUp(), b.allowAllUp);
        EXPECT_EQ(b.button->isEnabled(), b.enabled);
        EXPECT_FALSE(b.button->GetDown());
        EXPECT_TRUE(b.button->isVisible());
    }
    EXPECT_EQ(window->SB_InText->GetLayout(), TQELSpeedButton::blGlyphRight);
    // No speed button of the window shows a text, the command buttons' neither.
    for (const TQELSpeedButton* b : window->findChildren<TQELSpeedButton*>())
        EXPECT_EQ(b->text(), QString()) << b->objectName().toStdString();
    EXPECT_EQ(testsupport::textsThatDoNotFit(window), QStringList());
}

// Clicked, favourites and search anywhere go down and do their work, and up again undo it;
// the help button, disabled, does nothing.
TEST_F(LookupWindowTest, ItsPictureButtonsDoTheirCommandsWhenClicked)
{
    prepareQuery(QStringLiteral("select ID_PARTNER, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, OBLIBENE\nfrom PARTNER"),
                 SupplierColumns);
    show();
    testsupport::ScriptedAnswers answers;
    const QColor normal = window->SearchEditColor();
    const auto favourites = [&] { return rows() == 1 && current() == QStringLiteral("ALFAVET"); };
    const auto anywhere = [&] {
        return window->QuickFilter->Partial() && window->SearchEditColor() == QColor(0xC9, 0xFA, 0xF9);
    };
    const auto nothing = [&] {
        return rows() == 33 && !window->QuickFilter->Partial() && window->SearchEditColor() == normal;
    };
    const struct {
        TQELSpeedButton* button;
        std::function<bool()> down;   // what a click does
        bool staysUp;
    } cases[] = {
        {window->SB_Favourite, favourites, false},
        {window->SB_InText, anywhere, false},
        {window->TBHelp, nothing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        ASSERT_TRUE(nothing());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(c.button->GetDown(), !c.staysUp);
        EXPECT_TRUE(c.down());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_FALSE(c.button->GetDown());
        EXPECT_TRUE(nothing());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(answers.shown.empty());
    }
}

} // namespace lookupwin
