#pragma once
#include <cstdint>
#include <memory>

#include "ui/buttonctrl.h"
#include "ui/container.h"
#include "ui/listctrl.h"
#include "ui/scrollbar.h"

class TcaAnimation;

// A drop-down selector: the selected text over an animated field background, an arrow
// that opens and closes a list below the field, and a scroll bar beside the list.
// Choosing a row shows its text (at most 19 bytes, never half a character), reports the
// row to the owner window and closes the list.
class ComboBoxCtrl : public ControlContainer {
public:
    static constexpr int kTextSize = 20;
    static constexpr int kBarWidth = 112;

    ComboBoxCtrl(GameWindowBase* owner, int x, int y, int w, int h, const char* arrowImage,
                 const char* fieldBackground, const char* listBackground, const char* thumbImage, ControlNode* parent,
                 uint32_t style);
    ~ComboBoxCtrl() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    int Refresh(int) override { return 0; }

    // Cut to 19 bytes, never inside a double-byte character.
    void SetText(const char* text);
    const char* GetText() const { return text_; }
    void SetTextColor(uint32_t rgb);
    void AddItem(const char* text);
    void RemoveItem(int row);
    void SetActive(bool on);
    bool IsActive() const { return active_ != 0; }
    void ShowList(bool on);
    bool IsListShown() const { return list_->IsShown(); }
    void SetWidth(int w);
    void LoadBackground(const char* path);
    int LoadListBackground(const char* path);
    int Layout();
    // The owner's member to call with (0, row) after a choice (function and adjustment
    // as CallbackHolder keeps them).
    void SetSelectCallback(UiCallbackFn fn, intptr_t adjustment) { select_.Set(fn, adjustment); }

    void OnArrow();
    void OnListEvent(int kind, int row);
    void OnScroll(int position);

    ListCtrl* GetList() const { return list_.get(); }
    FileImageButtonCtrl* GetArrow() const { return arrow_.get(); }
    ScrollBar* GetScrollBar() const { return scroll_.get(); }
    int GetFramesPerPicture() const { return framesPerPicture_; }
    void SetFramesPerPicture(int n) { framesPerPicture_ = n > 0 ? n : 1; }

    // The tick shared by every combo box's field animation.
    static int Tick();
    static void SetTick(int t);

private:
    static void ArrowThunk(void* node, int, int);
    static void ListThunk(void* node, int kind, int row);
    static void ScrollThunk(void* object, int position, int);

    CallbackHolder select_;
    std::unique_ptr<ListCtrl> list_;
    std::unique_ptr<FileImageButtonCtrl> arrow_;
    std::unique_ptr<ScrollBar> scroll_;
    std::unique_ptr<TcaAnimation> background_;
    uint8_t active_ = 1;
    int32_t framesPerPicture_ = 4;
    uint32_t colour_ = 0xFFFFFF;
    char text_[kTextSize] = {};
};
