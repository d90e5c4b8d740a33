// Whole runs of the conversion window on the sample directory: to the result dialog, with a
// post-conversion script that fails, declined at the partner question, and stopped by the job.

#include "WindowFixture.h"
#include "brevan/Main.h"
#include "brevan/PostConversionScript.h"
#include "import/KV_InactiveTriggers.h"
#include "import/Results.h"
#include "platform/ui/FileCopyAnimation.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <functional>

using namespace windowtest;

namespace {

const QString kDromal = QStringLiteral("Software\\Dromal\\Kelvor");
const QString kJournalOff = QStringLiteral(
    "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME starting with 'TRG_DOKLAD' "
    "and RDB$TRIGGER_NAME containing '_ZURNAL_' and RDB$TRIGGER_INACTIVE = 1");
const QString kGenerated = QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GENSKL'");

// The five value labels of the result dialog, and whether it was shown.
struct ResultSeen {
    int shown = 0;
    QStringList counts;
};

class WholeRun : public WindowTest {
protected:
    // Closes the result dialog when it comes, noting its five values.
    std::unique_ptr<ModalHand> watchResult(ResultSeen& seen)
    {
        return std::make_unique<ModalHand>([&seen](QWidget* w) {
            auto* d = qobject_cast<TDlgResult*>(w);
            if (!d)
                return false;
            ++seen.shown;
            seen.counts = {d->L_IEC->text(), d->L_SC->text(), d->L_CEC->text(), d->L_DEC->text(),
                           d->L_OEC ? d->L_OEC->text() : QStringLiteral("none")};
            d->accept();
            return true;
        });
    }

    // Converts from the window with these answers to its questions, to the result dialog and
    // a script that ran through; returns the questions asked.
    size_t convertFromWindow(std::vector<QMessageBox::StandardButton> answers)
    {
        Messages messages(std::move(answers));
        ResultSeen seen;
        const auto hand = watchResult(seen);
        TFrmImport form;
        form.BtImport->click();
        EXPECT_TRUE(form.Ended());
        EXPECT_TRUE(form.ScriptResult().Ok) << form.ScriptResult().Error.toStdString();
        EXPECT_EQ(seen.shown, 1);
        size_t questions = 0;
        for (const MessageRequest& m : messages.shown)
            questions += (m.buttons & QMessageBox::Yes) ? 1 : 0;
        return questions;
    }

    static std::vector<MessageRequest> errorBoxes(const Messages& messages)
    {
        std::vector<MessageRequest> errors;
        for (const MessageRequest& m : messages.shown)
            if (m.icon == QMessageBox::Critical)
                errors.push_back(m);
        return errors;
    }

    static void showWithButtonFocused(TFrmImport& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        form.BtImport->setFocus();
    }

    // The user presses Space, then Tab, once for each of the paths' edits and buttons and the
    // import button and once more, wherever the focus is; the ones among them that had it.
    static QStringList pressSpaceAndTabRound(TFrmImport& form)
    {
        const QList<QWidget*> inputs{form.E_Dest, form.SB_Dest, form.E_Source, form.SB_Source, form.BtImport};
        QStringList reached;
        for (qsizetype i = 0; i <= inputs.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (inputs.contains(focus))
                reached << focus->objectName();
            QWidget* target = focus ? focus : static_cast<QWidget*>(&form);
            QTest::keyClick(target, Qt::Key_Space);
            QTest::keyClick(target, Qt::Key_Tab);
        }
        return reached;
    }

    // Presses Space on the focused import button and does `during` once while the run's panel
    // is shown; whether it was done.
    static bool pressImportAndDuringTheRun(TFrmImport& form, const std::function<void()>& during)
    {
        bool done = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!done && form.Panel1->isVisible()) {
                done = true;
                during();
            }
        });
        timer.start();
        QTest::keyClick(form.BtImport, Qt::Key_Space);
        return done;
    }

    static int logLines(const QStringList& log, const QString& label)
    {
        int n = 0;
        for (const QString& line : log)
            n += line.startsWith(label) ? 1 : 0;
        return n;
    }
};

