// The built-in auto-fight: it picks the nearest kind of monster, drinks from shortcut
// slots 7 and 6, attacks with slot 0, loots the fallen and wanders on when nothing is left.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "game/mapclick.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/worldmap.h"

namespace {

// A class test passes when the class text is the name or a leading part of it, so an
// empty class text passes every one.
bool ClassIs(const char* name) {
    // Without hero data every class test passes too.
    if (g_HeroData == nullptr) return true;
    // Bounded by the array size, so a class text that fills the array needs no terminating zero.
    const size_t n = strnlen(g_HeroData->className, sizeof g_HeroData->className);
    return std::strncmp(g_HeroData->className, name, n) == 0;
}
bool MeleeClass() { return ClassIs("刀客") || ClassIs("剑客"); }
bool CasterClass() { return ClassIs("法师") || ClassIs("巫师") || ClassIs("幻师"); }

// Diagonal neighbours and the same cell count as adjacent.
bool Adjacent(const Person& a, const Person& b) {
    return std::abs(a.end_x - b.end_x) < 2 && std::abs(a.end_y - b.end_y) < 2;
}

// Takes living monsters that are not the hero's pets, inside the 17 x 17 square centred on the
// hero (8 cells each way, inclusive).
bool Eligible(const Person& p, const Person& hero, bool second) {
    if (p.if_die != 0 || p.id <= 0 || p.heroMarked != 0 || p.is_player != 0 || p.iFlag != kPersonOther) return false;
    if (g_HeroData != nullptr && g_HeroData->FindPet(p.id) >= 0) return false;
    const bool monster = second ? p.cType > 128 : (p.cType == 130 || p.cType == 132);
    return monster && std::abs(p.x - hero.x) <= 8 && std::abs(p.y - hero.y) <= 8;
}

// Needs g_HeroData to be set; AutoFightStep checks it before calling.
void ClearAttack() {
    g_HeroData->attackTargetId = 0;
    g_HeroData->attackTarget = nullptr;
}

// A step of the bot's wandering or chase: through the world map's navigation on this map.
void NavigateWithinMap(WinGame& game, int x, int y) {
    WorldMap& w = game.Navigation();
    if (w.WorkerBusy() || g_GameMap == nullptr) return;
    // Wander offsets may point off the map: from x = 12 a step of -20 asks for -8 and becomes 0.
    x = std::max(0, std::min(x, g_GameMap->walkW - 1));
    y = std::max(0, std::min(y, g_GameMap->walkH - 1));
    game.NavigateTo(g_HeroData->mapNumber, x, y);
}

// Null and anything but a ground item are ignored, so the sweep can pass cell occupants
// unfiltered.
void LootItem(const Person* item, bool timed) {
    if (item == nullptr || item->iFlag != kPersonGroundItem) return;
    if (timed) SendTimedPickUp(item->x, item->y, OwnWalkPace());
    else SendPickUp(item->x, item->y);
}

int Either(int a, int b) { return (win::rand() & 1) != 0 ? a : b; }

}  // namespace

// One decision of the bot: choose a target, drink if health or mana is low, then use slot 0. The
// target is the first eligible entry in table order, not the closest one. With none eligible it
// returns before touching the old attack fields.
void WinGame::AutoFightStep(Person& hero) {
    if (g_ClientConfig.AutoFight == 0 || g_HeroData == nullptr) return;
    const bool second = CurrentBranding().second;
    Person* t = nullptr;
    for (Person* p : PersonTable)
        if (p != nullptr && Eligible(*p, hero, second)) {
            t = p;
            break;
        }
    if (t == nullptr) return;
    HeroData& h = *g_HeroData;
    // Unsigned milliseconds: the differences below stay right when the clock wraps past 2^32.
    const uint32_t now = timeGetTime();
    h.attackTarget = t;
    if (second) {
        SelectedTarget = PersonRef::To(t);
        if (h.hp < 200) {
            if (now - hero.lastHealTime > 200) {
                UseShortcutItem(7);
                hero.lastHealTime = now;
            }
            h.attackTargetId = t->id;
            h.attackTarget = nullptr;
        }
        // Both potions share lastHealTime here, so a drink from slot 7 also delays slot 6. Low
        // mana ends the step without an attack, while low health alone does not.
        if (h.mp < 100) {
            if (now - hero.lastHealTime > 150) {
                UseShortcutItem(6);
                hero.lastHealTime = now;
            }
            ClearAttack();
            return;
        }
        if (!ClassIs("桃花岛")) h.attackTargetId = t->id;
        UseSkill(0);
        return;
    }
    if (!IsSelectedTargetValid() && t->iFlag < 3) SelectedTarget = PersonRef::To(t);
    // Threshold is 40 percent of the maximum plus 50: with maxHp 1000, drinking starts below 450.
    if (h.hp < h.maxHp * 40 / 100 + 50) {
        if (now - hero.lastHealTime > 40000) {
            UseShortcutItem(7);
            hero.lastHealTime = now;
        }
        if (ClassIs("刀客")) h.attackTargetId = t->id;
    }
    if (h.mp < h.maxMp * 40 / 100 + 50) {
        // Mana has its own timer in this branch, so both potions can be drunk in one step.
        if (now - hero.lastManaTime > 40000) {
            UseShortcutItem(6);
            hero.lastManaTime = now;
        }
        ClearAttack();
        return;
    }
    // For casters the id is left at 0, which AutoFightTick reads as a reason to run another step.
    h.attackTargetId = CasterClass() ? 0 : t->id;
    // AutoFightTick falls back on this lock when autoTarget is empty, and so notices the target's
    // death.
    hero.lockedTarget = SelectedTarget;
    UseSkill(0);
}

