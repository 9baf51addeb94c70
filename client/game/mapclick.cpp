#include "game/mapclick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/tcimage.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/firsttips.h"
#include "game/followpath.h"
#include "game/inventorylinks.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/trace.h"
#include "platform/clock.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/personaction.h"
#include "world/person.h"

// ---- walk path and geometry ----

WalkPace OwnWalkPace() {
    WalkPace pace;
    if (OwnPerson != nullptr) {
        pace.mount = OwnPerson->mount;
        pace.model = OwnPerson->cloth;
    }
    return pace;
}

void PendingWalkPath::Keep(const char* path, int count) {
    std::snprintf(digits, sizeof digits, "%.*s", kBytes - 1, path != nullptr ? path : "");
    const int n = static_cast<int>(std::strlen(digits));
    sent = count < 0 ? 0 : (count > n ? n : count);
}

void PendingWalkPath::KeepWaiting(const char* path) {
    if (path == nullptr || path[0] == 0) {
        Clear();
        return;
    }
    digits[0] = kPlaceholder;
    std::snprintf(digits + 1, sizeof digits - 1, "%.98s", path);
    sent = 1;
}

const char* PendingWalkPath::Waiting() const {
    const int n = static_cast<int>(std::strlen(digits));
    return digits + (sent < 0 ? 0 : (sent > n ? n : sent));
}

ScreenCell CellUnderPoint(int heroX, int heroY, int x, int y) {
    return {(heroX * 48 + x - 406) / 48, (heroY * 32 - y + 318) / 32};
}

ScreenCell ViewShift() {
    const HeroView& v = TheHeroView();
    return {v.baseX - HeroView::kHomeX, v.baseY - HeroView::kHomeY};
}

ScreenCell HeroShift() {
    const HeroView& v = TheHeroView();
    return {v.originX - HeroView::kHomeX, v.originY - HeroView::kHomeY};
}

ScreenCell CellUnderViewPoint(int heroX, int heroY, int x, int y) {
    const ScreenCell s = ViewShift();
    return CellUnderPoint(heroX, heroY, x - s.x, y - s.y);
}

namespace {

// The five bands of a slope s = dy * 100 / dx, from steep up to steep down.
char DigitOfSlope(int s, bool right) {
    static const char kRight[5] = {'7', '8', '1', '2', '3'};
    static const char kLeft[5] = {'3', '4', '5', '6', '7'};
    int band;
    if (s >= 233) band = 0;
    else if (s >= 42) band = 1;
    else if (s >= -42) band = 2;
    else if (s >= -233) band = 3;
    else band = 4;
    return right ? kRight[band] : kLeft[band];
}

}  // namespace

char DigitTowardCell(int fromX, int fromY, int toX, int toY) {
    if (toX == fromX) return toY > fromY ? '7' : '3';
    return DigitOfSlope((toY - fromY) * 100 / (toX - fromX), toX > fromX);
}

char DigitTowardPoint(int x, int y) {
    if (x == 432) return y < 304 ? '7' : '3';
    return DigitOfSlope((304 - y) * 100 / (x - 432), x > 432);
}

namespace {

bool MapClickHeld(int vk) { return GetKeyState(vk) < 0; }
bool MapClickAltHeld() { return MapClickHeld(VK_MENU); }
bool CtrlHeld() { return MapClickHeld(VK_CONTROL); }

bool MapClickPassed(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }
bool ThrottlePassed(uint32_t now) { return MapClickPassed(now, g_Session.walkTimer); }
bool OwnFree(const Person& own, uint32_t now) { return MapClickPassed(now, own.busyUntil); }
bool RingEmpty(const Person& own) { return own.QueuedActions() == 0; }

bool IsPlayer(const Person& p) { return p.is_player != 0; }
// A player of kind 2: passed through while other players are hidden.
void MapClickChat(WinGame& g, const char* text) {
    if (g.chat.log) g.chat.log->AddMessage(text, 0);
}


bool InsideGrid(const GameMap& map, int x, int y) { return x >= 0 && y >= 0 && x < map.walkW && y < map.walkH; }

Person* MainOccupant(const GameMap* map, int x, int y) {
    if (map == nullptr) return nullptr;
    const GameMap::CellEntry* e = map->CellPersons(x, y);
    return e != nullptr ? e->main : nullptr;
}

int StepTime(const Person& own) {
    const bool fast = CurrentBranding().fastWalkNeedsMountSix ? own.mount == 6 : own.mount >= 6;
    if (fast) return 220;
    return own.cloth == 10002 || own.cloth == 11002 ? 435 : 451;
}

void SetApproach(Person* p) {
    if (g_HeroData == nullptr) return;
    g_HeroData->attackTargetId = p != nullptr ? p->id : 0;
    g_HeroData->attackTarget = p;
}

}  // namespace

