// The keyboard of the game screen: windows and edit boxes first, then the game's keys.
// The keys of the windows above this library are the program's game screen's.
#include "commands/gamecommands.h"
#include "game/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/dakmap.h"
#include "game/hotkeybar.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "game/skillcast.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/clipboard.h"
#include "ui/editbox.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/uimaker.h"
#include "world/appearance.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"

class PetCmdWnd;  // a window of the library above, reached by its table row

namespace {

// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and must
// not count.
bool KeyboardHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void KeyboardChat(WinGame& g, const char* text) {
    if (g.chat.log) g.chat.log->AddMessage(text, 0);
}

// Shows a window when hidden and hides it when shown.
void Toggle(GameWindowBase& w) { w.Show(!w.IsVisible()); }

// Windows Esc never closes: the others bar, the pet command bar and the one the caller names.
bool EscapeKeepsOpen(const WinGame& g, const GameWindowBase* w, const GameWindowBase* kept) {
    // The pet command bar's type is only declared here, so it is looked up as its base. A window
    // that isn't found gives null and matches no real window.
    return w == g.windows.Find<OthersWnd>() || w == g.windows.FindAsBase<PetCmdWnd>() || (kept != nullptr && w == kept);
}

// The key left of 1 (the grave accent on a US layout).
constexpr uint32_t kGraveKey = 192;

// A person Tab may select: another living figure of the world (the attack rules of the
// screen's hit tests are the server's to refine).
bool IsCycleCandidate(const Person& p) { return p.iFlag == kPersonOther && p.if_die == 0; }


// The model preview's keys: Up and Down step the previewed model, Left and Right its
// weapon look 0..17 (wrapping); the hero shows the result at once.
void StepModelPreview(int modelStep, int lookStep) {
    FigureDiagnostics& diag = AppearanceDiagnostics();
    diag.model += modelStep;
    // The double remainder keeps the look in 0..17 for negative steps too: 0 - 1 gives (-1 + 18) %
    // 18 = 17. The model number has no such limit here.
    diag.weaponLook = ((diag.weaponLook + lookStep) % 18 + 18) % 18;
    if (OwnPerson != nullptr) OwnPerson->LoadAppearance();
}

}  // namespace

// Orders two targets at equal distance by the hero's facing; true puts a first. Only the diagonal
// facings 1, 3, 5 and 7 have a preference, and for the others false leaves the order of the person
// table. Facing 1 from (10,10), with a at (12,8) and b at (8,8): both lie at a smaller y, so the
// larger x wins and a comes first.
bool TabTieBefore(int f, int ox, int oy, int ax, int ay, int bx, int by) {
    if (f == 1 || f == 5) {
        if (ay < oy && by < oy) return ax > bx;
        if (ay > oy && by > oy) return ax < bx;
        return f == 1 ? ay > by : ay < by;
    }
    if (f == 3 || f == 7) {
        if (ax > ox && bx > ox) return ay > by;
        if (ax < ox && bx < ox) return ay < by;
        return f == 3 ? ax > bx : ax < bx;
    }
    return false;
}

// Typed letters count as game shortcuts only while chat-first is off and neither the chat line nor
// another edit box has the focus. Otherwise typing a word would trigger actions.
bool WinGame::KeysReachGame() const {
    return switches.useChatFirst == 0 && !ChatLineHasFocus() && InputFocusTarget() == nullptr;
}

// The line's open state and its focus change together, so that a closed line doesn't go on taking
// keys.
void WinGame::OpenChatLine(bool open) {
    SetGameChatLine(open ? GameChatLine::kOpen : GameChatLine::kClosed);
    SetChatLineFocus(open);
}

