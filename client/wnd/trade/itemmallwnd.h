#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The item mall: six catalogue tabs, the bulletins and the item details.
class ItemMallWnd : public PackWindow {
public:
    ItemMallWnd(void* instance, int x, int y, int w, int h);
    ItemMallWnd() : ItemMallWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t tab = 1;      // 1..6
    int32_t panel = 0;    // 0 bulletin list, 1 one bulletin, 2 item detail, 3 use help
    int32_t page = 0;
    int32_t chosenItem = -1;
};

template <>
struct WindowSlotOf<ItemMallWnd> {
    static constexpr WindowSlot value = WindowSlot::kItemMallWnd;
};
