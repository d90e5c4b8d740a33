// The lookup edit bound to a field of the partner table of the Kelvor test database: the field
// ID_PREDEK holds a partner's key (ID_PARTNER), the edit shows that partner's PARTNER, and a
// partner typed into the edit writes its key into the field.

#include "BoundLookupForm.h"
#include "platform/Exception.h"
#include "platform/db/Field.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

struct BoundForm : BoundLookupForm {
    // A query lookup when QuerySql is given.
    explicit BoundForm(DataSource* source, const QStringList& QuerySql = {})
    {
        params->DisplayFields = QStringList{"PARTNER|Partner|10"};
        params->OutputFields = QStringList{"ID_PARTNER", "PARTNER"};
        if (!QuerySql.isEmpty()) {
            edit->DataSetType = dstQuery;
            params->SQL = QuerySql;
        }
        bind(source, QStringLiteral("ID_PREDEK"));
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

// A key that no lookup row shows (no such partner, or one the lookup's filter hides) shows
// as an empty edit. Entering and leaving the edit without changing its text keeps the key:
// the record is not changed, and a later post stores the key it had.
TEST_F(KelvorPartners, BoundEditLeftUnchangedKeepsAKeyItCannotShow)
{
    enum class Enter { ShiftTab, FirstControl };
    enum class Leave { Tab, Click, TypeAndErase };
    struct Case {
        const char* name;
        int partner;
        QStringList filter;   // of the lookup
        Enter enter;
        Leave leave;
        int stored;           // ID_PREDEK of the partner
    };
    const QStringList hidesGroups{"ID_PARTNER>0"};
    const Case cases[] = {
        {"no partner 0, Shift+Tab in, Tab out", -2, {}, Enter::ShiftTab, Leave::Tab, 0},
        {"no partner 0, Shift+Tab in, click on another edit", -2, {}, Enter::ShiftTab, Leave::Click, 0},
        {"no partner 0, a letter typed and erased", -2, {}, Enter::ShiftTab, Leave::TypeAndErase, 0},
        {"partner -3 hidden by the filter, Tab out", 1, hidesGroups, Enter::ShiftTab, Leave::Tab, -3},
        {"partner -3 hidden by the filter, click out", 1, hidesGroups, Enter::ShiftTab, Leave::Click, -3},
        {"first control of the form, Tab out", -2, {}, Enter::FirstControl, Leave::Tab, 0},
        {"first control of the form, click out", 1, hidesGroups, Enter::FirstControl, Leave::Click, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        table->open();
        goToPartner(c.partner);
        testsupport::ScriptedAnswers boxes;
        QWidget window;
        window.resize(300, 130);
        QLineEdit* before = c.enter == Enter::FirstControl ? nullptr : new QLineEdit(&window);
        auto* params = new TQELLookupParams(&window);
        auto* edit = new TQELDBLookupEdit(&window);
        auto* after = new QLineEdit(&window);
        if (before)
            before->setGeometry(10, 10, 121, 21);
        edit->move(10, 40);
        after->setGeometry(10, 70, 121, 21);
        params->DatabaseName = QStringLiteral("DestDB");
        params->LookupTable = QStringLiteral("PARTNER");
        params->FilterParams = c.filter;
        params->DisplayFields = QStringList{"PARTNER|Partner|10"};
        params->OutputFields = QStringList{"ID_PARTNER", "PARTNER"};
        edit->SetLookupParams(params);
        edit->SetDataSource(source.get());
        edit->SetDataField(QStringLiteral("ID_PREDEK"));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.enter == Enter::ShiftTab) {
            after->setFocus(Qt::TabFocusReason);
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString());

        QWidget* other = before ? before : after;
        switch (c.leave) {
        case Leave::Tab:
            QTest::keyClick(edit, Qt::Key_Tab);
            break;
        case Leave::Click:
            QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Leave::TypeAndErase:
            QTest::keyClick(edit, Qt::Key_X);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_Tab);
            break;
        }
        EXPECT_FALSE(edit->hasFocus());
        if (c.leave != Leave::TypeAndErase) {   // typing starts editing the record, as in any bound control
            EXPECT_EQ(table->state(), dsBrowse) << "the record was put into edit";
        }
        EXPECT_EQ(table->fieldByName(QStringLiteral("ID_PREDEK")).asString(), QString::number(c.stored));

        // The next post of the record (another field changed) stores the key it had.
        table->edit();
        table->fieldByName(QStringLiteral("OBEC")).setValue(QStringLiteral("Brno"));
        table->post();
        table->close();
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")),
            QStringLiteral("select ID_PREDEK, OBEC from PARTNER where ID_PARTNER = %1").arg(c.partner));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(0).toString(), QString::number(c.stored)) << "ID_PREDEK as stored";
        EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("Brno"));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// A query lookup whose key is an integer column, on the Firebird database: the bound edit shows
