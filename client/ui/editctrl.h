#pragma once
#include <cstdint>
#include <memory>

#include "ui/editbox.h"
#include "ui/textctrl.h"

// An EditBox in the Control hierarchy: a framed text shows the visible part of the inner
// box, and the colour pulses while it has the focus (the spin box's field).
class EditCtrl : public FramedTextCtrl, public ColorPulse {
public:
    // The display text holds any caret position (the inner box keeps 255 bytes).
    static constexpr int kDisplayCapacity = EditBox::kTextSize + 1;

    EditCtrl(GameWindowBase* owner, int x, int y, int w, int h, int limit, ControlNode* parent, uint32_t style,
             int buildSharedBases = 1);
    ~EditCtrl() override;

    virtual void SetWidth(int w);
    virtual void SetHeight(int h);
    // Bounded copy into the edit text; caret at its end.
    virtual int SetEditText(const char* text);
    // Copies the visible part of the edit text (up to the caret) into the display text.
    virtual void RefreshText();

    int SetStyle(uint32_t bits, int op) override { return TextCtrl::SetStyle(bits, op); }
    int OnMouseMove(uint32_t msg, PackedPoint point) override { return 0; }
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    int OnKeyDown(uint32_t key, uint32_t keyData) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    // The glyphs of the display text, with the underline of the character before the caret.
    int DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare, int first,
                  int last, int alpha, uint32_t colour) override;

    EditBoxNode* GetEdit() const { return edit_.get(); }
    int SetText(const char* text) { return TextCtrl::SetText(text); }
    void SetFocus(bool on);
    bool IsFocused() const { return edit_->box.focus != 0; }

private:
    std::unique_ptr<EditBoxNode> edit_;
    uint32_t drawCounter_ = 0;
};
