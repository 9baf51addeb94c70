/*
 * Builds and places the skill window, finds the skill under a point of its icon grid and turns
 * keys pressed over that grid into bindings. The skills are not the window's own: it works on the
 * SkillBook it refers to, so a row selected or a slot bound here changes the shared data. A key
 * press takes the cursor position, EntryAt turns that into an entry and a place, and OnKey then
 * fills a shortcut slot for a digit or passes the same entry and place to BindHotkey. The tab
 * number decides throughout which skill table is meant.
 */
#include "wnd/character/skillwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "game/hotkeybar.h"
#include "game/panelrequests.h"
#include "game/windowcontext.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "wnd/character/characterrequests.h"

SkillWnd::SkillWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 276, 480),
      skills(context.character().Skills()),
      scrolls_{{this, 240, 74, 10, 143, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr},
               {this, 240, 74, 10, 143, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr},
               {this, 240, 74, 10, 143, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr}},
      context_(context) {
    tooltipSource = this;
    for (ScrollBar& bar : scrolls_) {
        bar.SetChangeTarget(this);
        // A bar moved by the mouse: the list's top row follows it.
        bar.SetChangeCallback(
            [](void* window, int position, int) {
                SkillWnd& w = *static_cast<SkillWnd*>(window);
                int32_t* top = nullptr;
                w.ListedRows(&top);
                if (top == nullptr) return;
                *top = position;
                // Recording the position as already set keeps ListScroll from setting the bar to
                // it again.
                w.scrolledTop_[w.tab - 1] = position;
                w.dirty = 1;
            },
            0);
    }
    // Must come before Reset: a loaded background replaces width, and Reset centres the window
    // with it.
    LoadImages();
    Reset(0);
}

SkillWnd::~SkillWnd() {
    // The global drag state must not keep a pointer to a destroyed window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

// The skills stay with the game screen; the window only forgets its place and tab.
int SkillWnd::Reset(int) {
    shown = 0;
    x = (600 - width) / 2;
    y = 100;
    // Only the first placement becomes the home position; later resets leave it alone.
    if (homeX == kUnplaced) {
        homeX = x;
        homeY = y;
    }
    SelectTab(kProfessionTab);
    skills.dragTable = 0;
    dragSource = 0;
    return 0;
}

// ---- the window ----

namespace {
constexpr int kSkillGridX = 24, kSkillGridY = 388, kSkillGridRight = 251, kSkillGridBottom = 463, kSkillCell = 33, kSkillPitch = 38;
}  // namespace


SkillEntry* SkillWnd::EntryAt(int wx, int wy, bool* onGrid, int* place) {
    *onGrid = wx >= kSkillGridX && wx <= kSkillGridRight && wy >= kSkillGridY && wy <= kSkillGridBottom;
    *place = -1;
    if (!*onGrid) return nullptr;
    const int col = (wx - kSkillGridX) / kSkillPitch, line = (wy - kSkillGridY) / kSkillPitch;
    if ((wx - kSkillGridX) % kSkillPitch >= kSkillCell || (wy - kSkillGridY) % kSkillPitch >= kSkillCell) return nullptr;
    const int cell = line * 6 + col;
    if (cell >= SkillRowTable::kPlaces) return nullptr;
    *place = cell;
    if (tab == kBasicTab) {
        if (skills.basic.highest > 0 || skills.basic.names[0][0] != 0) {
            const int32_t id = skills.basic.members[skills.basic.selected][cell];
            for (SkillEntry& e : skills.basic.entries)
                if (id > 0 && e.id == id) return &e;
            return nullptr;
        }
        return &skills.basic.entries[cell];
    }
    SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    if (t.selected < 0 || t.selected >= SkillRowTable::kRows) return nullptr;
    return &t.entries[t.selected][cell];
}

int SkillWnd::OnKey(uint32_t key, uint32_t) {
    const bool chatFirst = context_.character().ChatTakesKeysFirst();
    const bool digit = key >= 0x30 && key <= 0x39;
    if (chatFirst) return digit ? 0 : 1;
    // While text is being typed, a digit must not change a binding.
    if (digit && (ChatLineHasFocus() || InputFocusTarget() != nullptr)) return 0;
    int mx = 0, my = 0;
    ScreenCursorPosition(&mx, &my);
    bool onGrid = false;
    int place = -1;
    SkillEntry* e = EntryAt(mx - x, my - y, &onGrid, &place);
    if (!digit || !onGrid) return BindHotkey(key, e, onGrid, place);
    const int page = context_.character().ShortcutPage();
    // Keys 1 to 9 give offsets 0 to 8 and key 0 gives 9: on page 2, key 3 is slot 22, sent as key
    // 23.
    const int slot = page * 10 + (key == 0x30 ? 9 : static_cast<int>(key) - 0x31);
    ShortcutSlot* s = skills.shortcuts.At(slot);
    if (s == nullptr) return 0;
    if (tab == kBasicTab) {
        if (e == nullptr || e->id < 1) {
            skills.shortcuts.Clear(slot, true);
            return 0;
        }
        SendBindSkill(slot + 1, e->id);
        char text[16];
        std::snprintf(text, sizeof text, "%d", e->id);
        skills.BindShortcut(slot + 1, text, nullptr, 0);
        return 0;
    }
    const SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    if (e != nullptr && e->id != 0 && e->targetMode >= 1) {
        s->skillId = e->id;
        s->kind = tab == kLifeTab ? 2 : 0;
        // Row and one-based place in one number: row 2, place 5 gives 206.
        s->position = t.selected * 100 + place + 1;
        SendBindSkill(slot + 1, e->id);
    } else {
        // An empty cell, a gap or an entry with targetMode below 1 empties the slot instead of
        // leaving the old binding.
        s->kind = 0;
        s->skillId = 0;
        s->position = 0;
        SendClearKey(slot + 1);
    }
    return 0;
}

int SkillWnd::BindHotkey(uint32_t key, const SkillEntry* e, bool onGrid, int place) {
    HotkeyBar* hotkeys = context_.character().Hotkeys();
    if (hotkeys == nullptr) return 1;
    HotkeyBar& bar = *hotkeys;
    const int slot = bar.MapKey(static_cast<int>(key));
    // The pet slots take pet items alone.
    if (slot < 0 || slot == HotkeyBar::kPetSlotA || slot == HotkeyBar::kPetSlotB || !onGrid) return 1;
    if (tab == kBasicTab) {
        if (e == nullptr || e->id < 1) {
            bar.ClearSlot(slot);
            return 0;
        }
        SendBindSkill(slot + HotkeyBar::kFirstKey, e->id);
        char text[16];
        std::snprintf(text, sizeof text, "%d", e->id);
        context_.panels().BindShortcutKey(slot + HotkeyBar::kFirstKey, text);
        return 0;
    }
    const int table = tab == kLifeTab ? 1 : 0;
    const int row = (table == 1 ? skills.life : skills.profession).selected;
    // A non-null entry implies that EntryAt found the selected row in range, so row is valid here.
    if (e != nullptr && e->id != 0 && e->targetMode >= 1)
        bar.AssignSkill(slot, HotkeyBar::kSkill, e->id, table, row, place);
    else
        bar.ClearSlot(slot);
    return 0;
}

