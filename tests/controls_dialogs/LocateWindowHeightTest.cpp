// The locate window is taller on a 120 dpi screen, as the desktop's text dpi says.

#include "support/KelvorPartners.h"
#include "controls/dialogs/QELDBLocateDialog.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"

#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>

namespace {

// The height of the locate window the component opens on the partner table, on a screen whose
// text dpi is `dpi` (0: as the screen says).
int openedHeight(DataSource* source, int dpi)
{
    const QByteArray was = qgetenv("QT_FONT_DPI");
    const auto restore = qScopeGuard([&] {
        if (was.isNull())
            qunsetenv("QT_FONT_DPI");
        else
            qputenv("QT_FONT_DPI", was);
    });
    if (dpi)
        qputenv("QT_FONT_DPI", QByteArray::number(dpi));
    else
        qunsetenv("QT_FONT_DPI");
    TQELDBLocateDialog locate;
    locate.SetDataSource(source);
    locate.Execute();
    TDlgLocate* w = locate.LocateForm();
    if (!w)
        return -1;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    const int height = w->height() - w->menuBar()->height();
    w->close();
    return height;
}

class LocateWindowHeight : public KelvorPartners {};

} // namespace

TEST_F(LocateWindowHeight, IsTwentyFourPixelsMoreOnA120DpiScreen)
{
    table->open();
    const int normal = openedHeight(source.get(), 96);
    ASSERT_GT(normal, 0);
    EXPECT_EQ(openedHeight(source.get(), 120), normal + 24);
    EXPECT_EQ(openedHeight(source.get(), 0), normal) << "the test screen has 96 dpi";
    EXPECT_EQ(openedHeight(source.get(), 144), normal);
}
