// The HUD's panels under the mouse: the tutorial helper, the own pet's portrait and its
// movable panel, the party rows, and the hover texts of the rows and the state icons.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "game/hudbuttons.h"
#include "game/hudhelpers.h"
#include "game/hudpanels.h"
#include "game/mapclick.h"
#include "game/mapmates.h"
#include "game/minimap.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "world/gamemap.h"
#include "world/person.h"

namespace {

// Hit-tests the HUD's panels by fixed pixel areas and turns the hits into target choices, spell
// casts, panel drags and tooltips. Presses and moves return true when a panel took them, so the
// order of the tests decides which panel wins where areas overlap. A press on the pet panel stores
// the grab offset in the mouse state, and later moves read it until the drag flag is cleared.
// Hovers drop the cursor's look only when its mode is not a held one, so an aimed spell survives
// passing over a panel. Bounds include both edges.
bool HudMouseInside(int px, int py, int x0, int y0, int x1, int y1) { return px >= x0 && px <= x1 && py >= y0 && py <= y1; }

// The own person or a player in view with that player number.
Person* HudMousePlayerInView(int32_t number) {
    // Number 0 marks an empty roster slot, so it must not match a person.
    if (number <= 0) return nullptr;
    if (OwnPerson != nullptr && OwnPerson->real_id == number) return OwnPerson;
    for (Person* p : PersonTable)
        if (p != nullptr && p->id > 0 && p->is_player != 0 && p->real_id == number) return p;
    return nullptr;
}

Person* InView(int32_t id) { return id > 0 ? FindPersonById(id) : nullptr; }

// The pet panel stands while a summoned pet is selected.
bool PetPanelShown() {
    const HeroData* h = g_HeroData;
    // Both -1 and 99 count as no pet selected.
    return h != nullptr && h->petCount > 0 && h->selectedPet != -1 && h->selectedPet != 99;
}

// The row of the party panel a slot is drawn on.
int RowYOf(const PartyRowLayout& rows, int slot) {
    for (int k = 0; k < rows.count; ++k)
        if (rows.slots[k] == slot) return rows.rowY[k];
    // A slot missing from the layout falls back to the first row's height.
    return PartyRowLayout::kFirstRowY;
}

// Once a second per icon row a state without its text is asked for.
bool AskDue(uint32_t& last) {
    const uint32_t now = timeGetTime();
    // Zero means nothing was asked yet. The unsigned subtraction stays right when the clock wraps:
    // from 0xFFFFFF00 to 0x100 it gives 512 ms, which is still too early.
    if (last != 0 && now - last < 1000) return false;
    last = now;
    return true;
}

}  // namespace

// ---- presses ----

void GameScreen::AimFromPortrait(Person* p, int32_t number, const char* farName) {
    // A null person means the portrait's owner is not in view. In view, the press selects the
    // person and also fires a spell waiting for a target; out of view, it only reports the
    // distance and drops the waiting spell.
    if (p != nullptr) {
        if (p->iFlag < kPersonGroundItem) SelectedTarget = PersonRef::To(p);
        if (cursor.Is(CursorMode::kTargeted)) {
            char word[16];
            std::snprintf(word, sizeof word, "%d", number);
            SendCursorCommand(cursor.pending, word);
            cursor.SetMode(CursorMode::kNormal);
        }
        return;
    }
    // With no spell waiting, a press on a distant portrait does nothing here, though the callers
    // still count it as taken.
    if (!cursor.Is(CursorMode::kTargeted)) return;
    char text[96];
    // The own pet is passed without a name and gets its own wording.
    if (farName == nullptr) std::snprintf(text, sizeof text, "法术无法使用：你离你的宠物太远。");
    else std::snprintf(text, sizeof text, "法术无法使用：你离 %s 太远。", farName);
    chat.log->AddMessage(text, 0);
    cursor.SetMode(CursorMode::kNormal);
}

