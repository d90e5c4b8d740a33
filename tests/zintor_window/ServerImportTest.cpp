// The card import over a Firebird server, as a practice runs it: Zintor started as a process
// from its folder, whose "Kelvor.ini" names the server's database ("host/port:path"), the
// supplier typed into its picker (looked up on the server), the table's name into the path
// edit, "Importovat" pressed and the result dialog answered; the cards, order codes and prices
// read back through the server.

#include "SupplierPicker.h"
#include "support/FirebirdServer.h"
#include "support/ProgramProcess.h"

#include <QDir>

namespace zintorwindow {
namespace {

using testsupport::FirebirdServer;
using testsupport::ProgramProcess;
using testsupport::VncKeyboard;

constexpr quint32 kTab = 0xff09;
constexpr quint32 kShift = 0xffe1;
constexpr quint32 kReturn = 0xff0d;
constexpr quint32 kSpace = 0x20;

class ServerImport : public SupplierPicker {};

TEST_F(ServerImport, ZintorImportsASupplierTableIntoADatabaseOnAServer)
{
    const QString password = QStringLiteral("Zkouška-3x");
    FirebirdServer server(password);
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    testsupport::writeAdminPassword(dir.filePath(QStringLiteral("settings")), password);
    constexpr int products = 12;
    writeTable(products, /*orderCodes=*/true);
    const QString program = testsupport::programCopy(QStringLiteral(ZINTOR_PROGRAM), programDir);
    writeIni(QStringLiteral("[Environment]\r\nDBNAME=%1\r\n").arg(server.databaseName(databasePath)));

    const int port = testsupport::freePort();
    ASSERT_GT(port, 0);
    ProgramProcess zintor(program, {}, tableDir, dir.filePath(QStringLiteral("settings")), QStringLiteral("vnc:port=%1").arg(port));
    ASSERT_TRUE(zintor.started());
    // Connected to the server's database.
    ASSERT_TRUE(zintor.waitUntil([&] { return server.attachmentsOf(databasePath, zintor.pid()) > 0; }, 60000))
        << zintor.errorOutput().toStdString();
    VncKeyboard keys(port);
    ASSERT_TRUE(keys.connected());
    // The path edit has the focus: the table's name (the program's folder is the table's),
    // then back to the supplier picker, a supplier's code in lower case and Tab, which looks it
    // up; on to "Importovat" over "Informace" and the path.
    keys.type(QStringLiteral("cenik.dbf"));
    keys.chord(kShift, kTab);
    keys.chord(kShift, kTab);
    keys.type(QStringLiteral("biofarm"));
    keys.press(kTab);
    keys.press(kTab);
    keys.press(kTab);
    keys.press(kSpace);
    const QString log = QDir(tableDir).filePath(QStringLiteral("Import.txt"));
    EXPECT_EQ(testsupport::pressUntilExit(
                  zintor, keys, kReturn, [&] { return QFileInfo::exists(log) && !zintor.holdsOpen(log); }, 300000),
              0)
        << zintor.errorOutput().toStdString();

    // The table has no manufacturers' column: their step cannot start, as on any database;
    // nothing else went wrong.
    EXPECT_EQ(testsupport::logLines(testsupport::readFile(log)), QStringList{QStringLiteral("Chyba inicializace : VYROBCE")});
    const auto texts = [&](const QString& select) {
        QStringList lines;
        for (const QVariantList& row : server.rows(databasePath, select)) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    };
    QStringList cards, codes, prices;
    for (int i = 1; i <= products; ++i) {
        const QString code = QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
        cards << code + QStringLiteral("|Karta %1").arg(i);
        codes << QStringLiteral("2|BIOFARM|%1|O%1").arg(code);
        prices << code + QStringLiteral("|80");
    }
    EXPECT_EQ(texts(QStringLiteral("select VARIANTA, VARIANTA_NAZEV from VARIANTA where VARIANTA starting with 'W' order by VARIANTA")), cards);
    EXPECT_EQ(texts(QStringLiteral("select P.ID_PARTNER, P.PARTNER, V.VARIANTA, P.OBJEDNACI_KOD from VARIANTA_PARTNER P "
                                   "join VARIANTA V on V.ID_VARIANTA=P.ID_VARIANTA where V.VARIANTA starting with 'W' "
                                   "order by V.VARIANTA")),
              codes);
    EXPECT_EQ(texts(QStringLiteral("select V.VARIANTA, C.CENA_NAKUP from VARIANTA_CENIK C join VARIANTA V on V.ID_VARIANTA=C.ID_VARIANTA "
                                   "where V.VARIANTA starting with 'W' order by V.VARIANTA")),
              prices);
    // The card generator is past every card stored.
    EXPECT_EQ(texts(QStringLiteral("select count(*) from RDB$DATABASE where gen_id(GEN_VARIANTA, 0) >= "
                                   "(select max(ID_VARIANTA) from VARIANTA)")),
              QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace zintorwindow
