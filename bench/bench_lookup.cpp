// The card import's supplier picker on a large partner table: Zintor's window (offscreen) on
// an embedded Kelvor database holding `partners` suppliers, used as a user does. Measured:
//  - the typed-text check: a supplier's unique code typed into the supplier edit and the edit
//    left by Tab, until the window holds the supplier (done for kChecks codes spread over the
//    table; the typing itself is not counted);
//  - the lookup window: a three-letter search text typed into the edit and Alt+Down, until the
//    window's grid has painted its first page (done for each of the eight prefixes; an eighth
//    of the suppliers matches each);
//  - confirming: Enter in the window's search edit until the window is closed and the main
//    window holds the first supplier of that page.
// The same work as the plainest SQL on the Firebird client library: one prepared select of the
// columns the picker hands back, by code among the suppliers, executed per code and read; one
// prepared select of the first page (as many rows as the grid shows) of the suppliers whose
// code starts with the prefix, in the grid's order; one prepared select of the taken row's
// values by its key.
//
//   bench_lookup [partners]      (default 100000)
//
// Each side works on a fresh copy of the same database, three interleaved rounds; prints both
// sides' times and the round's ratio, then "ratio:" = the median of plain SQL time / picker
// time. The peak memory of both sides is measured at a quarter of the size first and then at
// the full size: the picker's must not grow with the number of partners.

#include "bench/support/BenchSupport.h"
#include "controls/lookup/QELDBLookupDialog.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "platform/Exception.h"
#include "platform/db/firebird/FbConnection.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"
#include "zintor/Main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kChecks = 20;
// Keys of the generated suppliers start above the fixed rows of the Kelvor database.
constexpr long kFirstId = 1000;

// The first three letters of a supplier's code and its name, by the supplier's number.
const char* kNames[] = {"Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Horák"};
const char* kCodes[] = {"NOV", "SVO", "DVO", "CER", "PRO", "KUC", "VES", "HOR"};
constexpr int kNameCount = int(sizeof kNames / sizeof *kNames);

// A supplier's code: its three letters and its number in seven digits ("NOV0000008").
QString supplierCode(long n)
{
    return QString::fromLatin1(kCodes[n % kNameCount]) + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

// The Kelvor database with `partners` generated suppliers (ID_PREDEK -3) besides its own rows,
// inserted by the engine itself in one block.
void createDatabase(const QString& path, long partners)
{
    if (!bench::createKelvorDatabase(path))
        throw std::runtime_error("the Kelvor database could not be made");
    fb::ConnectParams params;
    params.database = path;
    fb::Connection conn(params);
    QString letters, names;
    for (int i = 0; i < kNameCount; ++i) {
        letters += QStringLiteral(", %1, '%2'").arg(i).arg(QString::fromLatin1(kCodes[i]));
        names += QStringLiteral(", %1, '%2'").arg(i).arg(QString::fromUtf8(kNames[i]));
    }
    conn.executeImmediate(QStringLiteral(
        "execute block as declare n integer = 1; begin while (n <= %1) do begin "
        "insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_TRIDA_PARTNERA, ULICE, "
        "PSC, OBEC, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL) "
        "values (:n + %2, -3, decode(mod(:n, %3)%4) || lpad(:n, 7, '0'), decode(mod(:n, %3)%5) || ' ' || :n || ' s.r.o.', "
        "lpad(:n, 8, '0'), 1, 'Hlavní ' || mod(:n, 500), '602 00', 'Obec ' || mod(:n, 300), 'A', 'N', 'N', 1, 1, 1, -1, -1); "
        "n = n + 1; end end")
                              .arg(partners)
                              .arg(kFirstId)
                              .arg(kNameCount)
                              .arg(letters, names));
    conn.commit();
}

// The numbers of the suppliers whose codes are checked: spread over the whole table.
std::vector<long> checkedSuppliers(long partners)
{
    std::vector<long> numbers;
    for (int i = 0; i < kChecks; ++i)
        numbers.push_back(1 + (partners - 1) * (2 * i + 1) / (2 * kChecks));
    return numbers;
}

// The supplier a three-letter prefix shows first: the lowest number with that prefix.
long firstWithPrefix(int prefix)
{
    return prefix == 0 ? kNameCount : prefix;
}

struct SideTimes {
    double check = 0;     // the typed-text checks
    double open = 0;      // the lookup window until its first page showed
    double confirm = 0;   // Enter until the supplier was taken
    double cpu = 0;
    long peakKb = 0;      // peak memory over what the process held before the side began
    double total() const { return check + open + confirm; }
};

// Notes when a lookup grid with rows has painted, and then runs the given action once (from
// the event loop, after the paint).
class FirstPageWatch : public QObject {
public:
    std::function<void(TQELLookupDialog32*)> OnFirstPage;
    FirstPageWatch() { qApp->installEventFilter(this); }
    ~FirstPageWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || event->type() != QEvent::Paint)
            return false;
        auto* d = qobject_cast<TQELLookupDialog32*>(QApplication::activeModalWidget());
        if (!d || watched != d->GrdLookup->viewport() || !d->GrdLookup->Model() || d->GrdLookup->Model()->rowCount() == 0)
            return false;
        done_ = true;
        QTimer::singleShot(0, d, [this, d] { OnFirstPage(d); });
        return false;
    }

