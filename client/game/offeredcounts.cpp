#include "game/offeredcounts.h"

#include "game/bag.h"
#include "ui/gamewindow.h"

void RefreshOfferedCounts(Bag& bag, const OpenWindowStack& stack) {
    for (int i = 0; i < Bag::kBagSlots; ++i) bag.slots[i].countNotOffered = bag.slots[i].count;
    const int count = stack.count < OpenWindowStack::kCapacity ? stack.count : OpenWindowStack::kCapacity;
    for (int e = count - 1; e >= 0; --e) {
        auto* offer = dynamic_cast<OfferedItems*>(stack.entries[e]);
        if (offer == nullptr) continue;
        const bool give = offer->OfferLimit() == OfferedItems::Limit::kStackTotal;
        for (int row = 0; row < OfferedItems::kRows; ++row) {
            const int32_t id = offer->OfferedItemId(row);
            if (id <= 0) continue;
            const int slot = bag.FindItem(id);
            if (slot < 0 || bag.slots[slot].count <= 1) continue;
            int32_t amount = offer->OfferedAmount(row);
            // The give window's limit may leave less than nothing for a trade behind it.
            int32_t most = give ? bag.GetStackTotal(slot) : bag.slots[slot].countNotOffered;
            if (most < 0) most = 0;
            if (amount > most) {
                amount = most;
                offer->SetOfferedAmount(row, amount);
            }
            bag.slots[slot].countNotOffered -= amount;
        }
    }
}
