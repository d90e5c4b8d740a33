// The post-conversion script on a small converted database: stock rebuilt as batches, the
// closings, reopened items, partners and conversion factors; and a script that fails.

#include "ScriptDb.h"
#include "brevan/PostConversionScript.h"
#include "import/KV_InactiveTriggers.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/SettingsStore.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// What a conversion could have left: stores 0 to 2, cards with and without batches,
// documents of unconverted partners, an old closing in store 0, reopened items.
const QStringList kConverted = {
    "insert into SKLAD (ID_SKLAD, SKLAD, DO_ZAPORU) values (0, 'Nula', 'N')",

    // Cards: 101 without batches, 102 with three batches; 103 to 105 and -7 for the factors.
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, ID_PREDEK, USE_SKLAD, "
    "ID_MERNA_JEDNOTKA_SK, MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK, ID_DPH_NAKUP) values "
    "(101, 'OBVAZ', 'Obvaz hydrofilní', 'MATERIAL', -5, 'A', 1, 'ks', 1, 3)",
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, ID_PREDEK, USE_SKLAD, "
    "ID_MERNA_JEDNOTKA_SK, MERNA_JEDNOTKA_SK, PREVOD_JEDNOTEK, ID_DPH_NAKUP) values "
    "(102, 'VAKC', 'Vakcína proti vzteklině', 'VAKCINA', -3, 'A', 9, 'amp', 1, 5)",
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, USE_SKLAD, PREVOD_JEDNOTEK) values (103, 'NULA', 'N', 0)",
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, USE_SKLAD, PREVOD_JEDNOTEK) values (104, 'BEZ', 'N', null)",
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, USE_SKLAD, PREVOD_JEDNOTEK) values (105, 'PUL', 'N', 2.5)",
    "insert into VARIANTA (ID_VARIANTA, VARIANTA, USE_SKLAD, PREVOD_JEDNOTEK) values (-7, 'SKUP', 'N', null)",
    "update VARIANTA set PREVOD_JEDNOTEK = 0 where ID_VARIANTA = -5",
    "insert into VARIANTA_CENIK (ID_VARIANTA_CENIK, ID_VARIANTA, CENA, RABAT, ID_CENIK, ID_SKLAD) values (10, 102, 30, 0, 1, 1)",

    // Documents: a receipt and an issue in store 1; an old closing and two invoices in store 0;
    // three documents for the partner check; the predecessor of reopened items.
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU) "
    "values (10, 4, 1010, 'PR', 1, 1, 'PR-10', '2024-01-10')",
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU) "
    "values (11, 19, 1020, 'SV', -1, 1, 'SV-11', '2024-02-01')",
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU) "
    "values (20, 22, 1040, 'SU', -1, 0, 'SU-20', '2024-06-01')",
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU) "
    "values (21, 1, 220, 'FA', -1, 0, 'FA-21', '2024-01-15')",
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU) "
    "values (22, 1, 220, 'FA', -1, 0, 'FA-22', '2024-07-01')",
    "insert into DOKLAD (ID_DOKLAD, ID_DRUH_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD) values (30, 220, 99999, 1, 'FA-30')",
    "insert into DOKLAD (ID_DOKLAD, ID_DRUH_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD) values (31, 220, null, 1, 'FA-31')",
    "insert into DOKLAD (ID_DOKLAD, ID_DRUH_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD) values (32, 220, 2, 1, 'FA-32')",
    "insert into DOKLAD (ID_DOKLAD, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, DATUM_DOKLADU, "
    "PARTNER_NAZEV, OBEC) values (40, 19, 1020, 'SV', 2, 1, 'SV-40', '2024-03-01', 'Biofarm Čechy a.s.', 'Pardubice')",

    // Card 101: 5 received without batch, 2 issued.
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI, "
    "CENA_MJ, SAZBA_DPH, ZALOZENI_ZAZNAMU) values (101, 10, 101, 1, 'P', 1, 5, 10, 12, '2024-01-10')",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI) "
    "values (102, 11, 101, 1, 'V', -1, 2)",
    // Card 102: batches A (6, latest expiry), B (8), C (5) received, 9 issued: 10 in stock.
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI, "
    "CENA_MJ, SAZBA_DPH, VYROBNI_CISLO, DATUM_EXPIRACE, ZALOZENI_ZAZNAMU) values "
    "(111, 10, 102, 1, 'P', 1, 6, 20, 21, 'A', '2030-01-01', '2024-01-10')",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI, "
    "CENA_MJ, SAZBA_DPH, VYROBNI_CISLO, DATUM_EXPIRACE, ZALOZENI_ZAZNAMU) values "
    "(112, 10, 102, 1, 'P', 1, 8, 20, 21, 'B', '2029-01-01', '2024-01-10')",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI, "
    "CENA_MJ, SAZBA_DPH, VYROBNI_CISLO, DATUM_EXPIRACE, ZALOZENI_ZAZNAMU) values "
    "(113, 10, 102, 1, 'P', 1, 5, 20, 21, 'C', '2028-01-01', '2024-01-10')",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI) "
    "values (114, 11, 102, 1, 'V', -1, 9)",
    // The old closing's item in store 0, and an invoice item before and after it.
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, ZNAMENKO, MNOZSTVI, "
    "ZALOZENI_ZAZNAMU) values (201, 20, 105, 0, 'T', 1, 7, '2024-06-01')",
    "insert into DOKLAD_POLOZKA_FA (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, MNOZSTVI) values (210, 21, 105, 1)",
    "insert into DOKLAD_POLOZKA_FA (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_VARIANTA, MNOZSTVI) values (220, 22, 105, 1)",
    // Reopened items: one of document 40's issue, one in document 40, one of nowhere.
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_DOKLAD_PREDEK, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, "
    "ZNAMENKO, MNOZSTVI) values (301, null, 40, 105, 1, 'R', -1, 1)",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_DOKLAD_PREDEK, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, "
    "ZNAMENKO, MNOZSTVI) values (302, 40, null, 105, 1, 'R', -1, 1)",
    "insert into DOKLAD_POLOZKA_SK (ID_DOKLAD_POLOZKA, ID_DOKLAD, ID_DOKLAD_PREDEK, ID_VARIANTA, ID_SKLAD, TYP_POHYBU, "
    "ZNAMENKO, MNOZSTVI) values (303, null, null, 105, 1, 'R', -1, 1)",

    // The conversion's finishing SQL leaves the generators after the highest numbers.
    "set generator GEN_DOKLAD to 100",
    "set generator GEN_DOKLAD_POLOZKA to 1000",
};

class ScriptOnConvertedDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("kelvor.fdb"));
        ASSERT_TRUE(copyKelvorDatabase(file));
        exec(file, kConverted);
    }

    QList<QVariantList> q(const QString& select) const { return rows(file, select); }
    QVariant v(const QString& select) const { return value(file, select); }
    qint64 n(const QString& select) const { return value(file, select).toLongLong(); }

    // The generated receipt items of a card in a store: batch, expiry, quantity.
    QList<QVariantList> batches(int card, int store) const
    {
        return q(QStringLiteral("select P.VYROBNI_CISLO, P.DATUM_EXPIRACE, P.MNOZSTVI from DOKLAD_POLOZKA_SK P "
                                "join DOKLAD D on D.ID_DOKLAD = P.ID_DOKLAD where D.DOKLAD = 'GENSKL%2' "
                                "and P.ID_VARIANTA = %1 and P.TYP_POHYBU = 'G' order by P.DATUM_EXPIRACE desc")
                     .arg(card)
                     .arg(store));
    }

    bool allJournalTriggersActive() const
    {
        const QMap<QString, bool> states = triggerStates(file, JournalTriggers());
        return states.size() == JournalTriggers().size() && !states.values().contains(false);
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(ScriptOnConvertedDb, RebuildsTheStockAsBatches)
{
    const QString journal = QStringLiteral("select count(*) from ZURNAL where TABULKA starting with 'DOKLAD'");
    const qint64 journalBefore = n(journal);
    const TPostConversionResult r = RunPostConversionScript(file);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString() << "\n" << r.Statement.toStdString();

    // Stores above 0 get a receipt and a closing; store 0 gets none.
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GEN'")), 4);
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD where DOKLAD in ('GENSKL0', 'GENSU0')")), 0);
    const QList<QVariantList> docs = q(QStringLiteral(
        "select R.ID_TYP_DOKLADU, R.ID_DRUH_DOKLADU, R.TYP_DOKLADU, R.ID_PREDEK - U.ID_DOKLAD, U.ID_TYP_DOKLADU, "
        "U.ID_DRUH_DOKLADU, U.TYP_DOKLADU, R.SKLAD, R.DATUM_DOKLADU from DOKLAD R join DOKLAD U on U.DOKLAD = 'GENSU2' "
        "where R.DOKLAD = 'GENSKL2'"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0], (QVariantList{20, 1010, QStringLiteral("SP"), 0, 22, 1040, QStringLiteral("SU"),
                                     QStringLiteral("Lékárna"), QDate::currentDate()}));

    // A card without batches: one item with its whole stock in each store.
    EXPECT_EQ(batches(101, 1), (QList<QVariantList>{{QVariant(), QVariant(), 3.0}}));
    EXPECT_EQ(batches(101, 2), (QList<QVariantList>{{QVariant(), QVariant(), 0.0}}));
    // More received than in stock: the latest batches take the stock, the oldest gets nothing.
    EXPECT_EQ(batches(102, 1), (QList<QVariantList>{{QStringLiteral("A"), QDate(2030, 1, 1), 6.0},
                                                    {QStringLiteral("B"), QDate(2029, 1, 1), 4.0}}));
    EXPECT_EQ(batches(102, 2), (QList<QVariantList>{{QVariant(), QVariant(), 0.0}}));

    // Prices and VAT: the newest receipt's unit price, the batch's rate or the card's.
    const QList<QVariantList> priced = q(QStringLiteral(
        "select P.VYROBNI_CISLO, P.CENA_NALEZENA, P.CENA_MJ, P.CENA, P.SAZBA_DPH, P.CENA_DPH, P.S_DPH "
        "from DOKLAD_POLOZKA_SK P join DOKLAD D on D.ID_DOKLAD = P.ID_DOKLAD where D.DOKLAD = 'GENSKL1' "
        "order by P.ID_VARIANTA, P.VYROBNI_CISLO"));
    ASSERT_EQ(priced.size(), 3);
    EXPECT_EQ(priced[0], (QVariantList{QVariant(), QStringLiteral("A"), 10.0, 30.0, 12.0, 3.6, QStringLiteral("A")}));
    EXPECT_EQ(priced[1], (QVariantList{QStringLiteral("A"), QStringLiteral("A"), 20.0, 120.0, 21.0, 25.2, QStringLiteral("A")}));
    EXPECT_EQ(priced[2], (QVariantList{QStringLiteral("B"), QStringLiteral("A"), 20.0, 80.0, 21.0, 16.8, QStringLiteral("A")}));
    EXPECT_EQ(q(QStringLiteral("select CENA_NAKUP, RABAT from VARIANTA_CENIK where ID_VARIANTA_CENIK = 10")),
              (QList<QVariantList>{{20.0, 50.0}}));

    // Each receipt item points to its closing item, which holds the same batch.
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD_POLOZKA_SK P join DOKLAD_POLOZKA_UZ U on "
                               "U.ID_DOKLAD_POLOZKA = P.ID_DOKLAD_POLOZKA_U join DOKLAD D on D.ID_DOKLAD = U.ID_DOKLAD "
                               "where P.TYP_POHYBU = 'G' and U.TYP_POHYBU = 'T' and D.TYP_DOKLADU = 'SU' "
                               "and U.MNOZSTVI = P.MNOZSTVI and U.STAV = P.MNOZSTVI "
                               "and coalesce(U.VYROBNI_CISLO, '') = coalesce(P.VYROBNI_CISLO, '')")),
              5);

    // Everything from before is closed; the generated items are open.
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD_POLOZKA_SK where ID_DOKLAD_POLOZKA <= 1000 "
                               "and UZAVERKA is distinct from 'U'")),
              0);
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD_POLOZKA_SK where TYP_POHYBU = 'G' and UZAVERKA is null")), 5);

    // The script's work left no journal rows, and the journal is on again.
    EXPECT_EQ(n(journal), journalBefore);
    EXPECT_TRUE(allJournalTriggersActive());
    EXPECT_EQ(n(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 0);
}