// Tab walks through a list of nearby targets kept between key presses. The list is built on the
// first press, after a turn of the hero and after its end, and each press moves one entry on. With
// three candidates, presses one to three take them from nearest to farthest and the fourth builds
// a new list.
void WinGame::CycleTarget() {
    Person* own = OwnPerson;
    if (own == nullptr) return;
    KeyboardState& k = keys;
    if (k.tabFacing != own->cur_dir || k.tabNext == 0) {
        k.tabCount = 0;
        // The current target is left out of a new list, so the first press after a rebuild moves
        // to somebody else. If there is nobody else, the list is empty and the selection stays.
        const Person* selected = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
        for (Person* p : PersonTable) {
            if (k.tabCount >= KeyboardState::kTabCapacity) break;
            if (p == nullptr || p->id <= 0 || p == selected || p->marked != 0) continue;
            if (g_HeroData != nullptr && g_HeroData->pets[0].id != 0 && p->id == g_HeroData->pets[0].id) continue;
            if (!IsCycleCandidate(*p) || !IsAttackable(*p)) continue;
            const int dx = p->x - own->x, dy = p->y - own->y;
            // The reach is a square of 8 cells each way, not a circle, while the order below goes
            // by squared distance.
            if (dx > 8 || dx < -8 || dy > 8 || dy < -8) continue;
            // A reference is stored rather than the pointer, because the person may be gone by the
            // time a later press reaches this entry.
            k.tab[k.tabCount++] = {PersonRef::To(p), dx * dx + dy * dy};
        }
        const int f = own->cur_dir, ox = own->x, oy = own->y;
        // The stable sort matters: where distance and facing give no preference, candidates keep
        // their order in the person table.
        std::stable_sort(k.tab, k.tab + k.tabCount, [&](const KeyboardState::TabEntry& a,
                                                       const KeyboardState::TabEntry& b) {
            if (a.distance != b.distance) return a.distance < b.distance;
            const Person* pa = a.person.Get();
            const Person* pb = b.person.Get();
            if (pa == nullptr || pb == nullptr) return false;
            return TabTieBefore(f, ox, oy, pa->x, pa->y, pb->x, pb->y);
        });
        k.tabNext = 0;
        k.tabFacing = own->cur_dir;
    }
    if (k.tabNext < k.tabCount) {
        Person* p = k.tab[k.tabNext].person.Get();
        // The person is tested again, since he may have died or become unattackable after the list
        // was built. A failed entry still uses up the press and leaves the selection as it was.
        if (p != nullptr && p->id > 0 && IsCycleCandidate(*p) && IsAttackable(*p) && p->iFlag < 3) SelectedTarget = PersonRef::To(p);
    }
    // At the end the facing is set to -1, which no real facing equals, so the next press builds
    // the list anew. An empty list ends here at once as well.
    if (++k.tabNext >= k.tabCount) {
        k.tabFacing = -1;
        k.tabNext = 0;
    }
}

// Windows get the key first, and the game's own keys run only when none of them took it.
int WinGame::OnKey(uint32_t key, uint32_t keyData) {
    if (KeyToWindows(key, keyData)) return 1;
    // The quit window is the program's game screen's.
    bool quitAsked = false;
    return GameKey(key, keyData, nullptr, quitAsked);
}

bool WinGame::KeyToWindows(uint32_t key, uint32_t keyData, GameWindowBase** taker) {
    // The mark belongs to the key now being handled: it is cleared for every key and set again
    // only when Enter opens the chat line.
    chat.openedByKey = 0;
    if (taker != nullptr) *taker = nullptr;
    // A visible world map takes each key whatever it does with it, so nothing beneath it reacts.
    if (WorldMapWnd* world = windows.Find<WorldMapWnd>(); world != nullptr && world->IsVisible()) {
        world->OnKey(key, keyData);
        return true;
    }
    // The stack answers 0 when a window took the key, hence the reversed test.
    return StackKey(ActiveWindowStack(), key, keyData, taker) == 0;
}

