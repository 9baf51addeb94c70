/*
 * Does the redraw bookkeeping of widgets and the byte walking of their GBK text. A
 * CanvasDirtyScope saves the canvas's change flag when it opens, Track replaces that flag with the
 * widget's own state, and the destructor puts the saved value back.
 */
#include "ui/widget.h"

#include <cstring>

#include "engine/wcanvas.h"

void WidgetRect::Init(GameWindowBase* ownerWindow, int x0, int y0, int w, int h) {
    owner = ownerWindow;
    x = x0;
    y = y0;
    width = w;
    height = h;
    nesting = 0;
    dirty = 1;
}

CanvasDirtyScope::CanvasDirtyScope(WCanvas* canvas, WidgetRect* rect, int32_t* dirty)
    : canvas_(canvas), rect_(rect), dirty_(dirty) {
    if (rect_ != nullptr) ++rect_->nesting;
    savedChange_ = canvas_ != nullptr ? canvas_->changeFlag : 0;
}

CanvasDirtyScope::CanvasDirtyScope(WCanvas* canvas) : canvas_(canvas), rect_(nullptr), dirty_(nullptr) {
    savedChange_ = canvas_ != nullptr ? canvas_->changeFlag : 0;
}

CanvasDirtyScope::~CanvasDirtyScope() {
    if (rect_ != nullptr && dirty_ != nullptr) {
        // With two draws open, nesting goes from 2 to 1 and the dirty flag stays; the outer scope
        // brings it to 0 and clears it.
        if (--rect_->nesting <= 0) {
            rect_->nesting = 0;
            *dirty_ = 0;
        }
    }
    if (canvas_ != nullptr) canvas_->changeFlag = savedChange_;
}

void CanvasDirtyScope::Track(int drawX, int drawY) {
    if (canvas_ != nullptr && dirty_ != nullptr) canvas_->changeFlag = *dirty_;
    if (rect_ == nullptr) return;
    if (drawX != rect_->lastX || drawY != rect_->lastY) {
        if (canvas_ != nullptr) canvas_->changeFlag = 1;
        if (dirty_ != nullptr) *dirty_ = 1;
    }
    rect_->lastX = drawX;
    rect_->lastY = drawY;
}

int CopyBounded(char* dst, const char* src, int max, int len) {
    if (dst == nullptr || src == nullptr) return 3;
    if (max <= 0 || len <= 0) return 0;
    size_t room = static_cast<size_t>(max - 1);
    // The scan stops at max - 1 bytes, so src may lack a terminator within that length. With max 1
    // just the terminator is written.
    size_t n = strnlen(src, room);
    if (n > static_cast<size_t>(len)) n = static_cast<size_t>(len);
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return 0;
}

int DbcsCharKind(const char* text, int length, int index) {
    int i = 0;
    while (i < index && i < length) {
        int step = IsLeadByte(text[i]) && i + 1 < length ? 2 : 1;
        // For the bytes B0 A1 41, index 1 is passed by the step from 0 to 2, giving -1; index 2 is
        // reached exactly, giving 1.
        if (i + step > index) return index == i + 1 ? -1 : 1;
        i += step;
    }
    if (index >= length) return 1;
    return IsLeadByte(text[index]) && index + 1 < length ? 0 : 1;
}

int DbcsCutLength(const char* text, int n) {
    int i = 0;
    while (i < n) {
        int step = IsLeadByte(text[i]) ? 2 : 1;
        // With two single bytes and then a lead byte, n 3 gives 2: the step would end at 4.
        if (i + step > n) break;
        i += step;
    }
    return i;
}
