/*
 * Plays the queued actions of the people, monsters and effects on the map and turns them into
 * cells, pixel offsets and animation frames. The queueing methods write codes into a ring between
 * begin and end; TakeNextAction takes them out and sets state, direction and clocks, and
 * ComputeAnimationSpeed then fixes how many clock units a frame lasts. Update moves those clocks
 * on and goes back to the ring when a cycle or a step has run out. The hero's offset within a step
 * is kept in the shared hero view, while other figures carry their own in deltax and deltay.
 * Wandering creatures hold back incoming records until they have stepped home, so Wander and
 * BufferMessage share the same state.
 */
#include "world/personaction.h"

#include <algorithm>
#include <cstring>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/tcimage.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/performcache.h"
#include "world/performfx.h"

namespace {

// The one view state behind TheHeroView. ResetHeroView assigns into it rather than replacing it,
// so references handed out earlier stay valid.
HeroView g_heroView;

// One slot of the ring stays empty so that begin == end can mean "nothing queued"; it therefore
// holds at most kRing - 1 actions.
constexpr int kRing = PersonFields::kActionRing;
constexpr int kStepUpdateMs = 33;  // the hero's step advances this much per update
// Compared with >, so the stance is dropped from 5000 ms on.
constexpr uint32_t kCombatStanceMs = 4999;
// Counted in updates, not milliseconds: a number that starts at age 0 is cleared on its 70th
// update.
constexpr int kFloatLifetime = 70;
constexpr int kMaxAfterimages = 10;
// Drawn at the end of a standing cycle, so a monster starts its idle animation after one cycle in
// 40 on average.
constexpr int kMonsterIdleOdds = 40;
// A cast's stretched frame time: a figure has at most 1000 frames, so its whole cycle and
// the sums over it stay within 32 bits.
constexpr int64_t kMaxCastFrameTicks = 1 << 20;
// Figures of the monster set that throw their attacks.
constexpr int32_t kThrowerFirst = 9901, kThrowerLast = 9904;
// In aura slot 0 this marks the person dead; Update keeps it there until the death cycle has
// played and the body is laid down.
constexpr int32_t kDeathAura = 10003;
constexpr int32_t kArrowEffect = 16101;
// The shared sub-step counter of single-frame figures.
int g_singleFrameCounter = 1;

// Wraps at the end of the ring. Next(end) == begin is the test for a full ring used by the
// queueing methods.
int Next(int i) { return (i + 1) % kRing; }

bool IsThrower(const Person& p) { return p.cloth == 99 && p.hair >= kThrowerFirst && p.hair <= kThrowerLast; }

// The step of a direction index 0..7 (digit index + 1).
void StepOf(int dir, int* dx, int* dy) {
    // The mask keeps an index outside 0..7 within the eight digits, and an unknown digit yields no
    // movement instead of leaving the outputs unset.
    if (!DirectionStepOf(static_cast<char>('1' + (dir & 7)), dx, dy)) *dx = *dy = 0;
}

bool HeroWalkHeld() { return g_HeroData != nullptr && g_HeroData->walkFlag242 == 1; }

// The animation cycle of the current state in clock units.
int CycleLength(const Person& p) {
    // The fallbacks of 1 frame and 16 units keep the cycle above zero, because Update divides by
    // it. Eight frames of 12 units give 96.
    const int frames = p.maxframe > 0 ? p.maxframe : 1;
    const int fc = p.framecount > 0 ? p.framecount : 16;
    return frames * fc;
}

// The caller saves the old state before it assigns the new one, so layers are loaded again only on
// a real change.
void ReloadIfChanged(Person& p, int32_t before) {
    if (p.action != before) p.LoadAppearance();
}

// Returns 0 when the layer has no animation; callers test for that before they divide by the
// result or store it.
int LayerZeroFrames(const Person& p) {
    if (p.tcp[0] == nullptr || p.tcp[0]->animation == nullptr) return 0;
    return p.tcp[0]->animation->framesPerDir;
}

// The clock units per frame of a test figure's animation; 0 for a state without its own.
int TestFigureFrameCount(int32_t model, int32_t state, int s) {
    if (state == 1) return 6 * s;
    if (state == 2) return 8;
    if (state != 3 && state != 7 && state != 8) return 0;
    if (model == 9990 || model == 9992 || model == 9993) return 19;
    if (model == 9991) return 18;
    if (model == 9994) return state == 3 ? 19 : state == 7 ? 20 : 21;
    return 2 * s;
}

// The test figure plays what the hero's next action is: an attack or cast one of its action
// animations, a walking step its walk; turns and slides keep what it plays.
void FollowTestState(Person& hero, int code) {
    // Codes 8 to 39 match neither branch below, so testState stays as it is, though the layers are
    // still loaded again.
    if (!InFigureTest(hero)) return;
    FigureDiagnostics& diag = AppearanceDiagnostics();
    if (code >= ActionCode::kWeaponRelative) {
        static constexpr int32_t kActions[3] = {3, 7, 8};
        diag.testState = diag.testModel == kLastTestFigure ? 3 : kActions[win::rand() % 3];
    } else if (code < 8 || code > 39) {
        diag.testState = 2;
    }
    hero.LoadAppearance();
}

int LayerZeroDirs(const Person& p) {
    if (p.tcp[0] == nullptr || p.tcp[0]->animation == nullptr) return 0;
    return p.tcp[0]->animation->dirCount;
}

// The view follows the hero to its new cell: a recentre when the base left its window.
void FollowHeroStep(Person& hero, int dx, int dy) {
    // Called when a step is over. SetHeroOffset has moved the origin towards base + 48 * dx and
    // base - 32 * dy during the step; taking that sum into the base and clearing the offset lets
    // the next step begin without a jump.
    HeroView& v = g_heroView;
    v.baseX += 48 * dx;
    v.baseY -= 32 * dy;
    // The base may drift four cells each way, 0..192 by 0..128 pixels, before the map is centred
    // on the hero again and the base returns to its home point.
    const bool recentre = v.baseX < 0 || v.baseX > 192 || v.baseY < 0 || v.baseY > 128;
    if (g_GameMap != nullptr && g_GameMap->HeroStepEnded(hero.x, hero.y)) v.areaNoticePending = 1;
    if (recentre) {
        ++v.recentres;
        v.offsetX = v.offsetY = 0;
        if (g_GameMap != nullptr) g_GameMap->SetViewCenter(hero.x, hero.y);
        v.originX = v.baseX = HeroView::kHomeX;
        v.originY = v.baseY = HeroView::kHomeY;
    } else {
        v.offsetX = v.offsetY = 0;
        v.originX = v.baseX;
        v.originY = v.baseY;
    }
    v.groundX = v.originX;
    v.groundY = v.originY;
    v.fullRedraw = 1;
    if (g_GameMap != nullptr) g_GameMap->heroPixelX = g_GameMap->heroPixelY = 0;
    // TakeNextAction sets 1 when a step begins; 2 records that the step has been completed.
    if (v.heroWalkState == 1) v.heroWalkState = 2;
}

// The base stays fixed during a step and only the origin moves, against the offset. Halfway
// through a step with dx = 1 the offset is -24 and the origin stands at baseX + 24.
void SetHeroOffset(int ox, int oy) {
    HeroView& v = g_heroView;
    v.offsetX = ox;
    v.offsetY = oy;
    v.originX = v.baseX - ox;
    v.originY = v.baseY - oy;
    v.groundX = v.originX;
    v.groundY = v.originY;
    v.fullRedraw = 1;
    if (g_GameMap != nullptr) {
        g_GameMap->heroPixelX = ox;
        g_GameMap->heroPixelY = oy;
    }
}

// A dead figure leaves the map and lies among the bodies, ordered by cell.
void LayDown(Person& p) {
    HeroView& v = g_heroView;
    // A body must not stay hovered, so the hover is released before the figure leaves the map.
    if (v.hovered.Get() == &p && p.id > 0) {
        v.hovered.Clear();
        p.is_trans = 255;
    }
    p.LoadAppearance();
    std::fill(std::begin(p.layerTint), std::end(p.layerTint), 0);
    UnfilePersonFromMap(&p);
    // UpdateTileIndex compares with this pair to see whether a figure has changed its index cell;
    // -1 stands for none.
    p.cur_x2 = p.cur_y2 = -1;
    auto& bodies = v.lyingBodies;
    // Removing an earlier entry first keeps a person who is laid down twice from being listed
    // twice.
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &p), bodies.end());
    // Finds the first body with a greater y - x, so the list stays sorted and equal keys keep
    // their order of arrival. A new key 5 among 3, 5, 8 goes in just before the 8.
    auto at = std::find_if(bodies.begin(), bodies.end(), [&](const Person* b) {
        return b->y - b->x > p.y - p.x;
    });
    bodies.insert(at, &p);
}

}  // namespace

