#pragma once
#include <cstddef>
#include <cstdint>

#include "game/gamewindowtable.h"
#include "net/recordreader.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The team members throw dice for a dropped item before its countdown ends.
class DiceWnd : public PackWindow {
public:
    DiceWnd(void* instance, int x, int y, int w, int h);
    DiceWnd() : DiceWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
    // The wrapped item text in front of the background.
    void Draw(WCanvas* canvas) override;
    // Over the icon the item's description is asked for ("desc ? ID#").
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;

    // Message 84/25 from its item: +0 item id, +4 picture id, +8 countdown seconds (signed
    // 32-bit each), +12 the item text (499 bytes at most). False for a record too short for
    // the numbers, which leaves the window as it was.
    bool SetItem(const RecordReader& item);
    // The item text as the window draws it: broken after 14 bytes, two lines at most.
    const char* ShownText() const { return wrapped_; }

    // The text layout of this window and the item mall: the destination (size bytes) is
    // cleared, then filled with the text broken after every width bytes of the source
    // (never inside a two-byte character); an LF of the text ends a line too. When the
    // line ends reach lineLimit (0: no limit) the text stops with "...". Returns the
    // number of line ends.
    static int WrapText(char* out, size_t size, const char* text, int width, int lineLimit);

    int32_t itemId = 0;
    int32_t pictureId = 0;
    int32_t countdownSeconds = 0;
    char text[500] = {};
    ItemDescText description;

private:
    char wrapped_[500] = {};
};

template <>
struct WindowSlotOf<DiceWnd> {
    static constexpr WindowSlot value = WindowSlot::kDiceWnd;
};
