// The world part of a press: a click on a person or a cell by cursor mode and keys, and
// the modes that end on the world; what no person takes becomes a walk.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/firsttips.h"
#include "game/inventorylinks.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "game/skillcast.h"
#include "model/session.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/person.h"
#include "world/personaction.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

bool WorldClickHeld(int vk) { return GetKeyState(vk) < 0; }
bool AltHeld() { return WorldClickHeld(VK_MENU); }
bool CtrlHeld() { return WorldClickHeld(VK_CONTROL); }
bool ShiftHeld() { return WorldClickHeld(VK_SHIFT); }

bool Passed(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }
bool ThrottlePassed(uint32_t now) { return Passed(now, g_Session.walkTimer); }
bool OwnFree(const Person& own, uint32_t now) { return Passed(now, own.busyUntil); }

bool IsPlayer(const Person& p) { return p.is_player != 0; }

bool HiddenPlayer(const WinGame& g, const Person& p) {
    return g.hudState.playersShown == 0 && IsPlayer(p) && p.iFlag == kPersonOther;
}

// A person's word in a cursor command: "%x#" (server id) for others, "%d" (player number)
// for players.
void PersonWord(const Person& p, char* out, size_t size) {
    if (IsPlayer(p)) std::snprintf(out, size, "%d", p.real_id);
    else std::snprintf(out, size, "%s", HexIdText(p.id).c_str());
}

bool InsideGrid(const GameMap& map, int x, int y) { return x >= 0 && y >= 0 && x < map.walkW && y < map.walkH; }

Person* MainOccupant(const GameMap* map, int x, int y) {
    if (map == nullptr) return nullptr;
    const GameMap::CellEntry* e = map->CellPersons(x, y);
    return e != nullptr ? e->main : nullptr;
}

using M = CursorMode;

int StallHalfWidth(const Person& p) { return static_cast<int>(strnlen(p.shopname, sizeof p.shopname)) * 7 / 2 + 25; }

void SetApproach(Person* p) {
    if (g_HeroData == nullptr) return;
    g_HeroData->attackTargetId = p != nullptr ? p->id : 0;
    g_HeroData->attackTarget = p;
}

}  // namespace

// ---- clicks on persons and cells ----

// The person modes of a world click (give, invite, trade, add-friend and the invite's
// start state; the other start states only take the click).
void GameScreen::ApplyPersonMode(Person& p) {
    char word[32];
    PersonWord(p, word, sizeof word);
    const CursorMode mode = cursor.Mode();
    if (SendsPersonWord(mode)) {
        SendCursorCommand(cursor.pending, word);
        cursor.CancelMode();
    } else if (mode == CursorMode::kGive) {
        if (p.if_die == 0 && p.iFlag != kPersonOwnHero) {
            windows.Get<GiveWnd>().OpenFor(p);
            windows.Get<ItemWnd>().Show(true);
            cursor.CancelMode();
        }
    } else if (IsInviting(mode)) {
        if (IsPlayer(p) && p.if_die == 0) {
            SendTeamInvite(p.real_id);
            cursor.SetMode(CursorMode::kNormal);
        }
    }
}

void GameScreen::SendAttackLine(const Person& p) {
    if (OwnPerson == nullptr || OwnPerson->maxframe <= 2) return;
    if (IsPlayer(p)) SendAttackPlayer(p.real_id);
    else SendAttack(p.id);
}

void GameScreen::StartLocalAttack(Person& own, Person& p) {
    if (p.id == -1 || own.iBusy != 0) return;
    own.autoFollow = 1;
    own.autoTarget = PersonRef::To(&p);
}

// What a world click works on: the hero, the time, the switches, the clicked point and
// cell, and the person found there.
struct GameScreen::MapClick {
    Person& own;
    uint32_t now;
    bool localAction, checkMap;
    int x, y;
    ScreenCell c;
    bool inside;
    Person* p = nullptr;
};

