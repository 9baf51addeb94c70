#pragma once
#include <cstdint>
#include <memory>

#include "ui/control.h"
#include "ui/textpainter.h"

class TcbImage;

// Style bits of the text controls.
enum TextStyle : uint32_t {
    kTextLeft = 0x01,
    kTextRight = 0x02,
    kTextTop = 0x04,
    kTextVCentre = 0x20,
    kTextFontMode0 = 0x40,
    kTextNoClip = 0x100,
    kTextFrame = 0x400,
    kTextNoMargin = 0x800,
};

// A control with a text buffer (20 bytes unless set otherwise) and a colour.
class TextCtrl : public Control, public virtual TextColorHolder {
public:
    static constexpr int kDefaultCapacity = 20;

    TextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~TextCtrl() override;

    const char* GetText() const { return text_.get(); }
    // Copies at most size (and capacity) bytes, terminated; 3 for a null dst.
    int CopyText(char* dst, int size) const;
    // Copies at most capacity - 1 bytes, terminated; 3 for null.
    int SetText(const char* text);
    // A larger capacity than the buffer's makes a new buffer that keeps the text.
    void SetCapacity(int n);
    int GetCapacity() const { return capacity_; }
    // Or-ing bits first clears the alignment groups they touch.
    int SetStyle(uint32_t bits, int op) override;

protected:
    std::unique_ptr<char[]> text_;
    int32_t capacity_ = kDefaultCapacity;
    int32_t allocated_ = 0;
};

// A text control that draws its text through its own painter, aligned by the style.
class FramedTextCtrl : public TextCtrl, public virtual TextPainter {
public:
    FramedTextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    FramedTextCtrl(GameWindowBase* owner, WFont* font, int x, int y, int w, int h, ControlNode* parent,
                   uint32_t style);

    int Paint(WCanvas* canvas) override;
    // 0 drawn (or nothing to draw), 3 without a font.
    int Draw(WCanvas* canvas, int mode, int alpha) override;
};

// A framed text with stepped shadow copies.
class ShadowTextCtrl : public FramedTextCtrl, public ShadowTextPainter {
public:
    ShadowTextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ShadowTextCtrl(GameWindowBase* owner, WFont* font, WFont* shadowFont, int x, int y, int w, int h,
                   ControlNode* parent, uint32_t style);
};

// One picture centred in the control (not owned).
class ImageCtrl : public Control {
public:
    ImageCtrl(GameWindowBase* owner, int x, int y, int w, int h, TcbImage* image, uint32_t style,
              ControlNode* parent);
    void SetImage(TcbImage* image) {
        image_.Set(reinterpret_cast<intptr_t>(image));
        rect.dirty = 1;
    }
    TcbImage* GetImage() const { return reinterpret_cast<TcbImage*>(image_.Get()); }
    // 0 drawn, 3 without a loaded picture.
    int Draw(WCanvas* canvas, int mode, int alpha) override;

private:
    ValueSlot image_;
};
