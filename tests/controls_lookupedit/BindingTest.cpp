// The lookup edit bound to a field of the partner table of the Kelvor test database: the field
// ID_PREDEK holds a partner's key (ID_PARTNER), the edit shows that partner's PARTNER, and a
// partner typed into the edit writes its key into the field.

#include "SupplierForm.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"

namespace {

struct BoundForm {
    testsupport::ScriptedAnswers boxes;
    QWidget window;
    TQELLookupParams* params = new TQELLookupParams(&window);
    TQELDBLookupEdit* edit = new TQELDBLookupEdit(&window);
    QLineEdit* next = new QLineEdit(&window);

    explicit BoundForm(DataSource* source)
    {
        window.resize(300, 100);
        edit->move(10, 10);
        next->setGeometry(10, 40, 121, 21);
        params->DatabaseName = QStringLiteral("DestDB");
        params->LookupTable = QStringLiteral("PARTNER");
        params->DisplayFields = QStringList{"PARTNER|Partner|10"};
        params->OutputFields = QStringList{"ID_PARTNER", "PARTNER"};
        edit->SetLookupParams(params);
        edit->SetDataSource(source);
        edit->SetDataField(QStringLiteral("ID_PREDEK"));
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST_F(KelvorPartners, BoundEditShowsThePartnerOfTheStoredKeyAndStoresTheKeyOfATypedPartner)
{
    table->open();
    BoundForm form(source.get());
    goToPartner(1);
    EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé")) << "ID_PREDEK -3";
    EXPECT_EQ(form.edit->KeyValue(), QStringLiteral("-3"));
    goToPartner(-2);
    EXPECT_EQ(form.edit->text(), QString()) << "ID_PREDEK 0: no such partner";

    goToPartner(2);
    form.edit->setFocus(Qt::TabFocusReason);
    form.edit->selectAll();
    SupplierForm::typeInto(form.edit, QStringLiteral("odběratelé"));
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asInteger(), -2);
    EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
    table->post();
    EXPECT_EQ(testsupport::queryRows(QStringLiteral("DestDB"),
                                     QStringLiteral("select ID_PREDEK from PARTNER where ID_PARTNER = 2")),
              QStringList{"-2"});

    // Emptied and left: the field is cleared.
    form.edit->setFocus(Qt::TabFocusReason);
    form.edit->selectAll();
    QTest::keyClick(form.edit, Qt::Key_Delete);
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_TRUE(table->fieldByName(QStringLiteral("ID_PREDEK")).isNull());
    table->cancel();
    EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));

    // The program changes the key: the edit shows the partner, and the other output value
    // goes into its field.
    form.params->OutputFields = QStringList{"ID_PARTNER", "PARTNER", "OBEC"};
    form.params->PrepareLists();
    table->edit();
    table->fieldByName(QStringLiteral("ID_PREDEK")).setValue(3);
    EXPECT_EQ(form.edit->text(), QStringLiteral("ŽIVA"));
    EXPECT_EQ(form.edit->KeyValue(), QStringLiteral("3"));
    EXPECT_EQ(table->fieldByName(QStringLiteral("OBEC")).asString(), QStringLiteral("Olomouc"));
    table->cancel();

    // A new record starts with an empty edit.
    table->append();
    EXPECT_EQ(form.edit->text(), QString());
    table->cancel();
    EXPECT_TRUE(form.boxes.shown.empty());
}

TEST_F(KelvorPartners, BoundEditWithoutLookupParamsSaysSoWhenLoaded)
{
    testsupport::ScriptedAnswers boxes;
    TQELDBLookupEdit edit;
    edit.setObjectName(QStringLiteral("E_Predek"));
    edit.SetDataSource(source.get());
    edit.SetDataField(QStringLiteral("ID_PREDEK"));
    edit.Loaded();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("'E_Predek' LookupParams nejsou definovány"));
    edit.SetOptions(edit.GetOptions() | LookupOptionBit(loEnabledIfNotVisible));
    try {
        edit.DoLookup(&edit);
        ADD_FAILURE() << "a lookup without LookupParams";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'E_Predek' LookupParams nejsou definovány"));
    }
}

TEST_F(KelvorPartners, BoundEditPaintsTheImageOfTheRecord)
{
    table->open();
    BoundForm form(source.get());
    TImageList images(&form.window);
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QPixmap p(8, 8);
        p.fill(colour);
        images.Add(p);
    }
    form.params->SetImageList(&images);
    form.params->ImageIndexField = QStringLiteral("ID_TRIDA_PARTNERA");
    form.edit->UpdateEditRect();
    goToPartner(1);   // ID_TRIDA_PARTNERA 1
    EXPECT_EQ(form.edit->grab().toImage().pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(form.edit->textMargins().left(), 10) << "the text starts after the image";
    goToPartner(-1);  // no class: no image
    EXPECT_NE(form.edit->grab().toImage().pixelColor(4, 4), QColor(Qt::blue));
    form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loPaintPicture));
    EXPECT_EQ(form.edit->textMargins().left(), 0);
}
