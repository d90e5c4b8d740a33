#include "controls/dialogs/QELDBLocateDialog.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "foundation/QEL_Config.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_DB_Utilities_Locate.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScreenCentre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

namespace {

QLabel* newLabel(const QString& Text, QWidget* Parent, const QRect& Geometry)
{
    auto* l = new QLabel(Text, Parent);
    l->setGeometry(Geometry);
    return l;
}

// Only string and numeric data fields are searched (no calculated or lookup field).
bool IsSearchable(const Field* F)
{
    if (F->fieldKind() != fkData)
        return false;
    switch (F->dataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftSmallint: case ftInteger: case ftWord:
    case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc: case ftLargeint:
        return true;
    default:
        return false;
    }
}

} // namespace

TDlgLocate::TDlgLocate(QWidget* Parent) : QMainWindow(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("DlgLocate"));
    setWindowTitle(QStringLiteral("Vyhledání hodnoty"));
    setFont(FormFont());

    QMenuBar* menu = menuBar();
    QMenu* locate = menu->addMenu(QStringLiteral("&Hledání hodnoty"));
    MnuFirst = locate->addAction(QStringLiteral("&První"));
    MnuFirst->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    MnuNext = locate->addAction(QStringLiteral("&Následující"));
    MnuNext->setShortcut(QKeySequence(Qt::Key_F12));
    MnuStayOnTop = locate->addAction(QStringLiteral("&Vždy  navrchu"));
    MnuStayOnTop->setCheckable(true);
    MnuExit = locate->addAction(QStringLiteral("Konec"));
    MnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    QMenu* help = menu->addMenu(QStringLiteral("Nápo&věda"));
    MnuHelpDialog = help->addAction(QStringLiteral("&K dialogu"));
    MnuHelpDialog->setShortcut(QKeySequence(Qt::Key_F1));

    auto* client = new QWidget(this);
    // The client area (the status bar's 20 pixels included) is 238 pixels high, 262 on a
    // 120 dpi screen.
    client->setFixedSize(215, (ScreenPixelsPerInch(this) == 120 ? 262 : 238) - 20);
    setCentralWidget(client);
    SpeedBar = new QWidget(client);
    SpeedBar->setGeometry(0, 0, 215, 28);
    QELSpeedButton4 = new TQELSpeedButton(SpeedBar);
    QELSpeedButton4->setGeometry(3, 2, 24, 23);
    QELSpeedButton4->SetGlyph(QELGlyph(QStringLiteral("DB_FIRST")));
    QELSpeedButton4->SetHint(QStringLiteral("První|"));
    QELSpeedButton2 = new TQELSpeedButton(SpeedBar);
    QELSpeedButton2->setGeometry(27, 2, 24, 23);
    QELSpeedButton2->SetGlyph(QELGlyph(QStringLiteral("DB_NEXT")));
    QELSpeedButton2->SetHint(QStringLiteral("Následující|"));
    SBHelp = new TQELSpeedButton(SpeedBar);
    SBHelp->setGeometry(54, 2, 24, 23);
    SBHelp->SetGlyph(QELGlyph(QStringLiteral("HELP")));
    SBHelp->SetHint(QStringLiteral("Nápověda|"));
    for (TQELSpeedButton* b : {QELSpeedButton4, QELSpeedButton2, SBHelp})
        b->StoredHint = false;

    Label2 = newLabel(QStringLiteral("&Pole"), client, {8, 30, 200, 14});
    FieldNameComboBox = new QComboBox(client);
    FieldNameComboBox->setGeometry(8, 45, 199, 21);
    FieldNameComboBox->setToolTip(QStringLiteral("Výběr pole pro hledání"));
    Label2->setBuddy(FieldNameComboBox);
    Label1 = newLabel(QStringLiteral("&Hodnota pole"), client, {8, 68, 200, 14});
    SearchValue = new QLineEdit(QStringLiteral("Hledaná hodnota"), client);
    SearchValue->setGeometry(8, 83, 199, 21);
    SearchValue->setToolTip(QStringLiteral("Zadejte hodnotu hledaného pole"));
    Label1->setBuddy(SearchValue);
    GroupBox4 = new QGroupBox(QStringLiteral(" &Způsob hledání "), client);
    GroupBox4->setGeometry(8, 108, 199, 78);
    ExactMatchBtn = new QRadioButton(QStringLiteral("Pře&sné porovnání"), GroupBox4);
    ExactMatchBtn->setGeometry(8, 16, 185, 18);
    ExactMatchBtn->setToolTip(QStringLiteral("Vyhledá, když celé pole odpovídá"));
    PartialMatchLeftBtn = new QRadioButton(QStringLiteral("Částečné por&ovnání z leva"), GroupBox4);
    PartialMatchLeftBtn->setGeometry(8, 35, 185, 18);
    PartialMatchLeftBtn->setToolTip(QStringLiteral("Vyhledá, když  začátek pole odpovídá"));
    PartialMatchLeftBtn->setChecked(true);
    PartialMatchAnyBtn = new QRadioButton(QStringLiteral("Částečné porov&nání kdekoliv"), GroupBox4);
    PartialMatchAnyBtn->setGeometry(8, 54, 185, 18);
    PartialMatchAnyBtn->setToolTip(QStringLiteral("Vyhledá, když libovolná část pole odpovídá"));
    CaseSensitiveCheckBox = new QCheckBox(QStringLiteral("&Rozliš velká a malá písmena"), client);
    CaseSensitiveCheckBox->setGeometry(8, 192, 199, 18);
    CaseSensitiveCheckBox->setToolTip(QStringLiteral("Při hledání se rozliší velká a malá písmena"));
    StatusPanel = new QLabel(this);
    StatusPanel->setFixedWidth(200);
    statusBar()->addWidget(StatusPanel);
    statusBar()->setSizeGripEnabled(false);

    QELSpeedButton4->OnClick = [this](QObject*) { FirstButtonClick(); };
    QELSpeedButton2->OnClick = [this](QObject*) { NextButtonClick(); };
    connect(MnuFirst, &QAction::triggered, this, [this] { RunGuarded([this] { FirstButtonClick(); }, this); });
    connect(MnuNext, &QAction::triggered, this, [this] { RunGuarded([this] { NextButtonClick(); }, this); });
    connect(MnuStayOnTop, &QAction::triggered, this, [this] { MnuStayOnTopClick(); });
    connect(MnuExit, &QAction::triggered, this, &QWidget::close);
    connect(FieldNameComboBox, &QComboBox::activated, this, [this] { FieldNameComboBoxChange(); });
    setAttribute(Qt::WA_DeleteOnClose);
    // In the middle of the screen until a stored placement says otherwise.
    CentreOnScreen(this);
}