TEST_F(WholeRun, BackslashRConvertsRunsTheScriptAndShowsFiveCounts)
{
    const QString database = proposeSample();
    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);
    {
        TFrmImport form({QStringLiteral("\\R")});
        EXPECT_TRUE(form.Ended());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.Label4->text(), QStringLiteral("Hotovo..."));
        // The row figures are shown at a pace, but the last ones the job reported (the end of
        // its last copying step) are the ones left in the window.
        EXPECT_EQ(form.Label5->text(), QStringLiteral("0 z 0"));
        EXPECT_EQ(form.ProgressBarT->value(), 0);
        EXPECT_EQ(form.ProgressBarT->maximum(), 1);
        EXPECT_TRUE(form.ScriptResult().Ok) << form.ScriptResult().Error.toStdString();
        EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
    }
    // The job tells of the sample's bad dates on its own; nothing failed.
    EXPECT_EQ(errorBoxes(messages).size(), 0u);

    // The dialog's five counts are the log's events of each kind.
    ASSERT_EQ(seen.shown, 1);
    const QStringList log = importLog();
    const QStringList labels = {QStringLiteral("Chyba inicializace : "), QStringLiteral("Přeskočeno        : "),
                                QStringLiteral("Chyba konverze    : "), QStringLiteral("Chyba uložení dat : "),
                                QStringLiteral("Ostatní : ")};
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(seen.counts[i], QString::number(logLines(log, labels[i]))) << labels[i].toStdString();
    EXPECT_NE(seen.counts, QStringList(5, QStringLiteral("0")));   // the sample's awkward rows

    // The script ran to its end: batches made, procedures gone, the journal on.
    EXPECT_EQ(count(database, kGenerated), 2);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 0);
    EXPECT_EQ(count(database, kJournalOff), 0);
}

TEST_F(WholeRun, FailingScriptIsShownLoggedAndTheJournalIsOnAgain)
{
    const QString database = proposeSample(/*store1000=*/true);
    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);
    {
        TFrmImport form;
        form.BtImport->click();
        EXPECT_TRUE(form.Ended());
        EXPECT_FALSE(form.ScriptResult().Ok);
    }

    // The user is told what failed, with the statement; then the result dialog comes as usual.
    const std::vector<MessageRequest> errors = errorBoxes(messages);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("execute procedure PREVOD_NA_SARZE"))) << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("1000")));
    EXPECT_EQ(seen.shown, 1);

    const QStringList log = importLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Ostatní : Skript po převodu, příkaz č. "))) << log.last().toStdString();
    EXPECT_TRUE(log.last().endsWith(QStringLiteral(" | execute procedure PREVOD_NA_SARZE"))) << log.last().toStdString();
    // The dialog counts the script's failure with the other errors, as the log has it.
    ASSERT_EQ(seen.counts.size(), 5);
    EXPECT_EQ(seen.counts[4], QString::number(logLines(log, QStringLiteral("Ostatní : "))));
    EXPECT_NE(seen.counts[4], QStringLiteral("0"));

    EXPECT_EQ(count(database, kGenerated), 0);
    EXPECT_EQ(count(database, kJournalOff), 0);
}

// Every user table's rows as sorted texts (see databaseContents).
QMap<QString, QStringList> contents(const QString& database)
{
    return databaseContents([&](const QString& select) { return rows(database, select); });
}

TEST_F(WholeRun, ASecondConversionWithItsScriptEndsAsTheFirst)
{
    const QString database = proposeSample();
    const auto convert = [&](std::vector<QMessageBox::StandardButton> answers) { return convertFromWindow(std::move(answers)); };
    EXPECT_EQ(convert({}), 0u);
    const auto afterOne = contents(database);
    ASSERT_GT(afterOne.value(QStringLiteral("DOKLAD_POLOZKA_UZ")).size(), 0);
    ASSERT_GT(afterOne.value(QStringLiteral("PACIENT_RECEPT")).size(), 0);

    EXPECT_EQ(convert({QMessageBox::Yes, QMessageBox::Yes}), 2u);   // the two questions
    const auto afterTwo = contents(database);
    ASSERT_EQ(afterTwo.keys(), afterOne.keys());
    for (auto [table, lines] : afterOne.asKeyValueRange())
        EXPECT_EQ(afterTwo.value(table).join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString())
            << table.toStdString();
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 0);
    EXPECT_EQ(count(database, kJournalOff), 0);
}

