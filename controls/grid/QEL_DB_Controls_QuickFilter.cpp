#include "controls/grid/QEL_DB_Controls_QuickFilter.h"

#include "controls/grid/QEL_DB_Controls_QuickFilterConditions.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "foundation/QEL_String_Utilities.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyle>

namespace {

const QString kSelectError = QStringLiteral("Chyba výběru:");

// The character a key press gives the quick filter: a printable one typed without Ctrl or Alt,
// or "?" and ":" typed with Ctrl (and the Shift the keyboard layout needs for them), which go
// in as they are instead of as "<" and ">"; a null character for any other key. With Ctrl the
// key code is read too, as a layout may deliver a control character as the text.
QChar FilterKeyChar(const QKeyEvent* Key)
{
    const Qt::KeyboardModifiers modifiers = Key->modifiers();
    if (modifiers & Qt::AltModifier)
        return {};
    const QString text = Key->text();
    if (!(modifiers & Qt::ControlModifier))
        return text.size() == 1 && text.front().unicode() >= 32 ? text.front() : QChar();
    if (Key->key() == Qt::Key_Question || text == QLatin1String("?"))
        return u'?';
    if (Key->key() == Qt::Key_Colon || text == QLatin1String(":"))
        return u':';
    return {};
}
const QString kNotSearchable = QStringLiteral("Pole nelze použít pro hledání...");
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);

void colourEdit(QLineEdit* Edit, const QColor& Colour)
{
    if (!Edit)
        return;
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, Colour);
    Edit->setPalette(palette);
}

bool isLocalDataSet(DataSet* DataSet)
{
    try {
        return !DataSet->database().isSQLBased();
    } catch (const std::exception&) {
        return false;
    }
}

// How a dataset was open before its Filter parameters were applied again: a query closes then.
struct OpenState {
    bool wasOpen;
    int count;   // counted opens
};

OpenState openState(DataSet* DataSet, TQELDataSetCore* Core)
{
    return OpenState{DataSet->active(), Core->OpenCount()};
}

// Applies the Filter parameters again and opens a query as it was open before.
void reapplyFilter(DataSet* DataSet, TQELDataSetCore* Core, const OpenState& Before)
{
    Core->GetFilter()->Changed = true;
    Core->ApplyParams();
    if (!dynamic_cast<TQELQuery*>(DataSet) || DataSet->active())
        return;
    if (Before.count > 0)
        CountedOpenClose(DataSet, true, Before.count);
    else if (Before.wasOpen)
        DataSet->open();
}

} // namespace

void TQELQuickFilterDataLink::activeChanged()
{
    if (active())
        FFilter->RestoreState();
}

void TQELQuickFilterDataLink::editingChanged()
{
    if (active() && dataSet()->state() == dsInsert)
        FFilter->InsertStarted();
}

TQELQuickFilter::TQELQuickFilter(QObject* Owner) : QObject(Owner), FLink(this)
{
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(TimerInterval);
    connect(&FTimer, &QTimer::timeout, this, &TQELQuickFilter::TimerTick);
}

TQELQuickFilter::~TQELQuickFilter()
{
    FDestroying = true;
    FTimer.stop();
    UnhookEdit();
    UnhookGrid();
    if (FOwnEdit && FEdit)
        delete FEdit.data();
}

// ---------------------------------------------------------------------------------------
// Properties

void TQELQuickFilter::SetColor(const QColor& Value)
{
    FColor = Value;
    colourEdit(FEdit, Value);
}

void TQELQuickFilter::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    if (!Value && FEdit && !FEdit->text().isEmpty()) {
        // The edit empties without removing the condition already applied.
        FEnabled = false;
        FSuppress = true;
        FEdit->clear();
        FSuppress = false;
        HideOwnEdit();
    }
    FEnabled = Value;
}

void TQELQuickFilter::SetGrid(TQELDBGrid* Value)
{
    if (Value == FGrid)
        return;
    UnhookGrid();
    FGrid = Value;
    FLink.setDataSource(Value ? Value->GetDataSource() : nullptr);
    if (!Value)
        return;
    if (Value != parent() && (Value->GetOptions() & vgQuickFilter))
        Value->SetOptions(Value->GetOptions() & ~TQELDBGridOptions(vgQuickFilter));
    HookGrid();
    PrepareEdit();
    if (FOwnEdit && FEdit)
        FEdit->setParent(Value->parentWidget() ? Value->parentWidget() : Value);
}

