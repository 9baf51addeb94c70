#include "game/offeredcounts.h"

#include "game/bag.h"

void StartOfferedCounts(Bag& bag) {
    for (int i = 0; i < Bag::kBagSlots; ++i) bag.slots[i].countNotOffered = bag.slots[i].count;
}

void TakeOffer(Bag& bag, ItemOffer& offer) {
    const bool give = offer.limit == ItemOffer::Limit::kStackTotal;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.cut[row] = false;
        const int32_t id = offer.itemId[row];
        if (id <= 0) continue;
        const int slot = bag.FindItem(id);
        if (slot < 0 || bag.slots[slot].count <= 1) continue;
        int32_t amount = offer.amount[row];
        // The give window may give as many as the bag holds of the name, on every page; its
        // limit may leave less than nothing for a trade behind it.
        int32_t most = give ? bag.TotalCountByName(bag.slots[slot].name) : bag.slots[slot].countNotOffered;
        if (most < 0) most = 0;
        if (amount > most) {
            amount = most;
            offer.amount[row] = amount;
            offer.cut[row] = true;
        }
        bag.slots[slot].countNotOffered -= amount;
    }
}
