#pragma once
#include <cstdint>

#include "model/tradesession.h"

class Bag;

// The offers of the shown give box and trade, walked from the one behind: amounts above
// what the bag can give them are cut down and their rows marked. A window asks before it
// shows or sends its amounts.
struct SettledOffers {
    ItemOffer give, trade;
    const ItemOffer& Of(TradeSession::Side side) const { return side == TradeSession::Side::kGive ? give : trade; }
};
SettledOffers SettleOffers(const Bag& bag, const TradeSession& session);
// How many of a bag slot's count the shown offers leave (the give box may leave less than
// nothing for a trade in front of it).
int32_t CountNotOffered(const Bag& bag, const TradeSession& session, int slot);
