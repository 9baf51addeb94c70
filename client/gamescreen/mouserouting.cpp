// The game screen's mouse: every press, move and release is offered to the screen's parts
// in a fixed order, the first taker ending the search; what is left reaches the world.
#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/dakmap.h"
#include "game/firsttips.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "game/emotepanel.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "screens/quitwnd.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/linktag.h"
#include "ui/popupmenu.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

bool MouseRoutingHeld(int vk) { return GetKeyState(vk) < 0; }

bool MouseRoutingInside(int px, int py, int x0, int y0, int x1, int y1) { return px >= x0 && px <= x1 && py >= y0 && py <= y1; }

bool StrictlyInside(const WidgetRect& r, int px, int py) {
    return px > r.x && px < r.x + r.width && py > r.y && py < r.y + r.height;
}

// The window of class W while it shows, else null.
template <class W>
W* ShownWindow(const GameWindowTable& windows) {
    W* w = windows.Find<W>();
    return w != nullptr && w->IsVisible() ? w : nullptr;
}

// A chat item link under the pointer pins its description there; a new item asks the
// server for it.
void PinChatItem(MouseState& mouse, int x, int y, int owner, int item) {
    mouse.itemPinned = 1;
    mouse.pinnedX = x;
    mouse.pinnedY = y;
    if (item == mouse.askedItem) return;
    mouse.askedItem = item;
    mouse.itemDescription[0] = 0;
    SendDescribeOwnedItem(owner, item);
}

}  // namespace

// The pet bar while it shows collapsed: the windows pass it over, the press and the move
// reach it after the shortcut bar.
PetCmdWnd* GameScreen::CollapsedPetBar() {
    PetCmdWnd* bar = windows.Find<PetCmdWnd>();
    return bar != nullptr && bar->IsVisible() && bar->hidden != 0 ? bar : nullptr;
}

// ---- left press ----

