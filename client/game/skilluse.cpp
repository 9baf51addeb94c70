// Casting a shortcut slot's skill, using an item by name or from a shortcut slot, and the
// walk up to the target of a melee cast.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "game/bag.h"
#include "game/hotkeybar.h"
#include "game/skillcast.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "model/itemtype.h"
#include "model/session.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/personaction.h"

namespace {

// The signed difference keeps the test right when the 32-bit millisecond clock wraps: now 5
// against time 0xFFFFFFFB gives 10, so the time has passed. It holds while the two lie less than
// 2^31 ms apart.
bool SkillUsePassed(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }

// The selected target when it is valid and alive.
Person* SkillUseLiveTarget() {
    if (!IsSelectedTargetValid()) return nullptr;
    Person* p = SelectedTarget.Get();
    return p != nullptr && p->if_die == 0 ? p : nullptr;
}

void SkillUseChat(WinGame& g, const char* text) {
    if (g.chat.log) g.chat.log->AddMessage(text, 0);
}

bool BagHolds(const WinGame& g, const char* name) {
    if (!g.bag || name == nullptr || name[0] == 0) return false;
    // Only the first 28 bytes are compared, so longer names that agree that far count as the same
    // item.
    for (int i = 0; i < Bag::kBagSlots; ++i)
        if (g.bag->slots[i].itemId > 0 && std::strncmp(g.bag->slots[i].name, name, 28) == 0) return true;
    return false;
}

}  // namespace

// Checks run from the slot through cooldown, costs and aim, and a failed one returns before the
// command at the end. Without local actions the reagent, cost, target and range checks are
// skipped.
void WinGame::UseSkill(int slot) {
    const ShortcutSlot* s = skills.Shortcut(slot);
    if (s == nullptr || s->skillId == 0) return;
    const int32_t id = s->skillId;
    const bool local = g_ClientConfig.local_action != 0;
    Person* own = OwnPerson;
    // The position is one-based, so position 1 becomes index 0. These ids leave before the entry
    // lookup, so neither cooldown nor cost is tested here.
    if (id == 570010 || id == 570020 || id == 570080) {
        if (local && own != nullptr) own->autoTarget = SelectedTarget;
        CastAssistantSkill(skills, s->position - 1, &cursor);
        return;
    }
    SkillEntry* e = skills.ShortcutEntry(slot);
    if (e == nullptr) return;
    const uint32_t now = timeGetTime();
    // Two locks apply: a cooldown that is running or still to start, and the short pause a local
    // cast sets further down.
    if (e->pendingCooldown != 0 || !SkillUsePassed(now, e->nextCastTime)) return;
    if (id == 4091 || id == 4254) {
        windowAsks.answerMoveToSkill = id;
        return;
    }
    if (local) {
        char text[80];
        if (e->reagent[0] != 0 && !BagHolds(*this, e->reagent)) {
            std::snprintf(text, sizeof text, "%cY缺少%s,无法施法", 27, e->reagent);
            SkillUseChat(*this, text);
            return;
        }
        // A cost equal to what the hero has passes. Without hero data the test is skipped.
        if (g_HeroData != nullptr && (g_HeroData->spellPoints < e->secondCost || g_HeroData->mp < e->manaCost)) {
            std::snprintf(text, sizeof text, "%cY你的法力不够", 27);
            SkillUseChat(*this, text);
            return;
        }
        // These two ids skip the target and range checks whatever their mode, and become the
        // pending cast below.
        const bool selfAimed = id == 550140 || id == 5114;
        Person* target = SelectedTarget.Get();
        // A busy hero skips this block, so the target can still be null further down; hence the
        // later null tests on aim.
        if (own != nullptr && own->iBusy == 0 && e->targetMode == 3 && !selfAimed) {
            if (target == nullptr || target->id <= 0 || !IsSelectedTargetValid()) {
                std::snprintf(text, sizeof text, "%cY请指定一个目标", 27);
                SkillUseChat(*this, text);
                return;
            }
            // Range is measured per axis, giving a square: with range 5, a target 5 away on both
            // axes is reached, one 6 away on either is not. The entry then waits in
            // cast.inProgress and no command goes out yet.
            if (std::abs(target->x - own->x) > e->range || std::abs(target->y - own->y) > e->range) {
                cast.inProgress = e;
                own->castTime = e->approachValue;
                return;
            }
        }
        if (e->targetMode == 4 || e->targetMode == 6 || selfAimed) {
            cast.pending = e;
        } else if ((e->targetMode == 1 || e->targetMode == 3) && own != nullptr) {
            Person* aim = e->targetMode == 3 ? target : own;
            // While the hero still acts, walks or follows, the cast is put off and nothing is
            // sent.
            if (!SkillUsePassed(now, own->busyUntil) || !SkillUsePassed(now, g_Session.walkTimer) || own->autoFollow != 0) {
                // The cast that is already waiting keeps its place; a later press does not replace
                // it.
                if (cast.inProgress != nullptr) return;
                if (!IsLocalMeleeSkill(id) || aim != own) {
                    cast.inProgress = e;
                    own->autoFollow = 1;
                    // The second branding's first blow also keeps its target to follow.
                    if (CurrentBranding().second && id == 510010 && aim != nullptr) own->autoTarget = PersonRef::To(aim);
                }
                return;
            }
            cast.inProgress = e;
            // A melee skill aimed at the hero himself only ends following here: no action starts,
            // no command is sent, and cast.inProgress stays set.
            if (IsLocalMeleeSkill(id) && aim == own) {
                own->autoFollow = 0;
                own->autoTarget.Clear();
                return;
            }
            // The hero plays the cast at once.
            StartLocalAction(*own, e->targetMode == 3 ? aim : nullptr, 1, 0);
            // Pressed at 10000, the skill is refused until the clock reads 12000.
            e->nextCastTime = now + 2000;
            // The cast has started, so it no longer waits; left set, it would block the next cast
            // that has to be put off.
            cast.inProgress = nullptr;
            // Id 510050, for example, is followed up normally but not under the second branding,
            // whose limit is 510010.
            const bool follows = CurrentBranding().second ? id <= 510010 : (id == 520080 || id == 520810 || id <= 510060);
            if (follows && aim != nullptr) {
                own->autoFollow = 1;
                own->autoTarget = PersonRef::To(aim);
            }
            if (id == 530070 || id == 540030 || id == 540040) own->autoFollow = 0;
        }
    }
    // Reached after a started local cast, by a cast just made pending, and directly when local
    // actions are off.
    SendCastCommand(id, e->targetMode);
}

