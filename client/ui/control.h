#pragma once
#include <cstdint>
#include <memory>

#include "ui/widget.h"

class WCanvas;
class GameWindowBase;
class TcbImage;
class TcaAnimation;

// A callback: a plain function called on an object with two integers (both 0 from the
// toolkit). Member functions of windows and controls are reached through the thunks
// below, so a holder stores a function and an adjustment added to the object's address.
using UiCallbackFn = void (*)(void* object, int a, int b);

// The thunk of a member function of a window class C (derived from GameWindowBase): the
// object passed is the owner window.
template <class C, void (C::*Method)(int, int)>
void WindowThunk(void* object, int a, int b) {
    (static_cast<C*>(static_cast<GameWindowBase*>(object))->*Method)(a, b);
}

class ControlNode;
// The same for a member of a node class C (a parent control).
template <class C, void (C::*Method)(int, int)>
void NodeThunk(void* object, int a, int b) {
    (static_cast<C*>(static_cast<ControlNode*>(object))->*Method)(a, b);
}

// A member function of the owner window, with its this-adjustment.
class CallbackHolder {
public:
    void Set(UiCallbackFn fn, intptr_t adjustment) {
        fn_ = fn;
        adjustment_ = adjustment;
    }
    UiCallbackFn Get() const { return fn_; }
    intptr_t Adjustment() const { return adjustment_; }
    void Clear() { Set(nullptr, 0); }
    // Calls the function on base + adjustment with (0, 0); false when there is no
    // function or no object.
    bool Invoke(void* base) const;

private:
    UiCallbackFn fn_ = nullptr;
    intptr_t adjustment_ = 0;
};

// One function called on the object its user names.
class CallbackSlot {
public:
    void Set(UiCallbackFn fn) { fn_ = fn; }
    UiCallbackFn Get() const { return fn_; }
    bool Invoke(void* object) const;

private:
    UiCallbackFn fn_ = nullptr;
};

// The right-button part of a button control.
class CallbackInterface {
public:
    virtual ~CallbackInterface() = default;
    virtual bool OnRButtonUp(uint32_t msg, PackedPoint point) = 0;
    virtual bool OnRButtonDown(uint32_t msg, PackedPoint point) = 0;

    void Set(UiCallbackFn fn, intptr_t adjustment) { rightClick_.Set(fn, adjustment); }
    const CallbackHolder& Get() const { return rightClick_; }
    void SetExtra(UiCallbackFn fn) { extra_.Set(fn); }
    UiCallbackFn GetExtra() const { return extra_.Get(); }

protected:
    CallbackHolder rightClick_;
    CallbackSlot extra_;
    uint8_t rightPressed_ = 0;
};

// An abstract node that knows its parent. The parent does not own.
class ControlNode {
public:
    explicit ControlNode(ControlNode* parent = nullptr) : parent_(parent) {}
    virtual ~ControlNode();
    ControlNode(const ControlNode&) = delete;
    ControlNode& operator=(const ControlNode&) = delete;

    virtual int GetWindowX() const = 0;
    virtual int GetWindowY() const = 0;
    virtual int GetScreenX() const = 0;
    virtual int GetScreenY() const = 0;
    // A null node leaves the old parent.
    virtual void SetParent(ControlNode* node) {
        if (node != nullptr) parent_ = node;
    }
    ControlNode* GetParent() const { return parent_; }

protected:
    ControlNode* parent_;
};

// The base of the newer controls: nested, hit-tested in screen coordinates, reporting
// whether they consumed an event (non-zero).
class Control : public ControlNode {
public:
    enum StyleOp { kStyleSet = 1, kStyleOr = 2, kStyleAnd = 4 };

    Control(GameWindowBase* owner, int x, int y, int w, int h, uint32_t style, ControlNode* parent);
    ~Control() override;

