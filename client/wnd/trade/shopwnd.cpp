/*
 * Runs the window in which the player buys goods and pets from a shop and sells bag items to it.
 * The server's records fill the shop store, and the window reads that store afresh and keeps its
 * own choices by row index: the chosen row, a count per row, the chosen pet and the total. Mouse,
 * key and button handlers change those choices, RecalcTotal turns the counts into a price, and the
 * buy handlers check it and send a request. The shop's mode and the current tab decide which
 * buttons work, so ArrangeButtons has to run after either changes.
 */
#include "wnd/trade/shopwnd.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/itemquality.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "engine/wapp.h"
#include "model/gamestores.h"
#include "ui/cursormode.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/itemgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/traderequests.h"
#include "world/person.h"
#include "wnd/itemtext.h"

namespace {

// A press or the pointer takes the goods cells 37 apart, touching, over x 13..232, y 74..219.
constexpr int kShopHitPitch = 37, kShopHitWidth = 220, kShopHitHeight = 146;
constexpr int kShopBuySound = 2029;

// One grid, built on first use, serves drawing, hit tests and tooltip corners. The first SlotGrid
// gives the drawn cells, the second the touching cells that take the mouse, and the area bounds
// both, so drawing and clicking can differ in pitch and still agree on cell numbers.
const ItemGrid& ShopGoodsGrid() {
    static const ItemGrid grid(SlotGrid{ShopWnd::kGridX, ShopWnd::kGridY, ShopWnd::kColumns, ShopWnd::kRows,
                                        ShopWnd::kPitch, ShopWnd::kPitch, ShopWnd::kCell, ShopWnd::kCell},
                               SlotGrid{ShopWnd::kGridX, ShopWnd::kGridY, ShopWnd::kColumns, ShopWnd::kRows,
                                        kShopHitPitch, kShopHitPitch, kShopHitPitch, kShopHitPitch},
                               ItemGrid::Area{ShopWnd::kGridX, ShopWnd::kGridY, kShopHitWidth, kShopHitHeight});
    return grid;
}
// The quantity box in window coordinates; the edit field, the press test in OnLButtonDown and the
// unit text drawn behind the typed digits share these numbers.
constexpr int kQuantityX = 89, kQuantityY = 253, kQuantityW = 50, kQuantityH = 12;
constexpr int kPetMenuWidth = 84, kPetMenuHeight = 18;
constexpr uint32_t kPetHighlight = 0xF2F200;

WindowLook ShopLook() {
    WindowLook look;
    look.pack = "buy";
    look.background = "menu/buy/newback.tcb";
    look.width = 240;
    look.height = 345;
    look.closeX = 193;
    look.closeY = 16;
    look.home = {30, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// The buy line of a shop: the sign shop buys one, the gold shops and counters, numbered
// and object shops each have their own form.
void SendBuyLine(int8_t kind, int32_t shopId, bool gold, int32_t slot, int32_t count) {
    // The order of the tests matters: the sign shop comes before the gold forms and ignores the
    // count, and the gold shop's own id comes before the general gold counter. The shop kind is
    // looked at last, so it has no say when prices are in gold.
    if (shopId == ShopWnd::kSignShop) SendSignShopBuy(slot);
    else if (gold && shopId == ShopWnd::kGoldShop) SendGoldShopBuy(slot, count);
    else if (gold) SendGoldCounterBuy(shopId, slot, count);
    else if (kind == 1) SendNumberedShopBuy(shopId, slot, count);
    else SendShopBuy(shopId, slot, count);
}

// The controls take plain functions with a user pointer. The constructor passes the window itself
// as that pointer, which is why each one casts it back to ShopWnd.
void ShopOkClicked(void* user) { static_cast<ShopWnd*>(user)->OnBuyClick(); }
// Cancelling goes through Show(false), so the server hears of the close and the bag beside the
// shop is put away as well.
void ShopCancelClicked(void* user) { static_cast<ShopWnd*>(user)->Show(false); }
void PlusClicked(void* user) { static_cast<ShopWnd*>(user)->Plus(); }
void MinusClicked(void* user) { static_cast<ShopWnd*>(user)->Minus(); }
void BuyPetClicked(void* user) { static_cast<ShopWnd*>(user)->OnBuyPetClick(); }
void GoodsTabClicked(void* user) { static_cast<ShopWnd*>(user)->SelectTab(ShopWnd::kGoodsTab); }
void PetsTabClicked(void* user) { static_cast<ShopWnd*>(user)->SelectTab(ShopWnd::kPetsTab); }
const char* const kShopTabLabels[] = {"物品交易", "宠物交易"};
void QuantityEntered(const char*, void* user) { static_cast<ShopWnd*>(user)->CommitQuantity(); }

}  // namespace

// Builds the controls once for both tabs. The OK and the pet purchase button share the place 32,
// 315; IsActive lets one of them work at a time. Reset comes last because it arranges the buttons
// and clears the list made here.
ShopWnd::ShopWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ShopLook()),
      petList(this, kPetListX, kPetListY, kPetListW, kPetListH, 2, kPetColumnGap, kPetRowGap),
      quantity(this, kQuantityX, kQuantityY, kQuantityW, kQuantityH, 1),
      tabs_(this, 2, kTabX, kTabY, kTabStep, "menu/share/new_button.tca", kShopTabLabels),
      context_(context) {
    tabs_.Button(kGoodsTab)->SetClick(GoodsTabClicked, this);
    tabs_.Button(kPetsTab)->SetClick(PetsTabClicked, this);
    {
        // The pack scope has to cover the buttons and the pictures loaded below; it ends with this
        // block.
        WindowPackScope pack("buy");
        ok_ = wndkit::MakeButton(this, 32, 315, "menu/share/newbutton.tca", "确定", nullptr, ShopOkClicked, this);
        cancel_ = wndkit::MakeButton(this, 133, 315, "menu/share/newbutton.tca", "取消", nullptr, ShopCancelClicked, this);
        plus_ = wndkit::MakeButton(this, 140, 252, "menu/share/newright.tca", nullptr, nullptr, PlusClicked, this);
        minus_ = wndkit::MakeButton(this, 71, 252, "menu/share/newleft.tca", nullptr, nullptr, MinusClicked, this);
        buyPet_ = wndkit::MakeButton(this, 32, 315, "menu/share/newbutton.tca", "购买", nullptr, BuyPetClicked, this);
        goodsBack_.Load("menu/buy/buyitems.tcb");
        petsBack_.Load("menu/buy/buypet.tcb");
        selectFrame_.Load("menu/share/selbox.tcb");
    }
    tooltipSource = this;
    petList.SetRowHeight(kPetRowHeight);
    petList.SetColumnAlign(2, 0);  // the first column centred
    petList.SetDefaultColor(wndkit::kWhite);
    quantity.SetNumeric(1);
    quantity.SetMaxValue(99);
    quantity.SetEnterFunction(QuantityEntered, this);
    Reset(0);
}

// The input focus may still point at the quantity field, a member that dies with the window, so it
// is taken back first.
ShopWnd::~ShopWnd() {
    ForgetInputFocus(&quantity);
}

const ShopStore& ShopWnd::Store() const { return context_.stores().shop; }

int ShopWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ClearChoices();
    tab = kGoodsTab;
    dragShopId = 0;
    dragKind = 0;
    dragSlot = 0;
    dragPrice = 0;
    petMenuShown_ = false;
    ArrangeButtons();
    return 1;
}

