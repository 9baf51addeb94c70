// The hero's per-frame path following: navigation upkeep, walk chunks sent as the hero
// advances, the approach to an attack target; and the far walks the world map plans.
#include "commands/gamecommands.h"
#include "game/followpath.h"
#include "game/skillcast.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "model/session.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/messagelog.h"
#include "ui/noticebox.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"

namespace {

// The signed difference keeps the test right when the millisecond clock wraps: time 0xFFFFFFF0 and
// now 0x10 differ by 32, so the time has passed. This holds while the two lie less than 2^31 ms
// apart.
bool FollowPathPassed(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }

// Leaves pendingTarget alone; a caller that gives up both kinds of target clears that one itself.
void ClearApproach() {
    if (g_HeroData == nullptr) return;
    g_HeroData->attackTargetId = 0;
    g_HeroData->attackTarget = nullptr;
}

// The attack target of HeroData, re-checked against the table: the same record with the
// same server id, else none.
Person* CheckedAttackTarget() {
    if (g_HeroData == nullptr || g_HeroData->attackTarget == nullptr) return nullptr;
    // The pointer is compared before anything is read through it, so a stale one is not
    // dereferenced; the id then catches a slot taken over by somebody else.
    for (Person* p : PersonTable)
        if (p == g_HeroData->attackTarget) return p->id == g_HeroData->attackTargetId && p->id > 0 ? p : nullptr;
    return nullptr;
}

// A target still in its table slot with a server id.
Person* CheckedTarget(Person* p) {
    if (p == nullptr) return nullptr;
    // No id was remembered for this target, so being in the table with a positive id is the whole
    // test.
    for (Person* q : PersonTable)
        if (q == p) return p->id > 0 ? p : nullptr;
    return nullptr;
}

void ShowNotice(WinGame& game, const char* text) {
    if (game.chat.notice) game.chat.notice->SetText(text);
}

}  // namespace

bool AutoFightRunning() { return g_ClientConfig.AutoFight != 0 && OwnPerson != nullptr && OwnPerson->botRunning != 0; }

// The attack line of an adjacent target, or in the local-action mode the following that
// plays it; the attack stage moves on.
void WinGame::AttackFromFollow(Person& hero, Person& t) {
    // g_HeroData must not be null here; FollowPath checks it before both of its calls.
    HeroData& h = *g_HeroData;
    if (g_ClientConfig.local_action == 0) {
        if (hero.maxframe > 2) {
            if (t.is_player != 0) SendAttackPlayer(t.real_id);
            else SendAttack(t.id);
        }
    } else {
        hero.autoFollow = 1;
        hero.autoTarget = PersonRef::To(&t);
    }
    // Stage 0 is a single blow: without the id FollowPath no longer approaches. Otherwise stage 2
    // marks the blow as done and holds back another until the target has moved out of reach.
    if (h.attackStage == 0) h.attackTargetId = 0;
    else h.attackStage = 2;
}

// The shortcut slot whose melee skill started the approach, once, while the skill is ready
// and still one of the melee skills; -1 otherwise.
int WinGame::TakeMeleeSlot() {
    const int slot = cast.meleeSlot;
    // Emptied before the tests, so a refused slot is used up as well and does not fire later.
    cast.meleeSlot = -1;
    if (slot < 0) return -1;
    const ShortcutSlot* s = skills.Shortcut(slot);
    const SkillEntry* e = skills.ShortcutEntry(slot);
    if (s == nullptr || e == nullptr || !IsApproachSetA(s->skillId)) return -1;
    if (e->pendingCooldown != 0 || !FollowPathPassed(timeGetTime(), e->nextCastTime)) return -1;
    return SelectedTarget.Get() != nullptr && SelectedTarget.Get()->if_die == 0 ? slot : -1;
}

// ---- the far walks ----

