/*
 * Holds one bag item in a slot and, on OK, asks the NPC set by SetNpc to dismantle it. A press
 * with an item on the cursor records the item's id and bag position; this code does not move the
 * item in the bag. That drop enables both buttons, and OK, cancel, hiding and Reset all end in
 * EmptySlot, which disables them again. Draw compares the recorded position with the bag each
 * time, so the slot's picture follows the bag.
 */
#include "wnd/trade/decompoundwnd.h"

#include "commands/refinecommands.h"
#include "core/globals.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/trade/traderequests.h"

namespace {


WindowLook DecompoundLook() {
    WindowLook look;
    look.pack = "decompoundwnd";
    look.background = "menu/decompoundwnd/back.tcb";
    look.width = 195;
    look.height = 160;
    look.closeX = 170;
    look.closeY = 8;
    return look;
}

void DecompoundOkClicked(void* user) { static_cast<DecompoundWnd*>(user)->OnOkClick(); }
void DecompoundCancelClicked(void* user) { static_cast<DecompoundWnd*>(user)->OnCancelClick(); }

}  // namespace

DecompoundWnd::DecompoundWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, DecompoundLook()), context_(context) {
    {
        WindowPackScope pack("decompoundwnd");
        ok_ = wndkit::MakeButton(this, 37, 125, "menu/share/newbutton.tca", "确定", nullptr, DecompoundOkClicked, this);
        cancel_ = wndkit::MakeButton(this, 124, 125, "menu/share/newbutton.tca", "取消", nullptr, DecompoundCancelClicked, this);
    }
    if (close_) close_->SetTooltip("关闭");
    // The right edge of the window meets the right edge of the view, and the window stands 12
    // pixels above the vertical centre.
    home_ = {WCanvas::kViewWidth - width, (WCanvas::kViewHeight - height) / 2 - 12, WCanvas::kViewHeight};
    // Comes after the buttons are made, so EmptySlot can start them disabled.
    Reset(0);
}

DecompoundWnd::~DecompoundWnd() {
}

int DecompoundWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    EmptySlot();
    return 1;
}

void DecompoundWnd::EmptySlot() {
    // No id outlives the slot: an OK without an item sends nothing.
    itemId = 0;
    slotFilled = 0;
    // -1 is no bag position; Draw tests for it before it asks the bag.
    bagPosition = -1;
    if (ok_) ok_->SetEnabled(false);
    if (cancel_) cancel_->SetEnabled(false);
    dirty = 1;
}

void DecompoundWnd::Show(bool on) {
    PackWindow::Show(on);
    // A reopened window therefore starts with an empty slot.
    if (!on) EmptySlot();
}

void DecompoundWnd::SetNpc(int32_t id) { npcId = id; }

void DecompoundWnd::OnOkClick() {
    if (slotFilled == 0 || itemId == 0) return;
    SendDismantle(npcId, itemId);
    // Emptied at once, without waiting for an answer, so a second click stops at the test above.
    EmptySlot();
}

void DecompoundWnd::OnCancelClick() { EmptySlot(); }

ImageButton* DecompoundWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    ImageButton* const list[] = {ok_.get(), cancel_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

int DecompoundWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // Tested before the drop: a press on a button leaves a carried item on the cursor.
    if (ImageButton* b = ButtonAt(px, py)) {
        // A disabled button takes the press and does nothing.
        if (b->state != kButtonDisabled) wndkit::PressButton(b, keyState, point);
        return 1;
    }
    CursorState& cursor = context_.cursor();
    // The whole window outside the buttons takes the drop, not just the drawn slot; a second item
    // replaces the first.
    if (cursor.Is(CursorMode::kCarryItem)) {
        const Bag& bag = context_.trade().GameBag();
        // Only a bag item goes in; a worn one is refused and the slot keeps what it held.
        const int position = bag.carriedSlot;
        if (position >= 0 && position < Bag::kBagSlots && bag.HasItem(position)) {
            itemId = bag.GetItemId(position);
            bagPosition = position;
            slotFilled = 1;
            ok_->state = kButtonNormal;
            cancel_->state = kButtonNormal;
        }
        // Carrying ends whether the item was accepted or refused.
        cursor.SetMode(CursorMode::kNormal);
        dirty = 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int DecompoundWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point)); b != nullptr && b->state != kButtonDisabled)
        b->OnMouseUp(keyState, point);
    return 1;
}

int DecompoundWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point)); b != nullptr && b->state != kButtonDisabled &&
                                                                  b->state != kButtonPressed)
        wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int DecompoundWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right click on a button, the close button included, does nothing; elsewhere it hides the
    // window and so empties the slot.
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void DecompoundWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawPlain(canvas, x + 70, y + 70, "装备分解", 0xFFFFFF);
    for (ImageButton* b : {ok_.get(), cancel_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 140);
    const Bag& bag = context_.trade().GameBag();
    // The id must still match: once the item has left this position, whatever lies there now is
    // not drawn in its place.
    if (slotFilled != 0 && bagPosition >= 0 && bag.GetItemId(bagPosition) == itemId)
        DrawItemCell(canvas, x + kSlotX, y + kSlotY, bag.GetItemIcon(bagPosition), 0);
    PackWindow::Draw(canvas);
}
