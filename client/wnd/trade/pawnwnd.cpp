#include "wnd/trade/pawnwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/tradekit.h"
#include "wnd/itemtext.h"

namespace {

constexpr SlotGrid kPawnGrid{PawnWnd::kGridX, PawnWnd::kGridY, PawnWnd::kColumns, PawnWnd::kRows,
                         PawnWnd::kCell,  PawnWnd::kCell,  PawnWnd::kCell,    PawnWnd::kCell};
// The hover states of the cursor over a cell: the active one and its end.
constexpr int32_t kPawnHoverMode = 31, kPawnHoverActive = 43, kPawnHoverEnd = 44;

const char* const kPageLabels[PawnWnd::kMaxPages] = {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌",
                                                     "玖", "拾", "拾壹", "拾贰", "拾叁", "拾肆", "拾伍", "拾陆"};

WindowLook PawnLook() {
    WindowLook look;
    look.pack = "pawn";
    look.background = "menu/pawn/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 193;
    look.closeY = 16;
    look.home = {0, WindowHome::kCentred, 550};
    return look;
}

PawnWnd* ThePawn() { return g_WinGame != nullptr ? g_WinGame->windows.Find<PawnWnd>() : nullptr; }

void EndCursorMode() {
    if (Cursor* cursor = tradekit::GameCursor()) {
        cursor->SetMode(0);
        cursor->dragValue = 0;
    }
}

// The number dialog of the game screen, set up for one question.
void AskCount(int maximum, int value, InputCountWnd::OkFn ok, InputCountWnd::ClosedFn closed) {
    if (g_WinGame == nullptr) return;
    InputCountWnd& dialog = g_WinGame->windows.Get<InputCountWnd>();
    dialog.SetMax(maximum);
    dialog.okFn = ok;
    dialog.closedFn = closed;
    dialog.SetValue(value);
    dialog.Show(true);
}

bool AsksForTheBox(const InputCountWnd& dialog) {
    return dialog.OkIs(&PawnWnd::OnPutCount) || dialog.OkIs(&PawnWnd::OnDepositCount) ||
           dialog.OkIs(&PawnWnd::OnWithdrawCount) || dialog.OkIs(&ItemWnd::OnPawnTakeCount);
}

// The box the number dialog's OK sends to, while it is open.
PawnWnd* ShownPawn() {
    PawnWnd* pawn = ThePawn();
    return pawn != nullptr && pawn->IsVisible() ? pawn : nullptr;
}

void DepositClicked(void* user) { static_cast<PawnWnd*>(user)->OnDepositClick(); }
void WithdrawClicked(void* user) { static_cast<PawnWnd*>(user)->OnWithdrawClick(); }
void NextClicked(void* user) { static_cast<PawnWnd*>(user)->OnNextTabs(); }
void PrevClicked(void* user) { static_cast<PawnWnd*>(user)->OnPrevTabs(); }

}  // namespace

PawnWnd::PawnWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, PawnLook()),
      tabs_(this, kTabsShown, kTabX, kTabY, kTabStep, "menu/share/newbutton.tca", kPageLabels) {
    {
        WindowPackScope pack("pawn");
        deposit_ = wndkit::MakeButton(this, 34, 304, "menu/share/newbutton.tca", "存款", nullptr, DepositClicked, this);
        withdraw_ = wndkit::MakeButton(this, 175, 304, "menu/share/newbutton.tca", " 取款", nullptr, WithdrawClicked, this);
        next_ = wndkit::MakeButton(this, 222, 241, "menu/pawn/right.tca", nullptr, nullptr, NextClicked, this);
        prev_ = wndkit::MakeButton(this, 16, 241, "menu/pawn/left.tca", nullptr, nullptr, PrevClicked, this);
        // The strip's pictures too, while the shared pack is surely open.
        for (int k = 0; k < kTabsShown; ++k)
            if (ImageButton* b = tabs_.Button(k)) {
                b->SetImage("menu/share/newbutton.tca");
                b->CentreText();
            }
    }
    const ImageButton* first = tabs_.Button(0);
    const int tabHeight = first != nullptr && first->rect.height > 0 ? first->rect.height : 1;
    tabs_.SetArea({kTabX, kTabY, kTabRight, kTabY + tabHeight - 1});
    tooltipSource = this;
    Reset(0);
}

