// The game screen's mouse: every press, move and release is offered to the screen's parts
// in a fixed order, the first taker ending the search; what is left reaches the world.
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "commands/gamecommands.h"
#include "core/clientconfig.h"
#include "engine/wapp.h"
#include "engine/wcanvas.h"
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
#include "ui/gamewindow.h"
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
    static constexpr MouseStage kStages[] = {
        &GameScreen::LeftOnFullScreenMaps, &GameScreen::LeftOnMenus,          &GameScreen::LeftOnEmoteGrid,
        &GameScreen::LeftOnPhraseGrid,     &GameScreen::LeftOnPetPanel,       &GameScreen::LeftOnChatInput,
        &GameScreen::LeftOnWindows,        &GameScreen::LeftOnChat,           &GameScreen::LeftOnTargetPortrait,
        &GameScreen::LeftOnChatItem,       &GameScreen::LeftOnHud,            &GameScreen::LeftWithCarriedItem,
        &GameScreen::LeftOnChatScroll,     &GameScreen::LeftOnWorld,
    };
    return RunMouseStages(kStages, MouseAt{keyState, point, PackedX(point), PackedY(point)});
}

int GameScreen::RunMouseStages(std::span<const MouseStage> stages, const MouseAt& at) {
    for (MouseStage stage : stages) {
        if (const MouseTaken taken = (this->*stage)(at)) return *taken;
    }
    return 1;
}

// A full-screen map (and the quit window over everything) keeps every press.
GameScreen::MouseTaken GameScreen::LeftOnFullScreenMaps(const MouseAt& at) {
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return quit->OnLButtonDown(at.keyState, at.point);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) {
        SetTargetAreaActive(targetArea, 0);
        return world->OnLButtonDown(at.keyState, at.point);
    }
    if (DakMap* dak = ShownWindow<DakMap>(windows)) {
        SetTargetAreaActive(targetArea, 0);
        if (TalkWnd* talk = ShownWindow<TalkWnd>(windows)) return talk->OnLButtonDown(at.keyState, at.point);
        return dak->OnLButtonDown(at.keyState, at.point);
    }
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::LeftOnMenus(const MouseAt& at) {
    if (OfferPopupMenusClick(at.keyState, at.point) > 0) return 1;
    mouse.draggedHudButton = -1;
    return std::nullopt;
}

