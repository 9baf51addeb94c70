#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "model/tradesession.h"

class Bag;
class ScreenRequests;

// Items between the bag and the give box: the box's rows hold what was let go on them
// (the amounts stay in the window's boxes); the give line sends the box's offer.

// What a give row holds of the bag: the item (0: none), its type, its picture and the
// count it was given with.
struct GiveRow {
    int32_t itemId = 0;
    int32_t type = 0;
    int32_t pictureId = 0;
    int32_t count = 0;
};
using GiveRows = std::array<GiveRow, ItemOffer::kRows>;

// What a bag item's drop on the box did: the row it landed in (-1: nothing changed) and
// whether the number prompt asks how many.
struct GiveDrop {
    int row = -1;
    bool asks = false;
};

// Said when an item for someone who is not a player is let go on any row but the first.
inline constexpr const char* kGiveOneItemForNpc = "给予NPC只能一次给一样东西。";

// The bag item at bagPosition (any position holding an item, the worn ones too) let go on
// give row `row`. A player takes each item once; anyone else takes one item, always in the
// first row (a drop elsewhere says so and lands there). The row then holds the item with
// a count of 1; a stack asks how many (up to the stack, 1 to begin with) with the prompt
// asked for `asker`, whose OK hands the number to `counted`.
GiveDrop PutIntoGiveBox(const Bag& bag, GiveRows& rows, bool toPlayer, int row, int bagPosition,
                        ScreenRequests& screen, const void* asker, std::function<void(int)> counted);
// The row's item taken back: the row empties and the asker's count prompt goes.
void TakeBackFromGiveBox(GiveRows& rows, int row, ScreenRequests& screen, const void* asker);
// The give line of the box's offer: each row holding an item with its amount, and the money,
// to a player by number or to anyone else by object id.
void SendGiveOffer(bool toPlayer, int32_t target, const ItemOffer& offer, int32_t money);
