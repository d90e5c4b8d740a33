// The lookup edit bound to a field with an edit mask and an alignment: the postal code (PSC)
// of the partner table of the Kelvor test database, looked up among the partners' codes, whose
// town (OBEC) the lookup writes into the record. Typing follows the field's mask (in the line
// and in the text area of a multi-line edit), the value is the text as the mask shapes it, and
// a text that does not fit stops with the field's error.

#include "BoundLookupForm.h"
#include "platform/db/Field.h"
#include "support/FieldLayout.h"
#include "support/MaskTyping.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

struct PostalCodeForm : BoundLookupForm {
    explicit PostalCodeForm(DataSource* source)
    {
        params->DisplayFields = QStringList{"PSC|PSČ|6"};
        params->OutputFields = QStringList{"PSC", "OBEC"};
        // Any code may be typed; a known one brings its town.
        edit->SetOptions(edit->GetOptions() & ~LookupOptionBit(loAutoLookup));
        bind(source, QStringLiteral("PSC"));
    }
};

FieldDisplay postalCode(const QString& mask, int alignment = 0)
{
    return testsupport::fieldLayout(QStringLiteral("PSC"), {}, alignment, {}, mask);
}

class LookupEditMask : public KelvorPartners {
protected:
    QVariantList stored(int partner) const
    {
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select PSC, OBEC from PARTNER where ID_PARTNER = %1").arg(partner));
        return rows.value(0);
    }
};

} // namespace

TEST_F(LookupEditMask, TypingFollowsTheFieldsMaskAndTheShapedCodeIsStored)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;    // as the edit shows it after typing
        const char* stored;   // PSC
        const char* town;     // OBEC; nullptr: not looked at
    } cases[] = {
        // Letters are refused, the cursor passes the blank between the groups; the code is a
        // partner's, so the lookup brings the town.
        {"000 00;1;_", "5a3b0x02", "530 02", "530 02", "Pardubice"},
        {"000 00;1;_", "530 02", "530 02", "530 02", "Pardubice"},
        // The blank between the groups is not saved; no partner has the code, which is taken
        // as typed.
        {"000 00;0;_", "60200", "602 00", "60200", nullptr},
        // Without a mask likewise: a code typed is taken as it is.
        {"", "12345", "12345", "12345", nullptr},
        // Upper case from the second position; the blank character is a star.
        {"0>L-0;1;*", "5a7", "5A-7", "5A-7", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask + std::string(" ") + c.typed);
        TearDown();
        SetUp();
        table->setFieldDisplays({postalCode(QString::fromLatin1(c.mask))}, false);
        table->open();
        goToPartner(3);   // ŽIVA, 779 00 Olomouc
        PostalCodeForm form(source.get());

        form.edit->setFocus(Qt::TabFocusReason);
        testsupport::retype(form.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(form.edit->displayText(), QString::fromLatin1(c.shown));
        QTest::keyClick(form.edit, Qt::Key_Tab);
        EXPECT_TRUE(form.next->hasFocus());
        EXPECT_EQ(table->fieldByName(QStringLiteral("PSC")).asString(), QString::fromLatin1(c.stored));
        table->post();
        const QVariantList row = stored(3);
        ASSERT_EQ(row.size(), 2);
        EXPECT_EQ(row[0].toString(), QString::fromLatin1(c.stored));
        if (c.town) {
            EXPECT_EQ(row[1].toString(), QString::fromUtf8(c.town));
        }
        EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
    }
}