int GameScreen::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return quit->OnLButtonDown(keyState, point);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) {
        SetTargetAreaActive(targetArea, 0);
        return world->OnLButtonDown(keyState, point);
    }
    if (DakMap* dak = ShownWindow<DakMap>(windows)) {
        SetTargetAreaActive(targetArea, 0);
        if (TalkWnd* talk = ShownWindow<TalkWnd>(windows)) return talk->OnLButtonDown(keyState, point);
        return dak->OnLButtonDown(keyState, point);
    }
    if (OfferPopupMenusClick(keyState, point) > 0) return 1;
    mouse.draggedHudButton = -1;

    // The others bar's emote grid: an emote that exists goes into the typed text.
    if (OthersWnd* others = windows.Find<OthersWnd>();
        others != nullptr && others->IsVisible() && others->panelState == 1 && MouseRoutingInside(x, y, 30, 50, 629, 449)) {
        const int index = (x - 30) / 60 + 10 * ((y - 50) / 40);
        if (index < 89 && emotes && emotes->HasFrames(index)) {
            char code[8];
            std::snprintf(code, sizeof code, "#%02d", index);
            if (ChatLineHasFocus() || InputFocusTarget() == nullptr) {
                chatEdit->InsertText(code);
                if (!ChatLineHasFocus()) {
                    OpenChatLine(true);
                    cursor.SetMode(CursorMode::kNormal);
                }
            } else if (InputFocusTargetKind() == kFocusEditBox) {
                static_cast<EditBox*>(InputFocusTarget())->TypeText(code);
            } else {
                static_cast<MultiLineEditBox*>(InputFocusTarget())->InsertText(code);
            }
            others->panelState = 0;
            return 1;
        }
    }
    // The others bar's phrase grid: a VIP's colour row first, then "*WORD" into the chat input.
    if (OthersWnd* others = windows.Find<OthersWnd>();
        others != nullptr && others->IsVisible() && others->panelState == 2 && MouseRoutingInside(x, y, 30, 50, 729, 449)) {
        if (const int k = VipSwatchAt(x, y); k >= 0 && g_HeroData != nullptr && g_HeroData->vipFlag != 0) {
            chatState.vipColour = kVipColourLetters[k];
            others->panelState = 0;
            return 1;
        }
        const TextEmote& e = others->TextEmoteAt((x - 30) / 70 + 10 * ((y - 50) / 20));
        if (e.word[0] != 0) {
            char code[24];
            std::snprintf(code, sizeof code, "*%s", e.word);
            chatEdit->InsertText(code);
            ReleaseInputFocus();
            OpenChatLine(true);
            cursor.SetMode(CursorMode::kNormal);
            others->panelState = 0;
            return 1;
        }
    }

    mouse.buttonHeld = 1;
    mouse.pressX = x;
    mouse.pressY = y;
    g_WindowDrag.window = nullptr;
    if (PressPetPanel(point)) return 1;

    // The whisper-target box and the chat input.
    if (whisperTarget) {
        const WidgetRect& r = whisperTarget->rect;
        if (MouseRoutingInside(x, y, r.x, r.y, r.x + r.width, r.y + r.height)) {
            ReleaseInputFocus();
            whisperTarget->Clear();
            whisperTarget->focus = 1;
            whisperTarget->OnClick(WM_LBUTTONDOWN, point);
            SetInputFocus(whisperTarget.get());
            return 1;
        }
        if (whisperTarget->focus != 0) {
            whisperTarget->focus = 0;
            if (InputFocusTarget() == whisperTarget.get()) ReleaseInputFocus();
            fullRedraw = 1;
        }
    }
    if (!ChatLineHasFocus() && switches.useChatFirst == 0 && StrictlyInside(chatEdit->rect, x, y)) {
        ReleaseInputFocus();
        OpenChatLine(true);
        return 1;
    }

    if (OfferOpenWindows(keyState, point) != 0) return 1;
    // A press outside every window while a storage item is dragged puts it back.
    if (PawnWnd* pawn = windows.Find<PawnWnd>(); cursor.Is(CursorMode::kCarryStorage) && pawn != nullptr) {
        pawn->ClearCarried();
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        return 1;
    }
    if (hudButtons && hudButtons->PressChannelMenu(x, y)) return 1;

    if (ChatLineHasFocus() && StrictlyInside(chatEdit->rect, x, y)) return chatEdit->OnClick(WM_LBUTTONDOWN, point);

    // A player's name in the chat display becomes the whisper target.
    int number = 0;
    char name[14] = {};
    if (chatDisplayShown && chatLog->GetNameLinkAt(x, y, &number, name, sizeof name)) {
        mouse.whisperNumber = number;
        chatEdit->Clear();
        OpenChatLine(true);
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        whisperTarget->SetText(text);
        return 1;
    }
    // The target portrait makes the selected target the hero's target.
    if (IsSelectedTargetValid() && MouseRoutingInside(x, y, 357, 0, 469, 28)) {
        if (g_HeroData != nullptr) {
            g_HeroData->attackTarget = SelectedTarget.Get();
            g_HeroData->attackTargetId = SelectedTarget.Id();
        }
        return 0;
    }
    int a = 0, b = 0, c = 0;
    if (chatDisplayShown && chatLog->GetItemLinkAt(x, y, &a, &b, &c)) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        PinChatItem(mouse, x, y, a, b);
        return 1;
    }
    if (ClosePinnedDescription(x, y)) return 1;
    // The own portrait selects the own person while the HUD button column stands still.
    const HudSlide& column = frame.hudButtons;
    if (column.hiding == 0 && column.showing == 0 && column.state == 0 && MouseRoutingInside(x, y, 17, 24, 65, 72)) {
        if (OwnPerson != nullptr && OwnPerson->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(OwnPerson);
        return 1;
    }
    if (PressPartyRow(x, y)) return 1;
    if (hudButtons && hudButtons->Press(x, y)) return 1;
    if (HotkeyUse use; hotkeys.OnLButtonDown(keyState, point, use)) {
        FinishHotkeyUse(use);
        return 1;
    }
    // The shortcut bar's row belongs to the skill casting.
    if (MouseRoutingInside(x, y, 374, 552 + frame.skillBar.offset, 743, 600)) return ShortcutBarPress(x, keyState);
    // The collapsed pet bar lies over the shortcut bar; it only takes what the bar left.
    if (PetCmdWnd* bar = CollapsedPetBar(); bar != nullptr && bar->HitTest(x, y)) {
        bar->OnLButtonDown(keyState, point);
        return 1;
    }
    // A carried bag item is dropped: the bag knows which one the pointer holds.
    if (cursor.Is(CursorMode::kCarryItem)) {
        if (OwnPerson != nullptr && OwnPerson->if_die != 0) return 0;
        if (bag && bag->HasItem(bag->carriedSlot)) {
            const BagSlot& s = bag->slots[bag->carriedSlot];
            if (s.count > 1) windows.Get<InputCountWnd>().OpenForDrop(s.itemId, s.count);
            else SendDrop(s.itemId, 1);
            cursor.SetMode(CursorMode::kNormal);
            return 1;
        }
    }
    // A press level with the locked chat's scroll bar brings the newest lines back.
    if (OthersWnd* others = windows.Find<OthersWnd>(); others != nullptr && chatLog && others->LevelWithChatScrollBar(x, y)) {
        chatLog->ScrollToNewest();
        return 1;
    }
    // The world.
    if (OwnPerson != nullptr && OwnPerson->if_die != 0) {
        SendDescribeSelf();
        return 1;
    }
    // The mini-map is no window to the ground behind it: a press there walks nowhere.
    if (MiniMapDiscAt(x, y)) return 1;
    if ((y <= 526 || x >= 360) && y <= 550 + frame.hudButtons.offset) {
        // Persons walk under a still pointer: the hover is taken again for what is under
        // it now, so that the press attacks the creature there rather than walking.
        if (walk.followMouse == 0) WorldHover(x, y);
        return WorldLeftClick(x, y);
    }
    return 1;
}

