#pragma once
// A command manager on an active owner form over the partner table of the Kelvor test
// database, with every batch of command states it sends recorded.

#include "support/KelvorPartners.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include <QTest>
#include <QWidget>
#include <vector>

class ManagerFixture : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        form = new QWidget;
        form->resize(300, 200);
        manager = new TQELDBManagerPlus(form);
        manager->OnUpdateCommandsState = [this](QObject*, const TCommandsState& States) { sent.push_back(States); };
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        delete form;
        KelvorPartners::TearDown();
    }

    // The lookup window's manager: eight navigation and table commands, a sort dialog.
    void setUpAsLookupWindow()
    {
        load([this] {
            manager->SetAvailableCommands({ciSort, ciRefresh, ciFirst, ciPriorSet, ciPrior, ciNext, ciNextSet, ciLast});
            manager->SetOwnerStatus(osBrowser);
            manager->SetSortDialog(&sortDialog);
            manager->SetDataSource(source.get());
        });
    }
    // Sets the properties as a form being built does.
    void load(const std::function<void()>& SetProperties)
    {
        manager->BeginLoading();
        SetProperties();
        manager->Loaded();
    }
    // Lets a batch that waits for the event loop go.
    static void settle() { QCoreApplication::processEvents(); }
    // Clicks a command button as a user does and lets the states follow.
    static void click(TQELDBCommands& Commands, TNavigateBtn Button)
    {
        QTest::mouseClick(Commands.ButtonRegistry().Get(Button), Qt::LeftButton);
        settle();
    }
    // Replaces a text control's text by typing, as a user does.
    static void retype(QWidget* Edit, const QString& Text)
    {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }

    QWidget* form = nullptr;
    TQELDBManagerPlus* manager = nullptr;
    TQELDBSortDialog sortDialog;
    std::vector<TCommandsState> sent;
};