// A new database holds a recipe of the system patient -1 with its row in the documentation
// overview, a closing item of the system document -1, and the recipe generator past that
// recipe; a first conversion and a second one keep them as they are.
TEST_F(WholeRun, SystemRowsOfANewDatabaseSurviveAFirstAndASecondConversion)
{
    const QString database = proposeSample();
    {
        fb::Connection c(testsupport::adminParams(database));
        for (const char* sql :
             {"insert into PACIENT_RECEPT (ID_PACIENT_RECEPT, ID_PACIENT, ID_DENNI_ZAZNAM, DATUM, RECEPT, ST, PORADOVE_CISLO) "
              "values (5, -1, -1, '2020-01-02', 'Rp. vzor receptu', 'E', 1)",
              "insert into PREHLED_DOKUMENTACE (ID_PREHLED_DOKUMENTACE, ID_PACIENT, ID_ZAZNAM, DATUM, TYP, ST) "
              "values (3, -1, -1, '2020-01-02', 14, 'E')",
              "insert into DOKLAD_POLOZKA_UZ (ID_DOKLAD_POLOZKA, ID_DOKLAD) values (-7, -1)",
              "set generator GEN_PACIENT_RECEPT to 5"})
            c.executeImmediate(QString::fromUtf8(sql));
        c.commit();
    }
    const auto systemRows = [&] {
        QStringList found;
        for (const char* select :
             {"select ID_PACIENT_RECEPT, ID_DENNI_ZAZNAM, DATUM, RECEPT, ST from PACIENT_RECEPT where ID_PACIENT=-1",
              "select ID_PREHLED_DOKUMENTACE, ID_ZAZNAM, DATUM, TYP, ST from PREHLED_DOKUMENTACE where ID_PACIENT=-1",
              "select ID_DOKLAD_POLOZKA, ID_DOKLAD from DOKLAD_POLOZKA_UZ where ID_DOKLAD=-1"})
            for (const QVariantList& r : rows(database, QString::fromUtf8(select))) {
                QStringList values;
                for (const QVariant& v : r)
                    values << v.toString();
                found << values.join(QLatin1Char('|'));
            }
        return found;
    };
    const QStringList expected{QStringLiteral("5|-1|2020-01-02|Rp. vzor receptu|E"), QStringLiteral("3|-1|2020-01-02|14|E"),
                               QStringLiteral("-7|-1")};
    ASSERT_EQ(systemRows(), expected);
    const auto convert = [&](std::vector<QMessageBox::StandardButton> answers) { convertFromWindow(std::move(answers)); };
    const QString converted = QStringLiteral("select count(*) from PACIENT_RECEPT where ID_PACIENT>-1");
    const QString generator = QStringLiteral("select gen_id(GEN_PACIENT_RECEPT, 0) from RDB$DATABASE");

    convert({});
    EXPECT_EQ(systemRows(), expected);
    const qint64 recipes = count(database, converted);
    ASSERT_GT(recipes, 0);
    EXPECT_GE(count(database, generator), 5);
    EXPECT_GE(count(database, generator), count(database, QStringLiteral("select max(ID_PACIENT_RECEPT) from PACIENT_RECEPT")));

    convert({QMessageBox::Yes, QMessageBox::Yes});
    EXPECT_EQ(systemRows(), expected);
    EXPECT_EQ(count(database, converted), recipes);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from PREHLED_DOKUMENTACE where TYP=14")), recipes + 1);
    EXPECT_GE(count(database, generator), count(database, QStringLiteral("select max(ID_PACIENT_RECEPT) from PACIENT_RECEPT")));
}

TEST_F(WholeRun, NoToThePartnerQuestionEndsWithoutScriptAndDialog)
{
    const QString database = proposeSample(false, /*practice=*/true);
    const qint64 partners = count(database, QStringLiteral("select count(*) from PARTNER"));
    ASSERT_GT(partners, 8);
    Messages messages({QMessageBox::No});
    ResultSeen seen;
    const auto hand = watchResult(seen);
    {
        TFrmImport form({QStringLiteral("\\R")});
        EXPECT_TRUE(form.Ended());
        EXPECT_FALSE(form.isVisible());
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from PARTNER")), partners);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GEN'")), 0);
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
}

TEST_F(WholeRun, NoFromTheWindowEndsTheProgram)
{
    const QString database = proposeSample(false, /*practice=*/true);
    Messages messages({QMessageBox::No});
    TFrmImport form;
    form.show();
    // The program's event loop, as main runs it; the user presses the button.
    QTimer::singleShot(0, form.BtImport, &QPushButton::click);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    giveUp.start(60000);
    EXPECT_EQ(QApplication::exec(), 0) << "the event loop went on after the run";
    giveUp.stop();
    EXPECT_TRUE(form.Ended());
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
}

TEST_F(WholeRun, JobErrorLeavesTheWindowOpenInTheRunningState)
{
    const QString database = path(QStringLiteral("kelvor.fdb"));
    ASSERT_TRUE(createKelvorDatabase(database));
    const QString empty = path(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);

    TFrmImport form;
    form.E_Dest->setText(database);
    form.E_Source->setText(empty);
    form.BtImport->click();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(form.Ended());
    EXPECT_TRUE(form.Panel1->isVisibleTo(&form));
    // Nothing is copied any more: the file-copy animation has stopped.
    EXPECT_FALSE(form.Animate1->Active());
    EXPECT_EQ(seen.shown, 0);
    EXPECT_EQ(localShare(), QStringLiteral("FALSE"));
}