// Forgets everything chosen in or listed from the current shop. The pet list and listedPets_ are
// cleared together, since ListPets goes on from that number; clearing one alone would leave pets
// out or list them twice.
void ShopWnd::ClearChoices() {
    ForgetGoods();
    selectedRow = -1;
    petList.Clear();
    listedPets_ = 0;
    selectedPet = -1;
    SetPetsShown(0);
    total = 0;
    quantity.Clear();
}

// The counts and the description requests go by row, so both have to be forgotten whenever the
// rows may come to mean other goods.
void ShopWnd::ForgetGoods() {
    for (int32_t& count : counts_) count = 0;
    for (ItemDescText& asked : asked_) asked.Clear();
}

// ---- the server's records ----

void ShopWnd::OnShopOpened() {
    // A new shop forgets the old one, but the pet chosen last stays chosen.
    const int32_t keptPet = selectedPet;
    // This sets selectedPet to -1, hence the copy taken before it. The kept number may lie beyond
    // the new shop's pets; code that uses it checks the range first.
    ClearChoices();
    selectedPet = keptPet;
    OnGoodsChanged();
    tab = kGoodsTab;
    petMenuShown_ = false;
    ArrangeButtons();
    dirty = 1;
}

void ShopWnd::OnGoodsChanged() {
    ListPets();
    dirty = 1;
}

// Appends the pets the list does not have yet, so it can be called at every draw. It compares
// counts alone: OnShopOpened empties the list beforehand so that another shop with as many pets is
// still listed anew.
void ShopWnd::ListPets() {
    const ShopStore& store = Store();
    // A store emptied meanwhile (a lost connection) is listed afresh.
    if (listedPets_ > store.PetCount()) {
        petList.Clear();
        listedPets_ = 0;
    }
    for (; listedPets_ < store.PetCount(); ++listedPets_) {
        const ShopStore::Pet& pet = store.PetAt(listedPets_);
        petList.AddCell(pet.name);
        // Pets fill two columns from left to right: pet 5 goes to row 2, column 1.
        petList.SetCellColor(listedPets_ / 2, listedPets_ % 2, pet.flag == 1 ? kPetHighlight : wndkit::kWhite);
    }
}