// ---- walk lines ----

// "go X,Y DIGITS" from the hero's destination cell through the timed sender (nothing in
// check-map mode), then with RunMode 0 the hero takes the steps at once. The digits go to
// the trace either way, so that a replay walks the hero as this walk did.
void WinGame::SendWalkLine(const char* digits, bool armThrottle, bool moveNow) {
    Person* own = OwnPerson;
    if (own == nullptr || digits == nullptr || digits[0] == 0) return;
    const uint32_t now = timeGetTime();
    if (armThrottle) g_Session.walkTimer = now + 500;
    if (g_ClientConfig.CheckMap == 0) {
        SendWalk(own->end_x, own->end_y, digits, OwnWalkPace());
        if (g_HeroData != nullptr) g_HeroData->walkPending = 1;
    } else {
        char traced[101];
        std::snprintf(traced, sizeof traced, "%s", digits);
        TraceCommand(traced);
    }
    walk.lastWalkTime = walk.lastCommandTime = now;
    if (MessageTraceFlag > 0) {
        char text[160];
        std::snprintf(text, sizeof text, "go %d,%d %.100s", own->end_x, own->end_y, digits);
        MapClickChat(*this, text);
    }
    if (moveNow) MoveHeroNow(digits);
}

// With RunMode 0 the hero's ring takes the steps before the server answers; the last-walk
// record keeps where they started, for a rewind.
void WinGame::MoveHeroNow(const char* digits) {
    Person* own = OwnPerson;
    if (own == nullptr || g_ClientConfig.RunMode != 0) return;
    if (g_HeroData != nullptr) {
        g_HeroData->pendingWalk[0] = own->end_x;
        g_HeroData->pendingWalk[1] = own->end_y;
        g_HeroData->pendingWalk[2] = own->end;
    }
    own->QueueWalkDigits(digits, 0);
}

void WinGame::WalkDebugText(const char* format, int x, int y) {
    if (g_ClientConfig.WalkMessage == 0) return;
    char text[100];
    std::snprintf(text, sizeof text, format, x, y);
    MapClickChat(*this, text);
}

GridPathSearch& WinGame::PathSearch() {
    if (!pathSearch) pathSearch = std::make_unique<GridPathSearch>();
    return *pathSearch;
}

bool WinGame::CellWalkable(int x, int y) const {
    if (map == nullptr || !InsideGrid(*map, x, y)) return false;
    if (map->GetBlock(x, y) > 0) return false;
    return !(MainOccupant(map.get(), x, y) != nullptr && hudState.playersShown != 0 && walk.followMouse == 0);
}

// ---- the person under the mouse ----

// Where the figure is drawn: a walker between cells keeps its cell until the step ends
// and is drawn off it by its step offset.
void WinGame::PersonBasePoint(const Person& p, int* bx, int* by) const {
    if (&p == OwnPerson || OwnPerson == nullptr) {
        const ScreenCell h = HeroShift();
        *bx = HeroView::kScreenX + h.x;
        *by = HeroView::kScreenY + h.y;
        return;
    }
    const ScreenCell v = ViewShift();
    *bx = (p.x - OwnPerson->x) * 48 - p.deltax + HeroView::kScreenX + v.x;
    *by = (OwnPerson->y - p.y) * 32 - p.deltay + HeroView::kScreenY + v.y;
}

namespace {

bool InFigure(const Person& p, int bx, int by, int x, int y) {
    const bool npc = p.cType == 128 && (p.hair < 2000 || p.hair > 2999);
    const int w = npc ? 35 : 16, h = npc ? 82 : 65;
    return x >= bx - w && x < bx + w && y >= by - h && y < by;
}

int StallHalfWidth(const Person& p) { return static_cast<int>(strnlen(p.shopname, sizeof p.shopname)) * 7 / 2 + 25; }

}  // namespace

