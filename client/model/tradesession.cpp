/*
 * Holds one player-to-player trade and the two windows that can offer bag items. Server records
 * come in through Apply, which fills the partner's half of the slots, his money and his pets; the
 * own half is filled slot by slot through the setters. Window rows are not stored: Open keeps a
 * function and Offer runs it on demand. Setters that alter something call Changed, and an index
 * out of range is ignored on writing and answered with a blank entry on reading.
 */
#include "model/tradesession.h"

#include <climits>
#include <cstring>
#include <utility>

#include "core/textconv.h"
#include "model/petrecords.h"

namespace {

// The id field of the partner's pet text: a decimal number of 1 to 19 digits that fits
// the 32-bit id; anything else is no id.
bool TradeSessionPetId(std::string_view field, int32_t* id) {
    // Leading zeros count towards the length but are otherwise harmless to the value: "007" gives
    // 7.
    if (field.empty() || field.size() > TradeSession::kPetIdDigits) return false;
    int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next multiplication starts from at most INT32_MAX and
        // cannot overflow 64 bits. 2147483648 is refused at its tenth digit.
        if (value > INT32_MAX) return false;
    }
    *id = static_cast<int32_t>(value);
    return true;
}

}  // namespace

// A second Open for the same side replaces its function. What the function captures must stay
// valid until Close or the next Open, as Offer calls it each time.
void TradeSession::Open(Side side, OfferRows rows) {
    Rows(side) = std::move(rows);
    front_ = side;
    Changed();
}

// Closing a hidden side does nothing, not even a Changed. front_ stays on the closed side until
// Open or BringToFront moves it.
void TradeSession::Close(Side side) {
    if (!Rows(side)) return;
    Rows(side) = nullptr;
    Changed();
}

void TradeSession::BringToFront(Side side) {
    if (front_ == side) return;
    front_ = side;
    Changed();
}

ItemOffer TradeSession::Offer(Side side) const {
    ItemOffer offer;
    if (const OfferRows& rows = Rows(side)) offer = rows();
    // The cut marks and the limit are set here whatever the window's function put in them, so a
    // caller starts with no amount marked as cut.
    for (bool& cut : offer.cut) cut = false;
    offer.limit = side == Side::kGive ? ItemOffer::Limit::kStackTotal : ItemOffer::Limit::kNotOffered;
    return offer;
}

// ---- the trade ----

void TradeSession::Reset() {
    // Only the trade is forgotten: the windows' row functions, the front side and the pet book
    // pointer stay.
    open_ = false;
    for (Slot& slot : slots_) slot = Slot();
    ClearOffer();
    partnerNumber_ = 0;
    partnerName_[0] = '\0';
    for (Pet& pet : ownPets_) pet = Pet();
    for (Pet& pet : partnerPets_) pet = Pet();
    ownPetCount_ = partnerPetCount_ = 0;
    for (int32_t& id : offeredPetIds_) id = 0;
    Changed();
}

// Pets and the partner's identity are left alone. In each slot the name, second and flag fields
// also survive; a caller that needs blank slots must assign Slot() itself.
void TradeSession::ClearOffer() {
    partnerMoney_ = 0;
    ownPlaced_ = partnerPlaced_ = confirmed_ = false;
    for (Slot& slot : slots_) {
        slot.itemId = 0;
        slot.type = 0;
        slot.count = 0;
        slot.pictureId = 0;
    }
    Changed();
}

void TradeSession::ReadPartnerOffer(const TradeRecord& r) {
    for (int k = 0; k < kOwnSlots; ++k) {
        const TradeRecord::Item& item = r.items[k];
        // Item k lands in slot 6 + k, so the record's item 2 is slot 8. The own slots 0 to 5 are
        // not touched.
        Slot& slot = slots_[kOwnSlots + k];
        slot.itemId = item.id;
        slot.pictureId = item.pictureId;
        slot.second = slot.pictureId;
        slot.count = item.count;
        slot.type = item.type;
        slot.flag = slot.type;
    }
    partnerMoney_ = r.money;
}

