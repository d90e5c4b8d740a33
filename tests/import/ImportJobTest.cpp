// The import job: step and row events, the abort request, the counters it forwards, and the
// one-second time estimate on an injected clock.

#include "ImportFixture.h"
#include "import/Qel_Import.h"
#include "platform/Exception.h"

using namespace importtest;

namespace {

// A job of one copy step, as the programs derive theirs.
class CopyJob : public TImport {
public:
    CopyJob(int count = 0) : TImport("SourceDB", "DestDB"), count_(count) {}

    bool Execute() override
    {
        TImport::Execute();
        BeginStep("Kopie", 0);
        Table->SetDestination("T");
        Table->ClearMappings();
        Table->SetSource("select * from zdroj");
        Table->Run("");
        return true;
    }
    int GetCount() override { return count_; }

    int done() const { return Done; }
    bool timerRunning() const { return Timer != nullptr; }
    TImportTable& table() { return *Table; }

private:
    int count_;
};

class ImportJob : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        createDest("create table T (K varchar(5), constraint CHK_K check (K <> 'c'));");
        writeSource("zdroj", "K C(5)", "[('a',), ('b',), ('c',), ('d',), ('e',)]");
    }
};

TEST_F(ImportJob, NumbersStepsAndPassesEveryRowOn)
{
    QList<QStringList> steps;
    QList<QList<int>> details;
    int done = 0;
    {
        CopyJob job;
        job.OnProgress = [&](int step, int stepCount, const QString& text) { steps.append({QString::number(step), QString::number(stepCount), text}); };
        job.OnProgressDetail = [&](int position, int count, const QString& text) {
            EXPECT_TRUE(text.isEmpty());
            details.append({position, count});
        };
        EXPECT_TRUE(job.Execute());
        done = job.done();
        EXPECT_FALSE(job.timerRunning());   // GetCount 0: no time estimate
        EXPECT_EQ(job.InitErrorCount(), 0);
        EXPECT_EQ(job.SkippedCount(), 0);
        EXPECT_EQ(job.ConversionErrorCount(), 0);
        EXPECT_EQ(job.SaveErrorCount(), 1);
        EXPECT_EQ(job.OtherErrorCount(), 1);
    }
    EXPECT_EQ(steps, QList<QStringList>({{"1", "0", "Kopie"}}));
    EXPECT_EQ(details, QList<QList<int>>({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {0, 0}}));
    EXPECT_EQ(done, 6);
    // The log is complete once the job is gone.
    EXPECT_TRUE(logBytes().startsWith(kSaveLabel + "T, c | \r\n" + kOtherLabel + "T, "));
}

TEST_F(ImportJob, AnAbortRequestEndsTheRunWithItsMessage)
{
    CopyJob job;
    QStringList texts;
    QList<QList<int>> details;
    job.OnProgress = [&](int, int, const QString& text) { texts << text; };
    job.OnProgressDetail = [&](int position, int count, const QString&) { details.append({position, count}); };
    job.Aborted = true;
    try {
        job.Execute();
        FAIL() << "the job ran to its end";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Import byl přerušen uživatelem"));
    }
    EXPECT_FALSE(job.Aborted);
    // The step did not count while aborted; the abort text went to the step event.
    EXPECT_EQ(texts, QStringList({QStringLiteral("Import byl přerušen uživatelem")}));
    EXPECT_EQ(details, QList<QList<int>>({{0, 5}}));
    EXPECT_EQ(destRows("select K from T"), QStringList());
}

struct Tick {
    QString elapsed, remaining;
    int total, done;
    bool operator==(const Tick&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tick& t)
{
    return os << t.elapsed.toStdString() << " " << t.remaining.toStdString() << " " << t.total << " " << t.done;
}

// A job without databases: only its counts and clock matter here.
class TimedJob : public TImport {
public:
    explicit TimedJob(int count) : TImport("SourceDB", "DestDB"), count_(count)
    {
        SetClock([this] { return now; });
        OnTime = [this](const QString& e, const QString& r, int total, int done) { ticks.push_back({e, r, total, done}); };
    }
    int GetCount() override { return count_; }
    bool timerRunning() const { return Timer != nullptr; }

    qint64 now = 1000000;
    std::vector<Tick> ticks;

private:
    int count_;
};

class TimeEstimate : public ImportFixture {};

TEST_F(TimeEstimate, AJobWithoutACountHasNoTimer)
{
    TimedJob job(0);
    job.Execute();
    EXPECT_FALSE(job.timerRunning());
    EXPECT_TRUE(job.ticks.empty());
}

TEST_F(TimeEstimate, ReadsTheRemainingTimeFromTheRowsDone)
{
    TimedJob job(40);
    job.Execute();
    EXPECT_TRUE(job.timerRunning());
    ASSERT_EQ(job.ticks.size(), 1u);
    EXPECT_EQ(job.ticks[0], (Tick{"00:00:00", "99:59:59", 40, 0}));

    for (int i = 0; i < 10; ++i)
        job.RowProgress(i, 40, {});
    job.now += 20000;
    job.UpdateTime();
    EXPECT_EQ(job.ticks.back(), (Tick{"00:00:20", "00:01:00", 40, 10}));

    for (int i = 10; i < 40; ++i)
        job.RowProgress(i, 40, {});
    job.now += 60000;
    job.UpdateTime();
    EXPECT_EQ(job.ticks.back(), (Tick{"00:01:20", "00:00:00", 40, 40}));
    EXPECT_FALSE(job.timerRunning());   // Done reached Total on a tick
}

TEST(FormatDuration, ShowsHoursOfTheDayMinutesAndWholeSeconds)
{
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, "00:00:00"},       {999, "00:00:00"},          {59999, "00:00:59"},
        {60000, "00:01:00"},   {3599000, "00:59:59"},      {3600000, "01:00:00"},
        {86399000, "23:59:59"}, {90000000, "01:00:00"},    // 25 hours: hours modulo 24
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(TImport::FormatDuration(ms), text) << ms;
}

} // namespace
