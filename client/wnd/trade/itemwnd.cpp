#include "wnd/trade/itemwnd.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"

namespace {

constexpr SlotGrid kGrid{ItemWnd::kGridX, ItemWnd::kGridY, ItemWnd::kColumns, ItemWnd::kRows,
                         ItemWnd::kCellSize, ItemWnd::kCellSize, ItemWnd::kCellSize, ItemWnd::kCellSize};

WindowLook Look() {
    WindowLook look;
    look.pack = "itemwnd";
    look.background = "menu/itemwnd/back.tcb";
    look.width = 252;
    look.height = 345;
    look.closeX = 190;
    look.closeY = 18;
    look.home = {450, WindowHome::kCentred, 600};
    return look;
}

Bag* TheBag() { return g_WinGame != nullptr ? g_WinGame->bag.get() : nullptr; }
Cursor* TheCursor() { return g_WinGame != nullptr ? &g_WinGame->cursor : nullptr; }

// The bag's slots follow the description rule of every cache.
void AskDescription(BagSlot& item) {
    const std::time_t now = std::time(nullptr);
    if (!DescriptionRequestDue(item.description, now)) return;
    SendDescribeItem(item.itemId);
    StampDescriptionRequest(item.description, sizeof item.description, now);
}

}  // namespace

ItemWnd::ItemWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) {
    tooltipSource = this;
    Reset(0);
}

int ItemWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentPage = 0;
    selectedCell = -1;
    lastClicked = -1;
    petMode = 0;
    namedOwner = 0;
    title_[0] = '\0';
    return 1;
}

void ItemWnd::SetPageFlags(int32_t flags) {
    pages_ = BagPageFlags::Split(flags);
    for (auto& text : pageTexts) text.Clear();
    dirty = 1;
}

int ItemWnd::BagSlotAt(int px, int py) const {
    const int cell = kGrid.CellAt(px - x, py - y);
    return cell < 0 ? -1 : currentPage * kCellsPerPage + cell;
}

void ItemWnd::ShowOtherPlayer(const char* name) {
    char owner[kOwnerNameBytes + 1];
    CopyGbkText(owner, sizeof owner, name);
    std::snprintf(title_, sizeof title_, "%s的道具栏", owner);
    namedOwner = 1;
    Show(true);
}

void ItemWnd::CellOrigin(int position, int* cx, int* cy) const {
    kGrid.Corner(position % kCellsPerPage, cx, cy);
    *cx += x;
    *cy += y;
}

void ItemWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    Bag* bag = TheBag();
    // Front first: the counts, then the icons, then the window behind them.
    if (bag != nullptr) {
        for (int cell = 0; cell < kCellsPerPage; ++cell) {
            const int position = currentPage * kCellsPerPage + cell;
            if (!bag->HasItem(position)) continue;
            int cx, cy;
            CellOrigin(position, &cx, &cy);
            // An item offered in the own stall shows faded.
            DrawItemCell(canvas, cx, cy, bag->GetItemIcon(position), bag->GetItemCount(position),
                         bag->slots[position].flags != 0);
        }
    }
    PackWindow::Draw(canvas);
}

int ItemWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int position = BagSlotAt(px, py);
    Bag* bag = TheBag();
    Cursor* cursor = TheCursor();
    if (position < 0 || bag == nullptr || cursor == nullptr || CloseButtonAt(px, py) != nullptr)
        return PackWindow::OnLButtonDown(keyState, point);
    const int before = selectedCell;
    const int cell = position % kCellsPerPage;
    selectedCell = cell;
    lastClicked = position;
    dirty = 1;
    const bool stallOpen = g_HeroData != nullptr && g_HeroData->stallOpen != 0;
    if (cursor->mode == 16) {
        if (stallOpen) return 1;
        const int carried = bag->carriedSlot;
        if (carried >= Bag::kBagSlots && carried < Bag::kSlots) {
            // An equipped item dropped on the bag is taken off.
            SendTakeOff(carried - (Bag::kBagSlots - 1));
        } else if (cell != before && bag->HasItem(carried)) {
            SendMoveItem(bag->GetItemId(carried), position + 1);
        }
        cursor->SetMode(0);
        cursor->dragValue = 0;
        return 1;
    }
    if (!bag->HasItem(position) || bag->slots[position].flags != 0 || stallOpen) {
        SetDraggedWindow(this);
        return 1;
    }
    // Picked up: the pointer carries the item's picture until it is put down.
    bag->carriedSlot = position;
    char text[Cursor::kCarriedSize];
    FormatCarriedItemText(text, sizeof text, bag->GetItemPicture(position), bag->GetItemName(position),
                          bag->GetItemId(position));
    cursor->SetMode(16, text);
    cursor->dragValue = bag->GetItemPicture(position);
    return 1;
}

int ItemWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int position = BagSlotAt(px, py);
    Bag* bag = TheBag();
    if (position < 0 || bag == nullptr || !bag->HasItem(position) || CloseButtonAt(px, py) != nullptr)
        return PackWindow::OnMouseMove(keyState, point);
    AskDescription(bag->slots[position]);
    if (TooltipBox* tip = g_WinGame != nullptr ? g_WinGame->tooltip.get() : nullptr) {
        int cx, cy;
        CellOrigin(position, &cx, &cy);
        // Below the cell, or ending above it near the bottom of the screen.
        tip->Pin(cy + kCellSize, cy - 2, cx + kCellSize / 2, 1);
        tip->subject = position + 1;
    }
    Cursor* cursor = TheCursor();
    if (cursor != nullptr && !Cursor::IsHeldMode(cursor->mode) && cursor->mode != 43 && cursor->mode != 31)
        cursor->SetMode(43);
    return 1;
}

TooltipAnswer ItemWnd::TooltipFor(int subject, TooltipContent* out) {
    Bag* bag = TheBag();
    const int position = subject - 1;
    if (bag == nullptr || position < 0 || position >= Bag::kBagSlots || !bag->HasItem(position))
        return TooltipAnswer::None;
    const char* description = bag->GetItemDescription(position);
    if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
    out->text = description;
    out->drawer = TooltipDrawer::TextBox;
    if (TcbImage* big = LoadItemBigIcon(bag->GetItemPicture(position))) {
        out->drawer = TooltipDrawer::IconBox;
        out->icon = big;
    }
    return TooltipAnswer::Show;
}
