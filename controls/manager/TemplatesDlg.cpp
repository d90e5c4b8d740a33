#include "controls/manager/TemplatesDlg.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "controls/manager/TemplateEditorDlg.h"
#include "controls/manager/TemplateText.h"
#include "foundation/QEL_String_Utilities_Collation.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kActiveTemplate = QStringLiteral("@@ActiveTemplate");
constexpr int kImageSize = 18;
constexpr int StateRole = Qt::UserRole + 1;

// A template's node owns its data: deleting the node frees it.
class TTemplateNode : public QTreeWidgetItem {
public:
    explicit TTemplateNode(const TMyRec& Rec) : Rec(Rec) {}
    TMyRec Rec;
};

// The tree's pictures, drawn here: a sheet for a template (green when active, with a pencil
// when modified), a small bullet for a value line, and the two state icons (an empty and a
// ticked box).
QIcon DrawImage(int Index)
{
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Index) {
    case TDlgTemplates::imgActive:
    case TDlgTemplates::imgActiveModified:
    case TDlgTemplates::imgInactive:
    case TDlgTemplates::imgInactiveModified: {
        const bool active = Index <= TDlgTemplates::imgActiveModified;
        p.setPen(QColor(60, 60, 60));
        p.setBrush(active ? QColor(150, 220, 150) : QColor(250, 250, 250));
        p.drawRect(3, 1, 11, 15);
        p.setPen(QColor(90, 90, 90));
        for (int y = 5; y <= 12; y += 3)
            p.drawLine(5, y, 12, y);
        if (Index == TDlgTemplates::imgActiveModified || Index == TDlgTemplates::imgInactiveModified) {
            p.setPen(QPen(QColor(200, 40, 40), 2));
            p.drawLine(9, 16, 16, 9);
        }
        break;
    }
    case TDlgTemplates::imgValue:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 170));
        p.drawEllipse(QPointF(9, 9), 3, 3);
        break;
    case TDlgTemplates::imgStateOff:
    case TDlgTemplates::imgStateOn:
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 12, 12);
        if (Index == TDlgTemplates::imgStateOn) {
            p.setPen(QPen(QColor(0, 130, 0), 2));
            p.drawPolyline(QPolygonF({QPointF(5.5, 9), QPointF(8, 12), QPointF(13, 5.5)}));
        }
        break;
    default: break;
    }
    return QIcon(pixmap);
}

// Draws a node's state icon in front of its image and text.
class TStateIconDelegate : public QStyledItemDelegate {
public:
    TStateIconDelegate(const QVector<QIcon>& Images, QObject* Parent)
        : QStyledItemDelegate(Parent), FImages(Images)
    {
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem option(Option);
        const QVariant state = Index.data(StateRole);
        if (state.isValid()) {
            const QRect r(option.rect.left(), option.rect.top() + (option.rect.height() - kImageSize) / 2, kImageSize,
                          kImageSize);
            FImages.value(state.toInt()).paint(Painter, r);
            option.rect.setLeft(option.rect.left() + kImageSize);
        }
        QStyledItemDelegate::paint(Painter, option, Index);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (Index.data(StateRole).isValid())
            size = QSize(size.width() + kImageSize, std::max(size.height(), kImageSize));
        return size;
    }

private:
    const QVector<QIcon> FImages;   // shared copies: the delegate may outlive the dialog's list
};

} // namespace