// Next to the target this attacks, otherwise it walks towards it. FinishHotkeyUse passes slot -1,
// and a null entry simply skips the cooldown test.
void WinGame::MeleeApproach(int slot) {
    Person* t = SkillUseLiveTarget();
    Person* own = OwnPerson;
    if (t == nullptr || own == nullptr) return;
    const SkillEntry* e = skills.ShortcutEntry(slot);
    if (e != nullptr && e->pendingCooldown != 0) return;
    const bool local = g_ClientConfig.local_action != 0;
    // Within one cell on both axes counts as adjacent, diagonals included: from 10,10 a target at
    // 11,11 is in reach, one at 12,10 is not. The end cells of both walks are compared. With local
    // actions on, no attack is sent here.
    if (std::abs(own->end_x - t->end_x) < 2 && std::abs(own->end_y - t->end_y) < 2 && t->id > 0) {
        if (!local) SendAttack(t->id);
        cursor.SetMode(CursorMode::kNormal);
        return;
    }
    if (t->id <= 0 || t->marked != 0) return;
    if (t->iFlag < 3) SelectedTarget = PersonRef::To(t);
    char path[101] = {};
    // The buffer starts zeroed, so without a map the path stays empty and no walk is sent.
    if (map) PathSearch().FindPath(own->end_x, own->end_y, t->end_x, t->end_y, path, 100);
    const uint32_t now = timeGetTime();
    if (path[0] != 0 && SkillUsePassed(now, g_Session.walkTimer) && SkillUsePassed(now, own->busyUntil)) {
        char cut[101];
        // Only the first steps go out in one line: with stepsPerLine 3, the path "112233" is cut
        // to "112". The same cut is sent and queued on the hero, so both walk alike.
        std::snprintf(cut, sizeof cut, "%.*s", walk.stepsPerLine, path);
        SendWalkLine(cut, true, false);
        if (g_HeroData != nullptr) {
            g_HeroData->attackTargetId = t->id;
            g_HeroData->attackTarget = t;
            // Where the walk set out from, as for every walk the hero takes before the answer.
            g_HeroData->pendingWalk[0] = own->end_x;
            g_HeroData->pendingWalk[1] = own->end_y;
            g_HeroData->pendingWalk[2] = own->end;
        }
        own->QueueWalkDigits(cut, 0);
        cast.meleeSlot = slot;
    } else if (local) {
        // No walk can start now, so following stops, yet the target is still recorded for the
        // attack.
        own->autoFollow = 0;
        if (g_HeroData != nullptr) {
            g_HeroData->attackTargetId = t->id;
            g_HeroData->attackTarget = t;
        }
    }
}

int WinGame::UseItemByName(const char* name) {
    if (!bag || name == nullptr || name[0] == 0) return 0;
    int chosen = -1;
    // Scanning from the last slot, the first stack below 30 wins; if none is below, the lowest
    // matching slot is left chosen. With 30 in slot 2, 12 in slot 5 and 30 in slot 9, the choice
    // goes from 9 to 5 and stops.
    for (int i = Bag::kBagSlots - 1; i >= 0; --i) {
        const BagSlot& b = bag->slots[i];
        if (b.itemId <= 0 || std::strcmp(b.name, name) != 0) continue;
        chosen = i;
        if (b.count < 30) break;
    }
    if (chosen < 0) return 0;
    const BagSlot& item = bag->slots[chosen];
    if (ToItemType(item.type) == ItemType::kUsedOnTarget) {
        Person* t = SkillUseLiveTarget();
        if (t == nullptr) return 0;
        // Players are addressed by real_id, others by id.
        if (t->is_player != 0) {
            SendUseItemOnPlayer(item.itemId, t->real_id);
        } else {
            // This picture only raises a request in windowAsks; no item use is sent, though the
            // result is still 1.
            if (item.pictureId == 150010) {
                windowAsks.catchPet = true;
                return 1;
            }
            SendUseItemOn(item.itemId, t->id);
        }
    } else if (ToItemType(item.type) == ItemType::kWorldMapItem) {
        // The item's map opens on the view last left; its id names no view of its own.
        windows.Get<WorldMapWnd>().Open(true);
        return 1;
    } else {
        SendUseItem(item.itemId);
    }
    return 1;
}

// Both parts can run for one use, the item before the approach.
void WinGame::FinishHotkeyUse(const HotkeyUse& use) {
    if (use.itemName != nullptr) UseItemByName(use.itemName);
    if (use.approach) MeleeApproach(-1);
}

int WinGame::UseShortcutItem(int slot) {
    const ShortcutSlot* s = skills.Shortcut(slot);
    if (s == nullptr || !s->HoldsItem()) return 0;
    char name[30];
    // The name is copied first, so a change to the slot during the use cannot alter it.
    std::snprintf(name, sizeof name, "%.29s", s->itemName);
    return UseItemByName(name);
}