bool GameScreen::PressPetPanel(PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    if (const int pet = PetIconAt(x, y); pet != -1) {
        AimFromPortrait(InView(pet), pet, nullptr);
        return true;
    }
    // Cleared before the test, so a press beside the panel cannot carry on an earlier drag.
    mouse.petPanelDragged = 0;
    if (PetPanelShown() &&
        HudMouseInside(x, y, panels.petPanelX, panels.petPanelY, panels.petPanelX + 83, panels.petPanelY + 40)) {
        mouse.petPanelDragged = 1;
        // The offset keeps the grabbed spot under the pointer: a panel at x 200 pressed at 230
        // stores 30, and a move to 300 puts the panel at 270.
        mouse.petGrabX = x - panels.petPanelX;
        mouse.petGrabY = y - panels.petPanelY;
        return true;
    }
    return false;
}

bool GameScreen::PressPartyRow(int x, int y) {
    StateButton* button = nullptr;
    if (const int slot = PartyRowButtonAt(x, y, &button); slot >= 0) {
        PlaySoundEffect(kSoundButton);
        if (InputFocusTarget() != nullptr) ReleaseInputFocus();
        // The row is noted before the button hears of the press, so it is already set for whatever
        // the press sets off.
        hudState.partyRowClicked = slot;
        button->OnMouseDown(0, MakePackedPoint(x, y));
        return true;
    }
    if (const int slot = PartyRowAt(x, y); slot >= 0) {
        AimFromPortrait(HudMousePlayerInView(roster.memberId[slot]), roster.memberId[slot], roster.name[slot]);
        return true;
    }
    if (const int slot = PartyRowIconAt(x, y); slot >= 0) {
        AimFromPortrait(InView(roster.petId[slot]), roster.petId[slot], roster.petName[slot]);
        return true;
    }
    return false;
}

// ---- moves ----

bool GameScreen::DragPetPanel(int x, int y) {
    if (mouse.petPanelDragged == 0) return false;
    panels.petPanelX = x - mouse.petGrabX;
    panels.petPanelY = y - mouse.petGrabY;
    fullRedraw = 1;
    return true;
}

bool GameScreen::HoverPetPanel(int x, int y) {
    if (!PetPanelShown() ||
        !HudMouseInside(x, y, panels.petPanelX, panels.petPanelY, panels.petPanelX + 83, panels.petPanelY + 40))
        return false;
    if (!IsHeld(cursor.Mode())) cursor.CancelMode();
    return true;
}

bool GameScreen::HoverHudPanels(int x, int y) {
    auto cancel = [this] {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
    };
    if (const int slot = PartyRowAt(x, y); slot >= 0) {
        cancel();
        const int32_t cls = roster.profession[slot];
        char text[160] = {};
        // The range guards the classNames index. For another value the text stays empty, but the
        // row still takes the move.
        if (cls >= 1 && cls <= 5) {
            const char* mapName = "";
            int region = 0, index = 0;
            WorldMapWnd& world = windows.Get<WorldMapWnd>();
            if (world.files.FindMapRecord(roster.map[slot], &region, &index))
                mapName = world.files.subMaps[region][static_cast<size_t>(index)].name;
            std::snprintf(text, sizeof text, "职业：%s\n等级：%d\n位置：%s(%03d,%03d)",
                          CurrentBranding().classNames[cls - 1], roster.level[slot], mapName, roster.cellX[slot],
                          roster.cellY[slot]);
        }
        const int rowY = RowYOf(LayoutPartyRows(roster, OwnPlayerNumber()), slot);
        tooltip->Pin(rowY, rowY, 70, 1);
        tooltip->SetText(text);
        return true;
    }
    StateButton* button = nullptr;
    PartyRowButtonAt(x, y, &button);
    // This also runs with no button under the pointer, so that a button just left is told even
    // when the pointer moves onto nothing.
    panels.LeaveRowButtons(button);
    if (button != nullptr) {
        cancel();
        button->OnMouseEnter(0, MakePackedPoint(x, y));
        return true;
    }
    if (PartyRowIconAt(x, y) >= 0) {
        cancel();
        return true;
    }
    if (HoverStateIcons(x, y)) return true;
    return HoverTargetStates(x, y);
}

