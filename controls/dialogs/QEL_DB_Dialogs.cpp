#include "controls/dialogs/QEL_DB_Dialogs.h"

#include "controls/dialogs/QELDBFieldsDialog.h"
#include "controls/dialogs/QELDBLocateDialog.h"
#include "foundation/QEL_Config.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <QCheckBox>
#include <QPushButton>

bool TQELDBFieldsDialogComponent::Run(bool DuplicMode, DataSet* DataSet, QStringList& List)
{
    TDlgFields form;
    form.SortFieldNo = SortFieldNo;
    if (DuplicMode) {
        form.CBDesc->hide();
        form.MoveUpBtn->hide();
        form.MoveDownBtn->hide();
    }
    form.LoadFieldLists(DataSet, List, DuplicMode);
    form.setWindowTitle(Caption);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSelection(DataSet, List);
    return true;
}

// Follows the data source: gone, it is none; its dataset changed, the window gets the new one.
class TQELDBLocateDialog::Link : public DataLink {
public:
    explicit Link(TQELDBLocateDialog* Owner) : owner_(Owner) {}

protected:
    void activeChanged() override
    {
        if (TDlgLocate* form = owner_->FLocateForm; form && form->DataSet != dataSet()) {
            form->DataSet = dataSet();
            form->FillFieldList();
        }
    }

private:
    TQELDBLocateDialog* owner_;
};

TQELDBLocateDialog::TQELDBLocateDialog(QObject* Owner) : QObject(Owner), FLink(std::make_unique<Link>(this)) {}

TQELDBLocateDialog::~TQELDBLocateDialog()
{
    // The window works on this component's dataset: it does not outlive it.
    delete FLocateForm.data();
}

DataSource* TQELDBLocateDialog::GetDataSource() const
{
    return FLink->dataSource();
}

void TQELDBLocateDialog::SetDataSource(DataSource* Value)
{
    if (Value == FLink->dataSource())
        return;
    FLink->setDataSource(Value);
    SetActiveField(QString());
    if (Value && Value->dataSet() && FLocateForm) {
        FLocateForm->DataSet = Value->dataSet();
        FLocateForm->FillFieldList();
    }
}

void TQELDBLocateDialog::SetConfig(TQELConfig* Value)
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
    connect(Value, &QObject::destroyed, this, [this] { FUseConfig = false; });
}

void TQELDBLocateDialog::SetUseConfig(bool Value)
{
    if (Value && !FConfig)
        throw Exception(QStringLiteral("No Config connected"));
    FUseConfig = Value;
}

QString TQELDBLocateDialog::GetActiveField() const
{
    return FLocateForm && !FLocateForm->Closed ? FLocateForm->ActiveField : FStoredActiveField;
}

void TQELDBLocateDialog::SetActiveField(const QString& Value)
{
    if (FLocateForm) {
        if (FLocateForm->ActiveField != Value)
            FLocateForm->SetActiveField(Value);
    } else {
        FStoredActiveField = Value;
    }
}

void TQELDBLocateDialog::Execute()
{
    DataSet* dataSet = FLink->dataSource() ? FLink->dataSource()->dataSet() : nullptr;
    if (!dataSet || !dataSet->active())
        throw Exception(QStringLiteral("Tabulka není aktivní"));
    if (FLocateForm && FLocateForm->Closed)
        FLocateForm = nullptr;   // closed, about to go
    if (!FLocateForm) {
        // The window becomes this component's only once it is whole.
        auto form = std::make_unique<TDlgLocate>();
        form->SetConfig(FConfig);
        if (FUseConfig)
            form->SetUseConfig(true);
        form->DataSet = dataSet;
        form->FillFieldList();
        form->SetActiveField(FStoredActiveField);
        form->LocateDialog = this;
        FLocateForm = form.release();
    }
    FLocateForm->show();
    FLocateForm->raise();
}