// The others bar's emote grid: an emote that exists goes into the typed text.
GameScreen::MouseTaken GameScreen::LeftOnEmoteGrid(const MouseAt& at) {
    const int x = at.x, y = at.y;
    if (OthersWnd* others = windows.Find<OthersWnd>();
        others != nullptr && others->IsVisible() && others->panelState == 1 && MouseRoutingInside(x, y, 30, 50, 629, 449)) {
        const int index = (x - 30) / 60 + 10 * ((y - 50) / 40);
        if (index < 89 && emotes && emotes->HasFrames(index)) {
            char code[8];
            std::snprintf(code, sizeof code, "#%02d", index);
            if (ChatLineHasFocus() || InputFocusTarget() == nullptr) {
                chat.edit->InsertText(code);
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
    return std::nullopt;
}

// The others bar's phrase grid: a VIP's colour row first, then "*WORD" into the chat input.
GameScreen::MouseTaken GameScreen::LeftOnPhraseGrid(const MouseAt& at) {
    const int x = at.x, y = at.y;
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
            chat.edit->InsertText(code);
            ReleaseInputFocus();
            OpenChatLine(true);
            cursor.SetMode(CursorMode::kNormal);
            others->panelState = 0;
            return 1;
        }
    }
    return std::nullopt;
}

// From here on the button counts as held; the pet panel is the first to see it.
GameScreen::MouseTaken GameScreen::LeftOnPetPanel(const MouseAt& at) {
    mouse.buttonHeld = 1;
    mouse.pressX = at.x;
    mouse.pressY = at.y;
    // A window the press leaves dragged follows the moves from here until the release.
    g_WindowDrag.window = nullptr;
    g_WindowDrag.leftHeld = true;
    g_WindowDrag.lastX = at.x;
    g_WindowDrag.lastY = at.y;
    if (PressPetPanel(at.point)) return 1;
    return std::nullopt;
}

// The whisper-target box and the chat input.
GameScreen::MouseTaken GameScreen::LeftOnChatInput(const MouseAt& at) {
    const int x = at.x, y = at.y;
    if (chat.whisperTarget) {
        const WidgetRect& r = chat.whisperTarget->rect;
        if (MouseRoutingInside(x, y, r.x, r.y, r.x + r.width, r.y + r.height)) {
            ReleaseInputFocus();
            chat.whisperTarget->Clear();
            chat.whisperTarget->focus = 1;
            chat.whisperTarget->OnClick(WM_LBUTTONDOWN, at.point);
            SetInputFocus(chat.whisperTarget.get());
            return 1;
        }
        if (chat.whisperTarget->focus != 0) {
            chat.whisperTarget->focus = 0;
            if (InputFocusTarget() == chat.whisperTarget.get()) ReleaseInputFocus();
            fullRedraw = 1;
        }
    }
    if (!ChatLineHasFocus() && switches.useChatFirst == 0 && StrictlyInside(chat.edit->rect, x, y)) {
        ReleaseInputFocus();
        OpenChatLine(true);
        return 1;
    }
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::LeftOnWindows(const MouseAt& at) {
    if (OfferOpenWindows(at.keyState, at.point) != 0) return 1;
    // A press outside every window while a storage item is dragged puts it back.
    if (PawnWnd* pawn = windows.Find<PawnWnd>(); cursor.Is(CursorMode::kCarryStorage) && pawn != nullptr) {
        pawn->ClearCarried();
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        return 1;
    }
    return std::nullopt;
}

// The channel menu, the focused chat input, and a player's name in the chat display (it
// becomes the whisper target).
GameScreen::MouseTaken GameScreen::LeftOnChat(const MouseAt& at) {
    const int x = at.x, y = at.y;
    if (hudButtons && hudButtons->PressChannelMenu(x, y)) return 1;
    if (ChatLineHasFocus() && StrictlyInside(chat.edit->rect, x, y)) return chat.edit->OnClick(WM_LBUTTONDOWN, at.point);
    int number = 0;
    char name[14] = {};
    if (chat.displayShown && chat.log->GetNameLinkAt(x, y, &number, name, sizeof name)) {
        mouse.whisperNumber = number;
        chat.edit->Clear();
        OpenChatLine(true);
        char text[16];
        std::snprintf(text, sizeof text, "%d", number);
        chat.whisperTarget->SetText(text);
        return 1;
    }
    return std::nullopt;
}

// The target portrait makes the selected target the hero's target; the press stays untaken.
GameScreen::MouseTaken GameScreen::LeftOnTargetPortrait(const MouseAt& at) {
    if (!IsSelectedTargetValid() || !MouseRoutingInside(at.x, at.y, 357, 0, 469, 28)) return std::nullopt;
    if (g_HeroData != nullptr) {
        g_HeroData->attackTarget = SelectedTarget.Get();
        g_HeroData->attackTargetId = SelectedTarget.Id();
    }
    return 0;
}

// An item link in the chat display pins its description there; the close box shuts it.
GameScreen::MouseTaken GameScreen::LeftOnChatItem(const MouseAt& at) {
    const int x = at.x, y = at.y;
    int a = 0, b = 0, c = 0;
    if (chat.displayShown && chat.log->GetItemLinkAt(x, y, &a, &b, &c)) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        PinChatItem(mouse, x, y, a, b);
        return 1;
    }
    if (ClosePinnedDescription(x, y)) return 1;
    return std::nullopt;
}

// The own portrait (while the HUD button column stands still), the party rows, the HUD
// buttons, the hotkey bar, the shortcut bar's row and the collapsed pet bar over it.
GameScreen::MouseTaken GameScreen::LeftOnHud(const MouseAt& at) {
    const int x = at.x, y = at.y;
    const HudSlide& column = frame.hudButtons;
    if (column.hiding == 0 && column.showing == 0 && column.state == 0 && MouseRoutingInside(x, y, 17, 24, 65, 72)) {
        if (OwnPerson != nullptr && OwnPerson->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(OwnPerson);
        return 1;
    }
    if (PressPartyRow(x, y)) return 1;
    if (hudButtons && hudButtons->Press(x, y)) return 1;
    if (HotkeyUse use; hotkeys.OnLButtonDown(at.keyState, at.point, use)) {
        FinishHotkeyUse(use);
        return 1;
    }
    if (MouseRoutingInside(x, y, 374, 552 + frame.skillBar.offset, 743, WCanvas::kViewHeight))
        return ShortcutBarPress(x, at.keyState);
    // The collapsed pet bar lies over the shortcut bar; it only takes what the bar left.
    if (PetCmdWnd* bar = CollapsedPetBar(); bar != nullptr && bar->HitTest(x, y)) {
        bar->OnLButtonDown(at.keyState, at.point);
        return 1;
    }
    return std::nullopt;
}

// A carried bag item is dropped: the bag knows which one the pointer holds.
GameScreen::MouseTaken GameScreen::LeftWithCarriedItem(const MouseAt&) {
    if (!cursor.Is(CursorMode::kCarryItem)) return std::nullopt;
    if (OwnPerson != nullptr && OwnPerson->if_die != 0) return 0;
    if (!bag || !bag->HasItem(bag->carriedSlot)) return std::nullopt;
    const BagSlot& s = bag->slots[bag->carriedSlot];
    if (s.count > 1) windows.Get<InputCountWnd>().OpenForDrop(s.itemId, s.count);
    else SendDrop(s.itemId, 1);
    cursor.SetMode(CursorMode::kNormal);
    return 1;
}

// A press level with the locked chat's scroll bar brings the newest lines back.
GameScreen::MouseTaken GameScreen::LeftOnChatScroll(const MouseAt& at) {
    if (OthersWnd* others = windows.Find<OthersWnd>(); others != nullptr && chat.log && others->LevelWithChatScrollBar(at.x, at.y)) {
        chat.log->ScrollToNewest();
        return 1;
    }
    return std::nullopt;
}

// The world takes what is left.
GameScreen::MouseTaken GameScreen::LeftOnWorld(const MouseAt& at) {
    const int x = at.x, y = at.y;
    if (OwnPerson != nullptr && OwnPerson->if_die != 0) {
        SendDescribeSelf();
        return 1;
    }
    // The mini-map is no window to the ground behind it: a press there walks nowhere.
    if (MiniMapDiscAt(x, y)) return 1;
    if ((y <= 526 || x >= 360) && y <= GameWindowBase::kAboveHudHeight + frame.hudButtons.offset) {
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
    static constexpr MouseStage kStages[] = {
        &GameScreen::MoveOnHelperAndPetBar, &GameScreen::MoveOnFullScreenMaps, &GameScreen::MoveOnMenus,
        &GameScreen::MoveDraggedWindow,     &GameScreen::MoveOnHudFront,       &GameScreen::MoveOnWindows,
        &GameScreen::MoveOnHudBack,         &GameScreen::MoveOnChatLinks,      &GameScreen::MoveOnHudPanels,
        &GameScreen::MoveOnWorld,
    };
    return RunMouseStages(kStages, MouseAt{keyState, point, PackedX(point), PackedY(point)});
}

// The switched-on tutorial helper's area, then the expanded pet bar (its own tooltips).
GameScreen::MouseTaken GameScreen::MoveOnHelperAndPetBar(const MouseAt& at) {
    if (tutorialHelper.state != TutorialHelper::kInactive && tutorialHelper.OnMouseMove(at.keyState, at.point) != 0)
        return 1;
    if (PetCmdWnd* bar = ShownWindow<PetCmdWnd>(windows); bar != nullptr && bar->hidden == 0 &&
                                                    MoveTo(bar, at) != 0)
        return 1;
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::MoveOnFullScreenMaps(const MouseAt& at) {
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return MoveTo(quit, at);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) return MoveTo(world, at);
    if (GameWindowBase* dak = ShownWindow<DakMap>(windows)) {
        if (GameWindowBase* talk = ShownWindow<TalkWnd>(windows); talk != nullptr && talk->HitTest(at.x, at.y))
            return MoveTo(talk, at);
        return MoveTo(dak, at);
    }
    return std::nullopt;
}

// A window that takes the move owns what the tooltip shows from now on: a hint another
// part put up is stale over it.
int GameScreen::MoveTo(GameWindowBase* window, const MouseAt& at) {
    tooltip->Claim(window);
    return window->OnMouseMove(at.keyState, at.point);
}

// The open menus, then a player's name in the chat display (the link hand).
GameScreen::MouseTaken GameScreen::MoveOnMenus(const MouseAt& at) {
    // Neither shows a hint: one left from before the move is stale.
    if ((menus_ ? menus_->OnMouseMove(at.keyState, at.point) : OfferPopupMenusMove(at.keyState, at.point)) > 0) {
        tooltip->Clear();
        return 0;
    }
    int number = 0;
    char name[14] = {};
    if (chat.displayShown && chat.log->GetNameLinkAt(at.x, at.y, &number, name, sizeof name)) {
        cursor.SetMode(CursorMode::kLinkHandStart);
        tooltip->Clear();
        return 0;
    }
    return std::nullopt;
}

// The move is noted; a window being dragged follows the mouse; the dragged pet panel too.
GameScreen::MouseTaken GameScreen::MoveDraggedWindow(const MouseAt& at) {
    mouse.lastX = at.x;
    mouse.lastY = at.y;
    hudState.selectedShortcut = 0;
    FollowTargetArea(at.x, at.y);
    if (StackMouseMove(ActiveWindowStack(), at.keyState, at.point)) return 1;
    mouse.lastMoveTime = timeGetTime();
    tooltip->Reset(at.keyState, at.point);
    ForgetStorageHover(at.x, at.y);
    if (DragPetPanel(at.x, at.y)) return 0;
    return std::nullopt;
}

// The HUD parts in front of the windows: the button column, the pet panel, the hotkey
// bar and the skill book button.
GameScreen::MouseTaken GameScreen::MoveOnHudFront(const MouseAt& at) {
    if (hudButtons) hudButtons->LeaveButtonsAway(at.x, at.y);
    if (HoverPetPanel(at.x, at.y)) return 0;
    if (hotkeys.OnMouseMove(at.keyState, at.point)) return 0;
    if (hudButtons && hudButtons->OverBook(at.x, at.y)) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        return 0;
    }
    return std::nullopt;
}

// The open windows, front first.
GameScreen::MouseTaken GameScreen::MoveOnWindows(const MouseAt& at) {
    OpenWindowStack& stack = ActiveWindowStack();
    PetCmdWnd* collapsedPetBar = CollapsedPetBar();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || w == collapsedPetBar || !w->IsVisible() || !w->HitTest(at.x, at.y)) continue;
        MoveTo(w, at);
        tooltip->SetHoverOwner(w->tooltipSource);
        return 0;
    }
    return std::nullopt;
}

