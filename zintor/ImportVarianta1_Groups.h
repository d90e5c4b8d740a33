#pragma once
// The card groups of the Kelvor database. Every card (VARIANTA row) belongs to one group,
// stored as a negative parent number in ID_PREDEK and as the group's name in PREDEK.

#include <QString>
#include <array>

enum class TCardGroup { Drugs, Vaccines, Material, Other, Procedures };

struct TCardGroupInfo {
    TCardGroup Group;
    int ParentID;          // ID_PREDEK of the group's cards
    const char* Name;      // PREDEK (UTF-8)
    const char* ListText;  // its entry in the deletion question (UTF-8)
    bool HasStoreOption;   // "Přes sklad budou vedeny tyto skupiny" offers it
};

// In the order the deletion asks and deletes.
inline constexpr std::array<TCardGroupInfo, 5> CardGroups{{
    {TCardGroup::Drugs, -4, "Lék", "Léky, ", true},
    {TCardGroup::Vaccines, -3, "Vakcína", "Vakcíny, ", true},
    {TCardGroup::Material, -5, "Materiál", "Materiál, ", true},
    {TCardGroup::Other, -2, "Ostatní", "Ostatní, ", true},
    {TCardGroup::Procedures, -6, "Úkon", "Úkony", false},
}};

const TCardGroupInfo& CardGroupInfo(TCardGroup Group);
// The group a supplier's SKUPINA text selects: "Vakcína"/"Vakcina", "Lék"/"Lek",
// "Materiál"/"Material", "Úkon"/"Ukon" (exact case); any other text gives other items.
TCardGroup CardGroupOf(const QString& Text);