TDlgTemplates::TDlgTemplates(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgTemplates"));
    setWindowTitle(QStringLiteral("Šablony"));
    resize(442, 295);
    for (int i = imgActive; i <= imgStateOn; ++i)
        FImages << DrawImage(i);

    auto* speedBar = new QWidget(this);
    auto* bar = new QHBoxLayout(speedBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    auto button = [&](const char* Name, const QString& Hint, const char* Glyph, const std::function<void()>& Command) {
        auto* b = new TQELSpeedButton(speedBar);
        b->setObjectName(QLatin1String(Name));
        b->SetFlat(true);
        b->SetGlyph(QELGlyph(QLatin1String(Glyph)));
        b->SetHint(Hint);
        b->setFixedSize(25, 25);
        b->OnClick = [this, Command](QObject*) { RunGuarded(Command, this); };
        bar->addWidget(b);
        return b;
    };
    SB_New = button("SB_New", QStringLiteral("Přidat šablonu|"), "DB_INSERT", [this] { NewTemplate(false); });
    SB_NewFromRecord = button("SB_NewFromRecord", QStringLiteral("Přidat šablonu podle záznamu|"), "DB_DUPLICATE",
                              [this] { NewTemplate(true); });
    SB_Delete = button("SB_Delete", QStringLiteral("Smazat šablonu|"), "DB_DELETE", [this] { DeleteTemplate(); });
    SB_Edit = button("SB_Edit", QStringLiteral("Upravit šablonu|"), "DB_EDIT", [this] { EditTemplate(); });
    SB_Save = button("SB_Save", QStringLiteral("Uložit šablonu|"), "DB_POST",
                     [this] { SaveTemplate(TemplateNode(TrvTemplates->currentItem())); });
    bar->addStretch();

    L_Templates = new QLabel(QStringLiteral("Dostupné šablony"), this);
    L_Templates->setFrameShape(QFrame::Panel);
    L_Templates->setFrameShadow(QFrame::Raised);
    TrvTemplates = new QTreeWidget(this);
    TrvTemplates->setObjectName(QStringLiteral("TrvTemplates"));
    TrvTemplates->setHeaderHidden(true);
    TrvTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TrvTemplates->setIndentation(21);
    TrvTemplates->setIconSize(QSize(kImageSize, kImageSize));
    TrvTemplates->setItemDelegate(new TStateIconDelegate(FImages, TrvTemplates));
    TrvTemplates->setContextMenuPolicy(Qt::CustomContextMenu);
    TrvTemplates->installEventFilter(this);
    TrvTemplates->viewport()->installEventFilter(this);

    PopMenu = new QMenu(this);
    MnuEdit = PopMenu->addAction(QStringLiteral("&Editovat"), this, [this] { Run(&TDlgTemplates::EditTemplate); });
    PopMenu->addSeparator();
    MnuNewTemp = PopMenu->addAction(QStringLiteral("&Nová šablona"), this,
                                    [this] { RunGuarded([this] { NewTemplate(false); }, this); });
    MnuNewFromRecord = PopMenu->addAction(QStringLiteral("Nová šablona ze &záznamu"), this,
                                          [this] { RunGuarded([this] { NewTemplate(true); }, this); });
    MnuDelete = PopMenu->addAction(QStringLiteral("&Smazat"), this, [this] { Run(&TDlgTemplates::DeleteTemplate); });
    MnuSave = PopMenu->addAction(QStringLiteral("&Uložit"), this, [this] {
        RunGuarded([this] { SaveTemplate(TemplateNode(TrvTemplates->currentItem())); }, this);
    });
    connect(TrvTemplates, &QTreeWidget::customContextMenuRequested, this, &TDlgTemplates::ShowPopup);
    connect(TrvTemplates, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });

    QHBoxLayout* buttons = CreateOkStornoButtons(this, BtnOK, BtnStorno);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 6);
    body->addWidget(speedBar);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(6, 0, 6, 0);
    inner->addWidget(L_Templates);
    inner->addWidget(TrvTemplates, 1);
    inner->addLayout(buttons);
    body->addLayout(inner, 1);
    UpdateButtons();
}

TDlgTemplates::~TDlgTemplates()
{
    TrvTemplates->viewport()->removeEventFilter(this);
    TrvTemplates->removeEventFilter(this);
}

void TDlgTemplates::Run(void (TDlgTemplates::*Command)())
{
    RunGuarded([&] { (this->*Command)(); }, this);
}

