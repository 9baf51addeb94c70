#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/editbox.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class InputCountWnd;

// The NPC shop: up to 24 goods with their descriptions and, in a numbered shop, the pets
// it sells. The game screen makes it with the screen; the shop's messages fill it.
class ShopWnd : public PackWindow {
public:
    static constexpr int kGoods = 24;
    static constexpr int kPets = 10;
    static constexpr int kSignShop = -1;   // the shop id of the sign shop
    static constexpr int kGoldShop = -2;   // the shop id of the special gold shop
    static constexpr int32_t kGoodsDragMode = 32;

    struct GoodsRow {
        int32_t slot = 0;        // the goods slot number, 0 for an empty row
        int32_t pictureId = 0;
        int32_t price = 0;
        int32_t stock = 0;
        int32_t count = 0;       // the count chosen to buy
        ItemDescText description;
    };
    struct PetRow {
        int32_t slotIndex = 0;
        int32_t petId = 0;       // filled by the character window
        char name[100] = {};
        uint8_t flag = 0;        // 1: the name is drawn highlighted
        int32_t price = 0;
    };

    ShopWnd(void* instance, int x, int y, int w, int h);
    ShopWnd() : ShopWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Called when the money changes while the window is shown; the shop shows no money.
    void OnMoneyChanged(int32_t money) { (void)money; }
    // Typed characters go to the quantity box.
    int OnChar(uint32_t code, uint32_t lparam) { return quantity.OnChar(code, lparam); }
    // The sign shop sells its goods one at a time; other shops let a drag take up to 30.
    int DragCountMaximum() const { return shopId == kSignShop ? 1 : 30; }
    // Empties the goods, the pets and the shop's header.
    void ClearGoods();
    // Picks the good of a row up to be dragged onto the bag (cursor mode 32): it becomes
    // the selected row with a count of 1, and the drag remembers this shop and the good.
    // False for a row without a good.
    bool BeginGoodsDrag(int row);
    // The buy step, run with the count the number dialog gave: the buy line of the shop
    // the drag began in. A count of 0 or less buys nothing; without the money for the
    // total an ordinary shop only says so.
    void BuyDragged(int count);
    // The number dialog's OK function: the buy step of the game screen's shop.
    static void OnBuyCount(int count);
    // A goods drag let go over the bag: the number dialog asks how many (1 to begin
    // with, at most what one drag may take) and its OK buys them.
    void AskBuyCount(InputCountWnd& dialog);

    int8_t kind = 0;            // 0: the shop id is an object id; else a shop number
    int32_t shopId = 0;
    int32_t mode = 0;           // 0, 1 or 2 (a numbered shop)
    uint8_t goldShop = 0;       // sells for the mall currency
    int32_t tab = 0;            // 0 goods, 1 pets
    GoodsRow goods[kGoods];
    int32_t goodsCount = 0;
    int32_t selectedRow = -1;
    PetRow pets[kPets];
    int32_t petCount = 0;
    int32_t selectedPet = -1;   // the character window sets -1 when an own pet is chosen
    uint8_t petsListed = 0;     // the character window's pet list shows the shop's pets
    int32_t total = 0;          // the price of what is chosen
    // The good being dragged, as the drag began.
    int32_t dragShopId = 0;
    int8_t dragKind = 0;
    int32_t dragSlot = 0;
    EditBox quantity;
};

template <>
struct WindowSlotOf<ShopWnd> {
    static constexpr WindowSlot value = WindowSlot::kShopWnd;
};
