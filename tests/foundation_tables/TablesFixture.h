#pragma once
// A small PARTNER table, the same on an embedded Firebird database ("TablesFB", a fresh copy
// per test) and in a directory of .DBF files ("TablesDBF"), with PARTNER_IX on PARTNER and
// the primary key ID_PARTNER on Firebird.
//
//   ID  PARTNER   ID_PREDEK  POZNAMKA                    DATUM      POCET
//   1   Adam      -3                                     1.2.2024   1
//   2   Bach      -3         dlouhá poznámka o Bachovi   2.2.2024   2
//   3   Bílý      -3                                                -1
//   4   Nováček    5
//   5   Novák     -3                                     3.2.2024
//   6   O'Hara    -3
//   7   novotný   -3
//   8   Žák       (null)

#include "platform/db/Database.h"
#include "platform/ui/SettingsStore.h"
#include "support/GTestPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tables {

// The Firebird database of the tests.
constexpr const char* kSchema = R"(
create table PARTNER (ID_PARTNER integer not null primary key, PARTNER varchar(20), ID_PREDEK integer,
  POZNAMKA blob sub_type 1, DATUM date, POCET smallint, AKTIVNI boolean, TOTAL computed by (ID_PARTNER * 2));
create index PARTNER_IX on PARTNER (PARTNER);
create table NOKEY (A integer, B varchar(10));
create table VIEW_NAZEV (NAZEV varchar(20), ID_NAZEV integer);
insert into PARTNER values (1, 'Adam', -3, null, '2024-02-01', 1, true);
insert into PARTNER values (2, 'Bach', -3, 'dlouhá poznámka o Bachovi', '2024-02-02', 2, false);
insert into PARTNER values (3, 'Bílý', -3, '', null, -1, null);
insert into PARTNER values (4, 'Nováček', 5, null, null, null, null);
insert into PARTNER values (5, 'Novák', -3, null, '2024-02-03', null, null);
insert into PARTNER values (6, 'O''Hara', -3, null, null, null, null);
insert into PARTNER values (7, 'novotný', -3, null, null, null, null);
insert into PARTNER values (8, 'Žák', null, null, null, null, null);
insert into NOKEY values (1, 'x');
)";

// The folder of .DBF files, written once per test program, and the folder of the settings.
class Files {
public:
    static Files& instance()
    {
        static Files f;
        return f;
    }
    bool ready() const { return ready_; }
    QString dbfDir() const { return dir_.filePath("dbf"); }
    QString settingsDir() const { return dir_.filePath("settings"); }

private:
    Files()
    {
        QDir(dir_.path()).mkdir("dbf");
        QDir(dir_.path()).mkdir("settings");
        ready_ = testsupport::writeDbf(dir_.filePath("dbf/PARTNER.DBF"),
                                       "ID_PARTNER N(5,0); PARTNER C(20); ID_PREDEK N(5,0); POZNAMKA M; DATUM D; POCET N(3,0)",
                                       "[(1, 'Adam', -3, None, datetime.date(2024, 2, 1), 1),"
                                       " (2, 'Bach', -3, 'dlouhá poznámka o Bachovi', datetime.date(2024, 2, 2), 2),"
                                       " (3, 'Bílý', -3, None, None, -1), (4, 'Nováček', 5, None, None, None),"
                                       " (5, 'Novák', -3, None, datetime.date(2024, 2, 3), None),"
                                       " (6, \"O'Hara\", -3, None, None, None), (7, 'novotný', -3, None, None, None),"
                                       " (8, 'Žák', None, None, None, None)]")
                 && testsupport::writeDbf(dir_.filePath("dbf/VIEW_NAZEV.DBF"), "NAZEV C(20); ID_NAZEV N(5,0)",
                                          "[('a', 1)]");
    }

    QTemporaryDir dir_;
    bool ready_ = false;
};

// Both databases in the default session, and the settings store in a folder of the tests.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Files::instance().ready());
        ASSERT_TRUE(fbDir.isValid());
        const QString file = fbDir.filePath(QStringLiteral("tables.fdb"));
        ASSERT_TRUE(testsupport::copySchemaDatabase(QString::fromUtf8(kSchema), file));
        fb = std::make_unique<Database>(QStringLiteral("TablesFB"));
        fb->setDriverName("INTRBASE");
        fb->params() << "SERVER NAME=" + file << "USER NAME=SYSDBA" << "SQLDIALECT=3";
        dbf = std::make_unique<Database>(QStringLiteral("TablesDBF"));
        dbf->setDriverName("STANDARD");
        dbf->params() << "PATH=" + Files::instance().dbfDir() << "DEFAULT DRIVER=FOXPRO";
        SettingsStore::setBaseFolder(Files::instance().settingsDir());
    }
    void TearDown() override
    {
        SettingsStore::setBaseFolder(QString());
        fb.reset();
        dbf.reset();
    }

    QTemporaryDir fbDir;
    std::unique_ptr<Database> fb, dbf;
};

} // namespace tables