TMyRec* TDlgTemplates::RecOf(const QTreeWidgetItem* Node) const
{
    auto* node = dynamic_cast<const TTemplateNode*>(Node);
    return node ? &const_cast<TTemplateNode*>(node)->Rec : nullptr;
}

int TDlgTemplates::StateIndex(const QTreeWidgetItem* Node)
{
    const QVariant state = Node ? Node->data(0, StateRole) : QVariant();
    return state.isValid() ? state.toInt() : -1;
}

int TDlgTemplates::ImageIndex(const QTreeWidgetItem* Node) const
{
    const TMyRec* rec = RecOf(Node);
    if (!rec)
        return imgValue;
    return (StateIndex(Node) == imgStateOn ? imgActive : imgInactive) + (rec->Modified ? 1 : 0);
}

QRect TDlgTemplates::StateIconRect(const QTreeWidgetItem* Node) const
{
    if (StateIndex(Node) < 0)
        return {};
    const QRect r = TrvTemplates->visualItemRect(Node);
    return {r.left(), r.top(), kImageSize, r.height()};
}

QTreeWidgetItem* TDlgTemplates::TemplateNode(QTreeWidgetItem* Node) const
{
    return Node && Node->parent() ? Node->parent() : Node;
}

QString TDlgTemplates::SelectedTemplateName() const
{
    const QTreeWidgetItem* node = TemplateNode(TrvTemplates->currentItem());
    return node ? node->text(0) : QString();
}

QStringList TDlgTemplates::SelectedTemplateLines() const
{
    QStringList lines;
    if (const QTreeWidgetItem* node = TemplateNode(TrvTemplates->currentItem()))
        for (int i = 0; i < node->childCount(); ++i)
            lines << node->child(i)->text(0);
    return lines;
}

void TDlgTemplates::SetChildren(QTreeWidgetItem* Node, const QStringList& Lines)
{
    qDeleteAll(Node->takeChildren());
    for (const QString& line : Lines) {
        auto* child = new QTreeWidgetItem(Node, QStringList(line));
        child->setIcon(0, FImages[imgValue]);
    }
}

void TDlgTemplates::PlaceSorted(QTreeWidgetItem* Node)
{
    const bool current = TrvTemplates->currentItem() == Node;
    const bool expanded = Node->isExpanded();
    if (const int at = TrvTemplates->indexOfTopLevelItem(Node); at >= 0)
        TrvTemplates->takeTopLevelItem(at);
    int at = 0;
    while (at < TrvTemplates->topLevelItemCount()
           && CompareCollationText(TrvTemplates->topLevelItem(at)->text(0), Node->text(0)) <= 0)
        ++at;
    TrvTemplates->insertTopLevelItem(at, Node);
    Node->setExpanded(expanded);
    if (current)
        TrvTemplates->setCurrentItem(Node);
}

void TDlgTemplates::RefreshImage(QTreeWidgetItem* Node) { Node->setIcon(0, FImages[ImageIndex(Node)]); }

void TDlgTemplates::SetState(QTreeWidgetItem* Node, bool Active)
{
    Node->setData(0, StateRole, Active ? imgStateOn : imgStateOff);
    RefreshImage(Node);
}

QTreeWidgetItem* TDlgTemplates::AddTemplateNode(const QString& Name, const TMyRec& Rec, bool Active)
{
    auto* node = new TTemplateNode(Rec);
    node->setText(0, Name);
    SetState(node, Active);
    PlaceSorted(node);
    return node;
}

void TDlgTemplates::showEvent(QShowEvent* Event)
{
    if (!FLoaded) {
        FLoaded = true;
        RunGuarded([this] { LoadTemplates(); }, this);
    }
    QDialog::showEvent(Event);
}

void TDlgTemplates::LoadTemplates()
{
    std::unique_ptr<SettingsStore> store = SettingsStore::openKey(KeyPath);
    FActiveName = store->readString(Section, kActiveTemplate, QString());
    const QStringList names = store->readSection(Section);
    TrvTemplates->clear();
    for (const QString& name : names) {
        if (name == kActiveTemplate)
            continue;
        TMyRec rec;
        rec.StoredName = name;
        QStringList lines;
        SplitTemplateText(store->readString(Section, name, QString()), lines, rec.Description);
        SetChildren(AddTemplateNode(name, rec, name == FActiveName), lines);
    }
    UpdateButtons();
}

