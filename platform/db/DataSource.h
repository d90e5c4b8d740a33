#pragma once
// Data sources and data links: how controls and detail datasets follow a dataset.
//
// A DataSource names one dataset; DataLinks attach to a source and are told what happens to
// its dataset: opened or closed, moved to another record, reread, a field of the record
// changed, editing began or ended. Events are not sent while the dataset's controls are
// disabled (DataSet::disableControls); enabling them again sends one dataSetChanged when
// anything happened meanwhile. A detail dataset follows its master through such a link.
//
// Update-data: before the dataset posts a record it asks every link to write what its control
// holds and has not written yet (updateData), also while its controls are disabled, so that
// nothing typed is lost. Checking browse mode first asks the links that hold such a value
// (holdsChange) and then decides whether there is a record to post. A link writing its value
// is not told of the field change it makes itself.

#include <QVector>
#include <functional>

class DataSet;
class DataSource;
class Field;

class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    // The source has an open dataset.
    bool active() const;
    // Writes what the link's control holds into the record now (a control that is left);
    // its errors pass on.
    void updateRecord();
    // The link's control holds a change it has not written yet.
    virtual bool holdsChange() const { return false; }

protected:
    friend class DataSource;
    // The control's pending value goes into the record being edited (see above).
    virtual void updateData() {}
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled(int distance) { (void)distance; dataSetChanged(); }
    virtual void recordChanged(Field* field) { (void)field; }
    virtual void editingChanged() {}

private:
    DataSource* source_ = nullptr;
    bool updating_ = false;
};

// The link of a detail dataset to its master: calls `changed` when the master opens, closes,
// moves or is read again.
class MasterDataLink : public DataLink {
public:
    explicit MasterDataLink(std::function<void()> changed) : changed_(std::move(changed)) {}

protected:
    void activeChanged() override { changed_(); }
    void dataSetChanged() override { changed_(); }
    void dataSetScrolled(int) override { changed_(); }

private:
    std::function<void()> changed_;
};

class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    // A disabled source passes no events on.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    enum Event { ActiveChange, DataSetChange, DataSetScroll, RecordChange, EditingChange, UpdateRecord };
    // Called by the dataset.
    void notify(Event event, int distance = 0, Field* field = nullptr);
    // The links whose controls hold a change they have not written yet write it (each as
    // DataLink::updateRecord); the others are not asked.
    void writePendingValues();
    void dataSetGone();

private:
    friend class DataLink;
    DataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    QVector<DataLink*> links_;
};