Person* WinGame::PickPersonAt(int x, int y) {
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr) return nullptr;
    const ScreenCell c = CellUnderViewPoint(own->x, own->y, x, y);

    if (MapClickAltHeld()) {
        if (c.x == own->x && c.y >= own->y && c.y <= own->y + 2) return own;
        Person* first = nullptr;
        Person* second = nullptr;
        bool ended = false;
        for (int dy = 2; dy >= 0 && !ended; --dy) {
            const GameMap::CellEntry* e = map->CellPersons(c.x, c.y + dy);
            if (e == nullptr) continue;
            bool firstOfCell = true;
            for (const GameMap::PersonNode* n = e->list; n != nullptr && !ended; n = n->next) {
                Person* p = n->person;
                if (p == nullptr || p->iFlag == kPersonOwnHero) continue;
                int bx, by;
                PersonBasePoint(*p, &bx, &by);
                bool hit = InFigure(*p, bx, by, x, y);
                if (!hit && p->shopflag == 1) {
                    if (firstOfCell)
                        hit = std::abs(x - bx) <= StallHalfWidth(*p) && y >= by - 152 && y < by - 122;
                    else
                        hit = std::abs(x - bx) <= 16 && y >= by - 152 && y < by;
                }
                firstOfCell = false;
                if (!hit) continue;
                if (IsPlayer(*p) && hudState.playersShown != 0) return p;
                if (p->cType < 160) {
                    if (first == nullptr) first = p;
                    else ended = true;
                } else if (second == nullptr) {
                    second = p;
                }
            }
        }
        if (second != nullptr && (!IsPlayer(*second) || hudState.playersShown != 0)) return second;
        if (first != nullptr && (!IsPlayer(*first) || hudState.playersShown != 0)) return first;
        return nullptr;
    }

    // Rows from the one nearest the viewer (lower map y) upward.
    for (int cy = c.y - 4; cy <= c.y + 4; ++cy) {
        for (int cx = c.x - 4; cx <= c.x + 4; ++cx) {
            if (!InsideGrid(*map, cx, cy)) continue;
            const GameMap::CellEntry* e = map->CellPersons(cx, cy);
            if (e == nullptr) continue;
            for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next) {
                Person* p = n->person;
                if (p == nullptr || p->iFlag == kPersonGroundItem) continue;
                int bx, by;
                PersonBasePoint(*p, &bx, &by);
                if (InFigure(*p, bx, by, x, y)) {
                    const bool shownPlayer = (p == own || p->is_player == 1 || p->is_player == 2) && hudState.playersShown != 0;
                    if (shownPlayer || (p->action != 3 && !(IsPlayer(*p) && p->iFlag == kPersonOther))) return p;
                }
                if (p->shopflag != 0 && std::abs(x - bx) <= StallHalfWidth(*p) && y >= by - 128 && y < by - 105) {
                    p->shoptrans = 1;
                    p->dirty = 1;
                    return p;
                }
                // A point on a sign opens the sign whole and picks nobody.
                if (HitTestSign(*p, x, y)) return nullptr;
            }
            for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next) {
                Person* p = n->person;
                if (p == nullptr || p->iFlag != kPersonGroundItem) continue;
                TcbImage* icon = LoadItemBagIcon(p->groundPicture);
                if (icon == nullptr || !icon->IsLoaded()) continue;
                int bx, by;
                PersonBasePoint(*p, &bx, &by);
                if (icon->sprite.IsCover(x - bx, y - by)) return p;
            }
        }
    }
    return nullptr;
}

// ---- clicks on persons and cells ----

// A path cut to the steps per walk line and sent; the rest is dropped, or kept whole in
// PendingWalkPath when keepRest says so.
void WinGame::CutAndSend(const char* path, bool keepRest) {
    const int n = static_cast<int>(std::strlen(path));
    char cut[101];
    if (n > walk.stepsPerLine) {
        std::snprintf(cut, sizeof cut, "%.*s", walk.stepsPerLine, path);
        if (keepRest) walk.pending.Keep(path, walk.stepsPerLine);
        else walk.pending.Clear();
    } else {
        std::snprintf(cut, sizeof cut, "%s", path);
    }
    SendWalkLine(cut, false);
}

// ---- walking ----

