#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

class WCanvas;

// A window's number box: a press in its area gives it the keyboard, and the typed number
// is read back checked against a range. A small amount dialog (the box with buttons beside
// it) lets it route the whole window: any other press gives the keyboard back, the buttons
// take presses, releases and hovers, and a right press off them hides the window.
class NumberBox {
public:
    // The box's area, window-local, its edges outside.
    struct Area {
        int left, top, right, bottom;
    };

    // What a press in the box does to the text already typed there.
    enum class OnPress { kKeepText, kClearText };

    NumberBox(GameWindowBase& owner, EditBox& box, Area area, OnPress onPress = OnPress::kKeepText);
    ~NumberBox();
    NumberBox(const NumberBox&) = delete;
    NumberBox& operator=(const NumberBox&) = delete;

    // Whether the window-local point lies inside the box's area.
    bool Contains(int lx, int ly) const;
    // The box takes the keyboard from a press at the window-local point.
    void TakeKeyboard(uint32_t keyState, int lx, int ly);
    // The box takes the keyboard without a press, as a window that opens on it.
    void Focus();

    // The buttons the mouse finds, the close button first.
    void SetButtons(std::initializer_list<ImageButton*> buttons);
    void GiveKeyboardBack();
    // The typed amount when it lies in low .. high; otherwise false after the notice
    // (emptyNotice for an empty box).
    bool Typed(long long low, long long high, const char* emptyNotice, long long& amount) const;

    int LButtonDown(uint32_t keyState, PackedPoint point);
    int LButtonUp(uint32_t keyState, PackedPoint point);
    int MouseMove(uint32_t keyState, PackedPoint point);
    int RButtonDown(PackedPoint point);

    // The box, the buttons (a disabled one dimmed) and the title centred over the header.
    void DrawControls(WCanvas* canvas, const char* title);

private:
    ImageButton* ButtonAt(int px, int py) const;

    GameWindowBase& owner_;
    EditBox& box_;
    Area area_;
    OnPress onPress_;
    std::vector<ImageButton*> buttons_;
};