bool GameScreen::OnMapLeftClick(int x, int y) {
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr) return true;
    const uint32_t now = timeGetTime();
    if (TalkWnd* talk = windows.Find<TalkWnd>(); talk != nullptr && talk->IsVisible()) {
        talk->Show(false);
        return true;
    }
    const ScreenCell c = CellUnderViewPoint(own->x, own->y, x, y);
    MapClick click{*own, now, g_ClientConfig.local_action != 0, g_ClientConfig.CheckMap != 0, x, y, c,
                   InsideGrid(*map, c.x, c.y)};
    // Any other click ends a walk to an item.
    if (g_HeroData != nullptr) g_HeroData->pickupX = g_HeroData->pickupY = 0;
    // Each stage ends the click (true: taken, false: the caller walks) or passes it on.
    static constexpr MapClickStage kStages[] = {
        &GameScreen::MapClickCellModes,   &GameScreen::MapClickGroundTarget, &GameScreen::MapClickFindPerson,
        &GameScreen::MapClickNoPerson,    &GameScreen::MapClickGroundItem,   &GameScreen::MapClickMarkedOrLook,
        &GameScreen::MapClickByMode,      &GameScreen::MapClickAttack,
    };
    for (MapClickStage stage : kStages) {
        if (const std::optional<bool> taken = (this->*stage)(click)) return *taken;
    }
    return true;
}

// The modes that end on any cell: the pick-up near the hero, a carried item; Alt picks up
// what lies on the cell.
std::optional<bool> GameScreen::MapClickCellModes(MapClick& click) {
    const ScreenCell c = click.c;
    if (cursor.Is(CursorMode::kPickUp) && std::abs(c.x - click.own.end_x) <= 3 && std::abs(c.y - click.own.end_y) <= 3) {
        SendPickUp(c.x, c.y);
        cursor.SetMode(CursorMode::kPickUpEnd);
    }
    if (cursor.Is(CursorMode::kCarryItem)) cursor.SetMode(CursorMode::kNormal);
    if (cursor.Is(CursorMode::kNormal) && AltHeld() && click.inside) {
        if (Person* m = MainOccupant(map.get(), c.x, c.y)) SendPickUp(m->x, m->y);
    }
    return std::nullopt;
}

// The ground target's command goes to the cell, at once or (local actions) when the hero
// is free; Ctrl on the check map sets the cell's block.
std::optional<bool> GameScreen::MapClickGroundTarget(MapClick& click) {
    Person& own = click.own;
    const ScreenCell c = click.c;
    const uint32_t now = click.now;
    if (cursor.Is(CursorMode::kGroundTarget)) {
        if (!click.localAction || walk.castPending == 0) {
            SendCursorCommandAt(cursor.pending, c.x, c.y);
        } else if (OwnFree(own, now) && ThrottlePassed(now) && own.autoFollow == 0) {
            walk.castInProgress = walk.castPending;
            StartLocalAction(own, nullptr, walk.castAction, walk.castFlag);
            const int32_t clock = UpdateActionClock();
            SendTimedCastAt(clock, cursor.pending, c.x, c.y);
            walk.castPending = walk.castInProgress = 0;
        } else {
            if (walk.castInProgress == 0) {
                own.castTime = walk.castTime;
                walk.castInProgress = walk.castPending;
                own.autoFollow = 1;
                own.castCellX = c.x;
                own.castCellY = c.y;
            }
            SetTargetAreaActive(targetArea, 0);
            return true;
        }
        cursor.SetMode(CursorMode::kNormal);
        cursor.groundTargetImage = 0;
        walk.castMarkCopied = walk.lastCastMark;
        SetTargetAreaActive(targetArea, 0);
    }
    if (click.checkMap && CtrlHeld() && walk.blockValue > 0 && click.inside) {
        map->SetBlock(c.x, c.y, walk.blockValue);
        mapBlockEdited = 1;
    }
    return std::nullopt;
}

// The person under the point (a hidden player is not: the cell's occupant is); the place
// target's command goes to its cell, or to the clicked cell.
std::optional<bool> GameScreen::MapClickFindPerson(MapClick& click) {
    const ScreenCell c = click.c;
    Person* p = PickPersonAt(click.x, click.y);
    if (p == nullptr || HiddenPlayer(*this, *p)) p = click.inside ? MainOccupant(map.get(), c.x, c.y) : nullptr;
    click.p = p;
    if (cursor.Is(CursorMode::kPlaceTarget)) {
        SendCursorCommandAt(cursor.pending, p != nullptr ? p->x : c.x, p != nullptr ? p->y : c.y);
        cursor.SetMode(CursorMode::kNormal);
    }
    return std::nullopt;
}

