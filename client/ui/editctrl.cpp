/*
 * Puts an editable field into the control hierarchy by pairing two texts. The inner box holds the
 * edit text, caret and scroll position, and the framed text draws a display copy of the visible
 * part. Typed input goes to the inner box first, and RefreshText then carries the result over, so
 * code that changes the box must call it or the screen keeps the old text. Gaining focus starts
 * the colour pulse, which advances as the control is drawn.
 */
#include "ui/editctrl.h"

#include <cstring>

#include "engine/wcanvas.h"
#include "engine/wprim.h"

EditCtrl::EditCtrl(GameWindowBase* owner, int x, int y, int w, int h, int limit, ControlNode* parent, uint32_t style,
                   int)
    : TextPainter(nullptr), FramedTextCtrl(owner, x, y, w, h, parent, style) {
    SetCapacity(kDisplayCapacity);
    edit_ = std::make_unique<EditBoxNode>(owner, 0, 0, rect.width, rect.height, limit, this);
    // The frame takes the inner box's font, so the text is drawn in the same font the box holds.
    SetFont(edit_->box.font);
}

EditCtrl::~EditCtrl() = default;

void EditCtrl::SetWidth(int w) {
    rect.width = w;
    edit_->box.rect.width = w;
    if (WFont* f = GetFont()) {
        int fh = f->GetHeight();
        // The column count follows the width: 120 pixels at font height 12 give 10. A zero height
        // gives 0 rather than a division by zero, and without a font the old count stays.
        edit_->box.columns = fh > 0 ? w / fh : 0;
    }
    rect.dirty = 1;
}

void EditCtrl::SetHeight(int h) {
    rect.height = h;
    edit_->box.rect.height = h;
    rect.dirty = 1;
}

int EditCtrl::SetEditText(const char* text) {
    EditBox& box = edit_->box;
    CopyBounded(box.text, text != nullptr ? text : "", EditBox::kTextSize, EditBox::kTextSize);
    int n = DbcsCutLength(box.text, box.Length());
    box.text[n] = '\0';
    box.caret = n;
    // Scrolls so that the end of the text shows: 14 bytes in 10 columns start at byte 4. If byte 4
    // is the second half of a double-byte character, the start moves on to 5.
    box.firstColumn = n > box.columns ? n - box.columns : 0;
    if (box.firstColumn > 0 && box.CharKindAt(box.firstColumn) == -1) ++box.firstColumn;
    RefreshText();
    return 0;
}

void EditCtrl::RefreshText() {
    const EditBox& box = edit_->box;
    const int len = box.Length();
    int first = box.firstColumn < 0 ? 0 : box.firstColumn > len ? len : box.firstColumn;
    int n = len - first;
    if (n > box.caret + 1) n = box.caret + 1;
    // One byte of the display buffer is kept for the terminator.
    if (n > capacity_ - 1) n = capacity_ - 1;
    if (n < 0) n = 0;
    n = DbcsCutLength(box.text + first, n);
    std::memcpy(text_.get(), box.text + first, static_cast<size_t>(n));
    text_[n] = '\0';
    rect.dirty = 1;
}

int EditCtrl::OnLButtonDown(uint32_t msg, PackedPoint point) {
    int hit = edit_->HitAndFocus(msg, point);
    if (hit) Start();
    return hit;
}

int EditCtrl::OnChar(uint32_t ch, uint32_t keyData) {
    EditBox& box = edit_->box;
    if (!box.focus) return 0;
    int zeros = 0, len = box.Length();
    while (zeros < len && zeros < 255 && box.text[zeros] == '0') ++zeros;
    if (zeros > 0) {
        // Leading zeros go before the new character arrives, so typing 5 after "0" gives "5". The
        // extra byte moved is the terminator. For "007" with the caret at 3, two zeros go and the
        // caret becomes 1.
        std::memmove(box.text, box.text + zeros, static_cast<size_t>(len - zeros + 1));
        box.caret = box.caret > zeros ? box.caret - zeros : 0;
        if (box.firstColumn > box.caret) box.firstColumn = box.caret;
    }
    box.OnChar(ch, keyData);
    RefreshText();
    return 0;
}

int EditCtrl::OnKeyDown(uint32_t key, uint32_t keyData) {
    EditBox& box = edit_->box;
    if (!box.focus) return 0;
    box.OnKey(key, keyData);
    RefreshText();
    // Enter (13) ends the pulse, but this method leaves the focus flag as it is.
    if (key == 13) Stop();
    return 0;
}

void EditCtrl::SetFocus(bool on) {
    edit_->box.focus = on ? 1 : 0;
    if (on)
        Start();
    else
        Stop();
    rect.dirty = 1;
}

int EditCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    EditBox& box = edit_->box;
    box.blink = (box.blink + 1) % 5;
    ++drawCounter_;
    // Only the display text becomes "0"; the edit text stays empty.
    if (box.text[0] == '\0' && box.numeric) TextCtrl::SetText("0");
    if (box.focus) Step();
    return FramedTextCtrl::Draw(canvas, mode, alpha);
}

int EditCtrl::DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare, int first,
                        int last, int alpha, uint32_t colour) {
    int r = TextPainter::DrawRange(canvas, font, text, x, y, mode, spare, first, last, alpha, colour);
    font = Pick(font);
    const EditBox& box = edit_->box;
    // The underline blinks by draw count: it shows for 17 of every 32 draws.
    if (r != 0 || font == nullptr || !box.focus || (drawCounter_ & 31) >= 17) return r;
    // The character that ends at the caret (the single "0" of an empty numeric field).
    int caretAt = box.text[0] == '\0' ? 1 : box.caret - box.firstColumn;
    int px = x;
    uint32_t code = 0;
    size_t i = static_cast<size_t>(first);
    const int fh = font->GetHeight();
    while (int len = NextTextCode(text, static_cast<size_t>(last) + 1, i, &code)) {
        int w = font->CharAdvance(code);
        // With the caret at 14 and the first column at 4, the character whose last byte is the
        // tenth is underlined. A caret at the very start matches no character.
        if (static_cast<int>(i) + len == caretAt) {
            WLine front(w, 0, PainterPixel(Resolve(colour)));
            canvas->SetPos(px, y + fh)->Draw(&front, kDrawNormal);
            WLine shade(w, 0, PainterPixel(0x808080));
            canvas->SetPos(px + 1, y + fh + 1)->Draw(&shade, kDrawNormal);
        }
        px += w;
        i += static_cast<size_t>(len);
    }
    return r;
}
