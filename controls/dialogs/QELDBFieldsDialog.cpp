#include "controls/dialogs/QELDBFieldsDialog.h"

#include "controls/widgets/QEL_Glyphs.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_String_Utilities.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

const QString DescSuffix = QStringLiteral(" DESC");

// Draws the chosen fields with a red check mark before a descending one.
class TDescDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const QRect r = Option.rect;
        const bool selected = Option.state & QStyle::State_Selected;
        Painter->fillRect(r, Option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (Index.data(TDlgFields::MarkRole).toInt() == 1) {
            Painter->setPen(QPen(Qt::red, 3));
            const QPoint mark[] = {{r.left() + 4, r.top() + 6}, {r.left() + 6, r.top() + 10}, {r.left() + 10, r.top() + 2}};
            Painter->drawPolyline(mark, 3);
        }
        Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(r.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Index.data().toString());
    }
};

// An item showing the field by its label.
QListWidgetItem* newItem(const Field* F, int Mark)
{
    auto* item = new QListWidgetItem(F->displayLabel());
    item->setData(TDlgFields::FieldRole, F->fieldName());
    item->setData(TDlgFields::MarkRole, Mark);
    return item;
}

QListWidgetItem* findField(const QListWidget* List, const QString& FieldName)
{
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->data(TDlgFields::FieldRole).toString() == FieldName)
            return List->item(i);
    return nullptr;
}

QPushButton* newButton(const QString& Text, QWidget* Parent, const QRect& Geometry)
{
    auto* b = new QPushButton(Text, Parent);
    b->setGeometry(Geometry);
    return b;
}

} // namespace

TDlgFields::TDlgFields(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Třídit dle"));
    setFixedSize(444, 287);
    SrcLabel = new QLabel(QStringLiteral("Dostupné"), this);
    SrcLabel->setGeometry(8, 6, 160, 16);
    SrcList = new QListWidget(this);
    SrcList->setGeometry(8, 24, 164, 216);
    SrcList->setSortingEnabled(true);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstLabel = new QLabel(QStringLiteral("Vybrané"), this);
    DstLabel->setGeometry(272, 6, 160, 16);
    DstList = new QListWidget(this);
    DstList->setGeometry(272, 24, 164, 188);
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList->setDragEnabled(true);
    DstList->setDragDropMode(QAbstractItemView::InternalMove);
    DstList->viewport()->setAcceptDrops(true);
    DstList->viewport()->installEventFilter(this);
    IncludeBtn = newButton(QStringLiteral(">"), this, {196, 56, 52, 25});
    IncAllBtn = newButton(QStringLiteral(">>"), this, {196, 88, 52, 25});
    ExcludeBtn = newButton(QStringLiteral("<"), this, {196, 136, 52, 25});
    ExAllBtn = newButton(QStringLiteral("<<"), this, {196, 168, 52, 25});
    MoveUpBtn = newButton(QString(), this, {272, 216, 26, 24});
    MoveUpBtn->setIcon(QELGlyph(QStringLiteral("DB_PREVLEVEL")));
    MoveDownBtn = newButton(QString(), this, {302, 216, 26, 24});
    MoveDownBtn->setIcon(QELGlyph(QStringLiteral("DB_NEXTLEVEL")));
    CBDesc = new QCheckBox(QStringLiteral("Třídit &sestupně"), this);
    CBDesc->setGeometry(8, 252, 170, 20);
    BtnOk = newButton(QStringLiteral("OK"), this, {200, 250, 75, 25});
    BtnOk->setDefault(true);
    BtnOk->setEnabled(false);
    BtnCancel = newButton(QStringLiteral("Storno"), this, {281, 250, 75, 25});
    BtnHelp = newButton(QStringLiteral("&Help"), this, {362, 250, 75, 25});
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, MoveUpBtn, MoveDownBtn, BtnCancel, BtnHelp})
        b->setAutoDefault(false);
    Timer = new QTimer(this);
    Timer->setInterval(100);

    connect(IncludeBtn, &QPushButton::clicked, this, &TDlgFields::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TDlgFields::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TDlgFields::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TDlgFields::ExcAllBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TDlgFields::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TDlgFields::MoveDownBtnClick);
    connect(CBDesc, &QCheckBox::clicked, this, &TDlgFields::CBDescClick);
    connect(DstList, &QListWidget::itemClicked, this, &TDlgFields::DstListClick);
    connect(DstList, &QListWidget::currentRowChanged, this, &TDlgFields::DstListClick);
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] {
        if (DuplicMode || DstList->count() == 0)
            IncludeBtnClick();
    });
    connect(DstList, &QListWidget::itemDoubleClicked, this, &TDlgFields::ExcludeBtnClick);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer, &QTimer::timeout, this, &TDlgFields::TimerTimer);
    Timer->start();
}

