#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/bagpages.h"
#include "wnd/packwindow.h"

// The repair and identify window of an NPC: the bag's pages and the equipment, the repair
// cost the server asks and its confirmation.
class RepairWnd : public PackWindow {
public:
    static constexpr int kPages = BagPageFlags::kPages;

    RepairWnd(void* instance, int x, int y, int w, int h);
    RepairWnd() : RepairWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Splits the bag page flags as the bag window does (two decimal digits per page).
    void SetPageFlags(int32_t flags);
    int32_t PageValue(int page) const { return pages_.Page(page); }

    uint8_t identify = 0;         // 0 the repair layout, 1 the identify layout
    int32_t currentPage = 0;
    int32_t selectedItem = -1;    // 0..23 a cell of the page, 24..32 an equipment slot
    int32_t mode = 0;             // 1 ordinary, 2 special repair
    int32_t npcId = 0;
    int32_t askedItemId = 0;      // the last item sent in a request
    int32_t cost = 0;
    int32_t second = 0;
    uint8_t confirming = 0;       // the cost waits for the player's answer

private:
    BagPageFlags pages_;
};

template <>
struct WindowSlotOf<RepairWnd> {
    static constexpr WindowSlot value = WindowSlot::kRepairWnd;
};
