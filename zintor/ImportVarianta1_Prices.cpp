// The supplier-code and price steps of the card import.

#include "zintor/ImportVarianta1.h"

#include "foundation/QEL_String_Utilities.h"
#include "foundation/QEL_System_Utilities.h"
#include "platform/db/Database.h"
#include "zintor/ImportVarianta1_Columns.h"

namespace {

// A number the step cannot do without: Null (or no number at all) raises, naming the column.
double RequiredNumber(const QVariant& value, const QString& what)
{
    bool ok = false;
    const double d = IsNullValue(value) ? 0 : value.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("Hodnota '%1' není vyplněna číslem").arg(what));
    return d;
}

int RequiredInt(const QVariant& value, const QString& what)
{
    return int(std::llround(RequiredNumber(value, what)));
}

// A number as SQL text: full precision, in the exponent form that Firebird reads as a double.
QString SqlNumber(double value)
{
    return QString::number(value, 'e', 16);
}

} // namespace

void TImpVarianta::ImportSupplierCodes()
{
    BeginStep(QStringLiteral("Dodavatelské kódy"), 0);
    TClearLists clear({DestLookup.get(), LookupA.get(), LookupB.get()});
    DestLookup->Load(QStringLiteral("VARIANTA"), QStringLiteral("select VARIANTA, ID_VARIANTA from VARIANTA where ID_VARIANTA>0"));
    LookupA->Load(QStringLiteral("OBJEDNACI_KOD"), QStringLiteral("select OBJEDNACI_KOD, ID_PARTNER from VARIANTA_PARTNER"));
    LookupB->Load(QStringLiteral("ID_PARTNER"), QStringLiteral("select ID_PARTNER, PARTNER from PARTNER where ID_PREDEK=-3"));
    ReadCardCodeWidth();
    OrderCodeWidth = ColumnWidth(QStringLiteral("VARIANTA_PARTNER"), QStringLiteral("OBJEDNACI_KOD"));

    Table->SetDestination(QStringLiteral("VARIANTA_PARTNER"));
    Table->ClearMappings();
    Table->Defaults.Add(QStringLiteral("AKTIVNI"), QStringLiteral("A"));
    Table->Defaults.Add(QStringLiteral("PORADI"), QStringLiteral("1"));
    Table->Defaults.Add(QStringLiteral("TYP_KODU"), QStringLiteral("kód dodavatele"));
    Table->Mapping << QStringLiteral("OBJEDNACI_KOD=OBJ_KOD");
    Table->SetSource(SourceSql());
    CopyRows(&TImpVarianta::SupplierCodeField);
}

void TImpVarianta::SupplierCodeField(Field* DestField, DataSet* Source, bool& Handled)
{
    Handled = true;
    Cols->Bind(DestField, Source);
    if (DestField->index() == 0) {
        // An order code that is missing, or recorded already (for any supplier, or by an
        // earlier row of this table), as the column holds it.
        StartRow();
        Field* order = Cols->Src(sOBJ_KOD);
        const QString code = OrderCodeKey(order);
        if (!order || code.isEmpty() || LookupA->Find(code) || RunCodes.contains(RunKey(code))) {
            Veto(true);
            return;
        }
        RowCode = RunKey(code);
    }
    switch (Cols->Role(DestField)) {
    case dID_VARIANTA: {
        const QString key = CardKey(Source, Cols->Src(sOBJ_KOD));
        if (key.isEmpty() || !DestLookup->Find(key)) {
            Veto(true);
            return;
        }
        DestField->setValue(DestLookup->GetValue(1));
        break;
    }
    case dID_PARTNER:
        if (!LookupB->Find(QString::number(SupplierID))) {
            Veto(true);   // not a supplier (partners with ID_PREDEK -3)
            return;
        }
        DestField->setValue(SupplierID);
        Cols->Dest(dPARTNER).setValue(LookupB->GetValue(1));
        break;
    default:
        Handled = false;
    }
}

