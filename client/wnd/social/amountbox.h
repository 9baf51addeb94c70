#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

class WCanvas;

// The number box of the reward and merit windows with the buttons beside it: a press in
// the box gives it the keyboard, any other press gives the keyboard back; the buttons take
// presses, releases and hovers, and a right press off them hides the window.
class AmountBox {
public:
    // The box's area, window-local, its edges outside.
    struct Area {
        int left, top, right, bottom;
    };

    AmountBox(PackWindow& owner, EditBox& box, Area area);
    ~AmountBox();
    AmountBox(const AmountBox&) = delete;
    AmountBox& operator=(const AmountBox&) = delete;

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
    bool InBox(int lx, int ly) const;

    PackWindow& owner_;
    EditBox& box_;
    Area area_;
    std::vector<ImageButton*> buttons_;
};
