/*
 * Turns a bag position into a sale request: a single piece is sent at once, while a stack waits
 * for the number prompt, whose answer reads the position back from the bag and asks for the shop
 * again.
 */
#include "game/shopmoves.h"

#include <utility>

#include "commands/gamecommands.h"
#include "game/bag.h"
#include "game/screenrequests.h"

bool SellToShop(const ShopCounter& shop, int32_t itemId, int32_t count) {
    if (!shop.TakesSales() || itemId == 0 || count <= 0) return false;
    if (count == 1 && shop.goldShop) SendGoldShopSell(shop.shopId, itemId);
    else SendShopSell(shop.kind == 1, shop.shopId, itemId, count);
    return true;
}

bool SellBagItemToShop(Bag& bag, int position, ScreenRequests& screen, const void* asker,
                       std::function<ShopCounter()> shopNow) {
    if (position < 0 || position >= Bag::kPageSlots || !bag.HasItem(position)) return false;
    if (!shopNow().TakesSales()) return false;
    const int32_t count = bag.GetItemCount(position);
    if (count > 1) {
        bag.countRequestSlot = position;
        screen.AskNumber(
            asker, count,
            [&bag, shopNow = std::move(shopNow)](int n) {
                if (n <= 0) return;
                const int asked = bag.countRequestSlot;
                // The bag can change while the prompt is open, so the slot is tested again and its
                // item id is read only now.
                if (!bag.HasItem(asked)) return;
                SellToShop(shopNow(), bag.GetItemId(asked), n);
            },
            {}, count);
        return true;
    }
    return SellToShop(shopNow(), bag.GetItemId(position), 1);
}