// The first visible window of the stack under the point takes the press; all but the
// others bar come to the front first.
int GameScreen::OfferOpenWindows(uint32_t keyState, PackedPoint point) {
    OpenWindowStack& stack = ActiveWindowStack();
    const int x = PackedX(point), y = PackedY(point);
    OthersWnd* others = windows.Find<OthersWnd>();
    const GameWindowBase* collapsedPetBar = CollapsedPetBar();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || w == collapsedPetBar || !w->IsVisible() || !w->HitTest(x, y)) continue;
        if (w != others) {
            UpdateWindowStack(stack, w);
            w->dirty = 1;
        }
        w->OnLButtonDown(keyState, point);
        return 1;
    }
    return 0;
}

// ---- mouse move ----

int GameScreen::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // The switched-on tutorial helper's area takes the move before anything else.
    if (TutorialHelper* helper = windows.Find<TutorialHelper>();
        helper != nullptr && helper->state != TutorialHelper::kInactive && helper->OnMouseMove(keyState, point) != 0)
        return 1;
    const int x = PackedX(point), y = PackedY(point);
    // The expanded pet bar is offered every move first (its own tooltips).
    if (PetCmdWnd* bar = ShownWindow<PetCmdWnd>(windows); bar != nullptr && bar->hidden == 0 &&
                                                    bar->OnMouseMove(keyState, point) != 0)
        return 1;
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return quit->OnMouseMove(keyState, point);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) return world->OnMouseMove(keyState, point);
    if (GameWindowBase* dak = ShownWindow<DakMap>(windows)) {
        if (GameWindowBase* talk = ShownWindow<TalkWnd>(windows); talk != nullptr && talk->HitTest(x, y))
            return talk->OnMouseMove(keyState, point);
        return dak->OnMouseMove(keyState, point);
    }
    if ((menus_ ? menus_->OnMouseMove(keyState, point) : OfferPopupMenusMove(keyState, point)) > 0) return 0;
    int number = 0;
    char name[14] = {};
    if (chatDisplayShown && chatLog->GetNameLinkAt(x, y, &number, name, sizeof name)) {
        cursor.SetMode(CursorMode::kLinkHandStart);
        return 0;
    }
    mouse.lastX = x;
    mouse.lastY = y;
    selectedShortcut = 0;
    FollowTargetArea(x, y);
    // A window being dragged follows the mouse.
    if (StackMouseMove(ActiveWindowStack(), keyState, point)) return 1;
    mouse.lastMoveTime = timeGetTime();
    tooltip->Reset(keyState, point);
    ForgetStorageHover(x, y);
    if (DragPetPanel(x, y)) return 0;

    auto cancel = [this] {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
    };
    if (hudButtons) hudButtons->LeaveButtonsAway(x, y);
    if (HoverPetPanel(x, y)) return 0;
    if (hotkeys.OnMouseMove(keyState, point)) return 0;
    if (hudButtons && hudButtons->OverBook(x, y)) {
        cancel();
        return 0;
    }
    // The open windows, front first.
    OpenWindowStack& stack = ActiveWindowStack();
    PetCmdWnd* collapsedPetBar = CollapsedPetBar();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || w == collapsedPetBar || !w->IsVisible() || !w->HitTest(x, y)) continue;
        w->OnMouseMove(keyState, point);
        tooltip->SetHoverOwner(w->tooltipSource);
        return 0;
    }
    if (hudButtons && (hudButtons->HoverMapButtons(x, y) || hudButtons->HoverChannelMenu(x, y))) return 0;
    if (collapsedPetBar != nullptr && collapsedPetBar->HitTest(x, y) && collapsedPetBar->OnMouseMove(keyState, point) != 0)
        return 0;
    int a = 0, b = 0, c = 0;
    if (chatDisplayShown && chatLog->GetItemLinkAt(x, y, &a, &b, &c)) {
        cursor.SetMode(CursorMode::kLinkHandStart);
        if (MouseRoutingHeld(VK_SHIFT)) PinChatItem(mouse, x, y, a, b);
        return 0;
    }
    // The pinned description's close box keeps the mouse.
    if (mouse.itemPinned != 0 && x >= mouse.pinnedCloseX && x <= mouse.pinnedCloseX + 10 &&
        y >= mouse.pinnedCloseY && y <= mouse.pinnedCloseY + 10)
        return 0;
    if (OthersWnd* others = windows.Find<OthersWnd>(); others != nullptr && others->IsVisible()) {
        const bool grid = (others->panelState == 1 && MouseRoutingInside(x, y, 30, 50, 629, 449)) ||
                          (others->panelState == 2 && MouseRoutingInside(x, y, 30, 50, 729, 449));
        if (grid && !IsHeld(cursor.Mode())) {
            cursor.CancelMode();
            return 0;
        }
    }
    if (HoverHudPanels(x, y)) return 0;
    if (OnMiniMapHover(x, y) != 0) return 0;
    if (!ChatLineHasFocus() && switches.useChatFirst != 0 && StrictlyInside(chatEdit->rect, x, y)) {
        ReleaseInputFocus();
        OpenChatLine(true);
        return 0;
    }
    if (hudButtons && hudButtons->HoverColumnAndSideButtons(x, y)) return 0;
    if (HoverShortcutBar(x, y)) return 0;
    // The mini-map corner: the world map's tooltip.
    if (x >= 654 && y <= 28) {
        cancel();
        tooltip->Pin(38, 38, 700, 1);
        tooltip->SetText("世界地图（M）");
        return 0;
    }
    WorldHover(x, y);
    return 0;
}

