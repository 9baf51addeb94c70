/*
 * Puts bag items and pets on sale, checking row and price before the store changes and the line is
 * sent; a refusal sends nothing.
 */
#include "game/stallmoves.h"

#include "commands/gamecommands.h"
#include "game/bag.h"
#include "model/stallstore.h"

StallPut PutItemOnStall(Bag& bag, StallStore& stall, int row, int32_t price) {
    if (row < 0 || row >= StallStore::kItemRows || stall.Item(row).itemId == 0) return StallPut::kNothing;
    if (price < 1 || price > kMaxStallPrice) return StallPut::kPriceRefused;
    stall.SetItemPrice(row, price);
    SendStallPut(stall.Item(row).itemId, price);
    // The row indexes the stall and the bag alike.
    bag.SetSlotLocked(row, 0);
    return StallPut::kSent;
}

StallPut PutPetOnStall(StallStore& stall, int row, int32_t price) {
    if (row < 0 || row >= StallStore::kPetRows || stall.Pet(row).petId == 0) return StallPut::kNothing;
    // Tested before the price, so at the limit even a listed pet cannot be repriced.
    if (stall.PetsOnSale() >= StallStore::kPetsOnSale) return StallPut::kPetLimit;
    if (price < 1 || price > kMaxStallPrice) return StallPut::kPriceRefused;
    if (!stall.PutPetOnSale(row, price)) return StallPut::kListedBefore;
    SendStallPut(stall.Pet(row).petId, price);
    return StallPut::kSent;
}
