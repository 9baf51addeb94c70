/*
 * Holds one shop at a time, filled in steps: Open wipes the old shop and fixes kind and mode, then
 * Apply appends goods and pets according to them. Currency, descriptions and pet ids must follow,
 * since Open and Apply reset what they are about to fill. Changes made here raise the revision,
 * which tells windows to redraw.
 */
#include "model/shopstore.h"

#include <cstring>

#include "core/textconv.h"

ShopStore::ShopStore() { Clear(); }

void ShopStore::Clear() {
    kind_ = 0;
    shopId_ = 0;
    mode_ = kModeShop;
    goldShop_ = false;
    keeper_[0] = title_[0] = '\0';
    unit_ = "银";
    for (Good& good : goods_) good = Good();
    goodsCount_ = 0;
    for (Pet& pet : pets_) pet = Pet();
    petCount_ = 0;
    Changed();
}

bool ShopStore::Open(const ShopHeader& header, int messageMode) {
    if (messageMode != kModeShop && messageMode != kModePoints) return false;
    Clear();
    kind_ = header.kind;
    shopId_ = header.shopId;
    CopyGbkText(keeper_, sizeof keeper_, header.keeper, strnlen(header.keeper, sizeof header.keeper));
    CopyGbkText(title_, sizeof title_, header.title, strnlen(header.title, sizeof header.title));
    // A kind other than 0 overrides the message's mode: kind 3 with message mode 1 ends as
    // kModeNumbered, priced in "银".
    mode_ = kind_ != 0 ? kModeNumbered : static_cast<Mode>(messageMode);
    unit_ = mode_ == kModePoints ? "点" : "银";
    return true;
}

ShopStore::Added ShopStore::Apply(const ShopGoodsRecord& r) {
    const int slot = r.slot;
    if (slot <= 0) return Added::kNothing;
    if (slot <= kGoods) {
        if (goodsCount_ >= kGoods) return Added::kNothing;
        // Rows fill in order of arrival, not by slot: a first record for slot 7 lands in row 0 and
        // keeps 7 as its slot.
        Good& good = goods_[goodsCount_];
        good = Good();
        good.slot = slot;
        good.price = r.price;
        good.pictureId = r.pictureId;
        if (kind_ != 0) good.stock = r.stock == 0 ? 1 : r.stock;
        good.spare = r.spare;
        good.colourClass = r.colourClass;
        CopyGbkText(good.name, sizeof good.name, r.name, strnlen(r.name, sizeof r.name));
        ++goodsCount_;
        Changed();
        return Added::kGood;
    }
    // Pets: numbered shops only, each slot once, at most ten.
    if (mode_ != kModeNumbered || petCount_ >= kPets) return Added::kNothing;
    // Slot 25 becomes index 24. A repeated slot is dropped, so the first record stands.
    const int32_t index = slot - 1;
    for (int k = 0; k < petCount_; ++k)
        if (pets_[k].slotIndex == index) return Added::kNothing;
    Pet& pet = pets_[petCount_];
    pet = Pet();
    pet.slotIndex = index;
    pet.price = r.price;
    pet.flag = r.spare;
    CopyGbkText(pet.name, sizeof pet.name, r.name, strnlen(r.name, sizeof r.name));
    ++petCount_;
    Changed();
    return Added::kPet;
}

void ShopStore::SetGoldCurrency(bool on) {
    goldShop_ = on;
    if (on && mode_ != kModePoints) unit_ = "金";
    Changed();
}

void ShopStore::SetDescription(int slot, const char* text) {
    if (slot <= 0 || text == nullptr) return;
    for (int k = 0; k < goodsCount_; ++k) {
        if (goods_[k].slot != slot) continue;
        CopyGbkText(goods_[k].description, sizeof goods_[k].description, text);
        Changed();
        return;
    }
}

void ShopStore::DropGoods() {
    for (Good& good : goods_) good = Good();
    goodsCount_ = 0;
    Changed();
}

void ShopStore::SetPetId(int row, int32_t petId) {
    // Checked against all ten rows, not petCount_. An id set before its pet's record is lost,
    // because Apply resets the row.
    if (row < 0 || row >= kPets) return;
    pets_[row].petId = petId;
    Changed();
}

const ShopStore::Good& ShopStore::GoodAt(int row) const {
    // Static, so the returned reference stays valid after the call.
    static const Good kNone;
    return row >= 0 && row < goodsCount_ ? goods_[row] : kNone;
}

const ShopStore::Pet& ShopStore::PetAt(int row) const {
    static const Pet kNone;
    return row >= 0 && row < kPets ? pets_[row] : kNone;
}
