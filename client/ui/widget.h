#pragma once
#include <cstddef>
#include <cstdint>

class WCanvas;
class GameWindowBase;

// A mouse position: x in the low 16 bits, y in the high 16 bits, surface pixels.
using PackedPoint = uint32_t;
constexpr PackedPoint MakePackedPoint(int x, int y) {
    return (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF);
}
constexpr int PackedX(PackedPoint p) { return static_cast<int16_t>(p & 0xFFFF); }
constexpr int PackedY(PackedPoint p) { return static_cast<int16_t>((p >> 16) & 0xFFFF); }

// Geometry and redraw record at the start of every old-style widget and inside every
// Control.
struct WidgetRect {
    int32_t nesting = 0;  // draws of this widget that are open
    int32_t dirty = 1;    // must be drawn again
    int32_t lastX = 0, lastY = 0;  // where it was drawn last
    int32_t x = 0, y = 0;          // relative to the owner window (or the parent control)
    int32_t width = 0, height = 0;
    GameWindowBase* owner = nullptr;

    // Stores the rectangle and the owner; nesting 0, dirty 1; the last drawn position stays.
    void Init(GameWindowBase* ownerWindow, int x0, int y0, int w, int h);
    // True when (px, py) lies strictly inside the rectangle offset by (dx, dy).
    bool StrictlyContains(int px, int py, int dx = 0, int dy = 0) const {
        return px > x + dx && px < x + dx + width && py > y + dy && py < y + dy + height;
    }
};

// Moves a rectangle by (dx, dy) for a scope: DrawAt draws a widget at an offset this way.
class WidgetRectShift {
public:
    WidgetRectShift(WidgetRect& rect, int dx, int dy) : rect_(rect), dx_(dx), dy_(dy) {
        rect_.x += dx_;
        rect_.y += dy_;
    }
    ~WidgetRectShift() {
        rect_.x -= dx_;
        rect_.y -= dy_;
    }
    WidgetRectShift(const WidgetRectShift&) = delete;
    WidgetRectShift& operator=(const WidgetRectShift&) = delete;

private:
    WidgetRect& rect_;
    int dx_, dy_;
};

// Guard around a widget's drawing: keeps the canvas's change flag and the widget's dirty
// flag consistent. Nested draws of one widget keep it dirty until the outermost ends.
class CanvasDirtyScope {
public:
    CanvasDirtyScope(WCanvas* canvas, WidgetRect* rect, int32_t* dirty);
    // The canvas-only form: restores the change flag at the end.
    explicit CanvasDirtyScope(WCanvas* canvas);
    ~CanvasDirtyScope();
    CanvasDirtyScope(const CanvasDirtyScope&) = delete;
    CanvasDirtyScope& operator=(const CanvasDirtyScope&) = delete;

    // The drawing protocol's steps 2 and 3: the canvas's change flag takes the widget's
    // dirty flag; a move since the last draw marks both; the position is remembered.
    void Track(int drawX, int drawY);

private:
    int32_t savedChange_ = 0;
    WCanvas* canvas_;
    WidgetRect* rect_;
    int32_t* dirty_;
};

// Bounded copy of the text controls. max is the size of dst: at most max - 1 bytes of
// src (and at most len) are copied and a terminator written after them, never past dst.
// 3 when dst or src is null; 0 (nothing written) when max or len is 0; else 0.
int CopyBounded(char* dst, const char* src, int max, int len);

// GBK byte walking: a byte of 0x80 or more leads a two-byte character together with the
// byte after it (whatever that byte is), as long as one follows.
inline bool IsLeadByte(char c) { return static_cast<uint8_t>(c) >= 0x80; }
// 1 when index is a single-byte character or the end, 0 at the first byte of a two-byte
// character, -1 at its second byte (scanning from the start).
int DbcsCharKind(const char* text, int length, int index);
// Length of text[0..n) cut so that no two-byte character is split at the end.
int DbcsCutLength(const char* text, int n);

// Half-width columns of a text field: width x 2 / font height (0 for a height below 1).
constexpr int DbcsColumns(int width, int fontHeight) { return fontHeight > 0 ? width * 2 / fontHeight : 0; }
