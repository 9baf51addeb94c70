#include "game/bag.h"

void Bag::Clear() {
    for (BagSlot& s : slots) s = BagSlot();
    pageFlags = 0;
}

int Bag::Count() const {
    int n = 0;
    for (const BagSlot& s : slots) n += s.itemId > 0 ? 1 : 0;
    return n;
}
