#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The team leader hands a dropped item to one of the members.
class DistributeWnd : public PackWindow {
public:
    static constexpr int kMembers = 12;

    struct Member {
        int32_t id = 0;
        char name[20] = {};
    };

    DistributeWnd(void* instance, int x, int y, int w, int h);
    DistributeWnd() : DistributeWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    Member members[kMembers];
    int32_t chosenRow = -1;
    int32_t itemId = 0;
    int32_t pictureId = 0;
    char itemName[20] = {};
    ItemDescText description;
};

template <>
struct WindowSlotOf<DistributeWnd> {
    static constexpr WindowSlot value = WindowSlot::kDistributeWnd;
};
