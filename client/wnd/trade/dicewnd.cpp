#include "wnd/trade/dicewnd.h"

#include <cstring>

#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "throwsice";
    look.background = "menu/throwsice/back.tcb";
    look.width = 180;
    look.height = 90;
    look.closeX = 155;
    look.closeY = 6;
    return look;
}

}  // namespace

DiceWnd::DiceWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int DiceWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    itemId = 0;
    pictureId = 0;
    countdownSeconds = 0;
    text[0] = '\0';
    wrapped_[0] = '\0';
    description.Clear();
    return 1;
}

bool DiceWnd::SetItem(const RecordReader& item) {
    if (!item.Has(0, 12)) return false;
    itemId = item.I32(0);
    pictureId = item.I32(4);
    countdownSeconds = item.I32(8);
    item.Text(12, text, sizeof text, sizeof text - 1);
    WrapText(wrapped_, sizeof wrapped_, text, 14, 2);
    description.Clear();
    dirty = 1;
    return true;
}

void DiceWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 56, y + 14, ToDisplayText(wrapped_), 0xFFFFFF);
    PackWindow::Draw(canvas);
}

int DiceWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    if (itemId != 0 && wx >= 9 && wx <= 42 && wy >= 7 && wy <= 42) {
        const int32_t id = itemId;
        description.AskIfDue(CalendarTime(), [id] { SendDescribeLootItem(id); });
    }
    return PackWindow::OnMouseMove(keyState, point);
}

int DiceWnd::WrapText(char* out, size_t size, const char* text, int width, int lineLimit) {
    if (out == nullptr || size == 0) return 0;
    std::memset(out, 0, size);
    if (text == nullptr) return 0;
    const size_t room = size - 1;  // the terminator stays
    const size_t step = width > 0 ? static_cast<size_t>(width) : SIZE_MAX;
    size_t limit = step, i = 0, o = 0;
    int ends = 0;
    // "..." over the last `back` bytes written, as far as the destination has room.
    const auto dots = [&](size_t back) {
        o = o > back ? o - back : 0;
        // Never leave half of a two-byte character before the dots.
        size_t j = 0;
        while (j < o) j += static_cast<uint8_t>(out[j]) >= 0x80 ? 2 : 1;
        if (j > o) --o;
        for (int k = 0; k < 3 && o < room; ++k) out[o++] = '.';
        out[o] = '\0';
        for (size_t k = o; k < size; ++k) out[k] = '\0';
    };
    while (text[i] != '\0' && o < room) {
        if (i >= limit) {
            out[o++] = '\n';
            limit += step;
            if (lineLimit > 0 && ++ends >= lineLimit) {
                // Before a two-byte character the dots take its two predecessors and the
                // break; before a single byte, the last byte, the break and one more.
                dots(static_cast<uint8_t>(text[i]) >= 0x80 ? 3 : 2);
                return ends;
            }
            if (lineLimit <= 0) ++ends;
            if (o >= room) break;
        }
        if (text[i] == '\n') {
            out[o++] = '\n';
            ++i;
            if (lineLimit > 0 && ++ends >= lineLimit) {
                dots(1);
                return ends;
            }
            if (lineLimit <= 0) ++ends;
            continue;
        }
        if (static_cast<uint8_t>(text[i]) >= 0x80 && text[i + 1] != '\0') {
            if (o + 2 > room) break;
            out[o++] = text[i++];
        }
        out[o++] = text[i++];
    }
    return ends;
}
