// The card import job: construction, the order of the steps, the group deletion and the
// finish. The manufacturer and card steps are in ImportVarianta1_Cards.cpp, the supplier
// code and price steps in ImportVarianta1_Prices.cpp.

#include "zintor/ImportVarianta1.h"

#include "foundation/QEL_String_Utilities.h"
#include "platform/db/DataSet.h"
#include "platform/db/Driver.h"
#include "platform/ui/MessageService.h"
#include "zintor/ImportVarianta1_Columns.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The deletion statements are fixed texts with the group's number written in them.
QStringList GroupDeletes(const TCardGroupInfo& g)
{
    const QString n = QString::number(g.ParentID);
    QStringList sql;
    sql << QStringLiteral("delete from VARIANTA_SKLAD VS where VS.ID_VARIANTA in (select V.ID_VARIANTA from VARIANTA V where V.ID_PREDEK=") + n + QLatin1Char(')');
    if (g.Group != TCardGroup::Procedures)
        sql << QStringLiteral("delete from VARIANTA_PARTNER VP where VP.ID_VARIANTA in (select V.ID_VARIANTA from VARIANTA V where V.ID_PREDEK=") + n + QLatin1Char(')');
    sql << QStringLiteral("delete from VARIANTA_CENIK VC where VC.ID_VARIANTA in (select V.ID_VARIANTA from VARIANTA V where V.ID_PREDEK=") + n + QLatin1Char(')');
    sql << QStringLiteral("delete from VARIANTA where ID_PREDEK=") + n;
    return sql;
}

// Detail rows whose card is no longer among the positive card numbers.
const char* const OrphanDeletes[] = {
    "delete from VARIANTA_SKLAD VS where VS.ID_VARIANTA not in (select V.ID_VARIANTA from VARIANTA V where V.ID_VARIANTA>0)",
    "delete from VARIANTA_CENIK VC where VC.ID_VARIANTA not in (select V.ID_VARIANTA from VARIANTA V where V.ID_VARIANTA>0)",
    "delete from VARIANTA_PARTNER VP where VP.ID_VARIANTA not in (select V.ID_VARIANTA from VARIANTA V where V.ID_VARIANTA>0)",
};

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Neznámá chyba");
    }
}

} // namespace

const TCardGroupInfo& CardGroupInfo(TCardGroup Group)
{
    for (const TCardGroupInfo& g : CardGroups)
        if (g.Group == Group)
            return g;
    return CardGroups[3];   // not reached: every group is in the table
}

TCardGroup CardGroupOf(const QString& Text)
{
    if (Text == u"Vakcína" || Text == u"Vakcina")
        return TCardGroup::Vaccines;
    if (Text == u"Lék" || Text == u"Lek")
        return TCardGroup::Drugs;
    if (Text == u"Materiál" || Text == u"Material")
        return TCardGroup::Material;
    if (Text == u"Úkon" || Text == u"Ukon")
        return TCardGroup::Procedures;
    return TCardGroup::Other;
}

namespace ImportVarianta1 {

QString SourceText(const Field* f)
{
    return f ? f->asString() : QString();
}

QString SourceTrimmed(const Field* f)
{
    return TrimBlanks(SourceText(f));
}

QString RunKey(const QString& Text)
{
    return Text.toCaseFolded();
}

} // namespace ImportVarianta1

TImpVarianta::TImpVarianta(const QString& SourceAlias, const QString& DestAlias, const TImportOptions& MainForm)
    : TImport(SourceAlias, DestAlias),
      MainForm(MainForm),
      LookupA(std::make_unique<TQELLookupList>(DestAlias)),
      LookupB(std::make_unique<TQELLookupList>(DestAlias)),
      LookupC(std::make_unique<TQELLookupList>(DestAlias)),
      LookupD(std::make_unique<TQELLookupList>(DestAlias)),
      WorkQuery(std::make_unique<Query>()),
      Cols(std::make_unique<TRunColumns>())
{
    WorkQuery->setDatabaseName(DestAlias);
    // The flag with no effect: the card import never empties a destination through the engine.
    Table->Options = 2;
}

