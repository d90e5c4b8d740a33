#include "controls/filter/QEL_DB_Filter_Edit.h"

#include "controls/filter/QEL_DB_Filter_Parser.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kClientWidth = 512;
constexpr int kHeightWithoutLists = 195;
constexpr int kHeightWithLists = 351;
constexpr int kToolBarHeight = 29;
constexpr int kButtonsHeight = 41;

QListWidget* MakeList(QWidget* Parent, const QString& Name, const QRect& Geometry, const QStringList& Items)
{
    auto* List = new QListWidget(Parent);
    List->setObjectName(Name);
    List->setGeometry(Geometry);
    List->addItems(Items);
    List->setUniformItemSizes(true);
    List->setFocusPolicy(Qt::ClickFocus);
    return List;
}

TQELSpeedButton* MakeSpeedButton(QWidget* Parent, const char* Name, const char* Hint, const char* Glyph, int Left)
{
    auto* Button = new TQELSpeedButton(Parent);
    Button->setObjectName(QLatin1String(Name));
    Button->SetHint(QString::fromUtf8(Hint));
    Button->SetGlyph(QELGlyph(QLatin1String(Glyph)));
    Button->setGeometry(Left, 2, 25, 25);
    return Button;
}

} // namespace

THack::THack(QWidget* Parent) : QPlainTextEdit(Parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TFilterEditDlg::TFilterEditDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FilterEditDlg"));
    setWindowTitle(QStringLiteral("Sestavení filtru"));

    DataToolBar = new QWidget(this);
    DataToolBar->setObjectName(QStringLiteral("DataToolBar"));
    DataToolBar->setGeometry(0, 0, kClientWidth, kToolBarHeight);
    SBAdd = MakeSpeedButton(DataToolBar, "SBAdd", "Přidat do filtru", "DB_INSERT", 4);
    SBTest = MakeSpeedButton(DataToolBar, "SBTest", "Prověřit syntaxi", "CHECKSYNTAX", 29);
    TBHelp = MakeSpeedButton(DataToolBar, "TBHelp", "Nápověda", "HELP", kClientWidth - 29);
    TBHelp->setEnabled(false);

    PnlBack = new QWidget(this);
    PnlBack->setObjectName(QStringLiteral("PnlBack"));
    PnlBack->setGeometry(0, kToolBarHeight, kClientWidth, kHeightWithLists - kToolBarHeight - kButtonsHeight);
    LblFilterEdit = new QLabel(QStringLiteral("Filtr"), PnlBack);
    LblFilterEdit->setObjectName(QStringLiteral("LblFilterEdit"));
    LblFilterEdit->move(6, 6);
    ExprEdit = new THack(PnlBack);
    ExprEdit->setObjectName(QStringLiteral("ExprEdit"));
    ExprEdit->setGeometry(6, 22, 499, 63);
    ExprEdit->setTabChangesFocus(true);
    BtnWizard = new QPushButton(QStringLiteral(">>"), PnlBack);
    BtnWizard->setObjectName(QStringLiteral("BtnWizard"));
    BtnWizard->setGeometry(421, 91, 84, 27);
    BtnWizard->setAutoDefault(false);
    FieldsList = MakeList(PnlBack, QStringLiteral("FieldsList"), QRect(6, 127, 246, 147), {});
    OperatorsList = MakeList(PnlBack, QStringLiteral("OperatorsList"), QRect(257, 127, 76, 147),
                             {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                              QStringLiteral("<=")});
    LogicOperatorsList = MakeList(PnlBack, QStringLiteral("LogicOperatorsList"), QRect(338, 127, 76, 147),
                                  {QStringLiteral("OR"), QStringLiteral("AND"), QStringLiteral("NOT"), QStringLiteral("()")});

    PanelForButtons = new QWidget(this);
    PanelForButtons->setObjectName(QStringLiteral("PanelForButtons"));
    BtnOK = new QPushButton(QStringLiteral("OK"), PanelForButtons);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(kClientWidth - 170, 8, 75, 25);
    BtnOK->setAutoDefault(false);
    BtnStorno = new QPushButton(QStringLiteral("Storno"), PanelForButtons);
    BtnStorno->setObjectName(QStringLiteral("BtnStorno"));
    BtnStorno->setGeometry(kClientWidth - 87, 8, 75, 25);
    BtnStorno->setAutoDefault(false);

    Timer = new QTimer(this);
    Timer->setInterval(300);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnWizard, &QPushButton::clicked, this, [this] { BtnWizardClick(); });
    SBAdd->OnClick = [this](QObject*) { SBAddClick(); };
    SBTest->OnClick = [this](QObject*) { SBTestClick(); };
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    for (QListWidget* List : {FieldsList, OperatorsList, LogicOperatorsList})
        connect(List, &QListWidget::itemDoubleClicked, this, [this, List] { ListDblClick(List); });

    // The lists start hidden below the client area.
    FListsShown = true;
    BtnWizardClick();
    Timer->start();
}