int GameNavigation::WalkTo(int x, int y, int singleStep) {
    Person* own = OwnPerson;
    if (own == nullptr || g_GameMap == nullptr) return 0;
    if (own->if_die != 0 || own->iBusy != 0) return 0;
    // From here on the old approach and the waiting steps are gone, even if planning then finds no
    // way.
    if (!PrepareWalk(x, y)) return 0;
    if (HeldMouseWalk(x, y)) return 1;
    const bool autoFight = AutoFightRunning();
    const WorldMap::WalkPlan plan = world.PlanWalk(game_.PathSearch(), x, y, autoFight);
    switch (plan.kind) {
    case WorldMap::WalkPlan::kUnreachable:
        if (!autoFight) ShowNotice(game_, "对不起,您要寻路的地方无法到达");
        return 0;
    case WorldMap::WalkPlan::kSearching: return 0;
    case WorldMap::WalkPlan::kWorkerBusy: ShowNotice(game_, "正在释放上次寻路的资源,请稍后在寻路"); return 0;
    case WorldMap::WalkPlan::kNearCell: game_.WalkToTile(x, y); return 1;
    // Sets again the flag that PrepareWalk has just cleared, since the plan yielded no step.
    case WorldMap::WalkPlan::kNoStep: game_.walk.walkWanted = 1; return 0;
    case WorldMap::WalkPlan::kSteps: break;
    }
    // A result of 0 is not a failure here: SendWalkDigits gives 0 after sending and 1 when the
    // digits have to wait.
    const int result = SendWalkDigits(plan.digits, x, y, singleStep != 0);
    // A restart asked for earlier would make FollowPath plan the walk again.
    world.restartFlag = false;
    return result;
}

void GameNavigation::NavigateTo(int mapId, int x, int y) {
    // Without a cell no walk starts, and the present approach and waiting steps stay as they are
    // because PrepareWalk is not reached.
    if (const std::optional<WorldMap::Cell> cell = world.NavigateTo(mapId, x, y)) WalkTo(cell->x, cell->y, 0);
}

void GameNavigation::CarryRouteOn() {
    if (const std::optional<WorldMap::Cell> exit = world.CarryRouteOn()) WalkTo(exit->x, exit->y, 0);
    if (world.SettleEnteredMap()) NavigateTo(world.destMap, world.destX, world.destY);
}

int GameNavigation::StepPath(char* out, int len) { return world.StepPath(game_.PathSearch(), AutoFightRunning(), out, len); }

bool GameNavigation::PrepareWalk(int x, int y) {
    // The approach, the waiting steps and the marker change even when the walk is then refused;
    // walkWanted is cleared only when it is allowed.
    ClearApproach();
    game_.walk.pending.Clear();
    game_.cursor.markerX = x;
    game_.cursor.markerY = y;
    if (g_HeroData != nullptr && (g_HeroData->walkPending != 0 || g_HeroData->stallOpen != 0)) return false;
    if (OwnPerson != nullptr && OwnPerson->rush != 0) return false;
    game_.walk.walkWanted = 0;
    return true;
}

bool GameNavigation::HeldMouseWalk(int x, int y) {
    const uint32_t now = timeGetTime();
    const MouseState& m = game_.mouse;
    // A press counts as held after 200 ms; the unsigned difference stays right across a clock
    // wrap.
    const bool held = (m.leftWalkHold != 0 && now - m.leftWalkTime >= 200) ||
                      (m.rightWalkHold != 0 && now - m.rightWalkTime >= 200);
    Person* own = OwnPerson;
    if (!held || own == nullptr) return false;
    // The held button walks toward the cell one step at a time, as the map click does.
    if (FollowPathPassed(now, g_Session.walkTimer) && own->QueuedActions() == 0) {
        const char step[2] = {DigitTowardCell(own->end_x, own->end_y, x, y), 0};
        int dx, dy;
        // A blocked neighbour cell or an invalid digit sends nothing; no way round is searched
        // for.
        if (DirectionStepOf(step[0], &dx, &dy) && game_.map != nullptr &&
            game_.map->GetBlock(own->end_x + dx, own->end_y + dy) == 0)
            game_.SendWalkLine(step, true);
    }
    // True even when no step went out, so WalkTo plans no route while the button is held.
    return true;
}