TImpVarianta::~TImpVarianta() = default;

QString TImpVarianta::SourceSql(const QString& Columns) const
{
    // The file name is outside input: it reaches the local SQL as a quoted name, so that a
    // blank, an apostrophe or a letter with a diacritic cannot change the statement.
    return QStringLiteral("select ") + Columns + QStringLiteral(" from ") + quoteIdentifier(FileName);
}

QString TImpVarianta::CardKey(DataSet* Source, Field* ObjKod) const
{
    const QString code = Source->fieldByName(QStringLiteral("KOD_SUKL")).asString();
    const QString trimmed = TrimBlanks(code);
    const QString key = code.isEmpty() || trimmed == u"0" ? SourceTrimmed(ObjKod) : trimmed;
    // The card holds the code cut to its column, so two long codes that agree in their first
    // characters are one card.
    return CardCodeWidth > 0 ? key.left(CardCodeWidth) : key;
}

QString TImpVarianta::OrderCodeKey(Field* ObjKod) const
{
    // Stored cut to its column like the card code: two codes that agree in their first
    // characters are one order code.
    const QString code = SourceTrimmed(ObjKod);
    return OrderCodeWidth > 0 ? code.left(OrderCodeWidth) : code;
}

int TImpVarianta::ColumnWidth(const QString& TableName, const QString& Column) const
{
    Query q;
    q.setDatabaseName(Table->DestTable().databaseName());
    q.setSql(QStringLiteral("select ") + Column + QStringLiteral(" from ") + TableName + QStringLiteral(" where 1=0"));
    q.open();
    const int width = q.field(0)->size();
    q.close();
    return width;
}

void TImpVarianta::ReadCardCodeWidth()
{
    CardCodeWidth = ColumnWidth(QStringLiteral("VARIANTA"), QStringLiteral("VARIANTA"));
}

void TImpVarianta::Veto(bool Logged)
{
    Table->SkipRow(Logged);
    RowCode.clear();
    RowName = QString();
    RowVetoed = true;
}

void TImpVarianta::StartRow()
{
    if (Table->GetSaveErrors() == RowSaveErrors) {
        if (!RowCode.isEmpty())
            RunCodes.insert(RowCode);
        if (!RowName.isNull())
            RunNames.insert(RowName);
    }
    RowVetoed = false;
    RowCode.clear();
    RowName = QString();
    RowSaveErrors = Table->GetSaveErrors();
}

void TImpVarianta::CopyRows(void (TImpVarianta::*Rule)(Field*, DataSet*, bool&))
{
    Table->OnField = [this, Rule](Field* DestField, DataSet* Source, bool& Handled) {
        try {
            (this->*Rule)(DestField, Source, Handled);
        } catch (...) {
            Veto(false);
            throw;
        }
    };
    Cols->Reset();
    auto forget = [this] {
        RunCodes.clear();
        RunNames.clear();
        RowCode.clear();
        RowName = QString();
    };
    forget();
    Table->Run(QString());
    forget();
}

void TImpVarianta::CheckSource(const QString& SourceAlias, const QString& Path)
{
    const QFileInfo file(Path);
    QString reason;
    if (!file.exists()) {
        reason = QStringLiteral("Soubor neexistuje.");
    } else if (file.isDir()) {
        reason = QStringLiteral("Cesta nevede k souboru, ale ke složce.");
    } else if (file.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0
               && file.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) != 0) {
        // The source database finds a table by its name with one of these two extensions
        // only; any other file would be reported as a table that does not exist.
        reason = QStringLiteral("Tabulka pro import musí mít příponu .DBF (FoxPro, dBASE) nebo .DB (Paradox).");
    } else {
        try {
            Query q;
            q.setDatabaseName(SourceAlias);
            q.setSql(QStringLiteral("select * from ") + quoteIdentifier(file.fileName()));
            q.open();
            q.close();
        } catch (const Exception& e) {
            // The readers name the file; the message below names it once, before the reason.
            reason = e.message();
            const QString named = QDir::toNativeSeparators(file.absoluteFilePath());
            for (const QString& prefix : {QStringLiteral("Tabulka ") + named + QStringLiteral(": "), named + QStringLiteral(": ")})
                if (reason.startsWith(prefix)) {
                    reason = reason.mid(prefix.size());
                    break;
                }
        }
    }
    if (!reason.isEmpty())
        throw Exception(QStringLiteral("Zdrojovou tabulku nelze otevřít:\r%1\r%2")
                            .arg(QDir::toNativeSeparators(file.absoluteFilePath()), reason));
}

