// The command manager's status bar on the partner table of the Kelvor test database: panel
// layout, state picture and name, table name and record count.

#include "ManagerFixture.h"

#include <QImage>
#include <QPainter>

using ManagerStatusBar = ManagerFixture;

TEST_F(ManagerStatusBar, ABarGetsSevenPanelsAndKeepsWhatLiesBeyondThem)
{
    // Expected width of each of the seven panels the manager sets up, by panel index.
    const std::pair<int, int> widths[] = {{0, 19}, {1, 80}, {2, 50}, {3, 50}, {4, 90}, {5, 120}, {6, 50}};
    TStatusBar two(form);
    two.Panels().resize(2);
    // The two-panel bar is grown to seven, and panels 0 and 3 become owner-drawn.
    manager->SetStatusBar(&two);
    ASSERT_EQ(two.Panels().size(), 7u);
    for (const auto& [panel, width] : widths)
        EXPECT_EQ(two.Panels()[panel].Width, width) << "panel " << panel;
    EXPECT_EQ(two.Panels()[0].Style, psOwnerDraw);
    EXPECT_EQ(two.Panels()[0].Bevel, pbNone);
    EXPECT_EQ(two.Panels()[3].Style, psOwnerDraw);
    EXPECT_EQ(two.Panels()[4].Style, psText);

    TStatusBar nine(form);
    // A bar already holding nine panels keeps its count, and the text and width of panels 7 and 8
    // stay as the form set them.
    nine.Panels().resize(9);
    nine.Panels()[8].Text = QStringLiteral("vlastní");
    nine.Panels()[7].Width = 33;
    int drawnByForm = 0;
    // Counts how often the form's own draw handler runs after the manager has taken the bar.
    nine.OnDrawPanel = [&](TStatusBar*, QPainter&, int, const QRect&) { ++drawnByForm; };
    manager->SetStatusBar(&nine);
    ASSERT_EQ(nine.Panels().size(), 9u);
    EXPECT_EQ(nine.Panels()[8].Text, QStringLiteral("vlastní"));
    EXPECT_EQ(nine.Panels()[7].Width, 33);
    nine.resize(600, 24);
    (void)nine.grab();
    EXPECT_EQ(drawnByForm, 2);   // the form's own handler still runs for the drawn panels
    EXPECT_FALSE(two.OnDrawPanel);   // the first bar was given back
}

TEST_F(ManagerStatusBar, StateNameTablePictureAndCountFollowTheDataset)
{
    TStatusBar bar(form);
    bar.resize(600, 24);
    table->SetAliasName(QStringLiteral("PARTNER"));
    load([&] {
        manager->SetAvailableCommands({ciRefresh, ciEdit});
        manager->SetStatusBar(&bar);
        manager->SetCountRecords(true);
        manager->SetDataSource(source.get());
    });
    auto text = [&](int Panel) { return bar.Panels()[Panel].Text; };
    // The centre of the state picture.
    auto led = [&] {
        const QRect r = bar.PanelRect(0);
        return bar.grab().toImage().pixelColor(r.left() + 1 + 8, r.top() + 8);
    };
    table->open();
    EXPECT_EQ(text(1), QString());   // browsing has no name
    EXPECT_EQ(text(6), QStringLiteral("PARTNER"));
    // The count text picks its noun form from the number: 8 and 0 give "záznamů", 3 gives
    // "záznamy", 1 gives "záznam".
    EXPECT_EQ(text(4), QStringLiteral("8 záznamů "));
    const QColor browse = led();
    manager->ExecuteCommand(ciEdit, false);
    EXPECT_EQ(text(1), QStringLiteral("Editace"));
    const QColor edit = led();
    EXPECT_NE(browse, edit);
    table->cancel();

    const std::pair<const char*, const char*> counts[] = {{"ID_PARTNER = -5", "1 záznam "},
                                                          {"ID_PARTNER > 0", "3 záznamy "},
                                                          {"ID_PARTNER > 1000", "0 záznamů "}};
    for (const auto& [condition, shown] : counts) {
        table->GetFilter()->SetUserList(QStringList{QString::fromLatin1(condition)});
        // Refresh applies the new filter, and the count panel follows the rows it leaves.
        manager->ExecuteCommand(ciRefresh, false);
        EXPECT_EQ(text(4), QString::fromUtf8(shown)) << condition;
    }

    // Closing clears the count, shows the inactive name and changes the state picture away from
    // its browse colour.
    table->close();
    EXPECT_EQ(text(1), QStringLiteral("Neaktivní"));
    EXPECT_EQ(text(4), QString());
    EXPECT_NE(led(), browse);
    // The bar is released from the manager before the local bar is destroyed.
    manager->SetStatusBar(nullptr);
}