// Runs one key through a chain of branches, of which at most one applies. Branches that return end
// the key there; the others fall through to the tail, where a focused edit box gets it too.
// quitAsked is set to true but not reset here, so the caller must start it at false.
int WinGame::GameKey(uint32_t key, uint32_t keyData, const GameWindowBase* escKeeps, bool& quitAsked) {
    // Taken before the key acts, because Enter can move the focus to the chat line further down.
    const bool reach = KeysReachGame();
    const bool checkMap = g_ClientConfig.CheckMap != 0;
    const uint32_t now = timeGetTime();
    const bool shift = KeyboardHeld(VK_SHIFT), ctrl = KeyboardHeld(VK_CONTROL);

    // In map-check mode a handled arrow or keypad digit ends here, before the scrolling and
    // preview meanings of the same keys.
    if (checkMap && !ChatLineHasFocus() && CheckMapMove(key)) return 0;
    if (key == VK_TAB) {
        CycleTarget();
    } else if (key == VK_RETURN) {
        if (ctrl) return 1;
        if (switches.useChatFirst == 0 && !ChatLineHasFocus() && InputFocusTarget() == nullptr) {
            textEntry = 1;
            OpenChatLine(true);
            chat.openedByKey = 1;
        }
    } else if (key == VK_CONTROL) {
        Person* p = TheHeroView().hovered.Get();
        // The inspecting test keeps the auto-repeat of a held Ctrl from starting the mode over and
        // over; OnKeyUp ends it.
        if (p != nullptr && p->id > 0 && p->iFlag <= 2 && !IsInspecting(cursor.Mode()))
            cursor.SetMode(CursorMode::kInspectStart);
    } else if (key == VK_ESCAPE) {
        // The pointer resting on a person or an item is no mode of its own for Escape: it
        // closes, drops the target or asks to quit as with the plain pointer.
        const CursorMode mode = cursor.Mode();
        // Escape does one thing a press, in this order: empty the chat line being typed in, hide
        // one window, drop the target, ask to quit. Any other cursor mode takes the branch below,
        // which ends the target area and a held mode and closes nothing.
        if (EscapesAsPlain(mode)) {
            if (ChatLineHasFocus() && chat.edit->text[0] != 0) {
                chat.edit->SetText("");
                return 0;
            }
            OpenWindowStack& stack = ActiveWindowStack();
            GameWindowBase* hidden = nullptr;
            // The loop stops at the first window it hides, so several open windows need several
            // presses, in stack order.
            for (int i = 0; i < stack.count && hidden == nullptr; ++i) {
                GameWindowBase* w = stack.entries[i];
                if (w == nullptr || !w->IsVisible() || EscapeKeepsOpen(*this, w, escKeeps)) continue;
                w->Show(false);
                hidden = w;
            }
            if (hidden == nullptr) {
                Person* t = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
                // A dead target counts as none, so Escape asks to quit instead of merely clearing
                // it.
                if (t == nullptr || t->if_die != 0) {
                    quitAsked = true;
                } else {
                    // The selection, the locked target and the hero's current action are three
                    // separate states; clearing just the first would leave the hero busy with the
                    // old target.
                    SelectedTarget = SelectedTargetRef();
                    walk.lockTarget.Clear();
                    if (g_HeroData != nullptr) g_HeroData->stopRequest = 1;
                }
            }
        } else {
            // Both steps are needed, as the target area is kept apart from the cursor's mode.
            SetTargetAreaActive(targetArea, 0);
            if (IsHeld(mode)) cursor.CancelMode();
        }
    } else if (key == VK_SPACE) {
        // One pick-up round a second. The separate flag lets the very first press through whatever
        // the clock reads, and the unsigned difference holds across the clock's wrap.
        if (reach && (!keys.pickUpUsed || now - keys.lastPickUp >= 1000) && OwnPerson != nullptr && map) {
            keys.pickUpUsed = true;
            keys.lastPickUp = now;
            const int ox = OwnPerson->x, oy = OwnPerson->y;
            auto pick = [&](int cx, int cy) {
                const GameMap::CellEntry* e = map->CellPersons(cx, cy);
                if (e == nullptr || e->main == nullptr) return;
                SendPickUp(e->main->x, e->main->y);
            };
            // The hero's own cell is asked first, so what lies under him comes before the 7 by 7
            // cells around him.
            pick(ox, oy);
            for (int x = ox - 3; x <= ox + 3; ++x)
                for (int y = oy - 3; y <= oy + 3; ++y) pick(x, y);
        }
    } else if (key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END) {
        // These keys scroll the chat log only with Shift; without it they pass on to a focused
        // edit box below.
        if (shift && chat.log) {
            if (key == VK_PRIOR) chat.log->PageUp();
            else if (key == VK_NEXT) chat.log->PageDown();
            else if (key == VK_HOME) chat.log->ScrollToOldest();
            else chat.log->ScrollToNewest();
        }
    } else if (key == VK_UP || key == VK_DOWN) {
        // Shift is excluded here because Shift with the same arrows scrolls the chat log.
        if (!shift && AppearanceDiagnostics().modelPreview) StepModelPreview(key == VK_UP ? 1 : -1, 0);
        if (shift && chat.log) {
            if (key == VK_UP) chat.log->ScrollUp();
            else chat.log->ScrollDown();
        } else if (ChatLineHasFocus() && chat.edit->text[0] == '/' && chat.edit->caret != 0) {
            // In a line beginning with '/', Up and Down step through the whisper names. Returning
            // here keeps the edit box from handling the same arrow as well.
            return chat.StepWhisperRing(key == VK_DOWN ? 1 : 0);
        }
    } else if ((key == VK_LEFT || key == VK_RIGHT) && AppearanceDiagnostics().modelPreview) {
        StepModelPreview(0, key == VK_RIGHT ? 1 : -1);
    } else if ((key == VK_ADD || key == VK_SUBTRACT) && AppearanceDiagnostics().animationOverride) {
        // The forced animation's action 1..11 (wrapping), with Shift its frame count.
        FigureDiagnostics& diag = AppearanceDiagnostics();
        const int step = key == VK_ADD ? 1 : -1;
        // The frame count stays at 1 or more. The action is shifted to 0..10 for the wrap and
        // back: from 1 a step down gives (0 - 1 + 22) % 11 + 1 = 11, and from 11 a step up gives
        // 1.
        if (shift) diag.frameCount = std::max(1, diag.frameCount + step);
        else diag.animation = (diag.animation - 1 + step + 11 + 11) % 11 + 1;
    } else if (key == 'Z' && ctrl) {
        // Ctrl+Z stops here, before a focused edit box below could get it.
        return 1;
    } else if (key >= VK_F1 && key <= VK_F12) {
        const int f = static_cast<int>(key - VK_F1) + 1;
        // Cases that break go on to the edit boxes at the end, while those that return 1 skip
        // them. F1 to F3 have their map views only in map-check mode, and F3 is otherwise a pet
        // item slot.
        switch (f) {
        case 1:
            if (checkMap) {
                static const char* const kViews[] = {"不显示阻档", "显示阻档/设置低层阻档", "显示全部阻档/设置高层阻档"};
                // The view steps 0, 1, 2 and back to 0; the walk code gets the same number, so
                // both must change together.
                keys.blockView = (keys.blockView + 1) % 3;
                walk.blockValue = keys.blockView;
                KeyboardChat(*this, kViews[keys.blockView]);
                break;
            }
            return 1;
        case 2:
            if (checkMap) {
                keys.itemView ^= 1;
                KeyboardChat(*this, keys.itemView != 0 ? "显示物品位置" : "不显示物品位置");
                break;
            }
            return 1;
        case 3:
            if (checkMap) {
                keys.gridView ^= 1;
                KeyboardChat(*this, keys.gridView != 0 ? "显示格子" : "不显示格子");
                break;
            }
            FinishHotkeyUse(hotkeys.Activate(HotkeyBar::kPetSlotA));
            break;
        case 4:
            // The two pet-item slots of the hotkey bar, labelled F3 and F4.
            FinishHotkeyUse(hotkeys.Activate(HotkeyBar::kPetSlotB));
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            // F5 to F8 send gestures 1 to 4 and share one timer, so a different gesture also has
            // to wait out the second.
            if (!keys.actUsed || now - keys.lastAct > 1000) {
                keys.actUsed = true;
                keys.lastAct = now;
                SendGesture(f - 4);
            }
            return 1;
        case 9:
            if (shift) hudState.monsterLabels ^= 1;
            break;
        case 11:
            hudState.playersShown ^= 1;
            // The hero view keeps its own copy of this switch, which has to follow the HUD's.
            TheHeroView().playersShown = hudState.playersShown;
            return 1;
        case 12:
            StackGoHome(ActiveWindowStack());
            break;
        default:
            break;
        }
    }

    // Focus is asked afresh here, after the key's own action may have moved it.
    if (ChatLineHasFocus()) chat.edit->OnKey(key, keyData);
    if (chat.whisperTarget && InputFocusTarget() == chat.whisperTarget.get()) chat.whisperTarget->OnKey(key, keyData);
    // Uses the state from before the key acted, so a 0 typed into a chat line or edit box doesn't
    // toggle the panel.
    if (reach && key == VK_NUMPAD0) {
        if (OthersWnd* others = windows.Find<OthersWnd>()) others->ToggleEmotePanelFromKey();
    }
    return 0;
}