int WinGame::WalkToScreenPoint(int x, int y, int oneStep) {
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr) return 0;
    own->autoFollow = 0;
    if (own->if_die != 0 || own->iBusy != 0) return 0;
    const uint32_t now = timeGetTime();
    ScreenCell c = CellUnderViewPoint(own->x, own->y, x, y);
    if (!InsideGrid(*map, c.x, c.y)) {
        cursor.SetMode(CursorMode::kNormal);
        return 0;
    }
    if (g_ClientConfig.CheckMap != 0 && CtrlHeld() && walk.blockValue > 0) {
        map->SetBlock(c.x, c.y, 0);
        mapBlockEdited = 1;
        return 0;
    }
    if (c.x == own->end_x && c.y == own->end_y) return 0;
    const int stepTime = StepTime(*own);
    if (walk.followMouse != 0 && !MapClickPassed(now, g_Session.walkTimer - stepTime)) return 0;
    if (walk.confused != 0) {
        c.x = 2 * own->x - c.x;
        c.y = 2 * own->y - c.y;
        if (!InsideGrid(*map, c.x, c.y)) return 0;
    }
    // The player's own walk ends a navigation; its route would take the hero back.
    if (navigation && navigation->world.Navigating()) {
        navigation->world.CancelNavigation();
        if (chat.log) chat.log->AddMessage("\x1bY寻路被取消", 0);
    }
    SetApproach(nullptr);
    walk.chase = 0;
    walk.pending.Clear();
    cursor.markerX = c.x;
    cursor.markerY = c.y;
    if (g_HeroData != nullptr && (g_HeroData->walkPending != 0 || g_HeroData->stallOpen != 0)) return 0;
    if (own->rush != 0) return 0;
    walk.walkWanted = 0;

    const bool leftYoung = mouse.leftWalkHold == 0 || now - mouse.leftWalkTime < 200;
    const bool rightYoung = mouse.rightWalkHold == 0 || now - mouse.rightWalkTime < 200;
    if (walk.followMouse == 0 && leftYoung && rightYoung) {
        char path[101] = {};
        PathSearch().FindPath(own->end_x, own->end_y, c.x, c.y, path, 100);
        if (path[0] != 0) {
            if (ThrottlePassed(now) && RingEmpty(*own) && OwnFree(*own, now)) {
                cursor.SetMode(CursorMode::kWalkMarker);
                if (oneStep != 0 && std::strlen(path) > 1) {
                    path[1] = 0;
                    walk.pending.Clear();
                }
                CutAndSend(path, true);
                WalkDebugText("你发送了走路指令3,最终坐标%d,%d", own->end_x, own->end_y);
                return 0;
            }
            walk.pending.KeepWaiting(path);
            return 1;
        }
        walk.walkWanted = 1;
        if (!ThrottlePassed(now)) return 0;
        const int sx = own->end_x + (c.x > own->end_x) - (c.x < own->end_x);
        const int sy = own->end_y + (c.y > own->end_y) - (c.y < own->end_y);
        if (!InsideGrid(*map, sx, sy) || map->GetBlock(sx, sy) > 0) return 0;
        if (MainOccupant(map.get(), sx, sy) != nullptr && hudState.playersShown != 0 && walk.followMouse == 0) return 0;
        const char step[2] = {DirectionDigitOf(sx - own->end_x, sy - own->end_y), 0};
        if (step[0] == 0) return 0;
        SendWalkLine(step, false);
        WalkDebugText("你发送了走路指令4,最终坐标%d,%d", own->end_x, own->end_y);
        return 0;
    }
    return DirectionWalk(x, y, c.x, c.y, oneStep != 0, stepTime);
}