void TImpVarianta::LoadPriceList()
{
    LookupA->Load(QStringLiteral("SKLAD"), QStringLiteral("select SKLAD, ID_SKLAD, ID_METODA_VYSKLADNENI, ID_METODA_OCENENI from SKLAD where SKLAD='Hlavní'"));
    LookupA->Find(QStringLiteral("Hlavní"));
    StoreID = RequiredInt(LookupA->GetValue(1), QStringLiteral("SKLAD.ID_SKLAD"));
    LookupA->Clear();

    LookupB->Load(QStringLiteral("CENIK"), QStringLiteral("select CENIK, ID_CENIK, RABAT, ID_ZPUSOB_OCENENI, ZPUSOB_OCENENI, TOLERANCE, "
                                                          "ID_ZPUSOB_ZAOKROUHLOVANI, ID_RADY_ZAOKROUHLOVANI from CENIK where CENIK='Ordinace'"));
    LookupB->Find(QStringLiteral("Ordinace"));
    PriceListID = RequiredInt(LookupB->GetValue(1), QStringLiteral("CENIK.ID_CENIK"));
    Discount = RequiredNumber(LookupB->GetValue(2), QStringLiteral("CENIK.RABAT"));
    ValuationID = RequiredInt(LookupB->GetValue(3), QStringLiteral("CENIK.ID_ZPUSOB_OCENENI"));
    Valuation = LookupB->GetValue(4).toString();
    try {
        Tolerance = RequiredInt(LookupB->GetValue(5), QStringLiteral("CENIK.TOLERANCE"));
    } catch (const Exception&) {
        Tolerance = 0;
    }
    RoundStyle = static_cast<unsigned char>(RequiredInt(LookupB->GetValue(6), QStringLiteral("CENIK.ID_ZPUSOB_ZAOKROUHLOVANI")) & 0xFF);
    RoundStep = static_cast<unsigned char>(RequiredInt(LookupB->GetValue(7), QStringLiteral("CENIK.ID_RADY_ZAOKROUHLOVANI")) & 0xFF);
    LookupB->Clear();
}

void TImpVarianta::ImportPrices()
{
    BeginStep(QStringLiteral("Cena"), 0);
    TClearLists clear({DestLookup.get(), LookupA.get(), LookupB.get()});
    DestLookup->Load(QStringLiteral("VARIANTA"),
                     QStringLiteral("select VARIANTA, ID_VARIANTA, PREVOD_JEDNOTEK, USE_SKLAD, DPH_PRODEJ from VARIANTA where ID_VARIANTA>0"));
    LoadPriceList();
    ReadCardCodeWidth();

    Table->SetDestination(QStringLiteral("VARIANTA_CENIK"));
    Table->ClearMappings();
    Table->Defaults.Add(QStringLiteral("ID_SKLAD"), -1);
    Table->Defaults.Add(QStringLiteral("SKLAD"), QStringLiteral("Nepoužit"));
    Table->Defaults.Add(QStringLiteral("REZIE"), 0);
    Table->SetSource(SourceSql());
    CopyRows(&TImpVarianta::PriceField);
}

void TImpVarianta::PriceField(Field* DestField, DataSet* Source, bool& Handled)
{
    Handled = true;
    Cols->Bind(DestField, Source);
    if (DestField->index() == 0) {
        StartRow();
        // Rows without a price leave no trace.
        if (Field* price = Cols->Src(sCENA); price && price->asFloat() == 0) {
            Veto(false);
            return;
        }
    }
    switch (Cols->Role(DestField)) {
    case dID_VARIANTA: {
        const QString key = CardKey(Source, Cols->Src(sOBJ_KOD));
        if (key.isEmpty() || !DestLookup->Find(key)) {
            Veto(true);
            return;
        }
        CardID = DestLookup->GetValue(1).toInt();
        CardRatio = DestLookup->GetValue(2);
        CardUseStore = DestLookup->GetValue(3).toString();
        CardVat = DestLookup->GetValue(4);
        if (!MainForm.PricesOnly()) {
            DestField->setValue(CardID);
        } else if (VatPayer) {
            Veto(false);   // a VAT payer's prices are not refreshed
        } else {
            // The engine never inserts a row in this mode: the row is vetoed first, so a
            // failing update is counted as the row's conversion error and leaves nothing.
            Veto(false);
            UpdatePriceOnly();
        }
        break;
    }
    case dID_CENIK:
        DestField->setValue(PriceListID);
        Cols->Dest(dCENIK).setValue(QStringLiteral("Ordinace"));
        Cols->Dest(dID_ZPUSOB_OCENENI).setValue(ValuationID);
        Cols->Dest(dZPUSOB_OCENENI).setValue(Valuation);
        Cols->Dest(dTOLERANCE).setValue(Tolerance);
        Cols->Dest(dVYCHOZI_RABAT).setValue(Discount);
        Cols->Dest(dRABAT).setValue(Discount);
        break;
    case dID_SKLAD: {
        bool mainStore = false;
        if (Field* store = Cols->Src(sID_SKLAD))
            mainStore = store->asInteger() >= 0;
        else
            mainStore = CardUseStore == u"A";
        if (mainStore) {
            DestField->setValue(StoreID);
            Cols->Dest(dSKLAD).setValue(QStringLiteral("Hlavní"));
        }
        break;
    }
    case dCENA_NAKUP:
        ComputePrice();
        break;
    default:
        Handled = false;
    }
}

