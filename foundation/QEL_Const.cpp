#include "foundation/QEL_Const.h"

const std::array<QString, DataSetStateCount> DataSetStateNames = {
    QStringLiteral("Neaktivní"),   QStringLiteral(""),           QStringLiteral("Editace"),
    QStringLiteral("Vkládání"),    QStringLiteral("Hledání"),    QStringLiteral("Počítání"),
    QStringLiteral("Filtrování"),  QStringLiteral("Aktualizace"), QStringLiteral("Aktualizace"),
    QStringLiteral("Aktualizace"), QStringLiteral("Čtení"),      QStringLiteral("Počítání"),
    QStringLiteral("Otvírání"),
};

QString DataSetStateName(int state)
{
    if (state < 0 || state >= DataSetStateCount)
        return {};
    return DataSetStateNames[static_cast<std::size_t>(state)];
}
