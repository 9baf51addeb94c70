// The mouse resting on the shortcut bar: the skill slot's text (asked for while the slot's
// skill has none), an item slot's name with what the potion gives.
#include <cstdio>

#include "commands/gamecommands.h"
#include "game/hotkeybar.h"
#include "game/skillcast.h"
#include "game/wingame.h"
#include "ui/tooltip.h"

namespace {

// What a potion's picture gives, shown after its name; null for other pictures.
const char* ItemEffectText(int32_t picture) {
    switch (picture) {
    case 9100: return "加生命200";
    case 9101: return "加生命400";
    case 9102: return "加生命800";
    case 9110: return "加法力150";
    case 9111: return "加法力450";
    case 9112: return "加法力900";
    case 9120: return "加生命1400";
    case 9121: return "加法力1500";
    default: break;
    }
    if ((picture >= 9103 && picture <= 9109) || (picture >= 9113 && picture <= 9119) ||
        (picture >= 9122 && picture <= 9125))
        return "生命法力全满";
    return nullptr;
}

}  // namespace

bool WinGame::HoverShortcutBar(int x, int y) {
    if (x < 374 || x > 743 || y < 552 + frame.skillBar.offset) return false;
    if (!IsHeld(cursor.Mode())) cursor.CancelMode();
    const int slot = ShortcutSlotAt(x, hudState.shortcutPage);
    ShortcutSlot* s = skills.Shortcut(slot);
    if (s == nullptr || s->Empty() || !tooltip) return true;
    const int column = slot - 10 * hudState.shortcutPage;
    if (s->HoldsItem()) {
        char text[64];
        if (const char* effect = ItemEffectText(s->picture)) std::snprintf(text, sizeof text, "%s %s", s->itemName, effect);
        else std::snprintf(text, sizeof text, "%s", s->itemName);
        tooltip->Pin(540, 540, 389 + 37 * column, 1);
        tooltip->SetText(text);
        return true;
    }
    hudState.selectedShortcut = slot + 1;
    tooltip->Pin(540, 540, 395 + 37 * column, 1);
    SkillEntry* e = skills.ShortcutEntry(slot);
    if (e == nullptr) return true;
    if (DescriptionDue(e->description, sizeof e->description)) SendDescribePetSkill(s->skillId);
    else if (e->description[0] != 'X') tooltip->SetText(e->description);
    return true;
}
