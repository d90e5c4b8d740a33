#include "platform/db/DataSet.h"

const QVariant& DataSet::nullValue()
{
    static const QVariant null;
    return null;
}

DataSet::DisplayRow::DisplayRow(DataSet& dataSet, qint64 n) : dataSet_(dataSet), previous_(dataSet.displayRow_)
{
    try {
        if (const RowData* row = dataSet.rowAt(n))
            values_ = row->values;
    } catch (const std::exception&) {
        // A row the database cannot give any more shows empty, as the grid shows it.
    }
    // Every slot, the calculated fields' too.
    if (values_.size() < dataSet.slotCount())
        values_.resize(dataSet.slotCount());
    dataSet.displayRow_ = &values_;
}

DataSet::DisplayRow::DisplayRow(DataSet& dataSet, const QVector<QVariant>& values)
    : dataSet_(dataSet), previous_(dataSet.displayRow_), values_(values)
{
    if (values_.size() < dataSet.slotCount())
        values_.resize(dataSet.slotCount());
    dataSet.displayRow_ = &values_;
}

DataSet::DisplayRow::~DisplayRow()
{
    dataSet_.displayRow_ = previous_;
}
