/*
 * Keeps the own stall in step with three sources: the server's records, the bag's cells and the
 * hero's pet list. Item rows carry their own sale state, while a pet's is held three times: the
 * row's flag, its id in onSalePetIds_ and the count petsOnSale_. The id list lets the flags be
 * rebuilt when ListPets refills the rows, so putting a pet on sale or taking it off must update
 * all three.
 */
#include "model/stallstore.h"

#include <cstdint>

#include "core/textconv.h"
#include "model/petrecords.h"

namespace {

// Clamps before narrowing: 0 gives 1, and 40000 gives 32767 where a plain cast would wrap to a
// negative count.
int16_t StallRowCount(int32_t count) {
    return static_cast<int16_t>(count < 1 ? 1 : count > 32767 ? 32767 : count);
}

}  // namespace

void StallStore::Clear() {
    open_ = 0;
    name_[0] = '\0';
    income_ = 0;
    unit_ = "金";
    for (ItemRow& row : items_) row = ItemRow();
    for (PetRow& row : pets_) row = PetRow();
    for (int32_t& id : onSalePetIds_) id = 0;
    petsOnSale_ = 0;
    Changed();
}

void StallStore::Apply(const StallOpenRecord& record) {
    // Reset and open are handled in turn, so a record with both set clears the offers and then
    // opens the stall. Pet ids and names survive a reset.
    if (record.reset == 1) {
        for (ItemRow& row : items_) row = ItemRow();
        for (PetRow& row : pets_) {
            row.onSale = 0;
            row.price = 0;
        }
        for (int32_t& id : onSalePetIds_) id = 0;
        // The count follows the list it counts, or a new stall would refuse pets it never had.
        petsOnSale_ = 0;
        unit_ = "银";
        CopyGbkText(name_, sizeof name_, kDefaultName);
    }
    if (record.open == 0) {
        income_ = 0;
        open_ = 0;
        petsOnSale_ = 0;
    } else {
        open_ = 1;
    }
    Changed();
}

int StallStore::Apply(const StallPricedRecord& record, int32_t itemId, int32_t bagCount) {
    if (record.price == -1) return -1;
    for (int k = 0; k < kItemRows; ++k) {
        ItemRow& row = items_[k];
        // The row is found by item id; record.slot is not read here.
        if (row.itemId != itemId) continue;
        row.price = record.price;
        row.count = StallRowCount(bagCount);
        row.onSale = 1;
        Changed();
        return k;
    }
    return -1;
}

void StallStore::Apply(const StallNameRecord& record) { SetName(record.name); }

void StallStore::Apply(const StallIncomeRecord& record) {
    // Summed in 64 bits so the clamp sees the true value: 2147483000 + 1000 is stored as
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(income_) + record.amount;
    income_ = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
    Changed();
}

void StallStore::SetName(const char* name) {
    CopyGbkText(name_, sizeof name_, name != nullptr ? name : "");
    Changed();
}

void StallStore::SetBagItem(int row, const BagItem* item) {
    if (!Valid(row, kItemRows)) return;
    ItemRow& r = items_[row];
    if (item == nullptr) {
        r = ItemRow();
        Changed();
        return;
    }
    // The same item keeps its price and sale flag through a bag update; another id resets the row,
    // so it can't inherit the old item's price. The count is overwritten with the bag's either
    // way.
    if (r.itemId != item->itemId) r = ItemRow();
    r.itemId = item->itemId;
    r.pictureId = item->pictureId;
    r.count = StallRowCount(item->count);
    r.quality = item->quality;
    CopyGbkText(r.name, sizeof r.name, item->name != nullptr ? item->name : "");
    Changed();
}

void StallStore::SetBagCount(int row, int32_t bagCount) {
    // An empty row is skipped, because StallRowCount would turn its 0 into 1.
    if (!Valid(row, kItemRows) || items_[row].itemId == 0) return;
    const int16_t count = StallRowCount(bagCount);
    if (items_[row].count == count) return;
    items_[row].count = count;
    Changed();
}

