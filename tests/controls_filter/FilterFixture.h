#pragma once
// A table FILTR with a column of each type a filter compares, on an embedded Firebird
// database (a fresh copy per test), opened as a TQELTable with display labels on some fields:
//
//   ID  NAZEV    POCET  AKTIVNI  CENA   SUMA    DATUM      ČÍSLO
//   1   Adam     1      true     10.5   12.50   1.2.2024   1
//   2   O'Hara   2      false    20     1.00    2.2.2024   2
//   3   Bach     3      true     30     (null)  (null)     3
//   4   A AND B  (null) (null)   (null) (null)  (null)     4
//
// Labels: NAZEV "Název", CENA "Cena", DATUM "Datum narození"; POZNAMKA (a memo) is
// labelled "Poznámka" and hidden.

#include "foundation/QEL_DB_Tables.h"
#include "platform/db/Database.h"
#include "platform/ui/SettingsStore.h"
#include "support/GTestPrinters.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace filtertest {

inline const char* const kSchema = R"(
create table FILTR (ID integer not null primary key, NAZEV varchar(20), POCET smallint, AKTIVNI boolean,
  CENA double precision, SUMA numeric(15,2), DATUM date, CAS time, ZMENA timestamp, "ČÍSLO" integer,
  POZNAMKA blob sub_type 1);
insert into FILTR values (1, 'Adam', 1, true, 10.5, 12.5, '2024-02-01', null, null, 1, null);
insert into FILTR values (2, 'O''Hara', 2, false, 20, 1, '2024-02-02', null, null, 2, null);
insert into FILTR values (3, 'Bach', 3, true, 30, null, null, null, null, 3, null);
insert into FILTR values (4, 'A AND B', null, null, null, null, null, null, null, 4, null);
)";

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("filter.fdb"));
        ASSERT_TRUE(testsupport::copySchemaDatabase(QString::fromUtf8(kSchema), file));
        db = std::make_unique<Database>(QStringLiteral("FilterFB"));
        db->setDriverName("INTRBASE");
        db->params() << "SERVER NAME=" + file << "USER NAME=SYSDBA" << "SQLDIALECT=3";
        SettingsStore::setBaseFolder(dir.filePath(QStringLiteral("settings")));
        form = std::make_unique<QObject>();
        form->setObjectName(QStringLiteral("FormSklad"));
        table = new TQELTable(form.get());
        table->setObjectName(QStringLiteral("TabFiltr"));
        table->setDatabaseName(QStringLiteral("FilterFB"));
        table->SetTableName(QStringLiteral("FILTR"));
        table->open();
        label(QStringLiteral("NAZEV"), QStringLiteral("Název"));
        label(QStringLiteral("CENA"), QStringLiteral("Cena"));
        label(QStringLiteral("DATUM"), QStringLiteral("Datum narození"));
        label(QStringLiteral("POZNAMKA"), QStringLiteral("Poznámka"));
        table->fieldByName(QStringLiteral("POZNAMKA")).setVisible(false);
    }
    void TearDown() override
    {
        form.reset();
        db.reset();
        SettingsStore::setBaseFolder(QString());
    }
    void label(const QString& field, const QString& text) { table->fieldByName(field).setDisplayLabel(text); }
    // The values of one field over the rows the table shows now, joined by "|".
    QString column(const QString& field)
    {
        QStringList values;
        for (table->first(); !table->eof(); table->next())
            values << table->fieldByName(field).asString();
        return values.join('|');
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<QObject> form;
    TQELTable* table = nullptr;
};

} // namespace filtertest