HeroView& TheHeroView() { return g_heroView; }

void ResetHeroView() {
    g_heroView = HeroView();
    g_singleFrameCounter = 1;
}

// ---- Queueing ----

void Person::QueueAttack(int32_t code, int32_t targetId, int32_t arg) {
    // The hero and the others part ways here: for the hero, a found target replaces the given code
    // with a turn towards the cell where that target's queued walk ends. Other persons queue the
    // code as it was passed.
    Person* target = FindTablePersonById(targetId);
    const int slot = target != nullptr ? TableSlotOf(target) : -1;
    if (this == OwnPerson && target != nullptr) {
        const int dx = target->end_x - end_x, dy = target->end_y - end_y;
        // Codes 10 to 17 lie in the turn range of TakeNextAction and go round the eight
        // neighbours. A target to the side with dx > 0 and dy == 0 gives 10, and so does one in
        // the hero's own cell.
        if (dx > 0)
            code = dy < 0 ? 11 : dy == 0 ? 10 : 17;
        else if (dx < 0)
            code = dy < 0 ? 13 : dy == 0 ? 14 : 15;
        else
            code = dy < 0 ? 12 : dy == 0 ? 10 : 16;
    }
    // Fullness has to be read before QueueAction is called. With a full ring, the slot before end
    // belongs to an older action, and the target would be written into that one.
    const bool dropped = code != StandAction() && Next(end) == begin;
    QueueAction(code, arg);
    // Stored one higher than the table slot, so 0 means "no target"; TakeNextAction subtracts the
    // one again.
    if (!dropped) actionRing[(end - 1 + kRing) % kRing].targetSlot = slot + 1;
}

void Person::QueueSkillAction(int kind, int param2, int param3, int param4, bool isPerform, int32_t arg,
                              int32_t targetId) {
    // With a full ring the new action is dropped and what is already queued stays untouched.
    if (Next(end) == begin) return;
    // A plain attack needs a weapon value of at least 60; a perform is queued with any weapon.
    if (!isPerform && weapon < 60) return;
    ActionEntry e;
    // The code carries the weapon value plus the state. TakeNextAction subtracts the weapon it
    // finds at that later time, so a weapon changed in between gives a different state.
    e.code = static_cast<int8_t>(weapon + (isPerform ? ActionCode::kCast : ActionCode::kAttack));
    e.sub = static_cast<uint8_t>(kind);
    e.param2 = static_cast<uint8_t>(param2);
    e.param3 = static_cast<uint8_t>(param3);
    e.param4 = static_cast<uint8_t>(param4);
    e.arg = arg;
    // These kinds and the throwers need a target cell, because their missile flies to it. It is
    // fixed now, so a target that walks on is not followed.
    if ((kind >= 5 && kind <= 7) || IsThrower(*this)) {
        Person* t = OwnPerson != nullptr && OwnPerson->id == targetId ? OwnPerson : FindTablePersonById(targetId);
        // A coordinate of 0 counts as no position: the action is dropped before it takes a ring
        // slot.
        if (t == nullptr || t->x == 0 || t->y == 0) return;
        e.targetX = t->x;
        e.targetY = t->y;
    }
    NewRingEntry() = e;
    end = Next(end);
}

// Takes the code as it stands, without adding the weapon. The from and to cells become the start
// and end of the slide when the code is one of 20 to 39.
void Person::QueuePerformAction(int32_t code, int sub, int32_t arg, int fromX, int fromY, int toX, int toY) {
    if (Next(end) == begin) return;
    ActionEntry e;
    e.code = static_cast<int8_t>(code);
    e.sub = static_cast<uint8_t>(sub);
    e.arg = arg;
    e.fromX = fromX;
    e.fromY = fromY;
    e.toX = toX;
    e.toY = toY;
    NewRingEntry() = e;
    end = Next(end);
}

// Queues a string of direction digits in one of three ways: from the figure's present cell, after
// a jump because the ring has too little room, or behind the steps already queued. In all three,
// end_x and end_y name the cell where the queued walking is to finish.
void Person::QueueWalkPath(int px, int py, int destX, int destY, int, const char* path, int32_t arg) {
    if (path == nullptr || id < 0) return;
    // The length is measured no further than the ring size, and a path that could not fit even
    // into an empty ring is refused whole.
    const size_t len = strnlen(path, kRing);
    if (len >= static_cast<size_t>(kRing)) return;
    auto append = [&](char digit) {
        if (Next(end) == begin) return false;
        NewRingEntry();
        // Digits '1' to '8' become step codes 0 to 7, the range TakeNextAction plays as walking.
        actionRing[end].code = static_cast<int8_t>(digit - '1');
        actionRing[end].arg = arg;
        end = Next(end);
        return true;
    };
    int dx = 0, dy = 0;
    // The path starts where the figure stands, so the destination is taken over at once. The local
    // cell follows the digits, and those behind the destination are not queued.
    if (px == x && py == y) {
        end_x = destX;
        end_y = destY;
        int cx = px, cy = py;
        for (size_t i = 0; i < len; ++i) {
            if (!DirectionStepOf(path[i], &dx, &dy)) continue;
            if (!append(path[i])) break;
            cx += dx;
            cy += dy;
            if (cx == destX && cy == destY) break;
        }
        return;
    }
    // Counts what waits plus the whole path. Since one slot must stay empty, a sum equal to the
    // ring size is already too much.
    if (QueuedActions() + static_cast<int>(len) >= kRing) {
        // Too far behind: jump to the path's start and play the path alone.
        UnfilePersonFromMap(this);
        x = px;
        y = py;
        if (g_GameMap != nullptr) {
            g_GameMap->AddPerson(px, py, this, 1);
            g_GameMap->MoveInTileIndex(px, py, this, 1);
        }
        end_x = destX;
        end_y = destY;
        // With the ring emptied the whole path fits, because its length is below kRing, so the
        // result of append needs no check in the loop.
        begin = end = 0;
        int cx = px, cy = py;
        for (size_t i = 0; i < len; ++i) {
            if (!DirectionStepOf(path[i], &dx, &dy)) continue;
            append(path[i]);
            cx += dx;
            cy += dy;
            if (cx == destX && cy == destY) break;
        }
        return;
    }
    // The usual case of a path that continues the one before. The end cell advances with each
    // queued digit, so if the ring fills up it still matches the last step that got in.
    for (size_t i = 0; i < len; ++i) {
        if (!DirectionStepOf(path[i], &dx, &dy)) continue;
        if (!append(path[i])) break;
        end_x += dx;
        end_y += dy;
        if (end_x == destX && end_y == destY) break;
    }
}

