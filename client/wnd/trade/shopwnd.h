#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "game/shopmoves.h"
#include "model/shopstore.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"
#include "wnd/tabstrip.h"

class WindowContext;

// The NPC shop: the goods and pets of the shop store (up to 24 goods with their prices,
// stock and descriptions and, in a numbered shop, up to 10 pets). The player picks a good
// and a count and buys, or drops a bag item of the first page on the shop to sell it. The
// server decides every price and outcome; the window only checks the money before it asks.
// The game screen makes it with the screen; the shop's messages fill the store and show it.
class ShopWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kGoods = ShopStore::kGoods;
    static constexpr int kPets = ShopStore::kPets;
    static constexpr int kSignShop = ShopStore::kSignShop;
    static constexpr int kGoldShop = ShopStore::kGoldShop;
    // The goods grid: 6 × 4 cells of 37 pixels, drawn 38 apart from (13, 74).
    static constexpr int kGridX = 13, kGridY = 74, kColumns = 6, kRows = 4, kPitch = 38, kCell = 37;
    // The pet list: two columns of rows 16 high, 12 apart, in 194 × 130 pixels.
    static constexpr int kPetListX = 29, kPetListY = 84, kPetListW = 194, kPetListH = 130;
    static constexpr int kPetColumnGap = 40, kPetRowHeight = 16, kPetRowGap = 12;
    static constexpr int kPetColumnWidth = kPetListW / 2 - kPetColumnGap / 2, kPetPitch = kPetRowHeight + kPetRowGap;
    // A numbered shop's goods and pets tabs.
    static constexpr int kTabX = 103, kTabY = 44, kTabStep = 60;

    enum Tab : int32_t { kGoodsTab = 0, kPetsTab = 1 };

    explicit ShopWnd(const WindowContext& context);
    ~ShopWnd() override;

    // Hiding always tells the server ("buy close") and hides the bag; showing a hidden
    // shop shows the bag beside it with nothing chosen.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Keys go to the quantity box while it has the keyboard; none goes on behind the shop.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnHover(int, int) override { return 0; }
    int Reset(int unused) override;
    // The description of goods row subject - 1 once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // ---- the server's records ----
    // The store holds a new shop: nothing is chosen but the pet chosen last, the goods
    // tab is up and the pet list starts empty.
    void OnShopOpened();
    // The store took a good, a pet or the currency: pets new to it join the list.
    void OnGoodsChanged();

    // ---- the player ----
    // The OK button: the chosen count of the selected good, when the money covers it.
    void OnBuyClick();
    // The pets tab's buy button: one of the selected pet.
    void OnBuyPetClick();
    void Plus();
    void Minus();
    void SelectTab(int newTab);
    // A press on the quantity box: it takes the keyboard, emptied, limited to the stock.
    void FocusQuantity();
    // The typed count becomes the selected good's; the box gives the keyboard back.
    void CommitQuantity();
    // A bag item right-pressed while the shop is shown: sold to this shop. False when
    // nothing is sent.
    bool SellItem(int32_t itemId, int32_t count);
    // A pet row picked (left) or pressed with the right button (menu: the pet menu opens
    // beside it).
    void SelectPet(int row, bool menu);
    // The pet menu's "查看宠物资质".
    void OnPetQualityMenu();
    // The aptitude window, while shown, takes the pet of a row the character window has
    // filled, and the pet view shows its figure.
    void ShowPetQuality(int row);
    // Whether the character window's pet list shows the shop's pets: 1 gives the
    // character window's count of other players' pets the shop's pet count, 0 gives it
    // back the trade partner's. Each is done once, when the state changes.
    void SetPetsShown(int flag);
    // Sums the chosen goods; a sum past the 32-bit range shows "总价超出上限" and counts
    // as 0, so nothing is bought with it.
    void RecalcTotal();

    // Picks the good of a row up to be dragged onto the bag (cursor mode 32): it becomes
    // the selected row with a count of 1, and the drag remembers this shop and the good.
    // False for a row without a good.
    bool BeginGoodsDrag(int row);
    // The buy step, run with the count the number dialog gave: the buy line of the shop
    // the drag began in. A count of 0 or less buys nothing; without the money for the
    // count an ordinary shop only says so.
    void BuyDragged(int count);
    // A goods drag let go over the bag: the number prompt asks how many (1 to begin
    // with, at most what one drag may take) and its OK buys them.
    void AskBuyCount();
    // The sign shop sells its goods one at a time; other shops let a drag take up to 30.
    int DragCountMaximum() const { return Store().ShopId() == kSignShop ? 1 : 30; }

    // Called when the money changes while the window is shown: what plus allows follows.
    void OnMoneyChanged(int32_t money);
    // Typed characters go to the quantity box while it has the keyboard.
    int OnChar(uint32_t code, uint32_t lparam);

    // The goods cell 0..23 under a window point (-1 off the grid).
    static int GoodsCellAt(int lx, int ly);
    // The pet row under a screen point (-1 elsewhere).
    int PetRowAt(int px, int py) const;
    // The count chosen to buy of a goods row.
    int32_t ChosenCount(int row) const { return row >= 0 && row < kGoods ? counts_[row] : 0; }
    // Whether a button is one the mode and tab show (and let be pressed).
    bool IsActive(const ImageButton* button) const;
    ImageButton* OkButton() const { return ok_.get(); }
    ImageButton* CancelButton() const { return cancel_.get(); }
    ImageButton* PlusButton() const { return plus_.get(); }
    ImageButton* MinusButton() const { return minus_.get(); }
    ImageButton* BuyPetButton() const { return buyPet_.get(); }
    ImageButton* GoodsTabButton() const { return tabs_.Button(kGoodsTab); }
    ImageButton* PetsTabButton() const { return tabs_.Button(kPetsTab); }
    bool PetMenuShown() const { return petMenuShown_; }

    int32_t tab = kGoodsTab;
    int32_t selectedRow = -1;
    int32_t selectedPet = -1;   // the character window sets -1 when an own pet is chosen
    uint8_t petsListed = 0;     // the character window's pet list shows the shop's pets
    GridListCtrl petList;       // the pets' names, two to a row
    int64_t total = 0;          // the price of what is chosen, 0 when past the 32-bit range
    EditBox quantity;

