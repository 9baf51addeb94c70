#include "ui/buttonctrl.h"

#include <SDL.h>

#include "app/tcimage.h"
#include "engine/wcanvas.h"
#include "ui/gamewindow.h"

ControlTooltipFn ControlTooltipHook = nullptr;

namespace {

int32_t KeyboardModifierBits() {
    SDL_Keymod mod = SDL_GetModState();
    int32_t bits = 0;
    if (mod & KMOD_LSHIFT) bits |= 1;
    if (mod & KMOD_RSHIFT) bits |= 2;
    if (mod & KMOD_LCTRL) bits |= 4;
    if (mod & KMOD_RCTRL) bits |= 8;
    return bits;
}

ModifierBitsFn g_modifierSource = KeyboardModifierBits;

}  // namespace

void SetKeyBindingModifierSource(ModifierBitsFn fn) { g_modifierSource = fn != nullptr ? fn : KeyboardModifierBits; }

KeyBinding::KeyBinding(uint32_t key, uint32_t keyData, void* target, void* value)
    : key_(key), target_(target), value_(value) {
    modifiers_ = g_modifierSource();
    if (keyData & (1u << 29)) modifiers_ |= 8;
}

KeyBinding::KeyBinding(void* target, void* value) : target_(target), value_(value) {}

KeyBinding* KeyBinding::FromKeyEvent(uint32_t key, uint32_t keyData) {
    return new KeyBinding(key, keyData, nullptr, nullptr);
}

bool KeyBinding::Matches(const KeyBinding& other) const {
    return key_ == other.key_ && modifiers_ == other.modifiers_;
}

bool KeyBinding::Dispatch(uint32_t key, uint32_t keyData) {
    KeyBinding event(key, keyData, nullptr, nullptr);
    if (!Matches(event)) return false;
    bool called = false;
    if (value_ != nullptr && slot.Get() != nullptr) called |= slot.Invoke(value_);
    if (target_ != nullptr && member.Get() != nullptr) called |= member.Invoke(target_);
    return called;
}

ButtonCtrl::ButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {}

ButtonCtrl::~ButtonCtrl() { delete hotkey_; }

void ButtonCtrl::SetHotkey(const KeyBinding* binding) {
    KeyBinding* copy = binding != nullptr ? new KeyBinding(*binding) : nullptr;
    delete hotkey_;
    hotkey_ = copy;
}

void ButtonCtrl::SetTooltip(const char* text) { CopyBounded(tooltip_, text, sizeof tooltip_, sizeof tooltip_); }

int ButtonCtrl::OnMouseMove(uint32_t, PackedPoint point) {
    int hit = Hit(point);
    if (hit && ControlTooltipHook != nullptr) {
        int ox = rect.owner != nullptr ? rect.owner->x : 0, oy = rect.owner != nullptr ? rect.owner->y : 0;
        uint32_t at = (static_cast<uint32_t>(oy + rect.y) << 16) + (static_cast<uint32_t>(ox + rect.x) & 0xFFFF);
        ControlTooltipHook(tooltip_, at);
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
    int frame = !enabled_ ? 3 : captured_ ? 2 : hover_ ? 1 : 0;
    slot.SetFrame(frame);
    FrameSprite* f = anim->Frame(slot.GetFrame());
    if (f == nullptr) return 0;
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