// ---- Buffering and wandering ----

bool Person::BufferMessage(const RecordReader& r, SceneHandler handler, bool engages) {
    // Returns true when the record has been kept for later and false when the caller should handle
    // it now.
    if (!r.Has(0, 2)) return false;
    if (engages) engaged = replaying ? 0 : 1;
    // While a kept record is replayed its handler may come back here; the flag lets it through
    // instead of buffering it a second time.
    if (replaying) return false;
    // Nothing needs holding back while the creature is at home. If older records still wait, the
    // new one has to queue behind them to keep the order.
    if (lastWanderDigit == 0 && bufferedMessages.empty()) return false;
    if (bufferedMessages.size() >= kMaxBufferedMessages) {
        // Full: what waits is played now, in order, and the new record after it.
        while (!bufferedMessages.empty()) {
            // The entry is copied and removed before its handler runs, so the handler works with a
            // list that no longer holds it.
            BufferedMessage kept = bufferedMessages.front();
            bufferedMessages.erase(bufferedMessages.begin());
            replaying = 1;
            kept.handler(RecordReader::ForRecord(kept.bytes.data(), kept.bytes.size()));
            replaying = 0;
        }
        return false;
    }
    BufferedMessage copy{handler, {}};
    // A record longer than the buffer is cut; one byte fewer than the buffer size is copied, so
    // the last byte keeps its zero.
    r.Bytes(0, copy.bytes.data(), std::min(r.Length(), static_cast<size_t>(kBufferedMessageBytes - 1)));
    bufferedMessages.push_back(copy);
    return true;
}

// Lets an idle creature step to a random free neighbour cell and later back again. A nonzero
// lastWanderDigit means it is away from home, and holds the direction it left by.
void Person::Wander() {
    if (iFlag != kPersonOther || id < 0) return;
    // Player figures, busy or dead creatures and those not marked as wanderers are excluded; the
    // test is made afresh on each call.
    const bool eligible = is_player == 0 && cType > 128 && iBusy == 0 && if_die == 0 && mayWander != 0;
    auto replayOldest = [this] {
        BufferedMessage kept = bufferedMessages.front();
        bufferedMessages.erase(bufferedMessages.begin());
        replaying = 1;
        kept.handler(RecordReader::ForRecord(kept.bytes.data(), kept.bytes.size()));
        replaying = 0;
    };
    if (!eligible) {
        // A creature that can no longer wander forgets its step back and plays what
        // waits as soon as it is idle.
        lastWanderDigit = 0;
        if (!bufferedMessages.empty() && begin == end && CountDir < 0) replayOldest();
        return;
    }
    replaying = 0;
    const uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps round to zero.
    auto stepBackDue = [&] { return lastWanderDigit != 0 && now - lastWanderTime > 250; };
    char digit = 0;
    // Waiting records come first: at home the oldest is played, one per call; away from home the
    // creature steps back as soon as 250 ms have passed.
    if (!bufferedMessages.empty()) {
        if (lastWanderDigit == 0) {
            replayOldest();
            return;
        }
        if (!stepBackDue()) return;
    } else if (SelectedTarget.Get() == this && SelectedTarget.Id() > 0) {
        // A selected creature may still go home but begins no new step, since stepBackDue is false
        // when it is not away.
        if (!stepBackDue()) return;
    } else {
        if (g_HeroData != nullptr &&
            (g_HeroData->attackTarget == this || (id > 0 && g_HeroData->attackTargetId == id)))
            return;
        if (engaged) return;
        // The limit is drawn anew on each call, between 4000 and 6999 ms. Up to 4000 ms the
        // creature surely waits, and from 7000 ms on it surely goes.
        if (now - lastWanderTime <= static_cast<uint32_t>(4000 + win::rand() % 3000)) return;
    }
    if (g_GameMap == nullptr) return;
    int dx = 0, dy = 0;
    if (lastWanderDigit != 0) {
        // Four places further on the ring of eight is the opposite direction: '3' gives '7' and
        // '7' gives '3'.
        digit = static_cast<char>('1' + (lastWanderDigit - '1' + 4) % 8);
        lastWanderDigit = 0;
        DirectionStepOf(digit, &dx, &dy);
    } else {
        digit = static_cast<char>('1' + win::rand() % 8);
        DirectionStepOf(digit, &dx, &dy);
        const GameMap::CellEntry* cell = g_GameMap->CellPersons(x + dx, y + dy);
        const bool free = g_GameMap->GetBlock(x + dx, y + dy) == 0 && cell != nullptr && cell->list == nullptr &&
                          cell->main == nullptr;
        // A blocked or occupied cell ends the attempt without touching lastWanderTime, so the next
        // call may try another direction.
        if (!free) return;
        lastWanderDigit = digit;
    }
    lastWanderTime = now;
    // The creature must leave the map under its old end cell before QueueWalkPath changes that
    // cell; afterwards it is filed again.
    g_GameMap->RemovePerson(end_x, end_y, this);
    const char path[2] = {digit, 0};
    QueueWalkPath(x, y, x + dx, y + dy, 0, path, 0);
    FilePersonInMap(this, 1);
}

// ---- Starting actions ----

