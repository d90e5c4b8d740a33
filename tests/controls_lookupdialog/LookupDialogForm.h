#pragma once
// A form like the card import's supplier picker on the Kelvor test database ("DestDB", a fresh
// copy per test): the supplier edit E_Dodavatel with the supplier lookup LPPartner served by
// the lookup dialog component QELDBLookupDialog1, another edit after it; shown and active.
// Message boxes are answered and noted.
//
// The test database's suppliers (ID_PREDEK=-3): 1 ALFAVET, 2 BIOFARM, 3 ŽIVA; the tests add
// their own rows where a case needs them.

#include "controls/lookup/QELDBLookupDialog.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/KelvorPartners.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"
#include "support/SupplierLookup.h"
#include "support/UserInput.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace lookupdialog {

// The values the supplier lookup hands back, as OnLookup got them.
struct LookupCall {
    QStringList Columns;
    QStringList Values;
};


struct SupplierForm {
    testsupport::ScriptedAnswers boxes;
    QWidget window;
    TQELLookupParams* LPPartner = new TQELLookupParams(&window);
    TQELDBLookupDialog* dialog = new TQELDBLookupDialog(&window);
    TQELDBLookupEdit* edit = new TQELDBLookupEdit(&window);
    QLineEdit* next = new QLineEdit(&window);
    QList<LookupCall> calls;

    SupplierForm()
    {
        window.setObjectName(QStringLiteral("FormImport"));
        window.resize(300, 120);
        dialog->setObjectName(QStringLiteral("QELDBLookupDialog1"));
        dialog->DataSetType = dstTable;
        dialog->SetMaxWidth(1227);
        edit->setObjectName(QStringLiteral("E_Dodavatel"));
        edit->move(10, 10);
        next->setGeometry(10, 40, 121, 21);
        testsupport::setSupplierLookup(*LPPartner);
        LPPartner->OnLookup = [this](QObject*, DataSet*, const QStringList& c, const QStringList& v) {
            calls << LookupCall{c, v};
        };
        edit->SetLookupDialog(dialog);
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

    // While `during` runs, `act` works in the lookup window that opens modally (and must
    // close it); false when none opened.
    static bool inLookupWindow(const std::function<void(TQELLookupDialog32*)>& act, const std::function<void()>& during)
    {
        return testsupport::onModal<TQELLookupDialog32>(act, during);
    }

    void clickButton() { QTest::mouseClick(edit->Button()->Button(), Qt::LeftButton); }
};

// The supplier lookup as a query with a note column after the name, shown in the window's
// memo pane, or with "R" as rich text in its rich-text pane.
inline void useQueryWithNote(SupplierForm& form, bool richText)
{
    form.edit->DataSetType = dstQuery;
    form.LPPartner->SQL = QStringList{
        "select ID_PARTNER, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_TRIDA_PARTNERA,",
        "cast('<b>' || coalesce(ULICE, '-') || '</b>' as blob sub_type text) as POZNAMKA", "from PARTNER"};
    form.LPPartner->DisplayFields = QStringList{"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51",
                                                QStringLiteral("POZNAMKA|Poznámka|20") + (richText ? "|R" : "")};
}

// What a lookup window shows: the titles of its visible columns, in order.
inline QStringList shownTitles(TQELLookupDialog32* w)
{
    QStringList titles;
    TQELDBGrid* grid = w->GrdLookup;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// The values of a field over the rows the lookup window's dataset holds now.
inline QStringList shownValues(TQELLookupDialog32* w, const QString& field = QStringLiteral("PARTNER"))
{
    QStringList values;
    DataSet* ds = w->LookupDataSet();
    if (!ds || !ds->active())
        return values;
    const QByteArray at = ds->bookmark();
    ds->first();
    while (!ds->eof()) {
        values << ds->fieldByName(field).asString();
        ds->next();
    }
    if (!at.isEmpty())
        ds->gotoBookmark(at);
    return values;
}

// The Kelvor test database as DestDB (KelvorPartners), with suppliers added by the cases.
class LookupDialogTest : public KelvorPartners {
protected:
    void addSupplier(int id, const QString& code, const QString& name, int group = 1)
    {
        testsupport::addSupplier(*db, id, code, name, group);
    }
    // A contact of a partner, as the detail query of a lookup shows it.
    void addContact(int id, int partner, int type, QString contact)
    {
        contact.replace(QLatin1Char('\''), QStringLiteral("''"));
        db->execute(QStringLiteral("insert into PARTNER_KONTAKT (ID_PARTNER_KONTAKT, ID_PARTNER, ID_TYP_KONTAKTU, KONTAKT) "
                                   "values (%1, %2, %3, '%4')")
                        .arg(id)
                        .arg(partner)
                        .arg(type)
                        .arg(contact));
    }
};

} // namespace lookupdialog
