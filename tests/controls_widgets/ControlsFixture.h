#pragma once
// A grid on the partner table of the Kelvor test database (a fresh copy per test, its partners
// replaced by these) and of a folder of FoxPro tables, on a form that records the component
// messages it is sent.
//
//   ID  PARTNER  PARTNER_NAZEV  ID_TRIDA_PARTNERA  KOEFICIENT_L
//   1   ADAM     Adam            1                 1.5
//   2   BACH     Bach            2                 2.5
//   3   BILY     Bílý           -1                 (null)
//   4   NOVACEK  Nováček         4                 (null)
//   5   NOVAK    Novák           5                 (null)
//   6   OHARA    O'Hara          6                 (null)
//   7   NOVOTNY  novotný         7                 (null)
//   8   ZAK      Žák             (null)            (null)

#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedAnswers.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace controls {

// The partners of the table above, put into the Kelvor test database.
inline const QString& partnerRows()
{
    static const QString rows = QString::fromUtf8(R"(
delete from PARTNER;
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA, KOEFICIENT_L) values (1, 'ADAM', 'Adam', 1, 1.5);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA, KOEFICIENT_L) values (2, 'BACH', 'Bach', 2, 2.5);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) values (3, 'BILY', 'Bílý', -1);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) values (4, 'NOVACEK', 'Nováček', 4);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) values (5, 'NOVAK', 'Novák', 5);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) values (6, 'OHARA', 'O''Hara', 6);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA) values (7, 'NOVOTNY', 'novotný', 7);
insert into PARTNER (ID_PARTNER, PARTNER, PARTNER_NAZEV) values (8, 'ZAK', 'Žák');
)");
    return rows;
}

// The folder of FoxPro tables, written once per test program.
class Files {
public:
    static Files& instance()
    {
        static Files f;
        return f;
    }
    bool ready() const { return ready_; }
    QString dbfDir() const { return dir_.filePath("dbf"); }

private:
    Files()
    {
        QDir(dir_.path()).mkdir("dbf");
        ready_ = testsupport::writeDbf(dir_.filePath("dbf/PARTNER.DBF"),
                                       "ID_PARTNER N(5,0); PARTNER_NA C(51); ID_TRIDA N(5,0)",
                                       "[(1, 'Adam', 1), (2, 'Bach', 2), (3, 'Bílý', -1), (4, 'Nováček', 4),"
                                       " (5, 'Novák', 5), (6, \"O'Hara\", 6), (7, 'novotný', 7), (8, 'Žák', None)]");
    }

    QTemporaryDir dir_;
    bool ready_ = false;
};

// The form: owner of the grid and the quick filter; keeps the component messages it gets.
class Form : public QWidget {
public:
    QList<DataSet*> applied;   // the datasets of message 48288, in order

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(TQuickFilterAppliedEvent::Number)) {
            applied.append(static_cast<TQuickFilterAppliedEvent*>(e)->GetDataSet());
            return true;
        }
        return QWidget::event(e);
    }
};

// Lets the event loop run until cond holds (or a generous deadline passes).
inline bool waitUntil(const std::function<bool()>& cond, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// Types into the widget that has the focus, key by key, as the user does.
inline void typeText(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Files::instance().ready());
        ASSERT_TRUE(kelvorDir.isValid());
        const QString kelvor = kelvorDir.filePath(QStringLiteral("kelvor.fdb"));
        ASSERT_TRUE(testsupport::copyKelvorDatabase(kelvor, false, partnerRows()));
        db = std::make_unique<Database>(QStringLiteral("KelvorDB"));
        testsupport::setFirebirdAlias(*db, kelvor);
        dbf = std::make_unique<Database>(QStringLiteral("PartnerDBF"));
        testsupport::setDesktopAlias(*dbf, Files::instance().dbfDir());
        form = std::make_unique<Form>();
        form->resize(640, 400);
        grid = new TQELDBGrid(form.get());
        grid->setGeometry(0, 0, 640, 400);
        grid->SetOptions(TQELDBGridOptions::fromInt(vgTitles | vgIndicator | vgColumnResize | vgColLines | vgRowLines
                                                    | vgSortMark | vgTitleButton | vgClickSort));
    }
    void TearDown() override
    {
        form.reset();
        source.reset();
        query.reset();
        table.reset();
        db.reset();
        dbf.reset();
    }

    // A TQELTable on PARTNER of `alias`, shown in the grid, the grid active on the form.
    void showTable(const QString& alias = QStringLiteral("KelvorDB"), const QString& sortBy = QString())
    {
        showTableOf(alias, QStringLiteral("PARTNER"), QStringLiteral("ID_PARTNER"), sortBy);
    }
    // A TQELTable on `name` of `alias`, ordered by `sortBy` and then its unique field.
    void showTableOf(const QString& alias, const QString& name, const QString& unique, const QString& sortBy)
    {
        makeTable(alias, name, unique, sortBy);
        table->OpenCounted();
        show(table.get());
    }
    // The same table, still closed.
    void makeTable(const QString& alias, const QString& name, const QString& unique, const QString& sortBy = QString())
    {
        table = std::make_unique<TQELTable>();
        table->setDatabaseName(alias);
        table->SetTableName(name);
        table->GetSort()->SetUniqueField(unique);
        if (!sortBy.isEmpty())
            table->GetSort()->UserList() = QStringList{sortBy};
        table->GetSort()->Changed = true;
        table->ApplyParams();
    }
    void showQuery(const QString& alias = QStringLiteral("KelvorDB"), const QString& sql = QStringLiteral("select * from PARTNER"))
    {
        query = std::make_unique<TQELQuery>();
        query->setDatabaseName(alias);
        query->SetSQL({sql});
        query->OpenCounted();
        show(query.get());
    }
    void show(DataSet* ds)
    {
        source = std::make_unique<DataSource>(ds);
        grid->SetDataSource(source.get());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        grid->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == grid; }));
    }
    int column(const QString& field) const { return grid->Model()->FieldColumn(field); }
    void selectColumn(const QString& field)
    {
        grid->setCurrentIndex(grid->Model()->index(std::max(0, grid->Model()->CurrentRow()), column(field)));
    }
    // The texts of one column of the rows the grid shows.
    QStringList shown(const QString& field) const
    {
        QStringList texts;
        const int c = column(field);
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            texts << grid->Model()->index(r, c).data().toString();
        return texts;
    }

    QTemporaryDir kelvorDir;
    std::unique_ptr<Database> db, dbf;
    std::unique_ptr<Form> form;
    TQELDBGrid* grid = nullptr;
    std::unique_ptr<TQELTable> table;
    std::unique_ptr<TQELQuery> query;
    std::unique_ptr<DataSource> source;
};

} // namespace controls
