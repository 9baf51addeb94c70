#include "game/mapmates.h"

#include <cstdlib>

#include "model/herodata.h"
#include "model/teamroster.h"
#include "world/person.h"

void ForOwnPetsOnMap(const HeroData& hero, void (*f)(void*, const MapMate&), void* user) {
    for (const SummonedPetEntry& pet : hero.pets) {
        if (pet.id == 0) break;
        if (pet.mapNumber != hero.mapNumber && pet.orderState != 2) continue;
        const Person* figure = FindPersonById(pet.id);
        if (figure == nullptr || figure == OwnPerson) continue;
        f(user, MapMate{figure->x, figure->y, pet.name, -1});
    }
}

std::vector<MapMate> OwnPetsOnMap(const HeroData& hero) {
    std::vector<MapMate> out;
    ForOwnPetsOnMap(hero, [](void* list, const MapMate& m) { static_cast<std::vector<MapMate>*>(list)->push_back(m); }, &out);
    return out;
}

void ForPartyOnMap(const TeamRoster& roster, int32_t ownPlayer, int shownMap, bool onMapOnly,
                   void (*f)(void*, const MapMate&), void* user) {
    const int listed = roster.ListedCount();
    for (int slot = 0; slot < listed; ++slot) {
        if (roster.memberId[slot] == ownPlayer) continue;
        if (roster.cellX[slot] + roster.cellY[slot] == 0) continue;
        if (onMapOnly && roster.map[slot] != shownMap) continue;
        f(user, MapMate{roster.cellX[slot], roster.cellY[slot], roster.name[slot], slot});
    }
}

std::vector<MapMate> PartyOnMap(const TeamRoster& roster, int32_t ownPlayer, int shownMap, bool onMapOnly) {
    std::vector<MapMate> out;
    ForPartyOnMap(roster, ownPlayer, shownMap, onMapOnly,
                  [](void* list, const MapMate& m) { static_cast<std::vector<MapMate>*>(list)->push_back(m); }, &out);
    return out;
}

const MapMate* MateNear(const std::vector<MapMate>& mates, int x, int y) {
    for (const MapMate& m : mates)
        if (std::abs(m.x - x) <= 3 && std::abs(m.y - y) <= 3) return &m;
    return nullptr;
}