void GameScreen::WorldHover(int x, int y) {
    if (walk.followMouse != 0) {
        WalkToScreenPoint(x, y, 0);
        return;
    }
    Person* own = OwnPerson;
    HeroView& view = TheHeroView();
    if (own == nullptr || map == nullptr) {
        view.hovered.Clear();
        return;
    }
    const ScreenCell c = CellUnderViewPoint(own->x, own->y, x, y);
    const bool inside = c.x >= 0 && c.y >= 0 && c.x < map->walkW && c.y < map->walkH;
    const bool ctrl = MouseRoutingHeld(VK_CONTROL);
    if (g_ClientConfig.CheckMap != 0 && ctrl && walk.blockValue > 0 && mouse.rightPressed != 0 && inside) {
        map->SetBlock(c.x, c.y, 0);
        mapBlockEdited = 1;
        return;
    }
    Person* p = PickPersonAt(x, y);
    if (p == nullptr || (playersShown == 0 && p->is_player != 0 && p != own)) {
        const GameMap::CellEntry* e = inside ? map->CellPersons(c.x, c.y) : nullptr;
        p = e != nullptr ? e->main : nullptr;
    }
    // The person hovered before is re-found by its server id: a reused slot is not it.
    Person* before = view.hovered.Get();
    if (before != nullptr && before->id > 0 && before != p) {
        before->highlight = 0;
        before->shoptrans = 0;
        before->dirty = 1;
    }
    const CursorMode mode = cursor.Mode();
    const bool held = IsHeld(mode);
    // A hover look is entered through its start state unless it shows already.
    auto setMode = [this, held](CursorMode start, CursorMode steady) {
        if (held || cursor.Is(start) || cursor.Is(steady)) return;
        cursor.SetMode(start);
    };
    if (p != nullptr && (p == own || p->marked == 0)) {
        if (playersShown == 0 && p->is_player != 0 && p->iFlag != kPersonOwnHero && p->iFlag != kPersonGroundItem)
            return;
        if (mode == CursorMode::kGroundTarget) return;
        view.hovered = PersonRef::To(p);
        if (p->shopflag != 0) {
            const int vy = ViewShift().y;
            const int top = (own->y - p->y) * 32 - p->deltay + vy;
            if (y - top >= 150 && y - top <= 180) {
                p->shoptrans = 1;
                p->dirty = 1;
            } else if (ctrl && p->is_player != 0 && !held) {
                setMode(CursorMode::kInspectStart, CursorMode::kInspect);
                p->highlight = 1;
            }
            return;
        }
        p->highlight = 1;
        p->dirty = 1;
        if (held) return;
        if (p->iFlag == kPersonGroundItem) setMode(CursorMode::kPickUpStart, CursorMode::kPickUp);
        else if (p == own) {
            if (ctrl) setMode(CursorMode::kInspectStart, CursorMode::kInspect);
            else if (own->if_die != 0) setMode(CursorMode::kDeadSelfStart, CursorMode::kDeadSelf);
        } else if (p->is_player == 0 && p->cType == 128) setMode(CursorMode::kTalkStart, CursorMode::kTalk);
        else if (p->is_player == 0) setMode(CursorMode::kAttackStart, CursorMode::kAttack);
        else if (ctrl) setMode(CursorMode::kInspectStart, CursorMode::kInspect);
        else if (IsAttackable(*p)) setMode(CursorMode::kAttackStart, CursorMode::kAttack);
        else if (mode != CursorMode::kNormal) cursor.SetMode(CursorMode::kNormal);
        return;
    }
    view.hovered.Clear();
    if (held) return;
    cursor.CancelMode();
}

