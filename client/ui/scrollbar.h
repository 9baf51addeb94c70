#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "ui/control.h"
#include "ui/widget.h"

class WCanvas;
class GameWindowBase;

// The scroll bar of the control hierarchy: a thumb dragged or paged along the control's
// rectangle (the track) maps onto a position 0 .. range - 1. The thumb image has three
// frames: 1 the start cap, 0 the middle piece repeated along the thumb, 2 the end cap.
//
// Callbacks take (position, thumb offset): the change callback is called on the owner
// window + its adjustment (or on the object given by SetChangeTarget) after every thumb
// change; the parent callback (the CallbackSlot base) on the parent node after every
// MoveThumbTo; the control's click callback on the owner window with (0, 0) after every
// press the bar took.
class ScrollBar : public Control, public TcaAnimationSlot, public CallbackSlot {
public:
    enum : uint32_t { kHorizontal = 1, kVertical = 2, kHidden = 4 };

    ScrollBar(GameWindowBase* owner, int x, int y, int w, int h, const char* thumbPath, uint32_t style,
              ControlNode* parent);
    ~ScrollBar() override;

    // The orientation is fixed at construction.
    int SetStyle(uint32_t bits, int op) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int Paint(WCanvas* canvas) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;

    virtual void SetPos(int p);
    virtual void SetRange(int n);
    // A move the program makes itself (a list that scrolled on its own puts its bar where
    // it is) does not call the change callback: while a Quiet lives, no change reaches it.
    class Quiet {
    public:
        explicit Quiet(ScrollBar& bar) : bar_(bar), was_(bar.quiet_) { bar.quiet_ = true; }
        ~Quiet() { bar_.quiet_ = was_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        ScrollBar& bar_;
        bool was_;
    };
    void SetPosQuietly(int p);
    // The range, when it differs, and the position, without the change callback.
    void MoveQuietly(int range, int position);
    virtual void SetThumbLength(int len);
    // Puts the thumb at a local coordinate along the bar's axis; 1, or 0 when the bar is
    // disabled, cannot move or has no orientation.
    virtual int MoveThumbTo(uint32_t keyState, int x, int y);
    virtual void RecalcThumb();
    // The thumb image; a failed load keeps the old one.
    void Load(const char* path) override { LoadThumb(path); }
    void LoadThumb(const char* path);

    // A null function is ignored (result 0); otherwise the adjustment is returned.
    intptr_t SetChangeCallback(UiCallbackFn fn, intptr_t ownerOffset);
    UiCallbackFn GetChangeCallback() const { return changeFn_; }
    intptr_t GetChangeOffset() const { return changeOffset_; }
    // Calls the change callback on this object instead of the owner window (controls that
    // own their bar, such as the tree).
    void SetChangeTarget(void* object) { changeTarget_ = object; }
    void SetParentCallback(UiCallbackFn fn) { CallbackSlot::Set(fn); }

    // The position the thumb stands for (also stored): range x offset / travel.
    int PosFromThumb();
    int GetPos() const { return position_; }
    int GetRange() const { return range_; }
    int GetThumbOffset() const;
    int GetScale() const { return scale_; }
    void SetScale(int s);
    int GetThumbLength() const { return thumbLength_; }
    int GetTravel() const { return travel_; }
    void SetTravel(int t);
    int GetPageStep() const { return pageStep_; }
    void SetPageStep(int n) {
        if (n > 0) pageStep_ = n;
    }
    int GetStepCount() const { return stepCount_; }
    void SetStepCount(int n);
    bool IsDragging() const { return dragging_ != 0; }
    bool IsHorizontal() const { return (style_ & kHorizontal) != 0; }
    bool IsVertical() const { return (style_ & kVertical) != 0 && !IsHorizontal(); }

protected:
    void SetThumbOffset(int t);
    void SetThumbX(int t) { SetThumbAxis(thumbX_, t, true); }
    void SetThumbY(int t) { SetThumbAxis(thumbY_, t, false); }
    void SetThumbAxis(int32_t& offset, int t, bool horizontal);
    void NotifyChange();
    int ImageSize() const;   // 0 without an image
    int TrackLength() const;

