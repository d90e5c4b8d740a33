#pragma once
// TImpVarianta: the card import job. One supplier product table (.DBF or Paradox .DB on the
// source alias) becomes manufacturers, stock cards, supplier order codes and prices in the
// Kelvor database, in up to six steps run in a fixed order:
//   DeleteGroups, ImportManufacturers, ImportCards, ImportSupplierCodes (only with a supplier),
//   ImportPrices, FinishImport;
// in price-only mode just ImportPrices and FinishImport. Each step is isolated: its failure
// ends that step and the next one runs; the engine's counters and the log "Import.txt" tell
// what went wrong row by row. An abort (TImport::Aborted) ends the step it comes in, with a
// line in the log, and no step runs after it.

#include "import/Qel_Import.h"
#include "import/Qel_Import_TextSet.h"
#include "zintor/ImportVarianta1_Groups.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Field;
class Query;

// The options that live in the main window. The job keeps no copy: it asks at the moment it
// needs an answer. The main window implements this; tests supply their own.
class TImportOptions {
public:
    virtual ~TImportOptions() = default;
    // "Pouze aktualizovat ceny karet, které nejsou vedeny přes sklad" (OptCeny).
    virtual bool PricesOnly() const = 0;
    // "Před importem odstranit tyto skupiny" (DelL, DelV, DelM, DelO, DelU).
    virtual bool DeleteGroup(TCardGroup Group) const = 0;
    // "Přes sklad budou vedeny tyto skupiny" (SklL, SklV, SklM, SklO); procedures have none.
    virtual bool StoreGroup(TCardGroup Group) const = 0;
};

class TImpVarianta : public TImport {
public:
    // The engine on the two aliases (this creates or empties "Import.txt" in the current
    // directory) and the job's lookup lists. MainForm must outlive the job.
    TImpVarianta(const QString& SourceAlias, const QString& DestAlias, const TImportOptions& MainForm);
    ~TImpVarianta() override;

    // Set by the main window before Execute.
    QString FileName;          // the source table's file name with its extension
    int SupplierID = -1;       // ID_PARTNER of the chosen supplier; -1: none
    bool NoVat = false;        // "Nepoužívat DPH (DPH = 0)"
    bool VatPayer = false;     // the facility pays VAT (the window's "Importovat ceny s DPH" unticked)
    bool CatalogPrices = false; // "Použít katalogové ceny"

    // Runs the steps; always returns False (the counters hold the results).
    bool Execute() override;

    // Raises an Exception naming the table file at Path and the reason when it cannot be
    // opened as a table on SourceAlias (whose folder must be the file's): a missing file, a
    // folder, a file without the extension .DBF or .DB, a file that is no table or a damaged
    // one. Checked before a job is made, so that
    // nothing is written for a source that cannot be read.
    static void CheckSource(const QString& SourceAlias, const QString& Path);

    void DeleteGroups();
    void ImportManufacturers();
    void ImportCards();
    void ImportSupplierCodes();
    void ImportPrices();
    void FinishImport();

    // The highest value of Field in Table, at least 1.
    int GetMaxID(const QString& Field, const QString& Table);

    // Every step that failed before or outside the engine's preparation (a missing store
    // "Hlavní" or price list "Ordinace", a lookup query or a statement that failed): the
    // step's caption, ": " and the message. The engine counts each with the initialisation
    // errors and logs it.
    QStringList StepErrors;

private:
    // Per-field callbacks of the engine (Handled starts True; fields a rule does not treat
    // are handed back to the engine's copy and defaults).
    void ManufacturerField(Field* DestField, DataSet* Source, bool& Handled);
    void CardField(Field* DestField, DataSet* Source, bool& Handled);
    void SupplierCodeField(Field* DestField, DataSet* Source, bool& Handled);
    void PriceField(Field* DestField, DataSet* Source, bool& Handled);

    // Vetoes the current row (Logged: a "Přeskočeno" line and a count); it adds nothing to
    // the run's codes and names.
    void Veto(bool Logged);
    // Adds the previous row's code and name to the run's codes and names when the engine
    // stored it (no veto, no failed save), then starts the next row afresh.
    void StartRow();
    // Runs the prepared engine over the source table with Rule treating each field. A rule
    // that fails vetoes its row quietly before the engine counts and logs the failure as a
    // conversion error, so that no half-filled row is stored. The run's codes and names hold
    // only within the step.
    void CopyRows(void (TImpVarianta::*Rule)(Field*, DataSet*, bool&));

    void CardRowFilter(DataSet* Source);
    void CardGroupRule(Field* DestField);
    void CardVatRule();
    void CardUnitRule(Field* DestField, Field* Unit, int NameColumn);
    void ComputePrice();
    void UpdatePriceOnly();
    void RunStep(const QString& Caption, void (TImpVarianta::*StepFn)());
    void LoadPriceList();
    // "select * from " + the source table, its file name quoted as a name.
    QString SourceSql(const QString& Columns = QStringLiteral("*")) const;
    // The card code a source row stands for, as the card is stored: trimmed KOD_SUKL, or
    // trimmed OBJ_KOD when KOD_SUKL is "0" or empty, cut to the width of VARIANTA.VARIANTA.
    // KOD_SUKL must exist.
    QString CardKey(DataSet* Source, Field* ObjKod) const;
    // Reads the width of the card code column from the database (for CardKey).
    void ReadCardCodeWidth();
    // Characters a text column of the destination holds.
    int ColumnWidth(const QString& TableName, const QString& Column) const;
    // The order code of a source row as VARIANTA_PARTNER stores it: trimmed OBJ_KOD, cut to
    // the width of OBJEDNACI_KOD.
    QString OrderCodeKey(Field* ObjKod) const;

    const TImportOptions& MainForm;
    std::unique_ptr<TQELLookupList> LookupA;
    std::unique_ptr<TQELLookupList> LookupB;
    std::unique_ptr<TQELLookupList> LookupC;
    std::unique_ptr<TQELLookupList> LookupD;
    std::unique_ptr<Query> WorkQuery;   // the deletions, the price-only updates, the finish

    // The source columns and destination fields of the running step, found by name at its
    // first row (nullptr where the table has none).
    struct TRunColumns;
    std::unique_ptr<TRunColumns> Cols;

    // Codes and names of cards (and order codes) that this run has already stored, in the
    // case-insensitive form of the lookups: a repeated row of the same table is then treated
    // like an existing card instead of creating a duplicate. A row counts only once the
    // engine has posted it; a row whose save failed leaves no card and blocks nothing.
    TTextSet RunCodes;   // the codes and names stored in this run, as RunKey gives them
    TTextSet RunNames;
    QString RowCode;   // what the current row adds to RunCodes / RunNames once it is stored
    QString RowName;
    int RowSaveErrors = 0;   // the engine's save errors when the current row began
    bool RowVetoed = false;
    int CardCodeWidth = 0;   // characters of VARIANTA.VARIANTA; 0: not known, no cut
    int OrderCodeWidth = 0;  // characters of VARIANTA_PARTNER.OBJEDNACI_KOD; 0: no cut

    // Values of the price step, read once at its start.
    int StoreID = 0;
    int PriceListID = 0;
    double Discount = 0;
    int ValuationID = 0;
    QString Valuation;
    int Tolerance = 0;
    unsigned char RoundStyle = 0;
    unsigned char RoundStep = 0;
    // The card found for the current price row: code, ID, unit ratio, store flag, selling VAT.
    QVariant CardRatio;
    QString CardUseStore;
    QVariant CardVat;
    int CardID = 0;
};
