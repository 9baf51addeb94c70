/*
 * Turns the raw bytes of a trade message into a TradeRecord. Read checks the length each sub-type
 * needs before it reads a field, so a short record gives nothing instead of a half-filled one.
 */
#include "model/traderecord.h"

#include "core/textconv.h"
#include "net/recordreader.h"

std::optional<TradeRecord> TradeRecord::Read(const RecordReader& r) {
    if (!r.Has(2, 1)) return std::nullopt;
    TradeRecord t;
    t.sub = r.U8(2);
    const bool offer = t.sub == kPartnerOffer || t.sub == kPartnerOfferWithPets;
    // The 70 bytes asked for are six items of 11 bytes and the 4 bytes of money.
    if (offer && !r.Has(kItemsAt, kPetTextAt - kItemsAt)) return std::nullopt;
    if ((t.sub == kOpened || t.sub == kPartnerItemText) && !r.Has(kItemsAt, 4)) return std::nullopt;
    if (t.sub == kOpened) {
        t.id = r.I32(3);
        r.Text(7, t.name, sizeof t.name, kNameBytes - 1);
        ToDisplayTextInPlace(t.name);
    } else if (t.sub == kPartnerItemText) {
        t.id = r.I32(3);
        r.Text(7, t.text, sizeof t.text);
        ToDisplayTextInPlace(t.text);
    } else if (offer) {
        for (int k = 0; k < kItems; ++k) {
            // The last item starts at 3 + 11 * 5 = 58 and ends right before the money at byte 69.
            const size_t at = kItemsAt + size_t(kItemBytes) * k;
            t.items[k].id = r.I32(at);
            t.items[k].pictureId = r.I32(at + 4);
            t.items[k].count = r.I16(at + 8);
            t.items[k].type = r.U8(at + 10);
        }
        t.money = r.I32(kMoneyAt);
        if (t.sub == kPartnerOfferWithPets) t.petText = r.TextString(kPetTextAt);
    }
    return t;
}