    int32_t thumbX_ = 0, thumbY_ = 0;
    int32_t travel_ = 0;
    int32_t pageStep_ = 1;
    int32_t stepCount_ = 10;
    uint8_t dragging_ = 0;
    int32_t range_ = 0;
    int32_t position_ = 0;
    int32_t thumbLength_ = 0;
    int32_t scale_ = 768;  // travel per position in 1/256 pixel
    UiCallbackFn changeFn_ = nullptr;
    intptr_t changeOffset_ = 0;
    void* changeTarget_ = nullptr;
    bool quiet_ = false;
    int32_t dragX_ = 0, dragY_ = 0;
};

// An old-style slider for a value 0 .. maximum with an animated thumb and an optional
// animated track. The owner does the hit test and forwards every release.
class SliderBar {
public:
    SliderBar(GameWindowBase* owner, int x, int y, int w, int h, bool horizontal);
    ~SliderBar();
    SliderBar(const SliderBar&) = delete;
    SliderBar& operator=(const SliderBar&) = delete;

    bool LoadThumb(const char* path);
    bool LoadTrack(const char* path);
    void SetMax(int m) { maximum = m < 0 ? 0 : m; }
    void SetValue(int v);
    // A move the program makes itself (a dialog emptied or reset): the thumb moves, the
    // change callback is not called.
    void SetValueQuietly(int v);
    void SetValueFromOffset(int a);
    void Draw(WCanvas* canvas);
    int OnLButtonDown(uint32_t keyState, PackedPoint point);
    int OnLButtonUp(uint32_t keyState, PackedPoint point);
    int OnMouseMove(uint32_t keyState, PackedPoint point);

    WidgetRect rect;
    int32_t value = 0;
    int32_t maximum = 0;
    std::unique_ptr<TcaAnimation> track;
    std::unique_ptr<TcaAnimation> thumb;
    // Called as changeFn (owner window + changeOffset, value, maximum).
    UiCallbackFn changeFn = nullptr;
    intptr_t changeOffset = 0;
    uint8_t dragging = 0;
    uint8_t shown = 1;
    uint8_t horizontal;
    int32_t thumbX = 0, thumbY = 0;
    int32_t thumbCounter = 0, trackCounter = 0;
    int32_t thumbDivisor = 1, trackDivisor = 1;

private:
    int Left() const;
    int Top() const;
};

// A minimal vertical slider with a thumb image, in surface coordinates.
class VThumbSlider {
public:
    VThumbSlider(GameWindowBase* owner, int x, int y, int w, int h, const char* thumbPath);
    VThumbSlider(const VThumbSlider&) = delete;
    VThumbSlider& operator=(const VThumbSlider&) = delete;

    void LoadThumb(const char* path);
    void SetMax(int m);
    // Reports the value; the thumb does not move.
    void SetValue(int v);
    int ValueFromOffset(int o) const;
    bool OnLButtonDown(uint32_t keyState, PackedPoint point);
    bool OnMouseMove(uint32_t keyState, PackedPoint point);
    bool OnLButtonUp(uint32_t keyState, PackedPoint point);
    void Draw(WCanvas* canvas);

    int32_t x, y, width, height;
    int32_t thumbX = 0, thumbY = 0, thumbWidth = 0, thumbHeight = 0;
    uint8_t dragging = 0;
    TcaAnimation thumb;
    int32_t value = 0, maximum = 0;
    GameWindowBase* owner;
    // Called as changeFn (owner + changeOffset, value, maximum).
    UiCallbackFn changeFn = nullptr;
    intptr_t changeOffset = 0;

private:
    bool OnTrack(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};
