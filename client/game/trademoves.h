#pragma once
#include <functional>

class Bag;
class CursorState;
class ScreenRequests;
class TradeSession;

// What became of a bag item let go over an own trade cell.
enum class TradeDrop {
    kRefused,  // not taken: the own offer is placed, or the item is offered already
    kTaken,    // taken and nothing changed: no item held, or the cell is filled
    kFilled,   // the cell holds one of the item
};

// The bag item held on the cursor let go over own trade cell `slot` (0..5). A filled cell
// holds one piece and the cursor lets the item go; a stack asks how many first (the prompt
// asked for `asker`, from 1 up to the stack): its OK gives the cell that count (at least
// one) while the item is there and the offer is not placed, then tells `counted`.
TradeDrop OfferFromBag(const Bag& bag, TradeSession& session, CursorState& cursor, int slot, ScreenRequests& screen,
                       const void* asker, std::function<void(int slot, int count)> counted);
