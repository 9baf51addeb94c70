/*
 * Passes events down to the children and falls back on the container's own area for the pointer. A
 * hidden or disabled container stops pointer and key events before any child sees them, while
 * drawing depends on visibility alone.
 */
#include "ui/container.h"

// ---- ControlContainer ----

ControlContainer::ControlContainer(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent,
                                   uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {}

ControlContainer::~ControlContainer() = default;

// Returns the first non-zero child result unchanged. The container's own hit test, which also
// updates its hover state, runs only when no child took the event; it needs local coordinates,
// hence the subtraction.
template <class Fn>
int ControlContainer::Pointer(PackedPoint point, Fn fn) {
    if (!IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = fn(c); r != 0) return r;
    }
    return HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY());
}

int ControlContainer::OnMouseMove(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnMouseMove(msg, point); });
}
int ControlContainer::OnLButtonUp(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnLButtonUp(msg, point); });
}
int ControlContainer::OnLButtonDown(uint32_t msg, PackedPoint point) {
    return Pointer(point, [&](Control* c) { return c->OnLButtonDown(msg, point); });
}

int ControlContainer::OnChar(uint32_t ch, uint32_t keyData) {
    // Keys are off until SetAcceptsKeys(true), so a new container passes none to its children.
    if (!acceptsKeys_ || !IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = c->OnChar(ch, keyData); r != 0) return r;
    }
    return 0;
}

int ControlContainer::OnKeyDown(uint32_t key, uint32_t keyData) {
    if (!acceptsKeys_ || !IsVisible() || !IsEnabled()) return 0;
    for (Control* c : children_) {
        if (c == nullptr) continue;
        if (int r = c->OnKeyDown(key, keyData); r != 0) return r;
    }
    return 0;
}

// The children's results are dropped, and the return is 0 whether or not anything was drawn.
int ControlContainer::Draw(WCanvas* canvas, int mode, int alpha) {
    if (!IsVisible()) return 0;
    for (Control* c : children_) {
        if (c != nullptr) c->Draw(canvas, mode, alpha);
    }
    return 0;
}
