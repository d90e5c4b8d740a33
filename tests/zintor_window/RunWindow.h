#pragma once
// A connected card import window on a fresh Kelvor test database, a supplier table to import
// and a run through the import button with its result dialogs answered.

#include "WindowFixture.h"

#include "import/Results.h"
#include "platform/db/Database.h"
#include "support/TestDatabases.h"
#include "tools/sampledata/DbfWriter.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace zintorwindow {

class RunWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        copyDatabase(databasePath);
        setDataPath(dataDir);
        tableDir = dir.filePath(QStringLiteral("dodavatel"));
        ASSERT_TRUE(QDir().mkpath(tableDir));
        check = std::make_unique<Database>(QStringLiteral("CheckDB"));
        testsupport::setFirebirdAlias(*check, databasePath);
    }

    void TearDown() override
    {
        check.reset();
        WindowTest::TearDown();
    }

    // A connected window, past its start-up check.
    std::unique_ptr<TFrmImport> readyWindow()
    {
        auto w = showWindow();
        EXPECT_TRUE(w->Dst.connected());
        waitForStartUp(*w);
        EXPECT_TRUE(w->isVisible());
        return w;
    }

    // Products "Wnnnn" named "Karta n" of the group "Ostatní": CENA 100, action price 80, DPH 21;
    // with orderCodes also the supplier's order code "OWnnnn" (OBJ_KOD).
    QString writeTable(int rows, bool orderCodes = false)
    {
        const QString path = QDir(tableDir).filePath(QStringLiteral("cenik.dbf"));
        sampledata::DbfWriter::Options o;
        o.flavor = sampledata::DbfWriter::Flavor::FoxBase;
        QVector<sampledata::DbfField> fields{{QStringLiteral("KOD_SUKL"), 'C', 5, 0, false},
                                                      {QStringLiteral("NAZEV"), 'C', 50, 0, false},
                                                      {QStringLiteral("SKUPINA"), 'C', 10, 0, false},
                                                      {QStringLiteral("DPH"), 'N', 5, 0, false},
                                                      {QStringLiteral("CENA"), 'N', 14, 4, false},
                                                      {QStringLiteral("CE_PRO_AKT"), 'N', 14, 4, false}};
        if (orderCodes)
            fields.append({QStringLiteral("OBJ_KOD"), 'C', 20, 0, false});
        sampledata::DbfWriter w(path, fields, o);
        for (int i = 1; i <= rows; ++i) {
            const QString code = QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
            QVector<QVariant> row{code, QStringLiteral("Karta %1").arg(i), QStringLiteral("Ostatní"), 21, 100, 80};
            if (orderCodes)
                row.append(u'O' + code);
            w.append(row);
        }
        w.finish();
        return path;
    }

    // A click on a check box's square, as the user ticks or unticks it.
    static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Presses "Importovat" and answers every result dialog with OK; `during` runs once while
    // the import runs (at the first row the engine lets the event loop see).
    void importRun(TFrmImport& w, const std::function<void()>& during = {})
    {
        QTimer poll;
        answerResults(poll);
        if (during)
            QTimer::singleShot(0, &w, during);
        w.BtImport->setFocus();
        QTest::keyClick(w.BtImport, Qt::Key_Space);
    }

    // While the timer runs, every result dialog is answered with OK (its skipped and
    // conversion error counts noted).
    void answerResults(QTimer& poll)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TDlgResult*>(QApplication::activeModalWidget())) {
                results << d->L_SC->text();
                conversionErrors << d->L_CEC->text();
                d->BtnOK->click();
            }
        });
        poll.start();
    }

    QStringList rows(const QString& sql) { return testsupport::queryRows(QStringLiteral("CheckDB"), sql, QStringLiteral("<null>")); }

    QString tableDir;
    std::unique_ptr<Database> check;
    QStringList results;            // the skipped count of each result dialog shown
    QStringList conversionErrors;   // and its count of conversion errors
};

} // namespace zintorwindow