void TradeSession::Apply(const TradeRecord& r) {
    switch (r.sub) {
    case TradeRecord::kClosed:
        // Only the flag falls: the partner, items and pets can still be read until Reset or later
        // records replace them.
        open_ = false;
        break;
    case TradeRecord::kOpened:
        partnerNumber_ = r.id;
        std::memcpy(partnerName_, r.name, sizeof partnerName_);
        // Both name arrays have 20 bytes; the last one is forced to zero so that PartnerName
        // always ends.
        partnerName_[kNameBytes - 1] = '\0';
        // Whole slots are replaced first because ClearOffer would leave old names and second
        // values behind.
        for (Slot& slot : slots_) slot = Slot();
        ClearOffer();
        open_ = true;
        break;
    case TradeRecord::kPartnerOffer:
    case TradeRecord::kPartnerOfferWithPets:
        // ReadPartnerPets returns without touching its count when the text does not start with a
        // bar. Zeroing the count first means such a text leaves no pets counted.
        if (r.sub == TradeRecord::kPartnerOfferWithPets) partnerPetCount_ = 0;
        ReadPartnerOffer(r);
        if (r.sub == TradeRecord::kPartnerOfferWithPets) ReadPartnerPets(r.petText);
        partnerPlaced_ = true;
        break;
    case TradeRecord::kPartnerWithdrew:
        for (int k = kOwnSlots; k < kSlots; ++k) slots_[k] = Slot();
        partnerPlaced_ = false;
        partnerMoney_ = 0;
        // A withdrawal takes the pets, their details in the book and the own confirmation along
        // with the items and money.
        DropPartnerPets();
        confirmed_ = false;
        break;
    case TradeRecord::kOwnUnplaced:
        // The server took the own offer back; a confirmation stays, and the tick places
        // the offer again whatever it holds.
        ownPlaced_ = false;
        break;
    // The remaining sub-types, such as 5 and 6, change nothing here, so Changed is skipped.
    default:
        return;
    }
    Changed();
}

const TradeSession::Slot& TradeSession::At(int slot) const {
    static const Slot kNone;
    // The shared blank slot outlives the call, so the returned reference is valid for a bad index
    // too.
    return slot >= 0 && slot < kSlots ? slots_[slot] : kNone;
}

void TradeSession::SetOwnPlaced(bool on) {
    ownPlaced_ = on;
    Changed();
}

void TradeSession::SetConfirmed(bool on) {
    confirmed_ = on;
    Changed();
}

void TradeSession::FillOwnSlot(int slot, const Slot& item) {
    if (slot < 0 || slot >= kOwnSlots) return;
    slots_[slot] = item;
    Changed();
}

void TradeSession::ClearOwnSlot(int slot) {
    if (slot < 0 || slot >= kOwnSlots) return;
    slots_[slot] = Slot();
    Changed();
}

void TradeSession::SetOwnCount(int slot, int32_t count) {
    if (slot < 0 || slot >= kOwnSlots) return;
    slots_[slot].count = count;
    Changed();
}

// Asking for id 0 finds the first empty own slot, since 0 marks an empty one.
int TradeSession::FindOwnItem(int32_t itemId) const {
    for (int k = 0; k < kOwnSlots; ++k)
        if (slots_[k].itemId == itemId) return k;
    return -1;
}

// ---- pets ----

const TradeSession::Pet& TradeSession::OwnPet(int index) const {
    static const Pet kNone;
    return index >= 0 && index < kPets ? ownPets_[index] : kNone;
}

const TradeSession::Pet& TradeSession::PartnerPet(int index) const {
    static const Pet kNone;
    return index >= 0 && index < kPets ? partnerPets_[index] : kNone;
}

bool TradeSession::PetOffered(int32_t id) const {
    // Free places hold 0, so without this test id 0 would count as offered whenever a place is
    // free.
    if (id == 0) return false;
    for (int32_t offered : offeredPetIds_)
        if (offered == id) return true;
    return false;
}

int TradeSession::FindPartnerPet(int32_t petId) const {
    const int count = partnerPetCount_ < kPets ? partnerPetCount_ : kPets;
    for (int i = 0; i < count; ++i)
        if (partnerPets_[i].petId == petId) return i;
    return -1;
}

// The offered ids are kept apart from this list and are not changed by listing it again.
void TradeSession::ListOwnPets(const PetBook& book) {
    for (Pet& pet : ownPets_) pet = Pet();
    const int n = book.OwnCount() < kPets ? book.OwnCount() : kPets;
    for (int k = 0; k < n; ++k) {
        const PetRecord& pet = book.At(k);
        Pet& entry = ownPets_[k];
        entry.petId = pet.id;
        CopyGbkText(entry.name, sizeof entry.name, pet.name);
        // On sale in the stall as the server marks the pet in its record.
        entry.onSale = pet.marked != 0 ? 1 : 0;
    }
    ownPetCount_ = n;
    Changed();
}

