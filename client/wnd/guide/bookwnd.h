#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The level dictionary the server fills page by page.
class BookWnd : public PackWindow {
public:
    BookWnd(void* instance, int x, int y, int w, int h);
    BookWnd() : BookWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
    // Something new arrived for the dictionary: sets the game screen's book flag, which
    // its frame animates.
    void NoteSomethingNew();

    int32_t page = 0;
};

template <>
struct WindowSlotOf<BookWnd> {
    static constexpr WindowSlot value = WindowSlot::kBookWnd;
};