// The own person's state icons: two rows at the top, the flagged states above.
bool GameScreen::HoverStateIcons(int x, int y) {
    Person* own = OwnPerson;
    if (own == nullptr || x < 145 || x > 624) return false;
    int row;
    if (y >= 2 && y <= 23) row = 0;
    else if (y >= 27 && y <= 48) row = 1;
    else return false;
    // Icons are 24 pixels apart: x 200 gives 55 / 24 = 2, the third icon, and the last column, at
    // x 624, gives 19.
    const int icon = (x - 145) / 24;
    int seen = 0;
    for (int i = 0; i < own->stateCount && i < Person::kStates; ++i) {
        const PersonStateRecord& s = own->states[i];
        // Only states of the hovered row are counted, so icon 1 of the lower row is the second
        // state without the topRow flag, wherever it sits in the array.
        if ((s.topRow != 0) != (row == 0)) continue;
        if (seen++ != icon) continue;
        if (s.text[0] != 0) {
            const int ty = row == 0 ? 44 : 66;
            tooltip->Pin(ty, ty, 155 + 24 * icon, 1);
            tooltip->SetText(s.text);
        } else if (AskDue(mouse.stateAskTime[row])) {
            // No tooltip is pinned on this pass; a later move shows the text once the state has
            // one.
            SendDescribePlayerState(OwnPlayerNumber(), StateTypes().IdOf(s.typeIndex));
        }
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        return true;
    }
    return false;
}

// The selected target's state icons beside its bars.
bool GameScreen::HoverTargetStates(int x, int y) {
    if (!IsSelectedTargetValid()) return false;
    Person* t = SelectedTarget.Get();
    if (t == nullptr) return false;
    if (HudMouseInside(x, y, 357, 0, 469, 28)) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        return true;
    }
    // The cultivation line under the bars names its level.
    if (const int width = RankIconsWidth(t->rankValue); width > 0 && HudMouseInside(x, y, 357, 30, 357 + width, 42)) {
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        char text[40];
        std::snprintf(text, sizeof text, "修为等级：%d级", t->rankValue);
        tooltip->Pin(80, 80, 417, 1);
        tooltip->SetText(text);
        return true;
    }
    int row;
    if (y >= 0 && y <= 15) row = 0;
    else if (y >= 19 && y <= 34) row = 1;
    else return false;
    // The icons start after the lock status picture, so the hit area shifts with its width.
    const int left = 357 + panels.lockStatus.width;
    // Room for 20 icons of 18 pixels each. With left at 357, x 400 gives 43 / 18 = 2, the third
    // icon.
    if (x < left || x >= left + 18 * 20) return false;
    const int icon = (x - left) / 18;
    int seen = 0;
    for (int i = 0; i < t->stateCount && i < Person::kStates; ++i) {
        const PersonStateRecord& s = t->states[i];
        if ((s.topRow != 0) != (row == 0)) continue;
        if (seen++ != icon) continue;
        if (!IsHeld(cursor.Mode())) cursor.CancelMode();
        if (s.text[0] != 0) {
            tooltip->Pin(36, 36, 367 + 18 * icon, 1);
            tooltip->SetText(s.text);
        } else if (AskDue(mouse.stateAskTime[2 + row])) {
            // The target's rows keep their ask times in entries 2 and 3, apart from the own rows'
            // 0 and 1, so neither display holds back the other's requests.
            const int32_t state = StateTypes().IdOf(s.typeIndex);
            // Players are asked about by player number, other persons by their id.
            if (t->is_player != 0) SendDescribePlayerState(t->real_id, state);
            else SendDescribePersonState(t->id, state);
        }
        return true;
    }
    return false;
}

