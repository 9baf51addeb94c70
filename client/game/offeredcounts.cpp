/*
 * Settles how much of each bag slot the shown offers can take. An array starts at the slots'
 * counts and each shown offer is subtracted from it in turn, the one behind first, so the front
 * one gets what is left. Both entry points run this walk on copies of the session's offers; one
 * returns the cut copies, the other a slot's remainder.
 */
#include "game/offeredcounts.h"

#include "game/bag.h"

namespace {

void OfferedTake(const Bag& bag, int32_t (&notOffered)[Bag::kBagSlots], ItemOffer& offer) {
    const bool give = offer.limit == ItemOffer::Limit::kStackTotal;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.cut[row] = false;
        const int32_t id = offer.itemId[row];
        if (id <= 0) continue;
        const int slot = bag.FindItem(id);
        if (slot < 0 || slot >= Bag::kBagSlots || bag.slots[slot].count <= 1) continue;
        int32_t amount = offer.amount[row];
        // The give box may give as many as the bag holds of the name, on every page; its
        // limit may leave less than nothing for a trade in front of it.
        int32_t most = give ? bag.TotalCountByName(bag.slots[slot].name) : notOffered[slot];
        if (most < 0) most = 0;
        if (amount > most) {
            amount = most;
            offer.amount[row] = amount;
            offer.cut[row] = true;
        }
        // With 5 in the slot and 9 of the name in the bag, a give amount of 8 passes and leaves -3
        // here. A trade walked afterwards then has its limit raised to 0, and its amount is cut to
        // 0.
        notOffered[slot] -= amount;
    }
}

void OfferedWalk(const Bag& bag, const TradeSession& session, SettledOffers& out,
                 int32_t (&notOffered)[Bag::kBagSlots]) {
    for (int i = 0; i < Bag::kBagSlots; ++i) notOffered[i] = bag.slots[i].count;
    using Side = TradeSession::Side;
    out.give = session.Offer(Side::kGive);
    out.trade = session.Offer(Side::kTrade);
    const Side behind = session.Front() == Side::kTrade ? Side::kGive : Side::kTrade;
    for (Side side : {behind, session.Front()})
        if (session.Shown(side)) OfferedTake(bag, notOffered, side == Side::kGive ? out.give : out.trade);
}

}  // namespace

SettledOffers SettleOffers(const Bag& bag, const TradeSession& session) {
    SettledOffers out;
    int32_t notOffered[Bag::kBagSlots];
    OfferedWalk(bag, session, out, notOffered);
    return out;
}

int32_t CountNotOffered(const Bag& bag, const TradeSession& session, int slot) {
    if (slot < 0 || slot >= Bag::kBagSlots) return 0;
    SettledOffers out;
    int32_t notOffered[Bag::kBagSlots];
    OfferedWalk(bag, session, out, notOffered);
    return notOffered[slot];
}
