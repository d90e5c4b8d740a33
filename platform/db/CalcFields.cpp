// Calculated and lookup fields of a dataset (CalcFields.h): their definitions, the fields
// made from them at each open, and the values they take in each row.

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/ValueText.h"

#include <QHash>

namespace {

// The values of a key as one text: equal keys of any numeric type give the same text (1 and
// 1.0 read "1"); a key with a Null value has none.
bool keyText(const QVector<const QVariant*>& values, QString& out)
{
    out.clear();
    for (const QVariant* v : values) {
        if (!v->isValid() || v->isNull())
            return false;
        out += variantToText(*v);
        out += QChar(0x1F);
    }
    return true;
}

} // namespace

// One calculated or lookup field.
struct CalcEntry {
    // Forgets the lookup list when the lookup dataset opens, closes, reads its rows again,
    // goes to another row or ends an edit (a scroll changes nothing).
    class Link : public DataLink {
    public:
        explicit Link(CalcEntry& entry) : entry_(entry) {}

    protected:
        void activeChanged() override { entry_.forget(); }
        void dataSetChanged() override { entry_.forget(); }
        void dataSetScrolled(int) override {}
        void editingChanged() override { entry_.forget(); }

    private:
        CalcEntry& entry_;
    };

    explicit CalcEntry(const CalcFieldDef& d) : def(d)
    {
        if (def.kind == fkLookup) {
            source = std::make_unique<DataSource>(def.lookupDataSet);
            link = std::make_unique<Link>(*this);
            link->setDataSource(source.get());
        }
        def.lookupDataSet = nullptr;   // kept by the source, which forgets a destroyed dataset
    }

    DataSet* lookupDataSet() const { return source ? source->dataSet() : nullptr; }

    void forget()
    {
        loaded = false;
        list.clear();
    }

    // The lookup's result for a row of the dataset.
    QVariant lookup(const QVector<QVariant>& values)
    {
        keyValues.clear();
        for (int s : keySlots)
            keyValues.append(&values[s]);
        if (!keyText(keyValues, key))
            return {};
        if (!loaded)
            load();
        return list.value(key);
    }

    // Reads the lookup dataset's rows into the list: each key's first row.
    void load()
    {
        loaded = true;
        list.clear();
        DataSet* ds = lookupDataSet();
        if (!ds || !ds->active() || loading)
            return;
        loading = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{loading};
        QVector<Field*> keys;
        for (const QString& name : splitFieldNames(def.lookupKeyFields))
            keys.append(ds->findField(name));
        Field* result = ds->findField(def.lookupResultField);
        if (!result || keys.contains(nullptr))
            return;
        QVector<const QVariant*> rowKey;
        QString text;
        for (qint64 n = 1;; ++n) {
            const DataSet::RowData* row = ds->rowAt(n);
            if (!row)
                break;
            rowKey.clear();
            for (Field* f : keys)
                rowKey.append(&f->rowValue(row->values));
            if (!keyText(rowKey, text) || list.contains(text))
                continue;
            const QVariant& v = result->rowValue(row->values);
            list.insert(text, convert ? Field::convertValue(fieldDef, v) : v);
        }
    }

    CalcFieldDef def;
    std::unique_ptr<DataSource> source;   // on the lookup dataset
    std::unique_ptr<Link> link;
    // While the dataset is open:
    FieldDef fieldDef;       // the field made
    int slot = -1;
    QVector<int> keySlots;   // of the key fields in this dataset's rows
    bool convert = false;    // the result field has another type than the field
    QHash<QString, QVariant> list;
    bool loaded = false;
    bool loading = false;   // guards against lookup datasets that look into each other
    QVector<const QVariant*> keyValues;
    QString key;
};

struct DataSet::CalcSupport {
    std::vector<std::unique_ptr<CalcEntry>> entries;
    bool binding = false;   // the dataset is making its fields
};

// The dataset in the dsCalcFields state for one row, without telling anyone.
class DataSet::CalcScope {
public:
    CalcScope(DataSet& ds, QVector<QVariant>& row) : ds_(ds), state_(ds.state_), row_(ds.calcRow_)
    {
        ds.state_ = dsCalcFields;
        ds.calcRow_ = &row;
    }
    ~CalcScope()
    {
        ds_.state_ = state_;
        ds_.calcRow_ = row_;
    }
    CalcScope(const CalcScope&) = delete;
    CalcScope& operator=(const CalcScope&) = delete;

private:
    DataSet& ds_;
    DataSetState state_;
    QVector<QVariant>* row_;
};

void DataSet::addCalcField(const CalcFieldDef& def)
{
    checkInactive("pole");
    if (def.name.trimmed().isEmpty() || def.kind == fkData)
        fail(QStringLiteral("Vypočtené nebo vyhledávací pole musí mít jméno"));
    if (isCalcFieldName(def.name))
        fail(QStringLiteral("Pole '%1' už dataset má").arg(def.name));
    if (def.kind == fkLookup
        && (def.lookupDataSet == nullptr || def.keyFields.trimmed().isEmpty() || def.lookupKeyFields.trimmed().isEmpty()
            || def.lookupResultField.trimmed().isEmpty()))
        fail(QStringLiteral("Vyhledávací pole '%1' nemá zadány klíče, dataset a výsledné pole").arg(def.name));
    if (def.kind == fkLookup && def.lookupDataSet == this)
        fail(QStringLiteral("Vyhledávací pole '%1' nemůže hledat ve vlastním datasetu").arg(def.name));
    if (def.kind == fkCalculated && def.type == ftUnknown)
        fail(QStringLiteral("Vypočtené pole '%1' nemá typ").arg(def.name));
    if (!calc_)
        calc_ = std::make_shared<CalcSupport>();
    calc_->entries.push_back(std::make_unique<CalcEntry>(def));
}

