#include "controls/lookup/QELDBLookupDialog.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/manager/QEL_DB_ManagerPlus.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "controls/widgets/QEL_Ext_Controls.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "controls/lookup/QEL_RichText.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/FormFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TQELSpeedButton* newSpeedButton(QWidget* Parent, const char* Name, int Left, const QString& Hint)
{
    auto* b = new TQELSpeedButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Left, 3, 23, 22);
    b->SetHint(Hint);
    b->SetFlat(true);
    return b;
}

QWidget* newPanel(QWidget* Parent, const char* Name)
{
    auto* w = new QWidget(Parent);
    w->setObjectName(QLatin1String(Name));
    return w;
}

QPushButton* newButton(QWidget* Parent, const char* Name, const QString& Caption, int Left)
{
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Left, 6, 74, 23);
    return b;
}

// A box layout of panels that touch each other.
template <class Box>
Box* newBox(QWidget* Parent)
{
    auto* box = new Box(Parent);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

// A speed button for switching a mode on and off.
void makeToggle(TQELSpeedButton* Button, int GroupIndex)
{
    Button->SetAllowAllUp(true);
    Button->SetGroupIndex(GroupIndex);
}

TQELDBGrid* newGrid(QWidget* Parent, const char* Name, DataSource* Source)
{
    auto* g = new TQELDBGrid(Parent);
    g->setObjectName(QLatin1String(Name));
    g->SetOptions(TQELDBGridOptions(vgTitles | vgIndicator | vgColumnResize | vgColLines | vgRowLines | vgSortMark
                                    | vgTitleButton | vgClickSort));
    g->SetScrollBars(ssHorizontal);
    g->MoveByRows = 1;
    g->SetDataSource(Source);
    return g;
}

} // namespace

