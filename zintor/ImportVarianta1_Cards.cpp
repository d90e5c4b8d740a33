// The manufacturer and card steps of the card import.

#include "zintor/ImportVarianta1.h"

#include "foundation/QEL_String_Utilities.h"
#include "zintor/ImportVarianta1_Columns.h"

#include "platform/db/Database.h"
#include "platform/db/Driver.h"

#include <cmath>

namespace {

// While cards are copied, the card generator is raised to the highest card number before each
// batch of cards is committed: a run cut short (the program killed) leaves no committed card
// whose number the practice's program would hand out again. The finish sets it exactly.
class GeneratorFollowsCards {
public:
    explicit GeneratorFollowsCards(Database& db) : db_(db)
    {
        db_.setBeforeCommit([](DriverConnection& connection) {
            connection.execute(QStringLiteral(
                "execute block as declare variable n bigint; begin "
                "n = coalesce((select max(ID_VARIANTA) from VARIANTA), 0); "
                "if (n > gen_id(GEN_VARIANTA, 0)) then n = gen_id(GEN_VARIANTA, n - gen_id(GEN_VARIANTA, 0)); end"));
        });
    }
    ~GeneratorFollowsCards() { db_.setBeforeCommit({}); }
    GeneratorFollowsCards(const GeneratorFollowsCards&) = delete;
    GeneratorFollowsCards& operator=(const GeneratorFollowsCards&) = delete;

private:
    Database& db_;
};

} // namespace

void TImpVarianta::ImportManufacturers()
{
    BeginStep(QStringLiteral("Výrobce"), 0);
    TClearLists clear({LookupD.get()});
    LookupD->Load(QStringLiteral("VYROBCE_NAZEV"), QStringLiteral("select upper(VYROBCE_NAZEV) as VYROBCE_NAZEV from VYROBCE"));

    Table->SetDestination(QStringLiteral("VYROBCE"));
    Table->ClearMappings();
    Table->SetSource(SourceSql(QStringLiteral("distinct VYR, VYR_NAZ")));
    CopyRows(&TImpVarianta::ManufacturerField);
}

void TImpVarianta::ManufacturerField(Field* DestField, DataSet* Source, bool& Handled)
{
    Handled = true;
    Cols->Bind(DestField, Source);
    if (DestField->index() == 0) {
        StartRow();
        // A manufacturer whose name the database knows already.
        if (Field* name = Cols->Src(sVYR_NAZ); name && LookupD->Find(SourceTrimmed(name).toUpper())) {
            Veto(true);
            return;
        }
    }
    switch (Cols->Role(DestField)) {
    case dVYROBCE_NAZEV: {
        const QString name = SourceTrimmed(Cols->Src(sVYR_NAZ));
        const QString code = SourceTrimmed(Cols->Src(sVYR));
        if (!Cols->Has(sVYR_NAZ) || name.isEmpty() || !Cols->Has(sVYR) || code.isEmpty()) {
            Veto(true);
            return;
        }
        Cols->Dest(dVYROBCE).setValue(code.left(10));
        DestField->setValue(name);
        break;
    }
    default:
        Handled = false;
    }
}

