/*
 * Builds the companion lists for the maps, pets from the hero's record and party members from the
 * roster, and searches such a list by cell. Entries keep plain pointers to the names, so a list
 * must not outlive the hero data or roster behind it.
 */
#include "game/mapmates.h"

#include <cstdlib>

#include "model/herodata.h"
#include "model/teamroster.h"
#include "world/person.h"

std::vector<MapMate> OwnPetsOnMap(const HeroData& hero) {
    std::vector<MapMate> out;
    for (const SummonedPetEntry& pet : hero.pets) {
        // The first zero id ends the list; entries after it are not looked at.
        if (pet.id == 0) break;
        if (pet.mapNumber != hero.mapNumber && pet.orderState != 2) continue;
        const Person* figure = FindPersonById(pet.id);
        if (figure == nullptr || figure == OwnPerson) continue;
        out.push_back({figure->x, figure->y, pet.name, -1});
    }
    return out;
}

std::vector<MapMate> PartyOnMap(const TeamRoster& roster, int32_t ownPlayer, int shownMap, bool onMapOnly) {
    std::vector<MapMate> out;
    const int listed = roster.ListedCount();
    for (int slot = 0; slot < listed; ++slot) {
        if (roster.memberId[slot] == ownPlayer) continue;
        // A cell sum of zero stands for an unknown position.
        if (roster.cellX[slot] + roster.cellY[slot] == 0) continue;
        if (onMapOnly && roster.map[slot] != shownMap) continue;
        out.push_back({roster.cellX[slot], roster.cellY[slot], roster.name[slot], slot});
    }
    return out;
}

// The result points into `mates`, so it lasts only as long as that vector is unchanged.
const MapMate* MateNear(const std::vector<MapMate>& mates, int x, int y) {
    for (const MapMate& m : mates)
        if (std::abs(m.x - x) <= 3 && std::abs(m.y - y) <= 3) return &m;
    return nullptr;
}
