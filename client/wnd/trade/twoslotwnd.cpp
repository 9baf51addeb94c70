/*
 * Runs a window in which two bag items are paired and sent together by one button. A left click
 * with a carried item copies its id and bag position into the slot under the pointer; nothing is
 * taken out of the bag here. With both slots filled, a click off the buttons calls the derived
 * window's OnBothFilled, while the action button goes through ActionClicked to Act.
 */
#include "wnd/trade/twoslotwnd.h"

#include "core/globals.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/trade/traderequests.h"

namespace {

constexpr int kFirstSlotX = 14, kSecondSlotX = 74;

}  // namespace

TwoSlotWnd::TwoSlotWnd(const WindowContext& context, const WindowLook& look, int actionX, int actionY,
                       const char* actionImage, const char* actionLabel)
    : PackWindow(0, 0, 0, 0, look), context_(context) {
    {
        WindowPackScope pack(look.pack);
        action_ = wndkit::MakeButton(this, actionX, actionY, actionImage, actionLabel, nullptr, ActionClicked, this);
    }
    if (close_) close_->SetTooltip("关闭");
}

TwoSlotWnd::~TwoSlotWnd() {
}

int TwoSlotWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    successRate = 0;
    EmptySlots();
    return 1;
}

void TwoSlotWnd::EmptySlots() {
    slots[0] = Slot{0, 0, kFirstSlotX};
    slots[1] = Slot{0, 0, kSecondSlotX};
    dirty = 1;
}

void TwoSlotWnd::Show(bool on) {
    // Opening and closing both empty the slots, so no id carries over from an earlier showing.
    EmptySlots();
    PackWindow::Show(on);
}

void TwoSlotWnd::ActionClicked(void* user) { static_cast<TwoSlotWnd*>(user)->Act(); }

void TwoSlotWnd::Act() {
    if (!BothFilled()) return;
    // Sent before the slots are emptied, since that zeroes the ids.
    SendAction(slots[0].itemId, slots[1].itemId);
    EmptySlots();
}

ImageButton* TwoSlotWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    ImageButton* const list[] = {action_.get()};
    return wndkit::ButtonAt(list, 1, *this, px, py);
}

int TwoSlotWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    const int lx = px - x, ly = py - y;
    CursorState& cursor = context_.cursor();
    Bag& bag = context_.trade().GameBag();
    if (cursor.Is(CursorMode::kCarryItem) && ly >= kSlotTop && ly <= kSlotBottom) {
        for (Slot& slot : slots) {
            // Both edges count as inside: the first slot takes lx 14 to 42, the second 74 to 102.
            if (lx < slot.x || lx > slot.x + kSlotWidth) continue;
            // Only a bag item goes in (read from the bag's carried position); a worn one
            // leaves the slot as it was.
            const int position = bag.carriedSlot;
            if (position >= 0 && position < Bag::kBagSlots && bag.HasItem(position)) {
                slot.bagPosition = position;
                slot.itemId = bag.GetItemId(position);
            }
            // A click on a slot ends the carrying even when the item was not accepted.
            cursor.SetMode(CursorMode::kNormal);
        }
    }
    if (BothFilled()) OnBothFilled();
    else successRate = 0;
    dirty = 1;
    SetDraggedWindow(this);
    return 1;
}

int TwoSlotWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point)); b != nullptr && b->state != kButtonPressed)
        wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int TwoSlotWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

void TwoSlotWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    DrawTexts(canvas);
    if (action_) action_->DrawAt(canvas, x, y, 140);
    const Bag& bag = context_.trade().GameBag();
    // A slot is drawn while its bag position still holds the same id; once the item has moved, the
    // slot looks empty though it keeps the id.
    for (const Slot& slot : slots)
        if (slot.itemId > 0 && bag.GetItemId(slot.bagPosition) == slot.itemId)
            DrawItemCell(canvas, x + slot.x, y + kSlotTop, bag.GetItemIcon(slot.bagPosition), 0);
    PackWindow::Draw(canvas);
}