void StallStore::ChangeCount(int row, int step, int32_t bagCount) {
    if (!Valid(row, kItemRows)) return;
    ItemRow& r = items_[row];
    // Only the sign of step matters: a step of 5 still adds one.
    if (step > 0 && r.count < bagCount) ++r.count;
    if (step < 0 && r.count > 0) --r.count;
    Changed();
}

void StallStore::SetItemPrice(int row, int32_t price) {
    if (!Valid(row, kItemRows)) return;
    items_[row].price = price;
    Changed();
}

void StallStore::TakeItemOff(int row, int32_t bagCount) {
    if (!Valid(row, kItemRows)) return;
    items_[row].onSale = 0;
    items_[row].price = 0;
    items_[row].count = StallRowCount(bagCount);
    Changed();
}

void StallStore::ListPets(const PetBook& book) {
    // Prices are saved before the rows are wiped and matched by pet id, since a pet may now stand
    // in another row. The sale flag comes from onSalePetIds_ instead.
    PetRow before[kPetRows];
    for (int k = 0; k < kPetRows; ++k) before[k] = pets_[k];
    for (PetRow& row : pets_) row = PetRow();
    const int n = book.OwnCount() < kPetRows ? book.OwnCount() : kPetRows;
    for (int k = 0; k < n; ++k) {
        PetRow& row = pets_[k];
        row.petId = book.At(k).id;
        CopyGbkText(row.name, sizeof row.name, book.At(k).name);
        for (const PetRow& old : before)
            if (old.petId != 0 && old.petId == row.petId) row.price = old.price;
        for (int32_t id : onSalePetIds_)
            if (id != 0 && id == row.petId) row.onSale = 1;
    }
    Changed();
}

void StallStore::SetPetPrice(int row, int32_t price) {
    if (!Valid(row, kPetRows)) return;
    pets_[row].price = price;
    Changed();
}

bool StallStore::PutPetOnSale(int row, int32_t price) {
    if (!Valid(row, kPetRows)) return false;
    PetRow& pet = pets_[row];
    pet.price = price;
    Changed();
    // The new price is already stored by now, so a pet that holds a place still gets it.
    for (int32_t id : onSalePetIds_)
        if (id == pet.petId) return false;
    for (int32_t& id : onSalePetIds_)
        if (id == 0) {
            id = pet.petId;
            break;
        }
    pet.onSale = 1;
    ++petsOnSale_;
    return true;
}

// Closes the gap in place and keeps the order: 7, 9, 4 without 9 becomes 7, 4, then zeros. The
// write index never passes the read position. Count and revision are left to the callers.
void StallStore::ForgetPetPlace(int32_t petId) {
    int w = 0;
    for (int32_t id : onSalePetIds_)
        if (id != 0 && id != petId) onSalePetIds_[w++] = id;
    while (w < kPetRows) onSalePetIds_[w++] = 0;
}

void StallStore::TakePetOff(int row) {
    if (!Valid(row, kPetRows)) return;
    PetRow& pet = pets_[row];
    // Read before the flag is cleared, so taking the same pet off twice lowers the count once.
    const bool wasOnSale = pet.onSale != 0;
    pet.onSale = 0;
    ForgetPetPlace(pet.petId);
    if (wasOnSale && petsOnSale_ > 0) --petsOnSale_;
    Changed();
}

void StallStore::RemovePet(int row) {
    if (!Valid(row, kPetRows)) return;
    // A pet that left the hero (sold off the stall, say) no longer holds a place on sale.
    const int32_t gone = pets_[row].petId;
    if (gone != 0) {
        bool wasListed = false;
        for (int32_t id : onSalePetIds_)
            if (id == gone) wasListed = true;
        ForgetPetPlace(gone);
        // Either mark is enough, but the count drops only once, and not below 0 when a closing has
        // already zeroed it.
        if ((wasListed || pets_[row].onSale != 0) && petsOnSale_ > 0) --petsOnSale_;
    }
    // Removing row 3 moves rows 4 to 9 into 3 to 8; row 9 is then emptied.
    for (int i = row; i < kPetRows - 1; ++i) pets_[i] = pets_[i + 1];
    pets_[kPetRows - 1] = PetRow();
    Changed();
}
