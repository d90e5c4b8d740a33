#include "controls/grid/QEL_DB_Grid_Bookmarks.h"

#include "controls/grid/QEL_DB_Grid.h"
#include "platform/db/DataSet.h"

#include <QAbstractItemView>
#include <algorithm>

QByteArray TQELDBGridBookmarks::CurrentRow() const
{
    DataSet* ds = FGrid->GetDataSet();
    return ds && ds->active() && ds->state() == dsBrowse ? ds->bookmark() : QByteArray();
}

bool TQELDBGridBookmarks::Contains(const QByteArray& Bookmark) const
{
    return !Bookmark.isEmpty()
           && std::any_of(FList.cbegin(), FList.cend(), [&](const QByteArray& b) { return DataSet::sameRow(b, Bookmark); });
}

void TQELDBGridBookmarks::Clear()
{
    if (FList.isEmpty())
        return;
    FList.clear();
    FGrid->viewport()->update();
}

void TQELDBGridBookmarks::SetCurrentRowSelected(bool Value)
{
    const QByteArray current = CurrentRow();
    if (current.isEmpty() || Contains(current) == Value)
        return;
    if (Value)
        FList.append(current);
    else
        FList.removeIf([&](const QByteArray& b) { return DataSet::sameRow(b, current); });
    FGrid->viewport()->update();
}