// No one there: the mode ends; Shift turns the hero a step toward the cell, else the
// caller walks.
std::optional<bool> GameScreen::MapClickNoPerson(MapClick& click) {
    if (click.p != nullptr) return std::nullopt;
    Person& own = click.own;
    if (!IsPlainPointer(cursor.Mode())) cursor.CancelMode();
    if (own.if_die != 0 || own.iBusy != 0) return true;
    if (!ShiftHeld()) return false;
    if (own.action == 1 || own.action == 11) {
        const char d = DigitTowardCell(own.cur_x, own.cur_y, click.c.x, click.c.y);
        if (!click.checkMap) {
            SendStepToward(d - '0');
            SendGesture(11);
        }
        walk.lastCommandTime = click.now;
    }
    return true;
}

// An item on the ground: picked up near the hero, else walked to.
std::optional<bool> GameScreen::MapClickGroundItem(MapClick& click) {
    Person* p = click.p;
    if (p->iFlag != kPersonGroundItem) return std::nullopt;
    Person& own = click.own;
    if (std::abs(p->x - own.end_x) <= 3 && std::abs(p->y - own.end_y) <= 3) {
        SendPickUp(p->x, p->y);
        cursor.SetMode(CursorMode::kPickUpEnd);
    } else if ((g_HeroData == nullptr || g_HeroData->stallOpen == 0) && own.rush == 0) {
        own.autoFollow = 0;
        char path[101] = {};
        PathSearch().FindPathInWindow(own.end_x, own.end_y, p->x, p->y, path, 100);
        const bool walkNow = path[0] != 0 && ThrottlePassed(click.now) && OwnFree(own, click.now);
        // Path following walks on to the kept cell and picks up there: the item's cell
        // when the walk goes out now, else the clicked cell.
        if (g_HeroData != nullptr) {
            g_HeroData->pickupX = walkNow ? p->x : click.c.x;
            g_HeroData->pickupY = walkNow ? p->y : click.c.y;
        }
        if (walkNow) {
            WalkDebugText("你发送了走路指令11,起点坐标%d,%d", own.end_x, own.end_y);
            CutAndSend(path, false);
            WalkDebugText("终点坐标为%d,%d", own.end_x, own.end_y);
        }
    }
    return true;
}

// The hero's marked person only ends the mode; another becomes the selected target. Ctrl
// in the inspect modes describes a player; the plain pointer and the talk look open an
// NPC's dialogue, and on the dead own hero describe it.
std::optional<bool> GameScreen::MapClickMarkedOrLook(MapClick& click) {
    Person* p = click.p;
    if (p->heroMarked != 0) {
        if (cursor.Is(CursorMode::kChatMark)) OpenChatLine(false);
        cursor.CancelMode();
        return true;
    }
    if (p->iFlag < kPersonGroundItem) {
        SelectedTarget = PersonRef::To(p);
        if (IsPlayer(*p)) ShowTipFirstClickPlayer(*this);
    }
    const CursorMode mode = cursor.Mode();
    if (CtrlHeld() && IsInspecting(mode) && IsPlayer(*p)) {
        SendDescribeUser(p->real_id);
        return true;
    }
    if (mode == M::kNormal || ShowsTalk(mode)) {
        if (!IsPlayer(*p) && p->cType == 128) {
            // The answer opens the dialogue under the NPC's picture (its figure number).
            windows.Get<TalkWnd>().SetPortrait(p->hair);
            SendLookNpc(p->id);
            return true;
        }
        if (mode == M::kNormal && p == &click.own && click.own.if_die != 0) {
            SendDescribeSelf();
            return true;
        }
    }
    return std::nullopt;
}

