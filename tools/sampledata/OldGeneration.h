#pragma once
// The previous product generation's data directory, as the conversion reads it: 78 Visual
// FoxPro tables (from which the conversion's 76 steps fill 76 Kelvor tables; uzivatel and
// varianta_atribut are only counted) bound to the database container kelvor.dbc (so that
// their long field names survive), with memo files where a table has memos, realistic Czech
// content and the awkward rows the conversion must cope with.
//
// Deterministic: the same options give the same files. Rows are produced one at a time and
// streamed to the files; nothing holds a whole table in memory.

#include "tools/sampledata/DbfWriter.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace sampledata {

struct OldGenerationOptions {
    quint32 seed = 1;
    // Multiplies the rows of the big tables (patients, partners, cards and their prices,
    // documents and their items, daily records, laboratory results, ...). Scale 1 gives a few
    // to a few hundred rows per table; scale 100 some 200 000 rows in all.
    double scale = 1.0;
    // Writes the rows listed in OldGenerationRows.
    bool awkwardRows = true;
    // With awkwardRows, the dates no reader can read (kBadDate) listed there; without it those
    // rows hold the dates a practice would have entered. The patient step asks the user about
    // such a birth date, so a run on them shows a message.
    bool unreadableDates = true;
    // pacient has the column CAS; without it the conversion's patient step has a destination
    // column that the source lacks.
    bool pacientWithCas = true;
    // sklad holds a store numbered 1000, which the post-conversion script cannot number.
    bool store1000 = false;
};

// The rows written on purpose when OldGenerationOptions::awkwardRows is set, by table and key.
namespace oldrows {
// System rows that the conversion does not copy (it copies partners >= 0, patients > -1,
// documents > -1, cards > 0), and the rows right at those limits, which it does copy.
inline constexpr int kSystemPartners[] = {-3, -1};
inline constexpr int kSystemPatients[] = {-2, -1};
inline constexpr int kPatientZero = 0;                     // copied
inline constexpr int kSystemDocuments[] = {-1};
inline constexpr int kCardGroups[] = {-6, -5, -4, -3, -2, 0};   // not copied
// A date field holding "20230231", which no reader can turn into a date (unless
// OldGenerationOptions::unreadableDates is off).
inline constexpr int kPatientBadBirthDate = 3;             // pacient.DATUM_NAROZENI
inline constexpr int kDocumentBadDate = 5;                 // doklad.DATUM_DOKLADU
inline constexpr int kArchivedDocumentBadDate = 2;         // doklad_archiv.DATUM_DOKLADU
inline constexpr int kDailyRecordBadDate = 4;              // denni_zaznam.DATUM
inline constexpr int kItemBadExpiry = 2;                   // doklad_polozka_bv/fa/pd/sk/um.DATUM_EXPIRACE
inline constexpr int kVaccinationBadNextDate = 2;          // vakcinace_odcerveni.DATUM_PRISTI
inline constexpr char kBadDate[] = "20230231";
// Documents: one naming a partner that does not exist, one without a partner.
inline constexpr int kDocumentUnknownPartner = 7;
inline constexpr int kUnknownPartner = 99999;
inline constexpr int kDocumentWithoutPartner = 8;
// The last row of varianta_sklad names the store 99, which sklad lacks.
inline constexpr int kMissingStore = 99;
// The last row of labmkat has no normdol. The last row of soubor has neither SOUBOR nor
// GRAPHIC. The last row of denni_zaznam_recept belongs to no daily record.
// The last two rows of doklad_polozka_sk: a quantity below -1000000000, and a closing item
// ('T') with a negative price.
inline constexpr int kFrazeWithoutDate = 2;                // fraze.ZALOZENI_ZAZNAMU empty
} // namespace oldrows

struct SourceTable {
    QString name;              // lower case; the file is <name>.dbf
    QVector<DbfField> fields;  // long names as the old product had them
    int baseRows = 0;          // regular rows at scale 1
    int minimumRows = 0;
    bool scaled = false;
};

class OldGeneration {
public:
    explicit OldGeneration(const OldGenerationOptions& options = OldGenerationOptions());
    ~OldGeneration();
    OldGeneration(const OldGeneration&) = delete;
    OldGeneration& operator=(const OldGeneration&) = delete;

    // The 78 tables: the 76 the conversion counts, in its order, then prodejka and
    // denni_zaznam_recept.
    const QVector<SourceTable>& tables() const;
    // Throws EInOutError for a name that is not one of them.
    const SourceTable& table(const QString& name) const;
    // Rows with keys 1..n, besides the awkward rows.
    qint64 regularRows(const QString& table) const;

    // The rows of one table in file order, one value per field as DbfWriter takes them.
    void produce(const QString& table, const std::function<void(const QVector<QVariant>&)>& sink) const;

    // Writes every table (<name>.dbf, <name>.fpt) and the container into `directory`, which
    // is created when missing. Returns the rows written per table. Throws EInOutError.
    QMap<QString, qint64> write(const QString& directory) const;

    static QString containerFileName() { return QStringLiteral("kelvor.dbc"); }

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace sampledata
