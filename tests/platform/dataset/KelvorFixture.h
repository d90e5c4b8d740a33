#pragma once
// A fresh copy of the Kelvor test database as the alias "DestDB".

#include "platform/db/Database.h"
#include "support/GTestPrinters.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class KelvorDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("kelvor.fdb");
        ASSERT_TRUE(testsupport::copyKelvorDatabase(file));
        testsupport::setFirebirdAlias(dest, file);
    }

    QTemporaryDir dir;
    QString file;
    Database dest{"DestDB"};
};
