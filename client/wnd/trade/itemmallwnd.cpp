/*
 * Shows a shop: a paged list of goods by tab on the left and a changing panel on the right. The
 * value of panel decides which buttons are in active_, what a press means and what is drawn, so
 * every change of panel is followed by SetActive(). Goods, bulletins and the header text are read
 * from the stores when needed; the window keeps only places in those lists, which are checked
 * against the list's size before use. Choosing a row or tab resets count and calls Recount, which
 * fills totals_ and switches the buy buttons. Choices go out through the SendMall calls, and the
 * window changes at once without waiting for an answer.
 */
#include "wnd/trade/itemmallwnd.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/mallcommands.h"
#include "core/appsound.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "platform/clock.h"
#include "platform/openurl.h"
#include "platform/profile.h"
#include "ui/cursorstate.h"
#include "wnd/itemtext.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/dicewnd.h"

namespace {

constexpr uint32_t kYellow = 0xFFFF00;
// Row r takes presses from 116 + 48r to 152 + 48r, both included; row 2, for example, from 212 to
// 248. The 11 pixels between two rows belong to neither.
constexpr int kItemMallRowTop = 116, kItemMallRowPitch = 48;
// With 18 titles of 15 pixels the list covers 166 to 435 in height.
constexpr int kItemMallListX = 497, kItemMallListY = 166, kListW = 238, kListRowH = 15;

WindowLook ItemMallLook() {
    WindowLook look;
    look.pack = "shop";
    look.background = "menu/shop/bulletinboard.tcb";
    look.width = 730;
    look.height = 520;
    look.closeX = 704;
    look.closeY = 16;
    return look;
}

// The pointer must come from an ItemMallWnd*, which is what the constructor's make helper hands to
// each button.
ItemMallWnd* ItemMallSelf(void* user) { return static_cast<ItemMallWnd*>(user); }

// A missing or invalid frame draws nothing.
void ItemMallDrawFrame(WCanvas* canvas, const TcaAnimation& anim, int frame, int x, int y) {
    if (FrameSprite* f = anim.Frame(frame); f != nullptr && f->IsValid()) canvas->SetPos(x, y)->Draw(f, 0);
}

// Wraps into a local buffer, so text held by the stores is never changed by drawing it.
void DrawWrapped(WCanvas* canvas, int x, int y, const char* text, int width, int lines, uint32_t colour) {
    char wrapped[1200];
    DiceWnd::WrapText(wrapped, sizeof wrapped, text, width, lines);
    wndkit::DrawText12(canvas, x, y, wrapped, colour);
}

// Counts 6 pixels a byte: a 2-byte number in a width of 150 starts 69 in. Text wider than the
// space starts left of it, as 50 bytes in 238 pixels start at -31.
void DrawCentred(WCanvas* canvas, int left, int width, int y, const char* text, uint32_t colour) {
    const int w = static_cast<int>(std::strlen(text)) * 6;
    wndkit::DrawText12(canvas, left + (width - w) / 2, y, text, colour);
}

}  // namespace