private:
    bool done_ = false;
};

// Zintor's window on the database, connected through "Kelvor.ini" and active.
std::unique_ptr<TFrmImport> openWindow(const QString& database, const QString& ini)
{
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write Kelvor.ini");
    f.write(("[Environment]\nDBNAME=" + database + "\n").toUtf8());
    f.close();
    auto w = std::make_unique<TFrmImport>();
    w->IniFileName = ini;
    w->show();
    QDeadlineTimer startUp(30000);
    while (w->Timer1->isActive() && !startUp.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!w->Dst.connected())
        throw std::runtime_error("the window did not connect");
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        throw std::runtime_error("the window does not become active");
    return w;
}

SideTimes pickerSide(const QString& database, const QString& ini, long partners, int& page)
{
    SideTimes t;
    bench::resetPeakRss();
    const long before = bench::currentRssKb();
    auto w = openWindow(database, ini);
    TQELDBLookupEdit* edit = w->E_Dodavatel;
    const bench::Stopwatch cpu;
    for (long n : checkedSuppliers(partners)) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, supplierCode(n));
        bench::Stopwatch check;
        QTest::keyClick(edit, Qt::Key_Tab);
        t.check += check.seconds();
        if (w->SupplierID != n + kFirstId || !w->Button1->hasFocus())
            throw std::runtime_error("the picker did not take the typed supplier " + supplierCode(n).toStdString());
    }
    for (int prefix = 0; prefix < kNameCount; ++prefix) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(kCodes[prefix]));
        FirstPageWatch watch;
        double shown = -1;
        bench::Stopwatch open;
        watch.OnFirstPage = [&](TQELLookupDialog32* d) {
            shown = open.seconds();
            TQELDBGrid* grid = d->GrdLookup;
            const int last = grid->rowAt(grid->viewport()->height() - 1);
            page = last < 0 ? grid->Model()->rowCount() : last - grid->rowAt(0) + 1;
            QTest::keyClick(d->EdLookup, Qt::Key_Return);
        };
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        const double all = open.seconds();
        const long n = firstWithPrefix(prefix);
        if (shown < 0 || w->SupplierID != n + kFirstId || edit->text() != supplierCode(n))
            throw std::runtime_error("the lookup window did not hand over " + supplierCode(n).toStdString());
        t.open += shown;
        t.confirm += all - shown;
        QApplication::setActiveWindow(w.get());
    }
    t.cpu = cpu.cpuSeconds();
    w.reset();
    t.peakKb = bench::peakRssKb() - before;
    return t;
}

SideTimes plainSide(const QString& database, long partners, int page)
{
    SideTimes t;
    bench::resetPeakRss();
    const long before = bench::currentRssKb();
    fb::ConnectParams params;
    params.database = database;
    fb::Connection conn(params);
    const bench::Stopwatch cpu;
    bench::Stopwatch check;
    auto byCode = conn.prepare(QStringLiteral("select PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA "
                                              "from PARTNER where PARTNER = ? and ID_PREDEK = -3"));
    for (long n : checkedSuppliers(partners)) {
        byCode->setParam(0, supplierCode(n));
        byCode->execute();
        // One row is the answer; a second one would make it ambiguous.
        int rows = 0;
        qlonglong id = 0;
        while (rows < 2 && byCode->fetch()) {
            for (int i = 0; i < int(byCode->columns().size()); ++i)
                (void)byCode->value(i);
            id = byCode->value(3).toLongLong();
            ++rows;
        }
        byCode->closeCursor();
        if (rows != 1 || id != n + kFirstId)
            throw std::runtime_error("the plain select did not find the supplier " + supplierCode(n).toStdString());
    }
    t.check = check.seconds();
    const QString columns = QStringLiteral("PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_PARTNER, ID_TRIDA_PARTNERA");
    bench::Stopwatch open;
    auto firstPage = conn.prepare(QStringLiteral("select first %1 %2 from PARTNER where ID_PREDEK = -3 and PARTNER "
                                                 "starting with ? order by PARTNER, ID_PARTNER")
                                      .arg(page)
                                      .arg(columns));
    auto byKey = conn.prepare(QStringLiteral("select PARTNER, ID_PARTNER, PARTNER_NAZEV, ID_TRIDA_PARTNERA from PARTNER "
                                             "where ID_PARTNER = ?"));
    for (int prefix = 0; prefix < kNameCount; ++prefix) {
        firstPage->setParam(0, QString::fromLatin1(kCodes[prefix]));
        firstPage->execute();
        qlonglong first = 0;
        int rows = 0;
        while (firstPage->fetch()) {
            for (int i = 0; i < int(firstPage->columns().size()); ++i)
                (void)firstPage->value(i);
            if (rows++ == 0)
                first = firstPage->value(3).toLongLong();
        }
        t.open += open.seconds();
        bench::Stopwatch confirm;
        byKey->setParam(0, first);
        byKey->execute();
        if (!byKey->fetch() || byKey->value(1).toLongLong() != firstWithPrefix(prefix) + kFirstId)
            throw std::runtime_error("the plain select did not find the first supplier of a prefix");
        for (int i = 0; i < int(byKey->columns().size()); ++i)
            (void)byKey->value(i);
        byKey->closeCursor();
        t.confirm += confirm.seconds();
        open = bench::Stopwatch();
    }
    t.cpu = cpu.cpuSeconds();
    firstPage.reset();
    byKey.reset();
    byCode.reset();
    conn.commit();
    t.peakKb = bench::peakRssKb() - before;
    return t;
}

