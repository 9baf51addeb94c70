/*
 * Turns shop records into changes of the game screen's shop store and tells the shop window what
 * changed. A record is read into a header or goods struct, the store takes it, and only then does
 * the window hear of it. The normal, points and gold shops share one path, split by the sub-type
 * byte; the sign shop builds its own header and joins that path where a shop is opened.
 * Descriptions go to the store alone, and the mall currency goes to the hero's data.
 */
#include "protocol/shopmsg.h"

#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "model/herodata.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

ShopWnd& Shop() { return g_WinGame->windows.Get<ShopWnd>(); }
ShopStore& Store() { return g_WinGame->stores.shop; }

// The part of a name before its first blank, cut to the field on a character boundary.
void CopyShopNameUpToBlank(char* out, size_t size, const RecordReader& r, size_t offset, size_t bytes) {
    char raw[64] = {};
    // At most 63 bytes are read, so the zero filling always leaves a terminator.
    r.Bytes(offset, raw, bytes < sizeof raw ? bytes : sizeof raw - 1);
    size_t n = strnlen(raw, bytes);
    // Lowering n also ends the loop: "Old Wang" gives n = 3. A GBK trail byte is never 0x20, so no
    // character is split here.
    for (size_t i = 0; i < n; ++i)
        if (raw[i] == ' ') n = i;
    CopyGbkText(out, size, raw, n);
}

void UpdateShopGoods(const RecordReader& r) {
    ShopWnd& shop = Shop();
    ShopGoodsRecord record;
    // The window is told only when the record was long enough and the store reports a change.
    if (ReadShopGoods(r, &record) && Store().Apply(record) != ShopStore::Added::kNothing) shop.OnGoodsChanged();
}

// A new shop in the store, shown.
void OpenShop(const ShopHeader& header, int mode) {
    ShopWnd& shop = Shop();
    // The window is shown even when the store refuses the header; it just gets no opening call
    // then.
    if (Store().Open(header, mode)) shop.OnShopOpened();
    shop.Show(true);
}

void Goods(const RecordReader& r, int mode, bool gold) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    if (r.U8(2) != 0) {
        // The sub-type byte doubles as the slot: a 5 in byte 2 is slot 5, with its price from byte
        // 3.
        UpdateShopGoods(r.From(2));
        return;
    }
    ShopHeader header;
    if (!ReadShopHeader(r.From(3), &header)) return;
    OpenShop(header, mode);
    if (!gold) return;
    // Opening has already informed the window, so the currency set afterwards needs a second call.
    Store().SetGoldCurrency(true);
    Shop().OnGoodsChanged();
}

void GoodsText(const RecordReader& r, size_t slotAt) {
    if (g_WinGame == nullptr || !r.Has(slotAt, 1)) return;
    char text[ShopStore::kDescriptionBytes];
    r.Text(slotAt + 1, text, sizeof text);
    ToDisplayTextInPlace(text);
    Store().SetDescription(r.U8(slotAt), text);
}

}  // namespace

bool ReadShopHeader(const RecordReader& r, ShopHeader* header) {
    if (!r.Has(0, ShopStore::kHeaderFixed)) return false;
    *header = ShopHeader();
    header->kind = r.I8(0);
    header->shopId = r.I32(1);
    CopyShopNameUpToBlank(header->keeper, sizeof header->keeper, r, 5, 12);
    if (header->kind != 0) {
        CopyShopNameUpToBlank(header->title, sizeof header->title, r, 17, 19);
    } else {
        // The keeper's name without its last four bytes (his trade), whole characters only.
        const size_t n = std::strlen(header->keeper);
        // Eight bytes of keeper leave four for the title; four or fewer leave it empty. The cut
        // counts received bytes, so it must come before the display conversion.
        if (n > 4) CopyGbkText(header->title, sizeof header->title, header->keeper, n - 4);
    }
    ToDisplayTextInPlace(header->keeper);
    ToDisplayTextInPlace(header->title);
    return true;
}

bool ReadShopGoods(const RecordReader& r, ShopGoodsRecord* record) {
    if (!r.Has(0, ShopStore::kRecordFixed)) return false;
    *record = ShopGoodsRecord();
    record->slot = r.U8(0);
    record->price = r.I32(1);
    record->pictureId = r.I32(5);
    record->stock = r.I16(9);
    record->spare = r.U8(11);
    record->colourClass = r.U8(12);
    // A good's name has a shorter field than a pet's.
    const size_t field = record->slot <= ShopStore::kGoods ? ShopStore::kNameBytes : ShopStore::kPetNameBytes;
    r.Text(ShopStore::kRecordFixed, record->name, field);
    ToDisplayTextInPlace(record->name);
    return true;
}

void OnShopGoods(const RecordReader& r) { Goods(r, ShopStore::kModeShop, false); }
void OnPointShopGoods(const RecordReader& r) { Goods(r, ShopStore::kModePoints, false); }
void OnGoldShopGoods(const RecordReader& r) { Goods(r, ShopStore::kModeShop, true); }

void OnSignShopOpen(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(3, 1) || r.U8(3) != 0) return;
    // The sign shop: kind 0, id -1, keeper "商店老板".
    uint8_t bytes[ShopStore::kHeaderFixed + 12] = {0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(bytes + ShopStore::kHeaderFixed, "商店老板", std::strlen("商店老板"));
    ShopHeader header;
    // The four 0xFF bytes read as id -1. The name was placed at kHeaderFixed and is read from
    // offset 5, so the two must agree.
    ReadShopHeader(RecordReader(bytes, sizeof bytes), &header);
    OpenShop(header, ShopStore::kModeShop);
}

void OnSignShopGoods(const RecordReader& r) {
    // Byte 3 is the slot itself; unlike in Goods, a 0 here opens no shop.
    if (g_WinGame != nullptr && r.Has(3, 1)) UpdateShopGoods(r.From(3));
}

void OnSignShopGoodsText(const RecordReader& r) { GoodsText(r, 3); }

void OnShopGoodsText(const RecordReader& r) { GoodsText(r, 2); }

void OnMallCurrency(const RecordReader& r) {
    if (g_HeroData == nullptr || !r.Has(3, 4)) return;
    g_HeroData->mallCurrency = r.I32(3);
    // Find may give null; the amount is kept all the same.
    if (ItemWnd* bag = g_WinGame != nullptr ? g_WinGame->windows.Find<ItemWnd>() : nullptr) bag->dirty = 1;
}
