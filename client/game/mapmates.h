#pragma once
#include <cstdint>
#include <vector>

class HeroData;
class TeamRoster;

// A companion of the hero drawn on the maps: a walking cell, its name and, for a party
// member, its roster slot (-1 for a pet).
struct MapMate {
    int32_t x = 0, y = 0;
    const char* name = nullptr;
    int slot = -1;
};

// The hero's summoned pets on the hero's map (a following pet goes where the hero goes),
// at the cells of their figures in view; a pet out of view has no cell to show.
std::vector<MapMate> OwnPetsOnMap(const HeroData& hero);

// The party members with a known position, the own player left out. With onMapOnly a
// member counts only where its roster entry names the shown map.
std::vector<MapMate> PartyOnMap(const TeamRoster& roster, int32_t ownPlayer, int shownMap, bool onMapOnly);

// The first of those members within three cells of a cell, or null.
const MapMate* MateNear(const std::vector<MapMate>& mates, int x, int y);