// The mini-map's names: the map's named places, the own pets and the party members on
// this map, each within 4 pixels of its mark.
bool GameScreen::MiniMapDiscAt(int x, int y) const {
    if (hudState.minimapShown == 0 || !hudButtons) return false;
    const int w = hudButtons->minimap.MaskWidth();
    if (w <= 0 || !HudMouseInside(x, y, 670, 27, 793, 151)) return false;
    const int circleW = hudButtons->mapCircle.IsLoaded() ? hudButtons->mapCircle.width : 0;
    const int dx = x - (807 - circleW + w / 2), dy = y - (14 + w / 2);
    // Compares the distance with half the mask width without a root or a fraction: for w 100, an
    // offset of 30 and 40 gives 4 * 2500 = 10000, just on the edge and still inside.
    return 4 * (dx * dx + dy * dy) <= w * w;
}

int GameScreen::OnMiniMapHover(int x, int y) {
    if (map == nullptr || !MiniMapDiscAt(x, y) || hudButtons->minimap.MapNumber() < 0) return 0;
    const Minimap& mini = hudButtons->minimap;
    const int circleW = hudButtons->mapCircle.IsLoaded() ? hudButtons->mapCircle.width : 0;
    // The same origin as in MiniMapDiscAt; change both together, or names drift from the area that
    // answers.
    const int left = 807 - circleW, top = 14;
    if (!IsHeld(cursor.Mode())) cursor.CancelMode();
    const int pw = mini.PictureWidth(), ph = mini.PictureHeight();
    // Turns a cell into a screen point and pins the name if the pointer is within 4 pixels on each
    // axis. A mark without a name never matches, so the search goes on to the next.
    auto near = [&](int cellX, int cellY, const char* name) {
        const MinimapPoint p = MinimapCellPoint(pw, ph, map->walkW, map->walkH, cellX, cellY);
        const int sx = left + mini.Centre().x + p.x, sy = top + mini.Centre().y + p.y;
        if (std::abs(sx - x) > 4 || std::abs(sy - y) > 4 || name == nullptr || name[0] == 0) return false;
        tooltip->Pin(sy + 25, sy + 25, sx, 1);
        tooltip->SetText(name);
        return true;
    };
    // The first match wins, so a named place hides a pet or party member on the same spot.
    for (int i = 0; i < map->positionCount && i < GameMap::kPositions; ++i)
        if (near(map->positions[i].x, map->positions[i].y, map->positions[i].name)) return 1;
    const int32_t here = g_HeroData != nullptr ? g_HeroData->mapNumber : 0;
    if (g_HeroData != nullptr) {
        // A following pet goes where the hero goes.
        for (SummonedPetEntry& pet : g_HeroData->pets)
            if (pet.id != 0 && pet.orderState == 2) pet.mapNumber = here;
        for (const MapMate& pet : OwnPetsOnMap(*g_HeroData))
            if (near(pet.x, pet.y, pet.name)) return 1;
    }
    const int32_t own = OwnPlayerNumber();
    // The first empty slot ends the list, so members must fill the roster from the front.
    for (int slot = 0; slot < TeamRoster::kSlots && roster.memberId[slot] != 0; ++slot) {
        if (roster.memberId[slot] == own || roster.map[slot] != here) continue;
        if (near(roster.cellX[slot], roster.cellY[slot], roster.name[slot])) return 1;
    }
    // The disc takes the move even with no name nearby, which keeps the world behind it from being
    // hovered.
    return 1;
}

// While a ground area is aimed its far corner follows the mouse, within the area's size of
// its anchor corner.
void GameScreen::FollowTargetArea(int x, int y) {
    if (targetArea.active == 0 || OwnPerson == nullptr) return;
    const ScreenCell c = CellUnderViewPoint(OwnPerson->x, OwnPerson->y, x, y);
    // The size counts the anchor cell itself: anchor 10 with size 3 allows 8 to 12. A size of 0 or
    // less pins the corner to the anchor.
    auto within = [](int v, int anchor, int size) {
        const int span = size > 0 ? size - 1 : 0;
        return v < anchor - span ? anchor - span : v > anchor + span ? anchor + span : v;
    };
    targetArea.x2 = within(c.x, targetArea.x1, targetArea.width);
    targetArea.y2 = within(c.y, targetArea.y1, targetArea.height);
}
