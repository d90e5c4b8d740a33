#pragma once
// The same 700-row table P (ID, NAME 'name001'.., CITY by ID modulo 3, D by ID modulo 30)
// and a detail table ITEMS (ID_P, N) on an embedded Firebird database and in a directory of
// .DBF files, for the dataset tests that both drivers must pass.

#include "Fixtures.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QFile>

#include <gtest/gtest.h>
#include <memory>

namespace navigation {

enum Backend { Firebird, Desktop };

inline const char* backendName(Backend b)
{
    return b == Firebird ? "Firebird" : "Desktop";
}

class Databases {
public:
    static Databases& instance()
    {
        static Databases d;
        return d;
    }

    // A fresh copy of the Firebird file per call, so that tests that write start equal.
    Database& open(Backend b)
    {
        db_.reset();
        db_ = std::make_unique<Database>(QStringLiteral("NavDB"));
        if (b == Firebird) {
            const QString copy = dir_.filePath(QStringLiteral("copy%1.fdb").arg(++copies_));
            QFile::copy(dir_.filePath("nav.fdb"), copy);
            db_->setDriverName("INTRBASE");
            db_->params() << "SERVER NAME=" + copy << "USER NAME=SYSDBA" << "SQLDIALECT=3";
        } else {
            db_->setDriverName("STANDARD");
            db_->params() << "PATH=" + dir_.filePath("dbf") << "DEFAULT DRIVER=FOXPRO";
        }
        return *db_;
    }
    void closeAll() { db_.reset(); }
    bool ready() const { return ready_; }

private:
    Databases()
    {
        QDir(dir_.path()).mkdir("dbf");
        const char* schema = R"(
create table P (ID integer not null primary key, NAME varchar(20), CITY varchar(20), D date, MEMO blob sub_type 1);
create index P_NAME on P (NAME);
create descending index P_CITY_DESC on P (CITY);
create table ITEMS (ID_P integer, N varchar(10));
create table NOINDEX (A integer);
insert into ITEMS values (1, 'a');
insert into ITEMS values (1, 'b');
insert into ITEMS values (2, 'c');
set term ^;
execute block as declare i integer = 1; begin
  while (i <= 700) do begin
    insert into P (ID, NAME, CITY, D, MEMO) values (:i, 'name' || lpad(:i, 3, '0'),
      decode(mod(:i, 3), 0, 'Brno', 1, 'Praha', 'Ostrava'), dateadd(mod(:i, 30) day to date '2024-01-01'),
      iif(:i = 700, 'poslední poznámka', null));
    i = i + 1;
  end
end^
set term ;^
)";
        ready_ = testsupport::runIsql(dir_.filePath("nav.fdb"), QString::fromUtf8(schema), true)
                 && fixtures::writeDbf(dir_.filePath("dbf/P.DBF"), "ID N(5,0); NAME C(20); CITY C(20); D D; MEMO M",
                                       "[(i, 'name%03d' % i, ['Brno', 'Praha', 'Ostrava'][i % 3], "
                                       "datetime.date(2024, 1, 1) + datetime.timedelta(days=i % 30), "
                                       "'poslední poznámka' if i == 700 else None) for i in range(1, 701)]")
                 && fixtures::writeDbf(dir_.filePath("dbf/ITEMS.DBF"), "ID_P N(5,0); N C(10)",
                                       "[(1, 'a'), (1, 'b'), (2, 'c')]");
    }

    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
    int copies_ = 0;
    bool ready_ = false;
};

class BothBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Databases::instance().ready());
        db = &Databases::instance().open(GetParam());
    }
    void TearDown() override { Databases::instance().closeAll(); }

    void openTable(Table& t, const QString& name = QStringLiteral("P"))
    {
        t.setDatabaseName("NavDB");
        t.setTableName(name);
        t.open();
    }

    static int id(DataSet& ds) { return ds.fieldByName("ID").asInteger(); }

    // Rows read from the current one to the end, by ID.
    static QList<int> ids(DataSet& ds)
    {
        QList<int> out;
        for (; !ds.eof(); ds.next())
            out << id(ds);
        return out;
    }

    Database* db = nullptr;
};

inline std::string paramName(const ::testing::TestParamInfo<Backend>& info)
{
    return backendName(info.param);
}

} // namespace navigation
