#pragma once
// The columns the card import's callbacks read and write, found by name once per run (at the
// first callback) instead of per row and field.

#include "zintor/ImportVarianta1.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"

#include <array>
#include <vector>

// Source columns of the supplier product table.
enum TSrc {
    sKOD_SUKL, sNAZEV, sSKUPINA, sVZTEKLINA, sODCERVENI, sOBJ_KOD, sVYR, sVYR_NAZ, sMJ_SKLAD,
    sMJ_VYDEJ, sPREVOD, sDPH, sDPH_NAKUP, sDPH_PRODEJ, sCENA, sCE_PRO_AKT, sRABAT, sCENA_BEZ,
    sCENA_S, sCENA_NAKUP, sID_SKLAD,
    sCount
};

// Destination columns that a rule treats or writes.
enum TDst {
    dNone = -1,
    dVYROBCE, dVYROBCE_NAZEV,
    dVARIANTA, dID_PREDEK, dPREDEK, dUSE_SKLAD, dTYP, dID_DPH_NAKUP, dID_DPH_PRODEJ, dDPH_PRODEJ,
    dID_MERNA_JEDNOTKA_SK, dMERNA_JEDNOTKA_SK, dID_MERNA_JEDNOTKA_VY, dMERNA_JEDNOTKA_VY,
    dPREVOD_JEDNOTEK,
    dID_VARIANTA, dID_PARTNER, dPARTNER,
    dID_CENIK, dCENIK, dID_ZPUSOB_OCENENI, dZPUSOB_OCENENI, dTOLERANCE, dVYCHOZI_RABAT, dRABAT,
    dID_SKLAD, dSKLAD, dCENA_NAKUP, dCENA, dCENA_S_DPH,
    dCount
};

struct TImpVarianta::TRunColumns {
    // Forgets the previous run's datasets; the next callback binds again.
    void Reset() { Bound = false; }

    void Bind(Field* DestField, DataSet* Source)
    {
        if (Bound)
            return;
        static const std::array<const char*, sCount> sourceNames{
            "KOD_SUKL", "NAZEV", "SKUPINA", "VZTEKLINA", "ODCERVENI", "OBJ_KOD", "VYR", "VYR_NAZ",
            "MJ_SKLAD", "MJ_VYDEJ", "PREVOD", "DPH", "DPH_NAKUP", "DPH_PRODEJ", "CENA", "CE_PRO_AKT",
            "RABAT", "CENA_BEZ", "CENA_S", "CENA_NAKUP", "ID_SKLAD"};
        static const std::array<const char*, dCount> destNames{
            "VYROBCE", "VYROBCE_NAZEV",
            "VARIANTA", "ID_PREDEK", "PREDEK", "USE_SKLAD", "TYP", "ID_DPH_NAKUP", "ID_DPH_PRODEJ",
            "DPH_PRODEJ", "ID_MERNA_JEDNOTKA_SK", "MERNA_JEDNOTKA_SK", "ID_MERNA_JEDNOTKA_VY",
            "MERNA_JEDNOTKA_VY", "PREVOD_JEDNOTEK",
            "ID_VARIANTA", "ID_PARTNER", "PARTNER",
            "ID_CENIK", "CENIK", "ID_ZPUSOB_OCENENI", "ZPUSOB_OCENENI", "TOLERANCE", "VYCHOZI_RABAT",
            "RABAT", "ID_SKLAD", "SKLAD", "CENA_NAKUP", "CENA", "CENA_S_DPH"};
        SourceSet = Source;
        for (int i = 0; i < sCount; ++i)
            Sources[size_t(i)] = Source->findField(QString::fromLatin1(sourceNames[size_t(i)]));
        DataSet* dest = DestField->dataSet();
        Dests.fill(nullptr);
        Roles.assign(size_t(dest->fieldCount()), dNone);
        for (int i = 0; i < dest->fieldCount(); ++i) {
            Field* f = dest->field(i);
            for (int r = 0; r < dCount; ++r)
                if (f->fieldName().compare(QLatin1String(destNames[size_t(r)]), Qt::CaseInsensitive) == 0) {
                    Roles[size_t(i)] = TDst(r);
                    if (!Dests[size_t(r)])
                        Dests[size_t(r)] = f;
                    break;
                }
        }
        DestNames = &destNames;
        SourceNames = &sourceNames;
        Bound = true;
    }

    TDst Role(const Field* DestField) const { return Roles[size_t(DestField->index())]; }
    // The source column, or nullptr when the table has none.
    Field* Src(TSrc c) const { return Sources[size_t(c)]; }
    bool Has(TSrc c) const { return Sources[size_t(c)] != nullptr; }
    // A source column the rule reads by name: its absence raises the dataset's error naming it.
    Field& Need(TSrc c) const
    {
        if (Field* f = Sources[size_t(c)])
            return *f;
        return SourceSet->fieldByName(QString::fromLatin1((*SourceNames)[size_t(c)]));
    }
    // A destination field a rule writes; the table must have it.
    Field& Dest(TDst d) const
    {
        if (Field* f = Dests[size_t(d)])
            return *f;
        throw EDatabaseError(QStringLiteral("Položka '%1' nebyla nalezena").arg(QLatin1String((*DestNames)[size_t(d)])));
    }

private:
    bool Bound = false;
    DataSet* SourceSet = nullptr;
    std::array<Field*, sCount> Sources{};
    std::array<Field*, dCount> Dests{};
    std::vector<TDst> Roles;
    const std::array<const char*, dCount>* DestNames = nullptr;
    const std::array<const char*, sCount>* SourceNames = nullptr;
};

namespace ImportVarianta1 {
// The field's text as it is read (no trimming; empty for a missing column), and trimmed as
// the system trims.
QString SourceText(const Field* f);
QString SourceTrimmed(const Field* f);
// The case-insensitive form under which the run remembers the codes and names it stored.
QString RunKey(const QString& Text);
} // namespace ImportVarianta1
using namespace ImportVarianta1;

// Empties a step's lookup lists when the step ends, also when it fails.
class TClearLists {
public:
    explicit TClearLists(std::vector<TQELLookupList*> lists) : Lists(std::move(lists)) {}
    ~TClearLists()
    {
        for (TQELLookupList* l : Lists)
            l->Clear();
    }
    TClearLists(const TClearLists&) = delete;
    TClearLists& operator=(const TClearLists&) = delete;

private:
    std::vector<TQELLookupList*> Lists;
};
