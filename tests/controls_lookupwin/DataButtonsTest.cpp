// The lookup window's work on rows: favourites narrow the suppliers to the favourite ones and
// back; the data buttons (and their keys) delete a row here, or hand insert, edit and
// duplicate to the component's handler or, without one, to the owner of the lookup
// parameters as message 46636.

#include "LookupWindowFixture.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"

namespace lookupwin {

// The form that owns the lookup parameters: keeps the requests it gets and, when it handles
// them, answers with a new search value.
class OwnerForm : public QWidget {
public:
    bool Handle = true;
    QString Answer;
    QList<TEditLookupParams> Requests;
    QStringList Tables;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Type(TEditLookupRequestEvent::Number))
            return QWidget::event(e);
        auto* request = static_cast<TEditLookupRequestEvent*>(e);
        Requests << *request->Params();
        Tables << request->LookupTable();
        if (Handle) {
            request->Params()->FieldName = Answer;
            request->accept();
        }
        return true;
    }
};

class DataButtons : public LookupWindowTest {
protected:
    void SetUp() override
    {
        LookupWindowTest::SetUp();
        params = new TQELLookupParams(&owner);
        params->LookupTable = QStringLiteral("PARTNER");
        params->DisplayFields = QStringList{"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51", "IDENTIFIKATOR|Identifikátor|11"};
        params->OutputFields = QStringList{"PARTNER", "ID_PARTNER", "PARTNER_NAZEV", "ID_TRIDA_PARTNERA"};
        edit = new TQELDBLookupEdit(&owner);
        edit->SetLookupParams(params);
        params->PrepareLists();
        window->LookupEdit = edit;
    }

    OwnerForm owner;
    TQELLookupParams* params = nullptr;
    TQELDBLookupEdit* edit = nullptr;
};

TEST_F(DataButtons, FavouritesNarrowToTheFavouriteSuppliersAndBack)
{
    prepareTable();
    show();
    const QStringList before = window->TblLookup->GetFilter()->GetParams();
    QTest::mouseClick(window->SB_Favourite, Qt::LeftButton);
    ASSERT_TRUE(window->SB_Favourite->GetDown());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(current(), "ALFAVET");
    EXPECT_EQ(window->GrdLookup->model()->rowCount(), 1);
    QTest::mouseClick(window->SB_Favourite, Qt::LeftButton);
    ASSERT_FALSE(window->SB_Favourite->GetDown());
    EXPECT_EQ(window->TblLookup->GetFilter()->GetParams(), before);
    EXPECT_EQ(rows(), 33);
    EXPECT_EQ(window->GrdLookup->model()->rowCount(), 33);
}

TEST_F(DataButtons, FavouritesOfAQueryLookupReopenIt)
{
    prepareQuery(QStringLiteral("select ID_PARTNER, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, OBLIBENE\nfrom PARTNER"),
                 SupplierColumns);
    show();
    QTest::mouseClick(window->SB_Favourite, Qt::LeftButton);
    EXPECT_TRUE(lookup()->active());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(current(), "ALFAVET");
    QTest::mouseClick(window->SB_Favourite, Qt::LeftButton);
    EXPECT_TRUE(lookup()->active());
    EXPECT_EQ(rows(), 33);
}

struct ActionCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Insert;
};

