#include "game/mapcheck.h"

#include <cstdio>
#include <cstring>

#include "net/trace.h"

namespace {

constexpr int32_t kMapCheckOwnId = 1;

void Put16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void Put32(uint8_t* at, int32_t value) {
    for (int b = 0; b < 4; ++b) at[b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

}  // namespace

bool QueueMapCheckStart() {
    // The own person's full record, laid out as a game server sends it: sub-type 0, id,
    // cell, facing, class, state, model, tint, weapon, effects, life, the player number,
    // the 16-byte name and the title.
    uint8_t own[51] = {50, kOwnEnteredRecordType, 0};
    Put32(own + 3, kMapCheckOwnId);
    Put16(own + 7, kMapCheckX);
    Put16(own + 9, kMapCheckY);
    own[11] = 3;
    own[13] = 1;
    Put32(own + 14, kMapCheckModel);
    own[20] = 60;
    own[22] = 100;
    Put32(own + 26, kMapCheckOwnId);
    const char name[] = "地图测试";
    std::memcpy(own + 30, name, std::strlen(name));
    // The map change: map, cell and the map's name.
    uint8_t map[12] = {11, kMapChangeRecordType};
    Put16(map + 2, kMapCheckMap);
    Put16(map + 4, kMapCheckX);
    Put16(map + 6, kMapCheckY);
    std::snprintf(reinterpret_cast<char*>(map + 8), 4, "%03d", kMapCheckMap);
    return QueueLocalRecord(own, sizeof own) && QueueLocalRecord(map, sizeof map);
}