TDlgLocate::~TDlgLocate()
{
    // The placement is kept when the window goes; a store that fails loses only it.
    if (FUseConfig && FConfig)
        RunGuarded([this] { SavePlacement(); });
}

void TDlgLocate::closeEvent(QCloseEvent* Event)
{
    Closed = true;
    QMainWindow::closeEvent(Event);
}

bool TDlgLocate::StyleStaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TDlgLocate::SetStayOnTopStyle(bool Value)
{
    if (StyleStaysOnTop() == Value)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, Value);
    if (shown)
        show();
}

void TDlgLocate::SetUseConfig(bool Value)
{
    if (Value && !FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    // A placement that could not be read is not written back when the window goes.
    if (Value)
        LoadPlacement();
    FUseConfig = Value;
}

void TDlgLocate::SetActiveField(const QString& FieldName)
{
    ActiveField.clear();
    const Field* f = DataSet && !FieldName.isEmpty() ? DataSet->findField(FieldName) : nullptr;
    if (!f || !f->visible())
        return;
    ActiveField = FieldName;
    const int at = FieldNameComboBox->findData(FieldName);
    if (at >= 0)
        FieldNameComboBox->setCurrentIndex(at);
}

void TDlgLocate::FillFieldList()
{
    FieldNameComboBox->clear();
    if (!DataSet)
        return;
    // Each field by its label, in the label's order; the item carries the field's name.
    QVector<const Field*> fields;
    for (int i = 0; i < DataSet->fieldCount(); ++i)
        if (DataSet->field(i)->visible() && IsSearchable(DataSet->field(i)))
            fields << DataSet->field(i);
    std::stable_sort(fields.begin(), fields.end(), [](const Field* a, const Field* b) {
        return a->displayLabel().localeAwareCompare(b->displayLabel()) < 0;
    });
    for (const Field* f : fields)
        FieldNameComboBox->addItem(f->displayLabel(), f->fieldName());
    FieldNameComboBox->setCurrentIndex(-1);
    if (auto* core = dynamic_cast<TQELDataSetCore*>(DataSet))
        StatusPanel->setText(core->GetAliasName());
    else
        StatusPanel->setText(GetDataSetTableName(DataSet));
}

void TDlgLocate::FieldNameComboBoxChange()
{
    SearchValue->clear();
    ActiveField = FieldNameComboBox->currentData().toString();
    SearchValue->setFocus();
}

bool TDlgLocate::LocateValue(bool First)
{
    if (ActiveField.isEmpty())
        throw Exception(QStringLiteral("Není vyplněno pole pro hledání"));
    if (SearchValue->text().isEmpty())
        throw Exception(QStringLiteral("Není vyplněna hledaná hodnota"));
    if (!DataSet)
        throw Exception(QStringLiteral("Není připojena žádná tabulka"));
    const int mode = ExactMatchBtn->isChecked() ? 0 : PartialMatchLeftBtn->isChecked() ? 1 : 2;
    TBusyCursor busy;
    return LocateInDataSet(First, DataSet, ActiveField, CaseSensitiveCheckBox->checkState() != Qt::Unchecked, mode,
                           SearchValue->text());
}

void TDlgLocate::FirstButtonClick()
{
    if (!LocateValue(true))
        MessageService::information(QStringLiteral("Výraz nebyl nalezen"), this);
}

void TDlgLocate::NextButtonClick()
{
    if (!LocateValue(false))
        MessageService::information(QStringLiteral("Žádné další výrazy nebyly nalezeny"), this);
}

void TDlgLocate::MnuStayOnTopClick()
{
    const bool maximized = isMaximized();
    if (maximized) {
        showNormal();
        hide();
    }
    SetStayOnTopStyle(!StayOnTop);
    if (maximized)
        showMaximized();
    StayOnTop = StyleStaysOnTop();
    MnuStayOnTop->setChecked(StayOnTop);
}

void TDlgLocate::KeepOnScreen()
{
    const QRect frame(pos(), frameSize().expandedTo(size()));
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(frame);
        if (shown.width() >= 40 && shown.height() >= 20)
            return;
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->availableGeometry();
        move(std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() - frame.width())),
             std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
}

void TDlgLocate::LoadPlacement()
{
    if (!FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    bool stored = false;
    {
        TConfigActivation open(FConfig);
        FConfig->OpenKey(objectName());
        const int top = FConfig->ReadInteger(QStringLiteral("Top"), -1);
        const int left = FConfig->ReadInteger(QStringLiteral("Left"), -1);
        if (top != -1 || left != -1) {
            move(left, top);
            stored = true;
        }
        StayOnTop = !FConfig->ReadBool(QStringLiteral("StayOnTop"), false);
    }
    if (stored)
        KeepOnScreen();
    MnuStayOnTopClick();
}

void TDlgLocate::SavePlacement()
{
    if (!FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    TConfigActivation open(FConfig);
    FConfig->OpenKey(objectName());
    FConfig->WriteInteger(QStringLiteral("Top"), y());
    FConfig->WriteInteger(QStringLiteral("Left"), x());
    FConfig->WriteBool(QStringLiteral("StayOnTop"), StayOnTop);
}
