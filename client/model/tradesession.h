#pragma once
#include <cstdint>
#include <functional>

#include "model/storerevision.h"

// What a window offers of the bag to someone else (the give box and the own trade offer):
// six rows, each an item id and the amount typed in its box.
struct ItemOffer {
    static constexpr int kRows = 6;
    // How far an amount may go: the give box up to the bag's total of the item's name
    // (all four pages), the trade up to what is not yet offered elsewhere.
    enum class Limit { kStackTotal, kNotOffered };

    Limit limit = Limit::kStackTotal;
    int32_t itemId[kRows] = {};  // 0: none
    int32_t amount[kRows] = {};  // an empty box is 0
    bool cut[kRows] = {};        // the amount was cut down: its box is rewritten
};

// The two offers of the bag: the give box's and the own trade offer, each while its window
// is shown. The rows are read from the window's boxes when asked, so an amount typed a
// moment ago counts. The window in front counts after the one behind it: what the one
// behind offers is gone for it.
class TradeSession : public StoreRevision {
public:
    enum class Side { kGive, kTrade };
    using OfferRows = std::function<ItemOffer()>;

    // The window is shown and offers what `rows` reads; it comes to the front.
    void Open(Side side, OfferRows rows);
    // The window is hidden: it offers nothing.
    void Close(Side side);
    // The window came to the front of the other.
    void BringToFront(Side side);

    bool Shown(Side side) const { return static_cast<bool>(Rows(side)); }
    Side Front() const { return front_; }
    // The rows the side offers now (its limit set); none while it is hidden.
    ItemOffer Offer(Side side) const;

private:
    const OfferRows& Rows(Side side) const { return side == Side::kGive ? give_ : trade_; }
    OfferRows& Rows(Side side) { return side == Side::kGive ? give_ : trade_; }

    OfferRows give_, trade_;
    Side front_ = Side::kTrade;
};
