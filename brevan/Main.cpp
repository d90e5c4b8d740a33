#include "brevan/Main.h"

#include "brevan/KelvorToSQL.h"
#include "import/KV_Const.h"
#include "import/KV_InactiveTriggers.h"
#include "import/Qel_Import_LogFile.h"
#include "import/Results.h"
#include "platform/Exception.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FileCopyAnimation.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"
#include "platform/ui/TerminationSignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

const QString kCorvantaKey = QStringLiteral("Software\\Corvanta");
const QString kConfig = QStringLiteral("Config");
// Settings of the engine that shared the old desktop tables between workstations.
const QString kDesktopEngineKey = QStringLiteral("Software\\Borland\\Database Engine\\Settings\\SYSTEM");
const QString kScriptLogPrefix = TImportLogFile::OtherLabel + QStringLiteral("Skript po převodu, ");
// A failing statement longer than this shows its beginning in the box; the log has it all.
constexpr int kStatementLinesShown = 20;

// Whether the current user's store holds the key: values of its own or subkeys.
bool UserKeyExists(const QString& KeyPath)
{
    const QString path = SettingsStore::rootFolder(SettingsStore::CurrentUser) + QLatin1Char('/')
                         + QString(KeyPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).isDir() || QFileInfo(path + QStringLiteral(".ini")).isFile();
}

// Base + a relative path written with "\" ("\Data"), in this system's separators.
QString AppendPath(const QString& Base, QString Relative)
{
    if (QDir::separator() != QLatin1Char('\\'))
        Relative.replace(QLatin1Char('\\'), QDir::separator());
    return Base + Relative;
}

// One log line holds one event: line breaks of a message or a statement become blanks.
QString OneLine(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return Text;
}

// Adds lines to the log the job left in the current directory.
void AppendToImportLog(const QStringList& Lines)
{
    TImportLogFile log(TImportLogFile::ImportLogName, TImportLogFile::omAppend);
    for (const QString& line : Lines)
        log.WriteLine(line);
}

QString ShortStatement(const QString& Statement)
{
    const QStringList lines = Statement.split(QLatin1Char('\n'));
    if (lines.size() <= kStatementLinesShown)
        return Statement;
    return lines.mid(0, kStatementLinesShown).join(QLatin1Char('\n')) + QStringLiteral("\n...");
}

// A progress bar as the old one behaved: an empty range shows an empty bar, a position
// beyond the range stops at its end.
void SetBar(QProgressBar* Bar, int Position, int Count)
{
    const int maximum = qMax(1, Count);
    if (Bar->maximum() != maximum)
        Bar->setMaximum(maximum);
    Bar->setValue(qBound(0, Position, maximum));
}

QLabel* MakeLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Geometry,
                  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setGeometry(Geometry);
    label->setAlignment(Alignment);
    return label;
}

} // namespace

void SetUpApplication()
{
    MessageService::setApplicationTitle(QStringLiteral("Převod dat do Kelvor 2015"));
}

TFrmImport::TFrmImport(const QStringList& Arguments, QWidget* parent) : QWidget(parent)
{
    Src.setDriverName(QStringLiteral("STANDARD"));
    Src.params() << QStringLiteral("PATH=") << QStringLiteral("DEFAULT DRIVER=FOXPRO") << QStringLiteral("ENABLE BCD=tRUE");
    Dst.setDriverName(QStringLiteral("INTRBASE"));
    Dst.params() << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("PASSWORD=") + adminPassword()
                 << QStringLiteral("LANGDRIVER=FOXCZWIN");

    CreateControls();
    // Before FormCreate: "\R" starts the conversion there.
    if (TerminationSignals* terminations = TerminationSignals::instance())
        connect(terminations, &TerminationSignals::requested, this, [this] { EndOnSignal(); });
    FormCreate(Arguments);
}

