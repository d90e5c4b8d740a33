// The sort dialog on desktop tables, opened as a user opens it: the sort button of a form's
// command manager over a library table of a folder of .DBF or .DB files. It offers the fields
// that an index of the table's own files consists of alone, and the order chosen there is the
// order the table's rows then come in.

#include "controls/dialogs/QELDBFieldsDialog.h"
#include "controls/dialogs/QEL_DB_Dialogs.h"
#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "support/IndexFiles.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedAnswers.h"
#include "support/TestDatabases.h"
#include "support/TestSupport.h"
#include "tools/sampledata/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using testsupport::IndexFileTag;

namespace {

const QString kFields = QStringLiteral("KOD C(6); NAZEV C(30); CENA N(10,2)");
const QString kRows = QStringLiteral("[('C3', 'Zeta', 12.0), ('A1', 'alfa', 5.0), ('D4', 'Delta', 30.5), ('B2', 'Beta', 20.0)]");
// One index per field: KOD plain and unique, NAZEV on a function of it, CENA plain but
// descending; and one over two fields.
const QVector<IndexFileTag> kTags = {
    {"KOD", "KOD", true, false},
    {"NAZEV", "UPPER(NAZEV)", false, false},
    {"CENA", "CENA", false, true},
    {"KODNAZEV", "KOD+NAZEV", false, false},
};

QStringList texts(const QListWidget* List)
{
    QStringList t;
    for (int i = 0; i < List->count(); ++i)
        t << List->item(i)->text();
    return t;
}

// A form showing the table of that name with a command manager whose tool bar has the sort
// button; with `uniqueField` the form orders the table by that field where an order has to be
// made unique.
struct SortForm {
    SortForm(const QString& name, const QString& uniqueField)
    {
        table.setDatabaseName(QStringLiteral("SourceDB"));
        table.SetTableName(name);
        if (!uniqueField.isEmpty())
            table.GetSort()->SetUniqueField(uniqueField);
        table.open();
        form.resize(300, 200);
        auto* toolBar = new QWidget(&form);
        toolBar->setGeometry(0, 0, 300, 30);
        manager = new TQELDBManagerPlus(&form);
        manager->BeginLoading();
        manager->SetAvailableCommands({ciSort, ciFirst, ciNext});
        manager->SetSortDialog(&sortDialog);
        manager->SetDataSource(&source);
        manager->Loaded();
        commands.SetButtons({nbSort});
        commands.SetToolBar(toolBar);
        manager->SetCommands(&commands);
        form.show();
        QCoreApplication::processEvents();
    }

    // Clicks the sort button; in the dialog checks what it offers and, when `choice` is given,
    // takes that field and presses OK (else Storno).
    void sortBy(const QStringList& offered, const QString& choice)
    {
        TQELSpeedButton* button = commands.ButtonRegistry().Get(nbSort);
        ASSERT_TRUE(button && button->isEnabled());
        const bool shown = testsupport::onModal<TDlgFields>(
            [&](TDlgFields* d) {
                EXPECT_EQ(texts(d->SrcList), offered);
                if (choice.isEmpty()) {
                    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
                    return;
                }
                const auto items = d->SrcList->findItems(choice, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                QTest::mouseClick(d->SrcList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  d->SrcList->visualItemRect(items[0]).center());
                QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            },
            [&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(shown);
    }

    // The codes of the rows in the table's order.
    QString codes()
    {
        QStringList values;
        for (table.first(); !table.eof(); table.next())
            values << table.fieldByName(QStringLiteral("KOD")).asString();
        return values.join(u'|');
    }

    // Torn down in this order: the buttons, the form with its manager, the dialog, the table.
    TQELTable table;
    DataSource source{&table};
    TQELDBSortDialog sortDialog;
    QWidget form;
    TQELDBManagerPlus* manager = nullptr;
    TQELDBCommandsAuto commands;
};

class DesktopSort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testsupport::setDesktopAlias(db, dir.path());
    }

public:
    void writeParadox(int keyFields)
    {
        sampledata::ParadoxWriter writer(dir.filePath(QStringLiteral("CENIK.DB")), {{"KOD", 'A', 6}, {"NAZEV", 'A', 30}, {"CENA", 'N', 0}},
                                         1250, keyFields);
        writer.append({QStringLiteral("C3"), QStringLiteral("Zeta"), 12.0});
        writer.append({QStringLiteral("A1"), QStringLiteral("alfa"), 5.0});
        writer.append({QStringLiteral("D4"), QStringLiteral("Delta"), 30.5});
        writer.append({QStringLiteral("B2"), QStringLiteral("Beta"), 20.0});
        writer.finish();
    }
    void writeIndexedDbf(const QString& type, const QString& indexName, const QByteArray& index)
    {
        ASSERT_TRUE(testsupport::writeDbf(dir.filePath(QStringLiteral("CENIK.DBF")), kFields, kRows, type));
        testsupport::writeFile(dir.filePath(indexName), index);
        testsupport::markProductionIndex(dir.filePath(QStringLiteral("CENIK.DBF")));
    }

protected:
    QTemporaryDir dir;
    Database db{QStringLiteral("SourceDB")};
};

} // namespace

TEST_F(DesktopSort, TheSortDialogOffersTheFieldsOfOneFieldIndexesAndTheRowsFollowTheChoice)
{
    const QString fileOrder = QStringLiteral("C3|A1|D4|B2");
    const QString byCode = QStringLiteral("A1|B2|C3|D4");
    struct Case {
        const char* what;
        std::function<void(DesktopSort&)> write;
        const char* table;
        const char* uniqueField;
        QString before;
        QStringList offered;
        const char* choice;
        QString after;
    } cases[] = {
        {"a FoxPro table with its structural .CDX",
         [](DesktopSort& t) { t.writeIndexedDbf(QStringLiteral("vfp"), QStringLiteral("CENIK.CDX"), testsupport::compoundIndexFile(kTags)); },
         "CENIK.DBF", "", fileOrder, {"CENA", "KOD"}, "KOD", byCode},
        // The index of CENA is descending, so it serves no order; the form's unique field
        // completes the order (and gave the first one).
        {"a dBASE table with its .MDX, sorted by the field of a descending index",
         [](DesktopSort& t) { t.writeIndexedDbf(QStringLiteral("db3"), QStringLiteral("cenik.mdx"), testsupport::multipleIndexFile(kTags)); },
         "CENIK", "KOD", byCode, {"CENA", "KOD"}, "CENA", QStringLiteral("A1|C3|B2|D4")},
        {"a Paradox table keyed by its first field", [](DesktopSort& t) { t.writeParadox(1); }, "CENIK.DB", "", fileOrder,
         {"KOD"}, "KOD", byCode},
        {"a Paradox table keyed by two fields", [](DesktopSort& t) { t.writeParadox(2); }, "CENIK.DB", "", fileOrder, {}, "",
         fileOrder},
        {"a Paradox table without a key", [](DesktopSort& t) { t.writeParadox(0); }, "CENIK.DB", "", fileOrder, {}, "",
         fileOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedAnswers answers;
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(file));
        c.write(*this);
        SortForm form{QLatin1String(c.table), QLatin1String(c.uniqueField)};
        ASSERT_EQ(form.codes(), c.before);
        form.sortBy(c.offered, QLatin1String(c.choice));
        EXPECT_EQ(form.codes(), c.after);
        EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
    }
}