// ---- showing ----

void ShopWnd::Show(bool on) {
    // Read before PackWindow::Show below, because a window that was already up keeps its chosen
    // row and total.
    const bool wasShown = shown != 0;
    if (!on) {
        context_.stores().shop.MarkClosed();
        petMenuShown_ = false;
        // Typing must not go on into a hidden window. The shared focus is released only while it
        // is still on this field, as another field may have taken it since.
        if (quantity.focus != 0) {
            quantity.focus = 0;
            if (InputFocusTarget() == &quantity) ReleaseInputFocus();
        }
        PackWindow::Show(false);
        context_.trade().ShowBagWithShop(false);
        // Every hide tells the server, whether or not the shop was up.
        SendShopClose();
        return;
    }
    // A fresh showing starts with no good chosen. A dragSlot of 0 stands for no drag, so
    // BuyDragged refuses until a good is picked up again.
    if (!wasShown) {
        context_.trade().ShowBagWithShop(true);
        selectedRow = -1;
        dragSlot = 0;
        total = 0;
    }
    tab = kGoodsTab;
    // Reads the shop's mode from the store, so the store has to be filled before the window is
    // shown.
    ArrangeButtons();
    PackWindow::Show(true);
}

// The one rule for which buttons work, shared by ArrangeButtons, ButtonAt and Draw, so a button
// that is not drawn cannot be pressed either. The tab counts only in a numbered shop: there the
// pets tab leaves just the pet purchase button, and in any other case the four goods buttons work.
bool ShopWnd::IsActive(const ImageButton* b) const {
    if (b == nullptr) return false;
    const bool numbered = Store().ShopMode() == ShopStore::kModeNumbered;
    if (b == tabs_.Button(kGoodsTab) || b == tabs_.Button(kPetsTab)) return numbered;
    if (numbered && tab == kPetsTab) return b == buyPet_.get();
    return b == ok_.get() || b == cancel_.get() || b == plus_.get() || b == minus_.get();
}

void ShopWnd::ArrangeButtons() {
    for (ImageButton* b : PlainButtons())
        if (b != nullptr) b->SetEnabled(IsActive(b));
    // Only a numbered shop has tabs; its current one is lit.
    const bool numbered = Store().ShopMode() == ShopStore::kModeNumbered;
    tabs_.SetUsable(kGoodsTab, numbered);
    tabs_.SetUsable(kPetsTab, numbered);
    // -1 lights no tab in a shop without tabs.
    tabs_.SetCurrent(numbered ? tab : -1);
    // A tab just pressed leaves the hover tracking, or moving off it would put it out.
    if (ImageButton* current = tabs_.Button(tabs_.Current()); current != nullptr)
        current->ForgetHover();
    dirty = 1;
}

// Refuses tabs outside a numbered shop, where tab stays on the goods. The pet menu closes because
// it belongs to the tab being left.
void ShopWnd::SelectTab(int newTab) {
    if (Store().ShopMode() != ShopStore::kModeNumbered || (newTab != kGoodsTab && newTab != kPetsTab)) return;
    tab = newTab;
    petMenuShown_ = false;
    ArrangeButtons();
}

// ---- choosing and buying ----

int32_t ShopWnd::Money() const { return g_HeroData != nullptr ? g_HeroData->money : 0; }

// Sums price times count over the goods in 64 bits, so an excess is seen rather than wrapped. Two
// goods at 2,000,000,000 make 4,000,000,000, above 2,147,483,647: the player gets a notice and the
// total becomes 0, which OnBuyClick refuses. Call it after any change to the counts.
void ShopWnd::RecalcTotal() {
    int64_t sum = 0;
    const ShopStore& store = Store();
    for (int k = 0; k < store.GoodsCount(); ++k) sum += int64_t(store.GoodAt(k).price) * counts_[k];
    if (sum > INT32_MAX || sum < 0) {
        TimedNotice("总价超出上限");
        sum = 0;
    }
    total = sum;
    dirty = 1;
}

// Adds one to the chosen row. While the quantity field has the focus the button does nothing, as
// the typed number would replace the count on commit.
void ShopWnd::Plus() {
    const ShopStore& store = Store();
    if (SignShop() || quantity.focus != 0 || selectedRow < 0 || selectedRow >= store.GoodsCount()) return;
    const ShopStore::Good& row = store.GoodAt(selectedRow);
    int32_t& count = counts_[selectedRow];
    // Gold prices skip both the count limit and the money check. Otherwise kind 1 is limited by
    // the good's stock, kind 0 by 99, and other kinds cannot be raised at all.
    bool allowed = GoldPrices();
    if (!allowed) {
        const int8_t kind = store.Kind();
        const bool below = kind == 1 ? count < row.stock : kind == 0 ? count < 99 : false;
        // The total already holds the present count, so one more price is added. With 1000 money,
        // a price of 300 and a count of 3, 900 + 300 exceeds 1000 and the step is refused.
        allowed = below && int64_t(Money()) >= total + int64_t(row.price);
    }
    if (allowed) ++count;
    RecalcTotal();
}

