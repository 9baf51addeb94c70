#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/buttons.h"
#include "ui/widget.h"

class GameWindowBase;
class WCanvas;

// The image buttons of one window, routed together: the one under the mouse, its hover
// with the tooltip, the leave of the others, the press and the release, and the draw in
// which a disabled button shows through. The window owns the buttons.
class ButtonSet {
public:
    // The alpha a disabled button's picture is drawn with.
    static constexpr int kDisabledAlpha = 140;

    // Which buttons the mouse hovers: only those neither pressed nor disabled, or every one
    // (its picture changes only from normal, its tooltip shows in any state).
    enum class HoverRule { kEnabledOnly, kAnyState };

    explicit ButtonSet(const GameWindowBase& window, HoverRule rule = HoverRule::kEnabledOnly)
        : window_(window), rule_(rule) {}
    ButtonSet(const ButtonSet&) = delete;
    ButtonSet& operator=(const ButtonSet&) = delete;

    // Null buttons are left out.
    void Assign(std::initializer_list<ImageButton*> buttons);
    void Add(ImageButton* button);
    // A button the set routes but leaves to the window to draw, or to nobody: it takes
    // presses and hovers where it lies even when no picture shows it.
    void AddUndrawn(ImageButton* button);
    const std::vector<ImageButton*>& Buttons() const { return buttons_; }

    // The first button strictly holding the screen point, enabled or not.
    ImageButton* At(int px, int py) const;
    // Every button of the set but the one under the mouse leaves its hover; the one under
    // it, unless pressed or disabled (by the rule), is hovered and shows its tooltip 22 px below itself.
    // Returns the button under the mouse.
    ImageButton* Move(uint32_t keyState, PackedPoint point);
    // The button under the mouse is pressed (its sound, the keyboard back to the chat line,
    // the click). Returns it.
    ImageButton* Press(uint32_t keyState, PackedPoint point);
    // The button under the mouse is released and no button of the set stays pressed.
    // Returns the button under the mouse.
    ImageButton* Release(uint32_t keyState, PackedPoint point);
    // The mouse left the window: no button of the set stays hovered.
    void Leave(uint32_t keyState, PackedPoint point);
    // Each button but the undrawn ones at its place in a window whose corner is (dx, dy).
    void Draw(WCanvas* canvas, int dx, int dy) const;

private:
    const GameWindowBase& window_;
    HoverRule rule_;
    std::vector<ImageButton*> buttons_;
    std::vector<const ImageButton*> undrawn_;
};
