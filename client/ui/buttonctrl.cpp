/*
 * Implements the press, release and hotkey handling of button controls and draws the picture
 * variants. A press inside the button sets a flag, and the release runs the callbacks if that flag
 * is set and the pointer is still inside; left and right buttons have separate flags. A hotkey
 * compares a key event with a stored key and modifier set, then calls its own callbacks. The
 * picture variants differ in where their animation comes from and share one Draw, which picks the
 * frame from the control's state.
 */
#include "ui/buttonctrl.h"

#include "core/tcimage.h"
#include "engine/wapp.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "ui/gamescreenparts.h"
#include "ui/gamewindow.h"

namespace {

// Left shift 1, right shift 2, left control 4, right control 8.
int32_t KeyboardModifierBits() {
    // GetKeyState returns a negative value while the key is down.
    int32_t bits = 0;
    if (GetKeyState(VK_LSHIFT) < 0) bits |= 1;
    if (GetKeyState(VK_RSHIFT) < 0) bits |= 2;
    if (GetKeyState(VK_LCONTROL) < 0) bits |= 4;
    if (GetKeyState(VK_RCONTROL) < 0) bits |= 8;
    return bits;
}

}  // namespace

KeyBinding::KeyBinding(uint32_t key, uint32_t keyData, void* target, void* value)
    : key_(key), target_(target), value_(value) {
    // The modifiers come from the keyboard state at construction, not from the event, so build the
    // binding while the key message is being handled.
    modifiers_ = KeyboardModifierBits();
    // Bit 29 is set while Alt is held. Alt shares bit 8 with right Ctrl, so a binding cannot tell
    // them apart.
    if (keyData & (1u << 29)) modifiers_ |= 8;
}

KeyBinding::KeyBinding(void* target, void* value) : target_(target), value_(value) {}

std::unique_ptr<KeyBinding> KeyBinding::FromKeyEvent(uint32_t key, uint32_t keyData) {
    return std::make_unique<KeyBinding>(key, keyData, nullptr, nullptr);
}

// The modifiers must be equal, not just included: a binding for left Shift (1) fails with right
// Shift (2) or with left Shift and left Ctrl (5).
bool KeyBinding::Matches(const KeyBinding& other) const {
    return key_ == other.key_ && modifiers_ == other.modifiers_;
}

bool KeyBinding::Dispatch(uint32_t key, uint32_t keyData) {
    KeyBinding event(key, keyData, nullptr, nullptr);
    if (!Matches(event)) return false;
    bool called = false;
    // Each callback needs both its function and its object. When both are set, both run, slot
    // first.
    if (value_ != nullptr && slot.Get() != nullptr) called |= slot.Invoke(value_);
    if (target_ != nullptr && member.Get() != nullptr) called |= member.Invoke(target_);
    return called;
}

ButtonCtrl::ButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {}

ButtonCtrl::~ButtonCtrl() = default;

void ButtonCtrl::SetHotkey(const KeyBinding* binding) {
    // The button owns a copy, so later changes to the caller's binding have no effect. The copy is
    // a plain KeyBinding, without the overrides of a derived class. Null removes the hotkey.
    hotkey_ = binding != nullptr ? std::make_unique<KeyBinding>(*binding) : nullptr;
}

void ButtonCtrl::SetTooltip(const char* text) { CopyBounded(tooltip_, text, sizeof tooltip_, sizeof tooltip_); }

int ButtonCtrl::OnMouseMove(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    if (hit) {
        int ox = rect.owner != nullptr ? rect.owner->x : 0, oy = rect.owner != nullptr ? rect.owner->y : 0;
        // The hint sits 25 pixels below the control's top-left corner.
        ShowGameTooltip(tooltip_, ox + rect.x, oy + rect.y + 25);
    }
    return hit;
}

int ButtonCtrl::OnLButtonDown(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    if (hit) {
        captured_ = 1;
        pressed_ = 1;
    }
    return hit;
}

int ButtonCtrl::OnLButtonUp(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    // Releasing outside cancels the click. The flags are cleared after the callbacks, so a
    // callback must not delete this button.
    if (hit && captured_) {
        if (rect.owner != nullptr) ownerCallback_.Invoke(rect.owner);
        if (parent_ != nullptr) parentCallback_.Invoke(parent_);
    }
    if (captured_) {
        captured_ = 0;
        pressed_ = 0;
    }
    return hit;
}

int ButtonCtrl::OnChar(uint32_t ch, uint32_t keyData) {
    return hotkey_ != nullptr ? (hotkey_->Dispatch(ch, keyData) ? 1 : 0) : 0;
}

// Uses its own flag but shares pressed_ with the left button. Draw goes by captured_, so a right
// press does not show the held frame.
bool ButtonCtrl::OnRButtonDown(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    if (hit) {
        rightPressed_ = 1;
        pressed_ = 1;
    }
    return hit != 0;
}

bool ButtonCtrl::OnRButtonUp(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    if (hit && rightPressed_) {
        if (rect.owner != nullptr) rightClick_.Invoke(rect.owner);
        if (parent_ != nullptr) extra_.Invoke(parent_);
    }
    if (rightPressed_) {
        rightPressed_ = 0;
        pressed_ = 0;
    }
    return hit != 0;
}

int ImageButtonCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    FrameSlot& slot = Frames();
    TcaAnimation* anim = slot.GetAnimation();
    if (!visible_ || anim == nullptr || anim->frameCount <= 0 || canvas == nullptr) return 0;
    const int X = GetScreenX(), Y = GetScreenY();
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(X, Y);
    // Disabled wins over held, and held over hover.
    int frame = !enabled_ ? 3 : captured_ ? 2 : hover_ ? 1 : 0;
    slot.SetFrame(frame);
    FrameSprite* f = anim->Frame(slot.GetFrame());
    if (f == nullptr) return 0;
    // The alpha is stored in the frame itself, so it is set before each draw and limited to
    // 0..255.
    f->SetUserData(static_cast<uint32_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    canvas->SetPos(X, Y)->Draw(f, mode);
    return 1;
}

FileImageButtonCtrl::FileImageButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* path,
                                         ControlNode* parent, uint32_t style)
    : ImageButtonCtrl(owner, x, y, w, h, parent, style) {
    SetImage(path);
}

void FileImageButtonCtrl::SetImage(const char* path) {
    rect.dirty = 1;
    slot_.Load(path);
    // A loaded picture replaces the given size; without a usable one the rectangle stays as it
    // was.
    if (TcaAnimation* a = slot_.GetAnimation(); a != nullptr && a->frameCount > 0 && a->width > 0) {
        rect.width = a->width;
        rect.height = a->height;
    }
}

SharedImageButtonCtrl::SharedImageButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h,
                                             TcaAnimation* animation, ControlNode* parent, uint32_t style)
    : ImageButtonCtrl(owner, x, y, w, h, parent, style) {
    SetAnimation(animation);
}

void SharedImageButtonCtrl::SetAnimation(TcaAnimation* animation) {
    rect.dirty = 1;
    slot_.Set(animation);
    if (animation != nullptr && animation->frameCount > 0 && animation->width > 0) {
        rect.width = animation->width;
        rect.height = animation->height;
    }
}
