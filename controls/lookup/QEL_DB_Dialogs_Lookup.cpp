#include "controls/lookup/QEL_DB_Dialogs_Lookup.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Images.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QStyle>

namespace {

const QString kCaption = QStringLiteral("Vyhledání hodnoty");
const QString kNoLookupTable = QStringLiteral("Není připojena LookupTable...");

// What the component keeps on each window it made: the link that passes data changes of the
// lookup dataset on, and whether Apply is hooked. Owned by the window, gone with it.
class TLookupWindowLinks : public QObject {
public:
    class DataChange : public DataLink {
    public:
        explicit DataChange(TLookupWindowLinks* Owner) : FOwner(Owner) {}

    protected:
        void recordChanged(Field* F) override { FOwner->Changed(F); }
        void dataSetChanged() override { FOwner->Changed(nullptr); }
        void dataSetScrolled(int) override { FOwner->Changed(nullptr); }

    private:
        TLookupWindowLinks* FOwner;
    };

    TLookupWindowLinks(TQELLookupDialog32* Window, TQELDBLookupDialog* Dialog)
        : QObject(Window), FDialog(Dialog), FChange(this)
    {
        setObjectName(QStringLiteral("LookupDialogLinks"));
    }

    void Changed(Field* F)
    {
        if (FDialog && FDialog->OnDataChange && FDialog->OpenLookupWindow() && FChange.dataSource())
            FDialog->OnDataChange(FChange.dataSource(), F, FChange.dataSet());
    }

