#pragma once
#include <cstdint>
#include <memory>

#include "ui/buttons.h"
#include "ui/gamewindow.h"

// A row of labelled tab buttons of one picture, side by side at a fixed step: the tabs a
// window shows, the one that is current, and which tab a window point falls on. Only
// usable tabs are drawn and hit; the current one is drawn in its hover state.
// Label colours of the tabs by button state (0xRRGGBB): the current tab shows hover's.
struct TabLabelColours {
    uint32_t normal = 0xFFB63C, hover = 0xFFFFFF, pressed = 0xFFFFFF, disabled = 0x4C4C4C;
};
// An area of a strip in window coordinates (edges included); tab k covers
// left + k × step ... left + (k + 1) × step - 1 of it.
struct TabArea {
    int left = 0, top = 0, right = -1, bottom = -1;
};

class TabStrip {
public:
    using LabelColours = TabLabelColours;
    using Area = TabArea;

    // count tabs from (x, y) at the step, each with picture image and its label; the
    // window owns the strip.
    TabStrip(GameWindowBase* owner, int count, int x, int y, int step, const char* image, const char* const* labels,
             const TabLabelColours& colours = TabLabelColours());
    ~TabStrip();
    TabStrip(const TabStrip&) = delete;
    TabStrip& operator=(const TabStrip&) = delete;

    int Count() const { return count_; }
    // The area the strip takes presses in (by default the buttons' row).
    void SetArea(const Area& area) { area_ = area; }
    const Area& GetArea() const { return area_; }
    // The tab under a window point by its x alone inside the area, -1 outside; usable or not.
    int TabFromPoint(int wx, int wy) const;
    int TabFromPoint(int wx, int wy, const Area& area) const;

    void SetUsable(int tab, bool usable);
    bool Usable(int tab) const { return tab >= 0 && tab < count_ && usable_[tab]; }
    // The current tab (its button drawn in the hover state), -1 none.
    void SetCurrent(int tab);
    int Current() const { return current_; }
    ImageButton* Button(int tab) const { return tab >= 0 && tab < count_ ? buttons_[tab].get() : nullptr; }
    // The usable tab whose button strictly holds a screen point of the window (within its
    // step), else -1.
    int ButtonAt(const GameWindowBase& window, int px, int py) const;

    // Every button back to its normal state (the current one to hover).
    void Settle();
    // The usable tabs at the window's place, front first: labels over their pictures.
    void Draw(WCanvas* canvas, const GameWindowBase& window) const;

private:
    static constexpr int kMaxTabs = 8;
    int count_ = 0;
    int step_ = 0;
    int current_ = -1;
    Area area_;
    bool usable_[kMaxTabs] = {};
    std::unique_ptr<ImageButton> buttons_[kMaxTabs];
};
