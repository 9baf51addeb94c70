#pragma once
#include <cstdint>
#include <memory>

#include "ui/control.h"

class TcaAnimation;

// A key combination with two callbacks. Modifier bits: 1 left Shift, 2 right Shift,
// 4 left Ctrl, 8 right Ctrl or Alt (bit 29 of the key data).
class KeyBinding {
public:
    KeyBinding(uint32_t key, uint32_t keyData, void* target, void* value);
    KeyBinding(void* target, void* value);
    virtual ~KeyBinding() = default;
    KeyBinding(const KeyBinding&) = default;
    KeyBinding& operator=(const KeyBinding&) = default;

    static std::unique_ptr<KeyBinding> FromKeyEvent(uint32_t key, uint32_t keyData);
    // Calls the callbacks when the event matches; true when one was called.
    virtual bool Dispatch(uint32_t key, uint32_t keyData);
    virtual bool Matches(const KeyBinding& other) const;

    uint32_t GetKey() const { return key_; }
    void SetKey(uint32_t k) { key_ = k; }
    int32_t GetModifiers() const { return modifiers_; }
    void SetModifiers(int32_t m) { modifiers_ = m; }
    void* GetTarget() const { return target_; }
    void SetTarget(void* t) { target_ = t; }
    void* GetValue() const { return value_; }
    void SetValue(void* v) { value_ = v; }

    CallbackHolder member;  // called on target + adjustment
    CallbackSlot slot;      // called on value

private:
    uint32_t key_ = 0;
    int32_t modifiers_ = 0;
    void* target_ = nullptr;
    void* value_ = nullptr;
};



// The abstract button control: left-click owner and parent callbacks, a right-button
// part, an optional hotkey and a short tooltip.
class ButtonCtrl : public Control, public CallbackInterface {
public:
    ButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ButtonCtrl() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    bool OnRButtonUp(uint32_t msg, PackedPoint point) override;
    bool OnRButtonDown(uint32_t msg, PackedPoint point) override;

    void SetState(int s) {
        pressed_ = s;
        rect.dirty = 1;
    }
    int GetState() const { return pressed_; }
    void SetHotkey(const KeyBinding* binding);
    KeyBinding* GetHotkey() const { return hotkey_.get(); }
    void SetTooltip(const char* text);
    const char* GetTooltip() const { return tooltip_; }
    void SetOwnerCallback(UiCallbackFn fn, intptr_t adjustment) { ownerCallback_.Set(fn, adjustment); }
    void SetParentCallback(UiCallbackFn fn) { parentCallback_.Set(fn); }

protected:
    int Hit(PackedPoint point) { return HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY()); }

    CallbackHolder ownerCallback_;
    CallbackSlot parentCallback_;
    std::unique_ptr<KeyBinding> hotkey_;
    int32_t pressed_ = 0;
    char tooltip_[24] = {};
};

// A button drawn from a TCA animation: frames normal, hover, held, disabled.
class ImageButtonCtrl : public ButtonCtrl {
public:
    using ButtonCtrl::ButtonCtrl;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    int Paint(WCanvas* canvas) override { return Draw(canvas, drawMode_, alpha_); }
    virtual FrameSlot& Frames() = 0;
};

class FileImageButtonCtrl : public ImageButtonCtrl {
public:
    FileImageButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* path, ControlNode* parent,
                        uint32_t style);
    void SetImage(const char* path);
    FrameSlot& Frames() override { return slot_; }

private:
    TcaAnimationSlot slot_;
};

class SharedImageButtonCtrl : public ImageButtonCtrl {
public:
    SharedImageButtonCtrl(GameWindowBase* owner, int x, int y, int w, int h, TcaAnimation* animation,
                          ControlNode* parent, uint32_t style);
    void SetAnimation(TcaAnimation* animation);
    FrameSlot& Frames() override { return slot_; }

private:
    SharedAnimationSlot slot_;
};
