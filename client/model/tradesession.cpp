#include "model/tradesession.h"

#include <utility>

void TradeSession::Open(Side side, OfferRows rows) {
    Rows(side) = std::move(rows);
    front_ = side;
    Changed();
}

void TradeSession::Close(Side side) {
    if (!Rows(side)) return;
    Rows(side) = nullptr;
    Changed();
}

void TradeSession::BringToFront(Side side) {
    if (front_ == side) return;
    front_ = side;
    Changed();
}

ItemOffer TradeSession::Offer(Side side) const {
    ItemOffer offer;
    if (const OfferRows& rows = Rows(side)) offer = rows();
    for (bool& cut : offer.cut) cut = false;
    offer.limit = side == Side::kGive ? ItemOffer::Limit::kStackTotal : ItemOffer::Limit::kNotOffered;
    return offer;
}