int WinGame::DirectionWalk(int x, int y, int cellX, int cellY, bool oneStep, int stepTime) {
    Person* own = OwnPerson;
    const uint32_t now = timeGetTime();
    if (!RingEmpty(*own)) return 0;
    const ScreenCell h = HeroShift();
    const char d = DigitTowardPoint(x - h.x, y - h.y);
    int dx = 0, dy = 0;
    DirectionStepOf(d, &dx, &dy);
    const bool near = std::abs(cellX - own->end_x) <= 1 && std::abs(cellY - own->end_y) <= 1;
    char steps[3] = {d, near || oneStep ? '\0' : d, 0};
    if (!CellWalkable(own->end_x + dx, own->end_y + dy)) {
        char path[101] = {};
        PathSearch().FindPath(own->end_x, own->end_y, cellX, cellY, path, 100);
        if (path[0] == 0 || !MapClickPassed(now, g_Session.walkTimer - stepTime)) {
            walk.walkWanted = 1;
            const bool facing = own->action == 1 && own->LastDir == d - '1';
            if (!facing && ThrottlePassed(now)) {
                if (g_ClientConfig.CheckMap == 0) {
                    SendStepToward(d - '0');
                }
                walk.lastCommandTime = now;
                g_Session.walkTimer = now + 100;
            }
            return 0;
        }
        if (!ThrottlePassed(now) || !RingEmpty(*own) || !OwnFree(*own, now)) {
            walk.pending.KeepWaiting(path);
            return 1;
        }
        CutAndSend(path, false);
        WalkDebugText("走两步，目标是%d,%d", own->end_x, own->end_y);
        return 0;
    }
    if (steps[1] != 0 &&
        (!CellWalkable(own->end_x + 2 * dx, own->end_y + 2 * dy) || walk.stepsPerLine == 1 || oneStep))
        steps[1] = 0;
    if (ThrottlePassed(now) && RingEmpty(*own) && OwnFree(*own, now)) {
        cursor.SetMode(CursorMode::kWalkMarker);
        SendWalkLine(steps, false);
        WalkDebugText("走路目标是%d,%d", own->end_x, own->end_y);
        return 0;
    }
    walk.pending.KeepWaiting(steps);
    return 1;
}

void WinGame::WalkToTile(int x, int y) {
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr || g_ClientConfig.CheckMap != 0) return;
    const uint32_t now = timeGetTime();
    if (!ThrottlePassed(now) || !OwnFree(*own, now) || own->if_die != 0 || own->iBusy != 0 || own->rush != 0) return;
    if (x == own->end_x && y == own->end_y) return;
    if (walk.confused != 0) {
        x = 2 * own->x - x;
        y = 2 * own->y - y;
    }
    SetApproach(nullptr);
    walk.chase = 0;
    walk.pending.Clear();
    char path[101] = {};
    PathSearch().FindPath(own->end_x, own->end_y, x, y, path, 100);
    if (path[0] == 0) return;
    if (cursor.Is(CursorMode::kWalkMarker)) {
        cursor.markerX = x;
        cursor.markerY = y;
    }
    // Two steps go now; the rest of the path follows as the hero walks them.
    if (std::strlen(path) > 2) walk.pending.Keep(path, 2);
    path[2] = 0;
    SendWalkLine(path, true);
    WalkDebugText("你发送了走路指令3,最终坐标%d,%d", own->end_x, own->end_y);
}

int WinGame::WalkTwoSteps(int x, int y) {
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr) return 0;
    if (own->if_die != 0 || own->iBusy != 0 || !RingEmpty(*own)) return 0;
    const uint32_t now = timeGetTime();
    SetApproach(nullptr);
    walk.spareApproach = 0;
    walk.walkWanted = 0;
    const ScreenCell c = CellUnderPoint(own->x, own->y, x, y);
    const char d = DigitTowardPoint(x, y);
    int dx = 0, dy = 0;
    DirectionStepOf(d, &dx, &dy);
    const bool near = std::abs(c.x - own->end_x) <= 1 && std::abs(c.y - own->end_y) <= 1;
    char steps[3] = {d, near ? '\0' : d, 0};
    if (CellWalkable(own->end_x + dx, own->end_y + dy)) {
        if (steps[1] != 0 && (!CellWalkable(own->end_x + 2 * dx, own->end_y + 2 * dy) || walk.stepsPerLine == 1))
            steps[1] = 0;
        if (ThrottlePassed(now) && RingEmpty(*own)) SendWalkLine(steps, true);
        else walk.pending.KeepWaiting(steps);
        return 1;
    }
    char path[101] = {};
    if (InsideGrid(*map, c.x, c.y)) PathSearch().FindPath(own->end_x, own->end_y, c.x, c.y, path, 100);
    if (path[0] != 0 && MapClickPassed(now + 250, g_Session.walkTimer)) {
        if (ThrottlePassed(now) && RingEmpty(*own)) {
            path[walk.stepsPerLine > 0 ? walk.stepsPerLine : 1] = 0;
            SendWalkLine(path, true);
            return 0;
        }
        walk.pending.KeepWaiting(path);
        return 1;
    }
    walk.walkWanted = 1;
    const bool facing = own->action == 1 && own->LastDir == d - '1';
    if (facing || !ThrottlePassed(now)) return 0;
    if (g_ClientConfig.CheckMap == 0) {
        SendStepToward(d - '0');
    }
    walk.lastCommandTime = now;
    g_Session.walkTimer = now + 100;
    return 0;
}
