// Writes the previous product generation's data directory: 78 Visual FoxPro tables (.dbf
// files, the 76 whose rows the conversion counts and the two more it reads) and their
// database container kelvor.dbc. The conversion fills 76 Kelvor tables from them.
//
//   make_old_generation [--seed N] [--scale X] [--no-awkward-rows] [--pacient-without-cas]
//                       [--store-1000] DIRECTORY

#include "platform/Exception.h"
#include "tools/sampledata/OldGeneration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Parses the options into OldGenerationOptions, writes the tables into the one folder given and
// prints each table's row count followed by a total. It returns 2 for a wrong argument count or a
// number that does not parse, 1 when generation throws an Exception, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make_old_generation"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the old generation's FoxPro data directory: 78 tables (.dbf files), "
                                                     "from which the conversion fills 76 Kelvor tables."));
    parser.addHelpOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generator (default 1)."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Multiplies the rows of the big tables (default 1)."),
                                   QStringLiteral("X"), QStringLiteral("1"));
    const QCommandLineOption noAwkward(QStringLiteral("no-awkward-rows"), QStringLiteral("Leave out the rows the conversion must cope with."));
    const QCommandLineOption withoutCas(QStringLiteral("pacient-without-cas"), QStringLiteral("Write pacient without its column CAS."));
    const QCommandLineOption store1000(QStringLiteral("store-1000"), QStringLiteral("Add the store number 1000 to sklad."));
    parser.addOptions({seed, scale, noAwkward, withoutCas, store1000});
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("Folder to write the tables into (created when missing)."));
    // QCommandLineParser::process handles --help and unknown options itself and ends the program
    // there, so the code below sees only accepted options.
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    sampledata::OldGenerationOptions options;
    bool seedOk = false;
    bool scaleOk = false;
    // toUInt rejects negative or fractional text, so "--seed -3" or "--seed 1.5" leaves seedOk
    // false and the program exits with 2.
    options.seed = parser.value(seed).toUInt(&seedOk);
    options.scale = parser.value(scale).toDouble(&scaleOk);
    if (!seedOk || !scaleOk) {
        std::fprintf(stderr, "make_old_generation: --seed takes a whole number and --scale a number\n");
        return 2;
    }
    // The two "without" switches are inverted here, so a run with no switches writes the awkward
    // rows and pacient with CAS, while store1000 stays off unless asked for.
    options.awkwardRows = !parser.isSet(noAwkward);
    options.pacientWithCas = !parser.isSet(withoutCas);
    options.store1000 = parser.isSet(store1000);

    try {
        const sampledata::OldGeneration generation(options);
        // The map is keyed by table name, so the listing comes out in name order; two tables of 12
        // and 30 rows print two lines and then "2 old-generation tables (.dbf files), 42 rows in
        // all".
        const QMap<QString, qint64> rows = generation.write(arguments.first());
        qint64 total = 0;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            std::printf("%-24s %10lld\n", qPrintable(it.key()), static_cast<long long>(it.value()));
            total += it.value();
        }
        std::printf("%d old-generation tables (.dbf files), %lld rows in all, in %s\n", int(rows.size()),
                    static_cast<long long>(total),
                    qPrintable(QDir::toNativeSeparators(QDir(arguments.first()).absolutePath())));
    } catch (const Exception& e) {
        // Only Exception is caught; its text goes to stderr and the exit code is 1.
        std::fprintf(stderr, "make_old_generation: %s\n", e.what());
        return 1;
    }
    return 0;
}