TQELLookupDialog32::TQELLookupDialog32(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("QELLookupDialog32"));
    setWindowTitle(QStringLiteral("Vyhledání hodnoty"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont());

    // Datasets.
    QryLookup = new TQELQuery(this);
    QryLookup->setObjectName(QStringLiteral("QryLookup"));
    QryLookup->SetAliasName(QStringLiteral("QrySearch"));
    QryLookup->GetFilter()->SetActive(false);
    QryLookup->GetSort()->SetActive(false);
    TblLookup = new TQELTable(this);
    TblLookup->setObjectName(QStringLiteral("TblLookup"));
    TblLookup->SetAliasName(QStringLiteral("TblLookup"));
    TblLookup->GetFilter()->SetActive(false);
    TblLookup->GetSort()->SetActive(false);
    TblLookup->GetSort()->SetUniqueField(QStringLiteral("ID_VARIANTA"));
    TblLookup->ViewPrefix = QStringLiteral("VIEW_");
    SrcLookup = new DataSource(QryLookup);
    QryDetail = new TQELQuery(this);
    QryDetail->setObjectName(QStringLiteral("QryDetail"));
    QryDetail->SetAliasName(QStringLiteral("QrySearch"));
    QryDetail->GetFilter()->SetActive(false);
    QryDetail->GetSort()->SetActive(false);
    QryDetail->setDataSource(SrcLookup);
    SrcDetail = new DataSource(QryDetail);
    SortDialog = new TQELDBSortDialog(this);
    SortDialog->setObjectName(QStringLiteral("SortDialog"));
    SortDialog->Caption = QStringLiteral("Setřídění");
    SortDialog->SortFieldNo = false;

    auto* form = newBox<QVBoxLayout>(this);

    // Tool bar: the command buttons come from DBCommands; the data buttons and favourites
    // follow them.
    DataToolBar = newPanel(this, "DataToolBar");
    DataToolBar->setFixedHeight(29);
    form->addWidget(DataToolBar);
    SBAutoSearch = newSpeedButton(DataToolBar, "SBAutoSearch", 327, QStringLiteral("Dohledávat automaticky"));
    makeToggle(SBAutoSearch, 2);
    SBAutoSearch->setVisible(false);
    SBSearch = newSpeedButton(DataToolBar, "SBSearch", 351, QStringLiteral("Dohledat"));
    SBSearch->setVisible(false);
    SB_Duplic = newSpeedButton(DataToolBar, "SB_Duplic", 201, QStringLiteral("Zkopírovat záznam|"));
    SB_Duplic->SetGlyph(QELGlyph(QStringLiteral("DB_DUPLICATE")));
    SB_Insert = newSpeedButton(DataToolBar, "SB_Insert", 225, QStringLiteral("Vložit záznam|"));
    SB_Insert->SetGlyph(QELGlyph(QStringLiteral("DB_INSERT")));
    SB_Delete = newSpeedButton(DataToolBar, "SB_Delete", 249, QStringLiteral("Zrušit záznam|"));
    SB_Delete->SetGlyph(QELGlyph(QStringLiteral("DB_DELETE")));
    SB_Edit = newSpeedButton(DataToolBar, "SB_Edit", 273, QStringLiteral("Editovat záznam|"));
    SB_Edit->SetGlyph(QELGlyph(QStringLiteral("DB_EDIT")));
    SB_Favourite = newSpeedButton(DataToolBar, "SB_Favourite", 300, QStringLiteral("Oblíbené"));
    makeToggle(SB_Favourite, 3);
    SB_Favourite->SetGlyph(QELGlyph(QStringLiteral("FAVOURITE")));
    Panel1 = newPanel(DataToolBar, "Panel1");
    Panel1->resize(27, 27);
    TBHelp = newSpeedButton(Panel1, "TBHelp", 2, QStringLiteral("Nápověda"));
    TBHelp->move(2, 2);
    TBHelp->SetGlyph(QELGlyph(QStringLiteral("HELP")));
    TBHelp->setEnabled(false);
    DataToolBar->installEventFilter(this);

    // Search and grids.
    Panel2 = newPanel(this, "Panel2");
    form->addWidget(Panel2, 1);
    auto* client = newBox<QVBoxLayout>(Panel2);
    PnlLookup = newPanel(Panel2, "PnlLookup");
    PnlLookup->setFixedHeight(41);
    client->addWidget(PnlLookup);
    Lbl_HledejZnaky = new QLabel(QStringLiteral("Hledej znaky"), PnlLookup);
    Lbl_HledejZnaky->setObjectName(QStringLiteral("Lbl_HledejZnaky"));
    Lbl_HledejZnaky->setGeometry(5, 4, 380, 16);
    SB_InText = new TQELSpeedButton(PnlLookup);
    SB_InText->setObjectName(QStringLiteral("SB_InText"));
    SB_InText->setGeometry(5, 20, 21, 21);
    SB_InText->SetHint(QStringLiteral("Hledat kdekoliv v textu..."));
    makeToggle(SB_InText, 1);
    SB_InText->SetLayout(TQELSpeedButton::blGlyphRight);
    SB_InText->SetGlyph(QELGlyph(QStringLiteral("SEARCHINTEXT")));
    EdLookup = new QLineEdit(PnlLookup);
    EdLookup->setObjectName(QStringLiteral("EdLookup"));
    EdLookup->setGeometry(27, 20, 320, 21);
    PnlLookup->installEventFilter(this);

    PnlBack = newPanel(Panel2, "PnlBack");
    client->addWidget(PnlBack, 1);
    auto* back = new QVBoxLayout(PnlBack);
    back->setContentsMargins(5, 5, 5, 5);
    SplitLookup = new TQELSplitter(PnlBack);
    SplitLookup->setObjectName(QStringLiteral("SplitLookup"));
    SplitLookup->setOrientation(Qt::Vertical);
    SplitLookup->setHandleWidth(3);
    SplitLookup->setChildrenCollapsible(false);
    back->addWidget(SplitLookup);
    GrdLookup = newGrid(SplitLookup, "GrdLookup", SrcLookup);
    GrdDetail = newGrid(SplitLookup, "GrdDetail", SrcDetail);
    GrdDetail->setVisible(false);
    RichViewLookup = new TQELRichTextView(SplitLookup);
    RichViewLookup->setObjectName(QStringLiteral("RichViewLookup"));
    RichViewLookup->SetDataSource(SrcLookup);
    RichViewLookup->setVisible(false);
    MemoLookup = new TQELDBMemo(SplitLookup);
    MemoLookup->setObjectName(QStringLiteral("MemoLookup"));
    MemoLookup->SetDataSource(SrcLookup);
    MemoLookup->SetEditEnabled(false);
    MemoLookup->setReadOnly(true);
    MemoLookup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLookup->setVisible(false);
    for (QWidget* pane : {static_cast<QWidget*>(GrdDetail), static_cast<QWidget*>(RichViewLookup),
                          static_cast<QWidget*>(MemoLookup)})
        pane->resize(pane->width(), 100);
    SplitLookup->setStretchFactor(0, 1);

    // Buttons.
    Panel4 = newPanel(this, "Panel4");
    Panel4->setFixedHeight(35);
    form->addWidget(Panel4);
    auto* bottom = newBox<QHBoxLayout>(Panel4);
    Panel7 = newPanel(Panel4, "Panel7");
    bottom->addWidget(Panel7);
    auto* buttons = newBox<QHBoxLayout>(Panel7);
    PnlBackUserBtns = newPanel(Panel7, "PnlBackUserBtns");
    PnlBackUserBtns->setMinimumWidth(82);
    buttons->addWidget(PnlBackUserBtns);
    buttons->addStretch(1);
    PnlButtons = newPanel(Panel7, "PnlButtons");
    PnlButtons->setFixedWidth(162);
    buttons->addWidget(PnlButtons);
    BtnOk = newButton(PnlButtons, "BtnOk", QStringLiteral("OK"), 0);
    BtnOk->setDefault(true);
    BtnCancel = newButton(PnlButtons, "BtnCancel", QStringLiteral("Storno"), 81);
    PnlApply = newPanel(Panel7, "PnlApply");
    PnlApply->setFixedWidth(81);
    buttons->addWidget(PnlApply);
    BtnApply = newButton(PnlApply, "BtnApply", QStringLiteral("P&oužít"), 0);

    // Quick filter and commands.
    QuickFilter = new TQELQuickFilter(this);
    QuickFilter->setObjectName(QStringLiteral("QuickFilter"));
    QuickFilter->SetGrid(GrdLookup);
    QuickFilter->SetEditControl(EdLookup);
    QuickFilter->TimerInterval = 400;
    DBCommands = new TQELDBCommandsAuto(this);
    DBCommands->setObjectName(QStringLiteral("DBCommands"));
    DBCommands->GetButtonsOptions()->SetFlat(true);
    DBCommands->GetButtonsOptions()->SetTop(3);
    DBCommands->SetButtons({nbFirst, nbPriorSet, nbPrior, nbNext, nbNextSet, nbLast, nbRefresh, nbSort});
    DBCommands->SetToolBar(DataToolBar);
    DBManager = new TQELDBManagerPlus(this);
    DBManager->setObjectName(QStringLiteral("DBManager"));
    DBManager->BeginLoading();
    DBManager->SetAvailableCommands({ciSort, ciRefresh, ciFirst, ciPriorSet, ciPrior, ciNext, ciNextSet, ciLast});
    DBManager->SetCommands(DBCommands);
    DBManager->ShowRecordInfo = false;
    DBManager->SetOwnerStatus(osBrowser);
    DBManager->SetSortDialog(SortDialog);
    DBManager->SetDataSource(SrcLookup);
    DBManager->Loaded();

    // Handlers.
    connect(EdLookup, &QLineEdit::textChanged, this, [this] { EdLookupChange(); });
    SB_InText->OnClick = [this](QObject*) { SB_InTextClick(); };
    SBAutoSearch->OnClick = [this](QObject*) { SBAutoSearchClick(); };
    SBSearch->OnClick = [this](QObject*) { SBSearchClick(); };
    SB_Favourite->OnClick = [this](QObject*) { SB_FavouriteClick(); };
    for (TQELSpeedButton* b : {SB_Duplic, SB_Insert, SB_Delete, SB_Edit})
        b->OnClick = [this](QObject* Sender) { SB_DataActionClick(Sender); };
    for (TQELDBGrid* g : {GrdLookup, GrdDetail})
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { GridDblClick(); });
    // Queued: the component's handlers of these buttons run first.
    connect(BtnOk, &QPushButton::clicked, this, [this] { ModalButtonClick(QDialog::Accepted); }, Qt::QueuedConnection);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { ModalButtonClick(QDialog::Rejected); },
            Qt::QueuedConnection);

    // FormCreate.
    MinWidth = 362;
    MaxWidth = ScreenWidth() - 2 * FrameWidth() - ScrollBarWidth() - 20;
    resize(362, 340);
    WatchKeys();
}

TQELLookupDialog32::~TQELLookupDialog32()
{
    // FormDestroy.
    if (OnFormDestroy)
        OnFormDestroy(this);
    // The controls let go of the datasets before the datasets go.
    GrdLookup->SetDataSource(nullptr);
    GrdDetail->SetDataSource(nullptr);
    MemoLookup->SetDataSource(nullptr);
    RichViewLookup->SetDataSource(nullptr);
    QuickFilter->SetGrid(nullptr);
    QuickFilter->SetEditControl(nullptr);
    DBManager->SetDataSource(nullptr);
    QryDetail->setDataSource(nullptr);
    delete SrcDetail;
    delete SrcLookup;
}

DataSet* TQELLookupDialog32::LookupDataSet() const
{
    return SrcLookup->dataSet();
}

void TQELLookupDialog32::SetRichViewStyle(TQELRichViewStyle* Style)
{
    RichViewLookup->SetStyle(Style);
}

void TQELLookupDialog32::PlaceToolBarPanel()
{
    Panel1->move(DataToolBar->width() - Panel1->width(), 1);
}

void TQELLookupDialog32::PnlLookupResize()
{
    EdLookup->resize(PnlLookup->width() - 2 * 5 - 22, EdLookup->height());
}
