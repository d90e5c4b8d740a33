#pragma once
// TImportTable: the table copy engine. It copies one source dataset into one destination
// table row by row: for each source row it appends a destination record, lets the step's
// callback fill fields or veto the row, copies the mapped source values (strings trimmed),
// fills defaults and running numbers, posts, and counts and logs in "Import.txt" what went
// wrong. The counters and the log span all runs of the engine (one import job).
//
// A step configures and runs it:
//   SetDestination(table); ClearMappings(); AutoNumberBase = n; Defaults.Add(name, value);
//   Mapping << "DEST=SOURCE"; SetSource(sql); OnField = ...; Run("");

#include "import/Qel_Import_AsciTable.h"
#include "import/Qel_Import_LogFile.h"
#include "import/Qel_Import_Variants.h"
#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

enum TSourceKind { skTable, skText, skQuery };
enum TDestKind { dkTable, dkText };

// Options flags.
constexpr quint8 ioDeleteDestination = 8;   // delete all destination rows before the copy

// The per-field callback: fill DestField (or others) from Source, set Handled to keep the
// engine from copying the mapped source value; TImportTable::SkipRow vetoes the row.
using TImportFieldEvent = std::function<void(Field* DestField, DataSet* Source, bool& Handled)>;
// Row progress: the 0-based row and the source's row count; (0, 0) once at the end of a run.
using TRowProgressEvent = std::function<void(int Position, int Count, const QString& Text)>;

class TImportTable {
public:
    // Datasets on the two aliases and the log file "Import.txt" in the current directory
    // (created now; raises EInOutError naming it when it cannot be).
    TImportTable(const QString& SourceAlias, const QString& DestAlias);
    ~TImportTable();
    TImportTable(const TImportTable&) = delete;
    TImportTable& operator=(const TImportTable&) = delete;

    // Column renames "DEST=SOURCE"; names before "=" compare without regard to case.
    QStringList Mapping;
    // Defaults per destination column; a Null value asks for a running number.
    TVariants Defaults;

private:
    // What a run does with one destination field; worked out once per run by Prepare.
    struct TFieldSlot {
        int SourceColumn = -1;   // the column of its source value (record slot), -1 when none
        bool Excluded = false;   // named in Run's ExcludedFields: left untouched
        bool IsRunningNumber = false;
        QVariant Default;
    };
    std::vector<TFieldSlot> FieldSlots;   // per destination field, in its order

public:
    TImportFieldEvent OnField;
    // Rows sent to the destination together (1: each row as it is made). Batches keep every
    // outcome of row-by-row posting: the same rows stored, the same counters, running numbers
    // and log lines in the same order, the same commits. They are used only where nothing
    // can look in between: without OnField, or when the job sets BatchWithFieldEvents to say
    // that its OnField reads neither the destination nor the counters of earlier rows.
    // A source of fewer than BatchFromRows rows goes row by row: its batch statement would
    // cost more to prepare than it saves.
    int BatchRows = 10;
    int BatchFromRows = 1000;
    bool BatchWithFieldEvents = false;

private:
    int RowsKept = 0;
    bool Prepared = false;

public:
    int AutoNumberBase = 0;
    quint8 Options = 0;
    TSourceKind SourceKind = skTable;
    TDestKind DestKind = dkTable;

private:
    TAsciTable TextTable_;
    DataSet* SourceDataSet_ = nullptr;
    bool SkipPending = false;
    TImportLogFile LogFile;
    int InitErrors = 0;
    int Skipped = 0;
    bool SkipLogged = false;
    int ConversionErrors = 0;
    int SaveErrors = 0;
    int OtherErrors = 0;

public:
    TRowProgressEvent OnRowProgress;

private:
    Query SourceQuery;
    Table SourceTable;
    Table DestTable_;

public:
    // dkTable: closes the destination table and names it; dkText: the text table's file.
    void SetDestination(const QString& Name);
    // Empties Mapping and Defaults and closes the source table. OnField, AutoNumberBase and
    // Options stay.
    void ClearMappings();
    // skTable: a table name; skText: the text table's file; skQuery: the SQL text.
    void SetSource(const QString& Text);
    // The copy. ExcludedFields: comma-separated destination field names left untouched.
    void Run(const QString& ExcludedFields);
    // From a callback: veto the current row; Logged logs and counts it.
    void SkipRow(bool Logged);
    // A job's step failed outside a run (its own SQL, a missing fixed row): counted with the
    // failed preparations and logged as "Chyba inicializace : " + step + ", " + message, so
    // that no count in the result dialog lacks its line in the log.
    void StepFailed(const QString& Step, const QString& Message);

    int GetInitErrors() const { return InitErrors; }
    int GetSkipped() const { return Skipped; }
    int GetConversionErrors() const { return ConversionErrors; }
    int GetSaveErrors() const { return SaveErrors; }
    int GetOtherErrors() const { return OtherErrors; }

    DataSet* SourceDataSet() const { return SourceDataSet_; }
    Table& DestTable() { return DestTable_; }
    TAsciTable& TextTable() { return TextTable_; }
    const QString& LogFilePath() const { return LogFile.FilePath(); }

private:
    // A row made while rows of its batch wait to be sent: the log lines it gave, and when it
    // was posted, the source values its save error line would show and that error.
    struct TPendingRow {
        QStringList Lines;
        bool Posted = false;
        QVector<QVariant> SourceValues;
        std::optional<QString> SaveError;
    };
    std::vector<TPendingRow> Pending;
    std::vector<size_t> PostedRows;   // indexes into Pending of the rows posted, in their order

    void Prepare(const QString& ExcludedFields);
    void Unprepare();
    void DeleteDestination();
    QString RecordText() const;
    QString RecordText(const QVector<QVariant>& Values) const;
    void CopyRows(std::optional<QString>& LastSaveError);
    // Sends the posted rows of the batch and writes the batch's log lines in their rows' order.
    void FlushRows(std::optional<QString>& LastSaveError);
    void ExportRows();
    void Log(const QString& Line) { LogFile.WriteLine(Line); }
    const QString& TableName() const { return DestTable_.tableName(); }
};