bool TImpVarianta::Execute()
{
    // A failing step ends and the next one runs; an abort ends the step and the job.
    if (!MainForm.PricesOnly()) {
        RunStep(QStringLiteral("Mazání skupin karet"), &TImpVarianta::DeleteGroups);
        RunStep(QStringLiteral("Výrobce"), &TImpVarianta::ImportManufacturers);
        RunStep(QStringLiteral("Karta"), &TImpVarianta::ImportCards);
        if (SupplierID != -1)
            RunStep(QStringLiteral("Dodavatelské kódy"), &TImpVarianta::ImportSupplierCodes);
    }
    RunStep(QStringLiteral("Cena"), &TImpVarianta::ImportPrices);
    RunStep(QStringLiteral("Dokončení importu"), &TImpVarianta::FinishImport);
    return false;
}

void TImpVarianta::RunStep(const QString& Caption, void (TImpVarianta::*StepFn)())
{
    if (WasAborted())
        return;
    // A failing step ends and the next one runs. A failure the engine has already counted and
    // logged (its preparation) is left at that; any other one is recorded here, so that no
    // step fails without a trace.
    const int engineInitErrors = TImport::InitErrorCount();
    try {
        (this->*StepFn)();
    } catch (...) {
        const QString message = CurrentExceptionMessage();
        if (TImport::InitErrorCount() == engineInitErrors) {
            StepErrors << Caption + QStringLiteral(": ") + message;
            Table->StepFailed(Caption, message);
        }
    }
    try {
        WorkQuery->close();
    } catch (...) {
    }
}

void TImpVarianta::DeleteGroups()
{
    // The ticked groups, asked once for the question and the statements alike.
    std::array<bool, CardGroups.size()> ticked{};
    QString list;
    for (size_t i = 0; i < CardGroups.size(); ++i) {
        ticked[i] = MainForm.DeleteGroup(CardGroups[i].Group);
        if (ticked[i])
            list += QString::fromUtf8(CardGroups[i].ListText);
    }
    if (!list.isEmpty()
        && !MessageService::confirm(QStringLiteral("Opravdu chcete před importem karet\rodstranit všechny karty těchto skupin:\r")
                                    + list + QLatin1Char('?')))
        return;

    BeginStep(QStringLiteral("Mazání skupin karet"), 0);
    auto exec = [this](const QString& sql) {
        WorkQuery->close();
        WorkQuery->setSql(sql);
        WorkQuery->execSQL();
    };
    for (size_t i = 0; i < CardGroups.size(); ++i)
        if (ticked[i])
            for (const QString& sql : GroupDeletes(CardGroups[i]))
                exec(sql);
    for (const char* sql : OrphanDeletes)
        exec(QString::fromLatin1(sql));
}

int TImpVarianta::GetMaxID(const QString& FieldName, const QString& TableName)
{
    Query q;
    q.setDatabaseName(Table->DestTable().databaseName());
    q.setSql(QStringLiteral("select max(") + FieldName + QStringLiteral(") as MAXID from ") + TableName);
    q.open();
    const int n = q.fieldByName(QStringLiteral("MAXID")).asInteger();
    q.close();
    return n <= 0 ? 1 : n;
}

void TImpVarianta::FinishImport()
{
    BeginStep(QStringLiteral("Dokončení importu"), 3);
    WorkQuery->close();
    WorkQuery->setSql(QStringLiteral("select max(ID_VARIANTA) from VARIANTA"));
    WorkQuery->open();
    const int n = WorkQuery->field(0)->asInteger();
    WorkQuery->close();
    WorkQuery->setSql(QStringLiteral("set generator GEN_VARIANTA to ") + QString::number(n));
    WorkQuery->execSQL();
}
