#include "wnd/trade/shopwnd.h"

#include <cstdio>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/inputcount.h"
#include "ui/noticebox.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "buy";
    look.background = "menu/buy/newback.tcb";
    look.width = 240;
    look.height = 345;
    look.closeX = 193;
    look.closeY = 16;
    look.home = {30, WindowHome::kCentred, 550};
    return look;
}

}  // namespace

ShopWnd::ShopWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), quantity(this, 89, 253, 50, 12, 1) {
    quantity.SetNumeric(1);
    Reset(0);
}

int ShopWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearGoods();
    tab = 0;
    dragShopId = 0;
    dragKind = 0;
    dragSlot = 0;
    return 1;
}

void ShopWnd::ClearGoods() {
    kind = 0;
    shopId = 0;
    mode = 0;
    goldShop = 0;
    for (GoodsRow& row : goods) row = GoodsRow();
    goodsCount = 0;
    selectedRow = -1;
    for (PetRow& pet : pets) pet = PetRow();
    petCount = 0;
    selectedPet = -1;
    petsListed = 0;
    total = 0;
    quantity.Clear();
}

bool ShopWnd::BeginGoodsDrag(int row) {
    if (row < 0 || row >= kGoods || goods[row].slot == 0) return false;
    selectedRow = row;
    quantity.SetText("1");
    for (GoodsRow& g : goods) g.count = 0;
    goods[row].count = 1;
    total = goods[row].price;
    dragShopId = shopId;
    dragKind = kind;
    dragSlot = goods[row].slot;
    if (g_WinGame != nullptr) {
        g_WinGame->cursor.SetMode(kGoodsDragMode);
        g_WinGame->cursor.dragValue = goods[row].pictureId;
    }
    dirty = 1;
    return true;
}

void ShopWnd::BuyDragged(int count) {
    if (count <= 0) return;
    const bool signShop = dragShopId == kSignShop;
    const bool gold = goldShop != 0 || dragShopId == kGoldShop;
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    if (!signShop && !gold && money < total) {
        TimedNotice("您的现金不足！");
        return;
    }
    if (total < 0) return;
    if (signShop) SendSignShopBuy(dragSlot);
    else if (gold && dragShopId == kGoldShop) SendGoldShopBuy(dragSlot, count);
    else if (gold) SendGoldCounterBuy(dragShopId, dragSlot, count);
    else if (dragKind == 1) SendNumberedShopBuy(dragShopId, dragSlot, count);
    else SendShopBuy(dragShopId, dragSlot, count);
    // A numbered shop sends its goods again after a purchase.
    if (!signShop && !gold && dragKind == 1) {
        for (GoodsRow& g : goods) g = GoodsRow();
        goodsCount = 0;
        selectedRow = -1;
        total = 0;
    }
}

void ShopWnd::OnBuyCount(int count) {
    if (g_WinGame == nullptr) return;
    if (ShopWnd* shop = g_WinGame->windows.Find<ShopWnd>()) shop->BuyDragged(count);
}

void ShopWnd::AskBuyCount(InputCountWnd& dialog) {
    dialog.SetMax(DragCountMaximum());
    dialog.okFn = &ShopWnd::OnBuyCount;
    dialog.closedFn = nullptr;
    dialog.SetValue(1);
    dialog.Show(true);
}
