#pragma once
#include <cstddef>
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The team members throw dice for a dropped item before its countdown ends.
class DiceWnd : public PackWindow {
public:
    DiceWnd(void* instance, int x, int y, int w, int h);
    DiceWnd() : DiceWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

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
};

template <>
struct WindowSlotOf<DiceWnd> {
    static constexpr WindowSlot value = WindowSlot::kDiceWnd;
};