void Person::TakeNextAction() {
    // Takes entries from the ring until one sets a new action, then fixes its speed. Effects move
    // by their own rules in Update and have no queued actions.
    if (iFlag == kPersonFlyingEffect || iFlag == kPersonStandingEffect) return;
    const uint32_t now = timeGetTime();
    // The hero's timed step runs from now to stepEndTime; stepNowTime starts one update ahead, and
    // Update moves it on by a fixed amount per update instead of reading the clock again.
    stepEndTime = static_cast<float>(now) + static_cast<float>(stepTime);
    stepNowTime = static_cast<float>(now) + kStepUpdateMs;
    if (begin == end) return;
    dirty = 1;
    weaponlight = statuslight;
    weaponlight2 = effectLayer3 = 0;
    const bool own = this == OwnPerson;

    int code = actionRing[begin].code;
    bool afterTurns = false;
    if (code >= 8 && code <= 19) {
        // A run of turns is used up at once and its last direction wins, so turning takes no
        // animation time.
        while (begin != end && actionRing[begin].code >= 8 && actionRing[begin].code <= 19) {
            LastDir = actionRing[begin].code - ActionCode::kTurn;
            CountDir = -2;
            begin = Next(begin);
        }
        if (begin == end) {
            // Nothing followed the turns. A hero whose walk is held keeps its present state, so
            // the walking pose does not flicker between steps; others fall back to their resting
            // state, except the dead and the held.
            if (own && HeroWalkHeld()) {
                CountDir = -1;
            } else if (action != kStateDead && action != kStateHeld) {
                const int32_t before = action;
                action = status;
                ReloadIfChanged(*this, before);
                CountChar = 0;
            }
            ComputeAnimationSpeed();
            return;
        }
        afterTurns = true;
    }

    // A copy, because begin moves on below and the slot may then be filled with a newer action.
    const ActionEntry e = actionRing[begin];
    code = e.code;
    if (code >= 0 && code <= 7) {
        // The walk clock restarts only from rest. In a chain of steps CountDir is still set here,
        // so the legs keep their rhythm from cell to cell.
        if (CountDir < 0) RunCountChar = 0;
        CountChar = 0;
        CountDir = code;
        // A turn just before the step keeps its direction in LastDir; Update overwrites it with
        // the step's direction if the walk ends there.
        if (!afterTurns) LastDir = code;
        begin = Next(begin);
        const int32_t before = action;
        action = kStateWalking;
        status = kStateStanding;
        ReloadIfChanged(*this, before);
        if (own) {
            g_heroView.heroStepStart = now;
            g_heroView.heroWalkState = 1;
        }
    } else if (code >= 20 && code <= 39) {
        // Codes 20 to 29 slide in the walking state, 30 to 39 in the attack state. Update carries
        // the figure from the start cell to the end cell while rush is 3.
        const bool attack = code >= 30;
        action = attack ? kStateAttack : kStateWalking;
        rush = 3;
        CountDir = -2;
        LastDir = code - (attack ? ActionCode::kSlideAttack : ActionCode::kSlide);
        rush_bx = e.fromX;
        rush_by = e.fromY;
        rush_ex = e.toX;
        rush_ey = e.toY;
        if (attack) {
            actionParam1 = e.sub;
            actionParam2 = e.param2;
            actionParam3 = e.param3;
        }
        CountChar = cur_frame = 0;
        LoadAppearance();
        if (g_GameMap != nullptr) {
            // The map files the figure at the far end from the start, though x and y keep the old
            // cell until Update finishes the slide.
            g_GameMap->RemovePerson(cur_x, cur_y, this);
            g_GameMap->AddPerson(rush_ex, rush_ey, this, 1);
            g_GameMap->MoveInTileIndex(rush_ex, rush_ey, this, 1);
        }
        begin = Next(begin);
    } else if (code >= ActionCode::kWeaponRelative) {
        const int32_t keptWeapon = weapon;
        CountChar = RunCountChar = 0;
        int state = code - weapon;
        // A difference above 20 is played as an attack with a substitute weapon: an odd tens digit
        // gives 70, an even one 60, so 75 becomes 70 and 62 becomes 60. The real weapon returns
        // once the layers are loaded.
        if (state > 20) {
            state = kStateAttack;
            weapon = (weapon / 10) % 2 != 0 ? 70 : 60;
        }
        const bool aimed = state == kStateAttack || state == kStateAction7 || state == kStateAction9;
        if (aimed && e.targetSlot >= 1 && e.targetSlot <= kPersonTableSize) {
            const Person* t = PersonTable[e.targetSlot - 1];
            // The target has gone since the attack was queued, so the action is passed over. This
            // early exit has to restore the weapon too.
            if (t == nullptr || t->id <= 0) {
                weapon = keptWeapon;
                begin = Next(begin);
                return;
            }
        }
        actionParam1 = e.sub;
        actionParam2 = e.param2;
        actionParam3 = e.param3;
        // For a figure that is not a player, an attack straight after turns leaves the earlier
        // missile target as it was.
        if (state == kStateAttack && e.sub >= 5 && e.sub <= 7 && (!afterTurns || is_player != 0)) {
            dart_ex = e.targetX;
            dart_ey = e.targetY;
        }
        if (state == kStateAttack && IsThrower(*this)) {
            dart_ex = e.targetX;
            dart_ey = e.targetY;
            // Throwers release their missile at the very start of the attack; the arrow of kind 6
            // waits in Update for frame 4.
            SpawnMissileEffect(id, x, y + 2, e.targetX, e.targetY, 9901, 9902, 1, 1, 2, 0);
        }
        if (state == kStateAttack && e.param4 != 0) {
            // The three light layers are consecutive values after param4: 3 gives 4, 5 and 6.
            weaponlight = e.param4 + 1;
            weaponlight2 = e.param4 + 2;
            effectLayer3 = e.param4 + 3;
        }
        if (aimed) {
            // Starts or renews the combat stance, which Update ends when its time has run out.
            status = kStateCombat;
            status_time = now;
        }
        action = state;
        LoadAppearance();
        // The substitute weapon was needed just for loading the layers; everything after this line
        // sees the real one.
        weapon = keptWeapon;
        CountDir = -2;
        begin = Next(begin);
    } else {
        // A code below the steps names nothing: it is passed over.
        begin = Next(begin);
        return;
    }

    FollowTestState(*this, code);
    // An attack that has begun no longer counts as pending, and the test keeps the count from
    // going below zero.
    if (own && action == kStateAttack && g_heroView.pendingAttacks > 0) --g_heroView.pendingAttacks;
    ComputeAnimationSpeed();
    if (own && g_ClientConfig.PlayMode == 0 && g_ClientConfig.local_action != 0 && action >= 6 && action <= 9 &&
        e.arg > 0) {
        // Must follow ComputeAnimationSpeed, whose result it scales by arg / 9: 20 units and an
        // arg of 18 give 40. The product is formed in 64 bits and then capped.
        framecount = static_cast<int32_t>(std::min(static_cast<int64_t>(e.arg) * framecount / 9, kMaxCastFrameTicks));
    }
}

// ---- Animation speed ----

