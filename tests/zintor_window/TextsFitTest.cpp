// The card import window in the font it uses: every text has the room it needs, also the
// longest texts the run writes into the action and row labels.

#include "WindowFixture.h"

#include "support/TextsFit.h"

#include <QLabel>

namespace zintorwindow {
namespace {

TEST_F(WindowTest, EveryTextFits)
{
    auto w = showWindow();   // unconnected: the message is answered
    w->Label4->setText(QStringLiteral("Import byl přerušen uživatelem"));
    w->Label5->setText(QStringLiteral("999999 z 999999"));
    w->Label5->show();
    EXPECT_EQ(testsupport::textsThatDoNotFit(w.get()), QStringList());
}

} // namespace
} // namespace zintorwindow
