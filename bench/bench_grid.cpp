// The data grid on a large partner table, as the supplier picker shows it: a TQELDBGrid
// (offscreen) over a TQELTable on PARTNER of an embedded Kelvor database shows its first
// page, jumps to the last row (Ctrl+End), moves 100 rows back one by one (Up), and the user
// types a three-letter quick-filter prefix until the filtered first page shows. The same work
// as the plainest SQL on the client library: the first page, the last page in reverse order,
// the 100 rows before it, the filtered first page.
//
//   bench_grid [rows]      (default 200000)
//
// Each side works on a fresh copy of the same database, three interleaved rounds; the ratio
// is the median of the rounds' plain SQL time / grid time. The quick filter's typing pause
// (400 ms, a deliberate wait for the user) is not counted as the grid's work. The peak memory
// of the grid side shows whether it grows with the table (run with two sizes to compare).

#include "bench/support/BenchSupport.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/firebird/FbConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kBack = 100;
const QString kPrefix = QStringLiteral("Nov");

const char* kSurnames[] = {"Novák", "Svoboda", "Novotný", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý",
                           "Horák", "Němec", "Marek", "Pospíšil", "Pokorný", "Hájek", "Král", "Jelínek",
                           "Růžička", "Beneš", "Fiala", "Sedláček", "Doležal", "Zeman", "Kolář", "Navrátil",
                           "Čermák", "Vaněk", "Urban", "Blažek", "Kříž", "Kovář", "Bartoš", "Vlček"};

// The Kelvor database with `rows` generated partners in place of its own.
bool createDatabase(const QString& path, long rows)
{
    if (!bench::createKelvorDatabase(path))
        return false;
    fb::ConnectParams params;
    params.database = path;
    fb::Connection conn(params);
    conn.executeImmediate(QStringLiteral("delete from PARTNER"));
    auto insert = conn.prepare(QStringLiteral(
        "insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, ULICE, PSC, OBEC, AKTIVNI, OBLIBENE, "
        "KOEFICIENT_L) values (?, -1, ?, ?, ?, ?, ?, 'A', 'N', ?)"));
    const int names = int(sizeof kSurnames / sizeof *kSurnames);
    for (long r = 1; r <= rows; ++r) {
        const QString surname = QString::fromUtf8(kSurnames[(r * 7) % names]);
        insert->setParam(0, qlonglong(r));
        insert->setParam(1, QStringLiteral("P%1").arg(r, 7, 10, QLatin1Char('0')));
        insert->setParam(2, QStringLiteral("%1 %2 s.r.o.").arg(surname).arg(r));
        insert->setParam(3, QStringLiteral("Hlavní %1").arg(r % 500));
        insert->setParam(4, QStringLiteral("%1").arg(10000 + r % 80000));
        insert->setParam(5, QStringLiteral("Obec %1").arg(r % 300));
        insert->setParam(6, 1.0 + (r % 100) / 100.0);
        insert->execute();
        if (r % 20000 == 0)
            conn.commitRetaining();
    }
    conn.commit();
    return true;
}

// Shows what the grid has to show now: the event loop paints what changed, as it does for a
// user (a model reset or a jump repaints the page, a step back the rows that changed).
void paint(TQELDBGrid& grid)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    (void)grid;
}

struct GridTimes {
    double open = 0, last = 0, back = 0, filter = 0;
    double cpu = 0;   // CPU time of the process from the first page to the filtered one
    double total() const { return open + last + back + filter; }
    int page = 0;
    long peakKb = 0;
    int filteredRows = 0;
};

// The owner of the grid: notes when the quick filter has applied its condition.
class Form : public QWidget {
public:
    bool applied = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(TQuickFilterAppliedEvent::Number)) {
            applied = true;
            return true;
        }
        return QWidget::event(e);
    }
};

