/*
 * Builds a row of tab buttons, maps points to tabs and keeps one tab current. Whether a tab can be
 * used and which one is current are kept apart from the buttons, and Settle writes the current tab
 * into the button states. The owner calls SetCurrent, or Settle after a press, to bring the
 * pictures back in line.
 */
#include "wnd/tabstrip.h"

// The count is held to 0..kMaxTabs, the size of the arrays. labels may be null, as may each entry;
// otherwise it needs an entry for each tab kept.
TabStrip::TabStrip(GameWindowBase* owner, int count, int x, int y, int step, const char* image,
                   const char* const* labels, const LabelColours& colours)
    : count_(count < 0 ? 0 : count > kMaxTabs ? kMaxTabs : count), step_(step) {
    for (int k = 0; k < count_; ++k) {
        const char* label = labels != nullptr ? labels[k] : nullptr;
        auto b = std::make_unique<ImageButton>(owner, x + step * k, y, 0, 0, label, nullptr, 700, 12, 6, 0, 0);
        b->SetImage(image);
        // A label's colours go by the button's frame: normal, hover, pressed, disabled.
        b->SetStateColor(ButtonFrameOf(kButtonNormal), colours.normal);
        b->SetStateColor(ButtonFrameOf(kButtonHover), colours.hover);
        b->SetStateColor(ButtonFrameOf(kButtonPressed), colours.pressed);
        b->SetStateColor(ButtonFrameOf(kButtonDisabled), colours.disabled);
        if (label != nullptr) b->CentreText();
        usable_[k] = true;
        buttons_[k] = std::move(b);
    }
    if (count_ > 0) {
        const WidgetRect& r = buttons_[0]->rect;
        // Edges are inclusive: three tabs of step 50 from x 10 cover 10 to 159. A height of 0
        // counts as one pixel.
        area_ = {x, y, x + step * count_ - 1, y + (r.height > 0 ? r.height : 1) - 1};
    }
}

TabStrip::~TabStrip() {
}

int TabStrip::TabFromPoint(int wx, int wy) const { return TabFromPoint(wx, wy, area_); }

int TabStrip::TabFromPoint(int wx, int wy, const Area& area) const {
    if (wx < area.left || wx > area.right || wy < area.top || wy > area.bottom || step_ <= 0) return -1;
    // With left 10 and step 50, 59 gives tab 0 and 60 gives tab 1. An area wider than the tabs
    // yields -1 past the last one.
    const int tab = (wx - area.left) / step_;
    return tab < count_ ? tab : -1;
}

void TabStrip::SetUsable(int tab, bool usable) {
    if (tab >= 0 && tab < count_) usable_[tab] = usable;
}

void TabStrip::SetCurrent(int tab) {
    // An unusable tab is accepted here; only the range is checked.
    current_ = tab >= 0 && tab < count_ ? tab : -1;
    Settle();
}

int TabStrip::ButtonAt(const GameWindowBase& window, int px, int py) const {
    // A picture wider than the step is cut at the next tab's start.
    for (int k = 0; k < count_; ++k) {
        const WidgetRect& r = buttons_[k]->rect;
        if (usable_[k] && r.StrictlyContains(px, py, window.x, window.y) && px - window.x - r.x < step_) return k;
    }
    return -1;
}

void TabStrip::Settle() {
    for (int k = 0; k < count_; ++k) {
        buttons_[k]->state = k == current_ ? kButtonHover : kButtonNormal;
        buttons_[k]->changed = 1;
    }
}

void TabStrip::Draw(WCanvas* canvas, const GameWindowBase& window) const {
    if (canvas == nullptr) return;
    for (int k = 0; k < count_; ++k)
        if (usable_[k]) buttons_[k]->DrawAt(canvas, window.x, window.y, 255);
}

