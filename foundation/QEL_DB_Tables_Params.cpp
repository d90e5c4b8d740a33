/*
 * The setters of the filter and sort parameter objects. Each returns early on an equal value,
 * marks Changed or ActiveChanged, and keeps an item out of both lists. Unless there is no dataset
 * or it is loading, each then reapplies through TParamsDataSet under a busy cursor: a query is
 * closed, edited and reopened, while a table only reapplies. When reapplying throws, SetActive
 * restores the old Active value and TSortParams::Assign restores all its settings before the
 * exception passes on.
 */
#include "foundation/QEL_DB_Tables_Params.h"

#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"

namespace {

bool sameItem(const QString& a, const QString& b)
{
    return CompareCollationText(a, b) == 0;
}

// Deletes from List the first item equal to Key (trimmed, case-insensitive).
void removeFirstEqual(QStringList& list, const QString& key)
{
    // Only the first match is deleted, so a duplicate of the key stays in the list.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (sameItem(TrimBlanks(list.at(i)), key)) {
            list.removeAt(i);
            return;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TDataSetParams

TDataSetParams::TDataSetParams(TParamsDataSet* DataSet, QObject* Parent) : QObject(Parent), FDataSet(DataSet) {}

TDataSetParams::~TDataSetParams() = default;

QString TDataSetParams::ItemKey(const QString& Item)
{
    QString key = Item;
    const qsizetype marker = key.indexOf(u'\\');
    if (marker >= 0)
        key.remove(marker, 1);
    return TrimBlanks(key);
}

void TDataSetParams::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    const bool old = FActive;
    // Set before the loading check, so a switch made during form loading is still seen by the next
    // ApplyParams.
    ActiveChanged = true;
    FActive = Value;
    if (!FDataSet || FDataSet->IsLoading())
        return;

    if (FDataSet->IsQuery()) {
        // A closed query picks the change up when it opens.
        if (!FDataSet->IsOpen())
            return;
        TBusyCursor busy;
        FDataSet->DisableControls();
        try {
            if (Value) {
                FDataSet->ApplyParams();
            } else {
                FDataSet->Close();
                RemoveFromDataSet();
            }
            FDataSet->Open();
        } catch (...) {
            // Controls are enabled again and Active restored; ActiveChanged stays set.
            FActive = old;
            FDataSet->EnableControls();
            throw;
        }
        FDataSet->EnableControls();
        return;
    }

    TBusyCursor busy;
    try {
        // A table clears its filter or order first, but ApplyParams runs in both cases.
        if (!Value)
            RemoveFromDataSet();
        FDataSet->ApplyParams();
    } catch (...) {
        FActive = old;
        throw;
    }
}

void TDataSetParams::SetParams(const QStringList& Value)
{
    if (Value == FParams)
        return;
    Changed = true;
    // The key of each new fixed item deletes its first equal user item before the dataset takes
    // the new list.
    for (const QString& item : Value)
        removeFirstEqual(FUserList, ItemKey(item));
    // While loading the list is only stored, with no reapply.
    if (!FDataSet || FDataSet->IsLoading())
        FParams = Value;
    else
        FDataSet->SetUserList(FParams, Value);
}

void TDataSetParams::SetUserList(QStringList Value)
{
    if ((FUserList.isEmpty() && Value.isEmpty()) || Value == FUserList)
        return;
    Changed = true;
    // Value is this call's own copy, so dropping fixed items here leaves the caller's list alone.
    for (const QString& item : std::as_const(FParams))
        removeFirstEqual(Value, ItemKey(item));
    // Unlike SetParams, a loading dataset still receives the new list.
    if (!FDataSet)
        FUserList = Value;
    else
        FDataSet->SetUserList(FUserList, Value);
}

void TDataSetParams::Assign(const TDataSetParams& Source)
{
    if (&Source == this)
        return;
    // Params go first so that SetUserList drops user items the new fixed list already holds, and
    // Active comes last so it reapplies the finished lists.
    SetParams(Source.FParams);
    SetUserList(Source.FUserList);
    SetActive(Source.FActive);
}

// ---------------------------------------------------------------------------------------
// TFilterParams

TFilterParams::TFilterParams(TParamsDataSet* DataSet, QObject* Parent) : TDataSetParams(DataSet, Parent) {}

void TFilterParams::SetOptions(TFilterOptions Value)
{
    // The dataset gets the options before they are stored, so a throw leaves FOptions unchanged.
    if (FDataSet)
        FDataSet->SetFilterOptions(Value);
    FOptions = Value;
}

void TFilterParams::Assign(const TDataSetParams& Source)
{
    if (const auto* filter = qobject_cast<const TFilterParams*>(&Source))
        SetOptions(filter->FOptions);
    TDataSetParams::Assign(Source);
}

void TFilterParams::RemoveFromDataSet()
{
    if (FDataSet->IsQuery())
        FDataSet->RemoveWhereClause();
    else
        FDataSet->ClearFilter();
}

// ---------------------------------------------------------------------------------------
// TSortParams

TSortParams::TSortParams(TParamsDataSet* DataSet, QObject* Parent) : TDataSetParams(DataSet, Parent) {}

void TSortParams::SetExtendedIndex(TExtendedIndex Value)
{
    const bool loading = !FDataSet || FDataSet->IsLoading();
    // A query keeps eiDisabled; the exception is raised only outside loading.
    if (FDataSet && FDataSet->IsQuery() && Value != eiDisabled) {
        FExtendedIndex = eiDisabled;
        if (loading)
            return;
        throw Exception(QStringLiteral("For Table component only"));
    }
    if (Value == FExtendedIndex)
        return;
    if (loading) {
        FExtendedIndex = Value;
        return;
    }
    // This check comes before storing, so a refused value leaves FExtendedIndex as it was.
    if (Value != eiDisabled && FUniqueField.isEmpty())
        throw Exception(QStringLiteral("Property UniqueField is empty"));
    FExtendedIndex = Value;
    Changed = true;
    TBusyCursor busy;
    FDataSet->ApplyParams();
}

void TSortParams::SetUniqueField(const QString& Value)
{
    if (Value == FUniqueField)
        return;
    const bool loading = !FDataSet || FDataSet->IsLoading();
    // While loading, a query still stores the field without error.
    if (FDataSet && FDataSet->IsQuery() && !loading)
        throw Exception(QStringLiteral("For Table component only"));
    FUniqueField = Value;
    if (loading)
        return;
    Changed = true;
    TBusyCursor busy;
    FDataSet->ApplyParams();
}

void TSortParams::Assign(const TDataSetParams& Source)
{
    const auto* sort = qobject_cast<const TSortParams*>(&Source);
    if (!sort || sort == this) {
        TDataSetParams::Assign(Source);
        return;
    }
    const TExtendedIndex oldIndex = FExtendedIndex;
    const QString oldUnique = FUniqueField;
    const QStringList oldParams = FParams, oldUserList = FUserList;
    const bool oldActive = FActive;
    // Recorded because a failed query reapply may leave the query closed; the restore below
    // reopens it.
    const bool wasOpen = FDataSet && FDataSet->IsOpen();
    try {
        // The setting that needs the other comes second: a unique field before an order that
        // appends it, a mode that appends none before an empty unique field.
        if (sort->FUniqueField.isEmpty()) {
            SetExtendedIndex(sort->FExtendedIndex);
            SetUniqueField(sort->FUniqueField);
        } else {
            SetUniqueField(sort->FUniqueField);
            SetExtendedIndex(sort->FExtendedIndex);
        }
        TDataSetParams::Assign(Source);
    } catch (...) {
        // None of the change stays: the old settings, lists and order come back.
        FExtendedIndex = oldIndex;
        FUniqueField = oldUnique;
        FParams = oldParams;
        FUserList = oldUserList;
        FActive = oldActive;
        Changed = true;
        if (FDataSet && !FDataSet->IsLoading()) {
            // Errors of the restoring reapply are swallowed so that the first exception is the one
            // rethrown.
            try {
                FDataSet->ApplyParams();
                if (wasOpen && !FDataSet->IsOpen())
                    FDataSet->Open();
            } catch (...) {
            }
        }
        throw;
    }
}

void TSortParams::RemoveFromDataSet()
{
    if (FDataSet->IsQuery())
        FDataSet->RemoveOrderByClause();
    else
        FDataSet->ClearSort();
}
