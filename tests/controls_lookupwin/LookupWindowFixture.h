#pragma once
// The lookup window on the Kelvor test database ("DestDB", a fresh copy per test), set up as
// the lookup dialog component sets it up for the card import's supplier picker: the table
// PARTNER with the suppliers (ID_PREDEK=-3), sorted by PARTNER, the columns Partner, Název and
// Identifikátor, every other field hidden. Besides the three suppliers of the test database
// (ALFAVET, the only favourite, BIOFARM, ŽIVA) the copy holds 30 more, DOD01 to DOD30.
//
// The buttons' handlers, which the component connects, are stand-ins that count the clicks.

#include "controls/lookup/QELDBLookupDialog.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedAnswers.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace lookupwin {

// The Kelvor test database with 30 more suppliers, so that paging shows.
inline QString supplierRows()
{
    QString rows;
    for (int i = 1; i <= 30; ++i)
        rows += QStringLiteral("insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, "
                               "AKTIVNI, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O) values "
                               "(%1, -3, 'DOD%2', 'Dodavatel %2', '9%2', 'A', 'N', 1, 1, 1);\n")
                    .arg(100 + i)
                    .arg(i, 2, 10, QChar(u'0'));
    return rows + QStringLiteral("commit;\n");
}

// Lets the event loop run until cond holds (or a generous deadline passes).
inline bool waitUntil(const std::function<bool()>& cond, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// One column of the lookup: field, title, width in characters.
struct Column {
    QString Field;
    QString Title;
    int Width;
    int Tag = 0;   // -15: a memo of rich text
};

inline const QString SupplierSql = QStringLiteral("select ID_PARTNER, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ULICE\nfrom PARTNER");

inline const QList<Column> SupplierColumns{
    {"PARTNER", "Partner", 10}, {"PARTNER_NAZEV", "Název", 51}, {"IDENTIFIKATOR", "Identifikátor", 11}};

class LookupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("kelvor.fdb"));
        ASSERT_TRUE(testsupport::copyKelvorDatabase(path, false, supplierRows()));
        db = std::make_unique<Database>(QStringLiteral("DestDB"));
        testsupport::setFirebirdAlias(*db, path);
        window = new TQELLookupDialog32;
        QObject::connect(window->BtnOk, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(window->BtnCancel, &QPushButton::clicked, [this] { ++cancels; });
        QObject::connect(window->BtnApply, &QPushButton::clicked, [this] { ++applies; });
    }
    void TearDown() override
    {
        delete window.data();
        db.reset();
    }

    // The supplier table as the component prepares it for a lookup.
    void prepareTable(const QList<Column>& columns = SupplierColumns, const QString& table = "PARTNER",
                      const QStringList& filter = {"ID_PREDEK=-3"}, const QString& uniqueField = "ID_PARTNER")
    {
        TQELTable* t = window->TblLookup;
        window->SrcLookup->setDataSet(t);
        t->setDatabaseName(QStringLiteral("DestDB"));
        t->SetTableName(table);
        t->ViewPrefix.clear();
        t->GetSort()->SetUniqueField(uniqueField);
        t->GetSort()->InitExtendedIndex(TSortParams::eiAuto);
        t->GetFilter()->Params() = filter;
        t->GetSort()->UserList() = QStringList{columns.front().Field};
        t->GetSort()->Changed = true;
        t->GetFilter()->SetActive(true);
        t->GetSort()->SetActive(true);
        t->disableControls();
        t->open();
        showColumns(t, columns);
        t->enableControls();
    }
    // A query as the lookup dataset (its SQL text given, one clause a line).
    void prepareQuery(const QString& sql, const QList<Column>& columns, const QStringList& filter = {"ID_PREDEK=-3"})
    {
        TQELQuery* q = window->QryLookup;
        window->SrcLookup->setDataSet(q);
        q->setDatabaseName(QStringLiteral("DestDB"));
        q->SetSQL(sql.split(u'\n'));
        q->GetFilter()->Params() = filter;
        q->GetSort()->UserList() = QStringList{columns.front().Field};
        q->GetFilter()->Changed = true;
        q->GetSort()->Changed = true;
        q->GetFilter()->SetActive(true);
        q->GetSort()->SetActive(true);
        q->disableControls();
        q->open();
        showColumns(q, columns);
        q->enableControls();
    }
    static void showColumns(DataSet* ds, const QList<Column>& columns)
    {
        for (int i = 0; i < ds->fieldCount(); ++i)
            ds->field(i)->setVisible(false);
        for (int i = 0; i < columns.size(); ++i) {
            Field& f = ds->fieldByName(columns[i].Field);
            f.setDisplayLabel(columns[i].Title);
            f.setDisplayWidth(columns[i].Width);
            f.setTag(columns[i].Tag);
            f.setIndex(i);
            f.setVisible(true);
        }
    }

    // Shows the window as a non-modal lookup does, with the component's widths, and makes it
    // the active window.
    void show(bool autoResize = true)
    {
        window->AutoResize = autoResize;
        window->SetMinWidth(380);
        window->ShowLookup();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->EdLookup->setFocus();
        QApplication::processEvents();
    }

    DataSet* lookup() const { return window->LookupDataSet(); }
    QString current(const char* field = "PARTNER") const { return lookup()->fieldByName(field).asString(); }
    // The user types into the focused widget, key by key.
    static void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // The rows the lookup shows now, counted by the database.
    qint64 rows() const { return lookup()->recordCount(); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QPointer<TQELLookupDialog32> window;
    int oks = 0;
    int cancels = 0;
    int applies = 0;
};

} // namespace lookupwin
