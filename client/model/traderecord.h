#pragma once
#include <cstdint>
#include <optional>
#include <string>

class RecordReader;

// A record of message 38 (byte 1 its type, byte 2 its sub-type), read whole: the trade
// between two players as the server runs it.
struct TradeRecord {
    enum Sub : uint8_t {
        kClosed = 0,
        kOpened = 1,
        kPartnerOffer = 2,
        kPartnerWithdrew = 3,
        kOwnUnplaced = 4,
        kTradeOff = 5,
        kPartnerItemText = 6,
        kPartnerOfferWithPets = 7,
    };
    static constexpr int kItems = 6;
    static constexpr int kNameBytes = 20;
    static constexpr int kTextBytes = 500;
    // The fixed parts: six partner items of 11 bytes from byte 3, the money after them,
    // the pet text of sub-type 7 after the money.
    static constexpr int kItemsAt = 3, kItemBytes = 11, kMoneyAt = 69, kPetTextAt = 73;

    struct Item {
        int32_t id = 0;
        int32_t pictureId = 0;
        int32_t count = 0;
        uint8_t type = 0;
    };

    uint8_t sub = kClosed;
    int32_t id = 0;                  // 1: the partner's number; 6: the item's id
    char name[kNameBytes] = {};      // 1: the partner's name (display text)
    char text[kTextBytes] = {};      // 6: the item's text (display text)
    Item items[kItems];              // 2, 7: the partner's offer
    int32_t money = 0;
    std::string petText;             // 7: "|id|name|id|name…" as received

    // Nothing for a record too short for its sub-type's fields.
    static std::optional<TradeRecord> Read(const RecordReader& r);
};
