#include "controls/grid/QEL_DB_Grid_Images.h"

void TQELGridImages::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TQELGridImages::SetText(QString& Member, const QString& Value)
{
    if (Value == Member)
        return;
    Member = Value;
    Changed();
}

void TQELGridImages::SetImageDrawField(const QString& Value)
{
    SetText(FImageDrawField, Value);
}

void TQELGridImages::SetImageIndexField(const QString& Value)
{
    SetText(FImageIndexField, Value);
}

void TQELGridImages::SetImageList(TImageList* Value)
{
    if (Value == FImageList)
        return;
    disconnect(FListGone);
    FImageList = Value;
    if (Value)
        FListGone = connect(Value, &QObject::destroyed, this, [this] {
            FImageList = nullptr;
            Changed();
        });
    Changed();
}

void TQELGridImages::SetImageGroup(const QString& Value)
{
    SetText(FImageGroup, Value);
}

void TQELGridImages::Assign(const TQELGridImages& Source)
{
    SetImageList(Source.GetImageList());
    SetImageDrawField(Source.GetImageDrawField());
    SetImageIndexField(Source.GetImageIndexField());
    SetImageGroup(Source.GetImageGroup());
}

bool TQELGridImages::Complete() const
{
    return !FImageDrawField.isEmpty() && !FImageIndexField.isEmpty() && FImageList;
}
