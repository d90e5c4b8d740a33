// The user lists of a table and a query kept between runs the way a form keeps them: read in
// Loaded, written by the destructor, in the settings store of the form's configuration
// manager.

#include "TablesFixture.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_System.h"

namespace {

using tables::TablesTest;

// One run of a form "FormLookup" with a table (or a query) of PARTNER that keeps its lists.
struct FormRun {
    explicit FormRun(bool query)
    {
        owner.setObjectName("FormLookup");
        config.SetIniFileName("Software\\Dromal\\KeptLists");
        if (query) {
            auto* q = new TQELQuery(&owner);
            q->BeginLoading();
            q->setDatabaseName("TablesFB");
            q->sql() = QStringList{"select ID_PARTNER, PARTNER, ID_PREDEK from PARTNER"};
            lists = q;
            dataSet = q;
        } else {
            auto* t = new TQELTable(&owner);
            t->BeginLoading();
            t->setDatabaseName("TablesFB");
            t->SetTableName("PARTNER");
            t->GetSort()->SetExtendedIndex(TSortParams::eiDisabled);
            lists = t;
            dataSet = t;
        }
        lists->SaveDataSet = true;
        lists->SetConfig(&config);
        lists->SetUseConfig(true);
        query ? static_cast<TQELQuery*>(dataSet)->Loaded() : static_cast<TQELTable*>(dataSet)->Loaded();
    }
    ~FormRun() { delete dataSet; }   // saves the lists

    QObject owner;
    TQELConfigManager config{nullptr};
    TQELDataSetCore* lists = nullptr;
    DataSet* dataSet = nullptr;
};

TEST_F(TablesTest, UserListsComeBackInTheNextRun)
{
    for (bool query : {false, true}) {
        SCOPED_TRACE(query ? "query" : "table");
        {
            FormRun first(query);
            first.lists->GetFilter()->SetUserList({"(ID_PREDEK = -3", "ID_PARTNER >= 5)"});
            first.lists->GetSort()->SetUserList({"PARTNER"});
        }
        FormRun next(query);
        EXPECT_EQ(next.lists->OwnerName(), "FormLookup");
        EXPECT_EQ(next.lists->GetFilter()->GetUserList(), QStringList({"(ID_PREDEK = -3", "ID_PARTNER >= 5)"}));
        EXPECT_EQ(next.lists->GetSort()->GetUserList(), QStringList({"PARTNER"}));
        next.dataSet->open();
        QStringList names;
        for (next.dataSet->first(); !next.dataSet->eof(); next.dataSet->next())
            names << next.dataSet->fieldByName("PARTNER").asString();
        EXPECT_EQ(names, QStringList({"Novák", "O'Hara", "novotný"}));   // binary order
        // Emptied lists stay empty in the run after.
        next.lists->GetFilter()->SetUserList({});
        next.lists->GetSort()->SetUserList({});
    }
    FormRun last(false);
    EXPECT_TRUE(last.lists->GetFilter()->GetUserList().isEmpty());
}

} // namespace