void Person::ComputeAnimationSpeed() {
    // Sets framecount, the clock units one frame lasts. The assignments run from general to
    // special and a later one overrides an earlier one, so their order matters.
    if (iFlag == kPersonFlyingEffect || iFlag == kPersonStandingEffect) return;
    const int s = endSlack;
    // Figures of this type have fixed times for two states and keep their present framecount in
    // the others.
    if (cType == 128 && action != kStateWalking) {
        CountChar = 0;
        if (action == kStateStanding) framecount = 40;
        if (action == kStateIdleVariant) framecount = maxframe < 26 ? 30 : 25;
        return;
    }
    const bool stepping = CountDir >= 0;
    framecount = stepping ? s : 2 * s;
    if (cloth == 99) {
        if (action == kStateWalking) {
            // Spreads walkSpeed * 32 units over the frames, so the length of the step hardly
            // depends on their number: speed 10 with 8 frames gives 40 units each, 320 in all.
            framecount = walkSpeed != 0 && maxframe != 0 ? walkSpeed * 32 / maxframe : 20;
            // The last queued step runs a little slower than those with another behind them.
            if (begin == end) framecount += 3;
        } else if (action == kStateAttack) {
            // An attack takes about 224 units whatever its frame count: 8 frames get 28 each.
            framecount = maxframe > 0 ? 224 / maxframe : 20;
        } else {
            framecount = maxframe > 9 ? 3 * s / 2 : 2 * s;
        }
    }
    if (action == kStateHeld) framecount = s;
    if (action == kStateStanding) framecount = 4 * s;
    if (action == kStateDead) framecount = 4 * s;
    if (action >= 80 || action == weapon + 1) framecount = 3 * s;
    if (framecount == 0) framecount = s;
    if (action == 0 || action == kStateStanding || action == kStateCombat) framecount = 6 * s;

    if (cloth == 100) {
        if (hair == 50) {
            framecount = 2 * s;
            CountChar = 0;
        } else if (hair == 51) {
            framecount = s;
            CountChar = 0;
        } else if (hair == 70 || hair == 71) {
            const int frames = LayerZeroFrames(*this);
            if (frames > 0) {
                // Plays a random share of the animation, at least half of it: with 10 frames,
                // between 5 and 9.
                maxframe = frames / 2 + win::rand() % std::max(1, frames - frames / 2);
                maxdir = LayerZeroDirs(*this);
                framecount = 6 * s;
                CountChar = framecount * win::rand() % std::max(1, maxframe);
                const int heroY = OwnPerson != nullptr ? OwnPerson->y : 0;
                y = (CountChar / framecount) * 600 / frames / 32 + heroY + 11;
            }
        }
        return;
    }
    // Monsters are done here: the draw order, the clock reset and the overrides below are for the
    // other figures.
    if (cloth == 99) return;

    ComputeDrawOrder();
    CountChar = 0;
    // The alternative set may have other frame counts, so its times are rescaled below. Requiring
    // more than one frame also rules out a division by zero.
    const bool alt = AlternativeModelSet() && is_player != 0 && maxframe > 1;
    const bool second = CurrentBranding().second;
    const bool bothMarked = marked != 0 && OwnPerson != nullptr && OwnPerson->marked != 0;
    switch (action) {
    case kStateStanding:
    case kStateCombat:
        framecount = 30;
        break;
    case kStateWalking:
        if (g_ClientConfig.local_action != 0) {
            const bool fast = CurrentBranding().fastWalkNeedsMountSix ? mount == 6 : mount >= 6;
            const bool slowModel = cloth == 10002 || cloth == 11002;
            // A marked figure walks at half speed while the hero is marked too: 435 becomes 870
            // and 451 becomes 902. The fast mount is exempt.
            stepTime = fast ? 220 : bothMarked ? (slowModel ? 870 : 902) : (slowModel ? 435 : 451);
        }
        if (mount > 0)
            framecount = 10;
        else if (second)
            framecount = bothMarked ? 20 : 12;
        else
            framecount = bothMarked ? 18 : 10;
        // Nine frames of 10 units are the measure here. The added 1 makes up for the dropped
        // remainder, so with 15 frames the result is 7 units each, and the cycle never falls below
        // 90.
        if (alt) {
            if (mount > 0)
                framecount = 90 / maxframe + 1;
            else
                framecount = framecount * 9 / maxframe + (second ? 2 : 1);
        }
        break;
    case kStateDead:
        framecount = 22;
        break;
    case kStateAttack:
    case kStateAction7:
        if (alt && weaponlight == 0)
            framecount = 14;
        else if (weapon == '?' || weapon == 'I')
            framecount = 24;
        else
            framecount = alt ? framecount * 12 / maxframe : 20;
        break;
    case kStateAction8:
        framecount = alt ? framecount * 12 / maxframe : 20;
        break;
    case kStateAction9:
        framecount = 20;
        break;
    default:
        break;
    }
    const FigureDiagnostics& diag = AppearanceDiagnostics();
    // The diagnostic value replaces the computed one, but a slide, tested next, still takes its
    // own pace.
    if (diag.animationOverride && diag.frameCount > 0) framecount = diag.frameCount;
    if (rush == 3) framecount = s;
    if (framecount <= 0) framecount = s;
    afterimageStep = 0;
    if (InFigureTest(*this)) {
        // The test figure's animation starts over at its own pace.
        cur_frame = 0;
        CountChar = 0;
        if (const int frames = LayerZeroFrames(*this); frames > 0) maxframe = frames;
        if (const int fc = TestFigureFrameCount(diag.testModel, diag.testState, s); fc > 0) framecount = fc;
    }
}

// ---- The tile index ----

void Person::UpdateTileIndex() {
    if (cloth == 100 || g_GameMap == nullptr) return;
    const bool own = this == OwnPerson;
    // The hero's offset lives in the view and that of others in the person, so the drawn point has
    // to be put together differently.
    const int ox = own ? g_heroView.offsetX : deltax;
    const int oy = own ? g_heroView.offsetY : deltay;
    const int64_t px = int64_t(x) * 48 + ox, py = int64_t(y) * 32 + oy;
    const int64_t w16 = 16LL * g_GameMap->w;
    // Turns the point from the 48 by 32 walking grid into the slanted grid of the index. On a map
    // with w = 100, cell (100, 50) lies at 4800, 1600 and gives 75, 75; one cell further down
    // gives 74, 76.
    const int64_t col = (px + (w16 - py) * 2) / 64, row = (px + (py - w16) * 2) / 64;
    if (col == cur_x2 && row == cur_y2) return;
    // The index files by walking cell: the cell nearest the drawn point stands for it.
    const int cx = static_cast<int>((px + 24) / 48), cy = static_cast<int>((py + 16) / 32);
    g_GameMap->MoveInTileIndex(cx, cy, this, 1);
}

// ---- Effect slots ----

void AdvanceEffectSlots(Person& p) {
    // Moves the ten attached effects on by one update. Values outside the cache range, such as a
    // negative marker, are left alone.
    for (int i = 0; i < 10; ++i) {
        if (p.magic[i] < 1 || p.magic[i] > kPerformCacheSlots) continue;
        // Effects drawn by direction follow the figure's facing.
        const int32_t id = PerformCacheId(p.magic[i]);
        for (int32_t base : {32541, 41711}) {
            if (id < base || id > base + 7) continue;
            // Eight consecutive ids hold one animation per direction: facing 6 picks base + 1,
            // since (6 + 3) % 8 is 1. The clock is kept, so a turn does not restart the effect.
            const int32_t wanted = base + (p.cur_dir + 3) % 8;
            if (wanted != id) p.magic[i] = AcquirePerformAnimation(wanted);
            if (base == 41711) p.effectLayer[i] = p.cur_dir >= 2 && p.cur_dir <= 4 ? 2 : 1;
        }
        const TcaAnimation* a = PerformAnimation(p.magic[i]);
        if (p.mflag[i] == 0 || a == nullptr) continue;
        ++p.effectClock[i];
        // mcount is the number of updates per frame, with 1 as the least: 12 frames at 2 last 24
        // updates.
        if (p.effectClock[i] < a->frameCount * std::max(p.mcount[i], 1)) continue;
        p.effectClock[i] = 0;
        // At the end a queued successor takes the slot first. Without one, mflag 1 frees the slot
        // and other nonzero values start the effect over.
        if (p.effectNext[i] != 0) {
            p.magic[i] = AcquirePerformAnimation(p.effectNext[i]);
            p.effectNext[i] = 0;
        } else if (p.mflag[i] == 1) {
            p.magic[i] = 0;
            p.mflag[i] = 0;
        }
    }
}

// ---- The per-frame update ----

