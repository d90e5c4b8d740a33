// The window around one run: what the user can and cannot do while the import runs, a source
// table that cannot be opened, and the option boxes reaching the job.

#include "RunWindow.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"

#include "import/Results.h"
#include "platform/db/Database.h"
#include "platform/ui/FileCopyAnimation.h"
#include "support/TestDatabases.h"
#include "tools/sampledata/DbfWriter.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zintorwindow {
namespace {

TEST_F(RunWindow, DuringARunNoInputIsEnabledAndAKeyPressStartsNoSecondRun)
{
    writeTable(20);
    auto w = readyWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    QStringList enabledDuringRun;
    bool runningSeen = false;
    importRun(*w, [&] {
        runningSeen = w->Running();
        for (QWidget* input : std::initializer_list<QWidget*>{w->E_Dodavatel, w->Button1, w->EPath, w->SpeedButton1, w->BtImport, w->GBDel,
                                                              w->GBSkl, w->GBOpt, w->OptDPH, w->DelL})
            if (input->isEnabled())
                enabledDuringRun << input->objectName();
        // The user presses Space on what has the focus, and on the import button.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Space);
        QTest::keyClick(w->BtImport, Qt::Key_Space);
        QTest::keyClick(w.get(), Qt::Key_I, Qt::AltModifier);
    });
    EXPECT_TRUE(runningSeen);
    EXPECT_EQ(enabledDuringRun, QStringList());
    // One run, one result: 20 cards, nothing skipped (a second run would skip all 20).
    EXPECT_EQ(results, QStringList{"0"});
    EXPECT_EQ(rows("select count(*) from VARIANTA where VARIANTA starting with 'W'"), QStringList{"20"});
    EXPECT_EQ(errors(), QStringList());
    EXPECT_FALSE(w->Running());
}

TEST_F(RunWindow, AWindowCloseDuringARunIsRefusedAndTheRunEndsWithItsResult)
{
    writeTable(5);
    auto w = readyWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    bool closed = true;
    bool visibleAfterClose = false;
    importRun(*w, [&] {
        closed = w->close();
        visibleAfterClose = w->isVisible();
    });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(results, QStringList{"0"});
    EXPECT_EQ(rows("select count(*) from VARIANTA where VARIANTA starting with 'W'"), QStringList{"5"});
    EXPECT_FALSE(w->isVisible());   // closed once the run is over
}

// The file-copy animation sits in the middle of the panel that covers the inputs, at its own
// size; it plays while the import runs and stops when the run is over.
TEST_F(RunWindow, TheFileCopyAnimationPlaysOnThePanelWhileTheImportRuns)
{
    writeTable(20);
    auto w = readyWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    auto* animation = w->findChild<TAnimate*>(QStringLiteral("Animate1"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->parentWidget(), w->Panel1);
    EXPECT_EQ(animation->geometry(), QRect(55, 21, 272, 60));
    EXPECT_EQ(animation->StopFrame, 34);
    EXPECT_FALSE(animation->Active());
    EXPECT_FALSE(animation->isVisible());

    bool activeDuringRun = false;
    bool visibleDuringRun = false;
    bool movedDuringRun = false;
    importRun(*w, [&] {
        activeDuringRun = animation->Active();
        visibleDuringRun = animation->isVisible();
        // The user watches it for a while: its own timer moves it on.
        const int first = animation->Frame();
        movedDuringRun = QTest::qWaitFor([&] { return animation->Frame() != first; }, 5000);
    });
    EXPECT_TRUE(activeDuringRun);
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_TRUE(movedDuringRun);
    EXPECT_EQ(results, QStringList{"0"});
    EXPECT_FALSE(animation->Active());
}

// A source that cannot be opened: the error names the file and the reason, and nothing is
// written (no log, no deletion, no step).

// The texts a label had whenever it was painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != label_->text()))
            texts << label_->text();
        return false;
    }
    QStringList texts;

private:
    QLabel* label_;
};

