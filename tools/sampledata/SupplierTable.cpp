#include "tools/sampledata/SupplierTable.h"

#include "platform/Exception.h"
#include "tools/sampledata/CzechText.h"
#include "tools/sampledata/SampleRandom.h"

#include <QFileInfo>
#include <cmath>
#include <iterator>

namespace sampledata {

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

double cents(double value) { return std::round(value * 100) / 100; }

// One product as the columns describe it; Null members are empty fields.
struct Product {
    QVariant code, name, vat, group, rabies, deworming, orderCode, barcode, maker, makerName, storeUnit, issueUnit,
        ratio, price, purchaseVat, sellingVat, actionPrice, catalogPrice, discount, priceWithout, priceWith,
        purchasePrice, store;
};

enum class Category { Drug, Vaccine, Material, Other, Procedure };

struct Catalogue {
    Category category;
    const char* const* items;
    int size;
};

const Catalogue kCatalogues[] = {
    {Category::Drug, czech::kDrugs, int(std::size(czech::kDrugs))},
    {Category::Vaccine, czech::kVaccines, int(std::size(czech::kVaccines))},
    {Category::Material, czech::kMaterials, int(std::size(czech::kMaterials))},
    {Category::Other, czech::kOtherItems, int(std::size(czech::kOtherItems))},
    {Category::Procedure, czech::kProcedures, int(std::size(czech::kProcedures))},
};

const char* const kProcedureKinds[] = {"pes", "kočka", "kůň", "skot", "prase", "ovce", "králík", "exot", "pták"};

int productCount()
{
    int total = 0;
    for (const Catalogue& catalogue : kCatalogues)
        total += catalogue.size;
    return total;
}

// A code of at most 5 characters, distinct for every row number.
QString productCode(qint64 number)
{
    if (number < 10000)
        return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    return QStringLiteral("Z") + QString::number(number, 36).toUpper().rightJustified(4, QLatin1Char('0'));
}

double ratioOf(const char* packing)
{
    const QString text = QString::fromLatin1(packing);
    if (text.endsWith(QLatin1String(" kg")))
        return 1;
    return text.section(QLatin1Char(' '), 0, 0).toDouble();
}

void setPrices(Product& p, double price, int vat, SampleRandom& rng)
{
    p.price = price;
    p.vat = vat;
    p.purchaseVat = vat;
    p.sellingVat = vat;
    p.actionPrice = rng.chance(0.25) ? QVariant(cents(price * 0.85)) : QVariant();
    p.catalogPrice = cents(price * 1.2);
    const double discount = rng.chance(0.5) ? 10 : 15;
    p.discount = discount;
    p.purchasePrice = price;
    p.priceWithout = cents(price * (1 + discount / 100));
    p.priceWith = cents(p.priceWithout.toDouble() * (1 + vat / 100.0));
    const qint64 store = rng.range(0, 2);
    p.store = store == 0 ? 0 : store == 1 ? -1 : 1;
}

Product regularProduct(quint32 seed, qint64 number)
{
    SampleRandom rng = SampleRandom::forEntity(seed, "supplier", number);
    const int products = productCount();
    const int packings = int(std::size(czech::kPackings));
    const qint64 combinations = qint64(products) * packings;
    // 7 shares no factor with the number of combinations, so the first ones are all different.
    const qint64 combination = ((number - 1) * 7 + 3) % combinations;
    const qint64 round = (number - 1) / combinations;
    int index = int(combination / packings);
    const int packing = int(combination % packings);
    const Catalogue* catalogue = kCatalogues;
    while (index >= catalogue->size) {
        index -= catalogue->size;
        ++catalogue;
    }
    const QString item = utf8(catalogue->items[index]);

    Product p;
    p.code = productCode(number);
    QString name = catalogue->category == Category::Procedure
        ? QStringLiteral("%1 (%2)").arg(item, utf8(kProcedureKinds[packing]))
        : QStringLiteral("%1 %2").arg(item, QString::fromLatin1(czech::kPackings[packing]));
    if (round > 0)
        name += QStringLiteral(" %1").arg(round + 1);
    p.name = name.left(50);

    const bool plain = rng.chance(0.15);   // a supplier that writes groups without accents
    int vat = 21;
    switch (catalogue->category) {
    case Category::Drug:
        p.group = plain ? QStringLiteral("Lek") : utf8("Lék");
        vat = 12;
        p.storeUnit = QStringLiteral("bal");
        p.issueUnit = QStringLiteral("ks");
        p.ratio = ratioOf(czech::kPackings[packing]);
        if (item.startsWith(QLatin1String("Drontal")) || item.startsWith(QLatin1String("Milbemax"))
            || item.startsWith(QLatin1String("Canikur")) || item.startsWith(QLatin1String("Advocate")))
            p.deworming = QStringLiteral("A");
        else if (rng.chance(0.25))
            p.rabies = QStringLiteral("O");
        break;
    case Category::Vaccine:
        p.group = plain ? QStringLiteral("Vakcina") : utf8("Vakcína");
        vat = 12;
        p.storeUnit = QStringLiteral("da");
        p.issueUnit = QStringLiteral("da");
        p.ratio = 1;
        if (item.contains(QLatin1String("Rabies")) || item.contains(QLatin1String("R ")) || item.endsWith(QLatin1String("4R")))
            p.rabies = QStringLiteral("A");
        break;
    case Category::Material:
        p.group = plain ? QStringLiteral("Material") : utf8("Materiál");
        p.storeUnit = rng.chance(0.5) ? QStringLiteral("bal") : QStringLiteral("ks");
        p.issueUnit = QStringLiteral("ks");
        p.ratio = p.storeUnit.toString() == QLatin1String("bal") ? ratioOf(czech::kPackings[packing]) : 1.0;
        break;
    case Category::Other:
        p.group = rng.chance(0.3) ? QVariant(QStringLiteral("Krmivo")) : QVariant(utf8("Ostatní"));
        vat = rng.chance(0.2) ? 15 : 21;
        p.storeUnit = QStringLiteral("ks");
        p.issueUnit = QStringLiteral("ks");
        p.ratio = 1;
        break;
    case Category::Procedure:
        p.group = plain ? QStringLiteral("Ukon") : utf8("Úkon");
        break;
    }
    if (p.ratio.isValid() && p.ratio.toDouble() <= 0)
        p.ratio = 1;
    if (catalogue->category != Category::Procedure && catalogue->category != Category::Other) {
        const auto& maker = czech::kManufacturers[rng.range(0, qint64(std::size(czech::kManufacturers)) - 1)];
        p.maker = utf8(maker[0]);
        p.makerName = utf8(maker[1]);
    }
    p.orderCode = rng.chance(0.1) ? QVariant() : QVariant(QStringLiteral("DOD-%1").arg(number, 6, 10, QLatin1Char('0')));
    p.barcode = catalogue->category == Category::Procedure || rng.chance(0.5)
        ? QVariant()
        : QVariant(QString::number(8590000000000LL + number * 104729LL % 9999999LL));
    // One draw per statement: the order in which a call's arguments are evaluated is not fixed.
    const double price = rng.money(15, 3000);
    if (rng.chance(0.05))
        vat = 0;
    setPrices(p, price, vat, rng);
    return p;
}

Product awkwardProduct(quint32 seed, int row)
{
    using namespace supplierrows;
    SampleRandom rng = SampleRandom::forEntity(seed, "supplier-awkward", row);
    Product p;
    p.code = QStringLiteral("9%1").arg(row, 4, 10, QLatin1Char('0'));
    p.name = utf8("Zvláštní položka %1").arg(row);
    p.group = utf8("Materiál");
    p.orderCode = QStringLiteral("ZV-%1").arg(row, 4, 10, QLatin1Char('0'));
    p.storeUnit = QStringLiteral("ks");
    p.issueUnit = QStringLiteral("ks");
    p.ratio = 1;
    p.maker = QStringLiteral("HARTMANN");
    p.makerName = utf8("Hartmann-Rico a.s.");
    setPrices(p, rng.money(10, 500), 21, rng);

    switch (row) {
    case kBlankCode: p.code = QVariant(); break;
    case kZeroCodeWithOrderCode:
        p.code = QStringLiteral("0");
        p.orderCode = QStringLiteral("  AV-77  ");
        break;
    case kZeroCodeWithoutOrderCode:
        p.code = QStringLiteral("0");
        p.orderCode = QVariant();
        break;
    case kZeroCodeProcedure:
        p.code = QStringLiteral("0");
        p.orderCode = QVariant();
        p.group = utf8("Úkon");
        p.name = utf8("Konzultace po telefonu");
        break;
    case kLowerCaseGroup: p.group = utf8("lék"); break;
    case kDrugMarkedO:
        p.group = utf8("Lék");
        p.rabies = QStringLiteral("O");
        break;
    case kDrugUnmarked: p.group = utf8("Lék"); break;
    case kRabiesVaccine:
        p.group = utf8("Vakcína");
        p.rabies = QStringLiteral("A");
        break;
    case kDewormingVaccine:
        p.group = utf8("Vakcína");
        p.deworming = QStringLiteral("A");
        break;
    case kUnknownUnit: p.storeUnit = QStringLiteral("tuba"); break;
    case kZeroRatio: p.ratio = 0.0; break;
    case kEmptyRatio: p.ratio = QVariant(); break;
    case kZeroPrice: p.price = 0.0; break;
    case kEmptyPrice: p.price = QVariant(); break;
    case kExistingCode:
        p.code = QStringLiteral("12345");
        p.name = utf8("Rimadyl 50 mg tbl. 20 nové balení");
        p.group = utf8("Lék");
        break;
    case kExistingName: p.name = utf8("Stříkačka 5 ml"); break;
    case kExistingCodeProcedure:
        p.code = QStringLiteral("UK001");
        p.group = utf8("Úkon");
        p.name = utf8("Klinické vyšetření rozšířené");
        break;
    case kTakenOrderCode: p.orderCode = QStringLiteral("AV-1001"); break;
    case kPriceReference:
        p.price = 100.0;
        p.vat = 21;
        p.purchaseVat = 21;
        p.sellingVat = 21;
        p.actionPrice = 80.0;
        p.catalogPrice = 120.0;
        p.ratio = 4.0;
        p.discount = 10.0;
        p.priceWithout = 110.0;
        p.priceWith = 133.1;
        p.purchasePrice = 100.0;
        break;
    case kUnknownSellingRate:
        p.purchaseVat = 21;
        p.sellingVat = 99;
        break;
    case kNewMakerFirst:
        p.maker = QStringLiteral("NOVOVET");
        p.makerName = QStringLiteral("Novovet s.r.o.");
        break;
    case kNewMakerSecond:
        p.maker = QStringLiteral("NOVOVET2");
        p.makerName = QStringLiteral("Novovet s.r.o.");
        break;
    case kExistingMaker:
        p.maker = QStringLiteral("ZOET");
        p.makerName = utf8("Zoetis Česká republika, s.r.o.");
        break;
    case kGroupsWithoutAccents: p.group = QStringLiteral("Lek"); break;
    }
    return p;
}

} // namespace