// Stops at 0, so a count never turns negative here.
void ShopWnd::Minus() {
    if (SignShop() || quantity.focus != 0 || selectedRow < 0 || selectedRow >= Store().GoodsCount()) return;
    if (counts_[selectedRow] > 0) --counts_[selectedRow];
    RecalcTotal();
}

// Starts typing in an emptied field. The sign shop has no typed quantity, since its request
// carries no count.
void ShopWnd::FocusQuantity() {
    if (SignShop()) return;
    ReleaseInputFocus();
    quantity.Clear();
    const ShopStore& store = Store();
    const bool stocked = store.Kind() == 1 && selectedRow >= 0 && selectedRow < store.GoodsCount();
    // Set at each focus, because the limit left from the last good may not suit this one.
    quantity.SetMaxValue(stocked ? store.GoodAt(selectedRow).stock : 99);
    SetInputFocus(&quantity);
    // The shared focus and this flag are set together: the window's own key, mouse and drawing
    // code tests the flag.
    quantity.focus = 1;
    quantity.End();
    dirty = 1;
}

// Ends typing, whether by the enter key, a press elsewhere or the OK button. Without a chosen row
// the number is dropped, but the focus is still given up.
void ShopWnd::CommitQuantity() {
    const ShopStore& store = Store();
    if (selectedRow >= 0 && selectedRow < store.GoodsCount()) {
        int n = static_cast<int>(TypedNumber(quantity.GetText(), 0, INT32_MAX));
        const int most = store.Kind() == 1 ? store.GoodAt(selectedRow).stock : 99;
        // A typed 8 with a stock of 5 becomes 5. Gold prices are not capped here, just as in Plus.
        if (n > most && !GoldPrices()) n = most;
        counts_[selectedRow] = n;
    }
    RecalcTotal();
    quantity.focus = 0;
    if (InputFocusTarget() == &quantity) ReleaseInputFocus();
    dirty = 1;
}

// Buys the chosen row at its present count. The checks run before anything is sent, so a refusal
// leaves the choice as it was.
void ShopWnd::OnBuyClick() {
    const ShopStore& store = Store();
    if (selectedRow < 0 || selectedRow >= store.GoodsCount()) return;
    // A number still being typed has to be taken over before the count and total are read;
    // otherwise the older count would be bought. An empty field leaves the count alone.
    if (quantity.focus != 0 && quantity.GetText()[0] != '\0') CommitQuantity();
    const int32_t count = counts_[selectedRow];
    // The total is also 0 after RecalcTotal found it over the limit, so that case ends here.
    if (count <= 0 || total <= 0) return;
    // The sign shop and gold prices are not measured against the hero's money.
    if (!SignShop() && !GoldPrices() && int64_t(Money()) < total) {
        TimedNotice("您的现金不足！");
        return;
    }
    // The slot is read from the store here, before the goods may be dropped below.
    SendBuyLine(store.Kind(), store.ShopId(), GoldPrices(), store.GoodAt(selectedRow).slot, count);
    // A numbered shop sends its goods again after a purchase.
    if (store.ShopMode() == ShopStore::kModeNumbered) {
        // Counts and selection point at rows of the dropped goods, so they go at the same time.
        // RecalcTotal then arrives at 0.
        context_.stores().shop.DropGoods();
        ForgetGoods();
        selectedRow = -1;
    }
    RecalcTotal();
    PlaySoundEffect(kShopBuySound);
}

void ShopWnd::OnBuyPetClick() {
    if (selectedPet < 0 || selectedPet >= Store().PetCount()) return;
    // The request numbers pets from 1 while slotIndex starts at 0: index 2 is sent as 3.
    SendNumberedShopBuy(Store().ShopId(), Store().PetAt(selectedPet).slotIndex + 1, 1);
    PlaySoundEffect(kShopBuySound);
}

// A redraw is enough, as Money() reads the hero's money anew at each check.
void ShopWnd::OnMoneyChanged(int32_t) { dirty = 1; }

int ShopWnd::OnChar(uint32_t code, uint32_t lparam) {
    if (quantity.focus == 0) return 1;
    return quantity.OnChar(code, lparam);
}

int ShopWnd::OnKey(uint32_t key, uint32_t keyData) {
    // An open shop keeps every key from the windows and the game behind it.
    if (quantity.focus != 0) quantity.OnKey(key, keyData);
    return 0;
}

// ---- the goods drag ----

