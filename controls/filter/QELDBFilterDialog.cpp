#include "controls/filter/QELDBFilterDialog.h"

#include "controls/filter/QEL_DB_Filter.h"
#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

bool IsOperatorName(const QString& Text)
{
    return Text == QLatin1String("AND") || Text == QLatin1String("OR") || Text == QLatin1String("NOT");
}

} // namespace

TDlgFilter::TDlgFilter(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgFilter"));
    setWindowTitle(QStringLiteral("Filtr"));
    resize(452, 322);
    setMinimumSize(452, 322);

    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    auto* Bar = new QHBoxLayout(SpeedBar);
    Bar->setContentsMargins(4, 2, 4, 2);
    auto MakeButton = [&](const char* Name, const char* Hint, const char* Glyph, int Tag) {
        auto* B = new TQELSpeedButton(SpeedBar);
        B->setObjectName(QLatin1String(Name));
        B->SetHint(QString::fromUtf8(Hint));
        B->SetGlyph(QELGlyph(QLatin1String(Glyph)));
        B->setProperty("Tag", Tag);
        B->OnClick = [this](QObject* Sender) { Run(Sender->property("Tag").toInt()); };
        Bar->addWidget(B);
        return B;
    };
    SB_New = MakeButton("SB_New", "Přidat filtr|", "DB_INSERT", TQELUserFilter::cmdNew);
    SB_Delete = MakeButton("SB_Delete", "Smazat filtr|", "DB_DELETE", TQELUserFilter::cmdDelete);
    SB_Edit = MakeButton("SB_Edit", "Upravit filtr|", "DB_EDIT", TQELUserFilter::cmdEdit);
    SB_Save = MakeButton("SB_Save", "Uložit filtr|", "DB_POST", TQELUserFilter::cmdSaveAs);
    SB_Refresh = MakeButton("SB_Refresh", "Obnovit filtr|", "DB_REFRESH", TQELUserFilter::cmdRefresh);
    Bar->addStretch();

    L_Filter = new QLabel(QStringLiteral("Dostupné filtry"), this);
    L_Filter->setObjectName(QStringLiteral("L_Filter"));
    TV_Filter = new QTreeWidget(this);
    TV_Filter->setObjectName(QStringLiteral("TV_Filter"));
    TV_Filter->setHeaderHidden(true);
    TV_Filter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* NoFilter = new QTreeWidgetItem(QStringList(QStringLiteral("Neaktivní")));
    NoFilter->setData(0, TQELUserFilter::ImageRole, TQELUserFilter::imgApplyNoFilter);
    TV_Filter->addTopLevelItem(NoFilter);

    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnStorno = new QPushButton(QStringLiteral("Storno"), this);
    BtnStorno->setObjectName(QStringLiteral("BtnStorno"));
    BtnApply = new QPushButton(QStringLiteral("P&oužít"), this);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnApply->setEnabled(false);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnStorno);
    Buttons->addWidget(BtnApply);
    auto* Main = new QVBoxLayout(this);
    Main->setContentsMargins(0, 0, 0, 6);
    Main->addWidget(SpeedBar);
    auto* Body = new QVBoxLayout;
    Body->setContentsMargins(6, 0, 6, 0);
    Body->addWidget(L_Filter);
    Body->addWidget(TV_Filter, 1);
    Body->addLayout(Buttons);
    Main->addLayout(Body, 1);

    UserFilter = new TQELUserFilter(this);
    UserFilter->setObjectName(QStringLiteral("UserFilter"));
    UserFilter->SetTreeView(TV_Filter);
    UserFilter->OnChange = [this] { UserFilterChange(); };

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnApply, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnApplyClick(); }, this); });
    // The dialog sees the keys of its controls first (Ins, Ctrl+Del).
    for (QWidget* Child : findChildren<QWidget*>())
        Child->installEventFilter(this);
    connect(TV_Filter, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TDlgFilter::SetIniFileName(const QString& Name)
{
    UserFilter->SetIniFileName(Name);
    if (!Name.isEmpty())
        UserFilter->SetUseConfig(true);
}

void TDlgFilter::SetDataSet(DataSet* DataSet)
{
    // A saved filter that cannot be loaded is reported by name; the others are there.
    RunGuarded([&] { UserFilter->SetDataSet(DataSet); }, this);
    // A current filter that is no expression of the parser (set by other means) is reported
    // and the dialog still opens with the saved filters.
    if (DataSet && DataSet->active())
        RunGuarded([&] { UserFilter->SelectActiveFilter(QString(), UserFilter->CurrentFilterText(), false, false); },
                   this);
    UpdateButtons();
}

void TDlgFilter::UpdateButtons()
{
    QTreeWidgetItem* Selected = TV_Filter->currentItem();
    QTreeWidgetItem* First = UserFilter->FirstNode();
    const bool Valid = TV_Filter->topLevelItemCount() > 0 && Selected && Selected != First;
    const bool Root = Valid && !Selected->parent();
    SB_Edit->setEnabled(Valid && !IsOperatorName(Selected->text(0)));
    SB_Save->setEnabled(Root);
    SB_Refresh->setEnabled(Root);
    SB_Delete->setEnabled(Root
                          || (Valid && !IsOperatorName(Selected->text(0)) && Selected->parent()->childCount() > 2));
    BtnApply->setEnabled(ActiveSelected || (Selected && !Selected->parent() && Selected != UserFilter->ActiveNode()));
}

void TDlgFilter::UserFilterChange()
{
    ActiveSelected = TV_Filter->currentItem() && TV_Filter->currentItem() == UserFilter->ActiveNode();
    UpdateButtons();
    if (OnFilterChange)
        OnFilterChange(UserFilter);
}

void TDlgFilter::Run(int Command)
{
    RunGuarded([&] { UserFilter->ExecuteCommand(Command); }, this);
    UpdateButtons();
}

void TDlgFilter::BtnApplyClick()
{
    if (TV_Filter->currentItem() != UserFilter->ActiveNode() || ActiveSelected) {
        UserFilter->ExecuteCommand(TQELUserFilter::cmdApply);
        ActiveSelected = false;
    }
    UpdateButtons();
}

bool TDlgFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyRelease) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Insert && Key->modifiers() == Qt::NoModifier) {
            Run(TQELUserFilter::cmdNew);
            return true;
        }
        if (Key->key() == Qt::Key_Delete && Key->modifiers() == Qt::ControlModifier) {
            Run(TQELUserFilter::cmdDelete);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgFilter::done(int Result)
{
    // Without a store nothing can be saved, so nothing is asked.
    if (UserFilter->GetUseConfig() && !UserFilter->GetAllFilterSaved() && MessageService::confirm(QStringLiteral("Filtr není uložen. Uložit?"), this)) {
        TV_Filter->setFocus();
        Run(TQELUserFilter::cmdSaveAs);
        return;
    }
    if (Result == QDialog::Accepted && BtnApply->isEnabled())
        RunGuarded([this] { BtnApplyClick(); }, this);
    QDialog::done(Result);
}