void GameScreen::ForgetStorageHover(int x, int y) {
    PawnWnd* pawn = windows.Find<PawnWnd>();
    if (pawn == nullptr || !pawn->IsVisible()) return;
    const OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || !w->IsVisible() || !w->HitTest(x, y)) continue;
        if (w == pawn) return;
        break;
    }
    pawn->ForgetHover();
}

// ---- right press ----

int GameScreen::OnRButtonDown(uint32_t keyState, PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return quit->OnRButtonDown(keyState, point);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) return world->OnRButtonDown(keyState, point);
    if (GameWindowBase* dak = ShownWindow<DakMap>(windows)) {
        if (GameWindowBase* talk = ShownWindow<TalkWnd>(windows)) {
            talk->Show(false);
            return 1;
        }
        return dak->OnRButtonDown(keyState, point);
    }
    SetTargetAreaActive(targetArea, 0);
    if (const CursorMode modeBefore = cursor.Mode(); RightPressOnlyCancels(modeBefore)) {
        cursor.CancelMode();
        PutBackStorageDrag(modeBefore);
        return 1;
    }
    // The tutorial figure stands over everything and swallows the press.
    if (TutorialHelper* helper = windows.Find<TutorialHelper>(); helper != nullptr && helper->HitTest(x, y)) {
        helper->OnRButtonDown(keyState, point);
        return 1;
    }
    OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || !w->IsVisible() || !w->HitTest(x, y)) continue;
        w->OnRButtonDown(keyState, point);
        return 1;
    }
    if (const int r = Menus().OnChatNameRightPress(x, y); r >= 0) return r;
    // The hotkey bar answers before the shortcut bar's strip; a press it used is not taken.
    if (HotkeyUse use; hotkeys.OnRButtonDown(keyState, point, use)) {
        FinishHotkeyUse(use);
        return 0;
    }
    if (x >= 374 && x <= 743 && y >= 552) return ShortcutBarRightPress(x);
    return RightPressOnWorld(x, y);
}

