#pragma once
// A supplier's product table for the card import, as a FoxPro .DBF or a Paradox .DB file:
// the columns described to the user (KOD_SUKL, NAZEV, DPH, SKUPINA, VZTEKLINA, ODCERVENI,
// OBJ_KOD, CAR_KOD, VYR, VYR_NAZ, MJ_SKLAD, MJ_VYDEJ, PREVOD, CENA) and the further columns
// the price step looks for (DPH_NAKUP, DPH_PRODEJ, CE_PRO_AKT, CENA_KL, RABAT, CENA_BEZ,
// CENA_S, CENA_NAKUP, ID_SKLAD), each set of columns chosen by the options.
//
// Deterministic; rows are streamed to the file.

#include "tools/sampledata/DbfWriter.h"
#include "tools/sampledata/ParadoxWriter.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace sampledata {

struct SupplierTableOptions {
    quint32 seed = 1;
    double scale = 1.0;              // regular products: 60 at scale 1
    bool dph = true;                 // DPH
    bool dphNakupProdej = false;     // DPH_NAKUP and DPH_PRODEJ
    bool actionPrice = true;         // CE_PRO_AKT and CENA_KL
    bool priceCaseA = false;         // RABAT, CENA_BEZ, CENA_S, CENA_NAKUP
    bool idSklad = false;            // ID_SKLAD
    bool skupina = true;             // SKUPINA
    bool vzteklinaOdcerveni = true;  // VZTEKLINA and ODCERVENI
    bool cena = true;                // CENA
    bool awkwardRows = true;         // the rows listed in supplierrows, before the regular ones
};

// The rows written first when SupplierTableOptions::awkwardRows is set, in this order (row
// numbers from 1). Codes and names marked "practice" are those of schema/practice.sql.
namespace supplierrows {
enum Row {
    kBlankCode = 1,             // KOD_SUKL blank: skipped
    kZeroCodeWithOrderCode,     // KOD_SUKL "0", OBJ_KOD "  AV-77  ": the card code is "AV-77"
    kZeroCodeWithoutOrderCode,  // KOD_SUKL "0", no OBJ_KOD: skipped
    kZeroCodeProcedure,         // KOD_SUKL "0", no OBJ_KOD, SKUPINA "Úkon": a procedure without a code
    kLowerCaseGroup,            // SKUPINA "lék": lands in "Ostatní"
    kDrugMarkedO,               // a drug with VZTEKLINA "O": TYP 1
    kDrugUnmarked,              // a drug with neither mark: TYP stays 0
    kRabiesVaccine,             // a vaccine with VZTEKLINA "A": TYP 3
    kDewormingVaccine,          // a vaccine with ODCERVENI "A": TYP 2
    kUnknownUnit,               // MJ_SKLAD "tuba", no such unit
    kZeroRatio,                 // PREVOD 0: the ratio becomes 1
    kEmptyRatio,                // PREVOD empty: the ratio becomes 1
    kZeroPrice,                 // CENA 0: no price row, no log line
    kEmptyPrice,                // CENA empty: the same
    kExistingCode,              // KOD_SUKL "12345" (practice card): skipped
    kExistingName,              // a new code with the name "Stříkačka 5 ml" (practice card): skipped
    kExistingCodeProcedure,     // KOD_SUKL "UK001" (practice), SKUPINA "Úkon", a new name: imported
    kTakenOrderCode,            // OBJ_KOD "AV-1001", held by supplier 1 (practice): no supplier code
    kPriceReference,            // CENA 100, DPH 21 (and DPH_NAKUP 21, DPH_PRODEJ 21), CE_PRO_AKT 80,
                                // PREVOD 4; with the case-A columns RABAT 10, CENA_BEZ 110,
                                // CENA_S 133.1, CENA_NAKUP 100
    kUnknownSellingRate,        // DPH_NAKUP 21, DPH_PRODEJ 99 (a rate DPH lacks)
    kNewMakerFirst,             // VYR "NOVOVET", VYR_NAZ "Novovet s.r.o."
    kNewMakerSecond,            // VYR "NOVOVET2", the same VYR_NAZ: both reach VYROBCE
    kExistingMaker,             // VYR_NAZ "Zoetis Česká republika, s.r.o." (practice): not added again
    kGroupsWithoutAccents,      // SKUPINA "Lek"
    kCount = kGroupsWithoutAccents
};
} // namespace supplierrows

enum class SupplierFormat { Dbf, Paradox };

// A named set of options, as make_supplier_table offers them.
struct SupplierVariant {
    QString name;
    QString description;
    SupplierTableOptions options;
};
QVector<SupplierVariant> supplierVariants();

class SupplierTable {
public:
    struct Column {
        QString name;
        char type;       // 'A' text, 'I' integer, 'N' number (the description's letters)
        int length;      // text length; for numbers the .DBF width
        int decimals;    // .DBF decimals of a number
    };

    explicit SupplierTable(const SupplierTableOptions& options = SupplierTableOptions());

    const QVector<Column>& columns() const { return columns_; }
    QVector<DbfField> dbfFields() const;
    QVector<ParadoxField> paradoxFields() const;
    qint64 regularRows() const { return regular_; }
    qint64 rowCount() const;

    // Rows in file order, one value per column: QString for text (Null when empty), int for
    // integers, double for numbers, Null for an empty number.
    void produce(const std::function<void(const QVector<QVariant>&)>& sink) const;

    // Writes the table; the format follows from the extension (.dbf or .db, any case).
    // Throws EInOutError. Returns the rows written.
    qint64 write(const QString& path) const;
    qint64 write(const QString& path, SupplierFormat format) const;
    // Throws EInOutError for any other extension.
    static SupplierFormat formatOf(const QString& path);

private:
    QVector<QVariant> row(qint64 number) const;

    SupplierTableOptions options_;
    QVector<Column> columns_;
    qint64 regular_ = 0;
};

} // namespace sampledata