// Jumps the hero five cells in one of eight directions and resets everything tied to the old
// place. Up raises y: from (100,100) keypad 9 leads to (105,105) with facing 7. False means the
// key was none of these, or there is no hero or map, and the key keeps its usual meaning.
bool WinGame::CheckMapMove(uint32_t key) {
    // The arrows and the keypad digits, with the facing of the step (the path digits' order).
    static const struct {
        // A key of 0 marks a diagonal, which has only its keypad digit; the test in the loop keeps
        // such an entry from matching a key code of 0.
        uint32_t key, pad;
        int dx, dy, dir;
    } kMoves[] = {{VK_LEFT, VK_NUMPAD0 + 4, -5, 0, 4}, {VK_RIGHT, VK_NUMPAD0 + 6, 5, 0, 0}, {VK_UP, VK_NUMPAD0 + 8, 0, 5, 6},
                  {VK_DOWN, VK_NUMPAD0 + 2, 0, -5, 2}, {0, VK_NUMPAD0 + 1, -5, -5, 3},   {0, VK_NUMPAD0 + 3, 5, -5, 1},
                  {0, VK_NUMPAD0 + 7, -5, 5, 5},     {0, VK_NUMPAD0 + 9, 5, 5, 7}};
    Person* own = OwnPerson;
    if (own == nullptr || map == nullptr) return false;
    for (const auto& m : kMoves) {
        if (key != m.pad && (m.key == 0 || key != m.key)) continue;
        const int x = own->x + m.dx, y = own->y + m.dy;
        MovePersonToCell(own, x, y, 1);
        own->LastDir = own->cur_dir = m.dir;
        // The running animation and its magic slots belong to the action at the old cell, so they
        // are cleared before the standing action is set.
        own->begin = own->end = 0;
        for (int32_t& slot : own->magic) slot = 0;
        own->action = 1;
        own->CountDir = -1;
        HeroView& view = TheHeroView();
        view.offsetX = view.offsetY = 0;
        // The view goes back to its home offsets because the jump has no walking movement to
        // scroll through.
        view.originX = view.baseX = view.groundX = HeroView::kHomeX;
        view.originY = view.baseY = view.groundY = HeroView::kHomeY;
        view.fullRedraw = 1;
        // A step still waiting was meant for the old cell and would pull the hero away from the
        // new one.
        walk.pending.Clear();
        map->SetViewCenter(x, y);
        RedrawGroundNow(true);
        fullRedraw = 1;
        return true;
    }
    return false;
}