// Every mask the field may have, "!" and a literal ";" among them, typed key by key into the
// edit's line and into the text area of a multi-line edit: the edit shows what the field holds.
TEST_F(LookupEditMask, TheLineAndTheTextAreaTypeAsTheMaskShapesTheCode)
{
    for (const bool multiLine : {false, true}) {
        for (const testsupport::MaskTypingCase& c : testsupport::kMaskTypingCases) {
            SCOPED_TRACE(std::string(multiLine ? "text area, " : "line, ") + c.mask + " " + c.keys);
            TearDown();
            SetUp();
            table->setFieldDisplays({postalCode(QString::fromLatin1(c.mask))}, false);
            table->open();
            goToPartner(3);
            PostalCodeForm form(source.get());
            form.edit->SetMultiLine(multiLine);
            auto* area = form.edit->findChild<QPlainTextEdit*>();
            ASSERT_EQ(area != nullptr, multiLine);

            form.edit->setFocus(Qt::TabFocusReason);
            testsupport::emptyFocusedEditor();
            testsupport::pressMaskKeys(c);
            EXPECT_EQ(form.edit->displayText(), QString::fromLatin1(c.shown));
            if (area) {
                EXPECT_EQ(area->toPlainText(), QString::fromLatin1(c.shown));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(form.next->hasFocus());
            table->post();
            EXPECT_EQ(stored(3).value(0).toString(), QString::fromLatin1(c.stored));
            // Shown again from the field, the code is in the places it was typed into.
            goToPartner(2);
            goToPartner(3);
            EXPECT_EQ(form.edit->displayText(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
        }
    }
}

// The edit's upper case holds for what is typed, pasted or shown, and the mask's own case
// where it asks for one, in the line and in the text area alike.
TEST_F(LookupEditMask, TheEditsLetterCaseAndTheMasksCaseHoldTogether)
{
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "text area" : "line");
        TearDown();
        SetUp();
        table->setFieldDisplays({postalCode(QStringLiteral("L<L-00;1;_"))}, false);
        table->open();
        goToPartner(3);
        PostalCodeForm form(source.get());
        form.edit->SetCharCase(ccUpperCase);
        form.edit->SetMultiLine(multiLine);
        form.edit->setFocus(Qt::TabFocusReason);
        testsupport::emptyFocusedEditor();
        testsupport::typeInto(QApplication::focusWidget(), QStringLiteral("ab12"));
        EXPECT_EQ(form.edit->displayText(), QStringLiteral("Ab-12"));
        QApplication::clipboard()->setText(QStringLiteral("xy-34"));
        testsupport::emptyFocusedEditor();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form.edit->displayText(), QStringLiteral("Xy-34"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        table->post();
        EXPECT_EQ(stored(3).value(0).toString(), QStringLiteral("Xy-34"));
    }
}

TEST_F(LookupEditMask, ACodeThatDoesNotFitTheMaskStopsWithTheFieldsErrorAndStoresNothing)
{
    table->setFieldDisplays({postalCode(QStringLiteral("000 00;1;_"))}, false);
    table->open();
    goToPartner(3);
    PostalCodeForm form(source.get());
    EXPECT_EQ(form.edit->displayText(), QStringLiteral("779 00"));

    form.edit->setFocus(Qt::TabFocusReason);
    testsupport::retype(form.edit, QStringLiteral("602"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(form.boxes.shown.size(), 1u);
    EXPECT_EQ(form.boxes.shown[0].text,
              QStringLiteral("Hodnota '602 __' pole 'PSC' neodpovídá masce '000 00': na 5. místě chybí číslice."));
    EXPECT_TRUE(form.edit->hasFocus()) << "the user corrects the code";
    EXPECT_EQ(form.edit->displayText(), QStringLiteral("602 __"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PSC")).asString(), QStringLiteral("779 00"));

    // A post asks for the code again and stops with the same error.
    EXPECT_THROW(table->post(), EDatabaseError);
    EXPECT_EQ(stored(3).value(0).toString(), QStringLiteral("779 00"));

    // Typed whole, it goes in.
    testsupport::retype(form.edit, QStringLiteral("60200"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    table->post();
    EXPECT_EQ(stored(3), (QVariantList{"602 00", "Brno"}));
    EXPECT_EQ(form.boxes.shown.size(), 1u);
}

TEST_F(LookupEditMask, TheUnfocusedEditTakesTheFieldsAlignment)
{
    struct Case {
        const char* name;
        int alignment;      // of PSC in the dataset; 0: its type's
        Qt::Alignment unfocused;
    } cases[] = {
        {"a text field", 0, Qt::AlignLeft},
        {"set to the right", Qt::AlignRight, Qt::AlignRight},
        {"centred", Qt::AlignHCenter, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        table->setFieldDisplays({postalCode({}, c.alignment)}, false);
        table->open();
        goToPartner(3);
        PostalCodeForm form(source.get());
        form.next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, c.unfocused);
        // The focused edit writes from the left.
        QTest::keyClick(form.next, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(form.edit->hasFocus());
        EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QTest::keyClick(form.edit, Qt::Key_Tab);
        EXPECT_EQ(form.edit->alignment() & Qt::AlignHorizontal_Mask, c.unfocused);
    }
}
