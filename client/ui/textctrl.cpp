/*
 * Implements the controls that hold a text or a picture. A text sits in a buffer owned by its
 * control, with a zero kept in the last byte of the capacity because the painters look for the end
 * of the string. Draw turns the style bits into a top line and an anchor point, then leaves
 * measuring and clipping to the painter methods. The picture control centres an image it does not
 * own and draws it plain or blended.
 */
#include "ui/textctrl.h"

#include <cstring>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "ui/gamewindow.h"

TextCtrl::TextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style)
    : Control(owner, x, y, w, h, style, parent) {
    text_ = std::make_unique<char[]>(kDefaultCapacity);  // zeroed
    allocated_ = kDefaultCapacity;
    TextColorHolder::Set(0xFFFFFF);
}

TextCtrl::~TextCtrl() = default;

int TextCtrl::CopyText(char* dst, int size) const {
    if (dst == nullptr) return 3;
    // The smaller of the two sizes wins, so neither the caller's buffer nor this one is overrun.
    return CopyBounded(dst, text_.get(), size < capacity_ ? size : capacity_, capacity_);
}

int TextCtrl::SetText(const char* text) {
    if (text == nullptr) return 3;
    CopyBounded(text_.get(), text, capacity_, capacity_);
    // With the default capacity of 20, a longer text is cut to 19 bytes.
    text_[capacity_ - 1] = '\0';
    rect.dirty = 1;
    return 0;
}

// capacity_ is the limit in use and allocated_ the real buffer size. Going from 20 to 50 makes a
// new buffer; going on to 10 and then 30 keeps that one. Pointers from GetText become invalid when
// the buffer is replaced.
void TextCtrl::SetCapacity(int n) {
    if (n < 1) return;
    if (n > allocated_) {
        auto fresh = std::make_unique<char[]>(static_cast<size_t>(n));
        // Copies the old size, not n, since the old buffer ends there; the rest of the new one is
        // already zero.
        std::memcpy(fresh.get(), text_.get(), static_cast<size_t>(allocated_));
        text_ = std::move(fresh);
        allocated_ = n;
    }
    capacity_ = n;
    // Shrinking cuts the text here: at capacity 5, "abcdefgh" becomes "abcd".
    text_[capacity_ - 1] = '\0';
}

int TextCtrl::SetStyle(uint32_t bits, int op) {
    // Draw tests the alignment bits in a fixed order, so old ones must go first: kTextRight added
    // to a remaining kTextLeft would still draw at the left. Other operations pass through
    // unchanged.
    if (op == kStyleOr) {
        if (bits & 0x2C) Control::SetStyle(~0x24u, kStyleAnd);
        if (bits & 0x13) Control::SetStyle(~0x13u, kStyleAnd);
        if (bits & 0x300) Control::SetStyle(~0x300u, kStyleAnd);
        if (bits & 0xC0) Control::SetStyle(~0xC0u, kStyleAnd);
    }
    return Control::SetStyle(bits, op);
}

FramedTextCtrl::FramedTextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent,
                               uint32_t style)
    : TextPainter(nullptr), TextCtrl(owner, x, y, w, h, parent, style) {}

FramedTextCtrl::FramedTextCtrl(GameWindowBase* owner, WFont* font, int x, int y, int w, int h, ControlNode* parent,
                               uint32_t style)
    : TextPainter(font), TextCtrl(owner, x, y, w, h, parent, style) {}

int FramedTextCtrl::Paint(WCanvas* canvas) { return Draw(canvas, drawMode_, alpha_); }

int FramedTextCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    WFont* font = GetFont();
    // Tested before visibility, so a hidden control without a font also returns 3.
    if (font == nullptr) return 3;
    if (canvas == nullptr || !visible_) return 0;
    const int F = font->GetHeight();
    const int X = GetScreenX(), Y = GetScreenY();
    const int w = rect.width, h = rect.height;
    const uint32_t s = style_;
    // Derived classes can write to text_ directly, so the terminator is restored before the
    // painters measure the string.
    text_[capacity_ - 1] = '\0';
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(X, Y);
    // Two lines start at the top left corner and two run backwards from the bottom right one,
    // hence the negative lengths. The frame comes before the height test below, so it shows even
    // when the text has no room.
    if (s & kTextFrame) {
        uint16_t pixel = PainterPixel(TextColorHolder::Get());
        WLine line;
        line.Create(w, 0, pixel);
        canvas->SetPos(X, Y)->Draw(&line, 0);
        line.Create(0, h, pixel);
        canvas->SetPos(X, Y)->Draw(&line, 0);
        line.Create(-w, 0, pixel);
        canvas->SetPos(X + w, Y + h)->Draw(&line, 0);
        line.Create(0, -h, pixel);
        canvas->SetPos(X + w, Y + h)->Draw(&line, 0);
    }
    const bool margin = (s & kTextNoMargin) == 0;
    int top;
    // With Y = 100, h = 40, F = 16 and margins, centred text starts at 112, top text at 104 and
    // bottom text at 120.
    if (s & kTextVCentre)
        top = margin ? Y + (h >> 1) - (F >> 1) : Y + (h >> 1);
    else if (s & kTextTop)
        top = margin ? Y + (F >> 2) : Y;
    else
        top = margin ? Y + h - (F >> 2) - F : Y + h - F;
    // The anchor is the left edge, right edge or middle of the text, matching the painter method
    // chosen below. With X = 10, w = 100 and margins these are 13, 107 and 60.
    int anchor;
    if (s & kTextLeft)
        anchor = X + 3;
    else if (s & kTextRight)
        anchor = margin ? X + w - 3 : X + w;
    else
        anchor = X + (w >> 1);
    // Text that would reach into the lowest quarter of a font height is left out. With F = 16,
    // centred text with margins is drawn at h = 24 (4 + 16 = 20, limit 20) but not at h = 22 (3 +
    // 16 = 19, limit 18).
    if (top + F > Y + h - (F >> 2)) return 0;
    const int fontMode = (s & kTextFontMode0) ? 0 : 1;
    const uint32_t colour = TextColorHolder::Get();
    const char* text = text_.get();
    const bool noClip = (s & kTextNoClip) != 0;
    if (s & kTextLeft) {
        if (noClip)
            DrawLeft(canvas, nullptr, text, anchor, top, fontMode, alpha, colour);
        else
            DrawLeftClipped(canvas, nullptr, text, anchor, top, w, fontMode, alpha, 0, colour);
    } else if (s & kTextRight) {
        if (noClip)
            DrawRight(canvas, nullptr, text, anchor, top, fontMode, alpha, colour);
        else
            DrawRightClipped(canvas, nullptr, text, anchor, top, w, fontMode, alpha, colour);
    } else {
        if (noClip)
            DrawCentred(canvas, nullptr, text, anchor, top, fontMode, alpha, colour);
        else
            DrawCentredClipped(canvas, nullptr, text, anchor, top, w, fontMode, alpha, colour);
    }
    (void)mode;
    return 0;
}

ShadowTextCtrl::ShadowTextCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent,
                               uint32_t style)
    : TextPainter(nullptr), FramedTextCtrl(owner, x, y, w, h, parent, style), ShadowTextPainter(nullptr, nullptr) {}

// TextPainter is a virtual base of FramedTextCtrl, so this class must initialise it; the
// initialiser in FramedTextCtrl is ignored here.
ShadowTextCtrl::ShadowTextCtrl(GameWindowBase* owner, WFont* font, WFont* shadowFont, int x, int y, int w, int h,
                               ControlNode* parent, uint32_t style)
    : TextPainter(font),
      FramedTextCtrl(owner, font, x, y, w, h, parent, style),
      ShadowTextPainter(font, shadowFont) {}

ImageCtrl::ImageCtrl(GameWindowBase* owner, int x, int y, int w, int h, TcbImage* image, uint32_t style,
                     ControlNode* parent)
    : Control(owner, x, y, w, h, style, parent) {
    // Only the pointer is stored, so the image must outlive its use here.
    image_.Set(reinterpret_cast<intptr_t>(image));
}

int ImageCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    TcbImage* image = GetImage();
    if (image == nullptr || !image->IsLoaded()) return 3;
    if (canvas == nullptr || !visible_) return 0;
    const int X = GetScreenX(), Y = GetScreenY();
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    scope.Track(X, Y);
    // An image 40 wide in a control 100 wide starts at X + 30, plus its own offset. A larger image
    // gets a negative start and sticks out on both sides.
    int px = X + (rect.width - image->width) / 2 + image->x;
    int py = Y + (rect.height - image->height) / 2 + image->y;
    // Negative alpha is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned value.
    if (alpha >= 255)
        canvas->SetPos(px, py)->Draw(&image->sprite, kDrawNormal);
    else
        DrawSpriteAlpha(canvas, image->sprite, px, py, static_cast<uint32_t>(alpha < 0 ? 0 : alpha));
    (void)mode;
    return 0;
}
