#include "import/Qel_Import_Table.h"

#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/db/EngineCalls.h"
#include "platform/db/ValueText.h"
#include "platform/ui/EventPump.h"

#include <climits>

namespace {

const QString kInitError = QStringLiteral("Chyba inicializace : ");
const QString kConversionError = QStringLiteral("Chyba konverze    : ");
const QString kSkipped = QStringLiteral("Přeskočeno        : ");
const QString kSaveError = QStringLiteral("Chyba uložení dat : ");
const QString kSeparator = QStringLiteral(" | ");

// The text of a field's value for the log; throws when it has none. A date or time column that
// holds a text is a date no reader could read (the desktop readers hand over its raw
// characters): it has no text of its own.
QString FieldText(const Field& field, const QVariant& value)
{
    const FieldType type = field.dataType();
    if ((type == ftDate || type == ftTime || type == ftDateTime) && value.typeId() == QMetaType::QString)
        throw EDatabaseError(QStringLiteral("%1: \"%2\" is not a valid date").arg(field.fieldName(), value.toString()));
    return variantToText(value);
}

// The value of "Name" in "Name=Value" lines (first line whose name matches without regard
// to case); empty when none.
QString MappingValue(const QStringList& mapping, const QString& name)
{
    for (const QString& line : mapping) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// A string value with leading or trailing blanks or control characters, which the copy
// removes; other values (and most strings) go to the destination as they are, uncopied.
bool NeedsTrim(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString& s = *static_cast<const QString*>(value.constData());
    return !s.isEmpty() && (s.front().unicode() <= 32 || s.back().unicode() <= 32);
}

QVariant Trimmed(const QVariant& value)
{
    const QString& s = *static_cast<const QString*>(value.constData());
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return QVariant(s.mid(b, e - b));
}

} // namespace

TImportTable::TImportTable(const QString& SourceAlias, const QString& DestAlias) : LogFile(TImportLogFile::ImportLogName)
{
    SourceQuery.setDatabaseName(SourceAlias);
    SourceTable.setDatabaseName(SourceAlias);
    DestTable_.setDatabaseName(DestAlias);
    // The copy's rows are committed in batches and at the end of the run.
    DestTable_.setBatchedWrites(true);
    TextTable_.Separator.clear();
}

TImportTable::~TImportTable()
{
    LogFile.Close();
    for (DataSet* ds : {static_cast<DataSet*>(&DestTable_), static_cast<DataSet*>(&SourceQuery), static_cast<DataSet*>(&SourceTable)}) {
        try {
            ds->close();
        } catch (...) {
            // A destructor has nobody to report to; the run that wrote has closed its table.
        }
    }
}

void TImportTable::SetDestination(const QString& Name)
{
    if (DestKind == dkTable) {
        DestTable_.close();
        DestTable_.setTableName(Name);
    } else {
        TextTable_.FileName = Name;
    }
}

void TImportTable::ClearMappings()
{
    Mapping.clear();
    Defaults.Clear();
    SourceTable.close();
}

void TImportTable::SetSource(const QString& Text)
{
    SourceDataSet_ = nullptr;
    switch (SourceKind) {
    case skTable:
        SourceTable.close();
        SourceTable.setTableName(Text);
        SourceDataSet_ = &SourceTable;
        break;
    case skText:
        TextTable_.FileName = Text;
        break;
    case skQuery:
        SourceQuery.close();
        SourceQuery.setSql(Text);
        SourceDataSet_ = &SourceQuery;
        break;
    }
}

void TImportTable::StepFailed(const QString& Step, const QString& Message)
{
    ++InitErrors;
    Log(kInitError + Step + QStringLiteral(", ") + TImportLogFile::OneLine(Message));
}

void TImportTable::SkipRow(bool Logged)
{
    SkipPending = true;
    SkipLogged = Logged;
}

void TImportTable::Prepare(const QString& ExcludedFields)
{
    try {
        SkipPending = false;
        if (Prepared)
            Unprepare();
        if (DestKind == dkTable)
            DestTable_.open();
        if (SourceDataSet_)
            SourceDataSet_->open();
        if (DestKind == dkText || SourceKind == skText)
            TextTable_.Load();
        if (!SourceDataSet_)
            return;

        // The excluded names: pieces between commas, unchanged.
        const QStringList excludedNames = ExcludedFields.isEmpty() ? QStringList() : ExcludedFields.split(QLatin1Char(','));
        const int fieldCount = DestTable_.active() ? DestTable_.fieldCount() : 0;
        FieldSlots.assign(size_t(fieldCount), TFieldSlot{});
        for (int i = 0; i < fieldCount; ++i) {
            const QString& destName = DestTable_.field(i)->fieldName();
            TFieldSlot& slot = FieldSlots[size_t(i)];
            QString sourceName = Mapping.isEmpty() ? QString() : MappingValue(Mapping, destName);
            if (sourceName.isEmpty())
                sourceName = destName;
            if (const Field* source = SourceDataSet_->findField(sourceName))
                slot.SourceColumn = source->fieldNo() - 1;
            slot.Excluded = excludedNames.contains(destName, Qt::CaseInsensitive);
            const int d = Defaults.IndexOf(destName);
            if (d >= 0) {
                const QVariant value = Defaults.GetValue(d);
                if (IsNullValue(value))
                    slot.IsRunningNumber = true;
                else
                    slot.Default = value;
            }
        }
        Prepared = true;
    } catch (...) {
        ++InitErrors;
        Log(kInitError + TableName());
        throw;
    }
}

void TImportTable::Unprepare()
{
    FieldSlots.clear();
    DestTable_.close();
    SourceQuery.close();
    SourceTable.close();
    if (DestKind == dkText || SourceKind == skText)
        TextTable_.Save();
    Prepared = false;
}

void TImportTable::DeleteDestination()
{
    if (DestKind == dkText) {
        TextTable_.Clear();
        return;
    }
    Database& db = DestTable_.database();
    const QString table = db.connection().quoteTableName(TableName());
    Check(DbiQExecDirect(db, qrylangSQL, QStringLiteral("delete from ") + table, nullptr));
}

QString TImportTable::RecordText() const
{
    return SourceDataSet_ ? RecordText(SourceDataSet_->recordValues()) : QString();
}

QString TImportTable::RecordText(const QVector<QVariant>& Values) const
{
    QString text;
    if (!SourceDataSet_)
        return text;
    for (int i = 0; i < SourceDataSet_->fieldCount(); ++i) {
        const Field& field = *SourceDataSet_->field(i);
        try {
            text += TImportLogFile::OneLine(FieldText(field, Values.value(field.fieldNo() - 1)));
        } catch (...) {
            // A value that cannot be read as text leaves its separator alone.
        }
        text += kSeparator;
    }
    return text;
}

void TImportTable::CopyRows(std::optional<QString>& LastSaveError)
{
    DataSet& source = *SourceDataSet_;
    const int Count = int(std::min<qint64>(source.recordCount(), INT_MAX));
    const QString noText;
    const int fieldCount = int(FieldSlots.size());
    const bool batched = BatchRows > 1 && Count >= BatchFromRows && (!OnField || BatchWithFieldEvents);
    // A line of the current row: written at once, or kept behind the rows still to be sent.
    auto rowLog = [&](const QString& line) {
        if (PostedRows.empty())
            Log(line);
        else
            Pending.back().Lines.append(line);
    };
    int Position = 0;
    PacedEventPump pump;   // the window's events every few milliseconds, not on every row
    try {
        while (!source.eof()) {
            pump.offer();
            if (OnRowProgress)
                OnRowProgress(Position, Count, noText);
            ++Position;
            if (!PostedRows.empty())
                Pending.emplace_back();

            DestTable_.append();
            ++RowsKept;
            bool RowFailed = false;
            for (int i = 0; i < fieldCount && !SkipPending && !RowFailed; ++i) {
                Field* field = DestTable_.field(i);
                const TFieldSlot& slot = FieldSlots[size_t(i)];
                try {
                    bool Handled = false;
                    if (OnField) {
                        OnField(field, &source, Handled);
                        if (SkipPending)
                            break;
                    }
                    if (slot.Excluded)
                        continue;
                    if (!Handled && slot.SourceColumn >= 0) {
                        const QVariant& value = source.recordValue(slot.SourceColumn);
                        if (NeedsTrim(value))
                            field->setValue(Trimmed(value));
                        else
                            field->setValue(value);
                    }
                    if (field->isNull() && !field->isAutoInc()) {
                        if (slot.IsRunningNumber)
                            field->setValue(QVariant(qlonglong(AutoNumberBase) + RowsKept));
                        else if (!IsNullValue(slot.Default))
                            field->setValue(slot.Default);
                    }
                } catch (...) {
                    ++ConversionErrors;
                    rowLog(kConversionError + TableName() + QLatin1Char('-') + field->fieldName() + QStringLiteral(", ") + RecordText());
                    RowFailed = true;
                }
            }

            if (SkipPending) {
                SkipPending = false;
                --RowsKept;
                DestTable_.cancel();
                if (SkipLogged) {
                    rowLog(kSkipped + TableName() + QStringLiteral(", ") + RecordText());
                    ++Skipped;
                }
            } else if (batched) {
                // A row whose field failed is still posted, its later fields unvisited.
                if (PostedRows.empty())
                    Pending.emplace_back();
                TPendingRow& row = Pending.back();
                row.Posted = true;
                row.SourceValues = source.recordValues();
                PostedRows.push_back(Pending.size() - 1);
                DestTable_.queuePost();
                if (int(PostedRows.size()) >= BatchRows)
                    FlushRows(LastSaveError);
            } else {
                try {
                    DestTable_.post();
                } catch (const Exception& e) {
                    ++SaveErrors;
                    Log(kSaveError + TableName() + QStringLiteral(", ") + RecordText());
                    DestTable_.cancel();
                    LastSaveError = e.message();
                }
            }
            source.next();
        }
        FlushRows(LastSaveError);
    } catch (...) {
        // An abort or a failure between rows: the rows made before it are sent as they
        // would have been one by one.
        try {
            FlushRows(LastSaveError);
        } catch (...) {
        }
        throw;
    }
    if (OnRowProgress)
        OnRowProgress(0, 0, noText);
}

void TImportTable::FlushRows(std::optional<QString>& LastSaveError)
{
    if (Pending.empty())
        return;
    DestTable_.flushPosts([&](int Row, const Exception& e) { Pending[PostedRows[size_t(Row)]].SaveError = e.message(); });
    for (const TPendingRow& row : Pending) {
        for (const QString& line : row.Lines)
            Log(line);
        if (row.SaveError) {
            ++SaveErrors;
            Log(kSaveError + TableName() + QStringLiteral(", ") + RecordText(row.SourceValues));
            LastSaveError = row.SaveError;
        }
    }
    Pending.clear();
    PostedRows.clear();
}

void TImportTable::ExportRows()
{
    DataSet& source = *SourceDataSet_;
    while (!source.eof()) {
        const int n = source.fieldCount();
        for (int i = 0; i < n; ++i) {
            const QString text = source.field(i)->asString() + TextTable_.Separator;
            if (i == n - 1)
                TextTable_.WriteLine(text);
            else
                TextTable_.WriteText(text);
        }
        ++RowsKept;
        source.next();
    }
}

void TImportTable::Run(const QString& ExcludedFields)
{
    Prepare(ExcludedFields);
    RowsKept = 0;
    std::optional<QString> lastSaveError;   // set by every failed save of this run

    // At the end of every run that got past its preparation, also when it raised.
    auto finish = [&] {
        if (lastSaveError) {
            ++OtherErrors;
            Log(TImportLogFile::OtherLabel + TableName() + QStringLiteral(", ") + TImportLogFile::OneLine(*lastSaveError) + QLatin1Char('\r'));
        }
    };

    try {
        if (Options & ioDeleteDestination)
            DeleteDestination();

        if (SourceDataSet_ && DestKind == dkTable)
            CopyRows(lastSaveError);
        else if (SourceDataSet_ && DestKind == dkText)
            ExportRows();
        else if (DestKind != dkTable)
            throw Exception(QStringLiteral("Metoda není implementována..."));
        // No source dataset and a table destination: nothing to copy.

        AutoNumberBase += RowsKept;
        RowsKept = 0;
        Unprepare();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
