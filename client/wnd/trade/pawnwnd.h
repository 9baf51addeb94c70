#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"
#include "wnd/tabstrip.h"

class RecordReader;

// The hero's storage box at a storage keeper: up to 16 pages of 24 slots, one page shown
// at a time, and the savings beside them. The player turns pages, moves items within a
// page or onto another page, puts bag items in, takes items out through the bag window
// and deposits or withdraws money. Every change is a command; the box changes only when
// the server answers with its slot records.
class PawnWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kSlots = 24;
    static constexpr int kMaxPages = 16;
    static constexpr int kTabsShown = 4;
    static constexpr int kNameBytes = 32;
    // The cursor mode of a storage item being dragged, and of a bag item held.
    static constexpr int32_t kDragMode = 23, kBagCarryMode = 16;
    // The grid: 6 × 4 cells of 38 pixels from (13, 73).
    static constexpr int kGridX = 13, kGridY = 73, kColumns = 6, kRows = 4, kCell = 38;
    // The page tabs: 47 pixels apart from (34, 238); presses and hovering count across
    // x 34 .. 268.
    static constexpr int kTabX = 34, kTabY = 238, kTabStep = 47, kTabRight = 268;
    // Offsets from the type byte of the slot records: page, slot, then the open record's
    // box id and page count, or a slot's picture, count, flag, quality and name.
    static constexpr int kOpenFixed = 8, kSlotFixed = 11;

    struct StorageSlot {
        int32_t number = 0;      // 1..24 while it holds an item, 0 empty
        int32_t pictureId = 0;
        int32_t count = 0;
        int32_t flag = 0;        // not 0: taken out whole; 10..50 also its cursor picture
        uint8_t quality = 0;
        char name[kNameBytes] = {};
        ItemDescText description;
        uint8_t hidden = 0;      // being dragged: not drawn
    };

    PawnWnd(void* instance, int x, int y, int w, int h);
    PawnWnd() : PawnWnd(nullptr, 0, 0, 0, 0) {}
    ~PawnWnd() override;

    // Showing a hidden box moves a shown bag window to the right-hand side; hiding a shown
    // one always tells the server ("pawn close").
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int px, int py) override;
    int Reset(int unused) override;
    // The close button hides the bag window too.
    void OnClose() override;
    // The description of slot subject - 1 once it is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // ---- the server's records, each read from its type byte on ----
    // A box opened on a page: box id, page count (at most 16), current page. A record too
    // short for its fields, or whose page lies outside the count, is refused (false).
    bool OnOpen(const RecordReader& r);
    // One slot of the current page (slot byte 1..24) filled.
    void OnSlot(const RecordReader& r);
    // The slot of the current page holding that number emptied.
    void OnSlotRemoved(const RecordReader& r);
    // A slot's description (message 52): slot number, then the text.
    void OnSlotText(const RecordReader& r);

    // ---- the player ----
    // Page p (0-based) asked for; the page switches when the server sends it.
    void RequestPage(int page);
    void OnNextTabs();
    void OnPrevTabs();
    void OnDepositClick();
    void OnWithdrawClick();
    // The number dialog's OK functions: a bag stack put in, money deposited, withdrawn.
    static void OnPutCount(int count);
    static void OnDepositCount(int amount);
    static void OnWithdrawCount(int amount);

    // ---- the bag window's take-out ----
    void SetDragSlot(int index);
    void SetTakeSlot(int index);
    int32_t GetSlotFlag(int index) const;
    int32_t GetSlotCount(int index) const;
    int32_t GetSlotNumber(int index) const;
    int32_t DragIndex() const { return dragIndex_; }
    int32_t TakeIndex() const { return takeIndex_; }
    // The number dialog closed: the dragged slot shows again and the drag is forgotten.
    static void OnCountCancel();
    // Whether a storage item is being dragged.
    bool IsCarrying() const { return dragIndex_ >= 0; }
    // The drag let go where it does nothing: the selected and dragged slots show again.
    void ClearCarried();

    // The slot (1..24) under a screen point, 0 off the grid; the page under a screen point
    // in the tab strip, -1 elsewhere.
    int SlotAt(int px, int py) const;
    int TabPageAt(int px, int py) const;
    // The mouse left the box: no cell or tab is marked as hovered.
    void ForgetHover();
    // Clears the slots and their descriptions (a new page coming).
    void ClearSlots();

    ImageButton* DepositButton() const { return deposit_.get(); }
    ImageButton* WithdrawButton() const { return withdraw_.get(); }
    ImageButton* NextButton() const { return next_.get(); }
    ImageButton* PrevButton() const { return prev_.get(); }
    const TabStrip& Tabs() const { return tabs_; }

    int32_t boxId = 0;
    StorageSlot slots[kSlots];
    int32_t currentPage = 0;     // 0-based
    int32_t pageCount = 1;       // 1..16
    int32_t firstTab = 0;        // the page of the strip's first tab
    int32_t selectedSlot = 0;    // 1..24, 0 none
    int32_t hoveredSlot = 0;     // 1..24, 0 none
    int32_t hoveredTab = -1;     // a page, -1 none

private:
    // The strip's labels, usable tabs and states follow the first tab, the current page
    // and the hovered tab.
    void ArrangeTabs();
    // Keeps the current page among the four tabs shown.
    void KeepPageInStrip();
    ImageButton* ButtonAt(int px, int py) const;
    void PinTooltip(int slot);
    void AskDescription(int slot);
    void PressGrid(int slot);
    void PressTab(int page);

    int32_t dragIndex_ = -1;     // 0-based, -1 none
    int32_t takeIndex_ = -1;
    std::unique_ptr<ImageButton> deposit_, withdraw_, next_, prev_;
    TabStrip tabs_;
};

template <>
struct WindowSlotOf<PawnWnd> {
    static constexpr WindowSlot value = WindowSlot::kPawnWnd;
};