void TFrmImport::EndOnSignal()
{
    Ending = true;
    // A run ends at the job's next row, or when the script or the result is over; BtImportClick
    // then ends the program.
    if (RunningJob)
        RunningJob->Aborted = true;
    if (InRun)
        return;
    EndedFlag = true;
    close();
    if (TerminationSignals* terminations = TerminationSignals::instance())
        terminations->quitApplication();
}

void TFrmImport::EndRunOnSignal(bool Converted, const QString& AbortMessage)
{
    // The log tells that the run was cut short: the conversion, or the script that did not run.
    QStringList lines;
    if (!AbortMessage.isEmpty())
        lines << TImportLogFile::OtherLabel + QStringLiteral("Převod dat, ") + OneLine(AbortMessage);
    else if (Converted)
        lines << kScriptLogPrefix + QStringLiteral("neproběhl, program byl ukončen");
    if (!lines.isEmpty()) {
        try {
            AppendToImportLog(lines);
        } catch (const Exception&) {
        }
    }
    InRun = false;
    EndOnSignal();
}

TFrmImport::~TFrmImport()
{
    // A window that goes without being closed still gives the setting back.
    if (!LocalShareRestored)
        FormClose();
}

void TFrmImport::CreateControls()
{
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Převod dat do Kelvor"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont());
    setFixedSize(416, 138);

    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("&Databáze Kelvor 2018 (FDB/GDB soubor SQL serveru Firebird):"),
                       this, QRect(6, 6, 400, 14));
    E_Dest = new QLineEdit(this);
    E_Dest->setObjectName(QStringLiteral("E_Dest"));
    E_Dest->setGeometry(6, 21, 307, 21);
    Label1->setBuddy(E_Dest);
    SB_Dest = new QToolButton(this);
    SB_Dest->setObjectName(QStringLiteral("SB_Dest"));
    SB_Dest->setText(QStringLiteral("…"));
    SB_Dest->setGeometry(316, 21, 17, 21);
    SB_Dest->setFocusPolicy(Qt::NoFocus);
    connect(SB_Dest, &QToolButton::clicked, this, [this] { RunGuarded([this] { SB_DestClick(); }, this); });

    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Cesta ke &zdrojovým souborům programu Kelvor:"), this,
                       QRect(6, 50, 400, 14));
    E_Source = new QLineEdit(this);
    E_Source->setObjectName(QStringLiteral("E_Source"));
    E_Source->setGeometry(6, 65, 307, 21);
    Label2->setBuddy(E_Source);
    SB_Source = new QToolButton(this);
    SB_Source->setObjectName(QStringLiteral("SB_Source"));
    SB_Source->setText(QStringLiteral("…"));
    SB_Source->setGeometry(316, 65, 17, 21);
    SB_Source->setFocusPolicy(Qt::NoFocus);
    connect(SB_Source, &QToolButton::clicked, this, [this] { RunGuarded([this] { SB_SourceClick(); }, this); });

    BtImport = new QPushButton(QStringLiteral("&Importovat"), this);
    BtImport->setObjectName(QStringLiteral("BtImport"));
    BtImport->setGeometry(339, 65, 71, 21);
    connect(BtImport, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtImportClick(); }, this); });

    // Tab order: the button, the source, the database.
    setTabOrder(BtImport, E_Source);
    setTabOrder(E_Source, E_Dest);
    BtImport->setFocus();

    // The run's panel covers the inputs above.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(0, 0, 416, 86);
    Panel1->hide();
    Animate1 = new TAnimate(Panel1);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(6, 9, 272, 60);
    LblZaznamu = MakeLabel(QStringLiteral("LblZaznamu"), QString(), Panel1, QRect(0, 8, 407, 17), Qt::AlignRight | Qt::AlignVCenter);
    LblCas = MakeLabel(QStringLiteral("LblCas"), QString(), Panel1, QRect(257, 28, 150, 14), Qt::AlignRight | Qt::AlignVCenter);
    LblZbyva = MakeLabel(QStringLiteral("LblZbyva"), QString(), Panel1, QRect(257, 48, 150, 14), Qt::AlignRight | Qt::AlignVCenter);

    Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Akce:"), this, QRect(6, 86, 34, 16));
    Label3->hide();
    Label4 = MakeLabel(QStringLiteral("Label4"), QString(), this, QRect(47, 86, 217, 18));
    Label5 = MakeLabel(QStringLiteral("Label5"), QString(), this, QRect(275, 86, 132, 18), Qt::AlignRight | Qt::AlignVCenter);
    Label5->hide();

    ProgressBarT = new QProgressBar(this);
    ProgressBarT->setObjectName(QStringLiteral("ProgressBarT"));
    ProgressBarT->setGeometry(6, 104, 403, 10);
    ProgressBarT->setRange(0, 77);
    ProgressBarT->setTextVisible(false);
    ProgressBarT->hide();
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(6, 120, 403, 10);
    ProgressBar->setRange(0, 77);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    DlgPath = new QFileDialog(this, QStringLiteral("Cesta ke zdrojovým souborům Kelvor"));
    DlgPath->setObjectName(QStringLiteral("DlgPath"));
    DlgPath->setFileMode(QFileDialog::Directory);
    DlgPath->setOption(QFileDialog::ShowDirsOnly, true);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::AnyFile);
    OpenDialog->setDefaultSuffix(QStringLiteral("fdb"));
    OpenDialog->setNameFilters({QStringLiteral("Soubory databáze Kelvor 2013 (*.fdb)"), QStringLiteral("Všechny soubory (*.*)")});

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmImport::FormCreate(const QStringList& Arguments)
{
    // Triggers that a conversion which did not end left off go on again first.
    RunGuarded([this] { RestoreRecordedTriggers(this); }, this);

    // The product's key, or the other maker's where the user has it.
    QString key = KelvorRegistryRoot;
    if (UserKeyExists(kCorvantaKey))
        key = kCorvantaKey;
    key += QStringLiteral("\\Kelvor");

    RunGuarded(
        [&] {
            const std::unique_ptr<SettingsStore> store = SettingsStore::openKey(key);
            QString source = store->readString(kConfig, QStringLiteral("DataPathNew"), QString());
            if (source.isEmpty())
                source = store->readString(kConfig, QStringLiteral("DataPath"), QString());
            if (source.isEmpty()) {
                source = store->readString(kConfig, QStringLiteral("InstallPathNew"), QString());
                if (!source.isEmpty())
                    source = AppendPath(source, QStringLiteral("\\Data"));
            }
            E_Source->setText(source);
            QString dest = store->readString(kConfig, QStringLiteral("InstallPath2"), QString());
            if (!dest.isEmpty())
                dest = AppendPath(dest, QStringLiteral("\\DataFB\\Kelvor.FDB"));
            E_Dest->setText(dest);
        },
        this);

    WriteLocalShare(QStringLiteral("FALSE"));

    if (!Arguments.isEmpty() && Arguments.first() == QLatin1String("\\R"))
        BtImport->click();
}

