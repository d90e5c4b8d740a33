#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"

TImageList* TQELLookupParams::GetImageList() const
{
    return FImageList;
}

void TQELLookupParams::SetImageList(TImageList* Value)
{
    FImageList = Value;
}

void TQELLookupParams::PrepareLists()
{
    FLookupDisplayFields = DisplayFields;
    FLookupFilterParams = FilterParams;
    FLookupOutputFields = OutputFields;
    FLookupSortParams = SortParams;
}