class DataKeys : public DataButtons, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(DataKeys, GoToTheComponentsHandler)
{
    prepareTable();
    show();
    type("BIO");
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    QList<QVariantList> calls;
    window->OnEditButtonClick = [&](QObject* Sender, DataSet* Target, const QString& Table, const QString& Key,
                                    const QString& Value, bool Insert) {
        calls << QVariantList{QVariant::fromValue<void*>(Sender), QVariant::fromValue<void*>(Target), Table, Key, Value,
                              Insert};
    };
    QTest::keyClick(window->EdLookup, GetParam().Key, GetParam().Modifiers);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QVariantList{QVariant::fromValue<void*>(window.data()), QVariant::fromValue<void*>(lookup()),
                                      "PARTNER", "PARTNER", "BIO", GetParam().Insert}));
    EXPECT_TRUE(owner.Requests.isEmpty());
    // A disabled button leaves its key alone.
    window->SB_Insert->setEnabled(false);
    window->SB_Edit->setEnabled(false);
    window->SB_Duplic->setEnabled(false);
    QTest::keyClick(window->EdLookup, GetParam().Key, GetParam().Modifiers);
    EXPECT_EQ(calls.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, DataKeys,
                         ::testing::Values(ActionCase{"Insert", Qt::Key_Insert, Qt::NoModifier, true},
                                           ActionCase{"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, true},
                                           ActionCase{"Edit", Qt::Key_F9, Qt::NoModifier, false},
                                           ActionCase{"Duplicate", Qt::Key_D, Qt::ControlModifier, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DataButtons, InsertOnAnEmptyResultAsksTheOwnerWithTheSearchText)
{
    prepareTable();
    show();
    type("NOVY");
    ASSERT_TRUE(waitUntil([this] { return rows() == 0; }));
    owner.Answer = QStringLiteral("NOVY2");
    QTest::mouseClick(window->SB_Insert, Qt::LeftButton);
    ASSERT_EQ(owner.Requests.size(), 1);
    const TEditLookupParams& r = owner.Requests[0];
    EXPECT_TRUE(r.Insert);
    EXPECT_EQ(r.FieldNames, "PARTNER");
    EXPECT_EQ(r.FieldValues, "NOVY");
    EXPECT_EQ(r.FieldName, "PARTNER");
    EXPECT_EQ(r.LookupDataSet, lookup());
    EXPECT_EQ(r.DataSet, nullptr);
    EXPECT_EQ(owner.Tables, QStringList{"PARTNER"});
    // The owner's answer becomes the search text.
    EXPECT_EQ(window->EdLookup->text(), "NOVY2");
}

TEST_F(DataButtons, DuplicateSendsTheVisibleFieldsOfTheRow)
{
    prepareTable();
    show();
    QTest::keyClick(window->EdLookup, Qt::Key_Down);
    ASSERT_EQ(current(), "BIOFARM");
    owner.Handle = false;
    QTest::keyClick(window->EdLookup, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(owner.Requests.size(), 1);
    const TEditLookupParams& r = owner.Requests[0];
    EXPECT_TRUE(r.Insert);
    EXPECT_EQ(r.FieldNames, "PARTNER|PARTNER_NAZEV|IDENTIFIKATOR");
    EXPECT_EQ(r.FieldValues, "BIOFARM|Biofarm Čechy a.s.|47115823");
    // Edit of a row: no fields, the grid's column.
    QTest::keyClick(window->EdLookup, Qt::Key_F9);
    ASSERT_EQ(owner.Requests.size(), 2);
    EXPECT_FALSE(owner.Requests[1].Insert);
    EXPECT_EQ(owner.Requests[1].FieldNames, "");
    EXPECT_EQ(owner.Requests[1].FieldName, "PARTNER");
    // An owner that does not handle the request leaves the search text alone.
    EXPECT_EQ(window->EdLookup->text(), "");
    EXPECT_EQ(current(), "BIOFARM");
}

TEST_F(DataButtons, CtrlDeleteDeletesTheRow)
{
    prepareTable();
    show();
    type("DOD07");
    ASSERT_TRUE(waitUntil([this] { return rows() == 1; }));
    QTest::keyClick(window->EdLookup, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(testsupport::queryRows("DestDB", "select ID_PARTNER from PARTNER where PARTNER = 'DOD07'").isEmpty());
    EXPECT_EQ(window->EdLookup->text(), "DOD07");
    EXPECT_TRUE(owner.Requests.isEmpty());
}

} // namespace lookupwin
