// The conversion window in the font it uses: every text has the room it needs, also the
// longest texts a run writes into its labels (every step's caption, large counts and times).

#include "WindowFixture.h"
#include "brevan/KelvorToSQL_Steps.h"
#include "brevan/Main.h"
#include "support/TextsFit.h"

#include <QLabel>

using namespace windowtest;

namespace {

TEST_F(WindowTest, EveryTextFits)
{
    Messages messages;
    TFrmImport form;
    form.show();
    form.LblZaznamu->setText(QStringLiteral("Zpracováno: 9999999 z 9999999"));
    form.LblCas->setText(QStringLiteral("Čas: 99:59:59"));
    form.LblZbyva->setText(QStringLiteral("Zbývá: 99:59:59"));
    form.Label5->setText(QStringLiteral("999999 z 999999"));
    form.Label4->setText(QStringLiteral("Hotovo..."));
    EXPECT_EQ(testsupport::textsThatDoNotFit(&form), QStringList());

    for (const TConversionStep& step : ConversionSteps()) {
        form.Label4->setText(step.Caption());
        EXPECT_EQ(testsupport::textsThatDoNotFit(&form), QStringList()) << "step " << step.number;
    }
}

} // namespace
