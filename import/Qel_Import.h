#pragma once
// TImport: the base class of one import job. It owns the table copy engine (Table) and a
// lookup list on the destination database (DestLookup), numbers the job's steps, passes row
// progress on, keeps an elapsed and remaining time on a one-second timer, and exposes the
// engine's error counters. A program derives its job from it, overrides Execute (and
// GetCount when it knows how many rows the job will process), wires the events, runs it,
// reads the counters and frees it.

#include "import/Qel_Import_AsciTable.h"
#include "import/Qel_Import_LookupList.h"
#include "import/Qel_Import_Table.h"
#include "import/Qel_Import_Variants.h"

#include <QString>
#include <functional>
#include <memory>

class QTimer;

using TProgressEvent = std::function<void(int Step, int Steps, const QString& Text)>;
using TProgressDetailEvent = std::function<void(int Position, int Count, const QString& Text)>;
using TTimeEvent = std::function<void(const QString& Elapsed, const QString& Remaining, int Total, int Done)>;
// Milliseconds on a clock that never goes back; tests install their own.
using TImportClock = std::function<qint64()>;

class TImport {
public:
    // Creates the engine (and so the log "Import.txt" in the current directory) and the
    // lookup list on DestAlias.
    TImport(const QString& SourceAlias, const QString& DestAlias);
    virtual ~TImport();
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    TProgressEvent OnProgress;
    TProgressDetailEvent OnProgressDetail;
    bool Aborted = false;   // honoured at the next row
    // An abort was honoured in this job: a row's progress raised it.
    bool WasAborted() const { return AbortHonoured; }

protected:
    int Step = 0;
    int StepRowCount = 0;
    int Total = 0;
    int Done = 0;
    qint64 StartTime = 0;

public:
    TTimeEvent OnTime;

protected:
    std::unique_ptr<QTimer> Timer;
    int Steps = 0;
    std::unique_ptr<TImportTable> Table;
    std::unique_ptr<TQELLookupList> DestLookup;

public:
    // The base starts the time estimate (when GetCount is 1 or more); a job overrides it with
    // its steps. The base's own result means nothing.
    virtual bool Execute();
    // Rows the job will process; 0 here.
    virtual int GetCount();
    virtual void BeginStep(const QString& Caption, int RowCount);
    // Called by the engine per source row and once at the end of each run.
    virtual void RowProgress(int Position, int Count, const QString& Text);

    // One tick of the time estimate (the timer calls it every second).
    void UpdateTime();
    // "hh:mm:ss" of a duration: hours modulo 24, whole seconds.
    static QString FormatDuration(qint64 Milliseconds);
    void SetClock(TImportClock Clock);

    int InitErrorCount() const { return Table->GetInitErrors(); }
    int SkippedCount() const { return Table->GetSkipped(); }
    int ConversionErrorCount() const { return Table->GetConversionErrors(); }
    int SaveErrorCount() const { return Table->GetSaveErrors(); }
    int OtherErrorCount() const { return Table->GetOtherErrors(); }

private:
    TImportClock Clock;
    bool AbortHonoured = false;
};
