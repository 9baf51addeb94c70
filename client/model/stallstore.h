#pragma once
#include <cstdint>

#include "model/storerevision.h"

class PetBook;

// Message 123's records (the own stall), as the protocol reads them. Texts arrive
// display-converted.
struct StallOpenRecord {
    uint8_t open = 0;   // 1 the stall opens, 0 it closes
    uint8_t reset = 0;  // 1 a new stall: rows from the bag, nothing on sale
};
struct StallPricedRecord {
    int slot = 0;       // bag slot 0..94
    int32_t price = 0;  // -1 leaves the row as it is
};
struct StallNameRecord {
    char name[20] = {};
};
struct StallIncomeRecord {
    int32_t amount = 0;
};

// The own stall as the server and the player's choices left it: open or closed, its name,
// the income since it opened, one row per bag cell of the first page (what lies there, its
// price, whether it is on sale) and the hero's pets with their prices and which of them are
// on sale (at most three).
class StallStore : public StoreRevision {
public:
    static constexpr int kItemRows = 24;
    static constexpr int kPetRows = 10;
    static constexpr int kPetsOnSale = 3;
    static constexpr int kNameBytes = 64;
    static constexpr const char* kDefaultName = "杂货铺";
    // Message 123's codes besides 1..95 (a bag slot + 1 priced or sold).
    enum Code : int8_t { kOpen = 0, kName = -1, kLogText = -2, kIncome = -3 };

    struct ItemRow {
        int32_t pictureId = 0;
        int32_t itemId = 0;
        int32_t price = 0;
        int16_t count = 0;
        uint8_t quality = 0;
        char name[32] = {};
        uint8_t onSale = 0;
    };
    struct PetRow {
        int32_t petId = 0;
        char name[100] = {};
        int32_t price = 0;
        uint8_t onSale = 0;
    };
    // What a bag cell holds, for its row.
    struct BagItem {
        int32_t itemId = 0;
        int32_t pictureId = 0;
        int32_t count = 0;
        uint8_t quality = 0;
        const char* name = nullptr;
    };

    // Everything forgotten: closed, unnamed, no income, no rows, unit "金".
    void Clear();
    // Opened, closed or started anew: a new stall has nothing on sale, its unit is "银" and
    // its name the default; a closing takes the income and the pets' places.
    void Apply(const StallOpenRecord& record);
    // The row of the bag item itemId (bagCount of it) is on sale at the price: that row,
    // -1 for a price of -1 or an item no row holds.
    int Apply(const StallPricedRecord& record, int32_t itemId, int32_t bagCount);
    void Apply(const StallNameRecord& record);
    // A sum past the int32 range stops at its edge rather than wrapping.
    void Apply(const StallIncomeRecord& record);
    void SetName(const char* name);

    bool IsOpen() const { return open_ != 0; }
    // The stall closed by the player.
    void MarkClosed() { open_ = 0; }
    const char* Name() const { return name_; }
    int32_t Income() const { return income_; }
    const char* UnitText() const { return unit_; }

    const ItemRow& Item(int row) const { return items_[Valid(row, kItemRows) ? row : 0]; }
    // Row `row` shows the bag item (null: nothing); a new item's row starts unpriced.
    void SetBagItem(int row, const BagItem* item);
    // A row's count follows the bag's, between 1 and 32767; the player's chosen count
    // stays within 0 and the bag's count.
    void SetBagCount(int row, int32_t bagCount);
    void ChangeCount(int row, int step, int32_t bagCount);
    void SetItemPrice(int row, int32_t price);
    // Taken off sale: unpriced, the count the bag's.
    void TakeItemOff(int row, int32_t bagCount);

    const PetRow& Pet(int row) const { return pets_[Valid(row, kPetRows) ? row : 0]; }
    int PetsOnSale() const { return petsOnSale_; }
    // The ids of the pets on sale, in the order they went on sale, zeros after them.
    const int32_t (&OnSalePetIds() const)[kPetRows] { return onSalePetIds_; }
    // The hero's pets as the book lists them (the first kPetRows): a pet kept from the list
    // before keeps its price, and one on sale stays on sale.
    void ListPets(const PetBook& book);
    void SetPetPrice(int row, int32_t price);
    // A pet put on sale at the price: false when it already held a place (nothing more
    // changes but its price).
    bool PutPetOnSale(int row, int32_t price);
    void TakePetOff(int row);
    // A pet that left the hero: its row goes, the rows after it move up, and its place on
    // sale is freed.
    void RemovePet(int row);

private:
    static bool Valid(int row, int rows) { return row >= 0 && row < rows; }
    void ForgetPetPlace(int32_t petId);

    uint8_t open_ = 0;
    char name_[kNameBytes] = {};
    int32_t income_ = 0;
    const char* unit_ = "金";
    ItemRow items_[kItemRows];
    PetRow pets_[kPetRows];
    int32_t onSalePetIds_[kPetRows] = {};
    int32_t petsOnSale_ = 0;
};
