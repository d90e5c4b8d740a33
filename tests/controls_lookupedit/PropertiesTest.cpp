// The lookup edit's properties and keys as a user meets them: its size and button, Enter
// moving on, refused characters, the placeholder value, the label placeholders of the lookup
// columns, and a confirmed row taken over.

#include "SupplierForm.h"
#include "platform/db/Field.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>

TEST(LookupEdit, NewEditAndItsButton)
{
    QWidget window;
    auto* edit = new TQELDBLookupEdit(&window);
    window.show();
    EXPECT_EQ(edit->size(), QSize(121, 21));
    EXPECT_EQ(edit->GetOptions(), 1087u);
    EXPECT_EQ(edit->GetColorOptions(), 0);
    // The button inside the frame: 16 wide, 17 high, 101 from the frame's inside.
    EXPECT_EQ(edit->Button()->geometry(), QRect(2 + 101, 2 + 0, 16, 17));
    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(edit->GetColorOptions(), coDisabled | coRequired);
    EXPECT_EQ(edit->Button()->geometry(), QRect(105, 0, 16, 21));
    edit->resize(30, 30);
    EXPECT_EQ(edit->Button()->geometry(), QRect(0, 0, 30, 30)) << "a square edit is all button";
    edit->SetOptions(edit->GetOptions() & ~LookupOptionBit(loShowButton));
    EXPECT_TRUE(edit->Button()->isHidden());
}

TEST_F(KelvorPartners, EnterMovesOnUnlessMultiLine)
{
    SupplierForm form;
    form.edit->SetEditValue(QStringLiteral("ALFAVET"));
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "MultiLine" : "EnterToTab");
        form.edit->SetMultiLine(multiLine);
        EXPECT_EQ(form.edit->GetEnterToTab(), !multiLine);
        form.edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(form.edit, Qt::Key_Return);
        EXPECT_EQ(form.next->hasFocus(), !multiLine);
        // A multi-line edit starts a new line.
        EXPECT_EQ(form.edit->text(), multiLine ? QStringLiteral("ALFAVET\n") : QStringLiteral("ALFAVET"));
        if (multiLine)
            QTest::keyClick(form.edit, Qt::Key_Backspace);
        form.edit->SetEnterToTab(true);
    }
    // Up goes back.
    form.next->setFocus(Qt::TabFocusReason);
    form.edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.edit, Qt::Key_Down);
    EXPECT_TRUE(form.next->hasFocus());
}

namespace {

// Counts the presses of one key that reach a widget.
struct KeyCounter : QObject {
    KeyCounter(QWidget* Widget, int Key) : key(Key) { Widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == key)
            ++count;
        return false;
    }
    int key;
    int count = 0;
};

} // namespace

