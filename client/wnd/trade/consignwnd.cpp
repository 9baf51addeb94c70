/*
 * Runs a window of three panels: a sale form, a paged list of market offers and a paged list of
 * the hero's own. Server records fill two queues, and the buttons send sale, buy, collect and
 * cancel requests without changing those queues themselves. The panel number picks the background
 * and fills live_, the list of buttons that drawing, hit tests and hover work from. A row button's
 * handler takes no row argument: it combines selectedRow with page to find its entry, so the row
 * has to be stored before the click runs. Changes set dirty, and Draw clears it.
 */
#include "wnd/trade/consignwnd.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "commands/mallcommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textwrap.h"
#include "engine/wcanvas.h"
#include "game/windowcontext.h"
#include "model/herodata.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kConsignBlack = 0x000000;
// The edit box is built from these window-relative numbers and OnLButtonDown tests clicks against
// them, so both move together.
constexpr int kBoxX = 157, kBoxY = 310, kBoxW = 226, kConsignBoxH = 18;
// Used to place the row buttons and to turn a click's y back into a row. The text lines in Draw
// have their own offsets and a step of 44, so a change here does not move them.
constexpr int kConsignRowTop = 107, kConsignRowPitch = 45;
constexpr int32_t kAmounts[3] = {50, 100, 200};
constexpr int32_t kDurations[3] = {28800, 43200, 86400};

WindowLook ConsignLook() {
    WindowLook look;
    look.pack = "DianCard";
    look.background = "menu/DianCard/sales.tcb";
    look.width = 410;
    look.height = 455;
    return look;
}

ConsignWnd* ConsignSelf(void* user) { return static_cast<ConsignWnd*>(user); }

// The longest int32_t with separators, -2,147,483,648, takes 14 characters and a terminator, well
// within the buffer.
std::string Grouped(int32_t value) {
    char text[32];
    FormatGroupedNumber(value, text, sizeof text, 3, ",");
    return text;
}

}  // namespace

// Creates the buttons of all three panels once. Later panel and page changes just choose which of
// them go into live_.
ConsignWnd::ConsignWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ConsignLook()),
      priceBox(this, kBoxX, kBoxY, kBoxW, kConsignBoxH, 1),
      context_(context) {
    priceBox.SetNumeric(1);
    priceBox.colour = kConsignBlack;
    // The lambda captures nothing and gets the window back through the user pointer, as the button
    // handlers below do.
    priceBox.SetEnterFunction([](const char*, void* u) { ConsignSelf(u)->ReadPrice(); }, this);
    {
        WindowPackScope pack("DianCard");
        sales_.Load("menu/DianCard/sales.tcb");
        trade_.Load("menu/DianCard/tradeback.tcb");
        query_.Load("menu/DianCard/tradequeryback.tcb");
        auto make = [this](int bx, int by, const char* image, ButtonClickFn fn) {
            return wndkit::MakeButton(this, bx, by, image, nullptr, nullptr, fn, this);
        };
        static const char* const kAmountImages[3] = {"menu/DianCard/50yb.tca", "menu/DianCard/100yb.tca",
                                                     "menu/DianCard/200yb.tca"};
        static const char* const kDurationImages[3] = {"menu/DianCard/8hours.tca", "menu/DianCard/12hours.tca",
                                                       "menu/DianCard/24hours.tca"};
        // One handler per value, because a captureless lambda cannot be told which button it
        // serves. The numbers must match those Draw compares with to mark the chosen button.
        static constexpr ButtonClickFn kAmountClicks[3] = {[](void* u) { ConsignSelf(u)->ChooseAmount(50); },
                                                           [](void* u) { ConsignSelf(u)->ChooseAmount(100); },
                                                           [](void* u) { ConsignSelf(u)->ChooseAmount(200); }};
        static constexpr ButtonClickFn kDurationClicks[3] = {[](void* u) { ConsignSelf(u)->ChooseDuration(28800); },
                                                             [](void* u) { ConsignSelf(u)->ChooseDuration(43200); },
                                                             [](void* u) { ConsignSelf(u)->ChooseDuration(86400); }};
        static constexpr int kColumns[3] = {37, 175, 312};
        for (int k = 0; k < 3; ++k) {
            amounts_[k] = make(kColumns[k], 142, kAmountImages[k], kAmountClicks[k]);
            durations_[k] = make(kColumns[k], 247, kDurationImages[k], kDurationClicks[k]);
        }
        confirm_ = make(62, 348, "menu/DianCard/confirm.tca", [](void* u) { ConsignSelf(u)->OnSaleClick(); });
        cancel_ = make(289, 348, "menu/DianCard/cancel.tca", [](void* u) { ConsignSelf(u)->Show(false); });
        pageUp_ = make(16, 423, "menu/DianCard/pageup.tca", [](void* u) { ConsignSelf(u)->OnPrevPage(); });
        pageDown_ = make(249, 423, "menu/DianCard/pagedown.tca", [](void* u) { ConsignSelf(u)->OnNextPage(); });
        // Three buttons share each row's spot. This works because live_ holds at most one of them
        // per row, so the other two are neither drawn nor hit.
        for (int r = 0; r < kRows; ++r) {
            const int ry = kConsignRowTop + kConsignRowPitch * r;
            buy_[r] = make(259, ry, "menu/DianCard/buy.tca", [](void* u) { ConsignSelf(u)->OnBuyClick(); });
            takeOut_[r] = make(259, ry, "menu/DianCard/takeout.tca", [](void* u) { ConsignSelf(u)->OnTakeOutClick(); });
            annul_[r] = make(259, ry, "menu/DianCard/annul.tca", [](void* u) { ConsignSelf(u)->OnAnnulClick(); });
        }
    }
    // Must come last: Reset calls SetPanel, which reads the loaded pictures and takes pointers to
    // the buttons made above.
    Reset(0);
}