// The row figures are shown at a pace, but every step ends with its last row shown and the
// run with "0 z 0".
TEST_F(RunWindow, EveryStepEndsWithItsLastRowShownAndTheRunWithNoneOfNone)
{
    constexpr int kRows = 250;
    const QString table = writeTable(kRows);
    auto w = readyWindow();
    QDir::setCurrent(tableDir);
    w->EPath->setText(table);
    PaintedTexts painted(w->Label5);
    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join(u'\n').toStdString();
    EXPECT_EQ(errors(), QStringList());

    const QString lastRow = QStringLiteral("%1 z %2").arg(kRows - 1).arg(kRows);
    EXPECT_GE(painted.texts.count(lastRow), 2) << painted.texts.join(u'|').toStdString();
    EXPECT_EQ(painted.texts.value(painted.texts.size() - 1), QStringLiteral("0 z 0"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("0 z 0"));
}

// An abort as the job reports it (the row's figures, then the step caption) leaves the row
// it stopped at in the window, however soon after the last one shown it came.
TEST_F(RunWindow, AnAbortShowsTheRowItStoppedAtBesideItsMessage)
{
    auto w = readyWindow();
    w->OnProgress(2, 6, QStringLiteral("Karta"));
    for (int i = 0; i < 500; ++i)
        w->OnProgressDetail(i, 1000, QString());
    w->OnProgressDetail(500, 1000, QString());
    w->OnProgress(2, 6, QStringLiteral("Import byl přerušen uživatelem"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("500 z 1000"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Import byl přerušen uživatelem"));
}

struct BadSource {
    const char* name;
    const char* file;   // relative to the table folder
    std::function<void(const QString& path)> make;
    const char* reason;   // a part of the reason
};

void PrintTo(const BadSource& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableSource : public RunWindow, public ::testing::WithParamInterface<BadSource> {};

TEST_P(UnreadableSource, IsReportedWithItsReasonAndNothingIsWritten)
{
    const BadSource& c = GetParam();
    const QString path = QDir(tableDir).filePath(QString::fromUtf8(c.file));
    if (c.make)
        c.make(path);
    // A price row whose card is gone: the orphan clean-up of a run would delete it.
    check->execute(QStringLiteral("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENA) values (99999, 1, 10)"));
    auto w = readyWindow();
    w->EPath->setText(path);
    importRun(*w);

    ASSERT_EQ(errors().size(), 1) << messages().join('\n').toStdString();
    const QString message = errors().constFirst();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Zdrojovou tabulku nelze otevřít:\r") + QDir::toNativeSeparators(path) + QLatin1Char('\r')))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_EQ(message.count(QFileInfo(path).fileName()), 1) << message.toStdString();
    EXPECT_EQ(results, QStringList());
    EXPECT_EQ(rows("select count(*) from VARIANTA_CENIK where ID_VARIANTA=99999"), QStringList{"1"});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Import.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(tableDir).filePath(QStringLiteral("Import.txt"))));
    // The user can correct the path and try again.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->BtImport->isEnabled());
    EXPECT_TRUE(w->EPath->isEnabled());
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A sound FoxPro table of a few products at path, whatever its name.
void writeTableFile(const QString& path)
{
    sampledata::DbfWriter::Options o;
    o.flavor = sampledata::DbfWriter::Flavor::FoxBase;
    sampledata::DbfWriter w(path, {{QStringLiteral("KOD_SUKL"), 'C', 5, 0, false}, {QStringLiteral("NAZEV"), 'C', 30, 0, false}}, o);
    for (int i = 0; i < 3; ++i)
        w.append({QStringLiteral("K%1").arg(i), QStringLiteral("Výrobek %1").arg(i)});
    w.finish();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSource,
    ::testing::Values(BadSource{"MissingFile", "chybí.dbf", {}, "Soubor neexistuje."},
                      BadSource{"Folder", "slozka.dbf", [](const QString& p) { QDir().mkpath(p); }, "ke složce"},
                      BadSource{"NotATable", "text.dbf",
                                [](const QString& p) { writeBytes(p, "Toto není tabulka, jen pár slov textu.\r\n"); },
                                "soubor není tabulka dBASE ani FoxPro"},
                      BadSource{"DBaseII", "dbase2.dbf",
                                [](const QString& p) {
                                    // dBASE II: version 2, rows, date, record length, then the
                                    // fields (11-byte name, type, width, address, decimals).
                                    QByteArray t("\x02\x01\x00\x0c\x07\x5a\x06\x00", 8);
                                    t += QByteArray("KOD_SUKL\0\0\0C\x05\0\0\0", 16);
                                    t += '\r';
                                    t += QByteArray(521 - t.size(), '\0');
                                    t += " K0001";
                                    t += '\x1a';
                                    writeBytes(p, t);
                                },
                                "dBASE II"},
                      BadSource{"NotAParadoxTable", "text.db",
                                [](const QString& p) { writeBytes(p, QByteArray("Toto není tabulka, jen pár slov textu.\r\n").repeated(80)); },
                                "soubor není tabulka Paradox"},
                      // A table of the supplier's under another name: the extension decides.
                      BadSource{"OtherExtension", "cenik.txt", [](const QString& p) { writeTableFile(p); },
                                "musí mít příponu .DBF (FoxPro, dBASE) nebo .DB (Paradox)"},
                      BadSource{"NoExtension", "CENIK", [](const QString& p) { writeTableFile(p); },
                                "musí mít příponu .DBF (FoxPro, dBASE) nebo .DB (Paradox)"},
                      BadSource{"Truncated", "useknuta.dbf",
                                [](const QString& p) {
                                    sampledata::DbfWriter::Options o;
                                    o.flavor = sampledata::DbfWriter::Flavor::FoxBase;
                                    {
                                        sampledata::DbfWriter w(p, {{QStringLiteral("KOD_SUKL"), 'C', 5, 0, false}}, o);
                                        for (int i = 0; i < 50; ++i)
                                            w.append({QStringLiteral("K%1").arg(i)});
                                        w.finish();
                                    }
                                    QFile f(p);
                                    ASSERT_TRUE(f.resize(f.size() - 100));
                                },
                                "soubor je zkrácený"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each option box reaches the job: one product (CENA 100, action price 80, DPH 21) and a card
// of the group "Ostatní" that the database holds already.
struct OptionCase {
    const char* name;
    QCheckBox* TFrmImport::*box;   // nullptr: no box ticked
    const char* card;              // ID_DPH_NAKUP|USE_SKLAD of the new card, or <none>
    double purchase;               // CENA_NAKUP of its price row; -1: no price row
    const char* existing;          // cards of the old card's code left
};

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionBoxes : public RunWindow, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionBoxes, ReachTheJob)
{
    const OptionCase& c = GetParam();
    writeTable(1);
    check->execute(QStringLiteral("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (500, 'OLD01', 'Stará karta', -2)"));
    auto w = readyWindow();
    w->EPath->setText(QDir(tableDir).filePath(QStringLiteral("cenik.dbf")));
    if (QCheckBox* box = c.box ? w.get()->*c.box : nullptr)
        tick(box);
    importRun(*w);
    ASSERT_EQ(results.size(), 1) << errors().join('\n').toStdString();
    if (c.box) {
        EXPECT_TRUE((w.get()->*c.box)->isChecked());
    }

    EXPECT_EQ(rows("select ID_DPH_NAKUP, USE_SKLAD from VARIANTA where VARIANTA='W0001'").value(0, QStringLiteral("<none>")), c.card);
    const QStringList price = rows("select C.CENA_NAKUP from VARIANTA_CENIK C join VARIANTA V on V.ID_VARIANTA=C.ID_VARIANTA where V.VARIANTA='W0001'");
    if (c.purchase < 0) {
        EXPECT_EQ(price, QStringList());
    } else {
        ASSERT_EQ(price.size(), 1);
        EXPECT_NEAR(price.constFirst().toDouble(), c.purchase, 1e-9);
    }
    EXPECT_EQ(rows("select count(*) from VARIANTA where VARIANTA='OLD01'"), QStringList{QString::fromUtf8(c.existing)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionBoxes,
    ::testing::Values(
        // Unticked "Importovat ceny s DPH": a VAT payer's purchase price is the action price.
        OptionCase{"None", nullptr, "5|N", 80, "1"},
        OptionCase{"NoVat", &TFrmImport::OptDPH, "1|N", 80, "1"},
        OptionCase{"PricesWithVat", &TFrmImport::CB_PlatceDPH, "5|N", 96.8, "1"},
        OptionCase{"CatalogPrices", &TFrmImport::CB_KatalogoveCeny, "5|N", 100, "1"},
        OptionCase{"StoreOther", &TFrmImport::SklO, "5|A", 80, "1"},
        OptionCase{"DeleteOther", &TFrmImport::DelO, "5|N", 80, "0"},
        OptionCase{"PricesOnly", &TFrmImport::OptCeny, "<none>", -1, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zintorwindow