void TFrmImport::FormClose()
{
    LocalShareRestored = true;
    WriteLocalShare(QStringLiteral("TRUE"));
}

void TFrmImport::closeEvent(QCloseEvent* event)
{
    // Closing during a run would hide the conversion and end the program under it, without its
    // script's lines and its result; the run closes the window itself when it is over.
    if (InRun) {
        event->ignore();
        QApplication::beep();
        return;
    }
    if (!LocalShareRestored)
        FormClose();
    event->accept();
}

void TFrmImport::WriteLocalShare(const QString& Value)
{
    RunGuarded(
        [&] {
            SettingsStore::openKey(kDesktopEngineKey, SettingsStore::LocalMachine)
                ->writeString(QStringLiteral("INIT"), QStringLiteral("LOCAL SHARE"), Value);
        },
        this);
}

void TFrmImport::SB_DestClick()
{
    // The dialog opens where the proposed database lies, with its name chosen.
    const QString proposed = QDir::fromNativeSeparators(E_Dest->text());
    if (!proposed.isEmpty()) {
        const QFileInfo file(proposed);
        OpenDialog->setDirectory(file.absolutePath());
        OpenDialog->selectFile(file.fileName());
    }
    if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty())
        E_Dest->setText(QDir::toNativeSeparators(OpenDialog->selectedFiles().first()));
}

