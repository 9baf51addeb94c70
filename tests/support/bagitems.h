#pragma once
#include <cstdint>
#include <cstring>

#include "game/bag.h"
#include "model/itemrecord.h"

// A plain stack of count pieces of one named item on the bag position (0-based).
inline void PutBagItem(Bag& bag, int position, int32_t id, int count, const char* name = "小还丹") {
    ItemRecord r;
    r.count = count;
    r.type = 1;
    std::strncpy(r.name, name, sizeof r.name - 1);
    bag.SetItem(id, position + 1, r);
}