// The run's panel covers the paths and the button: keys pressed during the run reach none of
// them, so neither a second start of the same conversion (which the running one's lock would
// refuse with an error box) nor a path typed blind and the button after it start anything or
// change what the run converts.
TEST_F(WholeRun, KeysDuringTheRunReachNeitherThePathsNorTheButton)
{
    proposeSample();
    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);
    TFrmImport form;
    showWithButtonFocused(form);
    QStringList reached;
    EXPECT_TRUE(pressImportAndDuringTheRun(form, [&] { reached = pressSpaceAndTabRound(form); }));
    EXPECT_EQ(reached, QStringList());
    EXPECT_EQ(errorBoxes(messages).size(), 0u);
    EXPECT_TRUE(form.Ended());
    EXPECT_EQ(seen.shown, 1);
}

// The user closes the window while the conversion runs: the close is refused, the window stays
// in sight and the setting the window gives back stays its own until the run closes it with its
// result.
TEST_F(WholeRun, AWindowCloseDuringTheRunIsRefusedAndTheRunEndsWithItsResult)
{
    proposeSample();
    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);
    TFrmImport form;
    showWithButtonFocused(form);
    bool closed = true;
    bool visibleAfterClose = false;
    QString shareAfterClose;
    ASSERT_TRUE(pressImportAndDuringTheRun(form, [&] {
        closed = form.close();
        visibleAfterClose = form.isVisible();
        shareAfterClose = localShare();
    }));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(shareAfterClose, QStringLiteral("FALSE"));
    EXPECT_EQ(errorBoxes(messages).size(), 0u);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_TRUE(form.Ended());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(localShare(), QStringLiteral("TRUE"));
}

// After a run the job stopped the window stays covered: the keys start no other run.
TEST_F(WholeRun, KeysAfterARunTheJobStoppedStartNoOtherRun)
{
    const QString database = path(QStringLiteral("kelvor.fdb"));
    ASSERT_TRUE(createKelvorDatabase(database));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("empty"))));
    Messages messages;
    TFrmImport form;
    form.E_Dest->setText(database);
    form.E_Source->setText(path(QStringLiteral("empty")));
    showWithButtonFocused(form);
    QTest::keyClick(form.BtImport, Qt::Key_Space);
    ASSERT_EQ(errorBoxes(messages).size(), 1u);

    EXPECT_EQ(pressSpaceAndTabRound(form), QStringList());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(form.Ended());
}

// A conversion of the proposed database runs in another window that started in the same
// folder: the button is refused with the box naming the database, the log the running
// conversion writes keeps its lines, nothing of the database changes, and the window stays as
// it was, its paths open to a change; once that conversion is over, the same button converts.
TEST_F(WholeRun, AConversionRunningInAnotherWindowKeepsItsLogAndThePathsStayOpen)
{
    const QString database = proposeSample();
    const QByteArray running = "Chyba konverze    : PACIENT_RECEPT-DATUM, 109 | 4 | \r\n";
    {
        QFile log(path(QStringLiteral("Import.txt")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(running);
    }
    auto other = std::make_unique<TConversionLock>(ResolvedDatabaseName(database));
    const qint64 partners = count(database, QStringLiteral("select count(*) from PARTNER"));

    Messages messages;
    ResultSeen seen;
    const auto hand = watchResult(seen);
    TFrmImport form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.BtImport, Qt::LeftButton);

    const std::vector<MessageRequest> errors = errorBoxes(messages);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QDir::toNativeSeparators(database))) << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("právě probíhá převod dat"))) << errors[0].text.toStdString();
    EXPECT_EQ(testsupport::readFile(path(QStringLiteral("Import.txt"))), running);
    EXPECT_EQ(count(database, QStringLiteral("select count(*) from PARTNER")), partners);
    EXPECT_FALSE(form.Ended());
    EXPECT_FALSE(form.Panel1->isVisible());
    EXPECT_FALSE(form.Animate1->Active());
    EXPECT_TRUE(form.E_Dest->isVisible());
    EXPECT_TRUE(form.BtImport->isVisible());
    EXPECT_EQ(seen.shown, 0);

    other.reset();
    QTest::mouseClick(form.BtImport, Qt::LeftButton);
    EXPECT_TRUE(form.Ended());
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(errorBoxes(messages).size(), 1u);
    EXPECT_GT(count(database, QStringLiteral("select count(*) from PARTNER")), partners);
}

} // namespace