void TradeSession::ChangeOwnPet(int index, const char* name, const PetBook& book) {
    if (index < 0 || index >= kPets) return;
    CopyGbkText(ownPets_[index].name, sizeof ownPets_[index].name, name);
    if (index < book.OwnCount()) ownPets_[index].petId = book.At(index).id;
    // The count grows to take in the index: changing index 4 with two pets listed makes it 5, and
    // entries 2 and 3 count as they stand.
    if (index >= ownPetCount_) ownPetCount_ = index + 1;
    Changed();
}

void TradeSession::RenameOwnPet(int index, const char* name) {
    if (index < 0 || index >= kPets) return;
    std::memset(ownPets_[index].name, 0, sizeof ownPets_[index].name);
    CopyGbkText(ownPets_[index].name, sizeof ownPets_[index].name, name);
    Changed();
}

void TradeSession::RemoveOwnPet(int index) {
    if (index < 0 || index >= kPets) return;
    // The later entries move up by one and the last becomes blank. The count falls only when the
    // index was a listed one.
    for (int i = index; i + 1 < kPets; ++i) ownPets_[i] = ownPets_[i + 1];
    ownPets_[kPets - 1] = Pet();
    if (index < ownPetCount_) --ownPetCount_;
    Changed();
}

bool TradeSession::OfferPet(int32_t petId) {
    if (petId == 0 || PetOffered(petId)) return false;
    for (int32_t& id : offeredPetIds_) {
        // The first free place is taken, even between two others: 11, 0, 13 takes 12 in the
        // middle.
        if (id != 0) continue;
        id = petId;
        Changed();
        return true;
    }
    return false;
}

void TradeSession::WithdrawPet(int32_t petId) {
    // The place becomes 0 and the others do not move up, so readers of OfferedPetIds must skip
    // zeros.
    for (int32_t& id : offeredPetIds_)
        if (id == petId) id = 0;
    Changed();
}

void TradeSession::WithdrawAllPets() {
    for (int32_t& id : offeredPetIds_) id = 0;
    Changed();
}

// Walks the text in pairs of id and name. "|12|Cat|x7|Dog|15|Fox" gives 12 Cat and 15 Fox: the
// pair with the bad id is passed over and takes no entry.
void TradeSession::ReadPartnerPets(std::string_view text) {
    if (text.empty() || text[0] != '|') return;
    for (Pet& pet : partnerPets_) pet = Pet();
    int count = 0;
    size_t pos = 1;
    while (count < kPets && pos < text.size()) {
        const size_t bar = text.find('|', pos);
        if (bar == std::string_view::npos) break;  // an id without a name
        const std::string_view idField = text.substr(pos, bar - pos);
        size_t nameEnd = text.find('|', bar + 1);
        if (nameEnd == std::string_view::npos) nameEnd = text.size();
        const std::string_view name = text.substr(bar + 1, nameEnd - bar - 1);
        // Moved on before the id is checked, so that the continue below goes to the next pair and
        // not round the same one.
        pos = nameEnd + 1;
        int32_t id = 0;
        if (!TradeSessionPetId(idField, &id)) continue;
        Pet& entry = partnerPets_[count++];
        entry.petId = id;
        // A name past 20 bytes is cut (whole characters) and ends the list.
        const bool tooLong = name.size() > kNameBytes;
        // The length is passed because the view's data runs on into the next field instead of
        // ending at the bar.
        CopyGbkText(entry.name, kNameBytes + 1, name.data(), tooLong ? kNameBytes : name.size());
        ToDisplayTextInPlace(entry.name);
        if (tooLong) break;
    }
    partnerPetCount_ = count;
    Changed();
}

void TradeSession::DropPartnerPets() {
    for (Pet& pet : partnerPets_) pet = Pet();
    partnerPetCount_ = 0;
    // The pointer is null until KeepPartnerPetsIn names a book; the pets here are dropped either
    // way.
    if (partnerBook_ != nullptr) partnerBook_->ClearTrade();
    Changed();
}
