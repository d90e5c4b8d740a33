#include "controls/filter/QEL_DB_Filter.h"

#include "controls/filter/QEL_DB_Filter_Edit.h"
#include "controls/filter/QEL_DB_Filter_Parser.h"
#include "controls/filter/QEL_DB_Filter_QueryText.h"
#include "controls/filter/QEL_DB_Filter_SaveAs.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Tables_Params.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_String_Utilities.h"
#include "foundation/QEL_System_Utilities.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>

static void InitFilterImages()
{
    Q_INIT_RESOURCE(QEL_DB_Filter);
}

namespace {

constexpr int kImageRole = TQELUserFilter::ImageRole;
constexpr int kStateRole = Qt::UserRole + 2;

const char* const kImageNames[] = {"APPLYNOFILTER", "APPLYFILTER", "CHANGEAPPLYFILTER", "NOFILTER",
                                   "FILTER",        "CHANGEFILTER", "OPERATOR",         "STRINGVALUE"};

// Texts of the parser's operator codes 0 to 13.
const char* const kOperatorTexts[] = {"NOTDEFINED", "ISBLANK", "NOTBLANK", " = ",  " <> ", " > ",    " < ",
                                      " >= ",       " <= ",    "NOT",      "AND", "OR",   "TUPLE2", "FIELD2"};

const QString kNoName = QStringLiteral("Beze jména");

// The property by which a tree names its own popup menu (a QMenu*).
const char* const kPopupMenuProperty = "PopupMenu";

bool IsComparison(int Op)
{
    return Op >= canEQ && Op <= canLE;
}

bool IsLogical(int Op)
{
    return Op >= canNOT && Op <= canOR;
}

bool IsOperatorName(const QString& Text)
{
    return Text == QLatin1String("AND") || Text == QLatin1String("OR") || Text == QLatin1String("NOT");
}

// The comparison a node stands for: a bare field is a test of a Boolean field (<> False).
int OperatorOf(const TExprNode* Expr)
{
    if (Expr->Kind == enField)
        return canNE;
    return Expr->Kind == enOperator ? Expr->Operator : canNOTDEFINED;
}

bool IsQuotedType(FieldType Type)
{
    switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftAutoInc: case ftLargeint:
        return false;
    default:
        return true;
    }
}

QString Quoted(const QString& Value)
{
    return "'" + ReplaceChar(Value, '\'', QStringLiteral("''")) + "'";
}

// A text value that a comparison leaf cannot show bare: read back from the leaf it would be
// the keyword NULL, a second field ("~..."), a quoted value, or lose its blanks.
bool LeafValueNeedsQuotes(const QString& Value)
{
    return Value.isEmpty() || Value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || Value.startsWith('~')
           || Value.startsWith('\'') || Value.front().unicode() <= 32 || Value.back().unicode() <= 32;
}

// The text of a value a leaf shows in quotes (doubled quotes single); false when Value is not
// one quoted text as a whole.
bool Unquoted(const QString& Value, QString& Text)
{
    if (Value.size() < 2 || !Value.startsWith('\''))
        return false;
    QString Result;
    for (qsizetype i = 1; i < Value.size(); ++i) {
        if (Value.at(i) != '\'') {
            Result += Value.at(i);
        } else if (i + 1 < Value.size() && Value.at(i + 1) == '\'') {
            Result += '\'';
            ++i;
        } else {
            if (i != Value.size() - 1)
                return false;
            Text = Result;
            return true;
        }
    }
    return false;
}

} // namespace

TQELUserFilter::TQELUserFilter(QObject* Owner) : QObject(Owner)
{
    InitFilterImages();
    for (const char* Name : kImageNames)
        Images << QIcon(QPixmap(QStringLiteral(":/controls/filter/") + QLatin1String(Name)));
}

TQELUserFilter::~TQELUserFilter()
{
    RestoreTreeView();
}

void TQELUserFilter::SetIniFileName(const QString& Value)
{
    FIniFileName = Value;
    if (Value.isEmpty())
        FUseConfig = false;
}

void TQELUserFilter::SetUseConfig(bool Value)
{
    if (Value && FIniFileName.isEmpty())
        throw Exception(QStringLiteral("No IniFileName"));
    FUseConfig = Value;
}

DataSet* TQELUserFilter::GetDataSet() const
{
    // A dataset that is a component is forgotten when it goes away.
    if (FDataSetIsObject && !FDataSetObject)
        return nullptr;
    return FDataSet;
}

void TQELUserFilter::SetDataSet(DataSet* Value)
{
    FDataSet = Value;
    FDataSetObject = dynamic_cast<QObject*>(Value);
    FDataSetIsObject = FDataSetObject != nullptr;
    if (FTreeView && Value)
        LoadFilters();
}

void TQELUserFilter::SetTreeView(QTreeWidget* Value)
{
    if (FTreeView == Value)
        return;
    RestoreTreeView();
    FTreeView = Value;
    if (FTreeView) {
        HookTreeView();
        if (GetDataSet())
            LoadFilters();
    }
}

