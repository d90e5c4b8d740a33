// A lookup edit bound to a lookup or calculated field of the partner table of the Kelvor test
// database (SKUPINA: the code of the partner's group, looked up by ID_PREDEK; ADRESA:
// calculated). Such a field is never written by the edit; for a lookup field the record is
// opened, so that the form's lookup handler can write the key the field is looked up by.

#include "BoundLookupForm.h"
#include "platform/db/Field.h"
#include "support/PartnerCalcFields.h"

namespace {

struct GroupForm : BoundLookupForm {
    GroupForm(DataSource* source, const QString& field)
    {
        params->DisplayFields = QStringList{"PARTNER|Partner|10"};
        params->OutputFields = QStringList{"PARTNER", "ID_PARTNER"};
        // The form writes the chosen group's key into the record, as a form does for a
        // lookup field.
        params->OnLookup = [](QObject*, DataSet* ds, const QStringList& columns, const QStringList& values) {
            if (ds)
                ds->fieldByName(QStringLiteral("ID_PREDEK")).setAsString(values.at(columns.indexOf("ID_PARTNER")));
        };
        bind(source, field);
    }
};

class LookupField : public KelvorPartners {
protected:
    void SetUp() override
    {
        KelvorPartners::SetUp();
        calc.addTo(*table);
        table->open();
        goToPartner(1);   // ALFAVET, in the group -3 "Dodavatelé"
    }
    QStringList storedGroup() const
    {
        QStringList texts;
        for (const QVariantList& row : testsupport::fileRows(
                 dir.filePath(QStringLiteral("kelvor.fdb")), QStringLiteral("select ID_PREDEK from PARTNER where ID_PARTNER = 1")))
            texts << row.value(0).toString();
        return texts;
    }

    PartnerCalcFields calc{QStringLiteral("DestDB")};
};

} // namespace

TEST_F(LookupField, AGroupTypedIntoTheEditOfALookupFieldIsStoredThroughItsKey)
{
    GroupForm form(source.get(), QStringLiteral("SKUPINA"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé"));

    form.edit->setFocus(Qt::TabFocusReason);
    testsupport::retype(form.edit, QStringLiteral("odběratelé"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
    EXPECT_TRUE(form.next->hasFocus());
    // The lookup opened the record; the handler wrote the key and the field follows it.
    EXPECT_EQ(table->state(), dsEdit);
    EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asInteger(), -2);
    EXPECT_EQ(table->fieldByName(QStringLiteral("SKUPINA")).asString(), QStringLiteral("Odběratelé"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));

    table->post();
    EXPECT_EQ(storedGroup(), QStringList{"-2"});
}

TEST_F(LookupField, AKeyInTheEditOpensTheRecordOnlyForALookupFieldOfAnEditThatMayChange)
{
    struct Case {
        const char* field;
        bool readOnly;
        DataSetState state;
    } cases[] = {
        {"SKUPINA", false, dsEdit},
        {"SKUPINA", true, dsBrowse},
        {"ADRESA", false, dsBrowse},
        {"PARTNER", false, dsEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.readOnly ? " read-only" : ""));
        GroupForm form(source.get(), QString::fromLatin1(c.field));
        form.edit->SetReadOnly(c.readOnly);
        form.edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.edit, Qt::Key_Delete);
        EXPECT_EQ(table->state(), c.state);
        // Nothing was written: the record holds what it held.
        EXPECT_EQ(table->fieldByName(QStringLiteral("SKUPINA")).asString(), QStringLiteral("Dodavatelé"));
        EXPECT_EQ(table->fieldByName(QStringLiteral("ADRESA")).asString(), QStringLiteral("Průmyslová 12, Brno"));
        table->cancel();
    }
}

// Only the edit's own read-only flag makes the edit read-only: on a lookup field, which the
// edit itself never writes, the button stays enabled and a row picked in the lookup window
// goes into the record through the key it is looked up by.
TEST_F(LookupField, TheButtonOfALookupFieldPicksARowUnlessTheEditIsReadOnly)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only edit" : "edit");
        GroupForm form(source.get(), QStringLiteral("SKUPINA"));
        auto* dialog = new FakeLookupDialog(&form.window);
        dialog->ChosenRow = QStringList{"Odběratelé", "-2"};
        form.params->SetLookupDialog(dialog);
        form.edit->SetReadOnly(readOnly);
        EXPECT_EQ(form.edit->GetReadOnly(), readOnly);
        // The button follows when the data link becomes active.
        table->close();
        table->open();
        goToPartner(1);
        EXPECT_EQ(form.edit->Button()->isEnabled(), !readOnly);

        QTest::mouseClick(form.edit->Button()->Button(), Qt::LeftButton);
        testsupport::activateAgain(form.window);
        EXPECT_EQ(dialog->SearchTexts.size(), readOnly ? 0 : 1) << "the lookup window";
        EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
        if (readOnly) {
            EXPECT_EQ(table->state(), dsBrowse);
            continue;
        }
        EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
        EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asInteger(), -2);
        table->post();
        EXPECT_EQ(storedGroup(), QStringList{"-2"});
    }
}