int GameNavigation::SendWalkDigits(const char* digits, int x, int y, bool singleStep) {
    Person* own = OwnPerson;
    if (own == nullptr || digits == nullptr || digits[0] == 0) return 0;
    const uint32_t now = timeGetTime();
    WalkState& walk = game_.walk;
    if (!FollowPathPassed(now, g_Session.walkTimer) || !FollowPathPassed(now, own->busyUntil)) {
        // Too early to send: the digits are parked, and FollowPath sends them once the timers have
        // passed and the action queue is empty.
        walk.pending.KeepWaiting(digits);
        return 1;
    }
    if (game_.cursor.Is(CursorMode::kWalkMarker)) {
        game_.cursor.markerX = x;
        game_.cursor.markerY = y;
    }
    const int n = static_cast<int>(std::strlen(digits));
    // A zero or negative setting would cut an empty line or no line at all, so at least one step
    // is sent.
    const int perLine = walk.stepsPerLine > 0 ? walk.stepsPerLine : 1;
    char cut[WorldMap::kRouteBytes];
    if (singleStep && n > 1) {
        // Single-step mode drops the remaining digits instead of keeping them for later.
        std::snprintf(cut, sizeof cut, "%.1s", digits);
        walk.pending.Clear();
    } else if (n > perLine) {
        std::snprintf(cut, sizeof cut, "%.*s", perLine, digits);
        // Keeps the whole string together with the number of digits already sent.
        walk.pending.Keep(digits, perLine);
    } else {
        std::snprintf(cut, sizeof cut, "%s", digits);
        walk.pending.Clear();
    }
    game_.SendWalkLine(cut, true);
    if (g_ClientConfig.RunMode == 0 && g_ClientConfig.WalkMessage != 0 && game_.chat.log) {
        char text[100];
        std::snprintf(text, sizeof text, "你发送了走路指令3,最终坐标%d,%d", own->end_x, own->end_y);
        game_.chat.log->AddMessage(text, 0);
    }
    return 0;
}

// ---- path following ----

WorldMap& WinGame::Navigation() {
    // Made on first use; until then navigation is null and FollowPath skips its route upkeep.
    if (!navigation) navigation = std::make_unique<GameNavigation>(*this);
    return navigation->world;
}

void WinGame::NavigateTo(int mapId, int x, int y) {
    // Called only to make sure navigation exists before the next line uses it.
    Navigation();
    navigation->NavigateTo(mapId, x, y);
}

void StartNavigation(WinGame& game, int mapId, int x, int y) {
    game.NavigateTo(mapId, x, y);
    char line[32];
    std::snprintf(line, sizeof line, "%cY开始寻路", 27);
    AddGameChatLine(ToDisplayText(line));
}

bool PlaceLinkAt(const MessageLogBox& text, int lx, int ly, int* map, int* cellX, int* cellY) {
    // The box test comes first, so outside the box no link is looked up and the outputs keep their
    // values.
    return text.HitTest(lx, ly) && text.GetPosLinkAt(lx, ly, map, cellX, cellY);
}

bool HoverPlaceLink(const MessageLogBox& text, int lx, int ly) {
    int map = 0, cellX = 0, cellY = 0;
    if (!PlaceLinkAt(text, lx, ly, &map, &cellX, &cellY)) return false;
    if (CursorState* cursor = g_GameScreenParts.cursor;
        cursor != nullptr && RestartsLinkHand(cursor->Mode()))
        cursor->SetMode(CursorMode::kLinkHandStart);
    return true;
}

