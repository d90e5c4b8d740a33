// The deletion of the chosen card groups with its question, the orphan cleanup, the highest
// key and the finish that moves the card generator.

#include "ZintorFixture.h"

namespace zintortest {
namespace {

struct DeletionCase {
    const char* name;
    QSet<TCardGroup> ticked;
    QMessageBox::StandardButton answer;
    QString question;   // empty: no question
    QStringList remaining;
    bool orphansRemoved;
    QStringList steps;
};

void PrintTo(const DeletionCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kAsk = QStringLiteral("Opravdu chcete před importem karet\rodstranit všechny karty těchto skupin:\r");
const QSet<TCardGroup> kAll{TCardGroup::Drugs, TCardGroup::Vaccines, TCardGroup::Material, TCardGroup::Other,
                            TCardGroup::Procedures};
const QStringList kStep{QStringLiteral("1:Mazání skupin karet")};

class GroupDeletion : public CardImportTest, public ::testing::WithParamInterface<DeletionCase> {
protected:
    void SetUp() override
    {
        CardImportTest::SetUp();
        // One card per group (drugs 101, vaccines 102, material 103, other 104, procedures 105),
        // each with a store, supplier and price row.
        const int groups[] = {-4, -3, -5, -2, -6};
        for (int i = 0; i < 5; ++i) {
            const QString id = QString::number(101 + i);
            exec(QStringLiteral("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (%1, 'K%1', 'Karta %1', %2)")
                     .arg(id)
                     .arg(groups[i]));
            exec(QStringLiteral("insert into VARIANTA_SKLAD (ID_VARIANTA, ID_SKLAD) values (%1, 1)").arg(id));
            exec(QStringLiteral("insert into VARIANTA_PARTNER (ID_VARIANTA, ID_PARTNER, OBJEDNACI_KOD) values (%1, 1, 'P%1')").arg(id));
            exec(QStringLiteral("insert into VARIANTA_CENIK (ID_VARIANTA, ID_CENIK, CENA) values (%1, 1, 10)").arg(id));
        }
    }
};

TEST_P(GroupDeletion, AsksThenDeletesTheTickedGroupsAndTheOrphans)
{
    const DeletionCase& c = GetParam();
    options.deleted = c.ticked;
    answer = c.answer;
    const Outcome o = runStep(&TImpVarianta::DeleteGroups);

    if (c.question.isEmpty()) {
        EXPECT_TRUE(asked.isEmpty());
    } else {
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, kAsk + c.question);
        EXPECT_EQ(asked[0].icon, QMessageBox::Question);
        EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(o.steps, c.steps);
    EXPECT_EQ(rows("select ID_VARIANTA from VARIANTA where ID_VARIANTA>0 order by 1"), c.remaining);
    // The detail rows of the remaining cards stay; those of the group nodes (-2, 0, -4 in the
    // test database) are orphans.
    const QStringList details[] = {rows("select ID_VARIANTA from VARIANTA_SKLAD order by 1"),
                                   rows("select ID_VARIANTA from VARIANTA_CENIK order by 1"),
                                   rows("select ID_VARIANTA from VARIANTA_PARTNER order by 1")};
    const char* orphans[] = {"-2", "0", "-4"};
    for (int t = 0; t < 3; ++t) {
        QStringList expected = c.remaining;
        if (!c.orphansRemoved)
            expected.prepend(QString::fromLatin1(orphans[t]));
        EXPECT_EQ(details[t], expected) << "detail table " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupDeletion,
    ::testing::Values(
        DeletionCase{"DrugsAndMaterial", {TCardGroup::Drugs, TCardGroup::Material}, QMessageBox::Yes,
                     QStringLiteral("Léky, Materiál, ?"), {"102", "104", "105"}, true, kStep},
        DeletionCase{"OnlyProcedures", {TCardGroup::Procedures}, QMessageBox::Yes, QStringLiteral("Úkony?"),
                     {"101", "102", "103", "104"}, true, kStep},
        DeletionCase{"Everything", kAll, QMessageBox::Yes, QStringLiteral("Léky, Vakcíny, Materiál, Ostatní, Úkony?"), {}, true, kStep},
        DeletionCase{"NothingTicked", {}, QMessageBox::Yes, QString(), {"101", "102", "103", "104", "105"}, true, kStep},
        DeletionCase{"Declined", kAll, QMessageBox::No, QStringLiteral("Léky, Vakcíny, Materiál, Ostatní, Úkony?"),
                     {"101", "102", "103", "104", "105"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

using JobBasics = CardImportTest;

TEST_F(JobBasics, TheHighestKeyIsAtLeastOne)
{
    auto job = makeJob(QStringLiteral("none.dbf"));
    EXPECT_EQ(job->GetMaxID("ID_DPH", "DPH"), 5);
    exec("delete from SKLAD");
    exec("insert into SKLAD (ID_SKLAD, SKLAD) values (-7, 'Záporný')");
    EXPECT_EQ(job->GetMaxID("ID_SKLAD", "SKLAD"), 1);
    exec("delete from SKLAD");
    EXPECT_EQ(job->GetMaxID("ID_SKLAD", "SKLAD"), 1);   // Null
}

TEST_F(JobBasics, TheFinishSetsTheCardGeneratorToTheHighestCard)
{
    exec("insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, ID_PREDEK) values (120, 'K120', 'Karta 120', -2)");
    Outcome o = runStep(&TImpVarianta::FinishImport);
    EXPECT_EQ(o.steps, QStringList{"1:Dokončení importu"});
    EXPECT_EQ(value("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE"), "120");

    exec("delete from VARIANTA");
    runStep(&TImpVarianta::FinishImport);
    EXPECT_EQ(value("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE"), "0");
}

} // namespace
} // namespace zintortest