QVector<SupplierVariant> supplierVariants()
{
    QVector<SupplierVariant> variants;
    auto add = [&](const char* name, const char* description, auto change) {
        SupplierTableOptions options;
        change(options);
        variants.append({QString::fromLatin1(name), QString::fromUtf8(description), options});
    };
    add("dph", "DPH, CE_PRO_AKT and CENA_KL beside the described columns", [](SupplierTableOptions&) {});
    add("dph-nakup-prodej", "DPH_NAKUP and DPH_PRODEJ instead of DPH", [](SupplierTableOptions& o) {
        o.dph = false;
        o.dphNakupProdej = true;
        o.actionPrice = false;
    });
    add("price-case-a", "RABAT, CENA_BEZ, CENA_S and CENA_NAKUP", [](SupplierTableOptions& o) { o.priceCaseA = true; });
    add("id-sklad", "ID_SKLAD", [](SupplierTableOptions& o) { o.idSklad = true; });
    add("without-skupina", "no SKUPINA", [](SupplierTableOptions& o) { o.skupina = false; });
    add("without-vzteklina", "no VZTEKLINA and ODCERVENI, with drugs", [](SupplierTableOptions& o) { o.vzteklinaOdcerveni = false; });
    add("without-cena", "no CENA", [](SupplierTableOptions& o) {
        o.cena = false;
        o.actionPrice = false;
    });
    return variants;
}