TFilterEditDlg::~TFilterEditDlg()
{
    Timer->stop();
}

QString TFilterEditDlg::Expression() const
{
    return ExprEdit->toPlainText();
}

void TFilterEditDlg::SetExpression(const QString& Value)
{
    ExprEdit->setPlainText(Value);
}

void TFilterEditDlg::SetTitleName(const QString& Name)
{
    setWindowTitle(QStringLiteral("Sestavení filtru - ") + Name);
}

bool TFilterEditDlg::Execute(DataSet* DataSet)
{
    if (!DataSet)
        throw Exception(QStringLiteral("Not DataSet assigned"));
    FDataSet = DataSet;
    FieldsList->clear();
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        const Field* F = DataSet->field(i);
        if (F->visible() && F->fieldKind() == fkData)
            FieldsList->addItem(F->displayLabel());
    }
    return exec() == QDialog::Accepted;
}

void TFilterEditDlg::BtnWizardClick()
{
    FListsShown = !FListsShown;
    const Qt::FocusPolicy Policy = FListsShown ? Qt::StrongFocus : Qt::ClickFocus;
    for (QListWidget* List : {FieldsList, OperatorsList, LogicOperatorsList})
        List->setFocusPolicy(Policy);
    BtnWizard->setText(FListsShown ? QStringLiteral("<<") : QStringLiteral(">>"));
    const int Height = FListsShown ? kHeightWithLists : kHeightWithoutLists;
    setFixedSize(kClientWidth, Height);
    PanelForButtons->setGeometry(0, Height - kButtonsHeight, kClientWidth, kButtonsHeight);
    PnlBack->setGeometry(0, kToolBarHeight, kClientWidth, Height - kToolBarHeight - kButtonsHeight);
    ExprEdit->setFocus();
}

QListWidget* TFilterEditDlg::FocusedList() const
{
    QWidget* Focused = QApplication::focusWidget();
    for (QListWidget* List : {FieldsList, OperatorsList, LogicOperatorsList})
        if (Focused == List)
            return List;
    return nullptr;
}

void TFilterEditDlg::TimerTimer()
{
    SBAdd->setEnabled(FocusedList() != nullptr);
}

void TFilterEditDlg::SBAddClick()
{
    if (QListWidget* List = FocusedList())
        ListDblClick(List);
}

void TFilterEditDlg::ListDblClick(QListWidget* List)
{
    const QListWidgetItem* Item = List->currentItem();
    if (!Item)
        return;
    QTextCursor Cursor = ExprEdit->textCursor();
    if (Cursor.hasSelection())
        Cursor.removeSelectedText();
    const int Start = Cursor.position();
    const QString Delimiter = List == FieldsList ? QStringLiteral("~") : QString();
    const QString Text = ExprEdit->toPlainText();
    QString Insert = Delimiter + Item->text() + Delimiter;
    const int InsertedLength = int(Insert.size());
    if (!(Start < Text.size() && Text.at(Start) == ' '))
        Insert += ' ';
    Cursor.insertText(Insert);
    Cursor.setPosition(Item->text() == QLatin1String("()") ? Start + 1 : Start + InsertedLength + 1);
    ExprEdit->setTextCursor(Cursor);
    ExprEdit->setFocus();
}

bool TFilterEditDlg::CheckExpression()
{
    try {
        TQELExprParser Parser(FDataSet, true, {}, Expression());
        return true;
    } catch (const Exception& E) {
        ExprEdit->setFocus();
        ShowErrorBox(E.message(), this);
        return false;
    }
}

void TFilterEditDlg::SBTestClick()
{
    if (CheckExpression())
        MessageService::information(QStringLiteral("Výraz je v pořádku"), this);
}

void TFilterEditDlg::done(int Result)
{
    if (Result == QDialog::Accepted && !Expression().isEmpty() && !CheckExpression())
        return;
    QDialog::done(Result);
}
