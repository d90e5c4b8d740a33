// The card generator during a card import: whenever cards have been committed, the generator
// is at least at the highest card number, so that a run cut short (the program killed after a
// commit) leaves no card whose number the practice's program would hand out again.

#include "ZintorFixture.h"
#include "support/TestDatabases.h"

namespace zintortest {

TEST_F(CardImportTest, TheCardGeneratorIsNeverBehindTheCommittedCards)
{
    // KOD_SUKL, NAZEV, DPH, SKUPINA, VZTEKLINA, ODCERVENI, OBJ_KOD, CAR_KOD, VYR, VYR_NAZ,
    // MJ_SKLAD, MJ_VYDEJ, PREVOD, CENA
    QVector<Row> products;
    for (int i = 1; i <= 25; ++i)
        products.append({QStringLiteral("2%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Karta %1").arg(i), 21,
                         QStringLiteral("Lék"), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                         QString(), QVariant(), 0});
    writeTable(QStringLiteral("cenik.dbf"), describedColumns(), products);
    options.stored = {TCardGroup::Drugs};
    dest->setWriteBatchSize(10);

    // A second attachment sees what a new run of the practice's program would see: the
    // committed cards and the generator.
    Database observer(QStringLiteral("Observer"));
    testsupport::setFirebirdAlias(observer, dir.filePath(QStringLiteral("kelvor.fdb")));
    const QString before = testsupport::queryRows(QStringLiteral("Observer"), QStringLiteral("select count(*) from VARIANTA")).value(0);

    auto job = makeJob(QStringLiteral("cenik.dbf"));
    QString step;
    const auto previousStep = job->OnProgress;
    job->OnProgress = [&](int n, int steps, const QString& text) {
        step = text;
        if (previousStep)
            previousStep(n, steps, text);
    };
    QStringList seen;   // committed new cards | generator >= highest card
    job->OnProgressDetail = [&](int position, int, const QString&) {
        if (step != QStringLiteral("Karta") || (position != 15 && position != 24))
            return;
        const QStringList r = testsupport::queryRows(
            QStringLiteral("Observer"),
            QStringLiteral("select (select count(*) from VARIANTA) - %1, "
                           "iif(gen_id(GEN_VARIANTA, 0) >= (select max(ID_VARIANTA) from VARIANTA), 'ok', "
                           "'behind ' || gen_id(GEN_VARIANTA, 0) || ' < ' || (select max(ID_VARIANTA) from VARIANTA)) "
                           "from RDB$DATABASE").arg(before));
        seen << r.value(0);
    };
    EXPECT_FALSE(job->Execute());
    job.reset();
    observer.close();
    // Rows 1 to 10 were committed when row 16 was about to be read, 1 to 20 before row 25.
    EXPECT_EQ(seen, QStringList({QStringLiteral("10|ok"), QStringLiteral("20|ok")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from VARIANTA where VARIANTA_NAZEV starting with 'Karta '")), QStringLiteral("25"));
    EXPECT_EQ(value(QStringLiteral("select gen_id(GEN_VARIANTA, 0) from RDB$DATABASE")),
              value(QStringLiteral("select max(ID_VARIANTA) from VARIANTA")));
}

} // namespace zintortest
