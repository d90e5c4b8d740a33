#pragma once
// A form like the card import's supplier picker on the Kelvor test database: the unbound
// supplier edit with the supplier lookup (LPPartner), another edit after it and a button,
// shown and active. The lookup window is a test double of the dialog component: it notes each
// time it is shown and the search text it got, shows a real modal window for a moment, and
// hands back the row it was given (none: the user cancels). Message boxes are answered.

#include "controls/lookupedit/QEL_DB_Controls_LookupDialogIntf.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "support/KelvorPartners.h"
#include "support/ScriptedAnswers.h"
#include "support/SupplierLookup.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class FakeLookupDialog : public QObject, public TLookupDialogIntf {
    Q_OBJECT
    Q_INTERFACES(TLookupDialogIntf)

public:
    using QObject::QObject;

    QStringList SearchTexts;   // one per window shown
    QStringList ChosenRow;     // the row handed back; empty: cancelled
    int Registered = 0;

    void SetLookupEdit(TQELDBLookupEdit* Edit) override { FEdit = Edit; }
    bool Execute() override
    {
        QString pending = std::exchange(FEdit->PendingSearchText(), QString());
        SearchTexts << (pending.isEmpty() ? FEdit->GetEditValue() : pending);
        {
            QDialog window(FEdit->window());
            auto* search = new QLineEdit(&window);
            search->setFocus();
            const bool chosen = !ChosenRow.isEmpty();
            QTimer::singleShot(0, &window, [&] { chosen ? window.accept() : window.reject(); });
            window.exec();
        }
        if (ChosenRow.isEmpty() || !FEdit)
            return false;
        FEdit->GetLookupParams()->ResultValues() = ChosenRow;
        FEdit->AssignLookupResult();
        return true;
    }
    void RegisterClient(QObject*) override { ++Registered; }
    void UnregisterClient(QObject*) override {}

private:
    QPointer<TQELDBLookupEdit> FEdit;
};

// The values the supplier lookup hands back, as OnLookup got them.
struct LookupCall {
    QStringList Columns;
    QStringList Values;
};

struct SupplierForm {
    testsupport::ScriptedAnswers boxes;   // an error box is noted, never waited for
    QWidget window;
    TQELLookupParams* LPPartner = new TQELLookupParams(&window);
    FakeLookupDialog* dialog = new FakeLookupDialog(&window);
    TQELDBLookupEdit* edit = new TQELDBLookupEdit(&window);
    QLineEdit* next = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Import"), &window);
    QList<LookupCall> calls;
    int exits = 0;

    SupplierForm()
    {
        window.resize(300, 120);
        edit->setObjectName(QStringLiteral("E_Dodavatel"));
        edit->move(10, 10);
        next->setGeometry(10, 40, 121, 21);
        button->move(10, 70);
        testsupport::setSupplierLookup(*LPPartner);
        LPPartner->ImageDrawField = QStringLiteral("PARTNER");
        LPPartner->SetLookupDialog(dialog);
        LPPartner->OnLookup = [this](QObject*, DataSet*, const QStringList& c, const QStringList& v) {
            calls << LookupCall{c, v};
        };
        edit->OnExit = [this](QObject*) { ++exits; };
        edit->SetLookupParams(LPPartner);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Events done and the form active again (after the lookup window closed).
    void settle() { testsupport::activateAgain(window); }

    // The user types a text into the emptied supplier edit.
    void type(const QString& text) { testsupport::retype(edit, text); }

    static void typeInto(QWidget* w, const QString& text) { testsupport::typeInto(w, text); }
};

// The context menu of a widget (an edit, a text area's viewport), as a right click opens it.
inline QMenu* openContextMenu(QWidget* Widget)
{
    const QPoint at = Widget->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, Widget->mapToGlobal(at));
    QApplication::sendEvent(Widget, &e);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's item of a standard edit command (shown with its shortcut).
inline QAction* menuItem(QMenu* Menu, QKeySequence::StandardKey Key)
{
    const QString shortcut = QKeySequence(Key).toString(QKeySequence::NativeText);
    for (QAction* a : Menu->actions())
        if (a->text().endsWith(shortcut))
            return a;
    return nullptr;
}

// Clicks the item; the menu closes (a disabled item leaves it open: Escape closes it).
inline void clickItem(QMenu* Menu, QAction* Item)
{
    const QPointer<QMenu> menu(Menu);
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
    if (menu && menu->isVisible())
        QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
}
