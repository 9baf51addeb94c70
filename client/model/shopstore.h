#pragma once
#include <cstdint>

#include "model/storerevision.h"

// A shop's header as the protocol reads it, display-converted: kind 0 names the shop by
// object id, any other kind by number.
struct ShopHeader {
    static constexpr int kKeeperBytes = 20, kTitleBytes = 20;
    int8_t kind = 0;
    int32_t shopId = 0;
    char keeper[kKeeperBytes] = {};
    char title[kTitleBytes] = {};
};

// One good (slot 1..24) or pet (slot 25 and up), its name display-converted.
struct ShopGoodsRecord {
    static constexpr int kNameBytes = 100;
    int32_t slot = 0;
    int32_t price = 0;
    int32_t pictureId = 0;
    int16_t stock = 0;       // 0 counts as 1 in a numbered shop
    uint8_t spare = 0;       // a pet's highlight flag
    uint8_t colourClass = 0;
    char name[kNameBytes] = {};
};

// The NPC shop the server opened: its header, up to 24 goods with their prices, stock and
// descriptions and, in a numbered shop, up to 10 pets (messages 40, 41, 170, 51, 168).
class ShopStore : public StoreRevision {
public:
    static constexpr int kGoods = 24;
    static constexpr int kPets = 10;
    static constexpr int kSignShop = -1;   // the shop id of the sign shop
    static constexpr int kGoldShop = -2;   // the shop id of the special gold shop
    static constexpr int kNameBytes = 64, kPetNameBytes = ShopGoodsRecord::kNameBytes;
    static constexpr int kKeeperBytes = ShopHeader::kKeeperBytes, kTitleBytes = ShopHeader::kTitleBytes;
    static constexpr int kDescriptionBytes = 500;
    // The header (kind, id, keeper's name, title) and a good's record (slot, price,
    // picture, stock, spare, colour class, name) up to their texts.
    static constexpr int kHeaderFixed = 5, kRecordFixed = 13;

    enum Mode : int32_t { kModeShop = 0, kModePoints = 1, kModeNumbered = 2 };
    // What a goods record added.
    enum class Added { kNothing, kGood, kPet };

    struct Good {
        int32_t slot = 0;        // the goods slot number
        int32_t pictureId = 0;
        int32_t price = 0;
        int32_t stock = 0;       // numbered shops only
        uint8_t spare = 0;
        uint8_t colourClass = 0;
        char name[kNameBytes] = {};
        // Empty until the server describes the good (GBK with colour codes).
        char description[kDescriptionBytes] = {};
    };
    struct Pet {
        int32_t slotIndex = 0;   // the slot number - 1
        int32_t petId = 0;       // the id the pet records gave the row
        char name[kPetNameBytes] = {};
        uint8_t flag = 0;        // 1: the name is drawn highlighted
        int32_t price = 0;
    };

    ShopStore();

    // No shop: no header, goods or pets, priced in "银".
    void Clear();
    // A new shop, for message mode 0 (messages 40 and 170) or 1 (message 41); a numbered
    // shop (kind not 0) takes the numbered mode. False, and nothing changes, for any other
    // mode.
    bool Open(const ShopHeader& header, int messageMode);
    // One good (slot 1..24, at most 24) or, in a numbered shop, one pet (each slot once,
    // at most ten); slot 0 or one past the lists adds nothing.
    Added Apply(const ShopGoodsRecord& record);
    // The shop sells for the mall currency (message 170); its unit becomes "金" unless it
    // counts points.
    void SetGoldCurrency(bool on);
    // The player left the shop: it sells for silver again.
    void MarkClosed() { goldShop_ = false; }
    // A good's description: the first good of that slot takes it, at most 499 bytes,
    // never half a character.
    void SetDescription(int slot, const char* text);
    // A numbered shop bought from sends its goods again: the goods go, the pets stay.
    void DropGoods();
    // The pet records' id of a pet row.
    void SetPetId(int row, int32_t petId);

    int8_t Kind() const { return kind_; }
    int32_t ShopId() const { return shopId_; }
    Mode ShopMode() const { return mode_; }
    bool GoldShop() const { return goldShop_; }
    const char* Keeper() const { return keeper_; }
    const char* Title() const { return title_; }
    // The unit prices are shown in: "银", "点" or "金".
    const char* Unit() const { return unit_; }
    int GoodsCount() const { return goodsCount_; }
    // A good by row (an empty one past the rows held).
    const Good& GoodAt(int row) const;
    int PetCount() const { return petCount_; }
    const Pet& PetAt(int row) const;

private:
    int8_t kind_ = 0;
    int32_t shopId_ = 0;
    Mode mode_ = kModeShop;
    bool goldShop_ = false;
    char keeper_[kKeeperBytes] = {};
    char title_[kTitleBytes] = {};
    const char* unit_ = "银";
    Good goods_[kGoods];
    int goodsCount_ = 0;
    Pet pets_[kPets];
    int petCount_ = 0;
};
