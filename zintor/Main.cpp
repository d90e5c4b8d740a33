#include "zintor/Main.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"
#include "controls/lookup/QEL_DB_Dialogs_Lookup.h"
#include "import/KV_Const.h"
#include "import/KV_InactiveTriggers.h"
#include "import/Results.h"
#include "platform/Exception.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FileCopyAnimation.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"
#include "platform/ui/TerminationSignals.h"
#include "zintor/Info.h"
#include "zintor/PlainIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {

constexpr int kClientWidth = 383;
constexpr int kClientHeight = 367;
constexpr int kPanelHeight = 102;
// The file-copy animation's own size, centred on the panel.
constexpr int kAnimationWidth = 272;
constexpr int kAnimationHeight = 60;

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, width, 17);
    return box;
}

} // namespace

QString WhereTheDatabaseIsNamed(const QString& IniFile, const QString& SettingsFile)
{
    return QStringLiteral("Databáze se hledá podle klíče DBNAME v sekci [Environment] souboru %1 a podle hodnoty "
                          "DataPathFB (složka se souborem KELVOR.FDB) v sekci [Config] souboru nastavení %2.")
        .arg(QDir::toNativeSeparators(IniFile), QDir::toNativeSeparators(SettingsFile));
}

TFrmImport::TFrmImport(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      IniFileName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kelvor.ini"))),
      Src(QStringLiteral("SourceDB")), Dst(QStringLiteral("DestDB"))
{
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Import karet do programu Kelvor"));
    setFixedSize(kClientWidth, kClientHeight);
    // The sizes below are made for this font.
    setFont(FormFont());
    buildControls();

    Src.setDriverName(QStringLiteral("STANDARD"));
    Src.params() << QStringLiteral("DEFAULT DRIVER=FOXPRO") << QStringLiteral("ENABLE BCD=tRUE");
    Dst.setDriverName(QStringLiteral("INTRBASE"));
    Dst.params() << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("PASSWORD=") + adminPassword()
                 << QStringLiteral("LANGDRIVER=FOXCZWIN");

    EPath->setFocus();
    if (TerminationSignals* terminations = TerminationSignals::instance())
        connect(terminations, &TerminationSignals::requested, this, [this] { EndOnSignal(); });
}

TFrmImport::~TFrmImport() = default;

void TFrmImport::EndOnSignal()
{
    ending_ = true;
    // The run ends at its next row; BtImportClick then ends the program.
    if (running_) {
        if (runningJob_)
            runningJob_->Aborted = true;
        return;
    }
    close();
    if (TerminationSignals* terminations = TerminationSignals::instance())
        terminations->quitApplication();
}

void TFrmImport::buildControls()
{
    // Every handler runs inside this guard: what it raises is shown in the application's
    // error box, and the window goes on.
    auto guarded = [this](void (TFrmImport::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }, this); };
    };

    Label1 = new QLabel(QStringLiteral("Pokud chcete přiřadit dodavatelské kódy, vyberte příslušného dodavatele ze seznamu "
                                       "dodavatelů definovaných v programu Kelvor"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(6, 1, 371, 36);

    // First in the tab order.
    buildSupplierPicker();

    Button1 = new QPushButton(QStringLiteral("&Informace"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(304, 36, 75, 23);
    connect(Button1, &QPushButton::clicked, this, guarded(&TFrmImport::Button1Click));

    Label2 = new QLabel(QStringLiteral("Cesta k &souboru určenému pro import:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(6, 62, 294, 14);

    EPath = new QLineEdit(this);
    EPath->setObjectName(QStringLiteral("EPath"));
    EPath->setGeometry(6, 78, 272, 21);
    Label2->setBuddy(EPath);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setGeometry(279, 78, 21, 21);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TFrmImport::SpeedButton1Click));

    BtImport = new QPushButton(QStringLiteral("&Importovat"), this);
    BtImport->setObjectName(QStringLiteral("BtImport"));
    BtImport->setGeometry(304, 77, 75, 23);
    connect(BtImport, &QPushButton::clicked, this, guarded(&TFrmImport::BtImportClick));

    Label3 = new QLabel(QStringLiteral("Akce:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(6, 108, 32, 14);

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(40, 108, 240, 14);

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setGeometry(284, 108, 93, 14);
    Label5->hide();

    GBDel = new QGroupBox(QStringLiteral(" Před importem odstranit tyto skupiny "), this);
    GBDel->setObjectName(QStringLiteral("GBDel"));
    GBDel->setGeometry(6, 128, 371, 46);
    DelU = checkBox("DelU", QStringLiteral("Úkony"), GBDel, 10, 21, 68);
    DelL = checkBox("DelL", QStringLiteral("Léky"), GBDel, 80, 21, 68);
    DelV = checkBox("DelV", QStringLiteral("Vakcíny"), GBDel, 150, 21, 68);
    DelM = checkBox("DelM", QStringLiteral("Materiál"), GBDel, 220, 21, 72);
    DelO = checkBox("DelO", QStringLiteral("Ostatní"), GBDel, 294, 21, 70);

    GBSkl = new QGroupBox(QStringLiteral(" Přes sklad budou vedeny tyto skupiny "), this);
    GBSkl->setObjectName(QStringLiteral("GBSkl"));
    GBSkl->setGeometry(6, 180, 371, 46);
    SklL = checkBox("SklL", QStringLiteral("Léky"), GBSkl, 80, 21, 68);
    SklV = checkBox("SklV", QStringLiteral("Vakcíny"), GBSkl, 150, 21, 68);
    SklM = checkBox("SklM", QStringLiteral("Materiál"), GBSkl, 220, 21, 72);
    SklO = checkBox("SklO", QStringLiteral("Ostatní"), GBSkl, 294, 21, 70);

    GBOpt = new QGroupBox(QStringLiteral(" Nastavení importu "), this);
    GBOpt->setObjectName(QStringLiteral("GBOpt"));
    GBOpt->setGeometry(6, 232, 371, 104);
    CB_PlatceDPH = checkBox("CB_PlatceDPH", QStringLiteral("Importovat ceny s DPH (Zařízení není plátcem DPH)"), GBOpt, 8, 21, 361);
    CB_KatalogoveCeny = checkBox("CB_KatalogoveCeny", QStringLiteral("Použít katalogové ceny"), GBOpt, 8, 41, 361);
    OptDPH = checkBox("OptDPH", QStringLiteral("Nepoužívat DPH (DPH = 0)"), GBOpt, 8, 61, 361);
    OptCeny = checkBox("OptCeny", QStringLiteral("Pouze aktualizovat ceny karet, které nejsou vedeny přes sklad"), GBOpt, 8, 81, 361);
    connect(OptCeny, &QCheckBox::toggled, this, guarded(&TFrmImport::OptCenyClick));

    // Covers the supplier, the path and the buttons while the import runs.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(0, 0, kClientWidth, kPanelHeight);
    Animate1 = new TAnimate(Panel1);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry((kClientWidth - kAnimationWidth) / 2, (kPanelHeight - kAnimationHeight) / 2, kAnimationWidth,
                          kAnimationHeight);
    Panel1->raise();
    Panel1->hide();

    DlgPath = new QFileDialog(this);
    DlgPath->setObjectName(QStringLiteral("DlgPath"));
    DlgPath->setFileMode(QFileDialog::ExistingFile);
    DlgPath->setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters{QStringLiteral("Tabulka DB Paradox (*.DB)"), QStringLiteral("Tabulka DBF D-Base (*.DBF)"),
                              QStringLiteral("Tabulka DB, DBF (*.DB *.DBF)")};
    DlgPath->setNameFilters(filters);
    DlgPath->selectNameFilter(filters.at(2));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, guarded(&TFrmImport::Timer1Timer));
}

void TFrmImport::buildSupplierPicker()
{
    QELDBLookupDialog1 = new TQELDBLookupDialog(this);
    QELDBLookupDialog1->setObjectName(QStringLiteral("QELDBLookupDialog1"));
    QELDBLookupDialog1->DataSetType = dstTable;
    QELDBLookupDialog1->CharCase = ecNormal;
    QELDBLookupDialog1->SetMaxWidth(1227);

    LPPartner = new TQELLookupParams(this);
    LPPartner->setObjectName(QStringLiteral("LPPartner"));
    LPPartner->DatabaseName = QStringLiteral("DestDB");
    LPPartner->LookupTable = QStringLiteral("PARTNER");
    // Partners of the supplier group.
    LPPartner->FilterParams = QStringList{QStringLiteral("ID_PREDEK=-3")};
    LPPartner->DisplayFields = QStringList{QStringLiteral("PARTNER|Partner|10"), QStringLiteral("PARTNER_NAZEV|Název|51"),
                                           QStringLiteral("IDENTIFIKATOR|Identifikátor|11")};
    LPPartner->OutputFields = QStringList{QStringLiteral("PARTNER"), QStringLiteral("ID_PARTNER"),
                                          QStringLiteral("PARTNER_NAZEV"), QStringLiteral("ID_TRIDA_PARTNERA")};
    LPPartner->ImageDrawField = QStringLiteral("PARTNER");
    LPPartner->SetLookupDialog(QELDBLookupDialog1);
    LPPartner->OnLookup = [this](QObject* Sender, DataSet* Target, const QStringList& Columns, const QStringList& Values) {
        LPPartnerLookup(Sender, Target, Columns, Values);
    };

    E_Dodavatel = new TQELDBLookupEdit(this);
    E_Dodavatel->setObjectName(QStringLiteral("E_Dodavatel"));
    E_Dodavatel->SetBorderStyle(bsSingle);
    E_Dodavatel->InText = false;
    E_Dodavatel->SetLookupDialog(QELDBLookupDialog1);
    E_Dodavatel->SetLookupParams(LPPartner);
    E_Dodavatel->setGeometry(6, 37, 294, 21);
    E_Dodavatel->Loaded();
}

void TFrmImport::LPPartnerLookup(QObject*, DataSet*, const QStringList& Columns, const QStringList& Values)
{
    const qsizetype i = Columns.indexOf(QStringLiteral("ID_PARTNER"));
    const QString value = Values.value(i).trimmed();
    // An emptied edit takes no supplier (rather than keeping the one chosen before, which the
    // edit no longer shows).
    if (value.isEmpty()) {
        SupplierID = -1;
        return;
    }
    bool ok = false;
    const int id = value.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(value));
    SupplierID = id;
}

void TFrmImport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    RunGuarded([this] { FormShow(); }, this);
}

void TFrmImport::FormShow()
{
    // Triggers that a conversion which did not end left off go on again first.
    // Whatever goes wrong there is told and does not keep the program from its database.
    RunGuarded([this] { RestoreRecordedTriggers(this); }, this);
    // A failed connection raises before the timer starts: the window stays, unconnected.
    ConnectDatabase();
    Timer1->start();
    SupplierID = -1;
}

void TFrmImport::ConnectDatabase()
{
    QString serverName = ReadPlainIniString(IniFileName, QStringLiteral("Environment"), QStringLiteral("DBNAME"), QString());
    if (serverName.isEmpty()) {
        const std::unique_ptr<SettingsStore> settings = SettingsStore::openKey(QStringLiteral("Software\\Dromal\\"));
        const QString dataPath = settings->readString(QStringLiteral("Config"), QStringLiteral("DataPathFB"), QString());
        // An empty path names no folder (not the current one).
        const QString database = dataPath.isEmpty() ? QString() : QDir(dataPath).filePath(QStringLiteral("KELVOR.FDB"));
        if (dataPath.isEmpty() || !QFileInfo(dataPath).isDir() || !QFileInfo(database).isFile()) {
            MessageService::error(FormatDataNotFound(dataPath) + u'\n' + WhereTheDatabaseIsNamed(IniFileName, settings->fileName()), this);
            return;
        }
        serverName = database;
    }
    Dst.close();
    Dst.setParamValue(QStringLiteral("SERVER NAME"), serverName);
    Dst.setParamValue(QStringLiteral("SQLDIALECT"), QStringLiteral("3"));
    Dst.setParamValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
    Dst.setParamValue(QStringLiteral("PASSWORD"), adminPassword());
    Dst.open();
}

void TFrmImport::Timer1Timer()
{
    Timer1->stop();
    if (!Dst.connected())
        close();
}

void TFrmImport::SpeedButton1Click()
{
    // A cancelled dialog leaves the name chosen last (or none) in the edit. A chosen file's
    // folder becomes the current directory, where the import writes its log.
    if (DlgPath->exec() == QDialog::Accepted && !DlgPath->selectedFiles().isEmpty()) {
        const QString chosen = DlgPath->selectedFiles().constFirst();
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
        chosenFile_ = QDir::toNativeSeparators(chosen);
    }
    EPath->setText(chosenFile_);
}

void TFrmImport::Button1Click()
{
    QPointer<TFrmInfo> info = new TFrmInfo;
    info->exec();
    // Closing frees it; any other way out of the loop must not leave it behind.
    if (info)
        info->deleteLater();
}

void TFrmImport::OptCenyClick()
{
    const bool pricesOnly = OptCeny->isChecked();
    for (QCheckBox* box : {DelU, DelL, DelV, DelM, DelO, SklL, SklV, SklM, SklO, OptDPH}) {
        if (pricesOnly)
            box->setChecked(false);
        box->setEnabled(!pricesOnly);
    }
    // Prices only record no supplier codes: the supplier choice is cleared and locked, and
    // unlocked again without a supplier.
    if (pricesOnly) {
        E_Dodavatel->SetEditValue(QString());
        SupplierID = -1;
    }
    E_Dodavatel->SetEditEnabled(!pricesOnly);
}

void TFrmImport::BtImportClick()
{
    if (running_)
        return;
    if (!Dst.connected()) {
        Label4->setText(QStringLiteral("Import byl přerušen..."));
        Panel1->hide();
        Animate1->SetActive(false);
        throw Exception(QStringLiteral("Databáze Kelvor nebyla nalezena..."));
    }
    if (EPath->text().isEmpty())
        throw Exception(QStringLiteral("Nebyla specifikována cesta ke zdrojovým datům..."));

    // The source must open before anything is written (the log, the deletions).
    const QFileInfo source(EPath->text());
    Src.close();
    Src.setParamValue(QStringLiteral("PATH"), source.absolutePath());
    TImpVarianta::CheckSource(QStringLiteral("SourceDB"), source.filePath());

    auto Job = std::make_unique<TImpVarianta>(QStringLiteral("SourceDB"), QStringLiteral("DestDB"), *this);
    Job->OnProgress = [this](int Step, int Steps, const QString& Text) { OnProgress(Step, Steps, Text); };
    Job->OnProgressDetail = [this](int Position, int Count, const QString& Text) { OnProgressDetail(Position, Count, Text); };

    // The job's datasets reopen both databases by name.
    Src.close();
    Dst.close();

    Job->FileName = source.fileName();
    Job->SupplierID = SupplierID;
    Job->NoVat = OptDPH->isChecked();
    Job->VatPayer = !CB_PlatceDPH->isChecked();
    Job->CatalogPrices = CB_KatalogoveCeny->isChecked();

    // The job lets the event loop run once per row (the row figures are shown at a
    // readable pace, see TProgressPacer): no input may start a second run or
    // change what this one reads, and the window stays open until the run is over.
    struct RunningGuard {
        TFrmImport* Form;
        RunningGuard(TFrmImport* form, TImpVarianta* job) : Form(form)
        {
            Form->running_ = true;
            Form->runningJob_ = job;
            Form->setInputsEnabled(false);
        }
        ~RunningGuard()
        {
            // However the run ended, the window shows the figures the job reported last,
            // and the animation stops with it.
            Form->RowPacer_.Flush();
            Form->Animate1->SetActive(false);
            Form->running_ = false;
            Form->runningJob_ = nullptr;
            Form->setInputsEnabled(true);
        }
    };
    std::optional<RunningGuard> running(std::in_place, this, Job.get());
    Panel1->show();
    Label5->show();
    Animate1->SetActive(true);

    Job->Execute();
    const int initErrors = Job->InitErrorCount();
    const int skipped = Job->SkippedCount();
    const int conversionErrors = Job->ConversionErrorCount();
    const int saveErrors = Job->SaveErrorCount();
    // Completes and closes the log before the dialog can open it.
    Job.reset();
    running.reset();
    if (ending_) {
        // Asked to end during the run: the log tells what the run did; nobody is there for
        // the result.
        EndOnSignal();
        return;
    }

    Label4->setText(QStringLiteral("Hotovo..."));
    hide();
    {
        TDlgResult result(false);
        result.L_IEC->setText(QString::number(initErrors));
        result.L_SC->setText(QString::number(skipped));
        result.L_CEC->setText(QString::number(conversionErrors));
        result.L_DEC->setText(QString::number(saveErrors));
        result.exec();
    }
    close();
}

void TFrmImport::setInputsEnabled(bool on)
{
    for (QWidget* input : std::initializer_list<QWidget*>{E_Dodavatel, Button1, EPath, SpeedButton1, BtImport, GBDel, GBSkl, GBOpt})
        input->setEnabled(on);
}

void TFrmImport::closeEvent(QCloseEvent* event)
{
    // Closing during a run would end the program under the job, without its result.
    if (running_) {
        event->ignore();
        QApplication::beep();
        return;
    }
    QWidget::closeEvent(event);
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
}

bool TFrmImport::PricesOnly() const
{
    return OptCeny->isChecked();
}

QCheckBox* TFrmImport::deleteBox(TCardGroup Group) const
{
    switch (Group) {
    case TCardGroup::Drugs: return DelL;
    case TCardGroup::Vaccines: return DelV;
    case TCardGroup::Material: return DelM;
    case TCardGroup::Other: return DelO;
    case TCardGroup::Procedures: return DelU;
    }
    return nullptr;
}

QCheckBox* TFrmImport::storeBox(TCardGroup Group) const
{
    switch (Group) {
    case TCardGroup::Drugs: return SklL;
    case TCardGroup::Vaccines: return SklV;
    case TCardGroup::Material: return SklM;
    case TCardGroup::Other: return SklO;
    case TCardGroup::Procedures: return nullptr;   // procedures are never kept in the store
    }
    return nullptr;
}

bool TFrmImport::DeleteGroup(TCardGroup Group) const
{
    const QCheckBox* box = deleteBox(Group);
    return box && box->isChecked();
}

bool TFrmImport::StoreGroup(TCardGroup Group) const
{
    const QCheckBox* box = storeBox(Group);
    return box && box->isChecked();
}