void TImpVarianta::ImportCards()
{
    BeginStep(QStringLiteral("Karta"), 0);
    TClearLists clear({DestLookup.get(), LookupA.get(), LookupB.get(), LookupC.get(), LookupD.get()});
    DestLookup->Load(QStringLiteral("MERNA_JEDNOTKA"), QStringLiteral("select MERNA_JEDNOTKA, ID_MERNA_JEDNOTKA from MERNA_JEDNOTKA"));
    LookupA->Load(QStringLiteral("VYROBCE"), QStringLiteral("select VYROBCE, VYROBCE_NAZEV from VYROBCE"));
    LookupB->Load(QStringLiteral("DPH"), QStringLiteral("select DPH, ID_DPH from DPH"));
    LookupC->Load(QStringLiteral("VARIANTA_NAZEV"), QStringLiteral("select VARIANTA_NAZEV from VARIANTA"));
    LookupD->Load(QStringLiteral("VARIANTA"), QStringLiteral("select VARIANTA from VARIANTA"));
    ReadCardCodeWidth();

    Table->SetDestination(QStringLiteral("VARIANTA"));
    Table->ClearMappings();
    Table->AutoNumberBase = GetMaxID(QStringLiteral("ID_VARIANTA"), QStringLiteral("VARIANTA"));
    TVariants& d = Table->Defaults;
    d.Add(QStringLiteral("ID_VARIANTA"), QVariant());   // running number after the highest card
    d.Add(QStringLiteral("OBLIBENE"), QStringLiteral("N"));
    d.Add(QStringLiteral("TYP"), 0);
    d.Add(QStringLiteral("ID_KLASIFIKACE_VYROBKU"), 1);
    d.Add(QStringLiteral("ID_ZARIZENI"), -1);
    d.Add(QStringLiteral("ID_ODDELENI"), -1);
    d.Add(QStringLiteral("ID_PRACOVISTE"), -1);
    d.Add(QStringLiteral("ID_ZALOZIL"), -1);
    d.Add(QStringLiteral("ID_MODIFIKOVAL"), -1);
    d.Add(QStringLiteral("USE_SKLAD"), QStringLiteral("N"));
    d.Add(QStringLiteral("PRAHOVA_HODNOTA_NULOVANI"), 1000);
    Table->Mapping << QStringLiteral("VARIANTA_NAZEV=NAZEV") << QStringLiteral("CAROVY_KOD=CAR_KOD");
    Table->SetSource(SourceSql());
    GeneratorFollowsCards follow(Table->DestTable().database());
    CopyRows(&TImpVarianta::CardField);
}

void TImpVarianta::CardRowFilter(DataSet* Source)
{
    StartRow();
    Field* kod = Cols->Src(sKOD_SUKL);
    if (!kod || SourceTrimmed(kod).isEmpty()) {
        Veto(true);
        return;
    }
    const bool procedure = Cols->Has(sSKUPINA) && SourceTrimmed(Cols->Src(sSKUPINA)) == u"Úkon";
    // The code and the name the card would be stored under; cards this run stored count as
    // existing ones.
    const QString code = CardKey(Source, Cols->Src(sOBJ_KOD));
    const QString name = TrimBlanks(Cols->Need(sNAZEV).asString());
    const bool codeExists = !code.isEmpty() && (LookupD->Find(code) || RunCodes.contains(RunKey(code)));
    const bool nameExists = LookupC->Find(name) || RunNames.contains(RunKey(name));
    // A new code needs a new name; an existing code is taken again only by a procedure with
    // a new name.
    if (nameExists || (codeExists && !procedure)) {
        Veto(true);
        return;
    }
    if (!code.isEmpty() && !codeExists)
        RowCode = RunKey(code);
    RowName = RunKey(name);
}

void TImpVarianta::CardField(Field* DestField, DataSet* Source, bool& Handled)
{
    Handled = true;
    Cols->Bind(DestField, Source);
    if (DestField->index() == 0) {
        CardRowFilter(Source);
        if (RowVetoed)
            return;
    }
    switch (Cols->Role(DestField)) {
    case dVARIANTA: {
        const QString code = SourceText(Cols->Src(sKOD_SUKL));
        const QString trimmed = TrimBlanks(code);
        if ((!code.isEmpty() && trimmed != u"0")
            || (trimmed == u"0" && Cols->Has(sOBJ_KOD) && !SourceText(Cols->Src(sOBJ_KOD)).isEmpty())) {
            DestField->setValue(CardKey(Source, Cols->Src(sOBJ_KOD)));
        } else if (!(Cols->Has(sSKUPINA) && SourceTrimmed(Cols->Src(sSKUPINA)) == u"Úkon")) {
            Veto(true);
        }
        // (A procedure may stay without a code.)
        break;
    }
    case dID_PREDEK:
        CardGroupRule(DestField);
        break;
    case dID_DPH_NAKUP:
        CardVatRule();
        break;
    case dID_MERNA_JEDNOTKA_SK:
        if (Field* unit = Cols->Src(sMJ_SKLAD))
            CardUnitRule(DestField, unit, dMERNA_JEDNOTKA_SK);
        else
            Handled = false;
        break;
    case dID_MERNA_JEDNOTKA_VY:
        if (Field* unit = Cols->Src(sMJ_VYDEJ))
            CardUnitRule(DestField, unit, dMERNA_JEDNOTKA_VY);
        else
            Handled = false;
        break;
    case dVYROBCE:
        if (Field* maker = Cols->Src(sVYR)) {
            if (LookupA->Find(SourceTrimmed(maker)))
                DestField->setValue(LookupA->GetValue(0));
        } else {
            Handled = false;
        }
        break;
    case dPREVOD_JEDNOTEK: {
        Field* ratio = Cols->Src(sPREVOD);
        // Rounded half to even, as the system rounds.
        if (ratio && std::nearbyint(ratio->asFloat()) > 0)
            DestField->setValue(ratio->value());
        else
            DestField->setValue(1);
        break;
    }
    default:
        Handled = false;
    }
}

