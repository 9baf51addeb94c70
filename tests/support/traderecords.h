#pragma once
// Records of message 38 as the protocol hands them to the trade session, for tests that
// need a trade in a given state without the bytes.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "model/traderecord.h"
#include "model/tradesession.h"

// 38/1: the trade with this partner opens.
inline TradeRecord TradeOpened(int32_t partner, const char* name = "") {
    TradeRecord r;
    r.sub = TradeRecord::kOpened;
    r.id = partner;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
}

// 38/2: the partner offers these item ids (one piece each, picture 201) and no money.
inline TradeRecord PartnerOffers(std::initializer_list<int32_t> ids) {
    TradeRecord r;
    r.sub = TradeRecord::kPartnerOffer;
    int k = 0;
    for (int32_t id : ids) {
        if (k == TradeRecord::kItems) break;
        r.items[k].id = id;
        r.items[k].pictureId = id != 0 ? 201 : 0;
        r.items[k].count = id != 0 ? 1 : 0;
        ++k;
    }
    return r;
}

// An own slot holding one piece of an item, as a drop from the bag leaves it.
inline void OfferOwnItem(TradeSession& session, int slot, int32_t id) {
    TradeSession::Slot item;
    item.itemId = id;
    item.count = 1;
    session.FillOwnSlot(slot, item);
}

// A partner known from a trade that is over (38/1 then 38/0): the window shows his name and
// number, and hiding it tells the server nothing.
inline void KnowPartner(TradeSession& session, int32_t partner, const char* name = "") {
    session.Apply(TradeOpened(partner, name));
    TradeRecord closed;
    closed.sub = TradeRecord::kClosed;
    session.Apply(closed);
}
