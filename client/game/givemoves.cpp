/*
 * Copies bag items into give rows, empties rows again and sends the finished offer. The bag is
 * only read, so an item in a row still lies in the bag. The amounts sent come from the ItemOffer,
 * not from a row's count.
 */
#include "game/givemoves.h"

#include <utility>

#include "commands/gamecommands.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "ui/noticebox.h"

// SendGiveOffer uses one index for both arrays.
static_assert(kGiveItems == ItemOffer::kRows, "one give line item per offer row");

GiveDrop PutIntoGiveBox(const Bag& bag, GiveRows& rows, bool toPlayer, int row, int bagPosition,
                        ScreenRequests& screen, const void* asker, std::function<void(int)> counted) {
    GiveDrop drop;
    if (row < 0 || row >= static_cast<int>(rows.size()) || bagPosition < 0 || bagPosition >= Bag::kSlots ||
        !bag.HasItem(bagPosition))
        return drop;
    const int32_t itemId = bag.GetItemId(bagPosition);
    if (toPlayer) {
        for (const GiveRow& r : rows)
            if (r.itemId == itemId) return drop;
    } else if (row != 0) {
        TimedNotice(kGiveOneItemForNpc);
        // A drop on row 2 lands in row 0 and overwrites what that row held.
        row = 0;
    }
    const int32_t stack = bag.GetItemCount(bagPosition);
    // A stack of 5 asks for up to 5, starting at 1; a single item needs no prompt.
    if (stack >= 2) {
        drop.asks = true;
        screen.AskNumber(asker, stack, std::move(counted), {}, 1);
    }
    GiveRow& r = rows[static_cast<size_t>(row)];
    r.itemId = itemId;
    r.type = bag.GetItemType(bagPosition);
    r.pictureId = bag.GetItemPicture(bagPosition);
    r.count = 1;
    drop.row = row;
    return drop;
}

void TakeBackFromGiveBox(GiveRows& rows, int row, ScreenRequests& screen, const void* asker) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(row)].itemId == 0) return;
    rows[static_cast<size_t>(row)] = GiveRow();
    screen.CloseNumberPromptOf(asker);
}

void SendGiveOffer(bool toPlayer, int32_t target, const ItemOffer& offer, int32_t money) {
    GiveItems items;
    for (int k = 0; k < ItemOffer::kRows; ++k) {
        if (offer.itemId[k] == 0) continue;
        // Rows keep their index, so an empty row leaves a gap.
        items.itemId[k] = offer.itemId[k];
        items.count[k] = offer.amount[k];
    }
    SendGive(toPlayer, target, items, money);
}