void TQELQuickFilter::SetEditControl(QLineEdit* Value)
{
    if (Value == FEdit && !FOwnEdit)
        return;
    if (FEdit) {
        UnhookEdit();
        if (!FOwnEdit) {
            FSuppress = true;
            FEdit->clear();
            FSuppress = false;
            ClearCondition();
        } else {
            delete FEdit.data();
        }
    }
    FEdit = Value;
    FOwnEdit = false;
    if (FEdit)
        HookEdit();
    else if (FGrid)
        PrepareEdit();
}

void TQELQuickFilter::PrepareEdit()
{
    if (FEdit)
        return;
    QWidget* parent = FGrid ? (FGrid->parentWidget() ? FGrid->parentWidget() : FGrid.data()) : nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("QuickFilterEdit"));
    edit->setFrame(false);
    edit->setFixedHeight(18);
    edit->hide();
    FEdit = edit;
    FOwnEdit = true;
    colourEdit(edit, FColor);
    HookEdit();
}

void TQELQuickFilter::HookGrid()
{
    if (!FGrid)
        return;
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);
    FWatchedGrid = FGrid.data();
    FWatchedViewport = FGrid->viewport();
    FColumnMoved = connect(FGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (FEdit)
            FEdit->clear();
    });
}

void TQELQuickFilter::UnhookGrid()
{
    disconnect(FColumnMoved);
    FWatchedGrid = nullptr;
    FWatchedViewport = nullptr;
    if (!FGrid)
        return;
    FGrid->removeEventFilter(this);
    FGrid->viewport()->removeEventFilter(this);
    FGrid->SetFilterFrame(QString(), QColor());
}

void TQELQuickFilter::HookEdit()
{
    if (!FEdit)
        return;
    FEdit->installEventFilter(this);
    FWatchedEdit = FEdit.data();
    FEditChanged = connect(FEdit, &QLineEdit::textChanged, this, &TQELQuickFilter::EditChange);
    if (!FOwnEdit)
        FEditGone = connect(FEdit, &QObject::destroyed, this, &TQELQuickFilter::EditControlGone);
}

void TQELQuickFilter::EditControlGone()
{
    // The form freed its edit: the quick filter goes on without it, as when the edit is
    // taken away, with an edit of its own. That waits for the event loop: a form that is
    // being closed frees the quick filter and the grid too before then.
    UnhookEdit();
    FEdit = nullptr;
    FOwnEdit = false;
    QTimer::singleShot(0, this, [this] {
        if (FEdit)
            return;   // the form gave another edit meanwhile
        ClearCondition();
        if (FGrid)
            PrepareEdit();
    });
}

void TQELQuickFilter::UnhookEdit()
{
    disconnect(FEditChanged);
    disconnect(FEditGone);
    if (FWatchedEdit)
        FWatchedEdit->removeEventFilter(this);
    FWatchedEdit = nullptr;
}

// ---------------------------------------------------------------------------------------
// The edit

void TQELQuickFilter::SetEditText(const QString& Text)
{
    if (FEdit)
        FEdit->setText(Text);
}

void TQELQuickFilter::HideOwnEdit()
{
    if (!FOwnEdit || !FEdit)
        return;
    FEdit->hide();
    FEdit->resize(0, FEdit->height());
    colourEdit(FEdit, FColor);
}

void TQELQuickFilter::ShowEdit()
{
    if (!FEdit)
        return;
    FEdit->show();
    FEdit->raise();
    FEdit->setFocus();
}

void TQELQuickFilter::PlaceEdit(bool Fit)
{
    if (!FOwnEdit || !FEdit || !FGrid)
        return;
    QWidget* parent = FEdit->parentWidget();
    const QPoint at = FGrid->mapTo(parent, QPoint(FFrame.left(), FFrame.bottom()));
    int left = (FGrid->GetOptions() & vgRowSelect) ? 32 : at.x() + 20;
    const int top = at.y() + 5;
    int width = FEdit->width();
    if (Fit) {
        const QFontMetrics metrics(FGrid->font());
        width = metrics.horizontalAdvance(FEdit->text()) + 2 * metrics.horizontalAdvance(u'W');
        const int gridLeft = FGrid->mapTo(parent, QPoint(0, 0)).x();
        const int scrollBar = FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int right = gridLeft + FGrid->width() - scrollBar - 4;
        if (left + width > right)
            left = right - width;
        if (left < gridLeft + 20) {
            left = gridLeft + 20;
            width = FGrid->width() - scrollBar - 20 - 4;
        }
    }
    FEdit->setGeometry(left, top, std::max(width, 0), FEdit->height());
}

