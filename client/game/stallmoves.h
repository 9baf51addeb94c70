#pragma once
#include <cstdint>

class Bag;
class StallStore;

// What putting a thing on the stall came to.
enum class StallPut {
    kNothing,        // no such item or pet
    kPriceRefused,   // the price is outside 1..kMaxStallPrice
    kPetLimit,       // three pets are on sale already
    kListedBefore,   // the pet holds a place already: only its price changed
    kSent,
};

constexpr int32_t kMaxStallPrice = 50000000;

// The bag item of a first-page row put on sale at the price: the line to the server, the
// row's price, and the bag cell's lock opened (the item is on the stall now). The server's
// report marks the row on sale.
StallPut PutItemOnStall(Bag& bag, StallStore& stall, int row, int32_t price);
// The pet of a row put on sale at the price, at most three at once.
StallPut PutPetOnStall(StallStore& stall, int row, int32_t price);
