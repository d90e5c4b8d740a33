#include "zintor/Info.h"

#include "platform/ui/FormFont.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {

struct TColumn {
    const char16_t* Caption;
    int Width;
};

constexpr std::array<TColumn, 5> Columns{{
    {u"Název pole", 100},
    {u"Typ", 32},
    {u"Velikost", 50},
    {u"Vyžadované", 72},
    {u"Popis", 322},
}};

// The rows of the description; a row with empty first columns continues the one above.
constexpr const char16_t* Rows[][5] = {
    {u"KOD_SUKL", u"A", u"5", u"Ano", u"Kód SUKL"},
    {u"NAZEV", u"A", u"50", u"Ano", u"Název (pokud je více položek se stejným názvem bylo by vhodné"},
    {u"", u"", u"", u"", u"přidat na konec i balení)"},
    {u"DPH", u"I", u"", u"Ne", u"Hodnota DPH, pokud je vyplněno pole CENA, musí být vyplněno"},
    {u"SKUPINA", u"A", u"10", u"Ano", u"Zařazení do skupiny, možné hodnoty: 'Lék', 'Materiál', 'Vakcína',"},
    {u"", u"", u"", u"", u"'Ostatní'. Pokud není vyplněno, nebo vyplněno špatně bude"},
    {u"", u"", u"", u"", u"automaticky doplněna skupina 'Ostatní'"},
    {u"VZTEKLINA", u"A", u"1", u"Ne", u"Hodnota 'A' pokud je proti vzteklině"},
    {u"ODCERVENI", u"A", u"1", u"Ne", u"Hodnota 'A' pokud je na odčervování"},
    {u"OBJ_KOD", u"A", u"20", u"Ne", u"Objednací (dodavatelský) kód"},
    {u"CAR_KOD", u"A", u"30", u"Ne", u"Čárový kód"},
    {u"VYR", u"A", u"10", u"Ne", u"Kód výrobce"},
    {u"VYR_NAZ", u"A", u"100", u"Ne", u"Název výrobce"},
    {u"MJ_SKLAD", u"A", u"10", u"Ne", u"Měrná jednotka pro příjem na sklad. Možné hodnoty jsou:"},
    {u"", u"", u"", u"", u"'ks' - kus, 'cm' - centimetr, 'km' - kilometr, 'kg' - kilogram, 'l' - litr,"},
    {u"", u"", u"", u"", u"'m' - metr, 'g' - gram, 'bal' - balení, 'amp' - ampule, 'ml' - mililitr,"},
    {u"", u"", u"", u"", u"'da' - dávka."},
    {u"MJ_VYDEJ", u"A", u"10", u"Ne", u"Měrná jednotka pro výdej (prodej). Možné hodnoty jsou:"},
    {u"", u"", u"", u"", u"'ks' - kus, 'cm' - centimetr, 'km' - kilometr, 'kg' - kilogram, 'l' - litr,"},
    {u"", u"", u"", u"", u"'m' - metr, 'g' - gram, 'bal' - balení, 'amp' - ampule, 'ml' - mililitr,"},
    {u"", u"", u"", u"", u"'da' - dávka."},
    {u"PREVOD", u"N", u"", u"Ne", u"Převod mezi měrnou jednotkou skladovou a měrnou jednotkou"},
    {u"", u"", u"", u"", u"výdejní. Př.: Pokud skladová MJ je balení 20 tablet a výdejní"},
    {u"", u"", u"", u"", u"MJ je tableta, zapište hodnotu '20'."},
    {u"CENA", u"N", u"", u"Ne", u"Nákupní cena pro lékaře za MJ_SKLAD, pokud je vyplněna "},
    {u"", u"", u"", u"", u"musí být vyplněna i položka DPH. Hodnota pole CENA je vždy"},
    {u"", u"", u"", u"", u"cena bez DPH, pouze v případě, že v poli DPH je nula může být"},
    {u"", u"", u"", u"", u"cena s DPH"},
};

// One-pixel light lines between the columns, and under the last row of each field.
class TSeparatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QModelIndex below = index.siblingAtRow(index.row() + 1);
        const bool lastOfField = !below.isValid() || !below.siblingAtColumn(0).data().toString().isEmpty();
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        if (lastOfField)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

TFrmInfo::TFrmInfo(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("FrmInfo"));
    setWindowTitle(QStringLiteral("Informace o souboru pro import"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(580, 416);
    // At 11 pixels the longest description line would need two pixels more than its column has.
    setFont(FormFont(10));
    // The window's close action frees it (also when exec ends by Escape or a button).
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    // Header strip: one raised panel per column, as wide as the column.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    for (const TColumn& c : Columns) {
        auto* panel = new QLabel(QString::fromUtf16(c.Caption), header);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(c.Width);
        headerLayout->addWidget(panel);
    }
    headerLayout->addStretch();
    layout->addWidget(header);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(int(Columns.size()));
    QStringList captions;
    for (const TColumn& c : Columns)
        captions << QString::fromUtf16(c.Caption);
    ListView1->setHeaderLabels(captions);
    ListView1->setHeaderHidden(true);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(false);
    for (int i = 0; i < int(Columns.size()); ++i)
        ListView1->setColumnWidth(i, Columns[size_t(i)].Width);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemDelegate(new TSeparatorDelegate(ListView1));
    for (const auto& row : Rows) {
        QStringList texts;
        for (const char16_t* text : row)
            texts << QString::fromUtf16(text);
        ListView1->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    layout->addWidget(ListView1);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}
