// Field callbacks of the conversion steps: the blobs of SOUBOR fetched row by row, and the
// date and time columns that five steps copy themselves.

#include "brevan/KelvorToSQL.h"

#include "platform/ui/MessageService.h"

namespace {

const QStringList kPacientColumns = {
    QStringLiteral("DATUM_NAROZENI"),   QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE"),
    QStringLiteral("DATUM_REGISTRACE"), QStringLiteral("PRISTI_NAVSTEVA"),  QStringLiteral("DATUM_TETOVANI"),
    QStringLiteral("DATUM_PASU"),       QStringLiteral("CAS"),
};
const QStringList kDokladColumns = {
    QStringLiteral("DATUM_DOKLADU"),    QStringLiteral("DATUM_VYSTAVENI"),  QStringLiteral("DATUM_PLNENI"),
    QStringLiteral("DATUM_SPLATNOSTI"), QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE"),
    QStringLiteral("CAS"),
};
const QStringList kDenniZaznamColumns = {
    QStringLiteral("DATUM"), QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE"), QStringLiteral("CAS"),
};
const QStringList kDokladPolozkaColumns = {
    QStringLiteral("DATUM_SPLATNOSTI"), QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE"),
    QStringLiteral("DATUM_EXPIRACE"),   QStringLiteral("CAS"),
};
const QStringList kVakcinaceColumns = {
    QStringLiteral("DATUM"), QStringLiteral("ZALOZENI_ZAZNAMU"), QStringLiteral("POSLEDNI_MODIFIKACE"),
    QStringLiteral("DATUM_PRISTI"),
};

// States of a destination column in TToSQL::CallbackColumns besides a source position.
constexpr int kUnknownColumn = -3;   // not looked at yet
constexpr int kMissingColumn = -2;   // copied by the callback, but the source lacks it
constexpr int kOtherColumn = -1;     // left to the engine

const QString kIdSoubor = QStringLiteral("ID_SOUBOR");
const QString kSoubor = QStringLiteral("SOUBOR");
const QString kGraphic = QStringLiteral("GRAPHIC");
const QString kCisZnamky = QStringLiteral("CIS_ZNAMKY");

// A source value as it stands in the blob query's condition: numbers as their text, any
// text as a quoted literal, so that a value can never change the statement.
QString SqlValue(const Field& field)
{
    const QVariant value = field.value();
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return field.asString();
}

} // namespace

void TToSQL::SouborField(Field* DestField, DataSet* Source, bool& Handled)
{
    Handled = true;
    const QString& name = DestField->fieldName();
    if (name == kIdSoubor) {
        // Unguarded: a blob query that fails is a conversion error of the row.
        const Field& id = Source->fieldByName(kIdSoubor);
        DestField->setValue(id.value());
        SourceQuery->close();
        SourceQuery->setSql(QStringLiteral("select SOUBOR, GRAPHIC from SOUBOR where ID_SOUBOR=") + SqlValue(id));
        SourceQuery->open();
    } else if (name == kSoubor || name == kGraphic) {
        try {
            DestField->setValue(SourceQuery->fieldByName(name).value());
        } catch (const std::exception&) {
            // No blob row, or a value that does not fit: the column stays empty.
        }
    } else {
        Handled = false;
    }
}

void TToSQL::CopyDateColumn(const QStringList& Columns, Field* DestField, DataSet* Source, bool& Handled, bool Report)
{
    // The columns of a run stay where they are: look each one up once per step.
    const size_t index = size_t(DestField->index());
    if (index >= CallbackColumns.size())
        CallbackColumns.resize(index + 1, kUnknownColumn);
    int& column = CallbackColumns[index];
    const QString& name = DestField->fieldName();
    if (column == kUnknownColumn) {
        if (!Columns.contains(name, Qt::CaseSensitive))
            column = kOtherColumn;
        else if (const Field* source = Source->findField(name))
            column = source->index();
        else
            column = kMissingColumn;
    }
    if (column == kOtherColumn) {
        Handled = false;
        return;
    }
    Handled = true;
    try {
        const Field& source = column == kMissingColumn ? Source->fieldByName(name) : *Source->field(column);
        DestField->setValue(source.value());
    } catch (const std::exception&) {
        // A column the source lacks, or a value the destination cannot take: the column stays
        // empty. The patient step says so once per column, not once per row: a column the old
        // table lacks would otherwise ask for one click per patient.
        if (Report && !ReportedColumns.contains(name)) {
            ReportedColumns.insert(name);
            MessageService::show({QMessageBox::NoIcon, {}, name, QMessageBox::Ok, QMessageBox::Ok});
        }
    }
}

void TToSQL::PacientField(Field* DestField, DataSet* Source, bool& Handled)
{
    if (DestField->fieldName() == kCisZnamky) {
        // The tag number as the source has it, blanks included.
        Handled = true;
        try {
            DestField->setAsString(Source->fieldByName(kCisZnamky).asString());
        } catch (const std::exception&) {
        }
        return;
    }
    CopyDateColumn(kPacientColumns, DestField, Source, Handled, true);
}

void TToSQL::DokladField(Field* DestField, DataSet* Source, bool& Handled)
{
    CopyDateColumn(kDokladColumns, DestField, Source, Handled, false);
}

void TToSQL::DenniZaznamField(Field* DestField, DataSet* Source, bool& Handled)
{
    CopyDateColumn(kDenniZaznamColumns, DestField, Source, Handled, false);
}

void TToSQL::DokladPolozkaField(Field* DestField, DataSet* Source, bool& Handled)
{
    CopyDateColumn(kDokladPolozkaColumns, DestField, Source, Handled, false);
}

void TToSQL::VakcinaceField(Field* DestField, DataSet* Source, bool& Handled)
{
    CopyDateColumn(kVakcinaceColumns, DestField, Source, Handled, false);
}
