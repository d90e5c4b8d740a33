#include "controls/filter/QEL_DB_Filter_SaveAs.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 277;
constexpr int kClientHeight = 260;
constexpr int kToolBarHeight = 30;
constexpr int kButtonsHeight = 41;

} // namespace

TFilterSaveAsDlg::TFilterSaveAsDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FilterSaveAsDlg"));
    setWindowTitle(QStringLiteral("Uložit filtr po jménem"));
    setFixedSize(kClientWidth, kClientHeight);

    DataToolBar = new QWidget(this);
    DataToolBar->setObjectName(QStringLiteral("DataToolBar"));
    DataToolBar->setGeometry(0, 0, kClientWidth, kToolBarHeight);
    SBClear = new TQELSpeedButton(DataToolBar);
    SBClear->setObjectName(QStringLiteral("SBClear"));
    SBClear->SetHint(QStringLiteral("Vyprázdnit filtr"));
    SBClear->SetGlyph(QELGlyph(QStringLiteral("CLEARFILTER")));
    SBClear->setGeometry(4, 2, 25, 25);
    TBHelp = new TQELSpeedButton(DataToolBar);
    TBHelp->setObjectName(QStringLiteral("TBHelp"));
    TBHelp->SetHint(QStringLiteral("Nápověda"));
    TBHelp->SetGlyph(QELGlyph(QStringLiteral("HELP")));
    TBHelp->setGeometry(kClientWidth - 29, 2, 25, 25);
    TBHelp->setEnabled(false);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kToolBarHeight, kClientWidth, kClientHeight - kToolBarHeight - kButtonsHeight);
    Label1 = new QLabel(QStringLiteral("Filtr"), Panel1);
    Label1->move(6, 6);
    FilterNameEdit = new QLineEdit(Panel1);
    FilterNameEdit->setObjectName(QStringLiteral("FilterNameEdit"));
    FilterNameEdit->setGeometry(6, 22, 265, 21);
    FiltersNameListBox = new QListWidget(Panel1);
    FiltersNameListBox->setObjectName(QStringLiteral("FiltersNameListBox"));
    FiltersNameListBox->setGeometry(6, 48, 265, 134);

    PanelForButtons = new QWidget(this);
    PanelForButtons->setObjectName(QStringLiteral("PanelForButtons"));
    PanelForButtons->setGeometry(0, kClientHeight - kButtonsHeight, kClientWidth, kButtonsHeight);
    BtnOK = new QPushButton(QStringLiteral("OK"), PanelForButtons);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(kClientWidth - 166, 8, 75, 25);
    BtnOK->setDefault(true);
    BtnStorno = new QPushButton(QStringLiteral("Storno"), PanelForButtons);
    BtnStorno->setObjectName(QStringLiteral("BtnStorno"));
    BtnStorno->setGeometry(kClientWidth - 83, 8, 75, 25);
    BtnStorno->setAutoDefault(false);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(FiltersNameListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { FilterNameEdit->setText(Item->text()); });
    connect(FiltersNameListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        FilterNameEdit->setText(Item->text());
        BtnOK->click();
    });
}

bool TFilterSaveAsDlg::Execute(const QString& IniFileName_, const QString& Section_, const QString& DefaultName_)
{
    IniFileName = IniFileName_;
    if (IniFileName.isEmpty())
        throw Exception(QStringLiteral("No IniFileName"));
    UseIniFile = true;
    Section = Section_;
    DefaultName = DefaultName_;
    // Read before the form shows, so that a store that cannot be read fails here and not
    // inside the event loop.
    FormActivate();
    return exec() == QDialog::Accepted;
}

QString TFilterSaveAsDlg::FilterName() const
{
    return TrimBlanks(FilterNameEdit->text());
}

void TFilterSaveAsDlg::done(int Result)
{
    if (Result == QDialog::Accepted && FilterName().isEmpty()) {
        FilterNameEdit->setFocus();
        MessageService::warning(QStringLiteral("Zadejte jméno filtru..."), this);
        return;
    }
    QDialog::done(Result);
}

void TFilterSaveAsDlg::FormActivate()
{
    FiltersNameListBox->clear();
    if (UseIniFile) {
        if (IniFileName.isEmpty())
            throw Exception(QStringLiteral("No IniFileName"));
        FiltersNameListBox->addItems(SettingsStore::openKey(IniFileName)->readSection(Section));
    }
    ProposeName();
    FilterNameEdit->setFocus();
}

int TFilterSaveAsDlg::TrailingNumber(QString& Name)
{
    int Start = int(Name.size());
    while (Start > 0 && IsDigitsText(Name.mid(Start - 1, 1)))
        --Start;
    const QString Run = Name.mid(Start);
    if (Run.isEmpty() || Start == 0 || Name.at(Start - 1) != ' ')
        return 1;
    bool Ok = false;
    const int Number = Run.toInt(&Ok);
    if (!Ok)
        return 1;
    Name.truncate(Start - 1);
    return Number;
}

void TFilterSaveAsDlg::ProposeName()
{
    int N = TrailingNumber(DefaultName);
    QString Candidate;
    do {
        Candidate = DefaultName + ' ' + QString::number(N);
        ++N;
    } while (!FiltersNameListBox->findItems(Candidate, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty());
    FilterNameEdit->setText(Candidate);
}