void TImpVarianta::ComputePrice()
{
    Field& purchase = Cols->Dest(dCENA_NAKUP);
    double difference = 0;
    auto round = [&](double value) { return double(RoundMoney(RoundStyle, RoundStep, difference, value)); };

    if (Cols->Has(sRABAT) && Cols->Has(sCENA_BEZ) && Cols->Has(sCENA_S) && Cols->Has(sCENA_NAKUP)) {
        // A: the supplier's own figures, taken as they are.
        Cols->Dest(dVYCHOZI_RABAT).setValue(Cols->Src(sRABAT)->value());
        Cols->Dest(dCENA).setValue(Cols->Src(sCENA_BEZ)->value());
        Cols->Dest(dCENA_S_DPH).setValue(Cols->Src(sCENA_S)->value());
        purchase.setValue(Cols->Src(sCENA_NAKUP)->value());
    } else if (Field* vatField = Cols->Src(sDPH)) {
        // B: purchase price from the catalogue or action price, selling price by the discount.
        double base = Cols->Need(sCENA).asFloat();
        if (!CatalogPrices)
            if (Field* action = Cols->Src(sCE_PRO_AKT); action && action->asFloat() > 0)
                base = action->asFloat();   // only a product on action has an action price
        const double vat = vatField->asFloat();
        const double cost = VatPayer ? base : base + base / 100 * vat;
        purchase.setValue(cost);
        const double price = cost + cost / 100 * Cols->Dest(dVYCHOZI_RABAT).asFloat();
        Cols->Dest(dCENA).setValue(price);
        Cols->Dest(dCENA_S_DPH).setValue(VatPayer && vat > 0 ? price + price / 100 * vat : price);
    } else if (Field* sellingVat = Cols->Src(sDPH_PRODEJ)) {
        // C: selling price per issue unit by the price list's discount and rounding.
        const double cena = Cols->Need(sCENA).asFloat();
        purchase.setValue(VatPayer || sellingVat->isNull() ? cena : cena + cena / 100 * sellingVat->asFloat());
        const double ratio = RequiredNumber(CardRatio, QStringLiteral("VARIANTA.PREVOD_JEDNOTEK"));
        if (ratio == 0)
            throw EDatabaseError(QStringLiteral("Karta %1 má nulový převod jednotek").arg(CardID));
        const double price = round(cena * (Discount / 100 + 1) / ratio);
        Cols->Dest(dCENA).setValue(price);
        if (VatPayer)
            Cols->Dest(dCENA_S_DPH).setValue(round(price + price / 100 * RequiredNumber(CardVat, QStringLiteral("VARIANTA.DPH_PRODEJ"))));
        else
            Cols->Dest(dCENA_S_DPH).setValue(round(price));
    }
    // D: no figures to go by; the purchase price stays empty.
}

void TImpVarianta::UpdatePriceOnly()
{
    WorkQuery->close();
    WorkQuery->setSql(QStringLiteral("select * from VARIANTA_CENIK where ID_VARIANTA=") + QString::number(CardID)
                      + QStringLiteral(" and ID_CENIK=") + QString::number(PriceListID));
    WorkQuery->open();
    if (WorkQuery->eof()) {
        WorkQuery->close();
        return;   // the card has no price in the list
    }
    const double cena = Cols->Need(sCENA).asFloat();
    const QVariant stored = WorkQuery->fieldByName(QStringLiteral("CENA_NAKUP")).value();
    if (!IsNullValue(stored) && stored.toDouble() == cena) {
        WorkQuery->close();
        return;
    }
    // A row entered without a default discount (the column may be empty) has none: 0 %.
    const QVariant storedDiscount = WorkQuery->fieldByName(QStringLiteral("VYCHOZI_RABAT")).value();
    const double discount =
        IsNullValue(storedDiscount) ? 0 : RequiredNumber(storedDiscount, QStringLiteral("VARIANTA_CENIK.VYCHOZI_RABAT"));
    const int rowID = WorkQuery->fieldByName(QStringLiteral("ID_VARIANTA_CENIK")).asInteger();
    WorkQuery->close();
    const double ratio = RequiredNumber(CardRatio, QStringLiteral("VARIANTA.PREVOD_JEDNOTEK"));
    if (ratio == 0)
        throw EDatabaseError(QStringLiteral("Karta %1 má nulový převod jednotek").arg(CardID));

    double difference = 0;
    const double price = double(RoundMoney(RoundStyle, RoundStep, difference, cena * (discount / 100 + 1) / ratio));
    const double withVat = double(RoundMoney(RoundStyle, RoundStep, difference, price));
    WorkQuery->database().execute(QStringLiteral("update VARIANTA_CENIK set CENA_NAKUP=%1, CENA=%2, CENA_S_DPH=%3 where ID_VARIANTA_CENIK=%4")
                                      .arg(SqlNumber(cena), SqlNumber(price), SqlNumber(withVat), QString::number(rowID)));
}