void TQELQuickFilter::SetMaxLength(int OperatorLength)
{
    if (!FEdit)
        return;
    Field* field = FLink.active() && !FApplied.FieldName.isEmpty() ? AppliedDataField() : nullptr;
    const int size = field && isStringType(field->dataType()) ? field->size() : 0;
    FEdit->setMaxLength(size > 0 ? size + OperatorLength : 32767);
}

void TQELQuickFilter::UpdateFrame()
{
    if (!FGrid)
        return;
    const bool framed = FEdit && !FEdit->text().isEmpty() && !FIncomplete;
    FGrid->SetFilterFrame(framed ? FApplied.FieldName : QString(), FColor);
}

Field* TQELQuickFilter::AppliedDataField() const
{
    DataSet* ds = FilterDataSet();
    return ds && ds->active() ? ds->findField(FApplied.FieldName) : nullptr;
}

void TQELQuickFilter::RestartTimer()
{
    FTimer.stop();
    FTimer.start();
}

void TQELQuickFilter::EditChange()
{
    if (!FEnabled || FSuppress)
        return;
    // The first change after SkipNextTick is the text the program writes (already applied);
    // one after it is the user's, whose pause must apply it.
    if (FSkip && ++FSkipChanges > 1)
        FSkip = false;
    if (FOwnEdit)
        PlaceEdit(true);
    if (!FEdit->text().isEmpty()) {
        if (FGrid) {
            FApplied = TApplyFieldName();
            if (Field* field = FGrid->SelectedField())
                GetApplyFieldName(field->fieldName(), FilterDataSet(), FApplied);
        }
        // An operator before the value does not count against the field's size. It is taken
        // at each change, not only when the condition is built after the pause, so that a
        // value typed quickly after it is not cut.
        if (FLink.active() && !FApplied.FieldName.isEmpty()) {
            QString value = FEdit->text();
            if (const qsizetype op = TakeOperator(value).size(); op > 0)
                SetMaxLength(int(op));
        }
        RestartTimer();
        return;
    }
    HideOwnEdit();
    FTimer.stop();
    try {
        ClearCondition();
    } catch (const std::exception& e) {
        MessageService::error(kSelectError + u'\r' + QString::fromUtf8(e.what()));
    }
    UpdateFrame();
    if (FGrid) {
        FGrid->viewport()->update();
        FGrid->setFocus();
    }
}

// ---------------------------------------------------------------------------------------
// Events of the grid and the edit

bool TQELQuickFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    // The grid is compared as a plain object: its children send events while it is being
    // destroyed, when it is no longer a grid.
    if (FWatchedGrid && Watched == FWatchedGrid.data() && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier)
            return GridKeyDown(key);
        if (key->key() == Qt::Key_Escape) {
            GridKeyDown(key);
            return false;
        }
        if (const QChar ch = FilterKeyChar(key); !ch.isNull())
            return GridKeyPress(key, ch);
        return false;
    }
    if (FWatchedViewport && Watched == FWatchedViewport.data() && Event->type() == QEvent::MouseButtonPress) {
        HideOwnEdit();
        return false;
    }
    // The edit likewise: a form's edit that is being destroyed (no longer a line edit) may
    // still lose the focus.
    if (FWatchedEdit && Watched == FWatchedEdit.data()) {
        if (!qobject_cast<QLineEdit*>(Watched))
            return false;
        if (Event->type() == QEvent::FocusOut) {
            HideOwnEdit();
            return false;
        }
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            HideOwnEdit();
            if (FGrid)
                FGrid->setFocus();
            UpdateFrame();
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            FEdit->clear();
            return true;
        }
        if (const QChar ch = FilterKeyChar(key); !ch.isNull())
            return EditKeyPress(key, ch);
    }
    return false;
}