PawnWnd::~PawnWnd() {
}

int PawnWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    boxId = 0;
    ClearSlots();
    pageCount = 1;
    currentPage = 0;
    firstTab = 0;
    selectedSlot = 0;
    hoveredSlot = 0;
    hoveredTab = -1;
    dragIndex_ = -1;
    takeIndex_ = -1;
    ArrangeTabs();
    return 1;
}

void PawnWnd::ClearSlots() {
    for (StorageSlot& slot : slots) slot = StorageSlot();
    dirty = 1;
}

// ---- showing ----

void PawnWnd::Show(bool on) {
    const bool wasShown = shown != 0;
    if (!on) {
        PackWindow::Show(false);
        hoveredSlot = 0;
        hoveredTab = -1;
        if (!wasShown) return;
        // Nothing the box started may reach the server after it is closed: a number
        // dialog asking for it goes away and a dragged item is put back.
        if (g_WinGame != nullptr)
            if (InputCountWnd* dialog = g_WinGame->windows.Find<InputCountWnd>(); dialog != nullptr && dialog->IsVisible() &&
                                                                                 AsksForTheBox(*dialog))
                dialog->Show(false);
        ClearCarried();
        takeIndex_ = -1;
        if (Cursor* cursor = tradekit::GameCursor(); cursor != nullptr && cursor->mode == kDragMode) EndCursorMode();
        ArrangeTabs();
        SendStorageClose();
        return;
    }
    if (!wasShown && g_WinGame != nullptr) {
        // The bag window stands at the right-hand side while the box is open.
        if (ItemWnd* items = g_WinGame->windows.Find<ItemWnd>(); items != nullptr && items->IsVisible()) {
            items->x = 760 - items->width;
            items->y = (WCanvas::kViewHeight - items->height) / 2 - 10;
            items->dirty = 1;
        }
    }
    PackWindow::Show(true);
}

void PawnWnd::OnClose() {
    Show(false);
    if (g_WinGame != nullptr)
        if (ItemWnd* items = g_WinGame->windows.Find<ItemWnd>(); items != nullptr && items->IsVisible())
            items->Show(false);
}

// ---- the server's records ----

bool PawnWnd::OnOpen(const RecordReader& r) {
    if (!r.Has(0, kOpenFixed)) return false;
    int count = r.I8(7);
    if (count > kMaxPages) count = kMaxPages;
    if (count < 1) count = 1;
    const int page = r.U8(1);
    if (page < 1 || page > count) return false;
    ClearSlots();
    boxId = r.I32(3);
    pageCount = count;
    currentPage = page - 1;
    KeepPageInStrip();
    selectedSlot = 0;
    dragIndex_ = -1;
    ArrangeTabs();
    return true;
}

void PawnWnd::KeepPageInStrip() {
    if (currentPage < firstTab) firstTab = currentPage;
    else if (currentPage >= firstTab + kTabsShown) firstTab = currentPage - (kTabsShown - 1);
    if (firstTab > pageCount - 1) firstTab = pageCount - 1;
    if (firstTab < 0) firstTab = 0;
}

void PawnWnd::OnSlot(const RecordReader& r) {
    if (!r.Has(0, kSlotFixed)) return;
    const int s = r.U8(2);
    if (r.U8(1) != currentPage + 1 || s < 1 || s > kSlots) return;
    StorageSlot& slot = slots[s - 1];
    slot.number = s;
    slot.pictureId = r.I32(3);
    slot.count = r.I16(7);
    slot.flag = r.I8(9);
    slot.quality = r.U8(10);
    r.Text(kSlotFixed, slot.name, sizeof slot.name);
    ToDisplayTextInPlace(slot.name);
    slot.description.Clear();
    slot.hidden = 0;
    dirty = 1;
}

void PawnWnd::OnSlotRemoved(const RecordReader& r) {
    if (!r.Has(0, 3)) return;
    const int s = r.U8(2);
    if (r.U8(1) != currentPage + 1 || s < 1 || s > kSlots) return;
    for (StorageSlot& slot : slots) {
        if (slot.number != s) continue;
        slot = StorageSlot();
        dirty = 1;
        return;
    }
}