SupplierTable::SupplierTable(const SupplierTableOptions& options) : options_(options)
{
    if (!(options_.scale > 0) || !std::isfinite(options_.scale))
        throw EInOutError(QStringLiteral("The scale factor must be above 0, not %1").arg(options_.scale));
    regular_ = qMax<qint64>(1, qint64(std::llround(60 * options_.scale)));

    columns_ << Column{QStringLiteral("KOD_SUKL"), 'A', 5, 0} << Column{QStringLiteral("NAZEV"), 'A', 50, 0};
    if (options_.dph)
        columns_ << Column{QStringLiteral("DPH"), 'I', 3, 0};
    if (options_.skupina)
        columns_ << Column{QStringLiteral("SKUPINA"), 'A', 10, 0};
    if (options_.vzteklinaOdcerveni)
        columns_ << Column{QStringLiteral("VZTEKLINA"), 'A', 1, 0} << Column{QStringLiteral("ODCERVENI"), 'A', 1, 0};
    columns_ << Column{QStringLiteral("OBJ_KOD"), 'A', 20, 0} << Column{QStringLiteral("CAR_KOD"), 'A', 30, 0}
             << Column{QStringLiteral("VYR"), 'A', 10, 0} << Column{QStringLiteral("VYR_NAZ"), 'A', 100, 0}
             << Column{QStringLiteral("MJ_SKLAD"), 'A', 10, 0} << Column{QStringLiteral("MJ_VYDEJ"), 'A', 10, 0}
             << Column{QStringLiteral("PREVOD"), 'N', 10, 3};
    if (options_.cena)
        columns_ << Column{QStringLiteral("CENA"), 'N', 12, 2};
    if (options_.dphNakupProdej)
        columns_ << Column{QStringLiteral("DPH_NAKUP"), 'I', 3, 0} << Column{QStringLiteral("DPH_PRODEJ"), 'I', 3, 0};
    if (options_.actionPrice)
        columns_ << Column{QStringLiteral("CE_PRO_AKT"), 'N', 12, 2} << Column{QStringLiteral("CENA_KL"), 'N', 12, 2};
    if (options_.priceCaseA)
        columns_ << Column{QStringLiteral("RABAT"), 'N', 6, 2} << Column{QStringLiteral("CENA_BEZ"), 'N', 12, 2}
                 << Column{QStringLiteral("CENA_S"), 'N', 12, 2} << Column{QStringLiteral("CENA_NAKUP"), 'N', 12, 2};
    if (options_.idSklad)
        columns_ << Column{QStringLiteral("ID_SKLAD"), 'I', 5, 0};
}