// Every click but an attack: an NPC without Shift, a stall, or a mode other than the
// attack look ends here by the mode.
std::optional<bool> GameScreen::MapClickByMode(MapClick& click) {
    Person* p = click.p;
    Person& own = click.own;
    const CursorMode mode = cursor.Mode();
    const bool attack = ShowsAttack(mode);
    if ((ShiftHeld() || p->cType != 128) && attack && p->shopflag == 0) return std::nullopt;
    if (mode == M::kNormal) {
        if (p == &own && own.if_die != 0) {
            SendDescribeSelf();
        } else if (!IsPlayer(*p)) {
            if (p->cType == 128) SendLookNpc(p->id);
        } else {
            int nx, ny;
            PersonBasePoint(*p, &nx, &ny);
            const bool onSign = p->shopflag != 0 && std::abs(click.x - nx) <= StallHalfWidth(*p) &&
                                click.y >= ny - 128 && click.y <= ny - 105;
            if (onSign && p == &own) SendOpenStall();
            else if (onSign) SendListStall(p->real_id);
            else SendLookPlayer(p->real_id);
        }
    } else if (mode == M::kTargeted) {
        MapClickTargetedCast(click);
    } else if (CarriesOutOnPerson(mode)) {
        ApplyPersonMode(*p);
    } else if (!ShowsDeadSelf(mode)) {
        if (mode == M::kChatMark) OpenChatLine(false);
        cursor.CancelMode();
    }
    return true;
}

// The carried command goes to the person; the two player casts of the local actions wait
// until the hero is free.
void GameScreen::MapClickTargetedCast(MapClick& click) {
    Person& own = click.own;
    Person* p = click.p;
    const uint32_t now = click.now;
    char word[32];
    PersonWord(*p, word, sizeof word);
    const bool playerCast = IsPlayer(*p) && click.localAction &&
                            (cursor.pending.LocalSkill() == 550140 || cursor.pending.LocalSkill() == 5114);
    if (!playerCast) {
        SendCursorCommand(cursor.pending, word);
    } else if (OwnFree(own, now) && ThrottlePassed(now) && own.autoFollow == 0) {
        const int32_t clock = UpdateActionClock();
        walk.castInProgress = walk.castPending;
        SendTimedCastOn(clock, cursor.pending, p->real_id);
        walk.castPending = walk.castInProgress = 0;
    } else {
        return;
    }
    cursor.SetMode(CursorMode::kNormal);
    walk.castMarkCopied = walk.lastCastMark;
    MeleeApproachAfterTargetedCast();
}

// An attack: ranged at once, else a walk up to the target that attacks on arrival.
std::optional<bool> GameScreen::MapClickAttack(MapClick& click) {
    Person& own = click.own;
    Person* p = click.p;
    const bool localAction = click.localAction;
    if (own.if_die != 0 || p->if_die != 0 || p == &own || own.rush != 0) return true;
    if (g_HeroData != nullptr && g_HeroData->stallOpen != 0) return true;
    if (walk.rangedAttack != 0) {
        if (!localAction) {
            SendAttackLine(*p);
        } else if (p->id > 0 && own.iBusy == 0) {
            own.autoFollow = 1;
            own.autoTarget = PersonRef::To(p);
            SetApproach(p);
        }
        return true;
    }
    char path[101] = {};
    PathSearch().FindPath(own.end_x, own.end_y, p->end_x, p->end_y, path, 100);
    const bool shift = ShiftHeld();
    walk.chase = shift ? 1 : 0;
    if (shift) SetApproach(p);
    if (path[0] != 0 && ThrottlePassed(click.now) && OwnFree(own, click.now)) {
        WalkToAttack(own, *p, path, shift, localAction);
    } else if (path[0] == 0) {
        if (!localAction) {
            SendAttackLine(*p);
        } else {
            if (own.autoFollow != 0) own.autoTarget = PersonRef::To(p);
            if (OwnFree(own, click.now) && p->id != -1 && own.iBusy == 0) {
                own.autoFollow = 1;
                own.autoTarget = PersonRef::To(p);
                SetApproach(p);
            }
        }
    } else if (!localAction) {
        SendAttackLine(*p);
    } else {
        if (own.autoFollow != 0) own.autoFollow = 0;
        SetApproach(p);
    }
    return true;
}

