#include "controls/widgets/QEL_ImageList.h"

int TImageList::Add(const QPixmap& Image)
{
    FImages << Image;
    return int(FImages.size()) - 1;
}

QPixmap TImageList::Image(int Index) const
{
    return Index >= 0 && Index < FImages.size() ? FImages[Index] : QPixmap();
}
