#pragma once
#include <cstdint>
#include <memory>

#include "ui/buttonctrl.h"
#include "ui/container.h"
#include "ui/editctrl.h"
#include "ui/windowpos.h"

class WFont;

// A numeric field between a down and an up arrow. The value stays within the minimum and
// the maximum when stepped; each arrow is enabled only while the value can move its way;
// a held arrow repeats; the parent hears of every step through the change callback.
//
// Style bits choose the layout (the first present in this order): 0x1, 0x2, 0x10, 0x4,
// 0x8, 0x20, 0x80, 0x40, 0x200, 0x100.
class SpinBoxCtrl : public ControlContainer {
public:
    // Draws while held before the first repeat; then every second draw steps.
    static constexpr int kRepeatDelay = 33;

    SpinBoxCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style, int minimum,
                int maximum, const char* upImage, const char* downImage, WFont* font);
    ~SpinBoxCtrl() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    int OnKeyDown(uint32_t key, uint32_t keyData) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    void SetAcceptsKeys(bool on) override;
    // Refresh: SyncValue(how != 0).
    int Refresh(int how) override { return SyncValue(how != 0); }

    // true: the value from the field ("atoi", lowered to the maximum) and the field
    // rewritten; false: the field shows the value.
    int SyncValue(bool fromEdit);
    int Increment();
    int Decrement();
    void UpdateButtons();
    void Layout();

    void SetMin(int v);
    void SetMax(int v);
    int GetMin() const { return minimum_; }
    int GetMax() const { return maximum_; }
    // The field shows it at once, so that a step before the next draw starts from it.
    void SetValue(int v) {
        value_ = v;
        SyncValue(false);
    }
    int GetValue() const { return value_; }
    void SetFont(WFont* font);
    void SetTextColor(uint32_t rgb);
    void SetUpImage(const char* path);
    void SetDownImage(const char* path);
    EditCtrl* GetEditCtrl() const { return edit_.get(); }
    FileImageButtonCtrl* GetUpButton() const { return up_.get(); }
    FileImageButtonCtrl* GetDownButton() const { return down_.get(); }
    CallbackSlot& ChangeCallback() { return change_; }
    bool IsHeld() const { return held_ != 0; }
    int GetRepeatCounter() const { return repeat_; }

private:
    static void UpThunk(void* node, int, int);
    static void DownThunk(void* node, int, int);
    bool Inside(PackedPoint point) const;
    void Record(uint32_t msg, PackedPoint point);
    void Step(int delta);

    WindowPosMemo memo_;
    CallbackSlot change_;
    int32_t minimum_, maximum_, value_ = 0;
    int32_t repeat_ = 0;
    uint8_t held_ = 0;
    uint32_t lastMsg_ = 0;
    PackedPoint lastPoint_ = 0;
    std::unique_ptr<EditCtrl> edit_;
    std::unique_ptr<FileImageButtonCtrl> up_;
    std::unique_ptr<FileImageButtonCtrl> down_;
};
