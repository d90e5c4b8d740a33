// Calculated and lookup columns of the data grid (the partners' calculated address ADRESA and
// looked-up group SKUPINA, support/PartnerCalcFields.h): the grid shows them, but they are no
// columns of the table, so a title click does not sort by them and the quick filter does not
// search them.

#include "ControlsFixture.h"
#include "support/PartnerCalcFields.h"

#include <QHeaderView>
#include <QLineEdit>

namespace controls {
namespace {

class CalculatedColumns : public GridTest {
protected:
    void showPartners()
    {
        table = std::make_unique<TQELTable>();
        table->setDatabaseName(QStringLiteral("KelvorDB"));
        table->SetTableName(QStringLiteral("PARTNER"));
        table->GetSort()->SetUniqueField(QStringLiteral("ID_PARTNER"));
        table->GetSort()->Changed = true;
        table->ApplyParams();
        calc.addTo(*table);
        table->OpenCounted();
        show(table.get());
    }
    void clickTitle(const QString& field, Qt::KeyboardModifiers modifiers)
    {
        QHeaderView* header = grid->horizontalHeader();
        const int c = column(field);
        grid->scrollTo(grid->Model()->index(0, c));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers,
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    }

    PartnerCalcFields calc{QStringLiteral("KelvorDB")};
};

TEST_F(CalculatedColumns, AShiftClickOnTheTitleOfACalculatedOrLookupColumnDoesNotSort)
{
    testsupport::ScriptedAnswers answers;
    showPartners();
    clickTitle(QStringLiteral("PARTNER_NAZEV"), Qt::ShiftModifier);
    ASSERT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});
    for (const QString field : {"ADRESA", "SKUPINA"}) {
        SCOPED_TRACE(field.toStdString());
        clickTitle(field, Qt::ShiftModifier);
        EXPECT_EQ(table->GetSort()->GetUserList(), QStringList{"PARTNER_NAZEV"});
        EXPECT_EQ(grid->SortPosition(column(field)), -1);
        EXPECT_EQ(shown("PARTNER_NAZEV").front(), QStringLiteral("Adam"));
    }
    EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
}

TEST_F(CalculatedColumns, TheQuickFilterSaysACalculatedOrLookupColumnCannotBeSearched)
{
    testsupport::ScriptedAnswers answers;
    showPartners();
    auto* filter = new TQELQuickFilter(form.get());
    filter->SetGrid(grid);
    for (const QString field : {"ADRESA", "SKUPINA"}) {
        SCOPED_TRACE(field.toStdString());
        selectColumn(field);
        typeText(QStringLiteral("Brno"));
        QLineEdit* edit = filter->GetEditControl();
        EXPECT_EQ(edit->text(), QStringLiteral("Brno"));
        ASSERT_TRUE(waitUntil([&] { return edit->text() != QStringLiteral("Brno"); }));
        EXPECT_EQ(edit->text(), QStringLiteral("Pole nelze použít pro hledání..."));
        EXPECT_TRUE(edit->isVisible());
        // Nothing was searched: no condition, every row, no message to the form.
        EXPECT_TRUE(table->GetFilter()->GetParams().isEmpty());
        EXPECT_TRUE(filter->CurrentCondition().isEmpty());
        EXPECT_EQ(grid->Model()->rowCount(), 8);
        EXPECT_TRUE(form->applied.isEmpty());
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
    EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
}

} // namespace
} // namespace controls
