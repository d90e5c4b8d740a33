#pragma once
// An embedded database file of its own for every test, and short ways to run SQL on it.

#include "platform/db/firebird/FbConnection.h"
#include "support/GTestPrinters.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) {
        *os << "Null";
        return;
    }
    QString text = value.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                   : value.toString();
    if (text.size() > 80)
        text = text.left(80) + QStringLiteral("...");
    *os << value.metaType().name() << "(" << text.toStdString() << ")";
}

class FbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = fb::Connection::createDatabase(paramsFor(QStringLiteral("test.fdb")));
    }

    fb::ConnectParams paramsFor(const QString& fileName) const
    {
        fb::ConnectParams params;
        params.database = dir.filePath(fileName);
        return params;
    }

    void exec(const QString& sql) { db->executeImmediate(sql); }

    // Runs a statement with parameters and returns every row.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {})
    {
        auto statement = db->prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            statement->setParam(i, params[i]);
        statement->execute();
        QList<QVariantList> result;
        while (statement->fetch()) {
            QVariantList row;
            for (int c = 0; c < statement->columns().size(); ++c)
                row << statement->value(c);
            result << row;
        }
        return result;
    }

    // The single value of a one-row, one-column query.
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        const auto result = rows(sql, params);
        EXPECT_EQ(result.size(), 1) << sql.toStdString();
        return result.isEmpty() || result[0].isEmpty() ? QVariant() : result[0][0];
    }

    void run(const QString& sql, const QVariantList& params)
    {
        auto statement = db->prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            statement->setParam(i, params[i]);
        statement->execute();
    }

    QTemporaryDir dir;
    std::unique_ptr<fb::Connection> db;
};