// Both sides once on fresh copies of `made`, in the order given.
std::pair<SideTimes, SideTimes> round(const QTemporaryDir& work, const QString& made, long partners, bool pickerFirst,
                                      int& page)
{
    const QString pickerDb = work.filePath(QStringLiteral("picker.fdb"));
    const QString plainDb = work.filePath(QStringLiteral("plain.fdb"));
    QFile::remove(pickerDb);
    QFile::remove(plainDb);
    if (!QFile::copy(made, pickerDb) || !QFile::copy(made, plainDb))
        throw std::runtime_error("cannot copy the database");
    const QString ini = work.filePath(QStringLiteral("Kelvor.ini"));
    SideTimes picker, plain;
    if (pickerFirst) {
        picker = pickerSide(pickerDb, ini, partners, page);
        plain = plainSide(plainDb, partners, page);
    } else {
        plain = plainSide(plainDb, partners, page);
        picker = pickerSide(pickerDb, ini, partners, page);
    }
    QFile::remove(pickerDb);
    QFile::remove(plainDb);
    return {picker, plain};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const long partners = bench::sizeArgument(argc, argv, 100000);
    const long smaller = std::max(long(kChecks), partners / 4);

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    SettingsStore::setBaseFolder(work.filePath(QStringLiteral("settings")));
    QStringList problems;
    ScopedMessageAnswerer answerer([&](const MessageRequest& r) {
        problems << QStringLiteral("message: ") + r.text;
        return QMessageBox::Ok;
    });

    try {
        // Memory at a quarter of the size first (after one pass that only warms the program
        // up), then at the full size in the rounds.
        const QString small = work.filePath(QStringLiteral("small.fdb"));
        createDatabase(small, smaller);
        // The page the lookup grid shows, as the picker side finds it (the plain side reads as
        // many rows).
        int page = 0;
        round(work, small, smaller, true, page);
        const auto [smallPicker, smallPlain] = round(work, small, smaller, true, page);
        QFile::remove(small);

        const QString made = work.filePath(QStringLiteral("partners.fdb"));
        bench::Stopwatch gen;
        createDatabase(made, partners);
        std::printf("generated %ld suppliers in %.2f s\n", partners, gen.seconds());

        std::vector<double> ratios;
        long pickerPeak = 0, plainPeak = 0;
        for (int r = 1; r <= kRounds; ++r) {
            // The sides take turns at going first.
            const auto [picker, plain] = round(work, made, partners, r % 2 != 0, page);
            std::printf("round %d: picker %.3f s (%d typed-text checks %.3f s, %d windows until the first page of %d rows"
                        " %.3f s, confirming %.3f s; CPU %.3f s, peak memory +%ld KiB); plain SQL %.3f s (checks %.3f s,"
                        " first pages %.3f s, rows by key %.3f s; CPU %.3f s, peak memory +%ld KiB); ratio %.3f\n",
                        r, picker.total(), kChecks, picker.check, kNameCount, page, picker.open, picker.confirm, picker.cpu,
                        picker.peakKb, plain.total(), plain.check, plain.open, plain.confirm, plain.cpu, plain.peakKb,
                        plain.total() / picker.total());
            std::fflush(stdout);
            ratios.push_back(plain.total() / picker.total());
            pickerPeak = std::max(pickerPeak, picker.peakKb);
            plainPeak = std::max(plainPeak, plain.peakKb);
        }
        std::printf("peak memory over what the process held before: %ld suppliers: picker +%ld KiB, plain SQL +%ld KiB;"
                    " %ld suppliers: picker +%ld KiB, plain SQL +%ld KiB (process peak %ld KiB)\n",
                    smaller, smallPicker.peakKb, smallPlain.peakKb, partners, pickerPeak, plainPeak, bench::peakRssKb());
        // Both sides read every page of PARTNER into the engine's cache, which grows with the
        // table; what the picker holds beyond that must not.
        std::printf("the picker beyond plain SQL: %+ld KiB at %ld suppliers, %+ld KiB at %ld suppliers\n",
                    smallPicker.peakKb - smallPlain.peakKb, smaller, pickerPeak - plainPeak, partners);
        for (const QString& problem : problems)
            std::printf("%s\n", qPrintable(problem));
        std::sort(ratios.begin(), ratios.end());
        std::printf("ratio: %.3f\n", ratios[ratios.size() / 2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    fb::shutdownEngine();
    return problems.isEmpty() ? 0 : 1;
}