// MultiLine: the supplier edit shows and edits its text in lines (Enter starts a line, Up and
// Down move in the text), and its check on leaving, Esc, the lookup window, the keyboard's
// selection and the context menu work as in the one-line edit.
TEST_F(KelvorPartners, MultiLineEditTakesLinesAndBehavesAsTheOneLineEdit)
{
    SupplierForm form;
    form.edit->resize(121, 60);
    form.edit->setMaxLength(15);
    form.edit->SetMultiLine(true);
    EXPECT_FALSE(form.edit->GetEnterToTab());
    auto* area = form.edit->findChild<QPlainTextEdit*>();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), area) << "the focus stays in the edit";
    EXPECT_TRUE(form.edit->rect().contains(area->geometry()));
    EXPECT_LT(area->geometry().right(), form.edit->Button()->geometry().left());

    testsupport::typeInto(area, QStringLiteral("Krátká 1"));
    QTest::keyClick(area, Qt::Key_Return);
    testsupport::typeInto(area, QStringLiteral("Brno"));
    QTest::keyClick(area, Qt::Key_Up);
    QTest::keyClick(area, Qt::Key_End);
    testsupport::typeInto(area, QStringLiteral("2"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Krátká 12\nBrno"));
    EXPECT_EQ(area->document()->blockCount(), 2);
    EXPECT_TRUE(form.edit->isModified());
    // No more than the edit's maximum length (as a bound field's size sets it) is taken, or
    // shown.
    testsupport::typeInto(area, QStringLiteral("xyz"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Krátká 12x\nBrno"));
    EXPECT_EQ(area->toPlainText(), form.edit->text());
    QTest::keyClick(area, Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QStringLiteral("Krátká 12\nBrno"));
    // A key the edit has no use for reaches the form, once.
    KeyCounter f5(&form.window, Qt::Key_F5);
    QTest::keyClick(area, Qt::Key_F5);
    EXPECT_EQ(f5.count, 1);

    // Tab checks the text: not found, the lookup window opens with it; closed without a
    // choice, the user stays in the edit; Esc brings back the text the edit had when entered.
    QTest::keyClick(area, Qt::Key_Tab);
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts, QStringList{"Krátká 12\nBrno"});
    EXPECT_EQ(QApplication::focusWidget(), area);
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_EQ(form.edit->text(), QString());
    EXPECT_EQ(area->toPlainText(), QString());

    // A supplier's code: taken, and Tab goes on.
    testsupport::typeInto(area, QStringLiteral("alfavet"));
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_TRUE(form.next->hasFocus());
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.calls[0].Values, testsupport::kAlfavet);
    EXPECT_EQ(form.exits, 1);

    // Back by Backtab, the text selected; Alt+Down picks another supplier in the window.
    QTest::keyClick(form.next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), area);
    EXPECT_EQ(area->textCursor().selectedText(), QStringLiteral("alfavet"));
    form.dialog->ChosenRow = testsupport::kBiofarm;
    QTest::keyClick(area, Qt::Key_Down, Qt::AltModifier);
    form.settle();
    EXPECT_EQ(form.edit->text(), QStringLiteral("BIOFARM"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("BIOFARM"));
    EXPECT_EQ(form.calls.size(), 2);
    // The program moves the focus elsewhere: the edit is left.
    form.next->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(form.exits, 2);
    area->setFocus(Qt::MouseFocusReason);

    // The area's context menu: no pasting without EditorEnabled; with it, a paste is typed text.
    QApplication::clipboard()->setText(QStringLiteral("ŽIVA"));
    area->selectAll();
    form.edit->EditorEnabled = false;
    QMenu* menu = openContextMenu(area->viewport());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menuItem(menu, QKeySequence::Paste)->isEnabled());
    EXPECT_FALSE(menuItem(menu, QKeySequence::Cut)->isEnabled());
    clickItem(menu, menuItem(menu, QKeySequence::Paste));
    EXPECT_EQ(form.edit->text(), QStringLiteral("BIOFARM"));
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.edit->text(), QStringLiteral("BIOFARM"));
    form.edit->EditorEnabled = true;
    menu = openContextMenu(area->viewport());
    ASSERT_NE(menu, nullptr);
    clickItem(menu, menuItem(menu, QKeySequence::Paste));
    EXPECT_EQ(form.edit->text(), QStringLiteral("ŽIVA"));
    EXPECT_TRUE(form.edit->isModified());

    // One line again: the edit keeps the focus, the text and its change; nothing was checked
    // and the edit was not left.
    form.edit->SetMultiLine(false);
    EXPECT_EQ(form.edit->findChild<QPlainTextEdit*>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form.edit);
    EXPECT_EQ(form.edit->text(), QStringLiteral("ŽIVA"));
    EXPECT_TRUE(form.edit->isModified());
    EXPECT_EQ(form.calls.size(), 2);
    EXPECT_EQ(form.exits, 2);
    EXPECT_TRUE(form.boxes.shown.empty());
}

