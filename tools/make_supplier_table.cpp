// Writes supplier product tables for the card import.
//
//   make_supplier_table [--seed N] [--scale X] [--variant NAME] FILE.dbf|FILE.db
//   make_supplier_table [--seed N] [--scale X] --all DIRECTORY
//
// --all writes every variant in both formats (dodavatel_<variant>.dbf and .db) and the first
// variant once more under a name with blanks ("cenik dodavatele.dbf" and ".db").

#include "platform/Exception.h"
#include "tools/sampledata/SupplierTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

// One line per written file: the native path padded to 48 characters, then the row count the
// table's write returned.
void report(const QString& path, qint64 rows)
{
    std::printf("%-48s %8lld rows\n", qPrintable(QDir::toNativeSeparators(path)), static_cast<long long>(rows));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make_supplier_table"));

    // The list is built once and used twice: in the help text and in the error for an unknown
    // --variant name.
    QString variantList;
    for (const sampledata::SupplierVariant& variant : sampledata::supplierVariants())
        variantList += QStringLiteral("\n  %1: %2").arg(variant.name, variant.description);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes supplier product tables (.DBF or Paradox .DB). Variants:") + variantList);
    parser.addHelpOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generator (default 1)."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Multiplies the 60 regular products (default 1)."),
                                   QStringLiteral("X"), QStringLiteral("1"));
    const QCommandLineOption variant(QStringLiteral("variant"), QStringLiteral("The columns to write (default dph)."), QStringLiteral("NAME"),
                                     QStringLiteral("dph"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Write every variant in both formats into the folder given."));
    const QCommandLineOption noAwkward(QStringLiteral("no-awkward-rows"), QStringLiteral("Leave out the rows the import must skip or treat specially."));
    parser.addOptions({seed, scale, variant, all, noAwkward});
    parser.addPositionalArgument(QStringLiteral("target"), QStringLiteral("The table file (.dbf or .db), or with --all a folder."));
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    // Both modes take exactly one positional argument; anything else prints the help and exits
    // with 2.
    if (arguments.size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    bool seedOk = false;
    bool scaleOk = false;
    const quint32 seedValue = parser.value(seed).toUInt(&seedOk);
    const double scaleValue = parser.value(scale).toDouble(&scaleOk);
    if (!seedOk || !scaleOk) {
        std::fprintf(stderr, "make_supplier_table: --seed takes a whole number and --scale a number\n");
        return 2;
    }
    // Takes a variant's options by value and overwrites only seed, scale and the awkward-rows
    // switch, so every table of one run shares those three settings while the columns come from
    // the variant.
    auto configured = [&](sampledata::SupplierTableOptions options) {
        options.seed = seedValue;
        options.scale = scaleValue;
        options.awkwardRows = !parser.isSet(noAwkward);
        return options;
    };

    try {
        const QVector<sampledata::SupplierVariant> variants = sampledata::supplierVariants();
        // With --all the --variant value is ignored and the positional argument is a folder,
        // created when missing; a folder that cannot be made throws and ends with exit code 1.
        if (parser.isSet(all)) {
            const QString folder = arguments.first();
            if (!QDir().mkpath(folder))
                throw EInOutError(QStringLiteral("Cannot create the folder %1").arg(folder));
            const QDir dir(folder);
            for (const sampledata::SupplierVariant& v : variants) {
                // One table object is written twice, once per extension, so both files come from
                // the same options.
                const sampledata::SupplierTable table(configured(v.options));
                for (const char* extension : {".dbf", ".db"}) {
                    // Dashes in a variant name become underscores, so a variant "a-b" is written
                    // as dodavatel_a_b.dbf and dodavatel_a_b.db.
                    const QString path = dir.filePath(QStringLiteral("dodavatel_") + QString(v.name).replace(QLatin1Char('-'), QLatin1Char('_'))
                                                      + QLatin1String(extension));
                    report(path, table.write(path));
                }
            }
            // The name with a blank repeats the first variant of the list, built as a separate
            // table from that variant's options.
            const sampledata::SupplierTable table(configured(variants.first().options));
            for (const char* extension : {".dbf", ".db"}) {
                const QString path = dir.filePath(QStringLiteral("cenik dodavatele") + QLatin1String(extension));
                report(path, table.write(path));
            }
            return 0;
        }

        const QString name = parser.value(variant);
        const sampledata::SupplierVariant* chosen = nullptr;
        // The loop has no break, so if two variants shared a name the last one would be chosen;
        // the pointer stays valid because variants lives until the end of the try block.
        for (const sampledata::SupplierVariant& v : variants) {
            if (v.name == name)
                chosen = &v;
        }
        // An unknown name exits with 2 before any file is touched.
        if (!chosen) {
            std::fprintf(stderr, "make_supplier_table: unknown variant %s; the variants are:%s\n", qPrintable(name), qPrintable(variantList));
            return 2;
        }
        const sampledata::SupplierTable table(configured(chosen->options));
        // The single positional argument is the file itself here and is passed to write unchanged.
        report(arguments.first(), table.write(arguments.first()));
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_supplier_table: %s\n", e.what());
        return 1;
    }
    return 0;
}