// The focus target is a plain pointer to priceBox, so it must not outlive the box. Focus held by
// another control is left alone.
ConsignWnd::~ConsignWnd() {
    if (InputFocusTarget() == &priceBox) ReleaseInputFocus();
}

int ConsignWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    page = 0;
    panel = kSell;
    SetPanel();
    price = 0;
    amount = 0;
    duration = 0;
    priceBox.Clear();
    return 1;
}

// Both directions drop the chosen amount and duration and zero the mall figure, so currentValue
// has to be set after this call. The stored price stays.
void ConsignWnd::Show(bool on) {
    amount = 0;
    duration = 0;
    currentValue = 0;
    if (!on) {
        if (priceBox.focus != 0) {
            priceBox.focus = 0;
            if (InputFocusTarget() == &priceBox) ReleaseInputFocus();
        }
        PackWindow::Show(false);
        return;
    }
    // Opening starts from empty lists on the first page, so offers applied before it are gone; the
    // server's records have to follow the opening.
    page = 0;
    market_.clear();
    own_.clear();
    SetPanel();
    PackWindow::Show(true);
}

// Switches size, picture and buttons to the current panel. A panel outside 0..2 leaves all of them
// as they were.
void ConsignWnd::SetPanel() {
    const TcbImage* back = panel == kSell ? &sales_ : panel == kMarket ? &trade_ : panel == kOwn ? &query_ : nullptr;
    if (back == nullptr) return;
    // A picture that failed to load leaves the previous size in force. Centre comes after this
    // because the position depends on the size.
    if (back->IsLoaded()) {
        width = back->width;
        height = back->height;
    }
    Centre();
    current_ = back;
    // live_ holds borrowed pointers; the unique_ptr members own the buttons for the window's whole
    // life.
    live_.clear();
    if (panel == kSell) {
        for (auto& b : amounts_) live_.push_back(b.get());
        for (auto& b : durations_) live_.push_back(b.get());
        live_.push_back(confirm_.get());
        live_.push_back(cancel_.get());
    } else if (panel == kMarket) {
        // A row picked on another panel would point at an unrelated offer here. All seven buy
        // buttons go live even when fewer offers are listed; RowEntry turns a press on an empty
        // row into nothing.
        selectedRow = -1;
        for (auto& b : buy_) live_.push_back(b.get());
        live_.push_back(pageUp_.get());
        live_.push_back(pageDown_.get());
    } else {
        selectedRow = -1;
        ShowPage();
    }
    dirty = 1;
}