void TDlgTemplates::EditTemplate()
{
    QTreeWidgetItem* selected = TrvTemplates->currentItem();
    QTreeWidgetItem* node = TemplateNode(selected);
    TMyRec* rec = RecOf(node);
    if (!rec)
        return;
    const QString focusLabel = selected != node ? TemplateLineLabel(selected->text(0)) : QString();
    // A new template made from the record starts with the record's values.
    QStringList lines;
    if (node->childCount() == 0 && rec->StoredName.isEmpty() && node->data(0, Qt::UserRole).toBool() && RecordValues)
        lines = *RecordValues;
    else
        for (int i = 0; i < node->childCount(); ++i)
            lines << node->child(i)->text(0);
    TTemplateEditDlg editor(this);
    editor.LoadTemplate(FieldList, lines, focusLabel, rec->Description, node->text(0));
    if (editor.exec() != QDialog::Accepted)
        return;
    QString name;
    editor.StoreTemplate(lines, rec->Description, name);
    rec->Modified = true;
    TrvTemplates->setUpdatesEnabled(false);
    node->setText(0, name);
    SetChildren(node, lines);
    RefreshImage(node);
    PlaceSorted(node);
    TrvTemplates->setUpdatesEnabled(true);
    UpdateButtons();
}

void TDlgTemplates::NewTemplate(bool FromRecord)
{
    QTreeWidgetItem* node = AddTemplateNode(QString(), TMyRec(), false);
    node->setData(0, Qt::UserRole, FromRecord);
    TrvTemplates->setCurrentItem(node);
    EditTemplate();
}

void TDlgTemplates::SaveTemplate(QTreeWidgetItem* Node)
{
    TMyRec* rec = RecOf(Node);
    if (!rec)
        return;
    QStringList lines;
    for (int i = 0; i < Node->childCount(); ++i)
        lines << Node->child(i)->text(0);
    std::unique_ptr<SettingsStore> store = SettingsStore::openKey(KeyPath);
    if (!rec->StoredName.isEmpty())
        store->deleteKey(Section, rec->StoredName);
    store->writeString(Section, Node->text(0), TemplateText(lines, rec->Description));
    // A renamed active template stays the active one.
    if (StateIndex(Node) == imgStateOn && rec->StoredName != Node->text(0))
        store->writeString(Section, kActiveTemplate, Node->text(0));
    rec->Modified = false;
    rec->StoredName = Node->text(0);
    RefreshImage(Node);
    TrvTemplates->viewport()->update();
    UpdateButtons();
}

void TDlgTemplates::DeleteTemplate()
{
    QTreeWidgetItem* node = TrvTemplates->currentItem();
    if (!RecOf(node))
        return;
    if (!MessageService::confirm(QStringLiteral("Opravdu chcete šablonu '") + node->text(0) + QStringLiteral("' smazat?"),
                                 this))
        return;
    const bool wasActive = StateIndex(node) == imgStateOn;
    std::unique_ptr<SettingsStore> store = SettingsStore::openKey(KeyPath);
    // What the template is stored under goes, not its new name: a template renamed and not
    // yet saved would come back, and another stored under that name would be lost.
    if (const QString stored = RecOf(node)->StoredName; !stored.isEmpty())
        store->deleteKey(Section, stored);
    delete node;
    if (wasActive) {
        if (TrvTemplates->topLevelItemCount() > 0) {
            QTreeWidgetItem* first = TrvTemplates->topLevelItem(0);
            TrvTemplates->setCurrentItem(first);
            ActivateTemplate(first);
        } else {
            store->writeString(Section, kActiveTemplate, QString());
        }
    }
    UpdateButtons();
}

