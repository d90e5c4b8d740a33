#include "import/Qel_Import.h"

#include "platform/Exception.h"

#include <QTimer>
#include <chrono>
#include <cmath>

namespace {
const QString kAborted = QStringLiteral("Import byl přerušen uživatelem");

qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TImport::TImport(const QString& SourceAlias, const QString& DestAlias)
    : Table(std::make_unique<TImportTable>(SourceAlias, DestAlias)),
      DestLookup(std::make_unique<TQELLookupList>(DestAlias)),
      Clock(SteadyMilliseconds)
{
    Table->OnRowProgress = [this](int Position, int Count, const QString& Text) { RowProgress(Position, Count, Text); };
    Table->SourceKind = skQuery;
    Table->DestKind = dkTable;
}

TImport::~TImport()
{
    Timer.reset();
    Table.reset();   // closes the log
    DestLookup.reset();
}

void TImport::SetClock(TImportClock c)
{
    Clock = c ? std::move(c) : TImportClock(SteadyMilliseconds);
}

bool TImport::Execute()
{
    Done = 0;
    Total = GetCount();
    StartTime = Clock();
    if (Total < 1)
        return true;
    Timer = std::make_unique<QTimer>();
    Timer->setInterval(1000);
    QObject::connect(Timer.get(), &QTimer::timeout, [this] { UpdateTime(); });
    Timer->start();
    UpdateTime();
    return true;
}

int TImport::GetCount()
{
    return 0;
}

void TImport::BeginStep(const QString& Caption, int RowCount)
{
    StepRowCount = RowCount;
    if (!Aborted) {
        ++Step;
        if (OnProgress)
            OnProgress(Step, Steps, Caption);
    }
}

void TImport::RowProgress(int Position, int Count, const QString& Text)
{
    if (Aborted) {
        Aborted = false;
        AbortHonoured = true;
        if (OnProgressDetail)
            OnProgressDetail(Position, Count, QString());
        if (OnProgress)
            OnProgress(Step, Steps, kAborted);
        throw Exception(kAborted);
    }
    ++Done;
    if (OnProgressDetail)
        OnProgressDetail(Position, Count, Text);
}

QString TImport::FormatDuration(qint64 Milliseconds)
{
    const qint64 seconds = std::llabs(Milliseconds) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TImport::UpdateTime()
{
    const qint64 elapsed = Clock() - StartTime;
    const QString Elapsed = FormatDuration(elapsed);
    const QString Remaining = Done == 0 ? QStringLiteral("99:59:59")
                                        : FormatDuration(std::llround(std::fabs(double(elapsed) / Done * (double(Total) - Done))));
    if (OnTime)
        OnTime(Elapsed, Remaining, Total, Done);
    if (Done == Total && Timer) {
        // This may run inside the timer's own signal: let the event loop free it.
        Timer->stop();
        Timer.release()->deleteLater();
    }
}