TEST_F(ScriptOnConvertedDb, ClosingsReopenedItemsAndPartners)
{
    const TPostConversionResult r = RunPostConversionScript(file);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString() << "\n" << r.Statement.toStdString();

    // Store 0's old closing: its item became a closing item, the invoice item dated before
    // it is closed, the one after it is not.
    EXPECT_EQ(q(QStringLiteral("select ID_DOKLAD, TYP_POHYBU, MNOZSTVI, DATUM_UZAVERKY, ST from DOKLAD_POLOZKA_UZ "
                               "where ID_DOKLAD_POLOZKA = 201")),
              (QList<QVariantList>{{20, QStringLiteral("S"), 7.0, QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QVariant()}}));
    EXPECT_EQ(q(QStringLiteral("select ID_DOKLAD_POLOZKA, ST from DOKLAD_POLOZKA_FA order by 1")),
              (QList<QVariantList>{{210, QStringLiteral("E")}, {220, QVariant()}}));

    // Reopened items: of an existing document they stay there, of a predecessor they get a
    // document of their own, of nowhere they are gone.
    EXPECT_EQ(q(QStringLiteral("select ID_DOKLAD, TYP_POHYBU from DOKLAD_POLOZKA_SK where ID_DOKLAD_POLOZKA = 302")),
              (QList<QVariantList>{{40, QStringLiteral("V")}}));
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD_POLOZKA_SK where ID_DOKLAD_POLOZKA = 303")), 0);
    const QList<QVariantList> made = q(QStringLiteral(
        "select D.ID_PREDEK, D.ID_TYP_DOKLADU, D.ID_DRUH_DOKLADU, D.TYP_DOKLADU, D.TABLE_STATUS, D.DOKLAD_PUVODNI, "
        "D.ID_PARTNER, D.ID_SKLAD, D.ID_ZALOZIL, D.PARTNER_NAZEV, D.DATUM_DOKLADU, P.TYP_POHYBU "
        "from DOKLAD D join DOKLAD_POLOZKA_SK P on P.ID_DOKLAD = D.ID_DOKLAD "
        "where D.DOKLAD = 'PREVS1' and P.ID_DOKLAD_POLOZKA = 301"));
    EXPECT_EQ(made, (QList<QVariantList>{{40, 19, 1020, QStringLiteral("SV"), QStringLiteral("5"), QStringLiteral("SV-40"),
                                          2, 1, -1, QStringLiteral("Biofarm Čechy a.s."), QDate(2024, 3, 1),
                                          QStringLiteral("V")}}));

    // Documents of partners that were not converted, or of none, refer to no partner.
    EXPECT_EQ(q(QStringLiteral("select ID_DOKLAD, ID_PARTNER from DOKLAD where ID_DOKLAD between 30 and 32 order by 1")),
              (QList<QVariantList>{{30, -1}, {31, -1}, {32, 2}}));
}