void TFrmImport::SB_SourceClick()
{
    const QString proposed = QDir::fromNativeSeparators(E_Source->text());
    if (!proposed.isEmpty())
        DlgPath->setDirectory(proposed);
    if (DlgPath->exec() == QDialog::Accepted && !DlgPath->selectedFiles().isEmpty())
        E_Source->setText(QDir::toNativeSeparators(DlgPath->selectedFiles().first()));
}

void TFrmImport::BtImportClick()
{
    ProgressBar->setValue(0);
    ProgressBarT->setValue(0);
    if (E_Dest->text().isEmpty())
        throw Exception(QStringLiteral("Nebyla specifikována databáze Kelvor..."));
    if (E_Source->text().isEmpty())
        throw Exception(QStringLiteral("Nebyla specifikována cesta ke zdrojovým datům Kelvor 2005..."));

    // One conversion of a database at a time, refused before the job makes its log: a
    // conversion running from the same folder keeps its "Import.txt". The lock is held until
    // the script has switched its triggers on again and the run's lines are in the log.
    auto lock = std::make_shared<TConversionLock>(ResolvedDatabaseName(E_Dest->text()));

    Src.close();
    Src.setParamValue(QStringLiteral("PATH"), E_Source->text());
    Dst.close();
    Dst.setParamValue(QStringLiteral("SERVER NAME"), E_Dest->text());
    Dst.setParamValue(QStringLiteral("SQLDIALECT"), QStringLiteral("3"));

    bool ok = false;
    QString abortMessage;
    int initErrors = 0, skipped = 0, conversionErrors = 0, saveErrors = 0, otherErrors = 0;
    {
        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.OnProgress = [this](int Step, int Steps, const QString& Text) { OnProgress(Step, Steps, Text); };
        job.OnProgressDetail = [this](int Position, int Count, const QString& Text) { OnProgressDetail(Position, Count, Text); };
        job.OnTime = [this](const QString& Elapsed, const QString& Remaining, int Total, int Done) {
            OnTime(Elapsed, Remaining, Total, Done);
        };

        Panel1->show();
        // The panel covers the paths and the button, and so must the keyboard: a key that
        // reached them would change what this run converts or start another run inside it.
        for (QWidget* input : std::initializer_list<QWidget*>{E_Dest, SB_Dest, E_Source, SB_Source, BtImport})
            input->setEnabled(false);
        Label3->show();
        Label5->show();
        ProgressBarT->show();
        ProgressBar->show();
        Animate1->SetActive(true);

        job.DestDatabase = &Dst;
        job.ConversionLock = lock;
        // However the run ends, the window shows the figures the job reported last.
        struct FlushRows {
            TFrmImport* Form;
            ~FlushRows()
            {
                Form->RowPacer_.Flush();
                Form->RunningJob = nullptr;
                Form->InRun = false;
            }
        } flushRows{this};
        RunningJob = &job;
        InRun = true;
        try {
            ok = job.Execute();
        } catch (const std::exception& e) {
            // The abort a signal asked for (or a failure while it was being honoured).
            if (!Ending) {
                // The window stays covered by the run's panel, but nothing is copied any more.
                Animate1->SetActive(false);
                throw;
            }
            abortMessage = ExceptionMessage(e);
        }
        initErrors = job.InitErrorCount();
        skipped = job.SkippedCount();
        conversionErrors = job.ConversionErrorCount();
        saveErrors = job.SaveErrorCount();
        otherErrors = job.OtherErrorCount();
    }

    InRun = true;
    if (!Ending && ok)
        otherErrors += RunScript(*lock);
    if (Ending) {
        EndRunOnSignal(ok, abortMessage);
        return;
    }
    lock.reset();

    Label4->setText(QStringLiteral("Hotovo..."));
    hide();

    if (ok) {
        TDlgResult dialog(true);
        dialog.L_IEC->setText(QString::number(initErrors));
        dialog.L_SC->setText(QString::number(skipped));
        dialog.L_CEC->setText(QString::number(conversionErrors));
        dialog.L_DEC->setText(QString::number(saveErrors));
        dialog.L_OEC->setText(QString::number(otherErrors));
        dialog.exec();
    }
    InRun = false;

    EndedFlag = true;
    close();
    // The window was hidden before: closing it ends no event loop by itself, and after a No
    // no other window closed either. The program ends here (a run started by "\R" during
    // the window's creation has no loop yet, and main does not start one).
    QCoreApplication::quit();
}