void TImpVarianta::CardGroupRule(Field* DestField)
{
    TCardGroup group = TCardGroup::Other;
    if (Field* g = Cols->Src(sSKUPINA); g && !SourceTrimmed(g).isEmpty())
        group = CardGroupOf(SourceText(g));
    const TCardGroupInfo& info = CardGroupInfo(group);
    DestField->setValue(info.ParentID);
    Cols->Dest(dPREDEK).setValue(QString::fromUtf8(info.Name));
    if (info.HasStoreOption && MainForm.StoreGroup(group))
        Cols->Dest(dUSE_SKLAD).setValue(QStringLiteral("A"));

    // The type of vaccines and drugs; both columns are read by name, so a table without
    // them fails here.
    auto isMark = [this](TSrc c, const char16_t* mark) { return Cols->Need(c).asString() == mark; };
    if (group == TCardGroup::Vaccines) {
        const int typ = isMark(sVZTEKLINA, u"A") ? 3 : isMark(sODCERVENI, u"A") ? 2 : 1;
        Cols->Dest(dTYP).setValue(typ);
    } else if (group == TCardGroup::Drugs) {
        if (isMark(sVZTEKLINA, u"A"))
            Cols->Dest(dTYP).setValue(3);
        else if (isMark(sODCERVENI, u"A"))
            Cols->Dest(dTYP).setValue(2);
        else if (isMark(sVZTEKLINA, u"O"))
            Cols->Dest(dTYP).setValue(1);
    }
}

void TImpVarianta::CardVatRule()
{
    auto write = [this](const QVariant& purchaseID, const QVariant& sellingID, const QVariant& sellingRate) {
        Cols->Dest(dID_DPH_NAKUP).setValue(purchaseID);
        Cols->Dest(dID_DPH_PRODEJ).setValue(sellingID);
        Cols->Dest(dDPH_PRODEJ).setValue(sellingRate);
    };
    if (!NoVat && (Cols->Has(sDPH) || Cols->Has(sDPH_NAKUP))) {
        if (Cols->Has(sDPH)) {
            if (LookupB->Find(SourceText(Cols->Src(sDPH)))) {
                const QVariant id = LookupB->GetValue(1);
                write(id, id, LookupB->GetValue(0));
            }
        } else if (LookupB->Find(SourceText(Cols->Src(sDPH_NAKUP)))) {
            const QVariant purchaseID = LookupB->GetValue(1);
            QVariant sellingID = purchaseID;
            QVariant sellingRate = LookupB->GetValue(0);
            if (Cols->Has(sDPH_PRODEJ) && LookupB->Find(SourceText(Cols->Src(sDPH_PRODEJ)))) {
                sellingID = LookupB->GetValue(1);
                sellingRate = LookupB->GetValue(0);
            }
            write(purchaseID, sellingID, sellingRate);
        }
    } else if (LookupB->Find(QStringLiteral("0"))) {
        const QVariant id = LookupB->GetValue(1);
        write(id, id, LookupB->GetValue(0));
    }
}

void TImpVarianta::CardUnitRule(Field* DestField, Field* Unit, int NameColumn)
{
    if (DestLookup->Find(SourceTrimmed(Unit))) {
        DestField->setValue(DestLookup->GetValue(1));
        Cols->Dest(TDst(NameColumn)).setValue(DestLookup->GetValue(0));
    } else {
        DestField->setValue(-1);
    }
}