bool ShopWnd::BeginGoodsDrag(int row) {
    // A press on a good both chooses it with a count of one and puts it on the cursor, so the
    // player may go on with the buttons or carry it away.
    const ShopStore& store = Store();
    if (row < 0 || row >= store.GoodsCount()) return false;
    const ShopStore::Good& good = store.GoodAt(row);
    selectedRow = row;
    quantity.SetText("1");
    // The total runs over all rows, so the other counts have to be 0 for it to cover this good
    // alone.
    for (int32_t& count : counts_) count = 0;
    counts_[row] = 1;
    RecalcTotal();
    // The drag keeps its own copy of the shop, slot and price, as the store may hold other goods
    // by the time the player has answered with a count.
    dragShopId = store.ShopId();
    dragKind = store.Kind();
    dragSlot = good.slot;
    dragPrice = good.price;
    context_.cursor().SetMode(CursorMode::kCarryGoods);
    context_.cursor().dragValue = good.pictureId;
    dirty = 1;
    return true;
}

// Buys the carried good from the values kept by BeginGoodsDrag, not from the chosen row. The cost
// is worked out in 64 bits and refused above INT32_MAX, the same limit RecalcTotal uses.
void ShopWnd::BuyDragged(int count) {
    if (count <= 0 || dragSlot == 0) return;
    const bool signShop = dragShopId == kSignShop;
    const bool gold = Store().GoldShop() || dragShopId == kGoldShop;
    const int64_t cost = int64_t(dragPrice) * count;
    if (cost > INT32_MAX || cost < 0) {
        TimedNotice("总价超出上限");
        return;
    }
    if (!signShop && !gold && int64_t(Money()) < cost) {
        TimedNotice("您的现金不足！");
        return;
    }
    SendBuyLine(dragKind, dragShopId, gold, dragSlot, count);
    PlaySoundEffect(kShopBuySound);
    // A numbered shop sends its goods again after a purchase.
    if (!signShop && !gold && dragKind == 1 && dragShopId == Store().ShopId()) {
        context_.stores().shop.DropGoods();
        ForgetGoods();
        selectedRow = -1;
        total = 0;
    }
}

// The count comes later through the callback, so BuyDragged does its checks at that time and not
// when the question is put.
void ShopWnd::AskBuyCount() {
    context_.screen().AskNumber(this, DragCountMaximum(), [this](int count) { BuyDragged(count); }, {}, 1);
}

// ---- selling ----

bool ShopWnd::SellBagItem(int position) {
    // The carrying ends first, whatever comes of the sale, so the cursor does not keep the item
    // while a question is open.
    context_.cursor().SetMode(CursorMode::kNormal);
    context_.cursor().dragValue = 0;
    // The counter is passed as a function, so it can be looked up when the sale needs it rather
    // than fixed now.
    return SellBagItemToShop(context_.trade().GameBag(), position, context_.screen(), this,
                             [this] { return Counter(); });
}

bool ShopWnd::SellItem(int32_t itemId, int32_t count) { return SellToShop(Counter(), itemId, count); }

// ---- pets ----

void ShopWnd::SelectPet(int row, bool menu) {
    // Both mouse buttons come here; the right one also opens the small menu beside the pet.
    if (row < 0 || row >= Store().PetCount()) return;
    // Publishes the number of shop pets in the pet book before the row is handed on to the pet
    // view.
    SetPetsShown(1);
    selectedPet = row;
    ShowPetQuality(row);
    petMenuShown_ = menu;
    if (menu) {
        // The menu is placed from the pet's cell in window coordinates. Row 3 is column 1 of the
        // second line, so it lies one column step plus 20 to the right and one pitch plus 16 down.
        petMenuX_ = kPetListX + (row % 2) * (kPetColumnWidth + kPetColumnGap) + 20;
        petMenuY_ = kPetListY + (row / 2) * kPetPitch + 16;
    }
    dirty = 1;
}

// The query names the selected target as well as the pet, so it needs a target that exists and is
// alive. The menu closes even when nothing is sent.
void ShopWnd::OnPetQualityMenu() {
    petMenuShown_ = false;
    if (selectedPet < 0 || selectedPet >= Store().PetCount() || !IsSelectedTargetValid()) return;
    const Person* target = SelectedTarget.Get();
    if (target == nullptr || target->if_die != 0) return;
    SendShopPetQuery(target->real_id, Store().PetAt(selectedPet).slotIndex + 1);
}

void ShopWnd::ShowPetQuality(int row) {
    // The pet views belong to the character windows: the game screen hands them the row.
    if (row < 0 || row >= Store().PetCount()) return;
    context_.trade().ShowShopPetQuality(row);
}

