#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameMap;

// The members of a map pack, read from their bytes. Binary members are little-endian and
// are read only as far as they reach: a header promising more than the member holds
// leaves the rest of the map empty. Text members are read line by line with bounded
// fields; a line that does not give its fields is skipped.

// ".map": int32 w, int32 h, then h rows of w int32 ground values. Sets the map's size
// from the header and fills the w x h tiles of the (clamped) map: tile (x, y) takes the
// value of row y, column x of the member where the member has one, else 0. False, with
// the map untouched, when the member is shorter than its header.
struct GroundHeader {
    int32_t w = 0, h = 0;  // as written, before clamping: the rows of ".obj" follow them
};
bool ReadGroundMember(const uint8_t* data, size_t size, GameMap& map, GroundHeader* header);
// ".obj": two int32 not used, then rows laid out as the ".map" header says.
bool ReadObjectMember(const uint8_t* data, size_t size, const GroundHeader& header, GameMap& map);
// ".block": two int32 not used, then two bit planes of walkH rows of ceil(walkW / 15)
// uint16 words; bit 14 of word k is cell 15k, bit 0 cell 15k + 14. A set bit blocks the
// cell with 2 (first plane) or 1 (second plane); a word reaching past the grid blocks the
// last column. Block values are only ever set: the caller clears them first.
void ReadBlockMember(const uint8_t* data, size_t size, GameMap& map);
// ".are" and ".hlp": walkH rows of walkW bytes; the non-zero ones are stored.
void ReadAreaMember(const uint8_t* data, size_t size, GameMap& map);
void ReadTipMember(const uint8_t* data, size_t size, GameMap& map);
// ".co": section "area", keys "1".."20", into the map's area names (cleared first; at
// most 99 bytes each, never half a character).
void ReadAreaNames(const char* text, size_t size, GameMap& map);

// ".mp": lines "(x,y) soundId".
struct SoundLine {
    int32_t x, y, soundId;
};
std::vector<SoundLine> ParseSoundLines(const char* text, size_t size);

// ".ani": an optional first line "#n #n ..." (up to ten numbers), then one line per area:
// its shape, "(x1,y1,x2,y2)", then up to five creatures "(variant,x,y)"; anything
// between the groups is ignored. At most ten areas.
struct AniCreature {
    int32_t variant, x, y;
};
struct AniArea {
    int32_t shape = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<AniCreature> creatures;  // at most 5
};
struct AniMember {
    std::vector<int32_t> ids;  // at most 10
    std::vector<AniArea> areas;
};
AniMember ParseAniMember(const char* text, size_t size);

// ".pos": lines "id (x,y) name", the name one word of which at most 39 bytes are kept.
struct PositionLine {
    int32_t id, x, y;
    std::string name;
};
// At most max lines are returned; later lines are read and dropped.
std::vector<PositionLine> ParsePositionLines(const char* text, size_t size, size_t max);
