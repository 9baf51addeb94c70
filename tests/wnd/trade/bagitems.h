#pragma once
#include <cstdint>
#include <cstring>

#include "game/bag.h"

// An item put straight into a bag position, with the fields the trade windows read.
inline void PutBagItem(Bag& bag, int position, int32_t id, int count, int32_t picture, const char* name,
                       int type = 1) {
    BagSlot& s = bag.slots[position];
    s.itemId = id;
    s.count = count;
    s.pictureId = picture;
    s.type = static_cast<int8_t>(type);
    std::strcpy(s.name, name);
}
