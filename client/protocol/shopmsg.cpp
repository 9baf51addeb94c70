#include "protocol/shopmsg.h"

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "model/herodata.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

ShopWnd* Shop() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<ShopWnd>() : nullptr; }

void Goods(const RecordReader& r, int mode, bool gold) {
    ShopWnd* shop = Shop();
    if (shop == nullptr || !r.Has(2, 1)) return;
    if (r.U8(2) != 0) {
        shop->UpdateGoods(r.From(2));
        return;
    }
    if (!r.Has(3, ShopWnd::kHeaderFixed)) return;
    shop->SetGoods(r.From(3), mode);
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

void OnShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModeShop, false); }
void OnPointShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModePoints, false); }
void OnGoldShopGoods(const RecordReader& r) { Goods(r, ShopWnd::kModeShop, true); }

void OnSignShopOpen(const RecordReader& r) {
    ShopWnd* shop = Shop();
    if (shop != nullptr && r.Has(3, 1) && r.U8(3) == 0) shop->OpenSignShop();
}

void OnSignShopGoods(const RecordReader& r) {
    if (ShopWnd* shop = Shop(); shop != nullptr && r.Has(3, 1)) shop->UpdateGoods(r.From(3));
}

void OnSignShopGoodsText(const RecordReader& r) { GoodsText(r, 3); }

void OnShopGoodsText(const RecordReader& r) { GoodsText(r, 2); }

void OnMallCurrency(const RecordReader& r) {
    if (g_HeroData == nullptr || !r.Has(3, 4)) return;
    g_HeroData->mallCurrency = r.I32(3);
    if (ItemWnd* bag = g_WinGame != nullptr ? g_WinGame->windows.Find<ItemWnd>() : nullptr) bag->dirty = 1;
}
