// The card import through the program's window against the same job alone: the same
// generated supplier table imported into a fresh Kelvor database once through Zintor's
// window (offscreen: the path is typed, "Import" clicked, the result dialog closed as soon
// as it opens) and once by TImpVarianta run directly with the same options, the window's
// defaults, and the same settings the window passes to it.
//
// The limit is the job alone: the same rows into the same tables of a fresh database made
// by the same schema script (forced writes off), the same triggers and commits, as both run
// the same job. The window's time runs from the click until its result dialog opens.
//
// Three rounds, each on two fresh databases; odd rounds start with the window, even ones
// with the job. Prints per round both sides' wall and CPU time and the round's ratio, and as
// "ratio:" the median of the rounds' job time / window time.
//
//   bench_card_import_window [products]        (default 30000)

#include "bench/support/BenchSupport.h"
#include "import/Results.h"
#include "platform/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"
#include "tools/sampledata/SupplierTable.h"
#include "zintor/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 3;

struct Paths {
    QString table;      // the supplier table
    QString database;   // the round's fresh Kelvor database
    QString ini;        // "Kelvor.ini" naming it
};

// One import through the window; the time from the click until the result dialog opens.
bench::Timing throughWindow(const Paths& p, long products, QStringList& problems)
{
    QFile ini(p.ini);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("cannot write ") + p.ini);
    ini.write(("[Environment]\nDBNAME=" + p.database + "\n").toUtf8());
    ini.close();

    auto w = std::make_unique<TFrmImport>();
    w->IniFileName = p.ini;
    w->show();
    QDeadlineTimer startUp(30000);
    while (w->Timer1->isActive() && !startUp.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!w->Dst.connected())
        throw Exception(QStringLiteral("the window did not connect to ") + p.database);

    // What the file dialog does for a chosen file: the edit, and the folder of the log.
    QDir::setCurrent(QFileInfo(p.table).absolutePath());
    w->EPath->setText(p.table);

    bench::Timing t;
    bool resultSeen = false;
    QTimer poll;
    poll.setInterval(5);
    bench::Stopwatch watch;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TDlgResult*>(QApplication::activeModalWidget()); d && !resultSeen) {
            t.seconds = watch.seconds();
            t.cpuSeconds = watch.cpuSeconds();
            resultSeen = true;
            const QString errors = d->L_IEC->text() + d->L_CEC->text() + d->L_DEC->text();
            if (errors != QStringLiteral("000"))
                problems << QStringLiteral("the window's run counted errors (init, conversion, save): ") + d->L_IEC->text() + u' '
                                + d->L_CEC->text() + u' ' + d->L_DEC->text();
            d->BtnOK->click();
        }
    });
    poll.start();
    w->BtImport->click();
    poll.stop();
    if (!resultSeen)
        throw Exception(QStringLiteral("the window's run showed no result"));
    t.rows = products;
    return t;
}

// The same import by the job alone, with the options and settings the window passes.
bench::Timing jobAlone(const Paths& p, long products, QStringList& problems)
{
    TFrmImport options;   // never shown: its defaults are the options, its databases the aliases
    options.Src.setParamValue(QStringLiteral("PATH"), QFileInfo(p.table).absolutePath());
    options.Dst.setParamValue(QStringLiteral("SERVER NAME"), p.database);
    options.Dst.setParamValue(QStringLiteral("SQLDIALECT"), QStringLiteral("3"));
    options.Dst.setParamValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
    options.Dst.open();
    options.SupplierID = -1;   // as the window's start-up sets it
    QDir::setCurrent(QFileInfo(p.table).absolutePath());

    bench::Timing t;
    bench::Stopwatch watch;
    TImpVarianta::CheckSource(QStringLiteral("SourceDB"), p.table);
    {
        TImpVarianta job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), options);
        options.Src.close();
        options.Dst.close();
        job.FileName = QFileInfo(p.table).fileName();
        job.SupplierID = options.SupplierID;
        job.NoVat = options.OptDPH->isChecked();
        job.VatPayer = !options.CB_PlatceDPH->isChecked();
        job.CatalogPrices = options.CB_KatalogoveCeny->isChecked();
        job.Execute();
        if (job.InitErrorCount() + job.ConversionErrorCount() + job.SaveErrorCount())
            problems << QStringLiteral("the job alone counted errors (init, conversion, save): %1 %2 %3")
                            .arg(job.InitErrorCount())
                            .arg(job.ConversionErrorCount())
                            .arg(job.SaveErrorCount());
    }
    t.seconds = watch.seconds();
    t.cpuSeconds = watch.cpuSeconds();
    t.rows = products;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);   // the window closes after every run
    const long products = bench::sizeArgument(argc, argv, 30000);

    QTemporaryDir work;
    const QString tableDir = work.filePath(QStringLiteral("dodavatel"));
    if (!work.isValid() || !QDir().mkpath(tableDir))
        return 1;
    SettingsStore::setBaseFolder(work.filePath(QStringLiteral("settings")));
    QStringList problems;
    ScopedMessageAnswerer answerer([&](const MessageRequest& r) {
        problems << QStringLiteral("message: ") + r.text;
        return QMessageBox::Yes;
    });

    Paths p;
    p.table = QDir(tableDir).filePath(QStringLiteral("cenik.dbf"));
    p.ini = work.filePath(QStringLiteral("Kelvor.ini"));
    long rows = 0;
    try {
        sampledata::SupplierTableOptions tableOptions;
        tableOptions.scale = products / 60.0;
        tableOptions.awkwardRows = false;
        rows = long(sampledata::SupplierTable(tableOptions).write(p.table));
    } catch (const Exception& e) {
        std::fprintf(stderr, "cannot write the supplier table: %s\n", e.what());
        return 1;
    }
    std::printf("supplier table: %ld products (.DBF)\n", rows);

    bench::Rounds rounds;
    try {
        for (int round = 1; round <= kRounds; ++round) {
            const QString windowDb = work.filePath(QStringLiteral("window%1.fdb").arg(round));
            const QString jobDb = work.filePath(QStringLiteral("job%1.fdb").arg(round));
            if (!bench::createKelvorDatabase(windowDb) || !bench::createKelvorDatabase(jobDb))
                return 1;
            bench::Timing window, job;
            Paths wp = p, jp = p;
            wp.database = windowDb;
            jp.database = jobDb;
            if (round % 2) {
                window = throughWindow(wp, rows, problems);
                job = jobAlone(jp, rows, problems);
            } else {
                job = jobAlone(jp, rows, problems);
                window = throughWindow(wp, rows, problems);
            }
            rounds.add(QStringLiteral("through the window"), window, QStringLiteral("the job alone"), job);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const QString& problem : problems)
        std::printf("%s\n", qPrintable(problem));
    rounds.printRatio();
    return problems.isEmpty() ? 0 : 1;
}