ItemMallWnd::ItemMallWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, ItemMallLook()), context_(context) {
    // The third argument is what the address becomes when the file, section or key is missing.
    GetPrivateProfileStringA("URLLINK", "Shop", "http://", topUpAddress_, sizeof topUpAddress_, "\\play.ini");
    {
        WindowPackScope pack("shop");
        bulletinList_.Load("menu/shop/bulletinboardcatalog.tcb");
        trade_.Load("menu/shop/trade.tcb");
        useHelp_.Load("menu/shop/usehelp.tcb");
        sel_.Load("menu/shop/sel.tca");
        // Every button gets this window as its user pointer, which the click functions turn back
        // with ItemMallSelf.
        auto make = [this](int bx, int by, const char* image, const char* label, ButtonClickFn fn) {
            return wndkit::MakeButton(this, bx, by, image, label, nullptr, fn, this);
        };
        topUp_ = make(493, 42, "menu/shop/YuanBao.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnTopUpClick(); });
        static const char* const kTabImages[kTabs] = {"menu/shop/VIPServerBag.tca", "menu/shop/BattleShoppe.tca",
                                                      "menu/shop/PetShoppe.tca",    "menu/shop/GroceryShoppe.tca",
                                                      "menu/shop/MysteryCar.tca",   "menu/shop/ProductBag.tca"};
        // Click functions are plain pointers and cannot capture a number, so each tab has its own.
        // Tabs count from 1 here and in SelectTab, while tabs_ counts from 0.
        static constexpr ButtonClickFn kTabClicks[kTabs] = {
            [](void* u) { ItemMallSelf(u)->SelectTab(1); }, [](void* u) { ItemMallSelf(u)->SelectTab(2); },
            [](void* u) { ItemMallSelf(u)->SelectTab(3); }, [](void* u) { ItemMallSelf(u)->SelectTab(4); },
            [](void* u) { ItemMallSelf(u)->SelectTab(5); }, [](void* u) { ItemMallSelf(u)->SelectTab(6); }};
        int tx = 18;
        for (int k = 0; k < kTabs; ++k) {
            tabs_[k] = make(tx, 78, kTabImages[k], nullptr, kTabClicks[k]);
            // Each tab starts one pixel after the one before, by the width of its loaded picture:
            // a first tab 60 wide would put the second at 18 + 61 = 79.
            tx += tabs_[k]->rect.width + 1;
        }
        bulletinBoard_ = make(582, 78, "menu/shop/BulletinBoard.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnBulletinClick(); });
        // Reads the neighbour's width, so bulletinBoard_ has to be made first.
        useHelpButton_ = make(582 + bulletinBoard_->rect.width + 1, 78, "menu/shop/UseHelp.tca", nullptr,
                              [](void* u) { ItemMallSelf(u)->OnUseHelpClick(); });
        pageUp_ = make(19, 453, "menu/shop/PageUp.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnPageUp(); });
        pageDown_ = make(451, 453, "menu/shop/PageDown.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnPageDown(); });
        catalogue_ = make(592, 455, "menu/share/newbutton.tca", "目录", [](void* u) { ItemMallSelf(u)->OnCatalogueClick(); });
        // The step is the button's height plus 5, while DrawPanel puts the totals a fixed 25
        // apart; the two keep level as long as the button is 20 high.
        int by = 372;
        for (auto& b : buy_) {
            b = make(684, by, "menu/share/newbutton.tca", "购买", [](void* u) { ItemMallSelf(u)->OnBuyClick(); });
            by += b->rect.height + 5;
        }
        countMinus_ = make(593, 349, "menu/share/newleft.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnCountDown(); });
        countPlus_ = make(663, 349, "menu/share/newright.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnCountUp(); });
        // These two share their handlers with the count arrows; OnCountDown and OnCountUp tell the
        // uses apart by the panel.
        pageMinus_ = make(515, 462, "menu/share/newleft.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnCountDown(); });
        pagePlus_ = make(704, 462, "menu/share/newright.tca", nullptr, [](void* u) { ItemMallSelf(u)->OnCountUp(); });
        static const char* const kHelpLabels[4] = {"什么是星澈珍宝铺", "点数充值方法", "珍宝铺道具详细介绍",
                                                   "星澈珍宝阁使用条例"};
        int hy = 205;
        for (int k = 0; k < 4; ++k) {
            ButtonClickFn fn = nullptr;
            if (k == 3)
                fn = [](void* u) {
                    std::snprintf(ItemMallSelf(u)->helpText[0], sizeof ItemMallSelf(u)->helpText[0], " ");
                    std::snprintf(ItemMallSelf(u)->helpText[1], sizeof ItemMallSelf(u)->helpText[1], " ");
                };
            help_[k] = make(503, hy, "menu/share/new_long_button.tca", kHelpLabels[k], fn);
            hy += help_[k]->rect.height + 14;
        }
    }
    // Last, because SetActive collects pointers to buttons that must exist by then.
    Reset(0);
}

ItemMallWnd::~ItemMallWnd() {
}

// Lists the buttons of all panels, whichever is open, but not the close button. For what can be
// pressed now, active_ is the list to use.
std::vector<ImageButton*> ItemMallWnd::Buttons() const {
    std::vector<ImageButton*> all = {topUp_.get(), bulletinBoard_.get(), useHelpButton_.get(), pageUp_.get(),
                                     pageDown_.get(), catalogue_.get(), countMinus_.get(), countPlus_.get(),
                                     pageMinus_.get(), pagePlus_.get()};
    for (auto& b : tabs_) all.push_back(b.get());
    for (auto& b : buy_) all.push_back(b.get());
    for (auto& b : help_) all.push_back(b.get());
    return all;
}

int ItemMallWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    StartAtBulletins();
    count = 1;
    return 1;
}

// Showing begins at the bulletin list again, even if the window was already open.
void ItemMallWnd::Show(bool on) {
    if (on) {
        StartAtBulletins();
    } else {
        // OnBuyClick refuses a count below 1; choosing a row or a tab sets it to 1 again.
        count = 0;
        ClearChoice();
        page = 0;
    }
    PackWindow::Show(on);
}

// The tab is left alone, so the goods on the left stay those of the last one. The buy buttons'
// states are not renewed here; they are usable only in the detail panel, and the ways into it run
// Recount first.
void ItemMallWnd::StartAtBulletins() {
    panel = kBulletinList;
    rememberedPanel = -1;
    chosenBulletin = -1;
    page = 0;
    bulletinPage = 0;
    bulletinSelection_ = -1;
    ClearChoice();
    for (int64_t& t : totals_) t = 0;
    SetActive();
}

// chosenItem is a place in the whole list and chosenRow the place on its page; they are only
// meaningful together.
void ItemMallWnd::ClearChoice() {
    chosenItem = -1;
    chosenRow = -1;
    hoveredRow = -1;
}

// Rebuilds the list of buttons that are drawn and take the mouse. The common ones come first, then
// those of the panel; the window's members keep the ownership.
void ItemMallWnd::SetActive() {
    active_ = {close_.get(), topUp_.get()};
    for (auto& t : tabs_) active_.push_back(t.get());
    active_.push_back(bulletinBoard_.get());
    active_.push_back(useHelpButton_.get());
    switch (panel) {
    case kBulletinList:
        active_.insert(active_.end(), {pageUp_.get(), pageDown_.get(), pageMinus_.get(), pagePlus_.get()});
        break;
    case kBulletin:
        active_.insert(active_.end(), {pageUp_.get(), pageDown_.get(), catalogue_.get()});
        break;
    case kItemDetail:
        // The page buttons stay because the goods list is still shown beside the detail.
        active_.insert(active_.end(), {pageUp_.get(), pageDown_.get(), countMinus_.get(), countPlus_.get()});
        for (auto& b : buy_) active_.push_back(b.get());
        break;
    default:
        for (auto& b : help_) active_.push_back(b.get());
        break;
    }
    // Drawing and the mouse code use the entries without a null check, so buttons that do not
    // exist are taken out here.
    std::erase(active_, nullptr);
    dirty = 1;
}

// ---- the server's records ----

const MallAccount& ItemMallWnd::Account() const { return context_.stores().mall; }

void ItemMallWnd::OnAccountChanged(int t) {
    // Any other number leaves the tab as it is, which keeps tab usable for Catalogue.
    if (t >= 1 && t <= kTabs) tab = t;
    // A bulletin taken away may have been the one shown.
    if (chosenBulletin >= static_cast<int32_t>(Account().Bulletins().size())) chosenBulletin = -1;
    dirty = 1;
}

// The choice is only a place in the list and names nothing once the goods are gone.
void ItemMallWnd::OnGoodsEmptied() { ClearChoice(); }

// ---- the player's choices ----

void ItemMallWnd::SelectTab(int t) {
    if (t < 1 || t > kTabs) return;
    SendMallTab(t);
    tab = t;
    ClearChoice();
    count = 1;
    page = 0;
    // Coming from the help panel, the one that was open before it returns. If that was the detail,
    // it comes back without an item, as the choice was just cleared.
    if (rememberedPanel >= 0) {
        panel = rememberedPanel;
        rememberedPanel = -1;
    }
    // With nothing chosen this sets the totals to 0 and disables the buy buttons.
    Recount();
    SetActive();
}

void ItemMallWnd::OnBulletinClick() {
    SendMallBulletins();
    panel = kBulletinList;
    // The bulletin list was asked for directly, so the panel remembered by the help button no
    // longer counts.
    rememberedPanel = -1;
    SetActive();
}

void ItemMallWnd::OnUseHelpClick() {
    // A second press on help must not store the help panel itself, or SelectTab would return to
    // help instead of leaving it.
    if (panel != kUseHelp) rememberedPanel = panel;
    panel = kUseHelp;
    SetActive();
}

// Keeps bulletinPage, so the list reopens on the page the bulletin was opened from. Unlike
// OnBulletinClick it asks the server for nothing.
void ItemMallWnd::OnCatalogueClick() {
    panel = kBulletinList;
    bulletinSelection_ = -1;
    SetActive();
}

// Looks the item up anew at each call and gives null when the list has become shorter than the
// chosen place. The pointer leads into the stores' list, so it should not be kept.
const MallGood* ItemMallWnd::ChosenItem() const {
    const std::deque<MallGood>& list = Catalogue(tab);
    return chosenItem >= 0 && static_cast<size_t>(chosenItem) < list.size() ? &list[chosenItem] : nullptr;
}

const char* ItemMallWnd::ChosenDetail() const {
    const MallGood* item = ChosenItem();
    // An empty text stands for no item or a detail that has not arrived, so callers can draw the
    // result without a check.
    return item != nullptr && DescriptionKnown(item->detail) ? item->detail : "";
}

void ItemMallWnd::Recount() {
    const MallGood* item = ChosenItem();
    // Widened before multiplying: 100000 pieces at 30000 make 3000000000, more than 32 bits with a
    // sign can hold.
    for (int k = 0; k < 3; ++k) totals_[k] = item != nullptr ? int64_t(count) * item->price[k] : 0;
    // Each button follows its own total, so a price of 0 disables that one alone.
    for (int k = 0; k < 3; ++k)
        if (buy_[k]) buy_[k]->state = totals_[k] != 0 ? kButtonNormal : kButtonDisabled;
    dirty = 1;
}

bool ItemMallWnd::BuyEnabled(int k) const { return k >= 0 && k < 3 && buy_[k] && buy_[k]->state != kButtonDisabled; }

// Takes a row of the page shown and opens its detail. Rows outside the page are ignored.
void ItemMallWnd::ChooseRow(int row) {
    if (row < 0 || row >= kRowsPerPage) return;
    // On page 2, counted from 0, row 3 is good 2 * kRowsPerPage + 3.
    const int index = page * kRowsPerPage + row;
    // The row's place in the list names the good, also to the server.
    if (index >= static_cast<int>(Catalogue(tab).size())) {
        // A press on a row without goods drops the choice but leaves the panel as it is.
        chosenItem = chosenRow = -1;
        return;
    }
    chosenItem = index;
    chosenRow = row;
    // The detail text is asked for now; until it is there, ChosenDetail gives an empty text.
    SendMallItemDetail(tab, index);
    panel = kItemDetail;
    // Set before Recount, which multiplies by it; otherwise the totals would be for the last
    // item's count.
    count = 1;
    Recount();
    SetActive();
}

void ItemMallWnd::OnBuyClick() {
    // The list can change between choosing and buying, so the item is looked up again before
    // anything is sent.
    if (ChosenItem() == nullptr || count < 1) return;
    SendMallBuy(tab, chosenItem, count);
}

void ItemMallWnd::OnTopUpClick() { OpenUrl(topUpAddress_); }

void ItemMallWnd::OnCountDown() {
    if (panel == kItemDetail) {
        // Stops at 1, the smallest count OnBuyClick sends.
        if (count > 1) --count;
        Recount();
    } else if (panel == kBulletinList && bulletinPage > 0) {
        --bulletinPage;
        // The selection is a row of the page; kept over a page turn, it would mark a different
        // bulletin.
        bulletinSelection_ = -1;
        dirty = 1;
    }
}

void ItemMallWnd::OnCountUp() {
    if (panel == kItemDetail) {
        // No limit of its own: only the count's integer range.
        if (count < INT32_MAX) ++count;
        Recount();
    } else if (panel == kBulletinList) {
        // The last page holds what is left after full pages of 18.
        const std::vector<MallBulletin>& bulletins = Account().Bulletins();
        // 18 bulletins give (18 - 1) / 18 = 0 and 19 give 1. The empty list is handled apart
        // because size() - 1 would wrap around there.
        const int last = bulletins.empty() ? 0 : static_cast<int>(bulletins.size() - 1) / kBulletinsPerPage;
        if (bulletinPage < last) {
            ++bulletinPage;
            bulletinSelection_ = -1;
        }
        dirty = 1;
    }
}

// Only the page changes. The chosen good stays chosen, and Draw hides its mark while another page
// is shown.
void ItemMallWnd::OnPageUp() {
    if (page > 0) --page;
    dirty = 1;
}

void ItemMallWnd::OnPageDown() {
    const int n = static_cast<int>(Catalogue(tab).size());
    const int last = n > kRowsPerPage ? n / kRowsPerPage : 0;
    if (page < last) ++page;
    dirty = 1;
}

// The titles are pointers into the stores' bulletins, good for use at once but not for keeping. A
// last page that is not full gives fewer rows.
std::vector<const char*> ItemMallWnd::BulletinRows() const {
    std::vector<const char*> rows;
    for (int k = 0; k < kBulletinsPerPage; ++k) {
        const size_t i = static_cast<size_t>(bulletinPage) * kBulletinsPerPage + k;
        if (i >= Account().Bulletins().size()) break;
        rows.push_back(Account().Bulletins()[i].title);
    }
    return rows;
}

// One press selects and a second soon after opens. With the first at time 100, a press at 101
// opens the bulletin and one at 102 counts as a first press again.
void ItemMallWnd::PressBulletinRow(int row, int64_t now) {
    if (row < 0 || row >= kBulletinsPerPage) return;
    // A press on a title selects it; one below the titles keeps the selection.
    const int shown = static_cast<int>(Account().Bulletins().size());
    if (bulletinPage * kBulletinsPerPage + row < shown) bulletinSelection_ = row;
    const bool second = lastBulletinPress_ >= 0 && now - lastBulletinPress_ <= 1;
    lastBulletinPress_ = now;
    // What opens is the latest selection: the two presses need not fall on the same title, and two
    // below the titles open nothing unless one was already selected.
    if (!second || bulletinSelection_ < 0) return;
    // Row 3 on bulletinPage 1 is bulletin 1 * 18 + 3 = 21.
    const int index = bulletinPage * kBulletinsPerPage + bulletinSelection_;
    bulletinSelection_ = -1;
    // Forgets the press, so a third one does not form a pair with the second.
    lastBulletinPress_ = -1;
    // The bulletins may have become fewer since the title was selected.
    if (index >= shown) return;
    chosenBulletin = index;
    panel = kBulletin;
    SetActive();
}

// ---- the mouse ----

ImageButton* ItemMallWnd::ActiveButtonAt(int px, int py) const {
    return wndkit::ButtonAt(active_.data(), static_cast<int>(active_.size()), *this, px, py);
}

// Tries the active buttons first, then the bulletin titles, then the goods rows; a press that hits
// none of them drags the window.
int ItemMallWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (ImageButton* b = ActiveButtonAt(px, py)) {
        // The close button acts on the press itself, where the others are passed on to
        // PressButton.
        if (b == close_.get()) {
            PlaySoundEffect(kSoundButton);
            Show(false);
            return 1;
        }
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (panel == kBulletinList && lx >= kItemMallListX && lx < kItemMallListX + kListW && ly >= kItemMallListY &&
        ly < kItemMallListY + kListRowH * kBulletinsPerPage) {
        // A press at ly 200, for example, is row (200 - 166) / 15 = 2.
        PressBulletinRow((ly - kItemMallListY) / kListRowH, CalendarTime());
        return 1;
    }
    // Only the icon column, 25 to 59, chooses a good. A press on the name or price goes on to
    // dragging.
    if (panel <= kItemDetail && lx >= 25 && lx < 60)
        for (int r = 0; r < kRowsPerPage; ++r)
            if (ly >= kItemMallRowTop + kItemMallRowPitch * r && ly <= 152 + kItemMallRowPitch * r) {
                ChooseRow(r);
                return 1;
            }
    SetDraggedWindow(this);
    return 1;
}

int ItemMallWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    for (ImageButton* b : active_)
        if (b->state == kButtonPressed) b->OnMouseUp(keyState, point);
    return 1;
}

int ItemMallWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    // Found anew on each move, so leaving the rows ends the lifted icon in DrawRows.
    hoveredRow = -1;
    if (panel <= kItemDetail && lx >= 25 && lx < 60)
        for (int r = 0; r < kRowsPerPage; ++r)
            if (ly >= kItemMallRowTop + kItemMallRowPitch * r && ly <= 152 + kItemMallRowPitch * r) hoveredRow = r;
    if (hoveredRow >= 0) return 1;
    ImageButton* b = ActiveButtonAt(px, py);
    // The other buttons leave their hover before the one under the pointer gets its own, so two
    // are not lit together.
    for (ImageButton* other : active_)
        if (other != b) other->LeaveHover(keyState, point);
    if (b != nullptr && b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

// A right press closes the window from anywhere but an active button, the goods rows included.
int ItemMallWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ActiveButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

// ---- drawing ----

void ItemMallWnd::DrawRows(WCanvas* canvas) {
    const std::deque<MallGood>& list = Catalogue(tab);
    char text[32];
    // Pages count from 0 inside and are shown from 1.
    std::snprintf(text, sizeof text, "%d", page + 1);
    DrawCentred(canvas, x + 176, 150, y + 463, text, wndkit::kWhite);
    for (int r = 0; r < kRowsPerPage; ++r) {
        const size_t i = static_cast<size_t>(page) * kRowsPerPage + r;
        if (i >= list.size()) break;
        const MallGood& item = list[i];
        const int ry = 48 * r;
        DrawWrapped(canvas, x + 83, y + 122 + ry, item.name, 8, 2, wndkit::kWhite);
        std::snprintf(text, sizeof text, "%d", item.price[0]);
        wndkit::DrawText12(canvas, x + 150, y + 126 + ry, text, kYellow);
        DrawWrapped(canvas, x + 190, y + 122 + ry, item.shortText, 40, 2, wndkit::kWhite);
        // A good without an icon still has its name, price and short text drawn above; only the
        // picture is left out.
        if (!item.hasIcon) continue;
        // The icon stands centred on its point.
        const int lift = r == hoveredRow && static_cast<int>(i) != chosenItem ? 2 : 0;
        // Under the pointer the icon moves 2 pixels right and 2 up, in the first row from 42, 133
        // to 44, 131; the chosen good's icon stays in place.
        if (TcbImage* icon = LoadItemBagIcon(item.pictureId); icon != nullptr && icon->IsLoaded())
            DrawIconCentred(canvas, *icon, x + 42 + lift, y + 133 + ry - lift);
    }
}

// Draws the right-hand panel's texts; the help texts are the exception and stand on the left,
// where Draw leaves the goods rows out.
void ItemMallWnd::DrawPanel(WCanvas* canvas) {
    char text[64];
    switch (panel) {
    case kBulletinList: {
        int ry = kItemMallListY;
        for (const char* title : BulletinRows()) {
            DrawCentred(canvas, x + kItemMallListX, kListW, y + ry, title, wndkit::kWhite);
            ry += kListRowH;
        }
        std::snprintf(text, sizeof text, "%d", bulletinPage);
        DrawCentred(canvas, x + 540, 149, y + 464, text, wndkit::kWhite);
        break;
    }
    case kBulletin:
        // The bulletin can have been taken away while it was open; the panel then stays empty.
        if (chosenBulletin >= 0 && static_cast<size_t>(chosenBulletin) < Account().Bulletins().size()) {
            const MallBulletin& b = Account().Bulletins()[chosenBulletin];
            DrawCentred(canvas, x + 492, 244, y + 165, b.title, kYellow);
            DrawWrapped(canvas, x + 500, y + 200, b.body, 30, 0, wndkit::kWhite);
        }
        break;
    case kItemDetail:
        // Without a chosen item only this part is skipped: the count and the totals, then 0 after
        // a Recount, are still drawn.
        if (const MallGood* item = ChosenItem()) {
            if (TcbImage* icon = LoadItemBagIcon(item->pictureId); icon != nullptr && icon->IsLoaded() && item->hasIcon)
                DrawIconCentred(canvas, *icon, x + 519, y + 133);
            wndkit::DrawText12(canvas, x + 590, y + 116, item->name, kYellow);
            std::snprintf(text, sizeof text, "%d", item->price[0]);
            wndkit::DrawText12(canvas, x + 590, y + 133, text, wndkit::kWhite);
            std::snprintf(text, sizeof text, "%d", item->price[2]);
            wndkit::DrawText12(canvas, x + 625, y + 148, text, wndkit::kWhite);
            DrawWrapped(canvas, x + 500, y + 180, ChosenDetail(), 32, 8, wndkit::kWhite);
        }
        std::snprintf(text, sizeof text, "%d", count);
        DrawCentred(canvas, x + 610, 53, y + 353, text, wndkit::kWhite);
        for (int k = 0; k < 3; ++k) {
            // The cast makes the argument match %lld, whichever type int64_t is on the platform.
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(totals_[k]));
            DrawCentred(canvas, x + 602, 72, y + 375 + 25 * k, text, wndkit::kWhite);
        }
        break;
    default:
        wndkit::DrawText12(canvas, x + 30, y + 121, helpText[0], wndkit::kWhite);
        wndkit::DrawText12(canvas, x + 30, y + 171, helpText[1], wndkit::kWhite);
        break;
    }
}

void ItemMallWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Counts drawings and not time, so the selection mark moves at the pace of redrawing.
    ++animation_;
    wndkit::DrawText12(canvas, x + 578, y + 53, Account().HeaderText(), kYellow);
    // The mark shows only on the page holding the chosen good. Testing frameCount also avoids a
    // division by 0; each frame lasts 3 drawings, so with 4 frames drawings 3 to 5 show frame 1
    // and drawing 12 starts again at 0.
    if (panel == kItemDetail && chosenRow >= 0 && chosenItem / kRowsPerPage == page && sel_.frameCount > 0)
        ItemMallDrawFrame(canvas, sel_, animation_ / 3 % sel_.frameCount, x + 23, y + 114 + 48 * chosenRow);
    for (ImageButton* b : active_) {
        // Left out here because it is drawn further down with 255 in place of 140.
        if (b == close_.get()) continue;
        b->DrawAt(canvas, x, y, 140);
    }
    if (ImageButton* current = tabs_[Clamp(tab)].get()) {
        const int keep = current->state;
        // The current tab is drawn as pressed, and its real state is put back at once so that the
        // mouse code does not take it for a held button.
        current->state = kButtonPressed;
        current->DrawAt(canvas, x, y, 255);
        current->state = keep;
    }
    if (panel <= kItemDetail) DrawRows(canvas);
    DrawPanel(canvas);
    if (close_) close_->DrawAt(canvas, x, y, 255);
    // Each panel has its own background of the window's size.
    const TcbImage* back = panel == kBulletinList ? &bulletinList_ : panel == kItemDetail ? &trade_
                         : panel == kUseHelp      ? &useHelp_
                                                  : &background_;
    // A panel whose own picture did not load falls back to the window's general background.
    if (!back->IsLoaded()) back = &background_;
    // Comes after everything else because drawing runs from front to back.
    BeginBackground(canvas);
    DrawPicture(canvas, *back, x, y);
    EndBackground(canvas);
    dirty = 0;
}