TEST_F(KelvorPartners, RefusedCharactersAndThePlaceholderValue)
{
    SupplierForm form;
    struct Case {
        const char* chars;
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {"x;y", "axbyc", "abc"},
        {"x;;y", "axbyc", "abyc"},
        // Set again, the default text refuses its three characters (a new edit refuses none).
        {"&;\";'", "a'b&c\"d", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        form.edit->SetDisableChars(QString::fromUtf8(c.chars));
        form.type(c.typed);
        EXPECT_EQ(form.edit->text(), c.shown);
    }
    form.edit->SetDisableChars({});
    form.edit->IgnoredValue = QStringLiteral("<žádný>");
    form.edit->SetEditValue(QStringLiteral("<žádný>"));
    QTest::keyClick(form.edit, Qt::Key_End);
    QTest::keyClick(form.edit, Qt::Key_B);
    EXPECT_EQ(form.edit->text(), QStringLiteral("b")) << "the first letter replaces the placeholder";
}

TEST_F(KelvorPartners, LabelPlaceholdersOfTheLookupColumns)
{
    SupplierForm form;
    auto* label = new QLabel(&form.window);
    label->setBuddy(form.edit);
    struct Case {
        QString caption;
        QString title;
    };
    const Case cases[] = {
        {"&Dodavatel:", "&Dodavatel:"},
        {"(Dodavatel)", "Dodavatel"},
        {"Dodavatel (hlavní)", ""},
    };
    form.LPPartner->DisplayFields[0] = QStringLiteral("PARTNER|@EditLabel@|10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        label->setText(c.caption);
        form.edit->PrepareLookupParams(form.edit);
        EXPECT_EQ(form.LPPartner->LookupDisplayFields()[0], "PARTNER|" + c.title + "|10");
        EXPECT_EQ(form.LPPartner->DisplayFields[0], QStringLiteral("PARTNER|@EditLabel@|10"));
    }

    // A bound edit: the display label of a field of its dataset, the field's name when it has
    // none; the columns as the lookup window opened by the button gets them.
    table->open();
    form.edit->SetDataSource(source.get());
    form.LPPartner->DisplayFields[0] = QStringLiteral("PARTNER|@TableFieldLabel@|10");
    form.LPPartner->DisplayFields[1] = QStringLiteral("PARTNER_NAZEV|@FieldLabel@|51");
    struct BoundCase {
        const char* field;   // the edit's
        const char* partnerLabel;
        const char* boundLabel;
        QStringList titles;
    };
    const BoundCase bound[] = {
        {"ID_PREDEK", "Dodavatel", "Skupina", {"PARTNER|Dodavatel|10", "PARTNER_NAZEV|Skupina|51"}},
        {"PARTNER_NAZEV", "", "Název", {"PARTNER|PARTNER|10", "PARTNER_NAZEV|Název|51"}},
    };
    QStringList opened;
    form.LPPartner->OnCall = [&](QObject*, DataSet*, TQELLookupParams* p) {
        opened = p->LookupDisplayFields().mid(0, 2);
    };
    for (const BoundCase& c : bound) {
        SCOPED_TRACE(c.field);
        form.edit->SetDataField(QString::fromUtf8(c.field));
        table->fieldByName(QStringLiteral("PARTNER")).setDisplayLabel(QString::fromUtf8(c.partnerLabel));
        table->fieldByName(QString::fromUtf8(c.field)).setDisplayLabel(QString::fromUtf8(c.boundLabel));
        QTest::mouseClick(form.edit->Button()->Button(), Qt::LeftButton);
        form.settle();
        EXPECT_EQ(opened, c.titles);
    }
    EXPECT_EQ(form.dialog->SearchTexts.size(), 2);
}

TEST_F(KelvorPartners, ConfirmedRowIsTakenOver)
{
    table->open();
    goToPartner(2);
    SupplierForm form;
    // The button opens the window with the edit's text; the row comes back once.
    form.dialog->ChosenRow = QStringList{"ŽIVA", "3", "Živa zdravotnický materiál", "1"};
    form.edit->SetEditValue(QStringLiteral("ŽI"));
    QTest::mouseClick(form.edit->Button()->Button(), Qt::LeftButton);
    form.settle();
    EXPECT_EQ(form.dialog->SearchTexts, QStringList{"ŽI"});
    ASSERT_EQ(form.calls.size(), 1);
    EXPECT_EQ(form.edit->text(), QStringLiteral("ŽIVA"));
    EXPECT_EQ(form.dialog->Registered, 1);

    // Key and display field differ: the edit shows value 1, KeyValue holds value 0.
    form.LPPartner->OutputFields = QStringList{"ID_PARTNER", "PARTNER", "PARTNER_NAZEV"};
    form.LPPartner->OnLookup = nullptr;
    form.edit->SetDataSource(source.get());
    form.edit->SetDataField(QStringLiteral("ID_PREDEK"));
    form.edit->PrepareLookupParams(form.edit);
    form.LPPartner->ResultValues() = QStringList{"1", "ALFAVET", "Alfavet s.r.o."};
    form.edit->AssignLookupResult();
    EXPECT_EQ(form.edit->text(), QStringLiteral("ALFAVET"));
    EXPECT_EQ(form.edit->KeyValue(), QStringLiteral("1"));
    // Without a handler the other values go into the same-named fields of the dataset.
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER_NAZEV")).asString(), QStringLiteral("Alfavet s.r.o."));
    EXPECT_EQ(table->fieldByName(QStringLiteral("PARTNER")).asString(), QStringLiteral("BIOFARM"));
    table->cancel();
}

TEST_F(KelvorPartners, EditorAndEditEnabledCharCaseAndFrames)
{
    SupplierForm form;
    // EditorEnabled off: pasting and cutting do nothing.
    QApplication::clipboard()->setText(QStringLiteral("BIOFARM"));
    form.edit->EditorEnabled = false;
    form.type(QStringLiteral("ab"));
    form.edit->selectAll();
    QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form.edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form.edit->text(), QStringLiteral("ab"));
    form.edit->EditorEnabled = true;
    QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.edit->text(), QStringLiteral("BIOFARM"));

    // The first letter typed into an empty edit is a capital.
    form.edit->SetCharCase(ccCapitalLetter);
    form.type(QStringLiteral("živa"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("Živa"));

    // EditEnabled off: read-only, passed by Tab, the button disabled, the frame in ColorDisabled.
    form.edit->SetBorderStyle(bsNone);
    form.edit->SetEditEnabled(false);
    EXPECT_TRUE(form.edit->GetReadOnly());
    EXPECT_FALSE(form.edit->Button()->isEnabled());
    EXPECT_FALSE(form.edit->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(form.edit->NeedsCustomPaint());
    const QImage disabled = form.edit->grab().toImage();
    EXPECT_EQ(disabled.pixelColor(0, 10), form.edit->ColorDisabled);
    // Enabled again with loIgnoreCheckEditEnabled: the required frame.
    form.edit->SetEditEnabled(true);
    form.edit->SetOptions(form.edit->GetOptions() | LookupOptionBit(loIgnoreCheckEditEnabled));
    const QImage required = form.edit->grab().toImage();
    EXPECT_EQ(required.pixelColor(0, 10), form.edit->ColorRequired);
    form.edit->SetBorderStyle(bsSingle);
    EXPECT_FALSE(form.edit->NeedsCustomPaint()) << "bsSingle draws no frames";
}