QVector<DbfField> SupplierTable::dbfFields() const
{
    QVector<DbfField> fields;
    for (const Column& column : columns_)
        fields << DbfField{column.name, column.type == 'A' ? 'C' : 'N', column.length, column.decimals, false};
    return fields;
}

QVector<ParadoxField> SupplierTable::paradoxFields() const
{
    QVector<ParadoxField> fields;
    for (const Column& column : columns_)
        fields << ParadoxField{column.name, column.type, column.type == 'A' ? column.length : 0};
    return fields;
}

qint64 SupplierTable::rowCount() const
{
    return regular_ + (options_.awkwardRows ? qint64(supplierrows::kCount) : 0);
}

QVector<QVariant> SupplierTable::row(qint64 number) const
{
    const qint64 awkward = options_.awkwardRows ? supplierrows::kCount : 0;
    const Product p = number <= awkward ? awkwardProduct(options_.seed, int(number))
                                        : regularProduct(options_.seed, number - awkward);
    QVector<QVariant> values;
    values.reserve(columns_.size());
    for (const Column& column : columns_) {
        const QString& n = column.name;
        QVariant value;
        if (n == QLatin1String("KOD_SUKL")) value = p.code;
        else if (n == QLatin1String("NAZEV")) value = p.name;
        else if (n == QLatin1String("DPH")) value = p.vat;
        else if (n == QLatin1String("SKUPINA")) value = p.group;
        else if (n == QLatin1String("VZTEKLINA")) value = p.rabies;
        else if (n == QLatin1String("ODCERVENI")) value = p.deworming;
        else if (n == QLatin1String("OBJ_KOD")) value = p.orderCode;
        else if (n == QLatin1String("CAR_KOD")) value = p.barcode;
        else if (n == QLatin1String("VYR")) value = p.maker;
        else if (n == QLatin1String("VYR_NAZ")) value = p.makerName;
        else if (n == QLatin1String("MJ_SKLAD")) value = p.storeUnit;
        else if (n == QLatin1String("MJ_VYDEJ")) value = p.issueUnit;
        else if (n == QLatin1String("PREVOD")) value = p.ratio;
        else if (n == QLatin1String("CENA")) value = p.price;
        else if (n == QLatin1String("DPH_NAKUP")) value = p.purchaseVat;
        else if (n == QLatin1String("DPH_PRODEJ")) value = p.sellingVat;
        else if (n == QLatin1String("CE_PRO_AKT")) value = p.actionPrice;
        else if (n == QLatin1String("CENA_KL")) value = p.catalogPrice;
        else if (n == QLatin1String("RABAT")) value = p.discount;
        else if (n == QLatin1String("CENA_BEZ")) value = p.priceWithout;
        else if (n == QLatin1String("CENA_S")) value = p.priceWith;
        else if (n == QLatin1String("CENA_NAKUP")) value = p.purchasePrice;
        else if (n == QLatin1String("ID_SKLAD")) value = p.store;
        // Numbers travel as int or double, texts as QString.
        if (value.isValid() && column.type == 'I')
            value = value.toInt();
        else if (value.isValid() && column.type == 'N')
            value = value.toDouble();
        values << value;
    }
    return values;
}

void SupplierTable::produce(const std::function<void(const QVector<QVariant>&)>& sink) const
{
    const qint64 rows = rowCount();
    for (qint64 number = 1; number <= rows; ++number)
        sink(row(number));
}

SupplierFormat SupplierTable::formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("dbf"))
        return SupplierFormat::Dbf;
    if (suffix == QLatin1String("db"))
        return SupplierFormat::Paradox;
    throw EInOutError(QStringLiteral("%1: a supplier table is a .DBF or a .DB file").arg(path));
}

qint64 SupplierTable::write(const QString& path) const
{
    return write(path, formatOf(path));
}

qint64 SupplierTable::write(const QString& path, SupplierFormat format) const
{
    if (format == SupplierFormat::Dbf) {
        DbfWriter::Options options;
        options.flavor = DbfWriter::Flavor::FoxBase;
        DbfWriter writer(path, dbfFields(), options);
        produce([&](const QVector<QVariant>& values) { writer.append(values); });
        writer.finish();
        return writer.rowCount();
    }
    ParadoxWriter writer(path, paradoxFields(), 1250);
    produce([&](const QVector<QVariant>& values) { writer.append(values); });
    writer.finish();
    return writer.rowCount();
}

} // namespace sampledata
