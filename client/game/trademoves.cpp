/*
 * Places the carried bag item into a free slot of the player's own trade offer. The slot is filled
 * at once with count 1; for a stack, the prompt's later answer corrects the count and reports it
 * through the callback. The session must therefore outlive the prompt.
 */
#include "game/trademoves.h"

#include <utility>

#include "core/textconv.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "model/tradesession.h"
#include "ui/cursorstate.h"

TradeDrop OfferFromBag(const Bag& bag, TradeSession& session, CursorState& cursor, int slot, ScreenRequests& screen,
                       const void* asker, std::function<void(int slot, int count)> counted) {
    if (session.OwnPlaced()) return TradeDrop::kRefused;
    if (slot < 0 || slot >= TradeSession::kOwnSlots || session.At(slot).itemId != 0) return TradeDrop::kTaken;
    if (!cursor.Is(CursorMode::kCarryItem)) return TradeDrop::kTaken;
    const int position = bag.carriedSlot;
    if (position < 0 || !bag.HasItem(position)) return TradeDrop::kTaken;
    const int32_t id = bag.GetItemId(position);
    // One item id can be offered only once, even from another slot.
    if (session.FindOwnItem(id) >= 0) return TradeDrop::kRefused;
    const int32_t count = bag.GetItemCount(position);
    if (count >= 2) {
        screen.AskNumber(
            asker, count,
            [&session, slot, counted = std::move(counted)](int n) {
                // By the time of the answer the slot may have been emptied or the offer placed;
                // the count is then dropped.
                if (session.At(slot).itemId == 0 || session.OwnPlaced()) return;
                // An answer of 0 or less becomes 1.
                if (n < 1) n = 1;
                session.SetOwnCount(slot, n);
                if (counted) counted(slot, n);
            },
            {}, 1);
    }
    TradeSession::Slot item;
    item.itemId = id;
    item.type = static_cast<uint8_t>(bag.GetItemType(position));
    item.pictureId = bag.GetItemPicture(position);
    CopyGbkText(item.name, sizeof item.name, bag.GetItemName(position));
    item.count = 1;
    session.FillOwnSlot(slot, item);
    cursor.SetMode(CursorMode::kNormal);
    cursor.dragValue = 0;
    return TradeDrop::kFilled;
}