void PawnWnd::OnSlotText(const RecordReader& r) {
    if (!r.Has(0, 2)) return;
    const int s = r.U8(1);
    if (s < 1 || s > kSlots) return;
    char text[ItemDescText::kSize];
    r.Text(2, text, sizeof text);
    ToDisplayTextInPlace(text);
    for (StorageSlot& slot : slots) {
        if (slot.number != s) continue;
        slot.description.Set(text);
        return;
    }
}

// ---- pages ----

void PawnWnd::RequestPage(int page) {
    if (page < 0 || page >= pageCount) return;
    SendStoragePage(boxId, page + 1);
}

void PawnWnd::OnNextTabs() {
    if (firstTab >= pageCount - 1) return;
    ++firstTab;
    if (currentPage < firstTab) {
        currentPage = firstTab;
        ClearSlots();
        selectedSlot = 0;
        SendStoragePage(boxId, currentPage + 1);
    }
    ArrangeTabs();
}

void PawnWnd::OnPrevTabs() {
    if (firstTab <= 0) return;
    --firstTab;
    if (currentPage >= firstTab + kTabsShown) {
        --currentPage;
        ClearSlots();
        selectedSlot = 0;
        SendStoragePage(boxId, currentPage + 1);
    }
    ArrangeTabs();
}

void PawnWnd::ArrangeTabs() {
    for (int k = 0; k < kTabsShown; ++k) {
        ImageButton* b = tabs_.Button(k);
        if (b == nullptr) continue;
        const int page = firstTab + k;
        const bool usable = page >= 0 && page < pageCount;
        tabs_.SetUsable(k, usable);
        if (!usable) continue;
        const char* label = kPageLabels[page];
        const size_t n = std::strlen(label);
        std::memcpy(b->text, label, n + 1);
        b->textLength = static_cast<int32_t>(n);
        b->CentreText();
        // The current page is drawn greyed, the one under the mouse pressed.
        b->state = page == currentPage ? kButtonDisabled : page == hoveredTab ? kButtonPressed : kButtonNormal;
        b->changed = 1;
    }
    dirty = 1;
}

// ---- money ----

void PawnWnd::OnDepositClick() {
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    AskCount(money > 0 ? money : 0, money > 0 ? money : 0, &PawnWnd::OnDepositCount, nullptr);
}

void PawnWnd::OnWithdrawClick() {
    const int32_t savings = g_HeroData != nullptr ? g_HeroData->deposit : 0;
    AskCount(savings > 0 ? savings : 0, 1, &PawnWnd::OnWithdrawCount, nullptr);
}

void PawnWnd::OnDepositCount(int amount) {
    PawnWnd* pawn = ShownPawn();
    if (pawn == nullptr || g_HeroData == nullptr || amount <= 0 || amount > g_HeroData->money) return;
    SendSavingsDeposit(pawn->boxId, amount);
}

void PawnWnd::OnWithdrawCount(int amount) {
    PawnWnd* pawn = ShownPawn();
    if (pawn == nullptr || g_HeroData == nullptr || amount <= 0 || amount > g_HeroData->deposit) return;
    SendSavingsWithdraw(pawn->boxId, amount);
}

// ---- items in and out ----

void PawnWnd::OnPutCount(int count) {
    PawnWnd* pawn = ShownPawn();
    Bag* bag = tradekit::GameBag();
    if (pawn == nullptr || bag == nullptr || count <= 0) return;
    const int position = bag->countRequestSlot;
    if (position < 0 || !bag->HasItem(position) || pawn->selectedSlot < 1) return;
    SendStoragePut(pawn->boxId, bag->GetItemId(position), count, pawn->selectedSlot);
}

void PawnWnd::SetDragSlot(int index) {
    if (index >= 0 && index < kSlots) dragIndex_ = index;
}

void PawnWnd::SetTakeSlot(int index) {
    if (index >= 0 && index < kSlots) takeIndex_ = index;
}

int32_t PawnWnd::GetSlotFlag(int index) const { return index >= 0 && index < kSlots ? slots[index].flag : -1; }
int32_t PawnWnd::GetSlotCount(int index) const { return index >= 0 && index < kSlots ? slots[index].count : -1; }
int32_t PawnWnd::GetSlotNumber(int index) const { return index >= 0 && index < kSlots ? slots[index].number : -1; }