bool TQELQuickFilter::GridKeyPress(QKeyEvent* Event, QChar ch)
{
    if (!FEdit || !FLink.active())
        return false;
    Field* field = FGrid->SelectedField();
    if (!field || !IsFilterChar(ch, field->dataType()))
        return true;   // the grid does not get it either
    const QString typed(MapFilterChar(ch, Event->modifiers() & Qt::ControlModifier));
    FSuppress = true;
    {
        const auto done = qScopeGuard([this] { FSuppress = false; });
        FEdit->setText(typed);
        try {
            ClearFilter();
        } catch (const std::exception& e) {
            MessageService::error(kSelectError + u'\r' + QString::fromUtf8(e.what()));
        }
        if (FEdit->text().isEmpty())
            FEdit->setText(typed);
    }
    FApplied = TApplyFieldName();
    FGrid->viewport()->update();
    FFrame = FGrid->SelectedCellRect();
    PlaceEdit(true);
    ShowEdit();
    GetApplyFieldName(field->fieldName(), FilterDataSet(), FApplied);
    SetMaxLength(0);
    FEdit->setCursorPosition(1);
    RestartTimer();
    return true;
}

bool TQELQuickFilter::GridKeyDown(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        if (FEdit)
            FEdit->clear();
        return false;
    }
    // Ctrl+Q: back to the edit of the text in force.
    if (FEnabled && FEdit && !FEdit->text().isEmpty() && FLink.active()) {
        FGrid->SetSelectedField(FApplied.FieldName);
        FFrame = FGrid->SelectedCellRect();
        PlaceEdit(true);
        ShowEdit();
        FEdit->end(false);
    }
    return true;
}

TApplyFieldName TQELQuickFilter::FirstField() const
{
    TApplyFieldName first;
    DataSet* ds = FilterDataSet();
    if (!FOwnEdit && ds && ds->active() && ds->fieldCount() > 0)
        GetApplyFieldName(ds->field(0)->fieldName(), ds, first);
    return first;
}

bool TQELQuickFilter::EditKeyPress(QKeyEvent* Event, QChar ch)
{
    if (FApplied.FieldName.isEmpty())
        FApplied = FirstField();
    if (FApplied.FieldName.isEmpty())
        return true;
    Field* field = AppliedDataField();
    if (field ? !IsFilterChar(ch, field->dataType()) : ch.unicode() < 32)
        return true;
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    const QChar mapped = MapFilterChar(ch, ctrl);
    // The edit types a plain character itself; one typed with Ctrl it would not take.
    if (mapped == ch && !ctrl)
        return false;
    FEdit->insert(QString(mapped));
    return true;
}

// ---------------------------------------------------------------------------------------
// Conditions

DataSet* TQELQuickFilter::LinkDataSet() const
{
    return FLink.dataSet();
}

DataSet* TQELQuickFilter::FilterDataSet() const
{
    DataSet* ds = LinkDataSet();
    return ds ? ds : FRememberedDataSet;
}

void TQELQuickFilter::TimerTick()
{
    FTimer.stop();
    if (FDestroying)
        return;
    if (FSkip) {
        FSkip = false;
        return;
    }
    TBusyCursor busy;
    // Nothing may leave a timer: what goes wrong is shown.
    try {
        if (FEdit && !FEdit->text().isEmpty())
            BuildCondition(FApplied, FEdit->text());
        else
            ClearCondition();
    } catch (const std::exception& e) {
        MessageService::error(kSelectError + u'\r' + QString::fromUtf8(e.what()));
    }
}