// A character goes to the windows first, then to the shortcuts if no text box is in use, and
// otherwise to the chat line.
int WinGame::OnChar(uint32_t ch, uint32_t keyData) {
    if (int result = 0; CharToWindows(ch, keyData, &result)) return result;
    if (KeysReachGame()) return OnShortcutChar(ch);
    return CharToChatLine(ch, keyData);
}

bool WinGame::CharToWindows(uint32_t ch, uint32_t keyData, int* result) {
    // The order decides who gets a character: the full-screen maps and the count box, then the
    // layout tool, then copying.
    if (CharToMapsAndCount(ch, keyData, result)) return true;
    *result = -1;
    if (CharToLayoutTool(ch, keyData)) return true;
    // Character 3 is Ctrl+C. A person under the pointer goes before a chat line, and if neither
    // gives a number the character travels on.
    return ch == 3 && (CopyHoveredPerson() || CopyChatLinePlayer());
}

bool WinGame::CharToMapsAndCount(uint32_t ch, uint32_t keyData, int* result) {
    *result = -1;
    if (auto* world = windows.Find<WorldMapWnd>(); world != nullptr && world->IsVisible()) {
        *result = world->OnChar(ch) != 0 ? -1 : 0;
        return true;
    }
    if (DakMap* dak = windows.Find<DakMap>(); dak != nullptr && dak->IsVisible()) {
        *result = 1;
        return true;
    }
    // The count box has no result of its own, so the caller gets the -1 set at the start.
    if (InputCountWnd* count = windows.Find<InputCountWnd>(); count != nullptr && count->IsVisible()) {
        count->OnEditChar(ch, keyData);
        return true;
    }
    return false;
}

