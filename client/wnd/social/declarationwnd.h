#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// A master writes the declaration the master list shows.
class DeclarationWnd : public PackWindow {
public:
    DeclarationWnd(void* instance, int x, int y, int w, int h);
    DeclarationWnd() : DeclarationWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
};

template <>
struct WindowSlotOf<DeclarationWnd> {
    static constexpr WindowSlot value = WindowSlot::kDeclarationWnd;
};