int GameScreen::RightPressOnWorld(int x, int y) {
    Person* hovered = TheHeroView().hovered.Get();
    if (MouseRoutingHeld(VK_CONTROL) && g_ClientConfig.CheckMap == 0 && hovered != nullptr && hovered->id > 0 &&
        hovered->highlight != 0) {
        if (hovered->is_player != 0) SendDescribePlayer(hovered->real_id);
        else SendDescribeNpc(hovered->id);
        return 0;
    }
    if (const int r = Menus().OnPortraitRightPress(x, y); r >= 0) return r;
    Person* own = OwnPerson;
    if (own == nullptr || own->if_die != 0 || own->iBusy != 0) return 0;
    const int columnSlide = frame.hudButtons.offset;
    if ((x < 360 && y > 526) || (x > 727 && y > 521 + columnSlide) || y > 550 + columnSlide) return 0;
    if (Person* locked = walk.lockTarget.Get(); locked != nullptr && locked->if_die != 0) walk.lockFlag = 0;
    if (MouseButtonConvention == 0 && AutoCastOnPress()) return 0;
    if (cursor.Is(CursorMode::kGroundTarget)) {
        if (cursor.pending.ServerCast() && cursor.pending.skillId != 2216) {
            cursor.SetMode(CursorMode::kNormal);
            cursor.groundTargetImage = 0;
            return 0;
        }
    }
    if (MouseButtonConvention != 0) {
        if (!OnMapLeftClick(x, y)) {
            mouse.rightWalkHold = 1;
            mouse.rightWalkTime = timeGetTime();
            ShowTipFirstMove();
            WalkToScreenPoint(x, y, 0);
            cursor.SetMode(CursorMode::kWalkMarker);
        }
        walk.followMouse = 0;
    } else {
        if (hovered != nullptr && hovered->id > 0) {
            if (hovered->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(hovered);
            walk.lockTarget = PersonRef::To(hovered);
            walk.lockFlag = 1;
            ShowTipFirstLock();
        }
        ShowTipFirstMove();
    }
    mouse.rightPressed = 1;
    return 0;
}

// ---- releases ----

int GameScreen::HandleLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ShownWindow<WorldMapWnd>(windows) != nullptr) {
        mouse.leftWalkHold = 0;
        mouse.leftWalkTime = 0;
        return 1;
    }
    if (ShownWindow<DakMap>(windows) != nullptr) return 1;
    if (hudButtons) hudButtons->Release();
    panels.ReleaseRowButtons();
    mouse.buttonHeld = 0;
    g_WindowDrag.window = nullptr;
    mouse.pressX = mouse.pressY = -1;
    mouse.leftWalkHold = 0;
    mouse.leftWalkTime = 0;
    mouse.petPanelDragged = 0;
    if (cursor.Is(CursorMode::kCarryGoods)) {
        GameWindowBase* items = ShownWindow<ItemWnd>(windows);
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        if (items != nullptr && items->HitTest(PackedX(point), PackedY(point))) {
            if (ShopWnd* shop = windows.Find<ShopWnd>()) shop->AskBuyCount(windows.Get<InputCountWnd>());
            return 1;
        }
    }
    return DispatchButtonUp(keyState, point);
}

int GameScreen::HandleRButtonUp(uint32_t keyState, PackedPoint point) {
    mouse.buttonHeld = 0;
    g_WindowDrag.window = nullptr;
    mouse.pressX = mouse.pressY = -1;
    mouse.rightPressed = 0;
    mouse.rightWalkHold = 0;
    mouse.rightWalkTime = 0;
    // The pet bar in front keeps its right release for itself.
    if (PetCmdWnd* bar = windows.Find<PetCmdWnd>(); bar != nullptr && ActiveWindowStack().count > 0 &&
        ActiveWindowStack().entries[0] == bar)
        return bar->OnRButtonUp(keyState, point);
    return DispatchButtonUp(keyState, point);
}

int GameScreen::DispatchButtonUp(uint32_t keyState, PackedPoint point) {
    if (InputCountWnd* count = windows.Find<InputCountWnd>(); count != nullptr && count->IsVisible()) {
        count->OnLButtonUp(keyState, point);
        return 1;
    }
    StackButtonUp(ActiveWindowStack(), keyState, point);
    return 1;
}