int TFrmImport::RunScript(const TConversionLock& Lock)
{
    // The script works on a connection of its own; the job's one has nothing left to do.
    Dst.close();
    LastScript = RunPostConversionScript(E_Dest->text(), &Lock);
    return LastScript.Ok ? 0 : ReportScriptFailure(LastScript);
}

int TFrmImport::ReportScriptFailure(const TPostConversionResult& Result)
{
    QString where;
    if (!Result.Statement.isEmpty())
        where = QStringLiteral("příkaz č. %1 (řádek %2 skriptu)").arg(Result.StatementNumber).arg(Result.Line);

    QStringList lines;
    lines << kScriptLogPrefix + (where.isEmpty() ? QString() : where + QStringLiteral(": ")) + OneLine(Result.Error)
                 + (Result.Statement.isEmpty() ? QString() : QStringLiteral(" | ") + OneLine(Result.Statement));
    for (const QString& error : Result.RestoreErrors)
        lines << kScriptLogPrefix + OneLine(error);

    QString text = QStringLiteral("Skript po převodu dat skončil chybou; jeho další příkazy neproběhly.\n\n") + Result.Error;
    if (!where.isEmpty())
        text += QStringLiteral("\n\nChybný ") + where + QStringLiteral(":\n") + ShortStatement(Result.Statement);
    if (!Result.RestoreErrors.isEmpty())
        text += QStringLiteral("\n\nSpouště deníku dokladů se nepodařilo znovu zapnout:\n") + Result.RestoreErrors.join(QLatin1Char('\n'));
    try {
        AppendToImportLog(lines);
        text += QStringLiteral("\n\nChyba je zapsána v souboru ") + TImportLogFile::ImportLogName + QLatin1Char('.');
    } catch (const Exception& e) {
        text += QStringLiteral("\n\n") + e.message();
    }
    MessageService::error(text, this);
    return int(lines.size());
}

void TFrmImport::OnProgress(int, int, const QString& Text)
{
    // The row figures the pacer kept belong to the step that ends here.
    RowPacer_.Flush();
    Label4->setText(Text);
    Label4->repaint();
}

void TFrmImport::OnProgressDetail(int Position, int Count, const QString&)
{
    RowPacer_.Offer(Position, Count);
}

void TFrmImport::ShowRowProgress(int Position, int Count)
{
    Label5->setText(QString::number(Position) + QStringLiteral(" z ") + QString::number(Count));
    Label5->repaint();
    SetBar(ProgressBarT, Position, Count);
}

void TFrmImport::OnTime(const QString& Elapsed, const QString& Remaining, int Total, int Done)
{
    LblZaznamu->setText(QStringLiteral("Zpracováno: ") + QString::number(Done) + QStringLiteral(" z ") + QString::number(Total));
    LblCas->setText(QStringLiteral("Čas: ") + Elapsed);
    LblZbyva->setText(QStringLiteral("Zbývá: ") + Remaining);
    SetBar(ProgressBar, Done, Total);
}