// Works down a fixed order on each call: stop request, route upkeep, auto fight, held button,
// attack approach, pick-up and last the waiting steps. A stage that takes the call returns, so
// those below it wait for a later one.
void WinGame::FollowPath(Person& hero) {
    const uint32_t now = timeGetTime();
    // Esc abandoned the attack and the walk.
    if (g_HeroData != nullptr && g_HeroData->stopRequest != 0) {
        g_HeroData->stopRequest = 0;
        // ClearApproach does not touch the pending target, so it is dropped here as well.
        g_HeroData->pendingTarget = nullptr;
        ClearApproach();
        walk.pending.Clear();
        cast.meleeSlot = -1;
    }
    if (g_HeroData != nullptr && g_HeroData->walkPending != 0 && now - g_Session.walkTimer > 3000)
        g_HeroData->walkPending = 0;
    // Taken once for the whole call: steps queued or parked further down do not change these two
    // values.
    const bool ringEmpty = hero.QueuedActions() == 0;
    const bool pathPending = walk.pending.sent != 0;

    if (navigation) {
        WorldMap& w = navigation->world;
        // The acquire load makes data published before a matching release store visible here. One
        // reading serves the tests below, so they agree even if the flag changes meanwhile.
        const bool searching = w.searchFlag.load(std::memory_order_acquire);
        // Route text is left over, yet nothing is queued or waiting and a destination still
        // stands: drop the text and ask for a new plan.
        if (ringEmpty && !pathPending && hero.action == 1 && w.destMap != -1 && w.route[0] != 0) {
            w.route[0] = 0;
            w.restartFlag = true;
        }
        if (searching) w.restartFlag = false;
        if (w.restartFlag && ringEmpty && !searching && w.route[0] == 0 && walk.castPending == 0 &&
            !w.WorkerBusy() && w.destMap != -1) {
            // Reset before planning, so one request starts one attempt and not one on each call.
            w.restartFlag = false;
            navigation->NavigateTo(w.destMap, w.destX, w.destY);
        }
        char digits[WorldMap::kRouteBytes];
        // TakeWorkerResult stands last, so a result is not collected until the other conditions
        // let it be used.
        if (!searching && w.route[0] == 0 && !pathPending && w.TakeWorkerResult(digits, sizeof digits)) {
            const size_t had = std::strlen(w.route);
            std::snprintf(w.route + had, sizeof w.route - had, "%s", digits);
            // The count and the start cell are set for the fresh route before StepPath takes its
            // first piece.
            w.sentCount = 0;
            w.walkStart = w.restart;
            char step[WorldMap::kRouteBytes] = {};
            navigation->StepPath(step, WorldMap::kRouteBytes - 1);
            w.BuildPathPoints();
            // The first piece already covered the whole route, so nothing is left for the end of
            // this function to carry on.
            if (w.sentCount >= static_cast<int>(std::strlen(w.route))) w.route[0] = 0;
            // pathPending is still false in this call, so this piece goes out on the next one at
            // the earliest.
            walk.pending.KeepWaiting(step);
        }
        if (searching && w.route[0] == 0 && !pathPending && w.waitNotice) {
            if (hero.botRunning == 0 && chat.log)
                chat.log->AddMessage("\x1bY正在生成下一步路径,请等待,点击地图任意点将取消寻路", 0);
            // Lowered even when the bot or a missing log kept the message back, so the notice is
            // not tried again on each call.
            w.waitNotice = false;
            w.restartFlag = false;
        }
    }

    // The timer tests below come after this call, so changes it makes to walkTimer or busyUntil
    // count at once.
    AutoFightTick(hero);
    const bool throttlePassed = FollowPathPassed(now, g_Session.walkTimer);
    const bool heroFree = FollowPathPassed(now, hero.busyUntil);

    // A held walk button keeps the hero walking toward the pointer, or, held on the shown
    // world map, toward the cell clicked there.
    WorldMapWnd* worldMap = windows.Find<WorldMapWnd>();
    const bool held = mouse.leftWalkHold != 0 || mouse.rightWalkHold != 0;
    // An attack target takes precedence over a held button; a merely pending target does not.
    if ((g_HeroData == nullptr || g_HeroData->attackTargetId == 0) && held && throttlePassed && ringEmpty) {
        if (worldMap != nullptr && worldMap->IsVisible()) {
            // A cell of another map (or none, once the search was called off) is no tile here.
            const WorldMap* w = navigation ? &navigation->world : nullptr;
            if (w != nullptr && w->destMap != -1 && g_HeroData != nullptr && w->destMap == g_HeroData->mapNumber)
                WalkToTile(w->destX < 0 ? 0 : w->destX, w->destY < 0 ? 0 : w->destY);
        } else {
            WalkToScreenPoint(mouse.lastX, mouse.lastY, 0);
        }
        // Returns even if no walk was started, so a held button also puts off pick-ups and waiting
        // steps.
        return;
    }
    // A timed action under way keeps the attack, the pick-up and the walk's rest waiting.
    if (walk.progressHold != 0 && ProgressBarShown()) return;
    if (LocalAttackStep(hero, now)) return;

    // An attack target or a pending one: approach it and attack when adjacent. Only the
    // attack waits for a busy hero; a pick-up walk or a long walk's next chunk goes on.
    if (g_HeroData != nullptr && (g_HeroData->attackTargetId != 0 || g_HeroData->pendingTarget != nullptr)) {
        // Not ready yet: the target is kept and tried again on a later call.
        if (!throttlePassed || !ringEmpty || !heroFree) return;
        if (hero.iBusy != 0 || hero.if_die != 0) return;
        HeroData& h = *g_HeroData;
        const bool attacking = h.attackTargetId != 0;
        // When both are set, the attack target wins.
        Person* t = attacking ? CheckedAttackTarget() : CheckedTarget(h.pendingTarget);
        const bool hiddenPlayer = t != nullptr && hudState.playersShown == 0 && t->iFlag == kPersonOther && t->is_player >= 1;
        if (t == nullptr || hiddenPlayer || t->if_die != 0 || t->heroMarked != 0) {
            h.pendingTarget = nullptr;
            ClearApproach();
            cast.meleeSlot = -1;
            return;
        }
        // A distance of 9 cells is still followed; 10 on either axis gives up the target and the
        // melee slot with it.
        if (std::abs(t->end_x - hero.end_x) >= 10 || std::abs(t->end_y - hero.end_y) >= 10) {
            h.pendingTarget = nullptr;
            ClearApproach();
            cast.meleeSlot = -1;
            return;
        }
        // Compared with a strict less-than: an attacker must come within 1 cell on both axes, a
        // follower of a pending target within 2.
        const int reach = attacking ? 2 : 3;
        if (std::abs(t->end_x - hero.end_x) < reach && std::abs(t->end_y - hero.end_y) < reach) {
            // Stage 2 means the blow has been struck, so standing beside the target does not
            // repeat it.
            if (h.attackStage < 2 && attacking && std::abs(t->end_x - hero.end_x) < 2 &&
                std::abs(t->end_y - hero.end_y) < 2) {
                AttackFromFollow(hero, *t);
            }
            walk.pending.Clear();
            // A pending target stays set here, so the hero follows again when it moves off.
            return;
        }
        // The target got away after a blow; back at stage 1, the next contact strikes again.
        if (h.attackStage == 2) h.attackStage = 1;
        char path[WorldMap::kRouteBytes] = {};
        PathSearch().FindPath(hero.end_x, hero.end_y, t->end_x, t->end_y, path, WorldMap::kRouteBytes - 1);
        // The walk ends beside the target, not on its cell.
        const size_t n = std::strlen(path);
        // Five digits become four; a lone digit is kept.
        if (n > 1) path[n - 1] = 0;
        if (path[0] == 0) return;
        CutAndSend(path, true);
        // The distance is measured again with the hero's end cell as it stands after the send; if
        // that is already adjacent, the blow does not wait for another call.
        if (g_ClientConfig.RunMode == 0 && attacking && std::abs(t->end_x - hero.end_x) < 2 &&
            std::abs(t->end_y - hero.end_y) < 2) {
            // At most one skill goes ahead of the blow: the waiting cast, the melee shortcut or
            // the auto cast, in that order. With a cast waiting, TakeMeleeSlot is not called and
            // its slot is kept.
            if (cast.pending != nullptr) {
                SendCastCommand(cast.pending->id, cast.pending->targetMode);
                cast.pending = nullptr;
            } else if (const int slot = TakeMeleeSlot(); slot >= 0) {
                UseSkill(slot);
            } else if (cast.autoCastOn != 0 && cast.autoCastSlot >= 0) {
                UseSkill(cast.autoCastSlot);
            }
            AttackFromFollow(hero, *t);
            walk.pending.Clear();
        }
        return;
    }

    // An item clicked from afar: walk up to it, then pick it up.
    if (g_HeroData != nullptr && g_HeroData->pickupX > 0 && g_HeroData->pickupY > 0 && g_HeroData->walkPending == 0) {
        HeroData& h = *g_HeroData;
        if (std::abs(h.pickupX - hero.end_x) <= 3 && std::abs(h.pickupY - hero.end_y) <= 3) {
            SendPickUp(h.pickupX, h.pickupY);
            // Zero coordinates mean no item is wanted, so the request goes out once.
            h.pickupX = h.pickupY = 0;
            cursor.SetMode(CursorMode::kPickUpEnd);
        } else if (throttlePassed && heroFree) {
            char path[WorldMap::kRouteBytes] = {};
            PathSearch().FindPath(hero.end_x, hero.end_y, h.pickupX, h.pickupY, path, 100);
            if (path[0] != 0) CutAndSend(path, true);
            else h.pickupX = h.pickupY = 0;  // out of reach: given up
        }
        // Waiting steps of a longer walk are held back while an item is wanted.
        return;
    }

    // The rest of a long walk, one line at a time as the hero has walked the last.
    if (pathPending && walk.pending.Waiting()[0] != 0 && throttlePassed && ringEmpty && heroFree) {
        const char* rest = walk.pending.Waiting();
        const int perLine = walk.stepsPerLine > 0 ? walk.stepsPerLine : 1;
        char cut[WorldMap::kRouteBytes];
        std::snprintf(cut, sizeof cut, "%.*s", perLine, rest);
        const int restLength = static_cast<int>(std::strlen(rest));
        // With 12 digits waiting and 5 per line, 5 go out and sent grows by 5, the next call sends
        // 5 more, and the last 2 clear pending.
        if (restLength <= perLine) walk.pending.Clear();
        else walk.pending.sent += perLine;
        SendWalkLine(cut, true);
        // Pending was cleared above, so its last piece is out and a longer route may supply
        // another.
        if (navigation && walk.pending.sent == 0) {
            WorldMap& w = navigation->world;
            const int routeLength = static_cast<int>(std::strlen(w.route));
            // The next piece fits only if the hero's end cell is the one where the route is to be
            // resumed.
            if (routeLength > 0 && w.sentCount < routeLength && hero.end_x == w.restart.x && hero.end_y == w.restart.y) {
                char step[WorldMap::kRouteBytes] = {};
                // A result of 0 means a piece was delivered; it goes out on a later call.
                if (navigation->StepPath(step, WorldMap::kRouteBytes - 1) == 0) walk.pending.KeepWaiting(step);
                if (w.sentCount >= routeLength) w.route[0] = 0;
            } else if (routeLength > 0) {
                // The hero ended elsewhere or the route is used up, so its text no longer applies;
                // restartFlag lets a later call plan again if a destination still stands.
                w.route[0] = 0;
                w.DropRoute();
                w.restartFlag = true;
            }
        }
    }
}