// Acts only when the state changes. The pet count is taken on the way in; ClearChoices switches it
// off again, so the next shop's pets are counted anew.
void ShopWnd::SetPetsShown(int flag) {
    const uint8_t on = flag != 0 ? 1 : 0;
    if (on == petsListed) return;
    petsListed = on;
    PetBook& book = context_.stores().pets;
    if (on != 0) {
        book.buyCount = Store().PetCount();
        return;
    }
    book.buyCount = 0;
    // With the shop's pets gone, the book's trade count is set again from the trade partner's
    // pets.
    book.tradeCount = context_.trade().PartnerPetCount();
}

// ---- the mouse ----

int ShopWnd::GoodsCellAt(int lx, int ly) {
    // The cells are drawn 38 apart but taken 37 apart, with no gap between them.
    return ShopGoodsGrid().CellAt(lx, ly);
}

// Empty cells behind the last good count as a miss, so a result of 0 or more is a valid row for
// the store.
int ShopWnd::GoodsRowAt(int px, int py) const {
    const int cell = GoodsCellAt(px - x, py - y);
    return cell >= 0 && cell < Store().GoodsCount() ? cell : -1;
}

int ShopWnd::PetRowAt(int px, int py) const {
    const int lx = px - x - kPetListX, ly = py - y - kPetListY;
    // Needed before the divisions: C++ rounds toward zero, so a point just left of the list would
    // otherwise fall into column 0.
    if (lx < 0 || ly < 0) return -1;
    const int column = lx / (kPetColumnWidth + kPetColumnGap);
    // The gap between the columns and everything below the first 16 pixels of a line belong to no
    // pet.
    if (column > 1 || lx % (kPetColumnWidth + kPetColumnGap) >= kPetColumnWidth || ly % kPetPitch >= 16) return -1;
    // Undoes the two-column order of ListPets: the second line's right column gives 1 * 2 + 1 = 3.
    const int row = (ly / kPetPitch) * 2 + column;
    return row < Store().PetCount() ? row : -1;
}

std::array<ImageButton*, 5> ShopWnd::PlainButtons() const {
    return {ok_.get(), cancel_.get(), plus_.get(), minus_.get(), buyPet_.get()};
}

ImageButton* ShopWnd::ButtonAt(int px, int py) const {
    std::array<ImageButton*, 5> active = PlainButtons();
    // Inactive buttons are blanked out before the search, since OK and the pet purchase button lie
    // on the same spot and the wrong one could be found.
    for (ImageButton*& b : active)
        if (!IsActive(b)) b = nullptr;
    if (ImageButton* b = wndkit::ButtonAt(active.data(), static_cast<int>(active.size()), *this, px, py)) return b;
    return tabs_.Button(tabs_.ButtonAt(*this, px, py));
}

// The tests go from the most specific to the least: buttons, the close button, then what the tab
// holds, and a press on nothing starts moving the window.
int ShopWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (CloseButtonAt(px, py) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    if (tab == kPetsTab) {
        if (petMenuShown_) {
            // Any press that gets this far closes the menu. One outside it goes on to the pets
            // below, so another pet can be chosen with the same press.
            petMenuShown_ = false;
            const int mx = px - x - petMenuX_, my = py - y - petMenuY_;
            if (mx >= 0 && mx < kPetMenuWidth && my >= 0 && my < kPetMenuHeight) {
                OnPetQualityMenu();
                return 1;
            }
        }
        const int row = PetRowAt(px, py);
        if (row >= 0) {
            SelectPet(row, false);
            return 1;
        }
        SetDraggedWindow(this);
        return 1;
    }
    // With a bag item on the cursor the whole goods tab is a place to sell, so this comes before
    // the cells and the quantity box.
    if (context_.cursor().Is(CursorMode::kCarryItem)) {
        SellBagItem(context_.trade().GameBag().carriedSlot);
        return 1;
    }
    const int lx = px - x, ly = py - y;
    const bool inBoxColumns = lx >= kQuantityX && lx < kQuantityX + kQuantityW;
    const bool inBoxRows = ly >= kQuantityY && ly < kQuantityY + kQuantityH;
    if (quantity.focus != 0 && !inBoxColumns && !inBoxRows) CommitQuantity();
    const int row = GoodsRowAt(px, py);
    if (row >= 0) {
        BeginGoodsDrag(row);
        return 1;
    }
    if (inBoxColumns && inBoxRows) {
        FocusQuantity();
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

// The caller has to pass a valid row. AskIfDue keeps a time for each row, so resting the pointer
// on a good does not send a request with every move; the form of the request follows the kind of
// shop.
void ShopWnd::AskDescription(int row) {
    const ShopStore& store = Store();
    const ShopStore::Good& g = store.GoodAt(row);
    // A good the server described is not asked for again.
    if (DescriptionKnown(g.description)) return;
    asked_[row].AskIfDue(CalendarTime(), [&] {
        if (SignShop()) SendSignShopGoodsDescribe(g.slot);
        else if (GoldPrices()) SendGoldShopGoodsDescribe(store.ShopId(), g.slot);
        else SendShopGoodsDescribe(store.Kind() == 1, store.ShopId(), g.slot);
    });
}

int ShopWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        // The current tab stays lit: it is not handed to the hover tracking, whose leave
        // would put it out.
        if (b == tabs_.Button(tabs_.Current())) b->state = kButtonHover;
        else if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    const int row = tab == kGoodsTab ? GoodsRowAt(px, py) : -1;
    if (row < 0) return PackWindow::OnMouseMove(keyState, point);
    AskDescription(row);
    {
        TooltipBox& tip = context_.tooltip();
        const ItemGrid::Corner c = ShopGoodsGrid().CornerOf(row);
        tip.Pin(y + c.y + kCell, y + c.y - 2, x + c.x + kCell / 2, 1);
        // Subjects count from 1, and TooltipFor takes the 1 off again: cell 4 is subject 5.
        tip.subject = row + 1;
    }
    // A filled cell is a clickable entry: the pointer says so.
    CursorState& cursor = context_.cursor();
    if (TakesLinkHand(cursor.Mode())) cursor.SetMode(CursorMode::kLinkHandStart);
    return 1;
}

// A right click undoes the nearest thing first: on the goods tab it lets a carried good go, and
// the window closes only if there was none and no button was under the pointer. On the pets tab a
// click on a pet opens its menu instead.
int ShopWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (tab == kPetsTab) {
        const int row = PetRowAt(px, py);
        if (row >= 0) {
            SelectPet(row, true);
            return 1;
        }
    } else if (context_.cursor().Is(CursorMode::kCarryGoods)) {
        // The good let go: the drag ends here.
        context_.cursor().SetMode(CursorMode::kNormal);
        context_.cursor().dragValue = 0;
        dragSlot = 0;
        return 1;
    }
    if (ButtonAt(px, py) != nullptr || CloseButtonAt(px, py) != nullptr) return 1;
    Show(false);
    return 1;
}

