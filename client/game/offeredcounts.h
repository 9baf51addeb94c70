#pragma once
#include <cstdint>

class Bag;

// What a window offers of the bag to someone else (the give window and the trade window):
// six rows, each an item id and the amount typed in its box.
struct ItemOffer {
    static constexpr int kRows = 6;
    // How far an amount may go: the give window up to the bag's total of the item's name
    // (all four pages), the trade window up to what is not yet offered elsewhere.
    enum class Limit { kStackTotal, kNotOffered };

    Limit limit = Limit::kStackTotal;
    int32_t itemId[kRows] = {};  // 0: none
    int32_t amount[kRows] = {};  // an empty box is 0
    bool cut[kRows] = {};        // the amount was cut down: its box is rewritten
};

// Once a frame, before the offers of the shown windows are taken (walked from the backmost
// entry of the stack): every bag slot's count not offered becomes its count.
void StartOfferedCounts(Bag& bag);
// One window's offer leaves the counts not offered; amounts above what the bag can give are
// cut down and their rows marked.
void TakeOffer(Bag& bag, ItemOffer& offer);
