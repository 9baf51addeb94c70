/*
 * Gives controls their shared position, hit-test, style and callback behaviour, and implements the
 * small holders for images, animations and modifier keys. Positions are found by walking up the
 * parents, and the default mouse move turns screen coordinates into local ones with them before
 * the hit test. Changes that affect the look set rect.dirty. The image holders load into a fresh
 * object and swap it in only on success.
 */
#include "ui/control.h"

#include "core/tcimage.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "ui/gamewindow.h"

bool CallbackHolder::Invoke(void* base) const {
    if (fn_ == nullptr || base == nullptr) return false;
    // The adjustment counts bytes, so it is added to a char pointer.
    fn_(static_cast<char*>(base) + adjustment_, 0, 0);
    return true;
}

bool CallbackSlot::Invoke(void* object) const {
    if (fn_ == nullptr || object == nullptr) return false;
    fn_(object, 0, 0);
    return true;
}

ControlNode::~ControlNode() = default;

Control::Control(GameWindowBase* owner, int x, int y, int w, int h, uint32_t style, ControlNode* parent)
    : ControlNode(parent), style_(style) {
    // A width or height of zero or less becomes 1.
    rect.Init(owner, x, y, w > 0 ? w : 1, h > 0 ? h : 1);
}

Control::~Control() { callback_.Clear(); }

int Control::GetWindowX() const { return rect.x + (parent_ != nullptr ? parent_->GetWindowX() : 0); }
int Control::GetWindowY() const { return rect.y + (parent_ != nullptr ? parent_->GetWindowY() : 0); }
// The owner window's position is added once, by the topmost control; GetWindowX does the same walk
// without it.
int Control::GetScreenX() const {
    if (parent_ != nullptr) return rect.x + parent_->GetScreenX();
    return rect.x + (rect.owner != nullptr ? rect.owner->x : 0);
}
int Control::GetScreenY() const {
    if (parent_ != nullptr) return rect.y + parent_->GetScreenY();
    return rect.y + (rect.owner != nullptr ? rect.owner->y : 0);
}

int Control::SetStyle(uint32_t bits, int op) {
    switch (op) {
        case kStyleSet: style_ = bits; break;
        case kStyleOr: style_ |= bits; break;
        case kStyleAnd: style_ &= bits; break;
        default: break;
    }
    rect.dirty = 1;
    return 0;
}

void Control::SetCallback(UiCallbackFn fn, intptr_t adjustment) {
    // A null function is ignored, so this cannot remove a callback.
    if (fn != nullptr) callback_.Set(fn, adjustment);
}

int Control::OnMouseMove(uint32_t, PackedPoint point) {
    if (!enabled_ || !visible_) return 0;
    return HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY());
}

int Control::OnLButtonUp(uint32_t, PackedPoint) {
    // A hidden or disabled control keeps its captured state on a release. The result is 0 either
    // way, so the event counts as not consumed.
    if (enabled_ && visible_) captured_ = 0;
    return 0;
}

int Control::OnLButtonDown(uint32_t, PackedPoint) { return 0; }
int Control::OnChar(uint32_t, uint32_t) { return 0; }
int Control::OnKeyDown(uint32_t, uint32_t) { return 0; }
int Control::Paint(WCanvas*) { return 0; }

int Control::HitTestLocal(int lx, int ly) {
    // Cleared first, so that a miss or a disabled control ends without hover.
    hover_ = 0;
    if (!enabled_) return 0;
    // Both edges count: a width of 10 accepts lx from 0 to 10.
    if (lx >= 0 && lx <= rect.width && ly >= 0 && ly <= rect.height) {
        rect.dirty = 1;
        hover_ = 1;
        return 1;
    }
    return 0;
}

int Control::HitTestScreen(uint32_t, PackedPoint point) {
    return HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY());
}

void Control::SetAlpha(int a) {
    if (a >= 0 && a <= 255)
        alpha_ = a;
    else if (a < 0)
        alpha_ = 254 - static_cast<int>((-1LL - a) % 255);
    else
        alpha_ = a % 255;
    rect.dirty = 1;
}

// ---- holders ----

TcbImageSlot::TcbImageSlot(const char* path) {
    if (path != nullptr) Load(path);
}
TcbImageSlot::~TcbImageSlot() = default;

void TcbImageSlot::Load(const char* path) {
    if (path == nullptr) return;
    auto fresh = std::make_unique<TcbImage>();
    if (fresh->Load(path) == 0 && fresh->IsLoaded()) image_ = std::move(fresh);
}

int FrameSlot::GetFrame() {
    if (animation_ != nullptr && animation_->frameCount > 0 && animation_->frames != nullptr) return frame_;
    // Without a usable animation the stored frame is reset too, so an old index does not come back
    // with a later animation.
    frame_ = 0;
    return 0;
}

void FrameSlot::SetFrame(int i) {
    if (animation_ != nullptr && i >= 0 && i < animation_->frameCount) frame_ = i;
}

TcaAnimationSlot::TcaAnimationSlot(const char* path) {
    if (path != nullptr) Load(path);
}
TcaAnimationSlot::~TcaAnimationSlot() = default;

void TcaAnimationSlot::Load(const char* path) {
    if (path == nullptr) return;
    auto fresh = std::make_unique<TcaAnimation>();
    if (fresh->Load(path) == 0 && fresh->frameCount > 0) {
        owned_ = std::move(fresh);
        animation_ = owned_.get();
        // The old index could lie beyond the new animation's frame count.
        frame_ = 0;
    }
}

int KeyModifiers::OnKeyDown(uint32_t key, uint32_t) {
    // 16, 17 and 18 are the Windows virtual key codes of Shift, Ctrl and Alt.
    if (key == 16) shift = 1;
    if (key == 17) ctrl = 1;
    if (key == 18) alt = 1;
    return 0;
}

int KeyModifiers::OnKeyUp(uint32_t key, uint32_t) {
    if (key == 16) shift = 0;
    if (key == 17) ctrl = 0;
    if (key == 18) alt = 0;
    return 0;
}

// The high bit of GetKeyState's result means the key is down; the KeyModifiers record is not
// consulted.
bool AltKeyHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }
