// The price-only option and the options the job reads from the window.

#include "WindowFixture.h"

#include "zintor/Info.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

namespace zintorwindow {
namespace {

TEST(WindowOptions, PriceOnlyClearsAndLocksTheGroupAndVatOptionsAndTheSupplier)
{
    TFrmImport w;
    const QList<QCheckBox*> locked{w.DelU, w.DelL, w.DelV, w.DelM, w.DelO, w.SklL, w.SklV, w.SklM, w.SklO, w.OptDPH};
    for (QCheckBox* box : locked)
        box->click();
    w.CB_PlatceDPH->click();
    w.SupplierID = 7;
    EXPECT_TRUE(w.DeleteGroup(TCardGroup::Procedures));
    EXPECT_TRUE(w.StoreGroup(TCardGroup::Other));

    w.OptCeny->click();
    EXPECT_TRUE(w.PricesOnly());
    EXPECT_EQ(w.SupplierID, -1);
    for (QCheckBox* box : locked) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    for (const TCardGroupInfo& g : CardGroups) {
        EXPECT_FALSE(w.DeleteGroup(g.Group));
        EXPECT_FALSE(w.StoreGroup(g.Group));
    }
    EXPECT_TRUE(w.CB_PlatceDPH->isEnabled() && w.CB_PlatceDPH->isChecked());
    EXPECT_TRUE(w.CB_KatalogoveCeny->isEnabled());

    w.OptCeny->click();
    EXPECT_FALSE(w.PricesOnly());
    for (QCheckBox* box : locked) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(w.SupplierID, -1);
}

TEST(WindowOptions, EachGroupAnswersFromItsOwnBoxes)
{
    TFrmImport w;
    const struct {
        TCardGroup group;
        QCheckBox* del;
        QCheckBox* store;
    } cases[] = {{TCardGroup::Drugs, w.DelL, w.SklL},
                 {TCardGroup::Vaccines, w.DelV, w.SklV},
                 {TCardGroup::Material, w.DelM, w.SklM},
                 {TCardGroup::Other, w.DelO, w.SklO},
                 {TCardGroup::Procedures, w.DelU, nullptr}};
    for (const auto& c : cases) {
        c.del->setChecked(true);
        if (c.store)
            c.store->setChecked(true);
        for (const auto& other : cases) {
            EXPECT_EQ(w.DeleteGroup(other.group), other.group == c.group) << c.del->objectName().toStdString();
            EXPECT_EQ(w.StoreGroup(other.group), other.group == c.group && c.store) << c.del->objectName().toStdString();
        }
        c.del->setChecked(false);
        if (c.store)
            c.store->setChecked(false);
    }
}

TEST(WindowOptions, InformaceShowsTheTableDescriptionModallyAndFreesIt)
{
    TFrmImport w;
    QPointer<TFrmInfo> shown;
    EXPECT_TRUE(onModal<TFrmInfo>(
        [&](TFrmInfo* info) {
            shown = info;
            info->reject();
        },
        [&] { w.Button1->click(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
} // namespace zintorwindow