// Matches the row buttons to the own offers on the current page. On the other panels it returns at
// once without setting dirty, so callers that page the market must set it themselves.
void ConsignWnd::ShowPage() {
    if (panel != kOwn) return;
    live_.clear();
    for (int r = 0; r < kRows; ++r) {
        // Page 2, row 3 gives entry 2 * 7 + 3 = 17.
        const size_t i = static_cast<size_t>(page) * kRows + r;
        if (i >= own_.size()) break;
        // A sold offer gets the take-out button and any other the annul button, which is enabled
        // for an expired offer and greyed for one still unsold.
        if (own_[i].status == 2) {
            // The same button objects serve every page, so the state is set afresh instead of
            // keeping what the last page left.
            takeOut_[r]->state = kButtonNormal;
            live_.push_back(takeOut_[r].get());
        } else {
            annul_[r]->state = own_[i].status != 0 ? kButtonNormal : kButtonDisabled;
            live_.push_back(annul_[r].get());
        }
    }
    live_.push_back(pageUp_.get());
    live_.push_back(pageDown_.get());
    dirty = 1;
}

// Answers from the buttons laid out, not from the entry's status, so after an own offer is
// replaced it still names the older button.
ConsignWnd::RowButton ConsignWnd::RowButtonOf(int row) const {
    if (row < 0 || row >= kRows) return RowButton::kNone;
    for (ImageButton* b : live_) {
        if (b == buy_[row].get()) return RowButton::kBuy;
        if (b == takeOut_[row].get()) return RowButton::kTakeOut;
        if (b == annul_[row].get()) return RowButton::kAnnul;
    }
    return RowButton::kNone;
}

// ---- the server's records ----

void ConsignWnd::OpenPanel(int number, bool show) {
    // Numbers 1..3 become panels 0..2. This has to precede Show, which lays out whatever panel is
    // current.
    panel = number - 1;
    Show(show);
}

void ConsignWnd::ApplyMarketEntry(const ConsignEntry& e) {
    // Amount 0 takes an offer off the market; for an id not listed there is nothing to take.
    if (e.amount == 0) {
        // Takes out the first entry with the id. Returning right after the erase matters, since
        // the iterator is no longer valid.
        for (auto it = market_.begin(); it != market_.end(); ++it)
            if (it->id == e.id) {
                market_.erase(it);
                dirty = 1;
                return;
            }
        return;
    }
    // Ids are not compared here, so an offer sent twice is listed twice.
    market_.push_back(e);
    // Dropping the oldest moves every remaining offer up one place, so the same page and row then
    // mean the next offer.
    if (market_.size() > kMaxRows) market_.pop_front();
    dirty = 1;
}

void ConsignWnd::ApplyOwnEntry(const ConsignEntry& e) {
    for (ConsignEntry& own : own_)
        if (own.id == e.id) {
            // Only the entry changes: its row keeps the button it was given until the page
            // is laid out again, and that button's action reads the new status.
            own = e;
            dirty = 1;
            return;
        }
    // A new offer may land on the shown page, and a dropped one shifts all rows, so the buttons
    // are matched to the entries again.
    own_.push_back(e);
    if (own_.size() > kMaxRows) own_.pop_front();
    ShowPage();
}

// ---- the player's choices ----

void ConsignWnd::ChooseAmount(int32_t value) {
    amount = value;
    dirty = 1;
}

void ConsignWnd::ChooseDuration(int32_t seconds) {
    duration = seconds;
    dirty = 1;
}

void ConsignWnd::TakePriceFromBox() {
    price = static_cast<int32_t>(TypedNumber(priceBox.GetText(), 0, kMaxPrice));
}

// Runs on Enter and on a press outside the focused box. The typed text reaches price here, not
// while typing.
void ConsignWnd::ReadPrice() {
    TakePriceFromBox();
    priceBox.focus = 0;
    ReleaseInputFocus();
}

