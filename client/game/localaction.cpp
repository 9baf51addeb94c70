// The hero's attacks and casts played at once (the local-action mode), the step aside from
// a target standing on the hero's cell, and the per-frame attack or cast of a followed
// target.
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "game/mapclick.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/session.h"
#include "platform/clock.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"

namespace {

bool LocalActionPassed(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }


void WeaponSound(int32_t weaponPart, bool castOnly) {
    switch (weaponPart) {
    case 100:
    case 1100: PlaySoundEffect(2004); break;
    case 200:
    case 1200:
        if (!castOnly) PlaySoundEffect(2005);
        break;
    case 300:
    case 1300:
        if (!castOnly) PlaySoundEffect(2006);
        break;
    default: break;
    }
}

bool MayActMounted(const Person& hero) { return hero.mount == 0 || CurrentBranding().second; }

bool LocalActionAltKeyHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

}  // namespace

void WinGame::StartLocalAction(Person& hero, Person* target, int action, int flag) {
    if (hero.weapon < 60) return;
    const SkillEntry* skill = cast.inProgress;
    const bool groundCast = skill == nullptr && walk.castInProgress != 0;
    const int32_t castTime = skill != nullptr ? skill->castTime : groundCast ? walk.castTime : 0;
    const int32_t mode = skill != nullptr ? skill->targetMode : groundCast ? 4 : 3;
    int32_t targetId = 0;
    int32_t code = action;
    if (mode == 3 && target != nullptr) {
        targetId = target->id;
        code = target->LastDir + 9;
    }
    ++walk.pendingAttacks;
    const uint32_t now = timeGetTime();
    if (&hero == OwnPerson && MayActMounted(hero)) {
        if (mode == 3 && target != nullptr && target != &hero) hero.QueueAttack(code, targetId, 0);
        if (action == 94) {
            hero.QueueAction(hero.weapon + 9, castTime);
        } else {
            const int family = hero.cloth / 10000;
            const bool far = walk.rangedAttack != 0 && (family == 1 || family == 2 || family == 4 || family == 5) &&
                             flag == 0;
            hero.QueueSkillAction(far ? 6 : action, 1, 1, flag, false, castTime, targetId);
        }
    }
    const bool withSkill = skill != nullptr || groundCast;
    hero.busyUntil = now + (withSkill ? static_cast<uint32_t>(castTime) * 100 : 900);
    cast.endTime = hero.busyUntil;
    hero.castTime = castTime;
}

bool WinGame::SendWalkCommand(Person* target) {
    Person* own = OwnPerson;
    if (own == nullptr || target == nullptr || map == nullptr) return false;
    if (target->end_x != own->end_x || target->end_y != own->end_y) return false;
    walk.pending.Clear();
    char digit = '8';
    for (char d = '1'; d <= '8'; ++d) {
        int dx = 0, dy = 0;
        if (!DirectionStepOf(d, &dx, &dy)) continue;
        const int nx = own->end_x + dx, ny = own->end_y + dy;
        if (nx < 0 || ny < 0 || nx >= map->walkW || ny >= map->walkH || map->GetBlock(nx, ny) != 0) continue;
        if (hudState.playersShown != 0) {
            const GameMap::CellEntry* e = map->CellPersons(nx, ny);
            if (e != nullptr && (e->list != nullptr || e->main != nullptr)) continue;
        }
        digit = d;
        break;
    }
    const char step[2] = {digit, 0};
    const uint32_t now = timeGetTime();
    if (g_ClientConfig.CheckMap == 0) SendWalk(own->end_x, own->end_y, step, OwnWalkPace());
    g_Session.walkTimer = now + 250;
    walk.lastWalkTime = walk.lastCommandTime = now;
    if (g_HeroData != nullptr) {
        if (g_ClientConfig.CheckMap == 0) g_HeroData->walkPending = 1;
        g_HeroData->pendingWalk[0] = own->end_x;
        g_HeroData->pendingWalk[1] = own->end_y;
        g_HeroData->pendingWalk[2] = own->end;
    }
    own->QueueWalkDigits(step, 1);
    return true;
}

// The attack or cast of a followed target in the local-action mode; true when it ran
// (the frame's other walking waits).
bool WinGame::LocalAttackStep(Person& hero, uint32_t now) {
    if (g_ClientConfig.local_action == 0 || hero.autoFollow == 0) return false;
    if (!LocalActionPassed(now, hero.busyUntil) || !LocalActionPassed(now, g_Session.walkTimer)) return false;
    if (hero.iBusy != 0 || hero.if_die != 0) {
        hero.autoFollow = 0;
        return true;
    }
    SkillEntry* skill = cast.inProgress;
    const bool groundCast = skill == nullptr && walk.castInProgress != 0;
    if (skill == nullptr && !groundCast) {
        Person* t = hero.autoTarget.Get();
        const bool reach = walk.rangedAttack != 0 ||
                           (t != nullptr && std::abs(t->end_x - hero.end_x) <= 1 && std::abs(t->end_y - hero.end_y) <= 1);
        if (t == nullptr || t->if_die != 0 || t->id <= 0 || !reach) {
            hero.autoFollow = 0;
            return true;
        }
        if (t == &hero) {
            hero.autoFollow = 0;
            SelectedTarget.Clear();
            return true;
        }
        if (SendWalkCommand(t) || !MayActMounted(hero)) return true;
        StartLocalAction(hero, t, 1, 0);
        const int32_t clock = UpdateActionClock();
        // Players by number, anything else by server id.
        if (t->is_player != 0) SendLocalAttackPlayer(clock, t->real_id);
        else SendLocalAttack(clock, t->id);
        WeaponSound(hero.weaponPart, false);
        return true;
    }
    const int32_t mode = skill != nullptr ? skill->targetMode : 4;
    const int32_t skillId = skill != nullptr ? skill->id : cursor.pending.LocalSkill();
    const int action = skill != nullptr ? 1 : walk.castAction;
    const int flag = skill != nullptr ? 0 : walk.castFlag;
    if (mode == 3) {
        Person* aim = SelectedTarget.Get();
        if (aim == nullptr || aim->if_die != 0 || !MayActMounted(hero)) return true;
        StartLocalAction(hero, aim, action, flag);
        const int32_t clock = UpdateActionClock();
        if (LocalActionAltKeyHeld() && g_HeroData != nullptr)
            SendLocalCastOnPlayer(clock, skillId, g_HeroData->heroNumber);
        else if (aim->is_player != 0)
            SendLocalCastOnPlayer(clock, skillId, aim->real_id);
        else
            SendLocalCastOn(clock, skillId, aim->id);
    } else if (mode == 1 || mode == 4 || mode == 6) {
        if (hero.iBusy != 0 || !MayActMounted(hero)) return true;
        StartLocalAction(hero, nullptr, action, flag);
        const int32_t clock = UpdateActionClock();
        if (mode == 1) SendLocalCast(clock, skillId);
        else SendLocalCastAt(clock, skillId, hero.castCellX, hero.castCellY);
    } else {
        return false;
    }
    if (skill != nullptr) skill->nextCastTime = now + 2000;
    WeaponSound(hero.weaponPart, true);
    if (skillId == 540030 || skillId == 540040 || skillId == 530070) {
        hero.autoFollow = 0;
        if (g_HeroData != nullptr) g_HeroData->attackTargetId = 0;
    }
    cast.inProgress = nullptr;
    walk.castInProgress = walk.castPending = 0;
    if (cursor.Is(CursorMode::kGroundTarget)) cursor.SetMode(CursorMode::kNormal);
    if (walk.pending.sent != 0) hero.autoFollow = 0;
    return true;
}