bool TDlgFields::QueryHasFieldList(DataSet* Query)
{
    auto* query = dynamic_cast<class Query*>(Query);
    if (!query)
        return true;
    const QString sql = JoinList(query->sql(), QStringLiteral(" ")).toUpper();
    const int from = int(sql.indexOf(QStringLiteral("FROM")));
    const QString selectList = (from < 0 ? sql : sql.left(from)).trimmed();
    return !selectList.endsWith(QLatin1Char('*'));
}

bool TDlgFields::FieldNoMode(DataSet* DataSet) const
{
    return SortFieldNo && dynamic_cast<Query*>(DataSet) && QueryHasFieldList(DataSet);
}

void TDlgFields::LoadFieldLists(DataSet* DataSet, const QStringList& List, bool DuplicMode)
{
    this->DuplicMode = DuplicMode;
    SrcList->clear();
    DstList->clear();
    const bool fieldNo = FieldNoMode(DataSet);
    DescAllowed = dynamic_cast<Query*>(DataSet) != nullptr;
    CBDesc->setEnabled(DescAllowed);
    if (DescAllowed)
        DstList->setItemDelegate(new TDescDelegate(DstList));

    // Desktop tables sort only by a one-field index.
    auto* table = dynamic_cast<TQELTable*>(DataSet);
    const bool byIndexOnly = !DuplicMode && table && !table->database().isSQLBased();
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        const Field* f = DataSet->field(i);
        bool offered = f->visible() && f->fieldKind() == fkData;
        if (offered && byIndexOnly) {
            offered = false;
            for (const IndexDef& index : table->indexDefs())
                if (!index.fields.contains(QLatin1Char(';')) && index.fields == f->fieldName())
                    offered = true;
        }
        if (offered)
            SrcList->addItem(newItem(f, 0));
    }

    for (const QString& line : List) {
        const bool desc = line.contains(DescSuffix);
        const QString name = desc ? line.left(line.size() - DescSuffix.size()) : line;
        for (int i = 0; i < DataSet->fieldCount(); ++i) {
            const Field* f = DataSet->field(i);
            const QString key = fieldNo ? QString::number(f->fieldNo()) : f->fieldName();
            if (key != name)
                continue;
            QListWidgetItem* available = findField(SrcList, f->fieldName());
            if (!available)
                continue;
            delete available;
            DstList->addItem(newItem(f, desc ? 1 : 0));
        }
    }
    if (DstList->count() > 0)
        DstList->setCurrentRow(0);
    TimerTimer();
}

void TDlgFields::StoreSelection(DataSet* DataSet, QStringList& List)
{
    List.clear();
    const bool fieldNo = FieldNoMode(DataSet);
    for (int i = 0; i < DstList->count(); ++i) {
        const QListWidgetItem* item = DstList->item(i);
        const bool desc = item->data(MarkRole).toInt() == 1;
        for (int j = 0; j < DataSet->fieldCount(); ++j) {
            const Field* f = DataSet->field(j);
            if (f->fieldName() != item->data(FieldRole).toString())
                continue;
            if (fieldNo)
                List << QString::number(f->fieldNo()) + (desc ? DescSuffix : QString());
            else if (DescAllowed)
                List << f->fieldName() + (desc ? DescSuffix : QString());
            else
                List << f->fieldName();
            break;
        }
    }
}

