#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The quest log: normal and story quests on two tabs and the text of the chosen entry.
class QuestWnd : public PackWindow {
public:
    QuestWnd(void* instance, int x, int y, int w, int h);
    QuestWnd() : QuestWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t currentTab = 1;      // 1 normal, 2 story
    int32_t selected = -1;
    int32_t selectedCount = 0;   // the chosen quest's count
    int32_t selectedMark = 0;
};

template <>
struct WindowSlotOf<QuestWnd> {
    static constexpr WindowSlot value = WindowSlot::kQuestWnd;
};
