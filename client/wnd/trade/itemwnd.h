#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/bag.h"
#include "game/bagpages.h"
#include "game/windowcontext.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"
#include "wnd/tabstrip.h"

class CursorState;

// The player's bag: four pages of 24 cells over the bag model, the page tabs the bag page
// flags allow, the two currencies, and every press that picks an item up, moves it to
// another cell or page, takes an equipped one off, uses it (on the target or a pet), links
// it into the chat, sells it to the open shop or takes a storage item out into a cell.
// It keeps no items of its own: every change is a command, and the bag changes when the
// server answers.
class ItemWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kPages = Bag::kPages;
    static constexpr int kCellsPerPage = Bag::kPageSlots;
    // The grid's first cell (the bag's columns and rows of cells of its pitch) and the page
    // tabs' buttons at (15 + 50k, 240).
    static constexpr int kCellSize = Bag::kCellPitch;
    static constexpr int kGridX = 13, kGridY = 72;
    static constexpr int kTabX = 15, kTabY = 240, kTabStep = 50;
    // The tooltip subjects of the tabs: 96 + tab (the tabs of pages 1 to 3 have texts).
    static constexpr int kTabSubject = 96;
    // The picture of the pet-catching rope: used on a target it opens the catching window.
    static constexpr int32_t kCatchRopePicture = 150010;

    explicit ItemWnd(const WindowContext& context);

    // Showing starts on page 0; showing and hiding leave pet mode.
    void Show(bool on) override;
    int Reset(int unused) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    // Outside the grid the window hides; on an item it uses it.
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // TooltipSource: the description of the bag position subject - 1, or the text of a
    // page tab (subjects 97 to 99) once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Splits the bag page flags into the four page values (two decimal digits each, page 0
    // lowest) and forgets the page tabs' descriptions.
    void SetPageFlags(int32_t flags);
    int32_t PageValue(int page) const { return pages_.Page(page); }
    const BagPageFlags& Pages() const { return pages_; }
    // The bag position (current page × 24 + cell) under a screen point, -1 off the grid.
    int BagSlotAt(int px, int py) const;
    // The screen point of a bag position's cell on the current page (its top-left corner).
    void CellOrigin(int position, int* cx, int* cy) const;
    // Beside a window that items move to: the right-hand side of the screen.
    void StandAside();
    // The character sheet's pet tab: the window shows, offering what the pet can use.
    void ShowOtherPlayer(const char* petName);
    // The tab strip (the tests read its buttons).
    const TabStrip& Tabs() const { return tabs_; }

    int32_t currentPage = 0;
    int32_t selectedCell = -1;
    int32_t lastClicked = -1;    // bag position of the last click on a cell
    int32_t petMode = 0;         // only items usable on a pet are offered
    DescText<300> pageTexts[3];  // the hints of the tabs of pages 1 to 3

private:
    // The tab buttons' action: with an item carried, the current page's tab puts it back
    // and another tab moves it to that page; without, the tab's page is shown.
    void OnPageTab(int page);
    // Whether a bag position holds an item the window offers now (in pet mode only the
    // items a pet takes: types 9, 10, 11 and 26).
    bool UsableAt(int position) const;
    // The steps of a left press on the grid, by what the cursor carries.
    void PressCellCarrying(Bag& bag, CursorState& cursor, int position);
    void PressCellEmptyHanded(Bag& bag, CursorState& cursor, int position, uint32_t keyState);
    // An item is used by a right press.
    void UseAt(Bag& bag, int position);
    // The tab strip follows the page values and the current page.
    void SettleTabs();

    const WindowContext& context_;
    BagPageFlags pages_;
    TabStrip tabs_;
    TcbImage selection_;
    bool used_ = false;
    uint32_t lastUse_ = 0;
};