void TDlgFields::MoveSelected(QListWidget* ListBox, QListWidget* Target)
{
    for (int i = ListBox->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = ListBox->item(i);
        if (!item->isSelected())
            continue;
        Target->addItem(ListBox->takeItem(i));
    }
}

int TDlgFields::GetFirstSelection(QListWidget* ListBox)
{
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected())
            return i;
    return -1;
}

void TDlgFields::SetItem(QListWidget* ListBox, int Index)
{
    ListBox->setFocus();
    if (Index < 0)
        Index = 0;
    if (Index > ListBox->count() - 1)
        Index = ListBox->count() - 1;
    if (Index >= 0) {
        ListBox->setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
    }
    BtnOk->setEnabled(true);
}

void TDlgFields::IncludeBtnClick()
{
    const int first = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, first);
}

void TDlgFields::ExcludeBtnClick()
{
    const int first = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, first);
}

void TDlgFields::IncAllBtnClick()
{
    while (SrcList->count() > 0) {
        QListWidgetItem* item = SrcList->takeItem(0);
        DstList->addItem(item);
    }
    SetItem(SrcList, 0);
}

void TDlgFields::ExcAllBtnClick()
{
    while (DstList->count() > 0) {
        QListWidgetItem* item = DstList->takeItem(0);
        SrcList->addItem(item);
    }
    SetItem(DstList, 0);
}

void TDlgFields::MoveDstItem(int From, int To)
{
    QListWidgetItem* item = DstList->takeItem(From);
    DstList->insertItem(To, item);
    DstList->setCurrentRow(To, QItemSelectionModel::ClearAndSelect);
    BtnOk->setEnabled(true);
}

void TDlgFields::MoveUpBtnClick()
{
    const int i = DstList->currentRow();
    if (i >= 1)
        MoveDstItem(i, i - 1);
}

void TDlgFields::MoveDownBtnClick()
{
    const int i = DstList->currentRow();
    if (i >= 0 && i < DstList->count() - 1)
        MoveDstItem(i, i + 1);
}

void TDlgFields::DstListDragDrop(const QPoint& Pos)
{
    QListWidgetItem* target = DstList->itemAt(Pos);
    const int from = DstList->currentRow();
    if (!target || from < 0)
        return;
    MoveDstItem(from, DstList->row(target));
}

bool TDlgFields::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == DstList->viewport()) {
        if (Event->type() == QEvent::DragMove || Event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragMoveEvent*>(Event);
            if (DstList->itemAt(e->position().toPoint()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (Event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(Event);
            DstListDragDrop(e->position().toPoint());
            e->setDropAction(Qt::IgnoreAction);   // the list moved its item itself
            e->accept();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgFields::DstListClick()
{
    const QListWidgetItem* item = DstList->currentItem();
    CBDesc->setChecked(item && item->data(MarkRole).toInt() == 1);
}

void TDlgFields::CBDescClick()
{
    if (QListWidgetItem* item = DstList->currentItem())
        item->setData(MarkRole, CBDesc->isChecked() ? 1 : 0);
    DstList->viewport()->update();
    BtnOk->setEnabled(true);
}

void TDlgFields::TimerTimer()
{
    const int n = SrcList->count();
    const int m = DstList->count();
    const int i = DstList->currentRow();
    IncludeBtn->setEnabled(n > 0 && (DuplicMode || m == 0));
    IncAllBtn->setEnabled(n > 0 && DuplicMode);
    ExcludeBtn->setEnabled(m > 0);
    ExAllBtn->setEnabled(m > 0 && DuplicMode);
    MoveUpBtn->setEnabled(m > 0 && i != 0 && i != -1 && DuplicMode);
    MoveDownBtn->setEnabled(m > 0 && i != m - 1 && i != -1 && DuplicMode);
    const QListWidgetItem* item = DstList->currentItem();
    CBDesc->setChecked(m > 0 && item && item->data(MarkRole).toInt() == 1);
}
