// The post-conversion script after a whole conversion, at a small and a large scale of the
// generated old-generation directory: its cost must grow with the data, not faster. Each
// round converts both scales into fresh copies of one new Kelvor database and runs the
// script on each; the rounds interleave the two scales.
//
//   bench_post_script [scale]    (default 150; the small scale is a fifth of it)
//
// Prints the conversion's and the script's time per source row at each scale, and closes with
// "ratio: " the median over the rounds of (script time per row at the small scale) /
// (script time per row at the large scale): 1 when the script's cost is linear, below 1 when
// it grows faster than the data.

#include "bench/support/BenchSupport.h"
#include "bench/support/ConversionAliases.h"
#include "brevan/KelvorToSQL.h"
#include "brevan/PostConversionScript.h"
#include "tools/sampledata/OldGeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;

struct Side {
    long scale = 0;
    QString source;
    qint64 sourceRows = 0;
};

struct Timing {
    double conversion = 0;
    double script = 0;
};

// Converts `side` into the database file and runs the script on it; false when either failed.
bool convertAndRunScript(const Side& side, const QString& dbPath, Timing& timing)
{
    {
        bench::ConversionAliases aliases(side.source, dbPath);
        TToSQL job(QStringLiteral("SourceDB"), QStringLiteral("DestDB"));
        job.DestDatabase = &aliases.dest;
        bench::Stopwatch clock;
        if (!job.Execute()) {
            std::fprintf(stderr, "the conversion at scale %ld did not run\n", side.scale);
            return false;
        }
        timing.conversion = clock.seconds();
        aliases.dest.close();
    }
    bench::Stopwatch clock;
    const TPostConversionResult result = RunPostConversionScript(dbPath);
    timing.script = clock.seconds();
    if (!result.Ok) {
        std::fprintf(stderr, "the script at scale %ld failed: %s\n%s\n", side.scale, qPrintable(result.Error),
                     qPrintable(result.Statement));
        return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long large = bench::sizeArgument(argc, argv, 150);
    const long small = std::max(1L, large / 5);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QDir::setCurrent(work.path());   // Import.txt lands here

    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        Side& side = sides[i];
        side.scale = i == 0 ? small : large;
        side.source = work.filePath(QStringLiteral("old%1").arg(side.scale));
        sampledata::OldGenerationOptions options;
        options.scale = double(side.scale);
        // Readable dates only, as a practice enters them: the system rows and the other awkward
        // rows stay, but no birth date makes the patient step wait for a click on its message.
        options.unreadableDates = false;
        for (qint64 rows : sampledata::OldGeneration(options).write(side.source))
            side.sourceRows += rows;
        std::printf("scale %ld: %lld source rows\n", side.scale, side.sourceRows);
    }
    // One new database, copied fresh for every run.
    const QString model = work.filePath(QStringLiteral("model.fdb"));
    if (!bench::createKelvorDatabase(model))
        return 1;

    std::vector<double> ratios;
    std::vector<double> largeScript, largeConversion;
    for (int round = 1; round <= kRounds; ++round) {
        double perRow[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const Side& side = sides[i];
            const QString db = work.filePath(QStringLiteral("kelvor-%1-%2.fdb").arg(round).arg(side.scale));
            if (!QFile::copy(model, db)) {
                std::fprintf(stderr, "cannot copy %s\n", qPrintable(model));
                return 1;
            }
            Timing t;
            if (!convertAndRunScript(side, db, t))
                return 1;
            QFile::remove(db);
            perRow[i] = t.script / double(side.sourceRows);
            std::printf("round %d, scale %ld: conversion %.2f s (%.1f us/row), script %.2f s (%.1f us/row)\n", round,
                        side.scale, t.conversion, 1e6 * t.conversion / double(side.sourceRows), t.script, 1e6 * perRow[i]);
            std::fflush(stdout);
            if (i == 1) {
                largeScript.push_back(t.script);
                largeConversion.push_back(t.conversion);
            }
        }
        ratios.push_back(perRow[1] > 0 ? perRow[0] / perRow[1] : 0);
    }
    std::printf("scale %ld: median conversion %.2f s, median script %.2f s (script / conversion %.2f)\n", large,
                median(largeConversion), median(largeScript),
                median(largeConversion) > 0 ? median(largeScript) / median(largeConversion) : 0);
    std::printf("ratio: %.3f\n", median(ratios));
    return 0;
}