TooltipAnswer ShopWnd::TooltipFor(int subject, TooltipContent* out) {
    const int row = subject - 1;
    if (row < 0 || row >= Store().GoodsCount() || tab != kGoodsTab) return TooltipAnswer::None;
    const ShopStore::Good& g = Store().GoodAt(row);
    // Hidden rather than None: the good exists, but its description, asked for by AskDescription,
    // has not come yet.
    if (!DescriptionKnown(g.description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(g.description, g.pictureId, out);
}

// ---- drawing ----

void ShopWnd::PriceText(int64_t value, bool gold, char* out, size_t size) const {
    // Gold values count hundredths: 1234 is written as 12元宝34 followed by the unit. Other values
    // are grouped by threes, 1234567 as 1,234,567.
    if (gold) {
        std::snprintf(out, size, "%lld元宝%lld%s", static_cast<long long>(value / 100),
                      static_cast<long long>(value % 100), Store().Unit());
        return;
    }
    char digits[24];
    // The formatter takes an int; RecalcTotal keeps the total within that range, so the cast loses
    // nothing of it.
    if (FormatGroupedNumber(static_cast<int>(value), digits, sizeof digits, 3, ",") == nullptr) digits[0] = '\0';
    std::snprintf(out, size, "%s%s", digits, Store().Unit());
}

void ShopWnd::DrawGoodsTab(WCanvas* canvas) {
    const ShopStore& store = Store();
    wndkit::DrawText12(canvas, x + 15, y + 232, "商品名称", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 15, y + 253, "商品数量", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 15, y + 273, "商品单价", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 15, y + 294, "交易总额", wndkit::kWhite);
    char text[64];
    const bool gold = GoldPrices();
    PriceText(total, gold, text, sizeof text);
    wndkit::DrawText12(canvas, x + 80, y + 294, text, wndkit::kWhite);
    const bool chosen = selectedRow >= 0 && selectedRow < store.GoodsCount();
    if (quantity.focus != 0) {
        quantity.DrawAt(canvas, x, y, 1);
        // Six pixels a byte: after typing 12 the unit starts 12 pixels further on, at 89 + 3 + 12
        // = 104.
        const int typed = static_cast<int>(std::strlen(quantity.GetText())) * 6;
        wndkit::DrawText12(canvas, x + kQuantityX + 3 + typed, y + 253, store.Unit(), wndkit::kWhite);
    } else if (chosen) {
        std::snprintf(text, sizeof text, "%d%s", counts_[selectedRow], store.Unit());
        wndkit::DrawText12(canvas, x + 92, y + 253, text, wndkit::kWhite);
    } else {
        wndkit::DrawText12(canvas, x + 92, y + 253, "0", wndkit::kWhite);
    }
    if (chosen) {
        const ShopStore::Good& g = store.GoodAt(selectedRow);
        wndkit::DrawText12(canvas, x + 80, y + 232, g.name, ListedQualityColour(g.colourClass));
        // A numbered shop shows its unit price in the plain form even when the total is written in
        // gold.
        PriceText(g.price, gold && store.ShopMode() != ShopStore::kModeNumbered, text, sizeof text);
        wndkit::DrawText12(canvas, x + 80, y + 273, text, wndkit::kWhite);
    } else {
        wndkit::DrawText12(canvas, x + 80, y + 273, "0", wndkit::kWhite);
    }
    const ItemGrid& grid = ShopGoodsGrid();
    const bool names = wndkit::AltHeld();
    // What is drawn first stays in front, so the names held up by Alt come before the icons, and
    // each black shadow comes after its text.
    for (int r = 0; r < store.GoodsCount(); ++r) {
        const ItemGrid::Corner c = grid.CornerOf(r);
        if (names) {
            const ShopStore::Good& g = store.GoodAt(r);
            wndkit::DrawText12(canvas, x + c.x, y + c.y + 12, g.name, ListedQualityColour(g.colourClass));
            wndkit::DrawText12(canvas, x + c.x + 1, y + c.y + 13, g.name, 0x000000);
        }
    }
    // The stock and the icon, then the frame behind them.
    for (int r = 0; r < store.GoodsCount(); ++r) {
        const ShopStore::Good& g = store.GoodAt(r);
        ItemCellFace face;
        face.icon = LoadItemBagIcon(g.pictureId);
        // A stock of 12 is passed on as 12, a single piece as 0.
        face.count = g.stock > 1 ? g.stock : 0;
        grid.DrawCell(canvas, x, y, r, face);
        const ItemGrid::Corner c = grid.CornerOf(r);
        if (r == selectedRow) DrawPicture(canvas, selectFrame_, x + c.x - 1, y + c.y);
    }
}

void ShopWnd::DrawPetsTab(WCanvas* canvas) {
    // The menu comes first so that it lies over the list, and its text before its own bar for the
    // same reason.
    if (petMenuShown_) {
        wndkit::DrawText12(canvas, x + petMenuX_ + 4, y + petMenuY_ + 3, "查看宠物资质", kPetHighlight);
        wndkit::DrawBar(canvas, x + petMenuX_, y + petMenuY_, kPetMenuWidth, kPetMenuHeight, 0x202020, 230);
    }
    // Called at each draw too, so pets added to the store since the last one are in the list.
    ListPets();
    // The list's bar follows the chosen pet, which may be one the character window chose.
    const bool chosen = selectedPet >= 0 && selectedPet < Store().PetCount();
    petList.SetSelectedCell(chosen ? selectedPet / 2 : -1, chosen ? selectedPet % 2 : 0);
    petList.Draw(canvas, 0, 255);
    wndkit::DrawText12(canvas, x + 15, y + 227, "宠物名称", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 15, y + 248, "宠物单价", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 15, y + 290, "交易总额", wndkit::kWhite);
    char text[64];
    PriceText(total, GoldPrices(), text, sizeof text);
    wndkit::DrawText12(canvas, x + 81, y + 290, text, wndkit::kWhite);
    if (chosen) {
        const ShopStore::Pet& pet = Store().PetAt(selectedPet);
        wndkit::DrawText12(canvas, x + 81, y + 227, pet.name, pet.flag == 1 ? kPetHighlight : wndkit::kWhite);
        PriceText(pet.price, false, text, sizeof text);
        wndkit::DrawText12(canvas, x + 81, y + 247, text, wndkit::kWhite);
    }
}

int ShopWnd::TitleX(const char* title) {
    // Centred over the 108 pixels from 71 at 6 pixels a byte.
    return 71 + (108 - static_cast<int>(std::strlen(title)) * 6) / 2;
}

// Gives the title the same place as Draw does; the two have to change together.
void ShopWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    const char* title = Store().Title();
    parts.push_back(TextPart("title", TitleX(title), 18, title, 12));
}

void ShopWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the buttons and texts, then the background behind them.
    for (ImageButton* b : PlainButtons())
        if (IsActive(b)) b->DrawAt(canvas, x, y, 255);
    tabs_.Draw(canvas, *this);
    const char* title = Store().Title();
    wndkit::DrawText12(canvas, x + TitleX(title), y + 18, title, wndkit::kWhite);
    const bool numbered = Store().ShopMode() == ShopStore::kModeNumbered;
    if (tab == kPetsTab && numbered) DrawPetsTab(canvas);
    else DrawGoodsTab(canvas);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    // A shop without tabs uses the window's own background, which also stands in when a tab's
    // picture did not load.
    const TcbImage& back = !numbered ? background_ : tab == kPetsTab ? petsBack_ : goodsBack_;
    BeginBackground(canvas);
    DrawPicture(canvas, back.IsLoaded() ? back : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
