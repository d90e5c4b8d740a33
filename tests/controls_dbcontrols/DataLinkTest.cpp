// The lookup edit's field data link on the partner table of the Kelvor test database: its two
// hooks around the link's own handling, and editing refused to a read-only lookup edit.

#include "support/KelvorPartners.h"
#include "controls/lookupedit/QEL_DB_Controls_DataLink.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "platform/db/Field.h"

#include <QLineEdit>

namespace {

// The link on PARTNER_NAZEV with every hook and callback writing into one log.
struct LoggedLink {
    TQELDBControlsDataLink link;
    QStringList log;

    explicit LoggedLink(DataSource* source)
    {
        link.OnRecordChanged = [this](Field* f) {
            log << QStringLiteral("record ") + (f ? f->fieldName() : QStringLiteral("*"));
        };
        link.OnActiveChanged = [this] {
            log << QStringLiteral("active ") + (link.field() ? link.field()->fieldName() : QStringLiteral("-"));
        };
        link.onDataChange = [this] {
            log << QStringLiteral("show ") + (link.field() ? link.field()->asString() : QStringLiteral("-"));
        };
        link.setFieldName(QStringLiteral("PARTNER_NAZEV"));
        link.setDataSource(source);
        log.clear();
    }
    QStringList take() { return std::exchange(log, {}); }
};

} // namespace

TEST_F(KelvorPartners, DataLinkHooksComeBeforeTheShownValueAndAfterTheFieldIsFound)
{
    LoggedLink l(source.get());
    table->open();
    // The record hook runs before the link shows the value; the active hook after the link
    // has found its field.
    EXPECT_EQ(l.take(), (QStringList{"record *", "show Vlastní firma", "active PARTNER_NAZEV"}));

    table->next();
    EXPECT_EQ(l.take(), (QStringList{"record *", "show Pojišťovny"}));

    goToPartner(2);
    l.take();
    table->edit();
    table->fieldByName(QStringLiteral("PARTNER_NAZEV")).setValue(QStringLiteral("Biofarm Morava a.s."));
    table->fieldByName(QStringLiteral("OBEC")).setValue(QStringLiteral("Brno"));
    // Another field's change reaches the hook but is not the link's value.
    EXPECT_EQ(l.take(), (QStringList{"record PARTNER_NAZEV", "show Biofarm Morava a.s.", "record OBEC"}));
    table->post();
    l.take();

    table->close();
    EXPECT_EQ(l.take(), (QStringList{"record *", "show -", "active -"}));
    table->open();
    goToPartner(2);
    EXPECT_EQ(l.link.field()->asString(), QStringLiteral("Biofarm Morava a.s."));
}

TEST_F(KelvorPartners, DataLinkStartsEditingUnlessTheLookupEditIsReadOnly)
{
    table->open();
    goToPartner(1);
    struct Case {
        const char* name;
        std::function<QWidget*()> control;
        bool edits;
    };
    const Case cases[] = {
        {"no control", [] { return nullptr; }, true},
        {"lookup edit", [] { return new TQELDBLookupEdit; }, true},
        {"read-only lookup edit",
         [] {
             auto* e = new TQELDBLookupEdit;
             e->setReadOnly(true);
             return e;
         },
         false},
        {"other read-only control",
         [] {
             auto* e = new QLineEdit;
             e->setReadOnly(true);
             return e;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> control(c.control());
        TQELDBControlsDataLink link;
        link.Control = control.get();
        link.setFieldName(QStringLiteral("PARTNER"));
        link.setDataSource(source.get());
        EXPECT_EQ(link.edit(), c.edits);
        EXPECT_EQ(table->state(), c.edits ? dsEdit : dsBrowse);
        table->cancel();
    }
}

TEST_F(KelvorPartners, DataLinkForgetsADestroyedControl)
{
    TQELDBControlsDataLink link;
    link.setFieldName(QStringLiteral("PARTNER"));
    link.setDataSource(source.get());
    table->open();
    {
        TQELDBLookupEdit edit;
        edit.setReadOnly(true);
        link.Control = &edit;
        EXPECT_FALSE(link.edit());
    }
    EXPECT_TRUE(link.edit());
}