void TQELQuickFilter::BuildCondition(const TApplyFieldName& Field, const QString& Text)
{
    DataSet* ds = FilterDataSet();
    // A condition names the column it compares: a text for no field searches the dataset's
    // first field when the edit in use is the form's, and builds nothing otherwise.
    if (Field.FieldName.isEmpty() && !Text.isEmpty()) {
        const TApplyFieldName first = FirstField();
        if (!first.FieldName.isEmpty()) {
            BuildCondition(first, Text);
            return;
        }
    }
    FApplied = Field;
    if (!ds || (FApplied.FieldName.isEmpty() && !Text.isEmpty()))
        return;
    const QString f = Field.SQLName.isEmpty() ? Field.FieldName : Field.SQLName;
    ::Field* field = ds->active() ? ds->findField(Field.FieldName) : nullptr;

    // A calculated or lookup field is no column a condition could name: the edit says so.
    if (field && field->fieldKind() != fkData && !Text.isEmpty()) {
        ClearCondition();
        if (FEdit) {
            FSuppress = true;
            const auto done = qScopeGuard([this] { FSuppress = false; });
            FEdit->setMaxLength(32767);
            FEdit->setText(kNotSearchable);
            PlaceEdit(true);
        }
        return;
    }

    // A table ordered by this field: a range. Not for a text: a range follows the exact order
    // of the index, and a text is searched whatever its letter case. Nor for a value with an
    // operator ("<3", ">1<6"), which is a condition like on any other column.
    auto* table = dynamic_cast<Table*>(ds);
    QString afterOperator = Text;
    if (table && !Field.FieldName.isEmpty() && ds->active() && table->indexFieldCount() > 0
        && table->indexFieldList().front() == Field.FieldName && !(field && isStringType(field->dataType()))
        && TakeOperator(afterOperator).isEmpty()) {
        QString text = Text;
        TQuickCondition r;
        if (!text.isEmpty()) {
            if (!field || !FieldCondition(field->dataType(), f, text, false, FContains, isLocalDataSet(ds), r))
                return;
        }
        FIncomplete = r.Incomplete;
        if (FOwnEdit)
            colourEdit(FEdit, FIncomplete ? WaitColor : FColor);
        const bool narrow = !text.isEmpty() && !FIncomplete;
        const TQuickRange range = narrow ? IndexRange(field->dataType(), f, text, isLocalDataSet(ds)) : TQuickRange();
        try {
            if (auto* qel = dynamic_cast<TQELTable*>(ds)) {
                // The table counts the rows of the range.
                qel->GetFilter()->RangeCondition = range.Condition;
                if (!FCurrentCondition.isEmpty()) {
                    ds->disableControls();
                    const auto enable = qScopeGuard([ds] { ds->enableControls(); });
                    qel->GetFilter()->Params().removeAll(FCurrentCondition);
                    FCurrentCondition.clear();
                    qel->GetFilter()->Changed = true;
                    qel->ApplyParams();
                }
            }
            // An unfinished value (a lone minus sign, a date without its separators) takes the
            // range off, as an empty text does: it narrows to nothing yet.
            if (narrow) {
                table->setRange({range.Start}, {range.End});
                FRange = true;
            } else if (FRange) {
                CancelRange(ds);
            }
        } catch (const std::exception& e) {
            UndoCondition(ds, ds->active(), GetOpenCount(ds), QString::fromUtf8(e.what()));
        }
        UpdateFrame();
        SendApplied(ds);
        return;
    }

    if (dynamic_cast<TQELTable*>(ds))
        FCollate = false;
    else if (dynamic_cast<Query*>(ds))
        FCollate = !isLocalDataSet(ds);
    QString text = Text;
    TQuickCondition r;
    bool built = true;
    if (field)
        built = FieldCondition(field->dataType(), f, text, FCollate, FContains, isLocalDataSet(ds), r);
    else
        r = GenericCondition(f, text, FCollate, FContains, isLocalDataSet(ds));
    // A two-part range still missing its second value leaves in force what is, a range of the
    // table's order too; anything else takes the range off.
    if (FRange && ds->active() && !(built && r.Condition == IncompleteCondition())) {
        try {
            CancelRange(ds);
        } catch (const std::exception&) {
        }
    }
    if (Text.isEmpty() && FCurrentCondition.isEmpty()) {
        FIncomplete = false;
        SaveCondition(ds, Text, QString());
        UpdateFrame();
        return;
    }
    if (!built)
        return;
    FIncomplete = r.Incomplete;
    if (FOwnEdit)
        colourEdit(FEdit, FIncomplete ? WaitColor : FColor);
    SaveCondition(ds, text, r.Condition);
    if (r.Condition != IncompleteCondition())
        ApplyCondition(ds, r.Condition);
    UpdateFrame();
    SendApplied(ds);
}

