#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "model/storerevision.h"
#include "model/traderecord.h"

class PetBook;

// What a window offers of the bag to someone else (the give box and the own trade offer):
// six rows, each an item id and the amount typed in its box.
struct ItemOffer {
    static constexpr int kRows = 6;
    // How far an amount may go: the give box up to the bag's total of the item's name
    // (all four pages), the trade up to what is not yet offered elsewhere.
    enum class Limit { kStackTotal, kNotOffered };

    Limit limit = Limit::kStackTotal;
    int32_t itemId[kRows] = {};  // 0: none
    int32_t amount[kRows] = {};  // an empty box is 0
    bool cut[kRows] = {};        // the amount was cut down: its box is rewritten
};

// The two offers of the bag (the give box's and the own trade offer, each while its window
// is shown) and the trade between two players as the server runs it: the partner, both
// sides' items, money and pets, and the locks.
//
// The offers' rows are read from the window's boxes when asked, so an amount typed a
// moment ago counts. The window in front counts after the one behind it: what the one
// behind offers is gone for it.
class TradeSession : public StoreRevision {
public:
    enum class Side { kGive, kTrade };
    using OfferRows = std::function<ItemOffer()>;

    static constexpr int kSlots = 12;  // 0-5 the own offer, 6-11 the partner's
    static constexpr int kOwnSlots = 6;
    static constexpr int kPets = 10;
    static constexpr int kOfferedPets = 3;
    static constexpr int kNameBytes = TradeRecord::kNameBytes;
    // The pet text's id field is a decimal number of at most this many characters.
    static constexpr int kPetIdDigits = 19;

    struct Slot {
        int32_t itemId = 0;  // 0: empty
        uint8_t type = 0;    // the bag's item type
        int32_t count = 0;
        char name[32] = {};
        int32_t pictureId = 0;
        int32_t second = 0;  // the partner slot's second value
        uint8_t flag = 0;    // the partner slot's flag byte
    };
    struct Pet {
        int32_t petId = 0;
        int32_t onSale = 0;  // offered in the own stall (own entries)
        char name[100] = {};
    };

    // The window is shown and offers what `rows` reads; it comes to the front.
    void Open(Side side, OfferRows rows);
    // The window is hidden: it offers nothing.
    void Close(Side side);
    // The window came to the front of the other.
    void BringToFront(Side side);

    bool Shown(Side side) const { return static_cast<bool>(Rows(side)); }
    Side Front() const { return front_; }
    // The rows the side offers now (its limit set); none while it is hidden.
    ItemOffer Offer(Side side) const;

    // ---- the trade ----

    // A record of message 38: the opening (partner, empty offers), the closing, the
    // partner's offer (and pets), his withdrawal, the own offer unlocked by the server.
    void Apply(const TradeRecord& r);
    // Forgets the trade: partner, both offers, pets and locks.
    void Reset();
    // Empties both offers' items, the partner money and the locks.
    void ClearOffer();

    bool IsOpen() const { return open_; }
    int32_t PartnerNumber() const { return partnerNumber_; }
    const char* PartnerName() const { return partnerName_; }
    int32_t PartnerMoney() const { return partnerMoney_; }
    const Slot& At(int slot) const;
    bool OwnPlaced() const { return ownPlaced_; }
    bool PartnerPlaced() const { return partnerPlaced_; }
    bool Confirmed() const { return confirmed_; }

    // The own offer locked (the tick) or taken back; the trade button pressed or its
    // press forgotten.
    void SetOwnPlaced(bool on);
    void SetConfirmed(bool on);
    // An own slot (0..5) filled with a bag item, emptied, or given a count.
    void FillOwnSlot(int slot, const Slot& item);
    void ClearOwnSlot(int slot);
    void SetOwnCount(int slot, int32_t count);
    // The own slot holding this item, -1 for none.
    int FindOwnItem(int32_t itemId) const;

    // The own pets as listed (up to ten), the pets offered of them, the partner's.
    int OwnPetCount() const { return ownPetCount_; }
    const Pet& OwnPet(int index) const;
    int PartnerPetCount() const { return partnerPetCount_; }
    const Pet& PartnerPet(int index) const;
    const int32_t* OfferedPetIds() const { return offeredPetIds_; }
    bool PetOffered(int32_t id) const;
    // The index of the partner's pet with this id, -1 when it is not offered.
    int FindPartnerPet(int32_t petId) const;

    // The own pets listed afresh from the hero's (the first ten, on sale as their records
    // mark them); one at an index changed (its id taken from the book when it has one),
    // renamed or removed (the rest move up).
    void ListOwnPets(const PetBook& book);
    void ChangeOwnPet(int index, const char* name, const PetBook& book);
    void RenameOwnPet(int index, const char* name);
    void RemoveOwnPet(int index);
    // An own pet put into the offer (false when it is there or the three places are taken),
    // taken out of it; every offered pet taken out.
    bool OfferPet(int32_t petId);
    void WithdrawPet(int32_t petId);
    void WithdrawAllPets();
    // Reads "|id|name|id|name…": at most ten pets; an id that is not a decimal number of
    // at most 19 characters drops its pet; a text not starting with "|" gives none.
    void ReadPartnerPets(std::string_view text);
    // The partner's pets leave the offer, and with them the details the book keeps of
    // them (its trade range), once the book is named.
    void DropPartnerPets();
    // The book whose trade range holds the details of the partner's pets.
    void KeepPartnerPetsIn(PetBook* book) { partnerBook_ = book; }

private:
    const OfferRows& Rows(Side side) const { return side == Side::kGive ? give_ : trade_; }
    OfferRows& Rows(Side side) { return side == Side::kGive ? give_ : trade_; }
    void ReadPartnerOffer(const TradeRecord& r);

    OfferRows give_, trade_;
    Side front_ = Side::kTrade;

    bool open_ = false;  // between 38/1 and 38/0
    int32_t partnerNumber_ = 0;
    char partnerName_[kNameBytes] = {};
    int32_t partnerMoney_ = 0;
    Slot slots_[kSlots];
    bool ownPlaced_ = false;
    bool partnerPlaced_ = false;
    bool confirmed_ = false;
    Pet ownPets_[kPets];
    Pet partnerPets_[kPets];
    int ownPetCount_ = 0;
    int partnerPetCount_ = 0;
    int32_t offeredPetIds_[kOfferedPets] = {};
    PetBook* partnerBook_ = nullptr;
};