void PawnWnd::OnCountCancel() {
    PawnWnd* pawn = ThePawn();
    if (pawn == nullptr) return;
    pawn->ClearCarried();
    pawn->takeIndex_ = -1;
}

void PawnWnd::ClearCarried() {
    if (dragIndex_ >= 0 && dragIndex_ < kSlots) slots[dragIndex_].hidden = 0;
    if (selectedSlot >= 1 && selectedSlot <= kSlots) slots[selectedSlot - 1].hidden = 0;
    dragIndex_ = -1;
    dirty = 1;
}

// ---- the mouse ----

int PawnWnd::SlotAt(int px, int py) const {
    const int cell = kPawnGrid.CellAt(px - x, py - y);
    return cell >= 0 && cell < kSlots ? cell + 1 : 0;
}

int PawnWnd::TabPageAt(int px, int py) const {
    const int tab = tabs_.TabFromPoint(px - x, py - y);
    return tab >= 0 ? firstTab + tab : -1;
}

ImageButton* PawnWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[] = {deposit_.get(), withdraw_.get(), close_.get(), next_.get(), prev_.get()};
    return wndkit::ButtonAt(list, static_cast<int>(std::size(list)), *this, px, py);
}

void PawnWnd::PressGrid(int s) {
    Cursor* cursor = tradekit::GameCursor();
    if (cursor == nullptr) return;
    if (cursor->mode == kDragMode) {
        // A drop on its own slot or of an empty pick-up moves nothing; the server moves
        // the rest, and the slot shows where it is until it does.
        const bool moves = s != selectedSlot && selectedSlot >= 1 && slots[selectedSlot - 1].number != 0;
        if (moves) SendStorageMove(boxId, selectedSlot, s);
        ClearCarried();
        slots[s - 1].hidden = 0;
        EndCursorMode();
        return;
    }
    selectedSlot = s;
    dirty = 1;
    if (cursor->mode == kBagCarryMode) {
        Bag* bag = tradekit::GameBag();
        const int position = bag != nullptr ? bag->carriedSlot : -1;
        if (position < 0 || !bag->HasItem(position)) return;
        const int32_t count = bag->GetItemCount(position);
        if (count < 2) {
            SendStoragePut(boxId, bag->GetItemId(position), 1, s);
        } else {
            bag->countRequestSlot = position;
            AskCount(count, count, &PawnWnd::OnPutCount, &PawnWnd::OnCountCancel);
        }
        EndCursorMode();
        return;
    }
    // Picked up: the pointer carries the slot's picture until it is let go.
    ClearCarried();
    StorageSlot& slot = slots[s - 1];
    dragIndex_ = s - 1;
    cursor->SetMode(kDragMode);
    cursor->dragValue = slot.number == 0 ? 0 : slot.flag >= 10 && slot.flag <= 50 ? slot.flag : slot.pictureId;
    slot.hidden = 1;
}

void PawnWnd::PressTab(int page) {
    if (page == currentPage || page < 0 || page >= pageCount) return;
    Cursor* cursor = tradekit::GameCursor();
    if (cursor != nullptr && cursor->mode == kDragMode) {
        if (selectedSlot >= 1 && slots[selectedSlot - 1].number != 0) SendStorageToPage(boxId, selectedSlot, page + 1);
        ClearCarried();
        EndCursorMode();
        return;
    }
    RequestPage(page);
}

int PawnWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (const int s = SlotAt(px, py); s > 0) {
        PressGrid(s);
        return 1;
    }
    if (const int page = TabPageAt(px, py); page >= 0) {
        PressTab(page);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int PawnWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int PawnWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr) return 1;
    Cursor* cursor = tradekit::GameCursor();
    const int32_t mode = cursor != nullptr ? cursor->mode : 0;
    if (mode == kDragMode) {
        ClearCarried();
        EndCursorMode();
        return 1;
    }
    if (cursor != nullptr) cursor->SetMode(0);
    if (mode != kBagCarryMode && SlotAt(px, py) == 0) OnClose();
    return 1;
}

void PawnWnd::PinTooltip(int s) {
    TooltipBox* tip = g_WinGame != nullptr ? g_WinGame->tooltip.get() : nullptr;
    if (tip == nullptr || s < 1 || s > kSlots) return;
    int cx, cy;
    kPawnGrid.Corner(s - 1, &cx, &cy);
    tip->Pin(y + cy + kCell, y + cy - 2, x + cx + 20, 1);
    tip->subject = s;
}

