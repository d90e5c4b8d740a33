#pragma once
// The card import window ready for the supplier picker: connected to a fresh Kelvor test
// database (suppliers 1 ALFAVET, 2 BIOFARM, 3 ŽIVA), active, so that the focus moves as a user
// moves it; a supplier typed into the picker; the order codes a run recorded.

#include "RunWindow.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"

#include <QDialog>

namespace zintorwindow {

// Clicks into the supplier edit and replaces its text with the typed one.
inline void typeInto(TQELDBLookupEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The same, then leaves the edit by Tab; false when a window opened meanwhile (it is closed
// without a choice).
inline bool typeSupplier(TFrmImport& w, const QString& text)
{
    const bool windowOpened = onModal<QDialog>([](QDialog* d) { d->reject(); },
                                               [&] {
                                                   typeInto(w.E_Dodavatel, text);
                                                   QTest::keyClick(w.E_Dodavatel, Qt::Key_Tab);
                                               });
    QApplication::processEvents();
    return !windowOpened;
}

class SupplierPicker : public RunWindow {
protected:
    // A connected window, active, so that the focus moves as a user moves it.
    std::unique_ptr<TFrmImport> activeWindow()
    {
        auto w = readyWindow();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Supplier, its code and order code of each VARIANTA_PARTNER row of the imported cards.
    QStringList supplierCodes()
    {
        return rows(QStringLiteral("select P.ID_PARTNER, P.PARTNER, V.VARIANTA, P.OBJEDNACI_KOD from VARIANTA_PARTNER P "
                                   "join VARIANTA V on V.ID_VARIANTA=P.ID_VARIANTA where V.VARIANTA starting with 'W' "
                                   "order by V.VARIANTA"));
    }
};

} // namespace zintorwindow