bool WinGame::CharToLayoutTool(uint32_t ch, uint32_t keyData) {
    UIMakerWnd* maker = windows.Find<UIMakerWnd>();
    if (maker == nullptr || !maker->IsVisible()) return false;
    maker->OnChar(ch, keyData);
    return true;
}

// Copies the number of the person under the pointer and confirms it in the chat. The person must
// be highlighted, so a leftover hover reference alone isn't enough.
bool WinGame::CopyHoveredPerson() {
    Person* p = TheHeroView().hovered.Get();
    if (p == nullptr || p->id <= 0 || p->highlight == 0) return false;
    // An NPC's id is the GM's to copy; the key is used either way.
    if (p->is_player != 0) {
        char number[16], line[120];
        std::snprintf(number, sizeof number, "%d", p->real_id);
        ClipboardSetGbk(number);
        std::snprintf(line, sizeof line, "%s%s(%d)%s", "你复制了", p->charname, p->real_id, "玩家的信息");
        KeyboardChat(*this, line);
    }
    return true;
}

bool WinGame::CopyChatLinePlayer() {
    int at = 0;
    // Goes by the last pointer position, as a key press brings none of its own.
    if (!chat.log || !chat.log->LineAt(mouse.lastX, mouse.lastY, &at, nullptr)) return false;
    const int32_t number = chat.log->LineValue(at);
    // A line without a positive number has no player to copy, and false lets the key go on.
    if (number <= 0) return false;
    char text[16], line[64];
    std::snprintf(text, sizeof text, "%d", number);
    ClipboardSetGbk(text);
    std::snprintf(line, sizeof line, "你复制了%d玩家的信息", number);
    KeyboardChat(*this, line);
    return true;
}

int WinGame::CharToChatLine(uint32_t ch, uint32_t keyData) {
    // Character 19 is Ctrl+S. It is tested before the focus, so it works without a focused chat
    // line and doesn't end up in the text.
    if (ch == 19) {
        SendCtrlSLine();
        return 0;
    }
    if (ChatLineHasFocus()) {
        chat.edit->OnChar(ch, keyData);
        return -1;
    }
    return 0;
}

bool WinGame::FullScreenMapShown() {
    WorldMapWnd* world = windows.Find<WorldMapWnd>();
    DakMap* dak = windows.Find<DakMap>();
    // A window that isn't found counts as not shown.
    return (world != nullptr && world->IsVisible()) || (dak != nullptr && dak->IsVisible());
}

int WinGame::OnSysKeyDown(uint32_t key, uint32_t keyData) {
    if (FullScreenMapShown()) return 1;
    // F1..F10 with Alt held work as without it.
    if (key >= VK_F1 && key <= VK_F1 + 9) {
        // Windows also delivers a plain F10 as a system key, so it comes this way even without
        // Alt. Alt+F4 acts as F4 does and uses the second pet item slot.
        OnKey(key, keyData);
        return -1;
    }
    if (key == kGraveKey) {
        // With Alt there is no check of the text focus, so the panel can be toggled while typing.
        windows.Get<OthersWnd>().ToggleEmotePanelFromKey();
        return -1;
    }
    return 0;
}

int WinGame::OnKeyUp(uint32_t key, uint32_t) {
    // The full-screen maps keep every key to themselves.
    if (FullScreenMapShown()) return 1;
    // Letting go of Ctrl ends the inspect modes.
    if (key == VK_CONTROL && IsInspecting(cursor.Mode()))
        cursor.SetMode(CursorMode::kInspectEnd);
    return 0;
}