    int GetWindowX() const override;
    int GetWindowY() const override;
    int GetScreenX() const override;
    int GetScreenY() const override;
    virtual int SetStyle(uint32_t bits, int op);
    virtual void SetCallback(UiCallbackFn fn, intptr_t adjustment);
    virtual int OnMouseMove(uint32_t msg, PackedPoint point);
    virtual int OnLButtonUp(uint32_t msg, PackedPoint point);
    virtual int OnLButtonDown(uint32_t msg, PackedPoint point);
    virtual int OnChar(uint32_t ch, uint32_t keyData);
    virtual int OnKeyDown(uint32_t key, uint32_t keyData);
    virtual int Paint(WCanvas* canvas);
    virtual int Draw(WCanvas* canvas, int mode, int alpha) = 0;
    virtual int HitTestLocal(int lx, int ly);
    virtual int HitTestScreen(uint32_t msg, PackedPoint point);

    uint32_t GetStyle() const { return style_; }
    void SetEnabled(bool on) {
        enabled_ = on ? 1 : 0;
        rect.dirty = 1;
    }
    bool IsEnabled() const { return enabled_ != 0; }
    void SetHover(bool on) { hover_ = on ? 1 : 0; }
    bool IsHover() const { return hover_ != 0; }
    void SetVisible(bool on) {
        visible_ = on ? 1 : 0;
        rect.dirty = 1;
    }
    bool IsVisible() const { return visible_ != 0; }
    bool IsCaptured() const { return captured_ != 0; }
    const CallbackHolder& GetCallback() const { return callback_; }
    int GetDrawMode() const { return drawMode_; }
    void SetDrawMode(int mode) {
        drawMode_ = mode;
        rect.dirty = 1;
    }
    int GetAlpha() const { return alpha_; }
    void SetAlpha(int a);
    // The shared setter the windows' buttons use: the redraw word becomes 1 or 0.
    void SetRedrawFlag(bool on) { rect.dirty = on ? 1 : 0; }
    GameWindowBase* GetOwner() const { return rect.owner; }

    WidgetRect rect;  // x, y relative to the parent (or the owner window at the top)

protected:
    uint8_t captured_ = 0;
    uint32_t style_;
    uint8_t hover_ = 0;
    uint8_t visible_ = 1;
    int32_t drawMode_ = 0;
    int32_t alpha_ = 255;
    CallbackHolder callback_;
    uint8_t enabled_ = 1;
};

// ---- image and value holders ----

class TcbImageSlot {
public:
    explicit TcbImageSlot(const char* path = nullptr);
    virtual ~TcbImageSlot();
    // Replaces the held image only when the new one loads.
    virtual void Load(const char* path);
    TcbImage* GetImage() const { return image_.get(); }

private:
    std::unique_ptr<TcbImage> image_;
};

class FrameSlot {
public:
    virtual ~FrameSlot() = default;
    TcaAnimation* GetAnimation() const { return animation_; }
    int GetFrame();
    void SetFrame(int i);

protected:
    TcaAnimation* animation_ = nullptr;
    int32_t frame_ = 0;
};

// Owns its animation.
class TcaAnimationSlot : public FrameSlot {
public:
    explicit TcaAnimationSlot(const char* path = nullptr);
    ~TcaAnimationSlot() override;
    virtual void Load(const char* path);

private:
    std::unique_ptr<TcaAnimation> owned_;
};

// Refers to an animation owned elsewhere.
class SharedAnimationSlot : public FrameSlot {
public:
    explicit SharedAnimationSlot(TcaAnimation* animation = nullptr) { animation_ = animation; }
    virtual void Set(TcaAnimation* animation) {
        animation_ = animation;
        frame_ = 0;
    }
};

class ValueSlot {
public:
    virtual ~ValueSlot() = default;
    virtual void Set(intptr_t value) { value_ = value; }
    intptr_t Get() const { return value_; }

private:
    intptr_t value_ = 0;
};

// The application's record of the modifier keys.
struct KeyModifiers {
    uint8_t alt = 0, ctrl = 0, shift = 0;
    void Init() { alt = ctrl = shift = 0; }
    int OnKeyDown(uint32_t key, uint32_t keyData);
    int OnKeyUp(uint32_t key, uint32_t keyData);
};
// Whether the Alt key is down now (the item grids name their items while it is).
bool AltKeyHeld();