void TQELQuickFilter::ApplyCondition(DataSet* DataSet, const QString& Condition)
{
    auto* core = dynamic_cast<TQELDataSetCore*>(DataSet);
    if (!core)
        return;
    const OpenState before = openState(DataSet, core);
    try {
        DataSet->disableControls();
        const auto enable = qScopeGuard([DataSet] { DataSet->enableControls(); });
        RemoveCondition(DataSet, core->GetFilter()->Params());
        if (!Condition.isEmpty()) {
            core->GetFilter()->Params().append(Condition);
            FCurrentCondition = Condition;
        }
        reapplyFilter(DataSet, core, before);
    } catch (const std::exception& e) {
        UndoCondition(DataSet, before.wasOpen, before.count, QString::fromUtf8(e.what()));
    }
}

// The dataset refused the condition: it goes, the dataset is opened as it was, the edit is
// emptied and the user sees why.
void TQELQuickFilter::UndoCondition(DataSet* DataSet, bool WasOpen, int OpenCount, const QString& Message)
{
    FSuppress = true;
    {
        const auto done = qScopeGuard([this] { FSuppress = false; });
        if (FEdit)
            FEdit->clear();
    }
    HideOwnEdit();
    FRemembered.remove(DataSet);
    try {
        if (auto* core = dynamic_cast<TQELDataSetCore*>(DataSet)) {
            DataSet->disableControls();
            const auto enable = qScopeGuard([DataSet] { DataSet->enableControls(); });
            RemoveCondition(DataSet, core->GetFilter()->Params());
            core->GetFilter()->RangeCondition.clear();
            reapplyFilter(DataSet, core, OpenState{WasOpen, OpenCount});
        } else {
            QStringList none;
            RemoveCondition(DataSet, none);
        }
    } catch (const std::exception&) {
        // The message below tells what went wrong in the first place.
    }
    FCurrentCondition.clear();
    FIncomplete = false;
    UpdateFrame();
    QApplication::processEvents();
    MessageService::error(kSelectError + u'\r' + Message, FGrid);
}

void TQELQuickFilter::CancelRange(DataSet* DataSet)
{
    FRange = false;
    // The table's count goes first: the table counts its rows as it reads them again.
    if (auto* qel = dynamic_cast<TQELTable*>(DataSet))
        qel->GetFilter()->RangeCondition.clear();
    if (auto* table = dynamic_cast<Table*>(DataSet))
        table->cancelRange();
}

void TQELQuickFilter::RemoveCondition(DataSet* DataSet, QStringList& List)
{
    if (FRange && DataSet && DataSet->active())
        CancelRange(DataSet);
    if (!FCurrentCondition.isEmpty())
        List.removeAll(FCurrentCondition);
    FCurrentCondition.clear();
    if (TrimBlanks(List.join(QString())).isEmpty())
        List.clear();
}

void TQELQuickFilter::SaveCondition(DataSet* DataSet, const QString& Text, const QString& Condition)
{
    if (Condition.isEmpty()) {
        FRemembered.remove(DataSet);
        return;
    }
    FRemembered.insert(DataSet, Remembered{FApplied, Condition, Text});
    Watch(DataSet);
}

void TQELQuickFilter::Watch(DataSet* DataSet)
{
    if (FWatched.contains(DataSet))
        return;
    if (auto* object = dynamic_cast<QObject*>(DataSet)) {
        FWatched.insert(DataSet);
        connect(object, &QObject::destroyed, this, [this, DataSet] {
            FWatched.remove(DataSet);
            FRemembered.remove(DataSet);
            if (FRememberedDataSet == DataSet)
                FRememberedDataSet = nullptr;
        });
    }
}

void TQELQuickFilter::SendApplied(DataSet* DataSet)
{
    if (FDestroying)
        return;
    QObject* owner = parent();
    if (auto* grid = qobject_cast<TQELDBGrid*>(owner))
        owner = grid->parent();
    else if (!qobject_cast<QWidget*>(owner))
        owner = nullptr;
    if (!owner)
        return;
    TQuickFilterAppliedEvent event(DataSet);
    QCoreApplication::sendEvent(owner, &event);
}