void Person::Update(WCanvas*, int frameMs) {
    // The state and frame from before the update are compared further down, to launch an arrow
    // once and to see whether the picture has changed.
    const int prevState = action, prevFrame = cur_frame;
    (void)prevState;
    if (iFlag == kPersonGroundItem) return;
    if (iFlag == kPersonFlyingEffect) {
        // An accelerating missile reuses the slide arrays: [0] is the distance flown, [1] a fixed
        // speed and [2] the gain per update. Starting from rest with [1] = 4 and [2] = 2 it moves
        // 6 pixels, then 8.
        if (rush_index == 1) {
            rush_dx += rush_x[2];
            rush_dy += rush_y[2];
            rush_x[0] += rush_x[1] + rush_dx;
            rush_y[0] += rush_y[1] + rush_dy;
        } else {
            rush_x[0] += rush_dx;
            rush_y[0] += rush_dy;
        }
        const int cols = rush_ex - rush_bx, rows = rush_ey - rush_by;
        // Arrival is judged on one axis: the columns if they differ, otherwise the rows. A flight
        // over 3 columns either way ends at 144 pixels.
        const bool arrived = cols != 0 ? std::abs(rush_x[0]) >= std::abs(cols) * 48
                                       : std::abs(rush_y[0]) >= std::abs(rows) * 32;
        if (arrived) {
            if (g_GameMap != nullptr) g_GameMap->RemoveFromTileIndex(cur_x2, cur_y2, this);
            if (hitEffects.id[1] != 0) UpdateEffectList(rush_ex, rush_ey, hitEffects.id[1], 1, 0, 0);
            // A negative id marks the entry as gone; QueueWalkPath and Wander, for instance,
            // ignore such persons.
            id = -1;
        }
        return;
    }
    if (iFlag == kPersonStandingEffect) {
        if (magic[0] == -2 && cur_frame + 1 < maxframe) ++cur_frame;
        return;
    }

    const bool own = this == OwnPerson;
    const int s = endSlack;
    // The animation clock runs at 300 units a second: 40 ms give 12 units. Without a frame time it
    // moves by 10.
    const int inc = frameMs > 0 ? frameMs * 300 / 1000 : 10;

    // The clock is read only for a combat stance, not for every person every frame.
    if (status == kStateCombat && if_die == 0 && cloth != 99 && timeGetTime() - status_time > kCombatStanceMs) {
        status = kStateStanding;
        if (InFigureTest(*this)) {
            AppearanceDiagnostics().testState = 1;
            LoadAppearance();
        }
    }
    if (if_die != 0) {
        status = kStateDead;
        holdFrames = 0;
        // Once the death animation plays, queued actions are thrown away, so nothing can raise the
        // figure again.
        if (action == kStateDead) begin = end = 0;
        if (own) iBusy = 0;
    }
    if (iBusy > 0) holdFrames = 0;
    // Zero means no speech is showing; a running timer clears the text when it reaches 300
    // updates.
    if (speechTimer > 0 && ++speechTimer > 299) {
        speechTimer = 0;
        speechText[0] = 0;
    }
    if (LayersStale())
        LoadAppearance();
    else
        StampLayers(if_blit);

    int T = CycleLength(*this);
    // A slide goes through phases that count down: 3 glides, 2 plays a strike at the far end, 1
    // waits for the afterimages to fade and 0 is over. The return below keeps the ordinary clocks
    // and the ring out of it meanwhile.
    if (rush > 0) {
        cur_dir = (LastDir + 5) % 8;
        if (rush == 3 || rush == 2) {
            if (CountChar < T) {
                if (rush == 3) {
                    // The offset follows the clock in proportion: halfway through the cycle, a
                    // slide over 3 columns stands at 72 pixels.
                    rush_dx = static_cast<int32_t>(int64_t(CountChar) * (rush_ex - rush_bx) * 48 / T);
                    rush_dy = static_cast<int32_t>(int64_t(CountChar) * (rush_ey - rush_by) * 32 / T);
                    UpdateTileIndex();
                }
                CountChar += inc;
                const int frame = std::min(CountChar / std::max(1, framecount), std::max(0, maxframe - 1));
                if (rush == 3 && frame != cur_frame) {
                    // Each new frame leaves an image at the present offset. When the ten places
                    // are taken, cur_frame stops as well, since it is set in the same branch.
                    if (afterimageCount < kMaxAfterimages) {
                        rush_x[afterimageCount] = rush_dx;
                        rush_y[afterimageCount] = rush_dy;
                        rush_frame[afterimageCount] = frame;
                        afterimageAlpha[afterimageCount] = 200;
                        ++afterimageCount;
                        cur_frame = frame;
                    }
                } else if (rush == 2) {
                    cur_frame = frame;
                }
            } else if (rush == 3) {
                // The slide has arrived. Turns waiting in the ring are applied first, so that a
                // queued attack behind them can follow directly as the strike.
                while (begin != end && actionRing[begin].code >= 8 && actionRing[begin].code <= 19) {
                    LastDir = actionRing[begin].code - ActionCode::kTurn;
                    begin = Next(begin);
                }
                if (begin != end && actionRing[begin].code > 39) {
                    rush = 2;
                    CountChar = 0;
                    maxframe = 6;
                    framecount = 20;
                    action = kStateAttack;
                    actionParam1 = actionRing[begin].sub;
                    begin = Next(begin);
                    LoadAppearance();
                } else {
                    rush = 1;
                }
            } else {
                rush = 1;
            }
        }
        // Afterimages fade as the figure goes on.
        int live = 0;
        for (int i = 0; i < afterimageCount; ++i) {
            // An image starts at 200 and loses 20 per update, beginning with the one that made it,
            // so it lasts ten updates.
            afterimageAlpha[i] = std::max(0, afterimageAlpha[i] - 20);
            if (afterimageAlpha[i] > 0) ++live;
        }
        if (rush == 1 && live == 0) {
            rush = 0;
            rush_dx = rush_dy = 0;
            // The figure is taken off the map under its old cell before x and y change, and filed
            // again under the new one.
            UnfilePersonFromMap(this);
            x = end_x = cur_x = rush_ex;
            y = end_y = cur_y = rush_ey;
            FilePersonInMap(this, 1);
            UpdateTileIndex();
            // A step of zero leaves the base where it is but still clears the offset, tells the
            // map about the new cell and asks for a full redraw.
            if (own) FollowHeroStep(*this, 0, 0);
            rush_bx = rush_by = 0;
            afterimageCount = 0;
        }
        return;
    }

    if (cType == 64) {
        cur_dir = (LastDir + 5) % 8;
        // This figure plays five frames, glides to its end cell for 16 * s units, plays on and
        // fades out. With s = 10, framecount 12 and no afterimageStep the glide runs from 60 to
        // 220.
        const int glideStart = afterimageStep * s + 5 * framecount;
        if (CountChar < T + 16 * s) {
            CountChar += inc;
            if (CountChar < glideStart) {
                cur_frame = CountChar / std::max(1, framecount);
            } else if (CountChar <= 5 * framecount + s * (afterimageStep + 16)) {
                const int t = CountChar - glideStart;
                deltax = (x - end_x) * t * 48 / (16 * s);
                deltay = (end_y - y) * t * 32 / (16 * s);
                moved = 1;
            } else {
                cur_frame = CountChar / std::max(1, framecount) - 5;
            }
        } else {
            // A negative alpha means no blending, so the fade starts from 255. At 12 per update
            // the figure is gone after 22 updates.
            if (alpha < 0) alpha = 255;
            alpha -= 12;
            if (alpha <= 0) {
                UnfilePersonFromMap(this);
                id = -1;
            }
        }
        return;
    }

    // The clocks.
    const bool stepping = CountDir >= 0;
    // A cycle counts as finished within its last s units. With T = 96, s = 10 and steps of 9 the
    // clock reaches 81, then 90, which is past 86 and ends it.
    if (CountChar <= T - s) CountChar = std::min(CountChar + inc, T);
    if (stepping)
        RunCountChar = std::min(RunCountChar + 10, 2 * T - s);
    else if (holdFrames <= 0)
        RunCountChar = 0;
    // While holdFrames is positive these two actions go no further than the middle of their cycle.
    if ((action == kStateAction9 || action == kStateAction7) && holdFrames > 0) CountChar = std::min(CountChar, T / 2);

    // The end of an action.
    if (CountChar > T - s && !stepping) {
        if (cType == 128 && cloth == 99) {
            if (action == kStateStanding) {
                if (win::rand() % kMonsterIdleOdds == 0) {
                    action = kStateIdleVariant;
                    LoadAppearance();
                }
            } else {
                action = kStateStanding;
                LoadAppearance();
            }
            CountChar = 0;
            cur_frame = 0;
        } else {
            const bool ringEmpty = begin == end;
            const bool holdEnd = (own && ringEmpty && g_heroView.heroChunkPending) || action == kStateDead ||
                                 (ringEmpty && action == kStateHeld);
            // Setting the clock back to T - s instead of 0 makes the end come round again on the
            // next update, so the body or the waiting hero stays at the end of its animation.
            CountChar = holdEnd ? T - s : 0;
            // A person with id 0 lives for a single cycle and then leaves the map.
            if (id == 0) {
                UnfilePersonFromMap(this);
                id = -1;
            }
            if (ringEmpty) {
                if (!holdEnd && action != status) {
                    action = status;
                    LoadAppearance();
                    ComputeAnimationSpeed();
                }
                CountDir = -1;
                if (!own) begin = end = 0;
            } else {
                TakeNextAction();
            }
        }
        // The state may have changed above, and with it the frames and their times, so the cycle
        // is measured again.
        T = CycleLength(*this);
    }

    // Floating numbers.
    for (int i = 0; i < 10; ++i) {
        if (floatValue[i] == 0) continue;
        if (++floatAge[i] < kFloatLifetime) {
            dirty = 1;
        } else {
            floatValue[i] = floatAge[i] = 0;
        }
    }

    // The walk.
    if ((action == 0 || action == kStateStanding || action == kStateCombat) && begin != end) {
        TakeNextAction();
        T = CycleLength(*this);
    }
    if (CountDir >= 0) {
        const bool heroTimed = own && g_ClientConfig.local_action != 0;
        // Three clocks can end a step: the hero's update-driven time, the animation clock, or, for
        // single-frame figures, the shared counter.
        bool ended = heroTimed ? stepNowTime > stepEndTime : CountChar > T - s;
        const bool singleFrame = maxframe == 1 && !heroTimed;
        if (singleFrame) ended = g_singleFrameCounter > framecount;
        int dx = 0, dy = 0;
        StepOf(CountDir, &dx, &dy);
        if (ended) {
            if (singleFrame) g_singleFrameCounter = 1;
            if (g_GameMap != nullptr) {
                // The figure may be filed under its present cell or under the end of its path, so
                // it is removed from both before x and y change.
                g_GameMap->RemovePerson(cur_x, cur_y, this);
                g_GameMap->RemovePerson(end_x, end_y, this);
            }
            x += dx;
            y += dy;
            if (g_GameMap != nullptr) g_GameMap->AddPerson(x, y, this, 1);
            CountChar = 0;
            if (own) {
                FollowHeroStep(*this, dx, dy);
            } else {
                moved = 1;
                deltax = deltay = 0;
            }
            UpdateTileIndex();
            if (begin == end) {
                RunCountChar = 0;
                LastDir = CountDir;
                CountDir = -1;
                // The hero stays in the walking state while more of its path is expected or the
                // walk is held, which avoids a standing frame between two steps.
                const bool heroHolds = own && (g_heroView.heroChunkPending || HeroWalkHeld());
                if (!heroHolds && action != kStateDead && action != kStateHeld && action != status) {
                    action = status;
                    LoadAppearance();
                    ComputeAnimationSpeed();
                }
                if (!own) begin = end = 0;
            } else {
                // CountDir is still set here; TakeNextAction reads that as a walk in progress and
                // keeps the walk clock.
                TakeNextAction();
            }
        } else {
            int ox, oy;
            if (heroTimed) {
                // The time already spent in the step. At 33 of 451 ms with dx = 1, the offset is
                // -33 * 48 / 451, cut to -3.
                const float p = static_cast<float>(stepTime) - (stepEndTime - stepNowTime);
                ox = static_cast<int>(-dx * p * 48 / stepTime);
                oy = static_cast<int>(dy * p * 32 / stepTime);
                stepNowTime += kStepUpdateMs;
            } else if (singleFrame) {
                const int fc = std::max(1, framecount);
                ox = -dx * 48 * g_singleFrameCounter / fc;
                oy = dy * 32 * g_singleFrameCounter / fc;
                ++g_singleFrameCounter;
            } else {
                const int t = std::max(1, T);
                ox = -dx * 48 * CountChar / t;
                oy = dy * 32 * CountChar / t;
            }
            if (own) {
                SetHeroOffset(ox, oy);
            } else {
                deltax = ox;
                deltay = oy;
                moved = 1;
            }
            UpdateTileIndex();
        }
    }

    // Direction and frame.
    cur_dir = ((CountDir >= 0 ? CountDir : LastDir) + 5) % 8;
    // A negative LastDir can leave a negative remainder, which is brought back into 0..7.
    if (cur_dir < 0) cur_dir += 8;
    if (maxdir > 0) cur_dir = std::min(cur_dir, maxdir - 1);
    if (framecount == 0) framecount = 16;
    // Walking figures other than monsters use the clock that runs on from step to step; everything
    // else restarts with its cycle.
    cur_frame = action == kStateWalking && cloth != 99 ? RunCountChar / (2 * framecount) : CountChar / framecount;

    // Comparing with the previous frame launches the arrow once, on entering frame 4, however many
    // updates that frame lasts. A zero coordinate means no target was given.
    if (action == kStateAttack && actionParam1 == 6 && cur_frame == 4 && prevFrame != 4 && dart_ex != 0 &&
        dart_ey != 0) {
        SpawnMissileEffect(id, x, y, dart_ex, dart_ey, kArrowEffect, 0, 0, 0, 0, 0);
    }

    // Attached effects.
    alpha = is_trans > 1 ? is_trans : -1;
    if (hitEffects.id[0] != 0) {
        // A value from 100 up is cleared at once. Smaller ones run until the clock passes 100
        // frame times, which from zero takes 101 updates.
        if (hitEffects.id[0] >= 100) {
            hitEffects.id[0] = 0;
        } else {
            hitEffects.clock[0] += std::max(1, hitEffects.frameTime[0]);
            if (hitEffects.clock[0] > 100 * std::max(1, hitEffects.frameTime[0])) hitEffects.id[0] = 0;
        }
    }
    for (int a = 0; a < 2; ++a) {
        const int32_t aura = auras.id[a];
        if (aura == 0) continue;
        if (a == 0 && aura == kDeathAura) {
            status = kStateDead;
            // The aura stays until the death animation has reached its end; only then is the body
            // laid down.
            if (action == kStateDead && CountChar >= T - s && iFlag == kPersonOther) {
                auras.id[0] = 0;
                LayDown(*this);
            }
            continue;
        }
        if (aura > 99) {
            ++auras.clock[a];
            continue;
        }
        // A perform-cache reference fades the person out over its frames.
        const int frames = 20;
        const int ft = std::max(1, auras.frameTime[a]);
        ++auras.clock[a];
        // With a frame time of 1, the tenth of 20 updates gives 255 - 127 = 128.
        alpha = std::max(0, 255 - ft * (auras.clock[a] * 255 / (frames * ft)));
        if (auras.clock[a] >= frames * ft) {
            auras.id[a] = 0;
            auras.clock[a] = 0;
            // The end of a fade in slot 0 removes the person; in slot 1 it merely clears the aura.
            if (a == 0) {
                UnfilePersonFromMap(this);
                id = -1;
            }
        }
    }

    // Runs after cur_dir has been settled, because effects drawn by direction choose their
    // animation from it.
    AdvanceEffectSlots(*this);

    if (maxframe > 0) cur_frame = std::clamp(cur_frame, 0, maxframe - 1);
    if (cur_frame != prevFrame || action != prevState || (own && g_heroView.fullRedraw)) dirty = 1;
}