// the partner of each record's key as the table lookup does, from SetDataField on and at every
// record move, whichever column of the query comes first, and a typed partner stores its key.
TEST_F(KelvorPartners, BoundQueryLookupWithAnIntegerKeyShowsAndStoresThePartner)
{
    const QStringList statements[] = {
        {"select ID_PARTNER, PARTNER from PARTNER"},
        {"select P.PARTNER, P.ID_PARTNER", "from PARTNER P", "order by P.PARTNER"},
    };
    for (const QStringList& sql : statements) {
        SCOPED_TRACE(sql.join(u' ').toStdString());
        TearDown();
        SetUp();
        table->open();
        goToPartner(1);   // ID_PREDEK -3
        BoundForm form(source.get(), sql);
        EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé"));
        goToPartner(-5);   // ID_PREDEK 0: no such partner
        EXPECT_EQ(form.edit->text(), QString());
        goToPartner(3);
        EXPECT_EQ(form.edit->text(), QStringLiteral("Dodavatelé"));

        form.edit->setFocus(Qt::TabFocusReason);
        testsupport::retype(form.edit, QStringLiteral("odběratelé"));
        QTest::keyClick(form.edit, Qt::Key_Tab);
        EXPECT_TRUE(form.next->hasFocus());
        EXPECT_EQ(form.edit->text(), QStringLiteral("Odběratelé"));
        EXPECT_EQ(form.edit->KeyValue(), QStringLiteral("-2"));
        table->post();
        table->close();
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")), QStringLiteral("select ID_PREDEK from PARTNER where ID_PARTNER = 3"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("-2"));
        EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
    }
}

// Upper or lower case (CharCase) holds for the edit's whole text, however it comes: typed,
// pasted by keys or by the context menu, pasted into the multi-line edit, the field's value
// shown, or a text the program sets. A town the lookup does not know, posted from the edit (as
// the post command's button does, which takes no focus), is stored in that case.
TEST_F(KelvorPartners, UpperOrLowerCaseHoldsForTheWholeTextAndIsStored)
{
    enum class How { Typed, CtrlV, MenuPaste, MultiLinePaste };
    struct Case {
        const char* name;
        int charCase;
        How how;
        QString shown;    // the field's value Pardubice as the edit shows it
        QString stored;   // "Nová Ves" put in
    };
    const Case cases[] = {
        {"upper, typed", ccUpperCase, How::Typed, "PARDUBICE", "NOVÁ VES"},
        {"upper, Ctrl+V", ccUpperCase, How::CtrlV, "PARDUBICE", "NOVÁ VES"},
        {"lower, pasted by the menu", ccLowerCase, How::MenuPaste, "pardubice", "nová ves"},
        {"upper, pasted into the multi-line edit", ccUpperCase, How::MultiLinePaste, "PARDUBICE", "NOVÁ VES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        table->open();
        goToPartner(2);   // OBEC Pardubice
        BoundForm form(source.get());
        // The town of the partner; a town no partner has is taken as typed.
        form.params->DisplayFields = QStringList{"OBEC|Obec|30"};
        form.params->OutputFields = QStringList{"OBEC"};
        form.params->PrepareLists();
        form.edit->SetOptions(form.edit->GetOptions() & ~LookupOptionBit(loAutoLookup));
        form.edit->SetDataField(QStringLiteral("OBEC"));
        form.edit->SetCharCase(c.charCase);
        EXPECT_EQ(form.edit->text(), c.shown);
        form.edit->SetEditValue(QStringLiteral("Brno"));
        EXPECT_EQ(form.edit->text(), c.charCase == ccUpperCase ? QStringLiteral("BRNO") : QStringLiteral("brno"));

        QApplication::clipboard()->setText(QStringLiteral("Nová Ves"));
        form.edit->setFocus(Qt::TabFocusReason);
        QWidget* typedInto = form.edit;
        if (c.how == How::MultiLinePaste) {
            form.edit->resize(121, 60);
            form.edit->SetMultiLine(true);
            typedInto = form.edit->findChild<QPlainTextEdit*>();
            ASSERT_NE(typedInto, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), typedInto);
        }
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
        switch (c.how) {
        case How::Typed:
            QTest::keyClick(typedInto, Qt::Key_Delete);
            testsupport::typeInto(typedInto, QStringLiteral("Nová Ves"));
            break;
        case How::CtrlV:
        case How::MultiLinePaste:
            QTest::keyClick(typedInto, Qt::Key_V, Qt::ControlModifier);
            break;
        case How::MenuPaste: {
            QMenu* menu = openContextMenu(form.edit);
            ASSERT_NE(menu, nullptr);
            clickItem(menu, menuItem(menu, QKeySequence::Paste));
            break;
        }
        }
        EXPECT_EQ(form.edit->text(), c.stored);
        if (auto* area = form.edit->findChild<QPlainTextEdit*>()) {
            EXPECT_EQ(area->toPlainText(), c.stored);
        }
        EXPECT_TRUE(form.edit->isModified());
        table->post();
        table->close();
        const QList<QVariantList> rows = testsupport::fileRows(
            dir.filePath(QStringLiteral("kelvor.fdb")), QStringLiteral("select OBEC from PARTNER where ID_PARTNER = 2"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(0).toString(), c.stored);
        EXPECT_TRUE(form.boxes.shown.empty()) << form.boxes.shown.front().text.toStdString();
    }
}