// The map buttons and the channel menu, then the collapsed pet bar.
GameScreen::MouseTaken GameScreen::MoveOnHudBack(const MouseAt& at) {
    if (hudButtons && (hudButtons->HoverMapButtons(at.x, at.y) || hudButtons->HoverChannelMenu(at.x, at.y))) return 0;
    if (PetCmdWnd* bar = CollapsedPetBar();
        bar != nullptr && bar->HitTest(at.x, at.y) && bar->OnMouseMove(at.keyState, at.point) != 0)
        return 0;
    return std::nullopt;
}

// An item link in the chat display (Shift pins its description), the pinned description's
// close box, and the others bar's grids.
GameScreen::MouseTaken GameScreen::MoveOnChatLinks(const MouseAt& at) {
    const int x = at.x, y = at.y;
    int a = 0, b = 0, c = 0;
    if (chat.displayShown && chat.log->GetItemLinkAt(x, y, &a, &b, &c)) {
        cursor.SetMode(CursorMode::kLinkHandStart);
        if (MouseRoutingHeld(VK_SHIFT)) PinChatItem(mouse, x, y, a, b);
        return 0;
    }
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
    return std::nullopt;
}

// The HUD's panels and the mini-map, the chat input (chat-first), the button column, the
// shortcut bar and the mini-map corner's world map tooltip.
GameScreen::MouseTaken GameScreen::MoveOnHudPanels(const MouseAt& at) {
    const int x = at.x, y = at.y;
    if (HoverHudPanels(x, y)) return 0;
    if (OnMiniMapHover(x, y) != 0) return 0;
    if (!ChatLineHasFocus() && switches.useChatFirst != 0 && StrictlyInside(chat.edit->rect, x, y)) {
        ReleaseInputFocus();
        OpenChatLine(true);
        return 0;
    }
    if (hudButtons && hudButtons->HoverColumnAndSideButtons(x, y)) return 0;
    if (HoverShortcutBar(x, y)) return 0;
    if (x >= 654 && y <= 28) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        tooltip->Pin(38, 38, 700, 1);
        tooltip->SetText("世界地图（M）");
        return 0;
    }
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::MoveOnWorld(const MouseAt& at) {
    WorldHover(at.x, at.y);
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
    if (p == nullptr || (hudState.playersShown == 0 && p->is_player != 0 && p != own)) {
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
        if (hudState.playersShown == 0 && p->is_player != 0 && p->iFlag != kPersonOwnHero && p->iFlag != kPersonGroundItem)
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
    static constexpr MouseStage kStages[] = {
        &GameScreen::RightOnFullScreenMaps, &GameScreen::RightEndsCursorMode, &GameScreen::RightOnHelper,
        &GameScreen::RightOnWindows,        &GameScreen::RightOnBars,         &GameScreen::RightOnWorld,
    };
    return RunMouseStages(kStages, MouseAt{keyState, point, PackedX(point), PackedY(point)});
}

GameScreen::MouseTaken GameScreen::RightOnFullScreenMaps(const MouseAt& at) {
    if (QuitWnd* quit = ShownWindow<QuitWnd>(windows)) return quit->OnRButtonDown(at.keyState, at.point);
    if (GameWindowBase* world = ShownWindow<WorldMapWnd>(windows)) return world->OnRButtonDown(at.keyState, at.point);
    if (GameWindowBase* dak = ShownWindow<DakMap>(windows)) {
        if (GameWindowBase* talk = ShownWindow<TalkWnd>(windows)) {
            talk->Show(false);
            return 1;
        }
        return dak->OnRButtonDown(at.keyState, at.point);
    }
    return std::nullopt;
}

// The target area goes; a mode the right press only leaves ends here.
GameScreen::MouseTaken GameScreen::RightEndsCursorMode(const MouseAt&) {
    SetTargetAreaActive(targetArea, 0);
    if (const CursorMode modeBefore = cursor.Mode(); RightPressOnlyCancels(modeBefore)) {
        cursor.CancelMode();
        PutBackStorageDrag(modeBefore);
        return 1;
    }
    return std::nullopt;
}

// The tutorial figure stands over everything and swallows the press.
GameScreen::MouseTaken GameScreen::RightOnHelper(const MouseAt& at) {
    if (tutorialHelper.HitTest(at.x, at.y)) return 1;
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::RightOnWindows(const MouseAt& at) {
    OpenWindowStack& stack = ActiveWindowStack();
    for (int i = 0; i < stack.count; ++i) {
        GameWindowBase* w = stack.entries[i];
        if (w == nullptr || !w->IsVisible() || !w->HitTest(at.x, at.y)) continue;
        w->OnRButtonDown(at.keyState, at.point);
        return 1;
    }
    return std::nullopt;
}

// A name in the chat display, the hotkey bar (a press it used is not taken), then the
// shortcut bar's strip.
GameScreen::MouseTaken GameScreen::RightOnBars(const MouseAt& at) {
    if (const int r = Menus().OnChatNameRightPress(at.x, at.y); r >= 0) return r;
    if (HotkeyUse use; hotkeys.OnRButtonDown(at.keyState, at.point, use)) {
        FinishHotkeyUse(use);
        return 0;
    }
    if (at.x >= 374 && at.x <= 743 && at.y >= 552) return ShortcutBarRightPress(at.x);
    return std::nullopt;
}

GameScreen::MouseTaken GameScreen::RightOnWorld(const MouseAt& at) { return RightPressOnWorld(at.x, at.y); }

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
    if ((x < 360 && y > 526) || (x > 727 && y > 521 + columnSlide) || y > GameWindowBase::kAboveHudHeight + columnSlide)
        return 0;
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
            ShowTipFirstMove(*this);
            WalkToScreenPoint(x, y, 0);
            cursor.SetMode(CursorMode::kWalkMarker);
        }
        walk.followMouse = 0;
    } else {
        if (hovered != nullptr && hovered->id > 0) {
            if (hovered->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(hovered);
            walk.lockTarget = PersonRef::To(hovered);
            walk.lockFlag = 1;
            ShowTipFirstLock(*this);
        }
        ShowTipFirstMove(*this);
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
    EndWindowDrag();
    mouse.pressX = mouse.pressY = -1;
    mouse.leftWalkHold = 0;
    mouse.leftWalkTime = 0;
    mouse.petPanelDragged = 0;
    if (cursor.Is(CursorMode::kCarryGoods)) {
        GameWindowBase* items = ShownWindow<ItemWnd>(windows);
        cursor.SetMode(CursorMode::kNormal);
        cursor.dragValue = 0;
        if (items != nullptr && items->HitTest(PackedX(point), PackedY(point))) {
            if (ShopWnd* shop = windows.Find<ShopWnd>()) shop->AskBuyCount();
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
