#pragma once
// TToSQL: the conversion job of Brevan. It copies the previous product generation's FoxPro
// tables (alias SourceDB) into a Kelvor database (alias DestDB): it counts the source rows
// for the time estimate, asks before it overwrites a database that already holds data,
// switches the database's user after-triggers off, walks the 76 conversion steps
// (KelvorToSQL_Steps.cpp), runs the finishing SQL (KelvorToSQL_Finish.cpp) and switches the
// triggers on again. When a run fails after the triggers were switched off, they are
// switched on again before the error goes on to the caller.

#include "brevan/KelvorToSQL_Steps.h"
#include "import/Qel_Import.h"
#include "platform/db/DataSet.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Database;
class TConversionLock;

class TToSQL : public TImport {
public:
    TToSQL(const QString& SourceAlias, const QString& DestAlias);
    ~TToSQL() override;

    // The whole conversion: True when it ran to its end, False when the user declined.
    bool Execute() override;
    // Rows of the source tables (an estimate for the progress and the time).
    int GetCount() override;
    // False switches the user after-triggers off and remembers them (recorded in the user's
    // settings until they are on again); True switches the remembered ones on. A failing
    // statement shows an error box and the run goes on.
    void SwitchTriggers(bool Active);
    // The finishing SQL after the last step: journal, generators, number series,
    // laboratory methods and the documentation overview.
    void FinishImport();

    // One conversion step: pre-deletes, caption, options, defaults, renames, source, run.
    void RunStep(const TConversionStep& Step);
    // The step of that operation ("ConvertPacient"); raises Exception when there is none.
    void RunStep(const QString& Operation);

    // Field callbacks of the steps (see KelvorToSQL_Fields.cpp).
    void SouborField(Field* DestField, DataSet* Source, bool& Handled);
    void PacientField(Field* DestField, DataSet* Source, bool& Handled);
    void DokladField(Field* DestField, DataSet* Source, bool& Handled);
    void DenniZaznamField(Field* DestField, DataSet* Source, bool& Handled);
    void DokladPolozkaField(Field* DestField, DataSet* Source, bool& Handled);
    void VakcinaceField(Field* DestField, DataSet* Source, bool& Handled);

    // The counting statements, in their order.
    static const QStringList& CountQueries();

    std::unique_ptr<Query> DestQuery;     // triggers, partner check, pre-deletes, finishing SQL
    std::unique_ptr<Query> SourceQuery;   // row counts and the blobs of SOUBOR
    QStringList TriggerNames;
    // The lock of this database's conversion. The window takes it before it makes the job (a
    // refused conversion makes no log) and keeps it through the post-conversion script; a job
    // given none takes it as its run starts and lets it go at the run's end.
    std::shared_ptr<TConversionLock> ConversionLock;
    // The destination as the record of the switched-off triggers names it (resolved), while
    // the job holds the lock of its conversion.
    QString ConversionDatabase;
    // The destination database; closed and opened again after the trigger switches and the
    // number-series heads. When not set, the database of DestQuery's alias.
    Database* DestDatabase = nullptr;
    int ZarizeniId = 0;
    int OddeleniId = 0;
    int PracovisteId = 0;

private:
    Database& DestinationDatabase() const;
    // Takes the lock of this database's conversion unless the job holds it (or was given it);
    // raises Exception when another conversion of the database runs.
    void LockConversion();
    void ExecDest(const QString& Sql);
    // The first column of the first row of a select on the destination (Null when none).
    QVariant SelectDest(const QString& Sql);
    void Reconnect();
    void AddDefaults(const TConversionStep& Step);
    void ResetGenerator(const char* Column, const char* TableName, const char* Generator);
    void CopyDateColumn(const QStringList& Columns, Field* DestField, DataSet* Source, bool& Handled, bool Report);

    // Columns of the patient step already reported by a message box in this job.
    QSet<QString> ReportedColumns;
    // Per destination field of the current step: whether its callback copies it, and from
    // which source column; worked out at the first row, cleared by every step.
    std::vector<int> CallbackColumns;
};
