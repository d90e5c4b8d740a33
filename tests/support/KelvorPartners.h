#pragma once
// The partner table of a fresh Kelvor test database ("DestDB") in a TQELTable ordered by
// ID_PARTNER, with a data source on it. The first rows: -5 "Vlastní firma", -4 "Pojišťovny",
// -3 "Dodavatelé", ...; then the suppliers 1 ALFAVET, 2 BIOFARM, 3 ŽIVA.

#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class KelvorPartners : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("kelvor.fdb"));
        ASSERT_TRUE(testsupport::copyKelvorDatabase(path));
        db = std::make_unique<Database>(QStringLiteral("DestDB"));
        testsupport::setFirebirdAlias(*db, path);
        table = std::make_unique<TQELTable>();
        table->setDatabaseName(QStringLiteral("DestDB"));
        table->SetTableName(QStringLiteral("PARTNER"));
        table->GetSort()->InitExtendedIndex(TSortParams::eiDisabled);
        table->GetSort()->Params() = QStringList{"ID_PARTNER"};
        table->GetSort()->Changed = true;
        table->ApplyParams();
        source = std::make_unique<DataSource>(table.get());
    }
    void TearDown() override
    {
        source.reset();
        table.reset();
        db.reset();
    }
    // Moves the table to the partner with that key.
    void goToPartner(int id)
    {
        ASSERT_TRUE(table->locate(QStringLiteral("ID_PARTNER"), {id}));
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<TQELTable> table;
    std::unique_ptr<DataSource> source;
};
