#include "brevan/KelvorToSQL.h"

#include "import/KV_InactiveTriggers.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/ui/EventPump.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <climits>

namespace {

const QString kPreparing = QStringLiteral("Připravuji data...");

const QString kTriggerQuery = QStringLiteral(
    "select distinct RDB$TRIGGER_NAME as TRNAME from RDB$TRIGGERS where ((RDB$SYSTEM_FLAG = 0) or "
    "(RDB$SYSTEM_FLAG is null)) and ((RDB$TRIGGER_TYPE = 2) or (RDB$TRIGGER_TYPE = 4) or (RDB$TRIGGER_TYPE = 6))");

QString ErrorText(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->message();
    return QString::fromLocal8Bit(e.what());
}

// A name read from the database, as a statement needs it: the server's plain upper-case
// names stay as they are, any other name is quoted so that it cannot change the statement.
QString SqlName(const QString& name)
{
    if (isPlainIdentifier(name) && name == name.toUpper())
        return name;
    return quoteIdentifier(name);
}

} // namespace

TToSQL::TToSQL(const QString& SourceAlias, const QString& DestAlias)
    : TImport(SourceAlias, DestAlias), DestQuery(std::make_unique<Query>()), SourceQuery(std::make_unique<Query>())
{
    DestQuery->setDatabaseName(DestAlias);
    SourceQuery->setDatabaseName(SourceAlias);
}

TToSQL::~TToSQL()
{
    ConversionLock.reset();
    TriggerNames.clear();
    SourceQuery.reset();
    DestQuery.reset();
}

const QStringList& TToSQL::CountQueries()
{
    static const QStringList queries = [] {
        QStringList q;
        const auto plain = [&q](std::initializer_list<const char*> tables) {
            for (const char* t : tables)
                q << QStringLiteral("select count(*) from ") + QLatin1String(t);
        };
        plain({"atribut", "banka", "cenik", "cesta", "cil_cesty", "diagnoza", "dodatek", "katastr", "farma", "fraze",
               "hodnoceni", "kategorie_pacienta", "pohlavi", "labhodn", "merna_jednotka", "psc", "rada", "rada_polozka",
               "rada_poradove_cislo", "sklad", "soubor", "text", "typ_dokladu", "typ_ustajeni", "umisteni", "vyrobce",
               "receptar"});
        q << QStringLiteral("select count(*) from varianta where id_varianta>0");
        plain({"varianta_atribut", "varianta_cenik", "varianta_partner"});
        q << QStringLiteral("select count(*) from VARIANTA_SKLAD VS, SKLAD S where S.ID_SKLAd=VS.ID_SKLAD");
        plain({"labmet"});
        q << QStringLiteral("select count(*) from labmkat where not normdol is null");
        plain({"labsh", "labsd", "ord_cinnost", "ord_doba", "org_jednotka", "rtg_oblast", "rtg_projekce", "uzivatel",
               "sablona_vykonu", "sablona_vykonu_polozka"});
        q << QStringLiteral("select count(*) from partner where id_partner>=0");
        plain({"partner_banka", "partner_kontakt", "partner_zaloha", "pacient", "pripad", "labvh", "labvd",
               "pohledavka", "doklad", "doklad_archiv", "denni_zaznam", "denni_zaznam_hodnota",
               "doklad_polozka_archiv", "doklad_polozka_bv", "doklad_polozka_fa", "doklad_polozka_pd",
               "doklad_polozka_sk", "doklad_polozka_um", "fronta", "koprologie", "mezinarodni_osvedceni",
               "obj_pacienta", "rentgen", "revers", "vakcinace_odcerveni", "vysetreni_histologie",
               "vysetreni_na_vzteklinu", "vysetreni_novotvaru_mz", "zprava", "premisteni_zvirete",
               "premisteni_zvirete_zvi", "rada", "rada_polozka", "rada_poradove_cislo"});
        return q;
    }();
    return queries;
}

int TToSQL::GetCount()
{
    BeginStep(kPreparing, 0);
    qint64 total = 0;
    for (const QString& sql : CountQueries()) {
        SourceQuery->close();
        SourceQuery->setSql(sql);
        SourceQuery->open();
        total += SourceQuery->field(0)->asInteger();
        SourceQuery->close();
    }
    return int(qMin<qint64>(total, INT_MAX));
}