void TQELUserFilter::CheckTreeView() const
{
    if (!FTreeView)
        throw Exception(QStringLiteral("Není připojeno TreeView"));
}

void TQELUserFilter::CheckDataSet() const
{
    if (!GetDataSet())
        throw Exception(QStringLiteral("Není připojen DataSet"));
}

void TQELUserFilter::Changed()
{
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------------------------
// Nodes and images

QTreeWidgetItem* TQELUserFilter::FirstNode() const
{
    return FTreeView && FTreeView->topLevelItemCount() > 0 ? FTreeView->topLevelItem(0) : nullptr;
}

int TQELUserFilter::ImageIndex(const QTreeWidgetItem* Node)
{
    return Node->data(0, kImageRole).toInt();
}

TFilterState* TQELUserFilter::StateOf(const QTreeWidgetItem* Node) const
{
    return Node ? reinterpret_cast<TFilterState*>(Node->data(0, kStateRole).value<quintptr>()) : nullptr;
}

int TQELUserFilter::DisplayedImageIndex(const QTreeWidgetItem* Node) const
{
    const int Image = ImageIndex(Node);
    const TFilterState* State = StateOf(Node);
    if (State && State->Modified && (Image == imgApplyFilter || Image == imgFilter))
        return Image + 1;
    return Image;
}

void TQELUserFilter::SetImage(QTreeWidgetItem* Node, int Image)
{
    Node->setData(0, kImageRole, Image);
    Node->setIcon(0, Images.value(DisplayedImageIndex(Node)));
}

void TQELUserFilter::RaiseImage(QTreeWidgetItem* Node)
{
    if (Node && ImageIndex(Node) < imgNoFilter)
        SetImage(Node, ImageIndex(Node) + 3);
}

QTreeWidgetItem* TQELUserFilter::RootOf(QTreeWidgetItem* Node) const
{
    while (Node && Node->parent())
        Node = Node->parent();
    return Node;
}

bool TQELUserFilter::IsFilterRoot(QTreeWidgetItem* Node) const
{
    return Node && !Node->parent() && Node != FirstNode();
}

// ---------------------------------------------------------------------------------------------
// Building the tree

Field* TQELUserFilter::FieldOfNode(TExprNode* Operand, bool ByLabel) const
{
    return TQELFilterExpr::FieldOf(GetDataSet(), Operand->Data.toString(), ByLabel);
}

QString TQELUserFilter::ConditionText(TExprNode* Expr, bool ByLabel) const
{
    // A text compared with a text field is shown bare unless the leaf would read it as
    // something else.
    const Field* Against = nullptr;
    auto Side = [&](TExprNode* Operand) -> QString {
        if (Operand->Kind == enField) {
            const Field* F = FieldOfNode(Operand, ByLabel);
            if (!Against)
                Against = F;
            return "~" + F->displayLabel() + "~";
        }
        if (Operand->Data.isNull())
            return QStringLiteral("NULL");
        const QString Value = Operand->Data.toString();
        if (Operand->Data.typeId() == QMetaType::QString && Against && IsQuotedType(Against->dataType())
            && LeafValueNeedsQuotes(Value))
            return Quoted(Value);
        return Value;
    };
    if (Expr->Kind == enField)
        return Side(Expr) + QLatin1String(kOperatorTexts[canNE]) + "0";
    TExprNode* Left = Expr->Left;
    TExprNode* Right = Expr->Right;
    int Op = Expr->Operator;
    // A constant on the left is written on the right with the operator mirrored, as the
    // parser encodes it.
    if (Right->Kind == enField && Left->Kind != enField) {
        std::swap(Left, Right);
        static const int Mirror[] = {0, 0, 0, canEQ, canNE, canLT, canGT, canLE, canGE};
        Op = Mirror[Op];
    }
    const QString LeftText = Side(Left);
    return LeftText + QLatin1String(kOperatorTexts[Op]) + Side(Right);
}

QTreeWidgetItem* TQELUserFilter::AddLeaf(QTreeWidgetItem* Parent, TExprNode* Expr, bool ByLabel, bool First)
{
    auto* Leaf = new QTreeWidgetItem(QStringList(ConditionText(Expr, ByLabel)));
    if (First)
        Parent->insertChild(0, Leaf);
    else
        Parent->addChild(Leaf);
    SetImage(Leaf, imgStringValue);
    return Leaf;
}

void TQELUserFilter::AddTreeNodes(TExprNode* Expr, QTreeWidgetItem* Node, bool ByLabel, bool First, int ParentOp)
{
    const int Op = OperatorOf(Expr);
    // A chain of AND or of OR is one node; NOT of NOT is two (merged they would be one NOT).
    if (Op != ParentOp || Op == canNOT) {
        if (IsComparison(Op)) {
            if (Node && Node->parent()) {
                Node->setText(0, ConditionText(Expr, ByLabel));
                SetImage(Node, imgStringValue);
            } else if (Node) {
                Node->setExpanded(true);
                Node = AddLeaf(Node, Expr, ByLabel, false);
            }
            if (Node)
                Node->setExpanded(true);
            return;
        }
        if (IsLogical(Op)) {
            auto* OpNode = new QTreeWidgetItem(QStringList(QLatin1String(kOperatorTexts[Op])));
            if (!Node) {
                FTreeView->addTopLevelItem(OpNode);
            } else {
                if (First)
                    Node->insertChild(0, OpNode);
                else
                    Node->addChild(OpNode);
                // The node the expression goes under shows it.
                Node->setExpanded(true);
            }
            SetImage(OpNode, imgOperator);
            Node = OpNode;
        }
    }
    if (!IsLogical(Op) || !Node)
        return;
    if (TExprNode* Left = Expr->Left) {
        if (IsComparison(OperatorOf(Left)))
            AddLeaf(Node, Left, ByLabel, true);
        else
            AddTreeNodes(Left, Node, ByLabel, true, Op);
    }
    if (TExprNode* Right = Expr->Right) {
        if (IsComparison(OperatorOf(Right)))
            AddLeaf(Node, Right, ByLabel, false);
        else
            AddTreeNodes(Right, Node, ByLabel, false, Op);
    }
    Node->setExpanded(true);
}

void TQELUserFilter::AddFilterNode(const QString& Name, const QString& Text, bool Saved, bool ByLabel)
{
    CheckTreeView();
    QTreeWidgetItem* Root = InsertFilterNode(FTreeView->topLevelItemCount(), Name, Text, Saved, ByLabel);
    const QString Current = CurrentFilterText();
    if (!Current.isEmpty() && (Text == Current || "(" + Text + ")" == Current)) {
        SetImage(Root, imgApplyFilter);
        FActiveNode = Root;
        if (QTreeWidgetItem* First = FirstNode())
            SetImage(First, imgNoFilter);
    }
}

QTreeWidgetItem* TQELUserFilter::InsertFilterNode(int Index, const QString& Name, const QString& Text, bool Saved,
                                                  bool ByLabel)
{
    CheckTreeView();
    CheckDataSet();
    TQELExprParser Parser(GetDataSet(), ByLabel, {}, Text);
    auto* Root = new QTreeWidgetItem(QStringList(Name.isEmpty() ? kNoName : Name));
    auto State = std::make_unique<TFilterState>();
    State->Name = Root->text(0);
    State->Modified = !Saved;
    if (Saved)
        State->StoredNames << State->Name;
    Root->setData(0, kStateRole, QVariant::fromValue(quintptr(State.get())));
    FilterStates.push_back(std::move(State));
    FTreeView->insertTopLevelItem(Index, Root);
    try {
        AddTreeNodes(Parser.Root(), Root, ByLabel, true, 0);
    } catch (...) {
        // No half-built filter stays in the tree.
        RemoveFilterNode(Root);
        throw;
    }
    SetImage(Root, imgFilter);
    return Root;
}

void TQELUserFilter::SelectActiveFilter(const QString& Name, const QString& Text, bool Saved, bool ByLabel)
{
    CheckTreeView();
    CheckDataSet();
    for (int i = 1; i < FTreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* Root = FTreeView->topLevelItem(i);
        const QString RootText = BuildFilterText(Root, false);
        if (!Text.isEmpty() && (RootText == Text || "(" + RootText + ")" == Text)) {
            SetImage(Root, imgApplyFilter);
            FActiveNode = Root;
            SetImage(FirstNode(), imgNoFilter);
            return;
        }
    }
    if (!Text.isEmpty())
        AddFilterNode(Name, Text, Saved, ByLabel);
}

void TQELUserFilter::ReplaceNode(const QString& Text, bool Rebuild, bool ByLabel)
{
    CheckTreeView();
    CheckDataSet();
    TQELExprParser Parser(GetDataSet(), ByLabel, {}, Text);
    QTreeWidgetItem* Selected = FTreeView->currentItem();
    if (!Selected)
        return;
    FTreeView->setUpdatesEnabled(false);
    QTreeWidgetItem* Target = Selected;
    if (!IsComparison(OperatorOf(Parser.Root())) && Selected->parent()) {
        Target = Selected->parent();
        FTreeView->setCurrentItem(Target);
        delete Selected;
    } else {
        qDeleteAll(Target->takeChildren());
    }
    AddTreeNodes(Parser.Root(), Target, ByLabel, true, 0);
    if (Rebuild) {
        QTreeWidgetItem* Root = RootOf(Target);
        const bool Expanded = Root->isExpanded();
        FTreeView->setCurrentItem(Root);
        if (TFilterState* State = StateOf(Root))
            State->Modified = true;
        SetImage(Root, ImageIndex(Root));
        const QString Whole = BuildFilterText(Root, true);
        ReplaceNode(Whole, false, ByLabel);
        Root->setExpanded(Expanded);
    }
    FTreeView->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Filter texts

QString TQELUserFilter::BuildFilterText(QTreeWidgetItem* Node, bool ForDisplay)
{
    if (!FTreeView || !Node || Node == FirstNode())
        return {};
    VisitCounter = 0;
    return TrimLeftBlanks(NodeText(Node, ForDisplay));
}

QString TQELUserFilter::NotText(QTreeWidgetItem* K, bool ForDisplay)
{
    const QString KFirst = K->childCount() > 0 ? K->child(0)->text(0) : QString();
    const QString R = TrimLeftBlanks(NodeText(K, ForDisplay));
    if (KFirst == QLatin1String("AND") || KFirst == QLatin1String("OR"))
        return "NOT (" + R + ")";
    return R;
}

QString TQELUserFilter::NodeText(QTreeWidgetItem* N, bool ForDisplay)
{
    ++VisitCounter;
    const int Count = N->childCount();
    QString S = Count == 0 ? ConditionToFilterText(N->text(0), ForDisplay) : QString();
    // A root's text is the filter's name, whatever it is, never an operator.
    const QString T = N->parent() ? N->text(0) : QString();
    const bool TIsAndOr = T == QLatin1String("AND") || T == QLatin1String("OR");
    for (int i = 0; i < Count; ++i) {
        QTreeWidgetItem* K = N->child(i);
        const QString KText = K->text(0);
        const bool First = VisitCounter == 1;
        const bool Joined = (i > 0 || Count <= 1) && N->parent();
        if (KText == QLatin1String("AND")) {
            const QString R = NodeText(K, ForDisplay);
            S = S.isEmpty() ? S + R : S + " " + T + " " + R;
        } else if (KText == QLatin1String("NOT") && T == QLatin1String("NOT")) {
            // NOT of NOT: the inner one whole in parentheses; "NOT NOT" would read the second
            // NOT as a field.
            S = S + " NOT (" + NotText(K, ForDisplay) + ")";
        } else if (KText == QLatin1String("NOT")) {
            const QString KFirst = K->childCount() > 0 ? K->child(0)->text(0) : QString();
            const bool KFirstAndOr = KFirst == QLatin1String("AND") || KFirst == QLatin1String("OR");
            const QString R = NodeText(K, ForDisplay);
            const QString R1 = TrimLeftBlanks(R);
            if (TIsAndOr || First) {
                if (KFirstAndOr)
                    S = S.isEmpty() ? " NOT (" + R1 + ")" : S + " " + T + " NOT (" + R1 + ")";
                else
                    S = Joined ? S + " " + T + R : S + R;
            } else {
                S = T == QLatin1String("NOT") ? S + " " + T + " " + R : S + R;
            }
        } else if (KText == QLatin1String("OR")) {
            const QString R = NodeText(K, ForDisplay);
            const QString R1 = TrimLeftBlanks(R);
            if (T == QLatin1String("AND"))
                S = S.isEmpty() ? "(" + R1 + ")" : S + " AND (" + R1 + ")";
            else if (T == QLatin1String("NOT") && First)
                S = S + " NOT(" + R1 + ")";
            else
                S = S.isEmpty() ? S + R : S + " OR " + R;
        } else {
            ++VisitCounter;
            const QString Q = ConditionToFilterText(KText, ForDisplay);
            if (Joined)
                S = S + " " + T + " " + Q;
            else
                S = S.isEmpty() ? Q : S + " " + T + " " + Q;
        }
    }
    return S;
}

QString TQELUserFilter::ConditionToFilterText(const QString& Text, bool ForDisplay) const
{
    const QString Label = ExtractToken(Text, QStringLiteral("~"), 2);
    if (Label.isEmpty())
        throw Exception(QStringLiteral("Nesprávně definován název pole"));
    const QString Rest = TrimLeftBlanks(Text.mid(Label.size() + 2));
    int OpEnd = 0;
    while (OpEnd < Rest.size() && QStringLiteral("<=>").contains(Rest.at(OpEnd)))
        ++OpEnd;
    QString Operator = Rest.left(OpEnd);
    QString Value = TrimLeftBlanks(Rest.mid(OpEnd));
    if (OpEnd == Rest.size()) {
        Value = Rest;
        Operator.clear();
    }
    DataSet* DS = GetDataSet();
    auto FindField = [&](const QString& Name) -> Field* {
        if (Field* F = DS ? DS->findField(Name) : nullptr)
            return F;
        for (int i = 0; DS && i < DS->fieldCount(); ++i)
            if (DS->field(i)->visible() && DS->field(i)->displayLabel() == Name)
                return DS->field(i);
        throw Exception(QStringLiteral("Neznámé pole"));
    };
    auto Written = [&](Field* F) {
        if (ForDisplay)
            return "~" + F->displayLabel() + "~";
        return FilterTextFieldName(F->fieldName());
    };
    Field* LeftField = FindField(Label);
    const bool Quote = IsQuotedType(LeftField->dataType());
    QString Literal;
    if (Unquoted(Value, Literal)) {
        Value = Quote ? Quoted(Literal) : Literal;
    } else if (Value.startsWith('~')) {
        const QString Second = ExtractToken(Text, QStringLiteral("~"), 4);
        if (!Second.isEmpty())
            Value = Written(FindField(Second));
        else if (Quote)
            Value = Quoted(Value);
    } else if (Value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        // Null stays the keyword: = NULL and <> NULL test for a blank value.
    } else if (Quote) {
        Value = Quoted(Value);
    }
    return Written(LeftField) + Operator + Value;
}

QString TQELUserFilter::CurrentFilterText() const
{
    DataSet* DS = GetDataSet();
    if (!DS)
        return {};
    if (auto* Params = qobject_cast<TFilterParams*>(
            FDataSetObject ? GetObjectPropByName(FDataSetObject, QStringLiteral("Filter")) : nullptr)) {
        const QString Joined = JoinList(Params->GetUserList(), QStringLiteral(" AND "));
        // A query holds the filter as its SQL has it.
        return dynamic_cast<TQELQuery*>(DS) ? QuerySqlToFilterText(Joined) : Joined;
    }
    return DS->filterText();
}

void TQELUserFilter::SplitTopLevelAnd(QStringList& List, const QString& Text)
{
    const QString Upper = Text.toUpper();
    const int Count = int(Text.size());
    const int First = int(List.size());
    bool InQuotes = false;
    int Depth = 0;
    int PieceStart = 0;
    for (int i = 0; i < Count; ++i) {
        const QChar C = Text.at(i);
        if (C == '\'') {
            InQuotes = !InQuotes;
            continue;
        }
        if (InQuotes)
            continue;
        if (C == '(')
            ++Depth;
        else if (C == ')')
            --Depth;
        else if (Depth == 0 && i > 0 && Upper.mid(i, 3) == QLatin1String("AND")
                 && (Text.at(i - 1) == ' ' || Text.at(i - 1) == ')')
                 && (i + 3 == Count || Text.at(i + 3) == ' ' || Text.at(i + 3) == '(')) {
            List << TrimBlanks(Text.mid(PieceStart, i - PieceStart));
            PieceStart = i + 3;
            i += 2;
        }
    }
    List << TrimBlanks(Text.mid(PieceStart));
    List[First] = "(" + List[First];
    List.last() += ")";
}

void TQELUserFilter::ApplyFilterText(const QString& Text)
{
    DataSet* DS = GetDataSet();
    if (!DS)
        return;
    if (auto* Params = qobject_cast<TFilterParams*>(
            FDataSetObject ? GetObjectPropByName(FDataSetObject, QStringLiteral("Filter")) : nullptr)) {
        QStringList Items;
        if (!Text.isEmpty())
            SplitTopLevelAnd(Items, dynamic_cast<TQELQuery*>(DS) ? FilterTextToQuerySql(Text, DS) : Text);
        Params->SetUserList(Items);
        return;
    }
    DS->setFilterText(Text);
}

// ---------------------------------------------------------------------------------------------
// The store

QString TQELUserFilter::Section() const
{
    DataSet* DS = GetDataSet();
    const QObject* Owner = FDataSetObject ? FDataSetObject->parent() : nullptr;
    return QStringLiteral("%1\\UserFilter\\%2").arg(Owner ? Owner->objectName() : QString(), DS ? GetDataSetTableName(DS) : QString());
}

std::unique_ptr<IniStore> TQELUserFilter::OpenStore() const
{
    if (FIniFileName.isEmpty())
        throw Exception(QStringLiteral("No IniFileName"));
    return SettingsStore::openKey(FIniFileName);
}

void TQELUserFilter::SaveFilter(const QString& Name, QTreeWidgetItem* Node)
{
    if (!FUseConfig)
        return;
    const QString Text = BuildFilterText(Node, false);
    OpenStore()->writeString(Section(), Name, Text);
    if (!FTreeView)
        return;
    // The value under Name holds this filter now (all of it, or the part below one of its
    // nodes), and no other of the tree: deleting the filter removes it too.
    QTreeWidgetItem* Saved = IsFilterRoot(RootOf(Node)) ? RootOf(Node) : nullptr;
    for (int i = FTreeView->topLevelItemCount() - 1; i > 0; --i) {
        QTreeWidgetItem* Other = FTreeView->topLevelItem(i);
        if (Other != Saved)
            LoseStoredName(Other, Name, true);
    }
    TFilterState* State = StateOf(Saved);
    if (!State)
        return;
    if (!State->StoredNames.contains(Name))
        State->StoredNames << Name;
    if (Name == Saved->text(0)) {
        // Under the name it shows, the store holds the whole filter, or only a part of it.
        State->Modified = Node != Saved;
        SetImage(Saved, ImageIndex(Saved));
    }
}

void TQELUserFilter::LoseStoredName(QTreeWidgetItem* Other, const QString& Name, bool MayRemove)
{
    TFilterState* State = StateOf(Other);
    if (!State || State->StoredNames.removeAll(Name) == 0 || !State->StoredNames.isEmpty())
        return;
    // Stored no more: unchanged it is gone as from the store; with changes not saved, or
    // applied, it stays as a filter not saved, its changes kept.
    if (MayRemove && !State->Modified && Other != FActiveNode) {
        RemoveFilterNode(Other);
        return;
    }
    State->Modified = true;
    SetImage(Other, ImageIndex(Other));
}

void TQELUserFilter::SaveFilterAs(QTreeWidgetItem* Root, const QString& Name)
{
    TFilterState* State = StateOf(Root);
    QStringList Former = State->StoredNames;
    Former.removeAll(Name);
    SaveFilter(Name, Root);
    State->StoredNames = QStringList{Name};
    State->Modified = false;
    State->Name = Name;
    Root->setText(0, Name);
    SetImage(Root, ImageIndex(Root));
    // Saving under a new name makes a copy: the store keeps the filter under its former names
    // as it was last saved there, so the tree shows each too, just before the copy.
    if (Former.isEmpty())
        return;
    auto Store = OpenStore();
    const QString Sect = Section();
    for (const QString& Old : Former)
        if (Store->valueExists(Sect, Old))
            InsertFilterNode(FTreeView->indexOfTopLevelItem(Root), Old, Store->readString(Sect, Old, QString()), true,
                             false);
}

void TQELUserFilter::LoadFilters()
{
    if (!FTreeView)
        return;
    ClearTree();
    if (!FUseConfig || !GetDataSet())
        return;
    auto Store = OpenStore();
    const QString Sect = Section();
    // A filter that no longer fits the dataset (a field gone, a damaged text) keeps neither
    // the others from loading nor its value from the store; it is named in one message after
    // all the others are in the tree.
    QStringList Failed;
    for (const QString& Ident : Store->readSection(Sect)) {
        try {
            AddFilterNode(Ident, Store->readString(Sect, Ident, QString()), true, false);
        } catch (const std::exception& E) {
            Failed << QStringLiteral("Uložený filtr '%1' nelze načíst: %2").arg(Ident, ExceptionMessage(E));
        }
    }
    if (!Failed.isEmpty())
        throw Exception(Failed.join(u'\n'));
}

void TQELUserFilter::DeleteFilter(QTreeWidgetItem* Node)
{
    // A filter never saved has nothing in the store: a stored one of the same name stays.
    const TFilterState* State = StateOf(Node);
    if (FUseConfig && State && !State->StoredNames.isEmpty()) {
        auto Store = OpenStore();
        const QString Sect = Section();
        for (const QString& Name : State->StoredNames)
            Store->deleteKey(Sect, Name);
    }
    RemoveFilterNode(Node);
}

void TQELUserFilter::RemoveFilterNode(QTreeWidgetItem* Node)
{
    const TFilterState* State = StateOf(Node);
    if (Node == FActiveNode)
        FActiveNode = nullptr;
    if (State)
        std::erase_if(FilterStates, [State](const auto& P) { return P.get() == State; });
    delete Node;
}

void TQELUserFilter::ClearTree()
{
    if (FTreeView) {
        while (FTreeView->topLevelItemCount() > 1)
            delete FTreeView->takeTopLevelItem(1);
    }
    FilterStates.clear();
    FActiveNode = FirstNode();
}

bool TQELUserFilter::GetAllFilterSaved()
{
    for (int i = 1; FTreeView && i < FTreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* Root = FTreeView->topLevelItem(i);
        if (const TFilterState* State = StateOf(Root); State && State->Modified) {
            FTreeView->setCurrentItem(Root);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

void TQELUserFilter::ExecuteCommand(int Command)
{
    QWidget* Window = FTreeView ? FTreeView->window() : nullptr;
    QTreeWidgetItem* Selected = FTreeView ? FTreeView->currentItem() : nullptr;
    switch (Command & 0x7F) {
    case cmdNew: {
        TFilterEditDlg Dlg(Window);
        Dlg.SetExpression(QString());
        Dlg.SetTitleName(kNoName);
        if (Dlg.Execute(GetDataSet())) {
            AddFilterNode(QString(), Dlg.Expression(), false, true);
            Changed();
        }
        break;
    }
    case cmdDelete: {
        // The first node stands for no filter: it is never deleted.
        QTreeWidgetItem* Root = RootOf(Selected);
        if (!IsFilterRoot(Root) || !MessageService::confirm(QStringLiteral("Smazat filtr?"), Window))
            break;
        if (Root == FActiveNode) {
            ApplyFilterText(QString());
            FActiveNode = nullptr;
        }
        DeleteFilter(Root);
        Changed();
        break;
    }
    case cmdEdit: {
        if (!Selected)
            break;
        TFilterEditDlg Dlg(Window);
        Dlg.SetExpression(BuildFilterText(Selected, true));
        Dlg.SetTitleName(RootOf(Selected)->text(0));
        Dlg.OnReplace = [this](const QString& Text, bool Rebuild, bool ByLabel) { ReplaceNode(Text, Rebuild, ByLabel); };
        if (Dlg.Execute(GetDataSet())) {
            ReplaceNode(Dlg.Expression(), true, true);
            Changed();
        }
        break;
    }
    case cmdSaveAs: {
        // The first node stands for no filter: there is nothing to save.
        QTreeWidgetItem* Root = RootOf(Selected);
        if (!FUseConfig || !FTreeView || !IsFilterRoot(Root))
            break;
        TFilterSaveAsDlg Dlg(Window);
        if (Dlg.Execute(FIniFileName, Section(), Root->text(0)))
            SaveFilterAs(Root, Dlg.FilterName());
        break;
    }
    case cmdRefresh: {
        // The dataset's filter goes into the applied filter, or, with no filter applied (the
        // first node active), into the selected one; the first node never takes an expression,
        // and an empty filter has none to take.
        if (!FTreeView)
            break;
        const QString Current = CurrentFilterText();
        if (IsFilterRoot(FActiveNode))
            FTreeView->setCurrentItem(FActiveNode);
        else if (!IsFilterRoot(RootOf(Selected)))
            break;
        if (!Current.isEmpty())
            ReplaceNode(Current, false, false);
        break;
    }
    case cmdApply: {
        if (!FTreeView)
            break;
        ApplyFilterText(BuildFilterText(Selected, false));
        RaiseImage(FActiveNode);
        QTreeWidgetItem* First = FirstNode();
        if (Selected && Selected != First) {
            SetImage(Selected, imgApplyFilter);
            FActiveNode = Selected;
            SetImage(First, imgNoFilter);
        } else {
            FActiveNode = First;
            SetImage(First, imgApplyNoFilter);
        }
        FTreeView->viewport()->update();
        Changed();
        break;
    }
    case cmdOff:
        if (!FTreeView)
            break;
        ApplyFilterText(QString());
        RaiseImage(FActiveNode);
        FActiveNode = FirstNode();
        if (FActiveNode)
            SetImage(FActiveNode, imgApplyNoFilter);
        FTreeView->viewport()->update();
        Changed();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Tree view hooks

void TQELUserFilter::HookTreeView()
{
    BuildMenu();
    // Collapsing is refused while the selected node is not a root.
    FCollapseConnection = connect(FTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* Item) {
        QTreeWidgetItem* Current = FTreeView->currentItem();
        if (Current && Current->parent())
            Item->setExpanded(true);
    });
    // A menu asked for by the mouse comes through the viewport, one asked for by the keyboard
    // to the tree itself.
    FTreeView->installEventFilter(this);
    FTreeView->viewport()->installEventFilter(this);
    for (int i = 0; i < FTreeView->topLevelItemCount(); ++i)
        if (FTreeView->topLevelItem(i)->data(0, kImageRole).isValid())
            SetImage(FTreeView->topLevelItem(i), ImageIndex(FTreeView->topLevelItem(i)));
}

void TQELUserFilter::RestoreTreeView()
{
    RemoveMenu();
    if (!FTreeView)
        return;
    disconnect(FCollapseConnection);
    FTreeView->removeEventFilter(this);
    FTreeView->viewport()->removeEventFilter(this);
    ClearTree();
}

void TQELUserFilter::BuildMenu()
{
    // The tree's own menu: the one it names, or its actions when Qt shows them as its menu.
    QWidget* Holder = qobject_cast<QMenu*>(FTreeView->property(kPopupMenuProperty).value<QObject*>());
    if (!Holder && FTreeView->contextMenuPolicy() == Qt::ActionsContextMenu)
        Holder = FTreeView;
    if (Holder) {
        auto* Separator = new QAction(this);
        Separator->setObjectName(QStringLiteral("MnuTVSeparator"));
        Separator->setSeparator(true);
        Holder->addAction(Separator);
        FMenuItems.emplace_back(Separator);
    } else {
        // None: the tree gets one of the filter's, shown on its request.
        FOwnPopupMenu = new QMenu(FTreeView);
        FOwnPopupMenu->setObjectName(QStringLiteral("OwnPopupMenu"));
        Holder = FOwnPopupMenu;
        FTreeView->setProperty(kPopupMenuProperty, QVariant::fromValue<QObject*>(FOwnPopupMenu));
        FSavedMenuPolicy = FTreeView->contextMenuPolicy();
        FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
        FMenuConnection = connect(FTreeView, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
            FOwnPopupMenu->popup(FTreeView->viewport()->mapToGlobal(Pos));
        });
    }
    FMenuHolder = Holder;
    struct Item {
        const char* Name;
        const char* Caption;
        int Command;
    };
    static const Item Items[] = {{"MnuNew", "Nový filtr", cmdNew},        {"MnuSaveAs", "Uložit jako...", cmdSaveAs},
                                 {"MnuEdit", "Upravit", cmdEdit},          {"MnuDelete", "Smazat", cmdDelete},
                                 {"MnuRefresh", "Obnovit", cmdRefresh},    {"MnuApply", "Použít", cmdApply},
                                 {"MnuNotApply", "Vypnout filtr", cmdOff}};
    for (const Item& I : Items) {
        auto* Action = new QAction(QString::fromUtf8(I.Caption), this);
        Action->setObjectName(QLatin1String(I.Name));
        const int Command = I.Command;
        // A command's error is shown, as a form's menu item shows it.
        connect(Action, &QAction::triggered, this, [this, Command] {
            RunGuarded([&] { ExecuteCommand(Command); }, FTreeView ? FTreeView->window() : nullptr);
        });
        Holder->addAction(Action);
        FMenuItems.emplace_back(Action);
    }
}

void TQELUserFilter::RemoveMenu()
{
    // Deleting an action takes it out of every menu and widget that shows it.
    for (const QPointer<QAction>& Action : FMenuItems)
        delete Action.data();
    FMenuItems.clear();
    FMenuHolder = nullptr;
    // A menu of the filter's given to the tree goes, and the tree asks as it did before.
    if (!FMenuConnection)
        return;
    disconnect(FMenuConnection);
    FMenuConnection = {};
    if (FTreeView) {
        if (FTreeView->property(kPopupMenuProperty).value<QObject*>() == FOwnPopupMenu)
            FTreeView->setProperty(kPopupMenuProperty, QVariant());
        FTreeView->setContextMenuPolicy(FSavedMenuPolicy);
    }
    delete FOwnPopupMenu.data();
}

QMenu* TQELUserFilter::PopupMenu() const
{
    return qobject_cast<QMenu*>(FMenuHolder.data());
}

void TQELUserFilter::PopupMenuPopup(const QPoint& Pos)
{
    QTreeWidgetItem* Item = FTreeView->itemAt(Pos);
    bool OffItems = !Item;
    if (Item) {
        FTreeView->setCurrentItem(Item);
        const QRect Text = FTreeView->visualItemRect(Item);
        OffItems = Pos.x() > Text.left() + FTreeView->fontMetrics().horizontalAdvance(Item->text(0)) + 24;
    }
    QTreeWidgetItem* Selected = FTreeView->currentItem();
    const bool TwoOrMore = FTreeView->topLevelItemCount() >= 2;
    bool AnyVisible = false;
    auto Set = [&](const char* Name, bool Visible) {
        for (const QPointer<QAction>& Action : FMenuItems)
            if (Action && Action->objectName() == QLatin1String(Name))
                Action->setVisible(Visible);
        AnyVisible = AnyVisible || Visible;
    };
    Set("MnuNew", OffItems);
    const bool On = !OffItems && Selected;
    const bool Valid = On && TwoOrMore && Selected != FirstNode();
    Set("MnuEdit", Valid && !IsOperatorName(Selected->text(0)));
    Set("MnuSaveAs", On && IsFilterRoot(Selected));
    Set("MnuRefresh", On && IsFilterRoot(Selected));
    bool CanDelete = false;
    if (Valid)
        CanDelete = !Selected->parent()
                    || (!IsOperatorName(Selected->text(0)) && Selected->parent()->childCount() > 2);
    Set("MnuDelete", CanDelete);
    Set("MnuApply", On && TwoOrMore && !Selected->parent());
    Set("MnuNotApply", On && TwoOrMore && FActiveNode);
    // The separator (in a menu of the tree's own) shows only with an item after it.
    const bool AnyItem = AnyVisible;
    Set("MnuTVSeparator", AnyItem);
}

bool TQELUserFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    // The items are made to fit the node clicked before the tree's own handling of the
    // request shows the menu.
    if (Event->type() == QEvent::ContextMenu && FTreeView
        && (Watched == FTreeView->viewport() || Watched == FTreeView.data())) {
        const auto* Request = static_cast<QContextMenuEvent*>(Event);
        if (Request->reason() == QContextMenuEvent::Keyboard) {
            // Asked for by the keyboard: for the current node, as if clicked on its text (the
            // point the request carries may lie right of it); none, off the items.
            QTreeWidgetItem* Current = FTreeView->currentItem();
            if (Current)
                FTreeView->scrollToItem(Current);
            const QRect R = Current ? FTreeView->visualItemRect(Current) : QRect();
            PopupMenuPopup(R.isValid() ? QPoint(R.left() + 1, R.center().y()) : QPoint(-1, -1));
            return false;
        }
        const QPoint Pos = Request->pos();
        PopupMenuPopup(Watched == FTreeView->viewport() ? Pos : FTreeView->viewport()->mapFrom(FTreeView.data(), Pos));
        return false;
    }
    // The type first: the viewport also sends events while the tree is being destroyed, when
    // it is no longer a tree.
    if (Event->type() == QEvent::ToolTip && FTreeView && Watched == FTreeView->viewport()) {
        auto* Help = static_cast<QHelpEvent*>(Event);
        QTreeWidgetItem* Item = FTreeView->itemAt(Help->pos());
        QString Hint;
        try {
            Hint = BuildFilterText(Item, true);
        } catch (const std::exception&) {
            Hint.clear();
        }
        if (Hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            const QRect R = FTreeView->visualItemRect(Item);
            const int Right = R.left() + FTreeView->fontMetrics().horizontalAdvance(Item->text(0)) + 24;
            QToolTip::showText(FTreeView->viewport()->mapToGlobal(QPoint(Right, R.top() - 2)), Hint, FTreeView);
        }
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}
