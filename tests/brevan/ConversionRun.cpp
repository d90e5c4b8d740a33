/*
 * Runs one TToSQL conversion for the tests and records what it did from outside. runConversion
 * installs a progress callback that counts rows in each step's destination through a separate
 * ProbeDB connection, once when the step's caption appears and again when the next caption
 * arrives. After the job it gathers the job's counters, the message boxes the scripted answers
 * handled, and the imported log into a ConversionRun. SampleConversion builds a new Kelvor
 * database in its own folder and points aliases at it and at the shared sample source. It then
 * runs the conversion, giving the optional beforeRun a first look at the new database.
 */
#include "ConversionRun.h"

#include "brevan/KelvorToSQL.h"
#include "platform/Exception.h"
#include "tools/sampledata/OldGeneration.h"

#include <QTemporaryDir>

namespace brevantest {

const QString& sampleSource()
{
    // Both statics are initialised on the first call only, so the sample is written once per test
    // program and its directory lives until the program exits.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("old"));
        sampledata::OldGeneration().write(p);
        return p;
    }();
    return path;
}

int ConversionRun::logLines(const QString& label, const QString& table) const
{
    // The trailing ", " keeps tables apart: with table "PARTNER" the prefix ends "PARTNER, ", so
    // lines for "PARTNER_BANKA" are not counted.
    const QString prefix = label + table + QStringLiteral(", ");
    int n = 0;
    for (const QString& line : log)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

ConversionRun runConversion(Aliases& aliases, const QString& logDir, std::vector<QMessageBox::StandardButton> answers,
                            const std::function<void(const QString&)>& during)
{
    ConversionRun r;
    const Sql probe(QStringLiteral("ProbeDB"));
    QMap<QString, const TConversionStep*> byCaption;
    for (const TConversionStep& s : ConversionSteps())
        byCaption.insert(s.Caption(), &s);

    // The scripted answers stay alive past the job's block, because their shown list is read after
    // the job is gone.
    Answers scripted(std::move(answers));
    {
        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.DestDatabase = &aliases.dest;
        const TConversionStep* pending = nullptr;
        // A step's "after" count is taken when the next caption arrives, because a caption is the
        // only signal the job gives. A step that no caption follows gets no "after" entry.
        job.OnProgress = [&](int, int, const QString& caption) {
            r.captions << caption;
            if (pending) {
                r.after[pending->number] = probe.count(QStringLiteral("select count(*) from ") + pending->Destination());
                pending = nullptr;
            }
            if (const TConversionStep* s = byCaption.value(caption)) {
                // Steps whose options have bit 8 set record 0 here without querying their
                // destination.
                r.before[s->number] = (s->options & 8) ? 0 : probe.count(QStringLiteral("select count(*) from ") + s->Destination());
                pending = s;
                if (s->number == 1)
                    r.triggersDuringCopy = afterTriggerStates(probe);
            }
            if (during)
                during(caption);
        };
        // An Exception leaves ok false and keeps its message; the counters below are read whether
        // or not Execute threw.
        try {
            r.ok = job.Execute();
        } catch (const Exception& e) {
            r.error = e.message();
        }
        r.initErrors = job.InitErrorCount();
        r.skipped = job.SkippedCount();
        r.conversionErrors = job.ConversionErrorCount();
        r.saveErrors = job.SaveErrorCount();
        r.otherErrors = job.OtherErrorCount();
    }
    r.shown = scripted.shown;
    r.log = importLog(logDir);
    return r;
}

SampleConversion::SampleConversion(const std::function<void()>& beforeRun)
{
    const QString file = work.filePath(QStringLiteral("kelvor.fdb"));
    // On failure run stays empty, which the test checks before using it.
    if (!createKelvorDatabase(file)) {
        ADD_FAILURE() << "no Kelvor database at " << file.toStdString();
        return;
    }
    aliases = std::make_unique<Aliases>(sampleSource(), file);
    if (beforeRun)
        beforeRun();
    run = std::make_unique<ConversionRun>(runConversion(*aliases, work.path()));
}

} // namespace brevantest
