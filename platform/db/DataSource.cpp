#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"

DataLink::~DataLink()
{
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->links_.removeAll(this);
    source_ = source;
    if (source_)
        source_->links_.append(this);
    activeChanged();
}

void DataLink::updateRecord()
{
    if (updating_)
        return;
    updating_ = true;
    try {
        updateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

DataSet* DataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::active() const
{
    DataSet* ds = dataSet();
    return source_ && source_->enabled() && ds && ds->active();
}

DataSource::DataSource(DataSet* dataSet)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    setDataSet(nullptr);
    for (DataLink* link : std::as_const(links_))
        link->source_ = nullptr;
    const QVector<DataLink*> links = links_;
    links_.clear();
    for (DataLink* link : links)
        link->activeChanged();
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addDataSource(this);
    notify(ActiveChange);
}

void DataSource::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    const QVector<DataLink*> links = links_;
    for (DataLink* link : links)
        link->activeChanged();
}

void DataSource::writePendingValues()
{
    if (!enabled_)
        return;
    // A link may detach itself while it writes.
    const QVector<DataLink*> links = links_;
    for (DataLink* link : links)
        if (links_.contains(link) && link->holdsChange())
            link->updateRecord();
}

void DataSource::dataSetGone()
{
    dataSet_ = nullptr;
    notify(ActiveChange);
}

void DataSource::notify(Event event, int distance, Field* field)
{
    if (!enabled_ && event != ActiveChange)
        return;
    // A link may detach itself while it is told.
    const QVector<DataLink*> links = links_;
    for (DataLink* link : links) {
        if (!links_.contains(link))
            continue;
        switch (event) {
        case ActiveChange: link->activeChanged(); break;
        case DataSetChange: link->dataSetChanged(); break;
        case DataSetScroll: link->dataSetScrolled(distance); break;
        case RecordChange:
            if (!link->updating_)
                link->recordChanged(field);
            break;
        case EditingChange: link->editingChanged(); break;
        case UpdateRecord: link->updateRecord(); break;
        }
    }
}
