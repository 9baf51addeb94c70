#pragma once
#include <cstdint>
#include <functional>

class Bag;
class ScreenRequests;

// The shop that buys from the bag, as its sale line names it.
struct ShopCounter {
    static constexpr int32_t kSignShop = -1;  // the shop id of the sign shop
    static constexpr int32_t kGoldShop = -2;  // the shop id of the special gold shop
    int8_t kind = 0;        // 0: the shop id is an object id; else a shop number
    int32_t shopId = 0;
    bool goldShop = false;  // sells for the mall currency

    // The sign shop and the special gold shop buy nothing.
    bool TakesSales() const { return shopId != kSignShop && shopId != kGoldShop; }
};

// Every sale from the bag ends here: a single item goes to a gold counter as "sell adv";
// otherwise the shop is named by number (kind 1) or by id. False when nothing is sent.
bool SellToShop(const ShopCounter& shop, int32_t itemId, int32_t count);

// The bag item at a position of the first page sold to the shop: one piece at once, a
// stack after the number prompt (up to the stack, starting there), asked for `asker`. The
// prompt's OK sells to the shop as it is then (shopNow) the bag item the prompt was asked
// for. False when the shop takes no such item.
bool SellBagItemToShop(Bag& bag, int position, ScreenRequests& screen, const void* asker,
                       std::function<ShopCounter()> shopNow);
