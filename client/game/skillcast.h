#pragma once
#include <cstdint>

#include "game/skillbook.h"

// The cast state of the game screen: the cast waiting for a ground or target click, the
// local cast waiting for the hero, the shortcut bar's highlight and the auto-cast slot.
struct CastState {
    SkillEntry* pending = nullptr;
    SkillEntry* inProgress = nullptr;
    uint8_t highlight = 0;
    int32_t highlightSlot = -1;
    int32_t highlightA = -1, highlightB = -1;
    uint8_t autoCastOn = 0;
    int32_t autoCastSlot = -1;
    uint8_t autoCastMark = 0;
    uint8_t skipNextPress = 0;  // a slot was just dropped on the bar
    // The last cast from the hotkey bar, for the walk-up after a targeted click.
    int32_t hotkeySkill = 0;
    int32_t hotkeyTargetMode = 0;
    SkillEntry* hotkeyEntry = nullptr;
    // The shortcut slot of the melee skill whose approach walk is under way (-1 none): used
    // again when the walk reaches the target.
    int32_t meleeSlot = -1;
    uint32_t endTime = 0;  // the last local action's end
};

// The skill sets the casting rules name (by the current branding where it differs).
bool IsApproachSetA(int32_t skillId);
bool IsApproachSetB(int32_t skillId);
bool IsLocalMeleeSkill(int32_t skillId);

// The shortcut bar: x 374..743 from y 552; the slot under x on a page, or -1.
int ShortcutSlotAt(int x, int page);
