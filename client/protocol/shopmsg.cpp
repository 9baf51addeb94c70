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

ShopWnd* Shop() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<ShopWnd>() : nullptr; }

// The part of a name before its first blank, cut to the field on a character boundary.
void CopyShopNameUpToBlank(char* out, size_t size, const RecordReader& r, size_t offset, size_t bytes) {
    char raw[64] = {};
    r.Bytes(offset, raw, bytes < sizeof raw ? bytes : sizeof raw - 1);
    size_t n = strnlen(raw, bytes);
    for (size_t i = 0; i < n; ++i)
        if (raw[i] == ' ') n = i;
    CopyGbkText(out, size, raw, n);
}

void UpdateShopGoods(ShopWnd& shop, const RecordReader& r) {
    ShopWnd::GoodsRecord record;
    if (ReadShopGoods(r, &record)) shop.UpdateGoods(record);
}

void Goods(const RecordReader& r, int mode, bool gold) {
    ShopWnd* shop = Shop();
    if (shop == nullptr || !r.Has(2, 1)) return;
    if (r.U8(2) != 0) {
        UpdateShopGoods(*shop, r.From(2));
        return;
    }
    ShopWnd::Header header;
    if (!ReadShopHeader(r.From(3), &header)) return;
    shop->SetGoods(header, mode);
    shop->Show(true);
    if (gold) shop->SetGoldCurrency(1);
}

void GoodsText(const RecordReader& r, size_t slotAt) {
    ShopWnd* shop = Shop();
    if (shop == nullptr || !r.Has(slotAt, 1)) return;
    char text[ItemDescText::kSize];
    r.Text(slotAt + 1, text, sizeof text);
    ToDisplayTextInPlace(text);
    shop->SetGoodsText(r.U8(slotAt), text);
}

}  // namespace

bool ReadShopHeader(const RecordReader& r, ShopWnd::Header* header) {
    if (!r.Has(0, ShopWnd::kHeaderFixed)) return false;
    *header = ShopWnd::Header();
    header->kind = r.I8(0);
    header->shopId = r.I32(1);
    CopyShopNameUpToBlank(header->keeper, sizeof header->keeper, r, 5, 12);
    if (header->kind != 0) {
        CopyShopNameUpToBlank(header->title, sizeof header->title, r, 17, 19);
    } else {
        // The keeper's name without its last four bytes (his trade), whole characters only.
        const size_t n = std::strlen(header->keeper);
        if (n > 4) CopyGbkText(header->title, sizeof header->title, header->keeper, n - 4);
    }
    ToDisplayTextInPlace(header->keeper);
    ToDisplayTextInPlace(header->title);
    return true;
}

bool ReadShopGoods(const RecordReader& r, ShopWnd::GoodsRecord* record) {
    if (!r.Has(0, ShopWnd::kRecordFixed)) return false;
    *record = ShopWnd::GoodsRecord();
    record->slot = r.U8(0);
    record->price = r.I32(1);
    record->pictureId = r.I32(5);
    record->stock = r.I16(9);
    record->spare = r.U8(11);
    record->colourClass = r.U8(12);
    // A good's name has a shorter field than a pet's.
    const size_t field = record->slot <= ShopWnd::kGoods ? ShopWnd::kNameBytes : ShopWnd::kPetNameBytes;
    r.Text(ShopWnd::kRecordFixed, record->name, field);
    ToDisplayTextInPlace(record->name);
    return true;
}

void OnShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModeShop, false); }
void OnPointShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModePoints, false); }
void OnGoldShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModeShop, true); }

void OnSignShopOpen(const RecordReader& r) {
    ShopWnd* shop = Shop();
    if (shop == nullptr || !r.Has(3, 1) || r.U8(3) != 0) return;
    // The sign shop: kind 0, id -1, keeper "商店老板".
    uint8_t bytes[ShopWnd::kHeaderFixed + 12] = {0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(bytes + ShopWnd::kHeaderFixed, "商店老板", std::strlen("商店老板"));
    ShopWnd::Header header;
    ReadShopHeader(RecordReader(bytes, sizeof bytes), &header);
    shop->SetGoods(header, ShopWnd::kModeShop);
    shop->Show(true);
}

void OnSignShopGoods(const RecordReader& r) {
    if (ShopWnd* shop = Shop(); shop != nullptr && r.Has(3, 1)) UpdateShopGoods(*shop, r.From(3));
}

void OnSignShopGoodsText(const RecordReader& r) { GoodsText(r, 3); }

void OnShopGoodsText(const RecordReader& r) { GoodsText(r, 2); }

void OnMallCurrency(const RecordReader& r) {
    if (g_HeroData == nullptr || !r.Has(3, 4)) return;
    g_HeroData->mallCurrency = r.I32(3);
    if (ItemWnd* bag = g_WinGame != nullptr ? g_WinGame->windows.Find<ItemWnd>() : nullptr) bag->dirty = 1;
}