// The first steps of the path go out; next to the target the attack follows at once.
void GameScreen::WalkToAttack(Person& own, Person& p, const char* path, bool shift, bool localAction) {
    const int beforeX = own.end_x, beforeY = own.end_y;
    char cut[101];
    std::snprintf(cut, sizeof cut, "%.*s", walk.stepsPerLine, path);
    walk.pending.Clear();
    // The line goes first; the local steps follow the attack decision.
    WalkDebugText("你发送了走路指令12,起点坐标%d,%d", own.end_x, own.end_y);
    SendWalkLine(cut, true, false);
    SetApproach(&p);
    if (std::abs(beforeX - p.end_x) <= 1 && std::abs(beforeY - p.end_y) <= 1) {
        if (beforeX == p.end_x && beforeY == p.end_y) SendWalkCommand(&p);
        if (!localAction) SendAttackLine(p);
        else StartLocalAttack(own, p);
        if (!shift) {
            walk.chase = 0;
            SetApproach(nullptr);
        }
    }
    MoveHeroNow(cut);
    WalkDebugText("终点坐标为%d,%d", own.end_x, own.end_y);
}

// ---- the world part of a left press ----

int GameScreen::WorldLeftClick(int x, int y) {
    const uint32_t now = timeGetTime();
    const CursorMode mode = cursor.Mode();
    if (IsPersonVerb(mode)) {
        if (Person* p = PickPersonAt(x, y); p != nullptr && !HiddenPlayer(*this, *p)) {
            ApplyPersonMode(*p);
            return 1;
        }
    } else if (IsDraggingShortcutSlot(mode)) {
        const int slot = std::atoi(cursor.carried);
        SendBindKey(slot, "0");
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        // The shortcut slot is emptied here too.
        if (slot >= 1 && slot <= 40) ApplyHotkeyBinding(this, slot, "0");
        return 0;
    } else if (IsDraggingHotkeySlot(mode) && DragsSkill(mode)) {
        const int slot = cursor.dragValue;
        // A hotkey slot dropped on the world is emptied ("key N 0").
        hotkeys.EmptySlot(slot);
        cursor.SetMode(CursorMode::kNormal);
        return 0;
    }

    if (MouseButtonConvention != 0) {
        Person* hovered = TheHeroView().hovered.Get();
        if (hovered != nullptr && hovered->id > 0) {
            if (hovered->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(hovered);
            walk.lockTarget = PersonRef::To(hovered);
            walk.lockFlag = 1;
            ShowTipFirstLock(*this);
        }
    } else {
        if (!OnMapLeftClick(x, y)) {
            mouse.leftWalkHold = 1;
            mouse.leftWalkTime = now;
            ShowTipFirstMove(*this);
            WalkToScreenPoint(x, y, 0);
            walk.followMouse = 0;
            cursor.SetMode(CursorMode::kWalkMarker);
        }
        if (walk.followMouse != 0) {
            walk.followMouse = 0;
            walk.pending.sent = 0;
        }
    }
    if (Person* locked = walk.lockTarget.Get(); locked != nullptr && locked->if_die != 0) walk.lockFlag = 0;
    if (MouseButtonConvention != 0 && cursor.Is(CursorMode::kGroundTarget)) {
        if (cursor.pending.ServerCast() && cursor.pending.skillId != 2216) {
            const Person* own = OwnPerson;
            if (own != nullptr) {
                const ScreenCell c = CellUnderViewPoint(own->x, own->y, x, y);
                SendCursorCommandAt(cursor.pending, c.x, c.y);
            }
            cursor.SetMode(CursorMode::kNormal);
            walk.castMarkCopied = walk.lastCastMark;
            return 0;
        }
    }
    if (walk.lockFlag != 0) AutoCastOnPress();
    return 0;
}

// The walk up to the target after a targeted cast, for the melee skills of set B: the skill
// of the last used shortcut slot, or the last hotkey-bar cast while the chat-first mode is off.
void GameScreen::MeleeApproachAfterTargetedCast() {
    const ShortcutSlot* used = skills.Shortcut(cast.highlightSlot);
    if (used != nullptr && used->skillId != 0) {
        if (IsApproachSetB(used->skillId)) MeleeApproach(cast.highlightSlot);
        return;
    }
    if (switches.useChatFirst == 0 && cast.hotkeyEntry != nullptr && IsApproachSetB(cast.hotkeySkill))
        MeleeApproach(-1);
}