// Drives the bot from tick to tick: loots around a dead target, wanders or chases while running,
// and hands target choice and attacks to AutoFightStep. The follow part at the end also works when
// botRunning is 0.
void WinGame::AutoFightTick(Person& hero) {
    if (g_ClientConfig.AutoFight == 0 || g_HeroData == nullptr) return;
    HeroData& h = *g_HeroData;
    const bool second = CurrentBranding().second;
    const uint32_t now = timeGetTime();
    Person* q = hero.autoTarget.Get();
    if (q == nullptr && !second) q = hero.lockedTarget.Get();
    if (!second && q != nullptr && !MeleeClass()) {
        h.pendingTarget = q;
        h.attackTargetId = 0;
    }
    if (hero.botRunning != 0) {
        // Without second, sweeps are at least a second apart; until then a dead target falls
        // through to the movement code.
        if (q != nullptr && q->if_die != 0 && (second || now - walk.botSweepTime > 1000)) {
            walk.botSweepTime = now;
            // Covers the 7 x 7 cells around the hero.
            for (int dy = -3; dy <= 3 && map != nullptr; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const GameMap::CellEntry* e = map->CellPersons(hero.x + dx, hero.y + dy);
                    if (e == nullptr) continue;
                    // The cell's main occupant and its list (an item is filed in either).
                    LootItem(e->main, second);
                    // The main occupant may also be in the list; skipping it avoids a second
                    // pick-up request.
                    for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next)
                        if (n->person != e->main) LootItem(n->person, second);
                }
            // Clear both before the step: otherwise the same corpse would start another sweep, and
            // clearing afterwards would lose the lock the step may set.
            hero.autoTarget.Clear();
            hero.lockedTarget.Clear();
            AutoFightStep(hero);
            return;
        }
        if (hero.autoFollow == 0) {
            const uint32_t moveAfter = second ? 3000 : 6000;
            // Moves the hero on even when it has a target. The wander further down restarts the
            // same timer after a shorter wait, so this one matters when a target is held for long.
            if (now - walk.botMoveTime > moveAfter) {
                walk.botMoveTime = now;
                h.attackTarget = nullptr;
                if (second) NavigateWithinMap(*this, hero.end_x + Either(1, -1), hero.end_y + Either(1, -1));
                else NavigateWithinMap(*this, hero.end_x + Either(1, -20), hero.end_y + Either(1, -20));
                return;
            }
            if (h.attackTargetId == 0) {
                Person* selected = SelectedTarget.Get();
                if (!second && ClassIs("刀客") && selected != nullptr) h.attackTarget = selected;
                else AutoFightStep(hero);
            }
            // Read only now, because the step above may have set or cleared it.
            Person* t = h.attackTarget;
            if (t != nullptr) {
                // Ten cells on either axis start a chase; at nine or fewer on both, the route's
                // first entry is zeroed instead.
                if (std::abs(t->end_x - hero.end_x) >= 10 || std::abs(t->end_y - hero.end_y) >= 10)
                    NavigateWithinMap(*this, t->end_x, t->end_y);
                else if (navigation)
                    Navigation().route[0] = 0;
            } else if (now - walk.botMoveTime > (second ? 500u : 2000u)) {
                walk.botMoveTime = now;
                if (second) NavigateWithinMap(*this, hero.end_x + Either(7, -7), hero.end_y + Either(5, -5));
                else NavigateWithinMap(*this, hero.end_x + Either(7, -140), hero.end_y + Either(5, -100));
            }
        }
    }
    // Follow mode renews the attack on a living target that is out of reach, but not while a cast
    // is in progress.
    if (hero.autoFollow != 0 && q != nullptr && !Adjacent(hero, *q) && cast.inProgress == nullptr && q->if_die == 0) {
        h.attackTargetId = q->id;
        h.attackTarget = q;
    }
}
