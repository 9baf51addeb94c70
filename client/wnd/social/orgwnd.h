#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The tribe window: the roster, the funds, the 30 tribe skills, the notes and the wars,
// one tab each.
class OrgWnd : public PackWindow {
public:
    static constexpr int kSkills = 30;
    enum Tab : int32_t { kRosterTab = 1, kSkillTab = 2 };

    struct TribeSkill {
        uint8_t present = 0;
        DescText<200> description;
    };

    OrgWnd(void* instance, int x, int y, int w, int h);
    OrgWnd() : OrgWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    int32_t shownTab = kRosterTab;
    int32_t npcId = 0;
    int32_t ownPosition = 1;    // the reader's position in the tribe, 1..9
    TribeSkill skills[kSkills];
};

template <>
struct WindowSlotOf<OrgWnd> {
    static constexpr WindowSlot value = WindowSlot::kOrgWnd;
};