// Checks the stored price, not the text in the box. A missing amount or duration ends silently;
// 9999 gets the first notice, 10500 the second (remainder 500), and 11000 is sent.
void ConsignWnd::OnSaleClick() {
    if (amount == 0 || duration == 0) return;
    if (price <= 9999) {
        TimedNotice("寄售金额要满10000");
        return;
    }
    if (price % 1000 != 0) {
        TimedNotice("寄售金额必须为1000的倍数");
        return;
    }
    SendConsignSale(amount, duration, price);
}

std::deque<ConsignWnd::ConsignEntry>* ConsignWnd::CurrentList() {
    return panel == kMarket ? &market_ : panel == kOwn ? &own_ : nullptr;
}

void ConsignWnd::OnPrevPage() {
    if (page > 0) --page;
    ShowPage();
    // Needed for the market, where ShowPage does nothing.
    dirty = 1;
}

void ConsignWnd::OnNextPage() {
    const std::deque<ConsignEntry>* list = CurrentList();
    // Besides having nothing to page, an empty list would make size() - 1 wrap around below.
    if (list == nullptr || list->empty()) return;
    // Index of the last page: 14 offers give 13 / 7 = 1, and 15 give 14 / 7 = 2.
    const int last = static_cast<int>(list->size() - 1) / kRows;
    if (page < last) ++page;
    ShowPage();
    dirty = 1;
}

// Null when no row is selected or the row lies past the end of the list, which the click handlers
// take as nothing to do.
const ConsignWnd::ConsignEntry* ConsignWnd::RowEntry(const std::deque<ConsignEntry>& list) const {
    if (selectedRow < 0 || selectedRow >= kRows) return nullptr;
    const size_t i = static_cast<size_t>(page) * kRows + selectedRow;
    return i < list.size() ? &list[i] : nullptr;
}

void ConsignWnd::OnBuyClick() {
    if (const ConsignEntry* e = RowEntry(market_)) SendConsignBuy(e->id);
}

void ConsignWnd::OnTakeOutClick() {
    if (const ConsignEntry* e = RowEntry(own_)) SendConsignGet(e->id);
}

void ConsignWnd::OnAnnulClick() {
    const ConsignEntry* e = RowEntry(own_);
    if (e == nullptr) return;
    // Status is read at click time, since the entry may have been replaced after its button was
    // laid out. An offer sold meanwhile matches neither branch and nothing is sent.
    if (e->status == 1) SendConsignCancel(e->id);
    else if (e->status == 0) TimedNotice("不能取回！");
}

void ConsignWnd::PressRow(int row) {
    if (row < 0 || row >= kRows) return;
    // Set before the click, because the handlers find their offer through it. It stays set even
    // when the row has no button or a disabled one.
    selectedRow = row;
    ImageButton* b = nullptr;
    switch (RowButtonOf(row)) {
    case RowButton::kBuy: b = buy_[row].get(); break;
    case RowButton::kTakeOut: b = takeOut_[row].get(); break;
    case RowButton::kAnnul: b = annul_[row].get(); break;
    default: return;
    }
    if (b->state != kButtonDisabled && b->click != nullptr) b->click(b->clickUser);
}

// ---- the mouse and keys ----

ImageButton* ConsignWnd::ControlAt(int px, int py) const {
    return wndkit::ButtonAt(live_.data(), static_cast<int>(live_.size()), *this, px, py);
}

// Tries the live buttons first, then the price box, and otherwise starts dragging the window.
int ConsignWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    const bool inBox = lx > kBoxX && lx < kBoxX + kBoxW && ly > kBoxY && ly < kBoxY + kConsignBoxH;
    // Has to run before the button is handled: pressing confirm straight after typing must find
    // the new price already stored.
    if (priceBox.focus != 0 && !inBox) ReadPrice();
    if (ImageButton* b = ControlAt(px, py)) {
        PlaySoundEffect(kSoundButton);
        // A press at window y 250 gives (250 - 107) / 45 = row 3. The page buttons at y 423 give
        // 7, which RowEntry rejects, so paging leaves no offer selected.
        if (b->click != nullptr && (panel == kMarket || panel == kOwn)) selectedRow = (ly - kConsignRowTop) / kConsignRowPitch;
        b->OnMouseDown(keyState, point);
        if (b->click == nullptr) selectedRow = -1;
        return 1;
    }
    if (panel == kSell && inBox) {
        // Each press in the box starts a fresh entry, even when it already had the focus. The
        // earlier price stays in force until ReadPrice takes the new text.
        ReleaseInputFocus();
        priceBox.Clear();
        priceBox.SetMaxValue(kMaxPrice);
        priceBox.focus = 1;
        SetInputFocus(&priceBox);
        priceBox.OnClick(keyState, MakePackedPoint(lx, ly));
        return 1;
    }
    SetDraggedWindow(this);
    return 0;
}

int ConsignWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    ImageButton* b = ControlAt(PackedX(point), PackedY(point));
    // Other buttons leave hover first, so moving straight from one to the next does not leave two
    // lit.
    for (ImageButton* other : live_)
        if (other != b) other->LeaveHover(keyState, point);
    if (b != nullptr && b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

// A right press anywhere off a live button closes the window; on a button it does nothing.
int ConsignWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ControlAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

int ConsignWnd::OnKey(uint32_t key, uint32_t keyData) {
    priceBox.OnKey(key, keyData);
    return 1;
}

// ---- drawing ----

std::string ConsignWnd::MoneyText() const { return Grouped(g_HeroData != nullptr ? g_HeroData->money : 0); }
std::string ConsignWnd::MallText() const { return Grouped(currentValue); }

// The panel picture is issued after texts and buttons, so it relies on the BeginBackground and
// EndBackground pair to end up behind them.
void ConsignWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (panel == kSell) priceBox.DrawAt(canvas, x, y, priceBox.focus != 0 ? 0 : -1);
    wndkit::DrawText12(canvas, x + 68, y + 39, MoneyText().c_str(), kConsignBlack);
    wndkit::DrawText12(canvas, x + (panel == kSell ? 297 : 220), y + 39, MallText().c_str(), kConsignBlack);
    for (ImageButton* b : live_) {
        const bool chosen = panel == kSell && ((b == amounts_[0].get() && amount == 50) ||
                                               (b == amounts_[1].get() && amount == 100) ||
                                               (b == amounts_[2].get() && amount == 200) ||
                                               (b == durations_[0].get() && duration == 28800) ||
                                               (b == durations_[1].get() && duration == 43200) ||
                                               (b == durations_[2].get() && duration == 86400));
        if (chosen) {
            // The chosen amount and duration stand out pressed.
            const int keep = b->state;
            // The state is borrowed for this one draw and put back, so hover and press handling
            // still see the button's real state.
            b->state = kButtonPressed;
            b->DrawAt(canvas, x, y, 255);
            b->state = keep;
            continue;
        }
        b->DrawAt(canvas, x, y, 140);
    }
    const std::deque<ConsignEntry>* list = panel == kMarket ? &market_ : panel == kOwn ? &own_ : nullptr;
    for (int r = 0; list != nullptr && r < kRows; ++r) {
        const size_t i = static_cast<size_t>(page) * kRows + r;
        if (i >= list->size()) break;
        const ConsignEntry& e = (*list)[i];
        char text[64];
        std::snprintf(text, sizeof text, "%d", e.amount);
        wndkit::DrawText12(canvas, x + 17, y + 108 + 44 * r, text, kConsignBlack);
        wndkit::DrawText12(canvas, x + 76, y + 110 + 44 * r, Grouped(e.price).c_str(), kConsignBlack);
        if (panel == kMarket) {
            // Widened from int32_t first, because localtime_r needs the address of a time_t. The
            // market shows this moment in the player's local time, while own offers show their
            // status in the same column.
            const std::time_t t = e.time;
            std::tm local{};
            if (localtime_r(&t, &local) != nullptr)
                std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d ", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
            else text[0] = '\0';
        } else {
            std::snprintf(text, sizeof text, "%s", e.status == 2 ? "已出售" : e.status == 1 ? "已过期" : "未出售");
        }
        wndkit::DrawText12(canvas, x + 133, y + 110 + 44 * r, text, kConsignBlack);
    }
    if (current_ != nullptr) {
        BeginBackground(canvas);
        DrawPicture(canvas, *current_, x, y);
        EndBackground(canvas);
    }
    dirty = 0;
}
