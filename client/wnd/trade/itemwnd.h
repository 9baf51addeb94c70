#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/tooltip.h"
#include "wnd/bagpages.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The player's bag: four pages of 24 cells over the bag model, the page tabs the bag page
// flags allow, and the named-owner mode in which it shows another player's items. Its cells
// show the items, hint their descriptions and let an item be carried to another cell.
class ItemWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kPages = BagPageFlags::kPages;
    static constexpr int kCellsPerPage = 24;
    static constexpr int kColumns = 6, kRows = 4;
    static constexpr int kCellSize = 38;
    static constexpr int kGridX = 13, kGridY = 72;
    static constexpr int kOwnerNameBytes = 39;

    ItemWnd(void* instance, int x, int y, int w, int h);
    ItemWnd() : ItemWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
    // The current page's items in front of the background.
    void Draw(WCanvas* canvas) override;
    // A press on an item picks it up (cursor mode 16 with its picture); with an item
    // carried, a press on another cell moves it there and one on its own cell puts it back.
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    // Over an item: the hint panel is pinned below the cell with the bag position + 1 as its
    // subject, and the description is asked for.
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    // TooltipSource: the description of the bag position subject - 1 once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Splits the bag page flags into the four page values (two decimal digits each, page 0
    // lowest) and forgets the page tabs' descriptions.
    void SetPageFlags(int32_t flags);
    int32_t PageValue(int page) const { return pages_.Page(page); }
    // The bag position (current page × 24 + cell) under a screen point, -1 off the grid.
    int BagSlotAt(int px, int py) const;
    // The screen point of a bag position's cell on the current page (its top-left corner).
    void CellOrigin(int position, int* cx, int* cy) const;
    // Shows the window as another player's item list, titled "%s的道具栏".
    void ShowOtherPlayer(const char* name);

    const char* Title() const { return title_; }

    int32_t currentPage = 0;
    int32_t selectedCell = -1;
    int32_t lastClicked = -1;    // bag position of the last click on a cell
    int32_t petMode = 0;         // only items usable on a pet are offered
    uint8_t namedOwner = 0;      // the window shows another player's items
    DescText<300> pageTexts[3];  // the hints of the tabs of pages 1 to 3

private:
    BagPageFlags pages_;
    char title_[kOwnerNameBytes + 16] = {};
};

template <>
struct WindowSlotOf<ItemWnd> {
    static constexpr WindowSlot value = WindowSlot::kItemWnd;
};