void DataSet::clearCalcFields()
{
    checkInactive("pole");
    calc_.reset();
}

QVector<CalcFieldDef> DataSet::calcFieldDefs() const
{
    QVector<CalcFieldDef> defs;
    if (calc_)
        for (const auto& e : calc_->entries) {
            defs.append(e->def);
            defs.back().lookupDataSet = e->lookupDataSet();
        }
    return defs;
}

bool DataSet::isCalcFieldName(const QString& name) const
{
    if (calc_)
        for (const auto& e : calc_->entries)
            if (e->def.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList DataSet::calcFieldNames() const
{
    QStringList names;
    if (calc_)
        for (const auto& e : calc_->entries)
            names.append(e->def.name);
    return names;
}

int DataSet::slotCount() const
{
    return int(defs_.size()) + (calc_ ? int(calc_->entries.size()) : 0);
}

void DataSet::bindCalcFields()
{
    if (!calc_)
        return;
    const std::shared_ptr<CalcSupport> calc = calc_;
    calc->binding = true;
    struct Done {
        CalcSupport& c;
        ~Done() { c.binding = false; }
    } done{*calc};
    try {
        const int columns = int(defs_.size());
        int slot = columns;
        for (const auto& entry : calc->entries) {
            CalcEntry& e = *entry;
            const CalcFieldDef& d = e.def;
            if (findField(d.name))
                fail(QStringLiteral("Pole '%1' už dataset má").arg(d.name));
            e.forget();
            e.keySlots.clear();
            e.fieldDef = FieldDef();
            e.fieldDef.name = d.name;
            e.fieldDef.type = d.type;
            e.fieldDef.size = d.size;
            e.fieldDef.readOnly = true;
            e.convert = false;
            if (d.kind == fkLookup) {
                const QStringList keys = splitFieldNames(d.keyFields);
                const QStringList lookupKeys = splitFieldNames(d.lookupKeyFields);
                for (const QString& name : keys) {
                    const Field* f = findField(name);
                    if (!f || f->fieldKind() != fkData)
                        fail(QStringLiteral("Klíčové pole '%1' vyhledávacího pole '%2' nebylo nalezeno").arg(name, d.name));
                    e.keySlots.append(f->slot_);
                }
                if (keys.size() != lookupKeys.size())
                    fail(QStringLiteral("Vyhledávací pole '%1' má jiný počet klíčových polí než dataset, ve kterém hledá").arg(d.name));
                DataSet* lookup = e.lookupDataSet();
                if (!lookup)
                    fail(QStringLiteral("Vyhledávací pole '%1' nemá dataset, ve kterém hledá").arg(d.name));
                if (lookup->calc_ && lookup->calc_->binding)
                    fail(QStringLiteral("Vyhledávací pole '%1' hledá v datasetu, který hledá v tomto").arg(d.name));
                try {
                    lookup->open();
                    for (const QString& name : lookupKeys)
                        lookup->fieldByName(name);
                    const Field& result = lookup->fieldByName(d.lookupResultField);
                    if (e.fieldDef.type == ftUnknown) {
                        e.fieldDef.type = result.dataType();
                        e.fieldDef.size = result.size();
                    }
                    e.convert = result.dataType() != e.fieldDef.type;
                } catch (const Exception& error) {
                    fail(QStringLiteral("Vyhledávací pole '%1': %2").arg(d.name, error.message()));
                }
            }
            e.slot = slot;
            fields_.push_back(std::make_unique<Field>(this, e.fieldDef, int(fields_.size()), d.kind, slot));
            ++slot;
        }
    } catch (...) {
        fields_.clear();
        releaseCalcFields();
        cursor_.reset();
        defs_.clear();
        throw;
    }
}

void DataSet::releaseCalcFields()
{
    if (calc_)
        for (const auto& e : calc_->entries)
            e->forget();
}

void DataSet::calculate(QVector<QVariant>& values)
{
    const int columns = int(defs_.size());
    for (int s = columns; s < values.size(); ++s)
        values[s] = QVariant();
    for (const auto& e : calc_->entries)
        if (e->def.kind == fkLookup && e->slot >= 0 && e->slot < values.size())
            values[e->slot] = e->lookup(values);
    if (onCalcFields) {
        CalcScope scope(*this, values);
        onCalcFields(*this);
    }
}

void DataSet::recalculateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    const int columns = int(defs_.size());
    const QVector<QVariant> before = record_.mid(columns);
    calculate(record_);
    if (sources_.isEmpty())
        return;
    for (const auto& f : fields_)
        if (f->kind_ != fkData && f->slot_ >= columns && f->slot_ - columns < before.size()
            && before[f->slot_ - columns] != record_[f->slot_])
            notify(DataSource::RecordChange, 0, f.get());
}

void DataSet::writeCalcValue(int slot, const QVariant& value)
{
    const Field* field = nullptr;
    for (const auto& f : fields_)
        if (f->slot_ == slot)
            field = f.get();
    const QString name = field ? field->fieldName() : QString::number(slot + 1);
    if (calcRow_) {
        if (!field || field->fieldKind() != fkCalculated)
            fail(QStringLiteral("Ve výpočtu lze nastavit jen vypočtená pole, ne pole '%1'").arg(name));
        (*calcRow_)[slot] = value;
        return;
    }
    if (field && field->fieldKind() == fkLookup)
        fail(QStringLiteral("Vyhledávací pole '%1' nelze měnit").arg(name));
    fail(QStringLiteral("Vypočtené pole '%1' lze nastavit jen ve výpočtu").arg(name));
}