private:
    const ShopStore& Store() const;
    // Where the title starts in the window.
    static int TitleX(const char* title);
    // Forgets what was chosen and the pets listed.
    void ClearChoices();
    // Forgets the chosen counts and the descriptions asked for: the goods went.
    void ForgetGoods();
    // The pet list takes the store's pets it lacks.
    void ListPets();
    // The goods row under a screen point (-1 off the grid or past the rows held).
    int GoodsRowAt(int px, int py) const;
    // A bag item dropped on the shop: an item of the first page is sold (a stack after
    // the number dialog). False when this shop takes no such item.
    bool SellBagItem(int position);
    ShopCounter Counter() const { return ShopCounter{Store().Kind(), Store().ShopId(), Store().GoldShop()}; }
    void ArrangeButtons();
    bool SignShop() const { return Store().ShopId() == kSignShop; }
    bool GoldPrices() const { return Store().GoldShop() || Store().ShopId() == kGoldShop; }
    int32_t Money() const;
    void AskDescription(int row);
    void DrawGoodsTab(WCanvas* canvas);
    void DrawPetsTab(WCanvas* canvas);
    // A price in the shop's unit: grouped digits, or "元宝" and "金" parts in gold.
    void PriceText(int64_t value, bool gold, char* out, size_t size) const;
    // The buttons other than the tabs.
    std::array<ImageButton*, 5> PlainButtons() const;
    ImageButton* ButtonAt(int px, int py) const;

    // Per goods row: the count chosen to buy and when its description was asked for.
    int32_t counts_[kGoods] = {};
    ItemDescText asked_[kGoods];
    int listedPets_ = 0;        // the store's pets the pet list holds
    std::unique_ptr<ImageButton> ok_, cancel_, plus_, minus_, buyPet_;
    TabStrip tabs_;
    TcbImage goodsBack_, petsBack_, selectFrame_;
    // The good being dragged, as the drag began.
    int32_t dragShopId = 0;
    int8_t dragKind = 0;
    int32_t dragSlot = 0;
    int32_t dragPrice = 0;
    bool petMenuShown_ = false;
    int petMenuX_ = 0, petMenuY_ = 0;
    const WindowContext& context_;
};