void TDlgTemplates::ActivateTemplate(QTreeWidgetItem* Node)
{
    const TMyRec* rec = RecOf(Node);
    if (!rec)
        return;
    // A template renamed and not yet saved is still stored under its old name: that is the
    // name the store can find (saving it under the new one moves the mark along).
    SettingsStore::openKey(KeyPath)->writeString(Section, kActiveTemplate,
                                                  rec->StoredName.isEmpty() ? Node->text(0) : rec->StoredName);
    for (int i = 0; i < TrvTemplates->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = TrvTemplates->topLevelItem(i);
        SetState(node, node == Node);
    }
}

void TDlgTemplates::UpdateButtons()
{
    QTreeWidgetItem* selected = TrvTemplates->currentItem();
    const TMyRec* rec = RecOf(selected);
    SB_Edit->setEnabled(selected != nullptr);
    SB_Delete->setEnabled(rec != nullptr);
    SB_Save->setEnabled(rec && rec->Modified);
    MnuEdit->setVisible(selected != nullptr);
    MnuDelete->setVisible(rec != nullptr);
    MnuSave->setVisible(rec && rec->Modified);
    SB_NewFromRecord->setEnabled(RecordValues.has_value());
    MnuNewFromRecord->setEnabled(RecordValues.has_value());
}

void TDlgTemplates::ShowPopup(const QPoint& Pos)
{
    UpdateButtons();
    PopMenu->popup(TrvTemplates->viewport()->mapToGlobal(Pos));
}

bool TDlgTemplates::ShowHint(const QPoint& Pos)
{
    QTreeWidgetItem* node = TrvTemplates->itemAt(Pos);
    const TMyRec* rec = RecOf(node);
    QRect text = node ? TrvTemplates->visualItemRect(node) : QRect();
    text.setLeft(text.left() + kImageSize + TrvTemplates->iconSize().width() + 4);
    text.setWidth(TrvTemplates->fontMetrics().horizontalAdvance(node ? node->text(0) : QString()) + 4);
    if (!rec || !text.contains(Pos)) {
        QToolTip::hideText();
        return true;
    }
    QString hint = node->text(0);
    if (!rec->Description.isEmpty())
        hint += u'\n' + rec->Description;
    QToolTip::showText(TrvTemplates->viewport()->mapToGlobal(text.topLeft() - QPoint(0, 2)), hint,
                       TrvTemplates->viewport(), text, 1000);
    return true;
}

bool TDlgTemplates::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == TrvTemplates->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
            QTreeWidgetItem* node = TrvTemplates->itemAt(pos);
            FStateDownNode = StateIconRect(node).contains(pos) ? node : nullptr;
            break;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
            QTreeWidgetItem* node = TrvTemplates->itemAt(pos);
            if (node && node == FStateDownNode && StateIconRect(node).contains(pos))
                RunGuarded([&] { ActivateTemplate(node); }, this);
            FStateDownNode = nullptr;
            break;
        }
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(Event);
            return ShowHint(help->pos());
        }
        default: break;
        }
    } else if (Watched == TrvTemplates && Event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        QTreeWidgetItem* node = TrvTemplates->currentItem();
        if (RecOf(node)) {
            RunGuarded([&] { ActivateTemplate(node); }, this);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgTemplates::done(int Result)
{
    if (Result == QDialog::Accepted) {
        for (int i = 0; i < TrvTemplates->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = TrvTemplates->topLevelItem(i);
            const TMyRec* rec = RecOf(node);
            if (!rec || !rec->Modified)
                continue;
            MessageRequest question;
            question.icon = QMessageBox::Question;
            question.text = QStringLiteral("Šablona '") + node->text(0) + QStringLiteral("' se změnila. Uložit?");
            question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            question.defaultButton = QMessageBox::Yes;
            const QMessageBox::StandardButton answer = MessageService::show(question, this);
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::Yes && !RunGuarded([&] { SaveTemplate(node); }, this))
                return;
        }
    }
    QDialog::done(Result);
}
