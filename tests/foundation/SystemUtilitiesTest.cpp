// Published properties and events by name: events, Booleans and enumerations, properties that
// are not published. (Money rounding and duplicate texts have their tests in
// tests/foundation_money.)

#include "TestObjects.h"
#include "foundation/QEL_System_Utilities.h"

#include <gtest/gtest.h>

namespace {

TEST(PublishedProperties, ReadPublishedPropertiesWithoutRegardToCase)
{
    Gadget gadget;
    QObject filter;
    gadget.AliasName = QStringLiteral("Dodavatelé");
    gadget.Filter = &filter;
    EXPECT_EQ(GetStrPropByName(&gadget, QStringLiteral("aliasname")), QStringLiteral("Dodavatelé"));
    EXPECT_EQ(GetStrPropByName(&gadget, QStringLiteral("Count")), QString());   // not a text property
    EXPECT_EQ(GetStrPropByName(&gadget, QStringLiteral("Missing")), QString());
    EXPECT_EQ(GetStrPropByName(nullptr, QStringLiteral("AliasName")), QString());
    EXPECT_EQ(GetObjectPropByName(&gadget, QStringLiteral("Filter")), &filter);
    EXPECT_EQ(GetObjectPropByName(&gadget, QStringLiteral("AliasName")), nullptr);
    EXPECT_EQ(GetObjectPropByName(nullptr, QStringLiteral("Filter")), nullptr);
    QObject plain;
    plain.setProperty("AliasName", QStringLiteral("dynamic"));   // not published
    EXPECT_EQ(GetStrPropByName(&plain, QStringLiteral("AliasName")), QString());
}

TEST(PublishedProperties, SetOrdWritesOnlyOrdinalsThatDiffer)
{
    Gadget gadget;
    SetOrdPropByName(&gadget, QStringLiteral("OrderFields"), 0);
    EXPECT_EQ(gadget.orderFieldsWrites, 0);   // same value: not written
    SetOrdPropByName(&gadget, QStringLiteral("orderfields"), 1);
    EXPECT_TRUE(gadget.GetOrderFields());
    EXPECT_EQ(gadget.orderFieldsWrites, 1);
    SetOrdPropByName(&gadget, QStringLiteral("Count"), 42);
    EXPECT_EQ(gadget.Count, 42);
    SetOrdPropByName(&gadget, QStringLiteral("Kind"), 2);
    EXPECT_EQ(gadget.Kind, Gadget::Third);
    SetOrdPropByName(&gadget, QStringLiteral("Ratio"), 3);   // not an ordinal
    EXPECT_EQ(gadget.Ratio, 0);
    SetOrdPropByName(&gadget, QStringLiteral("Missing"), 3);
    SetOrdPropByName(nullptr, QStringLiteral("Count"), 3);
}

TEST(PublishedProperties, EventsAreReadAndWritten)
{
    Gadget gadget;
    EXPECT_FALSE(GetMethodPropByName(&gadget, QStringLiteral("OnChange")));
    QObject* sender = nullptr;
    SetMethodPropByName(&gadget, QStringLiteral("onchange"), [&sender](QObject* s) { sender = s; });
    const TNotifyEvent handler = GetMethodPropByName(&gadget, QStringLiteral("OnChange"));
    ASSERT_TRUE(handler);
    handler(&gadget);
    EXPECT_EQ(sender, &gadget);
    EXPECT_FALSE(GetMethodPropByName(&gadget, QStringLiteral("AliasName")));
    SetMethodPropByName(&gadget, QStringLiteral("AliasName"), [](QObject*) {});
    EXPECT_EQ(gadget.AliasName, QString());
}

} // namespace