void PawnWnd::AskDescription(int s) {
    StorageSlot& slot = slots[s - 1];
    if (slot.number == 0) return;
    slot.description.AskIfDue(CalendarTime(), [&] { SendStorageDescribe(boxId, slot.number); });
}

int PawnWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    hoveredSlot = SlotAt(px, py);
    const int page = TabPageAt(px, py);
    hoveredTab = page >= 0 && page < pageCount ? page : -1;
    ArrangeTabs();
    if (ImageButton* b = ButtonAt(px, py)) {
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    Cursor* cursor = tradekit::GameCursor();
    if (hoveredSlot > 0) {
        PinTooltip(hoveredSlot);
        if (cursor != nullptr) {
            if (slots[hoveredSlot - 1].number != 0) {
                if (!Cursor::IsHeldMode(cursor->mode) && cursor->mode != kPawnHoverActive) cursor->SetMode(kPawnHoverActive);
            } else if (cursor->mode == kPawnHoverMode || cursor->mode == kPawnHoverActive) {
                cursor->SetMode(kPawnHoverEnd);
            }
        }
        return 1;
    }
    if (cursor != nullptr && !Cursor::IsHeldMode(cursor->mode)) cursor->CancelMode();
    return 1;
}

void PawnWnd::ForgetHover() {
    if (hoveredSlot == 0 && hoveredTab < 0) return;
    hoveredSlot = 0;
    hoveredTab = -1;
    ArrangeTabs();
}

int PawnWnd::OnHover(int px, int py) {
    const int s = SlotAt(px, py);
    if (s == 0) return 0;
    PinTooltip(s);
    AskDescription(s);
    return 1;
}

TooltipAnswer PawnWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kSlots) return TooltipAnswer::None;
    const StorageSlot& slot = slots[subject - 1];
    if (slot.number == 0) return TooltipAnswer::None;
    if (!slot.description.HasText()) return TooltipAnswer::Hidden;
    return ShowItemTooltip(slot.description.Raw(), slot.pictureId, out);
}

// ---- drawing ----

void PawnWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the texts and items, the marks behind them, the buttons, the tabs and
    // the background.
    wndkit::DrawText12(canvas, x + 113, y + 18, "仓库", wndkit::kWhite);
    char savings[24];
    if (FormatGroupedNumber(g_HeroData != nullptr ? g_HeroData->deposit : 0, savings, sizeof savings, 3, ",") == nullptr)
        savings[0] = '\0';
    const int textWidth = static_cast<int>(std::strlen(savings)) * 6;
    wndkit::DrawText12(canvas, x + (width - textWidth) / 2, y + 274, savings, wndkit::kWhite);
    const bool names = wndkit::AltHeld();
    for (int k = 0; k < kSlots; ++k) {
        const StorageSlot& slot = slots[k];
        if (slot.number == 0 || slot.hidden != 0) continue;
        int cx, cy;
        kPawnGrid.Corner(k, &cx, &cy);
        ItemCellFace face;
        face.icon = LoadItemBagIcon(slot.pictureId);
        face.count = slot.count;
        if (names) {
            face.name = slot.name;
            face.nameColour = ListedQualityColour(slot.quality);
        }
        DrawItemCell(canvas, x + cx, y + cy, face);
    }
    if (g_WinGame != nullptr) {
        const HudImages& hud = g_WinGame->hud;
        int cx, cy;
        if (selectedSlot >= 1 && selectedSlot <= kSlots) {
            kPawnGrid.Corner(selectedSlot - 1, &cx, &cy);
            DrawPicture(canvas, hud.shadow, x + cx + 4, y + cy + 4);
        }
        if (hoveredSlot >= 1 && hoveredSlot <= kSlots) {
            kPawnGrid.Corner(hoveredSlot - 1, &cx, &cy);
            DrawPicture(canvas, hud.select, x + cx - 1, y + cy - 1);
        }
    }
    for (ImageButton* b : {deposit_.get(), withdraw_.get(), next_.get(), prev_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 255);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    tabs_.Draw(canvas, *this);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