// ---- Ambient creatures ----

void Person::UpdateObjectAnimation(WCanvas*) {
    if (cloth != 100 || hair < 50 || iFlag >= kPersonGroundItem) return;
    if (LayersStale())
        LoadAppearance();
    else
        StampLayers(if_blit);
    const int s = endSlack;
    const int fc = std::max(1, framecount);
    const int frames = std::max(1, maxframe);
    // Kinds 50 to 69 drift across the map; from 70 on a creature plays on the spot, pauses and
    // appears again near the hero's column.
    if (hair < 70) {
        const int dir = CountDir >= 0 && CountDir < 16 ? CountDir : 0;
        const AmbientStep step = kAmbientSteps[dir];
        CountChar += s;
        const int frame = CountChar / fc;
        if (frame >= frames) {
            CountChar = 0;
            // For these creatures cur_x and cur_y hold the pixels left over, not a cell. A
            // remainder of 40 and a step of 20 make 60: one column is taken off x and 12 pixels
            // stay.
            const int rx = step.dx + cur_x, ry = step.dy + cur_y;
            x -= rx / 48;
            y += ry / 32;
            cur_x = rx % 48;
            cur_y = ry % 32;
            deltax = cur_x;
            deltay = cur_y;
            if ((hair == 50 || hair == 51) && win::rand() % 2 == 0) {
                const int dirs = std::max(1, maxdir);
                // Turns one direction either way; adding dirs - 1 is a step back on the ring, so 0
                // of 16 becomes 15.
                CountDir = (dir + (win::rand() % 2 == 0 ? 1 : dirs - 1)) % dirs;
            }
        } else {
            deltax = cur_x + step.dx * frame / frames;
            deltay = cur_y + step.dy * frame / frames;
        }
        cur_frame = CountChar / fc;
    } else {
        CountChar += s;
        // After its cycle the creature rests for another 95 * s units, then returns between 10
        // columns before and 9 behind the hero.
        if (CountChar > frames * fc + 95 * s) {
            CountChar = 0;
            LastDir = 0;
            status = kStateAction8;
            const int heroX = OwnPerson != nullptr ? OwnPerson->x : 0;
            x = heroX + win::rand() % 20 - 10;
            ComputeAnimationSpeed();
        } else if (CountChar > frames * fc - s && CountChar <= frames * fc) {
            status = kStateStanding;
        }
        cur_frame = std::min(CountChar / fc, frames - 1);
    }
    const int dirs = std::max(1, maxdir);
    // Adding 10 undoes the shift of 6 that StepAmbientCreature applies when there are 16
    // directions: table entry 2 belongs to facing 12.
    cur_dir = std::clamp(((CountDir >= 0 ? CountDir : LastDir) + 10) % dirs, 0, dirs - 1);
    cur_frame = std::clamp(cur_frame, 0, frames - 1);
    alpha = -1;
}

