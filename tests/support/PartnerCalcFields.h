#pragma once
// A calculated and a lookup field on a dataset over the partner table of the Kelvor test
// database, defined while it is closed (they stay across opens):
//
//   SKUPINA  lookup: the code (PARTNER) of the partner's group, ID_PREDEK looked up as
//            ID_PARTNER in a second table on PARTNER: "Dodavatelé" for the suppliers 1 to 3
//   ADRESA   calculated text: ULICE + ", " + OBEC ("Průmyslová 12, Brno" for ALFAVET); Null
//            for a partner without a street
//
// Both are text fields, so only their kind keeps them from what is offered for texts.
// label() gives the open dataset's fields the labels "Skupina" and "Adresa".

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QString>
#include <QStringList>

class PartnerCalcFields {
public:
    explicit PartnerCalcFields(const QString& alias)
    {
        groups.setDatabaseName(alias);
        groups.setTableName(QStringLiteral("PARTNER"));
    }

    void addTo(DataSet& partners)
    {
        partners.addCalcField({.name = "SKUPINA", .kind = fkLookup, .keyFields = "ID_PREDEK", .lookupDataSet = &groups,
                               .lookupKeyFields = "ID_PARTNER", .lookupResultField = "PARTNER"});
        partners.addCalcField({.name = "ADRESA", .type = ftString, .size = 70});
        partners.onCalcFields = [](DataSet& ds) {
            const Field& street = ds.fieldByName(QStringLiteral("ULICE"));
            if (!street.isNull())
                ds.fieldByName(QStringLiteral("ADRESA"))
                    .setValue(street.asString() + QStringLiteral(", ") + ds.fieldByName(QStringLiteral("OBEC")).asString());
        };
    }

    static void label(DataSet& partners)
    {
        partners.fieldByName(QStringLiteral("SKUPINA")).setDisplayLabel(QStringLiteral("Skupina"));
        partners.fieldByName(QStringLiteral("ADRESA")).setDisplayLabel(QStringLiteral("Adresa"));
    }

    // Defines the two on the closed dataset, opens it and leaves only the named fields
    // visible, the two with their labels.
    void openShowing(DataSet& partners, const QStringList& shown)
    {
        addTo(partners);
        partners.open();
        for (int i = 0; i < partners.fieldCount(); ++i)
            partners.field(i)->setVisible(shown.contains(partners.field(i)->fieldName()));
        label(partners);
    }

    Table groups;
};
