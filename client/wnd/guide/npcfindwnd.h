#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The NPC finder: NPCs and map exits by place, and a text search; a chosen entry starts
// the walk there.
class NpcFindWnd : public PackWindow {
public:
    static constexpr int kAreaBytes = 20;

    NpcFindWnd(void* instance, int x, int y, int w, int h);
    NpcFindWnd() : NpcFindWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Shown, the finder opens on the hero's map.
    void Show(bool on) override;
    // Opens the finder on the area of that name.
    void Search(const char* areaName);
    const char* Area() const { return area_; }

    int32_t tab = 0;     // 0 NPCs, 1 map exits, 2 text search

private:
    char area_[kAreaBytes + 1] = {};
};

template <>
struct WindowSlotOf<NpcFindWnd> {
    static constexpr WindowSlot value = WindowSlot::kNpcFindWnd;
};