    QPointer<TQELDBLookupDialog> FDialog;
    DataChange FChange;
    bool ApplyHooked = false;
};

TLookupWindowLinks* linksOf(TQELLookupDialog32* Window)
{
    return Window ? Window->findChild<TLookupWindowLinks*>(QStringLiteral("LookupDialogLinks"),
                                                           Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The component's handler of a button of the window; what it raises is shown to the user.
template <class F>
void setClickHandler(QPushButton* Button, QWidget* Window, F&& Handler)
{
    QObject::connect(Button, &QAbstractButton::clicked, Button,
                     [Window, Handler = std::forward<F>(Handler)] { RunGuarded(Handler, Window); });
}

} // namespace

TQELDBLookupDialog::TQELDBLookupDialog(QObject* Owner) : QObject(Owner), FMaxWidth(UsableScreenWidth())
{
}

TQELDBLookupDialog::~TQELDBLookupDialog()
{
    // A non-modal window works on the component's settings and handlers: it goes with it.
    delete FOpenWindow.data();
}

int TQELDBLookupDialog::UsableScreenWidth()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->geometry().width() : 1280;
    QStyle* style = QApplication::style();
    const int scrollBar = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    return width - 2 * TQELLookupDialog32::FrameWidth() - scrollBar - 20;
}

// --- properties -------------------------------------------------------------------------

void TQELDBLookupDialog::SetLookupEdit(TQELDBLookupEdit* Edit)
{
    FLookupEdit = Edit;
}

TQELDBLookupEdit* TQELDBLookupDialog::LookupEdit() const
{
    return FLookupEdit;
}

bool TQELDBLookupDialog::SetLookupEditObject(QObject* Object)
{
    FLookupEdit = qobject_cast<TQELDBLookupEdit*>(Object);
    return FLookupEdit != nullptr;
}

void TQELDBLookupDialog::SetMaxWidth(int Value)
{
    FMaxWidth = std::min(std::max(Value, MinWidth), UsableScreenWidth());
}

void TQELDBLookupDialog::SetConfig(TQELConfig* Value)
{
    if (FConfig == Value)
        return;
    if (FConfig)
        disconnect(FConfig, &QObject::destroyed, this, nullptr);
    FConfig = Value;
    if (!Value) {
        FUseConfig = false;
        return;
    }
    // A store that goes away is forgotten as if it had been taken off.
    connect(Value, &QObject::destroyed, this, [this] {
        FConfig = nullptr;
        FUseConfig = false;
    });
}

void TQELDBLookupDialog::SetUseConfig(bool Value)
{
    if (Value && !FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    FUseConfig = Value;
}

TQELLookupDialog32* TQELDBLookupDialog::CurrentWindow() const
{
    for (qsizetype i = WindowStack.size() - 1; i >= 0; --i)
        if (WindowStack[i])
            return WindowStack[i];
    return FOpenWindow;
}

TQELDBLookupEdit* TQELDBLookupDialog::EditOf(TQELLookupDialog32* Window) const
{
    return Window ? Window->LookupEdit.data() : nullptr;
}

// --- Execute ----------------------------------------------------------------------------

TQELLookupDialog32* TQELDBLookupDialog::MakeWindow()
{
    auto* window = new TQELLookupDialog32();
    window->AutoResize = AutoResize;
    if (FRichViewStyle)
        window->SetRichViewStyle(FRichViewStyle);
    HookWindow(window);
    if (OnDrawColumnCell)
        window->GrdLookup->OnDrawColumnCell = OnDrawColumnCell;
    if (OnDrawDataCell)
        window->GrdLookup->OnDrawDataCell = OnDrawDataCell;
    return window;
}

void TQELDBLookupDialog::HookWindow(TQELLookupDialog32* Window)
{
    auto* links = new TLookupWindowLinks(Window, this);
    links->FChange.setDataSource(Window->SrcLookup);
    QPointer<TQELDBLookupDialog> self(this);
    Window->OnFormDestroy = [self](TQELLookupDialog32* Sender) {
        if (self && self->FOpenWindow == Sender)
            self->FOpenWindow = nullptr;
    };
    QPointer<TQELLookupDialog32> window(Window);
    setClickHandler(Window->BtnOk, Window, [this] { ConfirmSelection(); });
    setClickHandler(Window->BtnCancel, Window, [this] { CancelSelection(); });
    // Esc and the close box end the window as Cancel does.
    connect(Window, &QDialog::rejected, this, [this, window] {
        if (window)
            RunGuarded([&] { WindowRejected(window); }, window);
    });
}

QString TQELDBLookupDialog::SearchTextOf(TQELDBLookupEdit* Edit) const
{
    QString text;
    if (!Edit->PendingSearchText().trimmed().isEmpty()) {
        text = std::exchange(Edit->PendingSearchText(), QString());
    } else {
        const QString value = Edit->GetEditValue();
        if (!value.trimmed().isEmpty())
            text = value;
    }
    if (text == Edit->IgnoredValue)
        text.clear();
    return text;
}

QString TQELDBLookupDialog::WindowCaption(TQELDBLookupEdit* Edit) const
{
    if (!Caption.isEmpty())
        return Caption;
    if (DataSource* source = Edit->GetDataSource())
        if (DataSet* ds = source->dataSet())
            if (Field* f = ds->findField(Edit->GetDataField()); f && !f->displayLabel().isEmpty())
                return kCaption + QStringLiteral(" - ") + f->displayLabel();
    return kCaption;
}

void TQELDBLookupDialog::MakeUserButtons(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit)
{
    if (!Edit->HasOption(loShowUserButtons) || FUserButtons.isEmpty())
        return;
    for (int i = 0; i < FUserButtons.size(); ++i) {
        auto* button = new QPushButton(FUserButtons[i], Window->PnlBackUserBtns);
        button->setGeometry(8 + 80 * i, 6, 74, 23);
        button->setProperty("Tag", i);
        QPointer<QPushButton> b(button);
        connect(button, &QAbstractButton::clicked, this, [this, b, Window] {
            if (b)
                RunGuarded([&] { UserButtonClick(b); }, Window);
        });
        button->show();
        Window->PnlBackUserBtns->setFixedWidth(8 + 80 * i + button->width() + 6);
        UserButtonList.append(button);
    }
}

void TQELDBLookupDialog::SetGridImages(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit)
{
    TQELLookupParams* p = Edit->GetLookupParams();
    if (!p)
        return;
    // The lookup grid's index field is the second ";"-token (the first is the edit's own).
    QString indexField = p->ImageIndexField.section(u';', 1, 1);
    if (indexField.isEmpty())
        indexField = p->ImageIndexField;
    TQELGridImages* images = Window->GrdLookup->GridImages();
    images->SetImageList(p->GetImageList());
    images->SetImageDrawField(p->ImageDrawField);
    images->SetImageIndexField(indexField);
    images->SetImageGroup(p->ImageGroup);
}

void TQELDBLookupDialog::SetWindowButtons(TQELLookupDialog32* Window, TQELDBLookupEdit* Edit)
{
    Window->SB_Duplic->setEnabled(Edit->HasOption(loDuplicEnabled));
    Window->SB_Insert->setEnabled(Edit->HasOption(loInsertEnabled));
    Window->SB_Delete->setEnabled(Edit->HasOption(loDeleteEnabled));
    Window->SB_Edit->setEnabled(Edit->HasOption(loEditEnabled));
    Window->SB_Favourite->setEnabled(Edit->HasOption(loFavourite));
    TCommandsIndex commands = Window->DBManager->GetAvailableCommands();
    if (Edit->HasOption(loSortEnabled))
        commands.insert(ciSort);
    else
        commands.remove(ciSort);
    Window->DBManager->SetAvailableCommands(commands);
}

bool TQELDBLookupDialog::Execute()
{
    Accepted = false;
    QPointer<TQELDBLookupEdit> edit = FLookupEdit;
    if (!edit)
        return false;
    auto busy = std::make_unique<TBusyCursor>();
    const bool modal = edit->HasOption(loDialogModal);
    const bool isNew = modal || !FOpenWindow;
    QPointer<TQELLookupDialog32> window;
    // The window this call made, until a non-modal showing hands it over as the open window:
    // a modal window lives as long as the call, and one that failed before it was shown is
    // not kept either.
    QPointer<TQELLookupDialog32> made;
    bool pushed = false;
    bool result = false;

    // Whatever happened: the buttons list, OnCloseDialog, the window made here gone, the cursor.
    auto finish = [&] {
        UserButtonList.clear();
        busy.reset();
        const auto drop = qScopeGuard([&] {
            if (pushed && !WindowStack.isEmpty())
                WindowStack.removeLast();
            if (!made)
                return;
            delete made.data();
            // A nested lookup ended: the outer window's edit is the component's again.
            if (TQELLookupDialog32* outer = CurrentWindow(); outer && EditOf(outer))
                FLookupEdit = EditOf(outer);
            if (!WindowStack.isEmpty())
                Accepted = false;
        });
        if (OnCloseDialog)
            OnCloseDialog(this);
    };

    try {
        if (isNew) {
            window = made = MakeWindow();
            busy.reset();
        } else {
            window = FOpenWindow;
        }
        window->LookupEdit = edit.data();
        window->LookupDialog = this;
        window->OnEditButtonClick = OnEditButtonClick;
        DataSetType = edit->DataSetType;
        if (OnInitDialog)
            OnInitDialog(this);

        const QString searchText = SearchTextOf(edit);
        // The text's condition is applied when the dataset is prepared: writing it (a change
        // of the search edit) must not apply it again.
        if (!searchText.isEmpty() && searchText != window->EdLookup->text())
            window->QuickFilter->SkipNextTick();
        window->EdLookup->setText(searchText);
        window->SBAutoSearch->SetDown(edit->HasOption(loAutoSearch));
        window->SBSearch->setEnabled(!window->SBAutoSearch->GetDown());
        MakeUserButtons(window, edit);
        SetGridImages(window, edit);
        window->setWindowTitle(WindowCaption(edit));
        window->SetMinWidth(MinWidth);
        window->SetMaxWidth(FMaxWidth);
        SetWindowButtons(window, edit);
        LoadSearchConfig(window);
        window->SB_InText->SetDown(edit->InText);

        if (modal) {
            WindowStack.append(window);
            pushed = true;
            FOpenWindow = window;
            window->PnlApply->hide();
            setClickHandler(window->BtnApply, window, [this] { ConfirmSelection(); });
            PrepareLookupDataSet(searchText, QString());
            window->ShowLookupModal();
            result = Accepted;
            TQELLookupDialog32* current = CurrentWindow();
            if (Accepted && current && EditOf(current))
                EditOf(current)->AssignLookupResult();
        } else {
            if (isNew)
                FOpenWindow = window;
            if (TLookupWindowLinks* links = linksOf(window); links && !links->ApplyHooked) {
                links->ApplyHooked = true;
                setClickHandler(window->BtnApply, window, [this] { ApplySelection(); });
            }
            PrepareLookupDataSet(searchText, QString());
            window->ShowLookup();
            made = nullptr;
        }
        if (edit && window)
            edit->InText = window->SB_InText->GetDown();
    } catch (const EAbort&) {
        // The user was told; the lookup ends without a choice.
        finish();
        return false;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

// --- the dataset ------------------------------------------------------------------------

void TQELDBLookupDialog::PrepareLookupDataSet(const QString& SearchText, const QString& DetailValue)
{
    TQELLookupDialog32* window = CurrentWindow();
    TQELDBLookupEdit* edit = EditOf(window);
    if (!window || !edit || !edit->GetLookupParams())
        return;
    TQELLookupParams* p = edit->GetLookupParams();
    const QString tableName = LookupTableName(p->LookupTable);
    if (auto* open = dynamic_cast<TQELTable*>(window->SrcLookup->dataSet());
        open && open->active() && open->GetTableName() == tableName)
        return;

    // The detail rows and the panes below the grid belong to the lookup prepared before.
    if (window->QryDetail->active())
        window->QryDetail->close();
    window->ClearDetailPanes();
    if (DataSet* ds = window->SrcLookup->dataSet())
        ds->close();
    UniqueField.clear();
    DataSet* ds = DataSetType == dstQuery ? static_cast<DataSet*>(window->QryLookup)
                                          : static_cast<DataSet*>(window->TblLookup);
    window->SrcLookup->setDataSet(ds);
    ds->setDatabaseName(p->DatabaseName);

    QString table = tableName;
    if (table.isEmpty()) {
        if (p->LookupTable.isEmpty() && (DataSetType == dstTable || p->SQL.isEmpty())) {
            MessageRequest box;
            box.icon = QMessageBox::Information;
            box.text = kNoLookupTable;
            MessageService::show(box, window);
            throw EAbort();
        }
        table = p->LookupTable;
    }
    Database* db = p->DatabaseName.isEmpty() ? nullptr : Session::defaultSession().findDatabase(p->DatabaseName);
    const bool sqlBased = db && db->isSQLBased();

    if (DataSetType == dstQuery) {
        QStringList sql = p->SQL;
        if (sql.isEmpty())
            sql = QStringList{QStringLiteral("select *"), QStringLiteral("from ") + table};
        window->QryLookup->SetSQL(sql);
        PrepareQuery(window, SearchText, sqlBased);
    } else {
        window->TblLookup->SetTableName(p->LookupTable);
        PrepareTable(window, SearchText);
    }
    PrepareDetail(window, DetailValue);
}

void TQELDBLookupDialog::SetQuickFilter(TQELLookupDialog32* Window, DataSet* DataSet, const QString& SearchText)
{
    TQELLookupParams* p = EditOf(Window)->GetLookupParams();
    TApplyFieldName name;
    GetApplyFieldName(p->LookupDisplayFields().value(0).section(u'|', 0, 0), DataSet, name);
    Window->QuickFilter->BuildCondition(name, SearchText);
}

void TQELDBLookupDialog::PrepareTable(TQELLookupDialog32* Window, const QString& SearchText)
{
    TQELDBLookupEdit* edit = EditOf(Window);
    TQELLookupParams* p = edit->GetLookupParams();
    TQELTable* table = Window->TblLookup;
    Database* db = Session::defaultSession().findDatabase(table->databaseName());
    if (db && db->isSQLBased())
        UniqueField = FindLookupUniqueField(table, p->LookupTable);
    TSortParams* sort = table->GetSort();
    if (!UniqueField.isEmpty()) {
        sort->InitExtendedIndex(TSortParams::eiDisabled);
        sort->SetUniqueField(UniqueField);
        sort->SetExtendedIndex(TSortParams::eiAuto);
    } else {
        sort->SetExtendedIndex(TSortParams::eiDisabled);
    }
    SetLookupParams(table, p, edit->HasOption(loSortEnabled));

    if (!SearchText.isEmpty())
        SetQuickFilter(Window, table, SearchText);
    const QVector<TLookupColumn> columns = ParseLookupColumns(p->LookupDisplayFields());
    table->disableControls();
    {
        const auto enable = qScopeGuard([table] { table->enableControls(); });
        table->setFieldDisplays(LookupFieldDisplays(table->fieldDefList(), columns), true);
        table->open();
        CheckLookupFields(table, columns);
    }
    table->SetOrderFields(true);
}

void TQELDBLookupDialog::PrepareQuery(TQELLookupDialog32* Window, const QString& SearchText, bool SQLBased)
{
    TQELDBLookupEdit* edit = EditOf(Window);
    TQELLookupParams* p = edit->GetLookupParams();
    TQELQuery* query = Window->QryLookup;
    SetLookupParams(query, p, edit->HasOption(loSortEnabled));

    const QVector<TLookupColumn> columns = ParseLookupColumns(p->LookupDisplayFields());
    const QStringList hidden = LookupHiddenFields(columns, p->OutputFields);

    // The columns are read with a probe line that matches no row; the line goes in every case.
    FieldDefs defs;
    {
        QStringList sql = query->GetSQL();
        const QString first = columns.isEmpty() ? QString() : columns.front().FieldName;
        sql.append(LookupProbeLine(sql, GetSelectFieldSource(first, sql.join(u'\n')), SQLBased));
        query->SetSQL(sql);
        const auto restore = qScopeGuard([query] {
            QStringList lines = query->GetSQL();
            if (!lines.isEmpty())
                lines.removeLast();
            query->SetSQL(lines);
        });
        defs = query->fieldDefList();
        CheckLookupFields(query, columns, hidden);
    }
    query->setFieldDisplays(LookupFieldDisplays(defs, columns, hidden), true);
    if (!SearchText.isEmpty())
        SetQuickFilter(Window, query, SearchText);
    CountedOpenClose(query, true, 1);
}

void TQELDBLookupDialog::PrepareDetail(TQELLookupDialog32* Window, const QString& DetailValue)
{
    TQELLookupParams* p = EditOf(Window)->GetLookupParams();
    if (p->DetailSQL.isEmpty())
        return;
    TQELQuery* detail = Window->QryDetail;
    detail->close();
    detail->setDatabaseName(p->DatabaseName);
    detail->SetSQL(p->DetailSQL);
    const QVector<TLookupColumn> columns = ParseLookupColumns(p->DetailDisplayFields);
    const QStringList hidden = LookupHiddenFields(columns, p->DetailOutputFields);
    CheckLookupFields(detail, columns, hidden);
    detail->setFieldDisplays(LookupFieldDisplays(detail->fieldDefList(), columns, hidden), true);
    CountedOpenClose(detail, true, 1);
    if (!DetailValue.isEmpty() && !columns.isEmpty())
        detail->locate(columns.front().FieldName, {DetailValue});
}

// --- results and buttons ----------------------------------------------------------------

void TQELDBLookupDialog::CollectResultValues(bool Accept, bool CloseDataSets)
{
    TQELLookupDialog32* window = CurrentWindow();
    if (!window)
        return;
    DataSet* lookup = window->SrcLookup->dataSet();
    DataSet* detail = window->QryDetail;
    auto closeAll = [&] {
        if (detail->active())
            detail->close();
        if (lookup)
            lookup->close();
    };
    TQELDBLookupEdit* edit = EditOf(window);
    if (!Accept && edit && edit->GetEditValue().isEmpty()) {
        if (lookup)
            lookup->close();
        return;
    }
    if (!Accept) {
        if (CloseDataSets)
            closeAll();
        return;
    }
    if (!edit || !edit->GetLookupParams())
        return;
    const auto close = qScopeGuard([&] {
        if (CloseDataSets)
            closeAll();
    });
    TQELLookupParams* p = edit->GetLookupParams();
    const QStringList outputs = p->LookupOutputFields().isEmpty() ? LookupColumnNames(p->LookupDisplayFields())
                                                                  : p->LookupOutputFields();
    p->ResultValues() = LookupFieldValues(lookup, outputs);
    if (detail->active()) {
        const QStringList detailOutputs =
            p->DetailOutputFields.isEmpty() ? LookupColumnNames(p->DetailDisplayFields) : p->DetailOutputFields;
        p->DetailResultValues() = LookupFieldValues(detail, detailOutputs);
    }
}

void TQELDBLookupDialog::CloseWindow(TQELLookupDialog32* Window, bool Accept)
{
    QPointer<TQELLookupDialog32> was = FClosing;
    FClosing = Window;
    const auto restore = qScopeGuard([&] { FClosing = was; });
    if (Window->isModal())
        Accept ? Window->accept() : Window->reject();
    else
        Window->close();
}

void TQELDBLookupDialog::ConfirmSelection()
{
    QPointer<TQELLookupDialog32> window = CurrentWindow();
    if (!window)
        return;
    DataSet* ds = window->SrcLookup->dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) {
        CancelSelection();
        return;
    }
    SaveSearchConfig();
    {
        const auto close = qScopeGuard([&] {
            if (window)
                CloseWindow(window, true);
        });
        CollectResultValues(true, true);
    }
    TQELDBLookupEdit* edit = EditOf(window);
    if (!edit)
        return;
    if (edit->HasOption(loDialogModal))
        Accepted = true;
    else
        edit->AssignLookupResult();
}

void TQELDBLookupDialog::ApplySelection()
{
    TQELLookupDialog32* window = CurrentWindow();
    if (!window)
        return;
    CollectResultValues(true, false);
    TQELDBLookupEdit* edit = EditOf(window);
    if (!edit)
        return;
    if (QWidget* form = edit->window()) {
        form->raise();
        form->activateWindow();
    }
    edit->AssignLookupResult();
}

void TQELDBLookupDialog::CancelSelection()
{
    Accepted = false;
    QPointer<TQELLookupDialog32> window = CurrentWindow();
    if (!window)
        return;
    SaveSearchConfig();
    const auto close = qScopeGuard([&] {
        if (window)
            CloseWindow(window, false);
    });
    CollectResultValues(false, true);
}

void TQELDBLookupDialog::WindowRejected(TQELLookupDialog32* Window)
{
    if (Window == FClosing)
        return;
    if (Window == CurrentWindow()) {
        Accepted = false;
        SaveSearchConfig();
        CollectResultValues(false, true);
    }
}

void TQELDBLookupDialog::UserButtonClick(QPushButton* Button)
{
    if (!OnUserButtonsClick || !CurrentWindow())
        return;
    auto* window = qobject_cast<TQELLookupDialog32*>(Button->window());
    TQELDBLookupEdit* edit = EditOf(window);
    if (!window || !edit)
        return;
    TQELLookupParams* p = edit->GetLookupParams();
    OnUserButtonsClick(this, Button->property("Tag").toInt(), window->SrcLookup->dataSet(),
                       p ? p->LookupTable : QString(), edit->KeyFieldName(), window->EdLookup->text());
}

void TQELDBLookupDialog::RegisterClient(QObject* Client)
{
    if (!FOpenWindow || !Client)
        return;
    QList<QPointer<QObject>>& clients = FOpenWindow->Clients;
    clients.removeAll(QPointer<QObject>());
    if (!clients.contains(QPointer<QObject>(Client)))
        clients.prepend(Client);
}

void TQELDBLookupDialog::UnregisterClient(QObject* Client)
{
    if (!FOpenWindow || FOpenWindow->Clients.isEmpty())
        return;
    QList<QPointer<QObject>>& clients = FOpenWindow->Clients;
    clients.removeAll(QPointer<QObject>(Client));
    clients.removeAll(QPointer<QObject>());
    if (clients.isEmpty())
        FOpenWindow->close();
}

// --- search settings --------------------------------------------------------------------

void TQELDBLookupDialog::LoadSearchConfig()
{
    LoadSearchConfig(CurrentWindow());
}

void TQELDBLookupDialog::LoadSearchConfig(TQELLookupDialog32* Window)
{
    if (FUseConfig && !FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    TQELDBLookupEdit* edit = EditOf(Window);
    if (!FUseConfig || !FConfig || !edit)
        return;
    const QString owner = parent() ? parent()->objectName() : QString();
    FConfig->OpenKey(owner + QStringLiteral("\\SearchCaseInsensitive"));
    TConfigActivation active(FConfig);
    SearchCaseInsensitive = FConfig->ReadBool(edit->objectName(), false);
}

void TQELDBLookupDialog::SaveSearchConfig()
{
    TQELDBLookupEdit* edit = EditOf(CurrentWindow());
    if (!FUseConfig || !FConfig || !edit)
        return;
    const QString owner = parent() ? parent()->objectName() : QString();
    const QString name = edit->objectName();
    FConfig->OpenKey(owner + QStringLiteral("\\SearchCaseInsensitive"));
    {
        TConfigActivation active(FConfig);
        FConfig->WriteBool(name, SearchCaseInsensitive);
    }
    FConfig->OpenKey(owner + QStringLiteral("\\SearchType"));
    {
        TConfigActivation active(FConfig);
        FConfig->WriteInteger(name, SearchType);
    }
}