// Moves a creature that belongs to an ambient area by one update. The pixels left over between
// cells are kept in rush_dx and rush_dy, so the next cycle starts where the last one stopped.
void Person::StepAmbientCreature() {
    if_blit = static_cast<int32_t>(g_GameFrameCounter);
    if (LayersStale()) LoadAppearance();
    const int fc = std::max(1, framecount);
    const int frames = std::max(1, maxframe);
    // The step table is shifted by 6 against the facing: facing 12 uses entry 2. Adding 16 keeps a
    // negative facing from giving a negative index.
    const int dir = ((cur_dir % 16) + 16 + 6) % 16;
    const AmbientStep step = kAmbientSteps[dir];
    CountChar += 10;
    const int frame = CountChar / fc;
    if (frame < frames) {
        deltax = rush_dx + step.dx * frame / frames;
        deltay = rush_dy + step.dy * frame / frames;
        cur_frame = frame;
        return;
    }
    CountChar = 0;
    cur_frame = 0;
    rush_dx += step.dx;
    rush_dy += step.dy;
    // Whole cells go into x and y and the remainder stays in pixels, so the drawn point does not
    // move when the cell changes.
    x -= rush_dx / 48;
    y += rush_dy / 32;
    rush_dx %= 48;
    rush_dy %= 32;
    deltax = rush_dx;
    deltay = rush_dy;
    if (g_GameMap != nullptr) g_GameMap->MoveInTileIndex(x, y, this, 1);
    // The next direction: the current one while it stays inside the area, else the
    // nearest allowed one (either way round).
    const AmbientArea* area = nullptr;
    if (g_GameMap != nullptr) {
        for (int i = 0; i < g_GameMap->ambientAreaCount && area == nullptr; ++i) {
            const AmbientArea& a = g_GameMap->ambientAreas[i];
            for (int c = 0; c < a.count; ++c)
                if (a.creatures[c] == this) area = &a;
        }
    }
    // A creature listed in no area keeps its direction and walks on.
    if (area == nullptr) return;
    bool allowed[16] = {};
    for (int d = 0; d < 16; ++d) {
        const AmbientStep st = kAmbientSteps[(d + 6) % 16];
        // Looks one cell ahead by the sign of the step. The column is subtracted because x falls
        // as the pixel offset grows, just as in the move above.
        const int nx = x - (st.dx > 0 ? 1 : st.dx < 0 ? -1 : 0);
        const int ny = y + (st.dy > 0 ? 1 : st.dy < 0 ? -1 : 0);
        allowed[d] = area->Contains(nx, ny);
    }
    const int current = ((cur_dir % 16) + 16) % 16;
    int candidates[3], n = 0;
    if (allowed[current]) candidates[n++] = current;
    // Searches outwards and stops at the first distance with an allowed direction. If 4 is open
    // along with 3 and 5, one of the three is drawn; if 3, 4 and 5 are closed, 6 and 2 come next.
    // The creature may thus turn even with the way ahead open.
    for (int dist = 1; dist <= 8 && n < 3; ++dist) {
        const int a = (current + dist) % 16, b = (current - dist + 16) % 16;
        if (allowed[a]) candidates[n++] = a;
        // At distance 8 both ways round meet in the same direction, which must not be entered
        // twice.
        if (allowed[b] && b != a && n < 3) candidates[n++] = b;
        if (n > (allowed[current] ? 1 : 0)) break;
    }
    // With every way closed the facing stays, and the draw below is not made with a zero divisor.
    if (n == 0) return;
    cur_dir = std::clamp(candidates[win::rand() % n], 0, std::max(0, maxdir - 1));
}