GridTimes gridSide(const QString& file)
{
    GridTimes t;
    Database db(QStringLiteral("GridDB"));
    db.setDriverName("INTRBASE");
    db.params() << "SERVER NAME=" + file << "USER NAME=SYSDBA" << "SQLDIALECT=3";
    db.connection();   // attached before the clock starts, as the plain side is
    bench::resetPeakRss();
    const long before = bench::currentRssKb();

    Form form;
    form.resize(800, 600);
    TQELDBGrid grid(&form);
    grid.setGeometry(0, 0, 800, 600);
    grid.SetOptions(TQELDBGridOptions::fromInt(vgTitles | vgIndicator | vgColumnResize | vgColLines | vgRowLines
                                               | vgSortMark | vgTitleButton | vgClickSort));
    TQELTable table;
    table.setDatabaseName(QStringLiteral("GridDB"));
    table.SetTableName(QStringLiteral("PARTNER"));
    table.GetSort()->SetUniqueField(QStringLiteral("ID_PARTNER"));
    table.GetSort()->UserList() = QStringList{QStringLiteral("ID_PARTNER")};
    table.GetSort()->Changed = true;
    DataSource source(&table);
    TQELQuickFilter filter(&form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        throw std::runtime_error("the form does not show");

    bench::Stopwatch open;
    const bench::Stopwatch cpu;
    table.OpenCounted();
    grid.SetDataSource(&source);
    filter.SetGrid(&grid);
    grid.setFocus();
    paint(grid);
    t.open = open.seconds();
    t.page = grid.rowAt(grid.viewport()->height() - 1) - grid.rowAt(0) + 1;

    bench::Stopwatch last;
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    paint(grid);
    t.last = last.seconds();
    if (table.recNo() != grid.Model()->rowCount())
        throw std::runtime_error("Ctrl+End did not reach the last row");

    bench::Stopwatch back;
    for (int i = 0; i < kBack; ++i) {
        QTest::keyClick(&grid, Qt::Key_Up);
        paint(grid);
    }
    t.back = back.seconds();
    if (table.recNo() != grid.Model()->rowCount() - kBack)
        throw std::runtime_error("Up did not move the record back one row at a time");

    grid.setCurrentIndex(grid.Model()->index(grid.currentIndex().row(), grid.Model()->FieldColumn("PARTNER_NAZEV")));
    QElapsedTimer typing;
    typing.start();
    for (QChar c : kPrefix)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    const qint64 lastKey = typing.nsecsElapsed();
    while (!form.applied)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    paint(grid);
    t.filter = (typing.nsecsElapsed() - lastKey) / 1e9 - filter.TimerInterval / 1000.0 + lastKey / 1e9;
    t.filteredRows = grid.Model()->rowCount();
    if (!grid.Model()->index(0, grid.Model()->FieldColumn("PARTNER_NAZEV")).data().toString().startsWith(kPrefix))
        throw std::runtime_error("the filtered first page does not show");
    t.cpu = cpu.cpuSeconds();
    t.peakKb = bench::peakRssKb() - before;
    return t;
}

struct PlainTimes {
    double seconds = 0;
    double cpu = 0;
};

PlainTimes plainSide(const QString& file, int page)
{
    fb::ConnectParams params;
    params.database = file;
    fb::Connection conn(params);
    auto fetchAll = [](fb::Statement& s) {
        long n = 0;
        while (s.fetch()) {
            for (int i = 0; i < int(s.columns().size()); ++i)
                (void)s.value(i);
            ++n;
        }
        return n;
    };
    bench::Stopwatch watch;
    auto first = conn.prepare(QStringLiteral("select first %1 * from PARTNER order by ID_PARTNER").arg(page));
    first->execute();
    fetchAll(*first);
    auto lastPage = conn.prepare(QStringLiteral("select first %1 * from PARTNER order by ID_PARTNER desc").arg(page));
    lastPage->execute();
    fetchAll(*lastPage);
    auto before = conn.prepare(QStringLiteral("select first %1 skip %2 * from PARTNER order by ID_PARTNER desc").arg(kBack).arg(page));
    before->execute();
    fetchAll(*before);
    auto filtered = conn.prepare(QStringLiteral(
        "select first %1 * from PARTNER where PARTNER_NAZEV >= ? and PARTNER_NAZEV < ? order by ID_PARTNER").arg(page));
    filtered->setParam(0, kPrefix);
    filtered->setParam(1, QStringLiteral("Now"));
    filtered->execute();
    fetchAll(*filtered);
    const PlainTimes t{watch.seconds(), watch.cpuSeconds()};
    conn.commit();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = bench::sizeArgument(argc, argv, 200000);
    QTemporaryDir dir;
    try {
        const QString made = dir.filePath(QStringLiteral("partners.fdb"));
        bench::Stopwatch gen;
        if (!createDatabase(made, rows))
            return 1;
        std::printf("generated %ld partners in %.2f s\n", rows, gen.seconds());
        std::vector<double> ratios;
        long peak = 0;
        for (int round = 1; round <= kRounds; ++round) {
            const QString gridFile = dir.filePath(QStringLiteral("grid%1.fdb").arg(round));
            const QString plainFile = dir.filePath(QStringLiteral("plain%1.fdb").arg(round));
            QFile::copy(made, gridFile);
            QFile::copy(made, plainFile);
            // The sides take turns at going first.
            constexpr int kPage = 32;   // the rows the grid below shows
            PlainTimes plain = round % 2 == 0 ? plainSide(plainFile, kPage) : PlainTimes{};
            const GridTimes g = gridSide(gridFile);
            if (g.page != kPage)
                throw std::runtime_error("the grid shows another number of rows than the plain side reads");
            if (round % 2 != 0)
                plain = plainSide(plainFile, kPage);
            std::printf("round %d: grid %.3f s (first page %.3f, last row %.3f, %d rows back %.3f, filter \"%s\" %.3f;"
                        " page %d rows, %d rows filtered, peak memory +%ld KiB; CPU %.3f s, the typing pause included);"
                        " plain SQL %.3f s (CPU %.3f s)\n",
                        round, g.total(), g.open, g.last, kBack, g.back, qPrintable(kPrefix), g.filter, g.page,
                        g.filteredRows, g.peakKb, g.cpu, plain.seconds, plain.cpu);
            std::fflush(stdout);
            ratios.push_back(plain.seconds / g.total());
            peak = std::max(peak, g.peakKb);
            QFile::remove(gridFile);
            QFile::remove(plainFile);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("peak memory of the grid side: +%ld KiB over what the process held before (process peak %ld KiB);"
                    " the dataset holds at most %d rows, the rest is the engine's page cache\n",
                    peak, bench::peakRssKb(), DataSet::kWindowRows);
        std::printf("ratio: %.3f\n", ratios[ratios.size() / 2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    fb::shutdownEngine();
    return 0;
}