// The conversion factor: 0 becomes 1 for every card, no factor becomes 1 for cards above 0.
TEST_F(ScriptOnConvertedDb, ConversionFactors)
{
    const TPostConversionResult r = RunPostConversionScript(file);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    const struct {
        int card;
        QVariant factor;
    } cases[] = {{103, 1.0}, {104, 1.0}, {105, 2.5}, {-5, 1.0}, {-7, QVariant()}, {101, 1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(v(QStringLiteral("select PREVOD_JEDNOTEK from VARIANTA where ID_VARIANTA = %1").arg(c.card)), c.factor)
            << "card " << c.card;
}

TEST_F(ScriptOnConvertedDb, FailingStatementStopsAndTheJournalIsOnAgain)
{
    // A store the procedure cannot number ('GENSKL' and at most three digits).
    exec(file, {QStringLiteral("insert into SKLAD (ID_SKLAD, SKLAD) values (1000, 'Velký')")});
    const TPostConversionResult r = RunPostConversionScript(file);

    ASSERT_FALSE(r.Ok);
    EXPECT_EQ(r.Statement, QStringLiteral("execute procedure PREVOD_NA_SARZE"));
    const QList<SqlScriptStatement> statements = SplitSqlScript(PostConversionScript());
    ASSERT_GE(r.StatementNumber, 1);
    EXPECT_EQ(statements[r.StatementNumber - 1].text, r.Statement);
    EXPECT_EQ(statements[r.StatementNumber - 1].line, r.Line);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("1000"))) << r.Error.toStdString();

    // What ran before the failure stays; the failing procedure left nothing; the statements
    // after it did not run (the procedures are still there).
    EXPECT_EQ(v(QStringLiteral("select ID_PARTNER from DOKLAD where ID_DOKLAD = 30")).toInt(), -1);
    EXPECT_EQ(n(QStringLiteral("select count(*) from DOKLAD where DOKLAD starting with 'GEN'")), 0);
    EXPECT_EQ(n(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 3);

    EXPECT_EQ(r.RestoredTriggers, JournalTriggers());
    EXPECT_TRUE(r.RestoreErrors.isEmpty());
    EXPECT_TRUE(allJournalTriggersActive());
}

TEST_F(ScriptOnConvertedDb, OnlyTheTriggersItSwitchedOffAreSwitchedOn)
{
    // The seventh journal trigger is missing: the script stops while switching them off.
    exec(file, {QStringLiteral("drop trigger TRG_DOKLAD_POLOZKA_PD_ZURNAL_I"),
                QStringLiteral("alter trigger TRG_DOKLAD_POLOZKA_SK_ZURNAL_D inactive")});
    const TPostConversionResult r = RunPostConversionScript(file);

    ASSERT_FALSE(r.Ok);
    EXPECT_EQ(r.StatementNumber, 7);
    EXPECT_EQ(r.Statement, QStringLiteral("ALTER TRIGGER TRG_DOKLAD_POLOZKA_PD_ZURNAL_I INACTIVE"));
    EXPECT_EQ(r.RestoredTriggers, JournalTriggers().mid(0, 6));
    const QMap<QString, bool> states = triggerStates(file, JournalTriggers());
    EXPECT_EQ(states.size(), 14);
    // The script never reached the last one: it stays as it was.
    EXPECT_FALSE(states.value(QStringLiteral("TRG_DOKLAD_POLOZKA_SK_ZURNAL_D")));
    EXPECT_EQ(states.values().count(true), 13);
    EXPECT_EQ(n(QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'PREVOD_'")), 0);
}

// Under the conversion's lock the script's triggers join the conversion's record of the
// database while they are off, and leave it as their switch-on is committed: what the
// conversion recorded stays, and a trigger the script could not switch on again stays too.
class ScriptTriggerRecord : public ScriptOnConvertedDb {
protected:
    void SetUp() override
    {
        ScriptOnConvertedDb::SetUp();
        SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
    }
    void TearDown() override { SettingsStore::setBaseFolder(QString()); }
    static QString recorded(const QString& database)
    {
        return SettingsStore::openKey(QStringLiteral("Software\\Dromal\\Kelvor"))
            ->readString(QStringLiteral("InactiveTriggers"), database, QStringLiteral("<none>"));
    }
};

TEST_F(ScriptTriggerRecord, ARunLeavesTheRecordAsItFoundIt)
{
    const TConversionLock lock(file);
    RecordInactiveTriggers(file, {QStringLiteral("TRG_NEZAPNUTY")});
    const TPostConversionResult r = RunPostConversionScript(file, &lock);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(recorded(file), QStringLiteral("TRG_NEZAPNUTY"));
    EXPECT_TRUE(allJournalTriggersActive());

    // With nothing recorded before, nothing is left: the record goes.
    ForgetInactiveTriggers(file);
    EXPECT_TRUE(RunPostConversionScript(file, &lock,
                                        QStringLiteral("ALTER TRIGGER TRG_DOKLAD_ZURNAL_I INACTIVE;\n"
                                                       "RECONNECT;\n"
                                                       "ALTER TRIGGER TRG_DOKLAD_ZURNAL_I ACTIVE;\n"))
                    .Ok);
    EXPECT_EQ(recorded(file), QStringLiteral("<none>"));
    EXPECT_TRUE(allJournalTriggersActive());
}

TEST_F(ScriptTriggerRecord, WhatTheScriptCouldNotSwitchOnAgainStaysRecorded)
{
    const TConversionLock lock(file);
    // Three off and recorded; one switched on again and committed; one gone before the script
    // fails, so that it cannot be switched on, written as the database does not keep it.
    const QString script = QStringLiteral(
        "ALTER TRIGGER TRG_DOKLAD_ZURNAL_I INACTIVE;\n"
        "ALTER TRIGGER trg_doklad_zurnal_u INACTIVE;\n"
        "ALTER TRIGGER TRG_DOKLAD_ZURNAL_D INACTIVE;\n"
        "RECONNECT;\n"
        "ALTER TRIGGER TRG_DOKLAD_ZURNAL_D ACTIVE;\n"
        "COMMIT;\n"
        "DROP TRIGGER trg_doklad_zurnal_u;\n"
        "COMMIT;\n"
        "UPDATE NENI_TABULKA SET X = 1;\n");
    const TPostConversionResult r = RunPostConversionScript(file, &lock, script);
    ASSERT_FALSE(r.Ok);
    EXPECT_EQ(r.Statement, QStringLiteral("UPDATE NENI_TABULKA SET X = 1"));
    EXPECT_EQ(r.RestoredTriggers, QStringList{QStringLiteral("TRG_DOKLAD_ZURNAL_I")});
    EXPECT_EQ(r.RestoreErrors.size(), 1);
    EXPECT_EQ(recorded(file), QStringLiteral("TRG_DOKLAD_ZURNAL_U"));
    const QMap<QString, bool> states = triggerStates(file, JournalTriggers());
    EXPECT_TRUE(states.value(QStringLiteral("TRG_DOKLAD_ZURNAL_I")));
    EXPECT_TRUE(states.value(QStringLiteral("TRG_DOKLAD_ZURNAL_D")));
}

TEST_F(ScriptTriggerRecord, WithoutALockNothingIsRecorded)
{
    ASSERT_TRUE(RunPostConversionScript(file, nullptr,
                                        QStringLiteral("ALTER TRIGGER TRG_DOKLAD_ZURNAL_I INACTIVE;\n"
                                                       "UPDATE NENI_TABULKA SET X = 1;\n"))
                    .RestoreErrors.isEmpty());
    EXPECT_EQ(recorded(file), QStringLiteral("<none>"));
    EXPECT_TRUE(allJournalTriggersActive());
}

TEST_F(ScriptOnConvertedDb, DatabaseThatCannotBeOpened)
{
    const TPostConversionResult r = RunPostConversionScript(dir.filePath(QStringLiteral("missing.fdb")));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Statement.isEmpty());
    EXPECT_TRUE(r.Error.contains(QStringLiteral("missing.fdb"))) << r.Error.toStdString();
    EXPECT_TRUE(r.RestoredTriggers.isEmpty());
}

} // namespace
