#pragma once
#include <cstdint>

#include "engine/wbitmap.h"
#include "ui/control.h"
#include "ui/fontcache.h"
#include "ui/widget.h"

class WCanvas;
class WFont;

// Called with the entered text when Enter is typed (user: what SetEnterFunction was
// given). The text is valid during the call only.
using EditEnterFn = void (*)(const char* text, void* user);

// The number typed into a box: its leading sign and digits (0 without any), held within
// [lo, hi] however many digits there are, so nothing built from it can overflow.
int64_t TypedNumber(const char* text, int64_t lo, int64_t hi);
// Whether the text starts with a number (an optional sign, then a digit).
bool HoldsNumber(const char* text);

// The single-line text field: up to 255 bytes of GBK text, edited at a caret that never
// stands inside a two-byte character, scrolled by half-width columns; optionally digits
// only (with a largest value) or masked ('*'). It takes keys only while focused.
class EditBox {
public:
    static constexpr int kTextSize = 256;
    static constexpr int kPasteMax = 251;

    // limit > 0: 255 bytes; limit <= 0: as many bytes as visible columns.
    EditBox(GameWindowBase* owner, int x, int y, int w, int h, int limit);
    ~EditBox();
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;

    // Takes at most 255 bytes (never half a character); caret at the end. In numeric
    // mode a number above the largest value becomes that value.
    void SetText(const char* text);
    void Clear();
    void SetNumeric(int on) { numeric = on; }
    // A largest value of 0 or less means no limit.
    void SetMaxValue(int value) {
        maxValue = value;
        ceiling_ = false;
    }
    // A largest value that holds at 0 too: a box capped at 0 takes no digits.
    void SetCeiling(int value) {
        maxValue = value > 0 ? value : 0;
        ceiling_ = true;
    }
    void SetPos(int px, int py) {
        rect.x = px;
        rect.y = py;
        rect.dirty = 1;
    }
    void SetMask(bool on) { mask = on ? 1 : 0; }
    void SetEnterFunction(EditEnterFn fn, void* user = nullptr) {
        onEnter = fn;
        enterUser = user;
    }

    // One typed byte. A lead byte waits for its trail byte: the pair goes in whole or not
    // at all.
    void InsertChar(uint32_t ch);
    void TypeText(const char* text);
    // WM_KEYDOWN and WM_CHAR codes; nothing without the focus. Both return 0.
    int OnKey(uint32_t key, uint32_t keyData);
    int OnChar(uint32_t ch, uint32_t keyData);
    // A press inside the box: focus, caret at the column under the point (the point in
    // the coordinates the box's position is given in).
    int OnClick(uint32_t msg, PackedPoint point);
    void DrawAt(WCanvas* canvas, int dx, int dy, int caretRows);
    void Draw(WCanvas* canvas);
    // A masked box copies nothing.
    void CopyToClipboard();
    void PasteFromClipboard();

    int CharKindAt(int index) const;
    int Length() const;
    void End();
    int EffectiveLimit() const;
    const char* GetText() const { return text; }

    WidgetRect rect;
    char text[kTextSize] = {};
    int32_t columns = 0;
    uint8_t mask = 0;
    int32_t caret = 0;
    int32_t firstColumn = 0;
    int32_t blink = 0;
    uint8_t focus = 0;
    uint32_t colour = 0xFFFFFF;
    WFont* font = nullptr;  // the box's own font
    int32_t limit = 256;
    int32_t numeric = 0;
    int32_t maxValue = 0;
    WBitmap caretImage;
    uint8_t marked = 0;
    EditEnterFn onEnter = nullptr;
    void* enterUser = nullptr;

private:
    int FontHeight() const;
    void InsertBytes(const char* bytes, int n);
    void ClampNumber();
    void ScrollToCaret();
    int PrevBoundary(int index) const;
    int NextBoundary(int index) const;
    void Enter();

    uint8_t pendingLead_ = 0;
    bool ceiling_ = false;
    OwnedFont ownFont_;
};

// The text handed to the Enter function of the last unmasked box (a masked box leaves
// nothing here).
const char* EditEnterBuffer();

// A ControlNode carrying an EditBox: its position getters work as a Control's.
class EditBoxNode : public ControlNode {
public:
    EditBoxNode(GameWindowBase* owner, int x, int y, int w, int h, int limit, ControlNode* parent);
    int GetWindowX() const override;
    int GetWindowY() const override;
    int GetScreenX() const override;
    int GetScreenY() const override;
    // A point in the node's screen rectangle (edges inside) focuses the box: 1; else 0.
    virtual int HitAndFocus(uint32_t msg, PackedPoint point);

    EditBox box;
};