void TQELQuickFilter::RestoreState()
{
    DataSet* ds = LinkDataSet();
    if (!ds)
        return;
    FSuppress = true;
    const auto done = qScopeGuard([this] { FSuppress = false; });
    const auto it = FRemembered.constFind(ds);
    const QString text = it != FRemembered.constEnd() ? it->Text : QString();
    if (FEdit && FEdit->text().compare(text, Qt::CaseInsensitive) != 0)
        FEdit->setText(text);
    if (it != FRemembered.constEnd()) {
        FApplied = it->Field;
        FCurrentCondition = it->Condition;
    } else {
        FApplied = TApplyFieldName();
        FCurrentCondition.clear();
    }
    FRememberedDataSet = ds;
    Watch(ds);
    if (FEdit && FEdit->text().isEmpty())
        HideOwnEdit();
}

// ---------------------------------------------------------------------------------------
// Operations of other controls

void TQELQuickFilter::SetFilterText(const QString& FieldName, const QString& Text, bool Focus)
{
    DataSet* ds = LinkDataSet();
    if (!FEnabled || !ds)
        return;
    GetApplyFieldName(FieldName, ds, FApplied);
    const TApplyFieldName applied = FApplied;
    if (FOwnEdit && FEdit && FEdit->isVisible())
        PlaceEdit(true);
    // The text is the program's, for this field: no limit left from typing into another column
    // cuts it (the condition cuts a value to its field's size itself).
    if (FEdit)
        FEdit->setMaxLength(32767);
    SetEditText(Text);
    FApplied = applied;
    if (FOwnEdit && FEdit) {
        if (Text.isEmpty())
            HideOwnEdit();
        else
            FEdit->show();
    }
    if (FEdit && !FEdit->text().isEmpty())
        BuildCondition(FApplied, FEdit->text());
    else
        ClearCondition();
    if (FGrid)
        FGrid->viewport()->update();
    if (Focus && FEdit)
        FEdit->setFocus();
}

void TQELQuickFilter::SetPartial(bool On)
{
    if (On == FContains)
        return;
    FContains = On;
    EditChange();
    SetColor(On ? kAqua : kYellow);
    WaitColor = FColor;
}

void TQELQuickFilter::RestartInput()
{
    FSkip = false;
    EditChange();
}

void TQELQuickFilter::SkipNextTick()
{
    FSkip = true;
    FSkipChanges = 0;
}

void TQELQuickFilter::ClearCondition()
{
    if (FDestroying)
        return;
    BuildCondition(FApplied, QString());
    FApplied = TApplyFieldName();
}

void TQELQuickFilter::ClearFilter()
{
    DataSet* ds = FRememberedDataSet ? FRememberedDataSet : LinkDataSet();
    if (!ds || (FCurrentCondition.isEmpty() && !FRange))
        return;
    {
        ds->disableControls();
        const auto enable = qScopeGuard([ds] { ds->enableControls(); });
        if (FRange && ds->active()) {
            try {
                CancelRange(ds);
            } catch (const std::exception&) {
            }
        } else if (auto* core = dynamic_cast<TQELDataSetCore*>(ds)) {
            const OpenState before = openState(ds, core);
            RemoveCondition(ds, core->GetFilter()->Params());
            reapplyFilter(ds, core, before);
        }
    }
    if (FEdit && FEdit->isVisible()) {
        HideOwnEdit();
        FEdit->clear();
    }
    FRemembered.remove(ds);
    FCurrentCondition.clear();
}

void TQELQuickFilter::InsertStarted()
{
    DataSet* ds = LinkDataSet();
    if (FInserting || FDestroying || !ds)
        return;
    FInserting = true;
    const auto done = qScopeGuard([this] { FInserting = false; });
    // A text still waiting for its pause would end the new record when applied.
    FTimer.stop();
    try {
        ClearFilter();
    } catch (const std::exception& e) {
        MessageService::error(kSelectError + u'\r' + QString::fromUtf8(e.what()), FGrid);
    }
    if (FEdit && !FEdit->text().isEmpty()) {
        FSuppress = true;
        const auto shown = qScopeGuard([this] { FSuppress = false; });
        FEdit->clear();
        HideOwnEdit();
    }
    FApplied = TApplyFieldName();
    UpdateFrame();
    if (ds->active() && ds->state() != dsInsert)
        ds->insert();
}

void TQELQuickFilter::SetDataSource(DataSource* Source)
{
    if (FLink.active()) {
        FSuppress = true;
        if (FEdit)
            FEdit->clear();
        FSuppress = false;
        HideOwnEdit();
        ClearCondition();
    }
    FLink.setDataSource(Source);
}
