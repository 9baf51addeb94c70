#pragma once
#include <cstdint>
#include <memory>

#include "game/windowcontext.h"
#include "model/storagestore.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/cursormode.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"
#include "wnd/tabstrip.h"

// The hero's storage box at a storage keeper: up to 16 pages of 24 slots, one page shown
// at a time, and the savings beside them. The player turns pages, moves items within a
// page or onto another page, puts bag items in, takes items out through the bag window
// and deposits or withdraws money. Every change is a command; the box changes only when
// the server answers with its slot records.
class PawnWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kSlots = StorageStore::kSlots;
    static constexpr int kMaxPages = StorageStore::kMaxPages;
    static constexpr int kTabsShown = 4;
    // The grid's first cell (cells of 38 pixels) and the page tabs, 47 pixels apart.
    static constexpr int kGridX = 13, kGridY = 73, kCell = 38;
    static constexpr int kTabX = 34, kTabY = 238, kTabStep = 47;

    explicit PawnWnd(const WindowContext& context);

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

    // The store opened a box: the strip keeps its page.
    void Opened();
    // Whether a storage item is being dragged.
    bool IsCarrying() const;
    // The drag let go where it does nothing: the selected and dragged slots show again.
    void ClearCarried();
    // The mouse left the box: no cell or tab is marked as hovered.
    void ForgetHover();

    ImageButton* DepositButton() const { return deposit_.get(); }
    ImageButton* WithdrawButton() const { return withdraw_.get(); }
    ImageButton* NextButton() const { return next_.get(); }
    ImageButton* PrevButton() const { return prev_.get(); }
    const TabStrip& Tabs() const { return tabs_; }

    int32_t firstTab = 0;        // the page of the strip's first tab
    int32_t hoveredSlot = 0;     // 1..24, 0 none
    int32_t hoveredTab = -1;     // a page, -1 none

private:
    // Page p (0-based) asked for; the page switches when the server sends it.
    void RequestPage(int page);
    void OnNextTabs();
    void OnPrevTabs();
    void OnDepositClick();
    void OnWithdrawClick();
    // The slot (1..24) under a screen point, 0 off the grid; the page under a screen point
    // in the tab strip, -1 elsewhere.
    int SlotAt(int px, int py) const;
    int TabPageAt(int px, int py) const;
    // The strip's labels, usable tabs and states follow the first tab, the current page
    // and the hovered tab.
    void ArrangeTabs();
    // Keeps the current page among the four tabs shown.
    void KeepPageInStrip();
    void PinTooltip(int slot);
    void AskDescription(int slot);
    void PressGrid(int slot);
    void PressTab(int page);

    StorageStore& Store() const;

    const WindowContext& context_;
    uint32_t drawnRevision_ = 0;
    std::unique_ptr<ImageButton> deposit_, withdraw_, next_, prev_;
    ButtonSet buttons_{*this};
    TabStrip tabs_;
};
