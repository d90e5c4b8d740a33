#pragma once
// The supplier lookup of the card import window, as test forms set it up: the suppliers
// (partners under -3) of the Kelvor database "DestDB", shown by code, name and identifier,
// handing back the code, key, name and class.

#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"

#include <QStringList>

namespace testsupport {

inline const QStringList kSupplierOutputs{"PARTNER", "ID_PARTNER", "PARTNER_NAZEV", "ID_TRIDA_PARTNERA"};
// Two suppliers of the Kelvor test database, as the lookup hands them back.
inline const QStringList kAlfavet{"ALFAVET", "1", "Alfavet distribuce s.r.o.", "1"};
inline const QStringList kBiofarm{"BIOFARM", "2", "Biofarm Čechy a.s.", "1"};

inline void setSupplierLookup(TQELLookupParams& params)
{
    params.DatabaseName = QStringLiteral("DestDB");
    params.LookupTable = QStringLiteral("PARTNER");
    params.FilterParams = QStringList{"ID_PREDEK=-3"};
    params.DisplayFields = QStringList{"PARTNER|Partner|10", "PARTNER_NAZEV|Název|51", "IDENTIFIKATOR|Identifikátor|11"};
    params.OutputFields = kSupplierOutputs;
}

} // namespace testsupport