bool TToSQL::Execute()
{
    // One conversion of a database at a time; and a program starting meanwhile leaves the
    // triggers this one switches off alone.
    LockConversion();
    TImport::Execute();

    // A database holding more than the few partners of a new one was most likely converted
    // before: the conversion would replace what was entered since.
    if (SelectDest(QStringLiteral("select count(*) from PARTNER")).toLongLong() > 8) {
        const QString warning = QStringLiteral("Převod dat byl již pravděpodobně proveden!\r"
                                               "Spuštěním převodu dat přijdete o záznamy pořízené v programu Kelvor.\r"
                                               "Opravdu chcete převod dat spustit?");
        if (MessageService::show({QMessageBox::Warning, {}, warning, QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes)
            return false;
        if (MessageService::show({QMessageBox::Question, {}, QStringLiteral("Opravdu chcete pokračovat v převodu dat?"),
                                  QMessageBox::Yes | QMessageBox::No})
            != QMessageBox::Yes)
            return false;
    }

    SwitchTriggers(false);
    try {
        for (const TConversionStep& step : ConversionSteps())
            RunStep(step);
        FinishImport();
    } catch (...) {
        // The customer's database must not stay with its after-triggers off: switch them on
        // again before the error goes on. The failed step may have left its table open.
        try {
            Table->DestTable().close();
        } catch (const std::exception&) {
        }
        SwitchTriggers(true);
        throw;
    }
    SwitchTriggers(true);
    ConversionLock.reset();
    return true;
}

void TToSQL::LockConversion()
{
    if (!ConversionLock)
        ConversionLock = std::make_shared<TConversionLock>(
            ResolvedDatabaseName(DestinationDatabase().paramValue(QStringLiteral("SERVER NAME"))));
    ConversionDatabase = ConversionLock->DatabaseName();
}

void TToSQL::SwitchTriggers(bool Active)
{
    if (!Active) {
        TriggerNames.clear();
        DestQuery->close();
        DestQuery->setSql(kTriggerQuery);
        DestQuery->open();
        for (; !DestQuery->eof(); DestQuery->next()) {
            QString name = DestQuery->field(0)->asString();   // CHAR: padded with blanks
            while (name.endsWith(QLatin1Char(' ')))
                name.chop(1);
            TriggerNames << name;
        }
        DestQuery->close();
        // Until they are on again: a run that does not get there leaves the record, and the
        // next start of either program switches them on once this conversion no longer runs.
        if (!TriggerNames.isEmpty()) {
            LockConversion();
            RecordInactiveTriggers(ConversionDatabase, TriggerNames);
        }
    }
    try {
        const QString state = Active ? QStringLiteral(" active") : QStringLiteral(" inactive");
        for (const QString& name : TriggerNames)
            ExecDest(QStringLiteral("alter trigger ") + SqlName(name) + state);
        if (Active && ConversionLock)
            ForgetInactiveTriggers(ConversionDatabase);
        Reconnect();
    } catch (const std::exception& e) {
        MessageService::show({QMessageBox::Critical, {}, ErrorText(e) + QLatin1Char('\r') + DestQuery->sqlText(),
                              QMessageBox::Ok, QMessageBox::Ok});
    }
}

void TToSQL::RunStep(const QString& Operation)
{
    const TConversionStep* step = FindConversionStep(Operation);
    if (!step)
        throw Exception(QStringLiteral("Neznámý krok převodu: %1").arg(Operation));
    RunStep(*step);
}

void TToSQL::RunStep(const TConversionStep& Step)
{
    if (!Step.preDeletes.empty()) {
        BeginStep(kPreparing, 0);
        for (const char* sql : Step.preDeletes) {
            ExecDest(QString::fromUtf8(sql));
            ProcessMessages();
        }
    }
    BeginStep(Step.Caption(), 0);
    Table->Options = Step.options;
    Table->SetDestination(Step.Destination());
    Table->ClearMappings();
    AddDefaults(Step);
    for (const char* rename : Step.renames)
        Table->Mapping << QString::fromUtf8(rename);
    Table->SetSource(Step.SourceSql());
    CallbackColumns.clear();
    if (Step.callback) {
        Table->OnField = [this, callback = Step.callback](Field* DestField, DataSet* Source, bool& Handled) {
            (this->*callback)(DestField, Source, Handled);
        };
    }
    Table->Run(QString());
    if (Step.callback) {
        Table->OnField = nullptr;
        SourceQuery->close();   // the blob rows of SOUBOR
    }
}

void TToSQL::AddDefaults(const TConversionStep& Step)
{
    const QDate today = QDate::currentDate();
    TVariants& defaults = Table->Defaults;
    for (const TStepDefault& d : Step.defaults) {
        const QString column = QString::fromUtf8(d.column);
        switch (d.kind) {
        case TStepDefault::Number:
            defaults.Add(column, d.number);
            break;
        case TStepDefault::Text:
            defaults.Add(column, QString::fromUtf8(d.text));
            break;
        case TStepDefault::Today:
            defaults.Add(column, today);
            break;
        case TStepDefault::OrgUnits:
            defaults.Add(QStringLiteral("ID_ZARIZENI"), ZarizeniId);
            defaults.Add(QStringLiteral("ID_ODDELENI"), OddeleniId);
            defaults.Add(QStringLiteral("ID_PRACOVISTE"), PracovisteId);
            break;
        case TStepDefault::OrgUnitsArchive:
            defaults.Add(QStringLiteral("ID_ZARIZENI_ARCHIV"), ZarizeniId);
            defaults.Add(QStringLiteral("ID_ODDELENI_ARCHIV"), OddeleniId);
            defaults.Add(QStringLiteral("ID_PRACOVISTE_ARCHIV"), PracovisteId);
            break;
        }
    }
}

Database& TToSQL::DestinationDatabase() const
{
    return DestDatabase ? *DestDatabase : DestQuery->database();
}

void TToSQL::ExecDest(const QString& Sql)
{
    DestQuery->close();
    DestQuery->setSql(Sql);
    DestQuery->execSQL();
}

QVariant TToSQL::SelectDest(const QString& Sql)
{
    DestQuery->close();
    DestQuery->setSql(Sql);
    DestQuery->open();
    const QVariant value = DestQuery->eof() ? QVariant() : DestQuery->field(0)->value();
    DestQuery->close();
    return value;
}

void TToSQL::Reconnect()
{
    DestQuery->close();
    Database& db = DestinationDatabase();
    db.close();
    db.open();
}