// Answers 1 for every character while the game has the keys, even one without a shortcut, and 0
// when a text box has them.
int WinGame::OnShortcutChar(uint32_t code) {
    if (!KeysReachGame()) return 0;
    const bool second = CurrentBranding().second;
    uint32_t c = code;
    // Folds lower case to upper, 'a' (97) becoming 'A' (65), so Caps Lock and Shift make no
    // difference to the letters.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    auto othersPanel = [&]() {
        OthersWnd* others = windows.Find<OthersWnd>();
        if (others == nullptr) return;
        others->ToggleEmotePanelFromKey();
    };
    switch (c) {
    case '=':
        // The emote panel has one key per branding: '=' in the first, '`' in the second. The other
        // key then does nothing or attacks.
        if (!second) othersPanel();
        return 1;
    case '`':
        if (second) {
            othersPanel();
        } else if (Person* p = walk.lockTarget.Get() != nullptr ? walk.lockTarget.Get() : TheHeroView().hovered.Get();
                   p != nullptr && p->id > 0 && OwnPerson != nullptr) {
            if (g_HeroData != nullptr) {
                // The old attack and the auto-follow end before the new target is looked at, so a
                // dead target leaves the hero without an attack.
                g_HeroData->attackTargetId = 0;
                g_HeroData->attackTarget = nullptr;
            }
            OwnPerson->autoFollow = 0;
            if (p->if_die == 0 && g_HeroData != nullptr) {
                g_HeroData->attackTargetId = p->id;
                g_HeroData->attackTarget = p;
            }
        }
        return 1;
    case 'A':
        // A and Z turn the four pages 0..3 in a ring: A goes from 0 to 3, Z from 3 to 0. New
        // bindings are stored with this page number.
        hudState.shortcutPage = hudState.shortcutPage == 0 ? 3 : hudState.shortcutPage - 1;
        return 1;
    case 'Z':
        hudState.shortcutPage = hudState.shortcutPage == 3 ? 0 : hudState.shortcutPage + 1;
        return 1;
    case 'D':
    case 'M':
        // D and M both toggle the world map; M also returns it to the region view when it has just
        // opened. The cursor mode is reset either way, so no pending targeting carries over.
        Toggle(windows.Get<WorldMapWnd>());
        if (auto* world = windows.Find<WorldMapWnd>(); c == 'M' && world != nullptr && world->IsVisible())
            world->BackToRegion();
        cursor.SetMode(CursorMode::kNormal);
        cursor.groundTargetImage = 0;
        return 1;
    case 'K':
        SendOpenStall();
        return 1;
    case 'P':
        // The same key starts and ends inviting, depending on the cursor's present mode.
        cursor.SetMode(IsInviting(cursor.Mode()) ? CursorMode::kInviteEnd : CursorMode::kInviteStart);
        PendingDialogFlag = 0;
        return 1;
    case 'U':
        // Opens the chat line addressed to the remembered whisper number. The text is emptied
        // first, so an unfinished line isn't sent to that player by mistake. Without a number
        // nothing happens.
        if (g_HeroData != nullptr && g_HeroData->whisperNumber != 0) {
            mouse.whisperNumber = g_HeroData->whisperNumber;
            chat.edit->SetText("");
            OpenChatLine(true);
            if (chat.whisperTarget) {
                char number[16];
                std::snprintf(number, sizeof number, "%d", g_HeroData->whisperNumber);
                chat.whisperTarget->SetText(number);
            }
        }
        return 1;
    case 'W': {
        // The HUD's button column slides in when out, else out; not while it moves.
        const HudSlide& column = frame.hudButtons;
        // A press during the slide is dropped, because the column's state isn't settled until the
        // movement ends.
        if (column.hiding || column.showing) return 1;
        if (column.state != 0) hudButtons->OnShowHudButtons();
        else hudButtons->OnHideHudButtons();
        return 1;
    }
    case 'Y':
        Toggle(windows.Get<SettingWnd>());
        return 1;
    default:
        return 1;
    }
}
