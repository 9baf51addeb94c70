// The skill window on the screen: its three tabs, the lists with their costs, the icon
// grid with the cooldowns, and the mouse (drags to the shortcut bars, casts, slots
// dragged back, description requests).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "engine/wfile.h"
#include "game/shortcutbar.h"
#include "game/hotkeybar.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "ui/cursorstate.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/skillwnd.h"
#include "wnd/character/windowkit.h"
#include "wnd/itemtext.h"

namespace {

// Eight rows of 17 fill the list exactly: 80 to 215 is 136 pixels, so a click there gives a row
// offset of 0 to 7.
constexpr int kSkillDrawListX = 28, kSkillDrawListRight = 208, kSkillDrawListY = 80, kSkillDrawListBottom = 215, kSkillDrawRowStep = 17, kShownRows = 8;
constexpr int kHoverListRight = 92, kHoverListBottom = 283;
constexpr int kSkillDrawGridX = 24, kSkillDrawGridY = 388, kSkillDrawGridRight = 252, kSkillDrawGridBottom = 463, kSkillDrawPitch = 38;
constexpr int kSkillDrawGaugeX = 80, kSkillDrawGaugeLength = charwnd::LevelGauge::kLength;
constexpr uint32_t kChosen = 0xFFFF8E;
constexpr int kFullLevel = 150;
// The basic tab's grid places are subjects from here on.
constexpr int kBasicSubject = 1000;

// The user pointer is the window itself, as LoadImages passes it to MakeButton.
void SkillDrawCloseClicked(void* user) { static_cast<SkillWnd*>(user)->Show(false); }


// Whether the basic table is grouped into categories.
bool HasCategories(const BasicSkillTable& b) { return b.highest != 0 || b.members[0][0] != 0; }

// The basic entry index of a grid place, -1 for none.
int BasicIndexAt(const BasicSkillTable& b, int place) {
    if (place < 0 || place >= BasicSkillTable::kMembers) return -1;
    // Without categories the grid shows the entries in their stored order, so the place is already
    // the index.
    if (!HasCategories(b)) return place;
    const int32_t id = b.members[b.selected][place];
    // An empty member must stop here, or its 0 would match the first unused entry.
    if (id <= 0) return -1;
    for (int i = 0; i < BasicSkillTable::kEntries; ++i)
        if (b.entries[i].id == id) return i;
    return -1;
}

}  // namespace

void SkillWnd::LoadImages() {
    WindowPackScope pack("skill");
    static const char* const kBacks[3] = {"menu/skill/skillback.tcb", "menu/skill/lifeback.tcb",
                                          "menu/skill/assistantback.tcb"};
    for (int i = 0; i < 3; ++i) backgrounds_[i].Load(kBacks[i]);
    // The window takes the size of the profession background; if that fails to load, the size
    // given to the constructor stays.
    if (backgrounds_[0].IsLoaded()) {
        width = backgrounds_[0].width;
        height = backgrounds_[0].height;
    }
    rowBack_.Load("menu/share/org_sk/jnback.tcb");
    gauge_.Load();
    WFile tga;
    // Load reports success with 0, LoadTGA with true. If either fails, highlight_ stays null, so
    // the drawing code tests it and simply leaves the highlight out.
    if (tga.Load("menu/skill/makeprofi.tga") == 0 && !tga.Data().empty()) {
        highlight_ = std::make_unique<WAlphaBitmap>();
        if (!highlight_->LoadTGA(tga.Data().data(), tga.Data().size())) highlight_.reset();
    }
    close_ = wndkit::MakeButton(this, 209, 18, "menu/share/close.tca", nullptr, "关闭", SkillDrawCloseClicked, this);
    // The set gets a bare pointer while close_ owns the button, so the button has to live as long
    // as the set uses it.
    buttons_.Add(close_.get());
}

// Opening and closing both come through here, also from the close button and from a right click
// off the grid. The shown flag has to be set before UpdateWindowStack, which is given the window
// in its new state. The tip and the sound belong to opening alone.
void SkillWnd::Show(bool on) {
    if (on) context_.character().GiveSkillWindowTip();
    shown = on ? 1 : 0;
    UpdateWindowStack(this);
    skills.profession.RecomputeScrollRange();
    dirty = 1;
    if (on) PlaySoundEffect(kSoundWindowOpen);
}

// The strip is divided at 73 and 118: 28 to 72 is the profession tab, 73 to 117 the life tab and
// 118 to 163 the basic tab. A point at (100, 55) therefore gives kLifeTab.
int SkillWnd::TabAt(int wx, int wy) {
    if (wx < 28 || wx > 163 || wy < 49 || wy > 65) return 0;
    return wx < 73 ? kProfessionTab : wx < 118 ? kLifeTab : kBasicTab;
}

// Ignoring numbers outside 1 to 3 keeps tab - 1 a valid index into scrolls_. The basic tab shares
// dragTable 0 with the professions, and only the bar of the chosen tab stays enabled.
void SkillWnd::SelectTab(int which) {
    if (which < kProfessionTab || which > kBasicTab) return;
    tab = which;
    skills.dragTable = which == kLifeTab ? 1 : 0;
    for (int i = 0; i < 3; ++i) scrolls_[i].SetEnabled(i == which - 1);
    dirty = 1;
}

// Brings the bar in line with the list each time it is needed, so drawing and mouse handling see
// the same state even when the top row was changed elsewhere. Callers must expect null, which the
// basic tab gives while its skills are ungrouped.
ScrollBar* SkillWnd::ListScroll() {
    int32_t* top = nullptr;
    const int used = ListedRows(&top);
    if (top == nullptr) return nullptr;
    const int i = tab - 1;
    ScrollBar& bar = scrolls_[i];
    // The range counts the possible top rows: 12 used rows give 12 - 8 + 1 = 5, tops 0 to 4. Eight
    // rows or fewer give 1, since nothing scrolls.
    const int range = used <= kShownRows ? 1 : used - kShownRows + 1;
    ScrollBar::Quiet quiet(bar);
    if (bar.GetRange() != range) {
        bar.SetRange(range);
        // A changed range makes the remembered position worthless; -1 lets the comparison below
        // set the bar again.
        scrolledTop_[i] = -1;
    }
    // The bar is only moved when the list's top differs from what was last set, either here or by
    // the bar's own callback.
    if (*top != scrolledTop_[i]) {
        bar.SetPos(*top);
        scrolledTop_[i] = *top;
    }
    return &bar;
}

// ---- drawing ----

void SkillWnd::DrawList(WCanvas* canvas, const SkillRowTable& t, bool lifeTable) {
    for (int i = t.top; i < t.top + kShownRows && i < SkillRowTable::kRows; ++i) {
        // An empty row leaves its line blank; the rows after it keep their places.
        if (t.ids[i] == 0) continue;
        const int ry = y + kSkillDrawListY + kSkillDrawRowStep * (i - t.top);
        const bool chosen = i == t.selected;
        const uint32_t colour = chosen ? kChosen : 0xFFFFFF;
        wndkit::DrawText12(canvas, x + kSkillDrawListX, ry, t.names[i], colour);
        char level[16];
        std::snprintf(level, sizeof level, "%3d ", t.levels[i]);
        wndkit::DrawText12(canvas, x + 120, ry + (chosen ? 2 : 0), level, colour);
        // The gauge shows level + 1 as a share of maxSkillLevel_: with 150, level 74 gives 75 *
        // 100 / 150 = 50, half the length, and level 149 gives the full 100. Higher levels are
        // held at 100 so the gauge can't outgrow its frame.
        int percent = maxSkillLevel_ > 0 ? (t.levels[i] + 1) * 100 / maxSkillLevel_ : 0;
        if (percent > 100) percent = 100;
        if (percent < 0) percent = 1;
        gauge_.Draw(canvas, x + kSkillDrawGaugeX, ry + 3, kSkillDrawGaugeLength * percent / 100);
        if (chosen && highlight_) canvas->SetPos(x + kSkillDrawListX - 4, ry - 1)->Draw(highlight_.get(), 1);
        wndkit::DrawBar(canvas, x + kSkillDrawGaugeX, ry, 210 - kSkillDrawGaugeX + kSkillDrawListX, 16, 0x000084);
    }
    const int row = t.selected;
    // Everything below is about the selected row, so an index out of range or an empty row ends
    // the drawing here.
    if (row < 0 || row >= SkillRowTable::kRows || t.ids[row] == 0) return;
    // The level and the costs wait for the description too: until its text is known, the lower
    // part of the window stays empty.
    if (!DescriptionKnown(t.descriptions[row])) return;
    wndkit::DrawText12(canvas, x + 20, y + 230, t.descriptions[row], 0xFFFFFF, lifeTable ? 190 : 230);
    const int level = t.levels[row];
    // From level 150 on there is no next level to pay for, so a notice takes the place of the
    // costs.
    if (level >= kFullLevel) {
        wndkit::DrawText12(canvas, x + 20, y + 300, "您的技能等级已满不需要学习了", 0xFFFFFF, 200);
        return;
    }
    char text[256];
    // The name is cut to 190 bytes so that the level text after it still fits into the 256-byte
    // buffer.
    std::snprintf(text, sizeof text, "%.190s 我的等级为：%d 级", t.names[row], level);
    wndkit::DrawText12(canvas, x + 20, y + (lifeTable ? 285 : 297), text, 0xFFFFFF);
    wndkit::DrawText12(canvas, x + 20, y + (lifeTable ? 300 : 312), "提升一级需要 :", 0xFFFFFF);
    // Both tables charge money from the same cost table. A life skill needs potential besides, a
    // profession skill needs experience.
    const SkillCostTable* costs = &context_.stores().skillCosts;
    if (lifeTable) {
        std::snprintf(text, sizeof text, " %ld 点潜能", static_cast<long>(SkillPotentialCost(level)));
        wndkit::DrawText12(canvas, x + 80, y + 315, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, " %ld  银币", static_cast<long>(charwnd::MoneyCost(costs, level)));
        wndkit::DrawText12(canvas, x + 80, y + 330, text, 0xFFFFFF);
    } else {
        std::snprintf(text, sizeof text, " %ld 点经验", static_cast<long>(charwnd::ExperienceCost(costs, level)));
        wndkit::DrawText12(canvas, x + 80, y + 327, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, " %ld  银币", static_cast<long>(charwnd::MoneyCost(costs, level)));
        wndkit::DrawText12(canvas, x + 80, y + 342, text, 0xFFFFFF);
    }
}

void SkillWnd::DrawGrid(WCanvas* canvas) {
    const SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    const int row = t.selected;
    // A selected skill that is still at level 0 shows no icons.
    if (row < 0 || row >= SkillRowTable::kRows || t.ids[row] == 0 || t.levels[row] <= 0) return;
    // One reading serves the whole grid, so the cooldowns of one frame agree with each other.
    const uint32_t now = timeGetTime();
    for (int p = 0; p < SkillRowTable::kPlaces; ++p) {
        const SkillEntry& e = t.entries[row][p];
        const TcbImage* icon = e.id != 0 ? TheSkillIconCache().Image(e.icon) : nullptr;
        if (icon == nullptr) continue;
        const int ix = x + kSkillDrawGridX + kSkillDrawPitch * (p % 6), iy = y + kSkillDrawGridY + kSkillDrawPitch * (p / 6);
        // The wait has two phases that end at readyTime. pendingCooldown is its whole length in
        // milliseconds, and the last cooldownSeconds of it are the cooldown proper. With readyTime
        // 100000, pendingCooldown 5000 and 3 seconds, the first phase runs from 95000 to 97000
        // with white numbers, the second from there to 100000 with red ones.
        if (tab == kProfessionTab && e.pendingCooldown != 0 && e.readyTime != 0) {
            const uint32_t cooldown = static_cast<uint32_t>(e.cooldownSeconds) * 1000u;
            char seconds[16];
            int frame = -1;
            uint32_t colour = 0xFFFFFF;
            // The difference is compared as a signed number because the millisecond clock wraps to
            // 0 after about 49.7 days; a direct comparison of the two times would go wrong around
            // that moment.
            if (static_cast<int32_t>(now - (e.readyTime - cooldown)) < 0) {
                // Adding 1 after the division keeps the number from showing 0 while time is left:
                // 1000 ms give 2, 999 ms give 1.
                std::snprintf(seconds, sizeof seconds, "%u", (e.readyTime - cooldown - now) / 1000u + 1);
                const uint32_t span = e.pendingCooldown - cooldown;
                // Time since the wait began. At 96000 in the example above, done is 1000 of a span
                // of 2000, so the frame is 147 * 1000 / 2000 = 73.
                const uint32_t done = now + e.pendingCooldown - e.readyTime;
                // The product is taken in 64 bits because 147 times a long wait can exceed 32
                // bits. The cap holds the frame at 146, and a span of 0 skips the division.
                frame = span > 0 ? static_cast<int>(std::min<uint64_t>(146, 147ull * done / span)) : 146;
            } else if (static_cast<int32_t>(now - e.readyTime) < 0) {
                std::snprintf(seconds, sizeof seconds, "%u", (e.readyTime - now) / 1000u + 1);
                colour = 0xFF0000;
                // The second phase starts the frames afresh, measured against the cooldown alone:
                // at 98500 in the example, 1500 of 3000 gives frame 73 again.
                const uint32_t done = now + cooldown - e.readyTime;
                frame = cooldown > 0 ? static_cast<int>(std::min<uint64_t>(146, 147ull * done / cooldown)) : 146;
            }
            // Once readyTime has passed, frame is still -1 and the icon gets neither number nor
            // freeze picture, even if pendingCooldown has not been cleared yet.
            if (frame >= 0) {
                wndkit::DrawText12(canvas, ix + 10, iy + 10, seconds, colour);
                wndkit::DrawText12(canvas, ix + 11, iy + 11, seconds, 0x000001);
                if (const HudImages* hud = context_.character().HudPictures())
                    DrawFreeze(canvas, hud->freeze, frame, ix, iy, 255);
            }
        }
        if (g_ClientConfig.debug != 0) {
            // Testers read the ids off the grid.
            char id[16];
            std::snprintf(id, sizeof id, "%d", static_cast<int>(e.id));
            wndkit::DrawText12(canvas, ix, iy + 40, id, 0xFF00FF);
        }
        // Entries with targetMode below 1 are drawn fainter; these are the ones that cannot be
        // dragged, bound or cast from this grid.
        DrawPicture(canvas, *icon, ix, iy, e.targetMode < 1 ? 100 : 255);
    }
}

int SkillWnd::ListedRows(int32_t** top) {
    if (tab == kBasicTab) {
        // The basic tab scrolls its categories; its ungrouped skills have no list.
        BasicSkillTable& b = skills.basic;
        *top = HasCategories(b) ? &b.top : nullptr;
        // highest is the index of the last category, hence the + 1; the cap keeps the count within
        // the table.
        return std::min(b.highest + 1, BasicSkillTable::kCategories);
    }
    SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    *top = &t.top;
    // Counts from the start and stops at the first id of 0, so the scroll range covers the
    // unbroken run of rows.
    int used = 0;
    while (used < SkillRowTable::kRows && t.ids[used] != 0) ++used;
    return used;
}

void SkillWnd::DrawBasic(WCanvas* canvas) {
    BasicSkillTable& b = skills.basic;
    if (HasCategories(b)) {
        for (int i = b.top; i < b.top + kShownRows && i < BasicSkillTable::kCategories; ++i) {
            if (b.names[i][0] == 0) continue;
            const int ry = y + kSkillDrawListY + kSkillDrawRowStep * (i - b.top);
            wndkit::DrawText12(canvas, x + kSkillDrawListX, ry, b.names[i], i == b.selected ? kChosen : 0xFFFFFF);
            if (i == b.selected && highlight_) canvas->SetPos(x + kSkillDrawListX - 4, ry - 1)->Draw(highlight_.get(), 1);
            wndkit::DrawBar(canvas, x + kSkillDrawGaugeX, ry, 210 - kSkillDrawGaugeX + kSkillDrawListX, 16, 0x000084);
        }
        // The text belongs to the selected category, not to a single skill, and is left out until
        // it is known.
        if (DescriptionKnown(b.descriptions[b.selected]))
            wndkit::DrawText12(canvas, x + 20, y + 230, b.descriptions[b.selected], 0xFFFFFF, 220);
    }
    for (int p = 0; p < BasicSkillTable::kMembers; ++p) {
        const int index = BasicIndexAt(b, p);
        // In a category an empty member, or one whose id matches no entry, only leaves its cell
        // blank.
        if (index < 0) continue;
        const SkillEntry& e = b.entries[index];
        // Ungrouped entries have no holes to skip: the first id of 0 ends them.
        if (!HasCategories(b) && e.id == 0) break;
        const TcbImage* icon = e.id != 0 ? TheSkillIconCache().Image(e.icon) : nullptr;
        if (icon == nullptr) continue;
        DrawPicture(canvas, *icon, x + kSkillDrawGridX + kSkillDrawPitch * (p % 6), y + kSkillDrawGridY + kSkillDrawPitch * (p / 6));
    }
}

// The order of the calls matters: texts, lists and icons are issued first, the scroll bar and
// buttons follow, and the window's picture comes last, between BeginBackground and EndBackground.
// New parts belong before that pair.
void SkillWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawPlain(canvas, x + 120, y + 15, "技能", 0xFFFFFF);
    static const char* const kLabels[3] = {"职业", "辅助", "基础"};
    static constexpr int kLabelX[3] = {42, 85, 127};
    for (int i = 0; i < 3; ++i)
        wndkit::DrawText12(canvas, x + kLabelX[i], y + 54, kLabels[i], tab == i + 1 ? kChosen : 0xFFB63C);
    if (tab == kBasicTab) {
        DrawBasic(canvas);
    } else {
        const SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
        DrawList(canvas, t, tab == kLifeTab);
        DrawGrid(canvas);
    }
    if (ScrollBar* bar = ListScroll()) bar->Draw(canvas, 0, 255);
    buttons_.Draw(canvas, x, y);
    BeginBackground(canvas);
    const TcbImage& back = backgrounds_[tab == kLifeTab ? 2 : tab == kBasicTab ? 1 : 0];
    // When a tab's picture failed to load, the profession picture stands in for it.
    DrawPicture(canvas, back.IsLoaded() ? back : backgrounds_[0], x, y);
    EndBackground(canvas);
    dirty = 0;
}

// ---- the mouse ----

int SkillWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // The order of the tests decides who gets the press: the scroll bar, the buttons and the tabs
    // come first and work even while the cursor carries something. A carried skill is dealt with
    // next, and only a free cursor reaches the list, the grid and the dragging of the window.
    const int px = PackedX(point), py = PackedY(point), wx = px - x, wy = py - y;
    if (ScrollBar* bar = ListScroll(); bar != nullptr && bar->OnLButtonDown(keyState, point)) return 1;
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    if (const int which = TabAt(wx, wy)) {
        SelectTab(which);
        return 1;
    }
    CursorState* cursor = &context_.cursor();
    const CursorMode mode = cursor->Mode();
    // A skill picked up from a grid and clicked onto this window is just put down; no binding
    // changes.
    if (IsDraggingTableSkill(mode)) {
        cursor->SetMode(CursorMode::kNormal);
        dragSource = 0;
        return 1;
    }
    // A shortcut slot's or a hotkey slot's skill is taken back; their items are not.
    if (IsDraggingShortcutSlot(mode) && DragsSkill(mode)) {
        // The cursor carries the shortcut key as text, counted from 1. Text that is not a number
        // gives 0 and falls outside the range, so nothing is cleared.
        const int key = std::atoi(cursor->Carried());
        if (key >= 1 && key <= 40) {
            SendClearKey(key);
            // The binding "0" empties the slot, as the server's own answer would.
            skills.BindShortcut(key, "0", nullptr, 0);
        }
        return 1;
    }
    if (IsDraggingHotkeySlot(mode) && DragsSkill(mode)) {
        const int slot = cursor->dragValue;
        // The slot is checked before use, but the drag ends in either case, so the cursor can't
        // stay stuck with a bad value or without a hotkey bar.
        if (HotkeyBar* bar = context_.character().Hotkeys(); bar != nullptr && slot >= 0 && slot <= 19)
            bar->ClearSlot(slot);
        cursor->SetMode(CursorMode::kNormal);
        cursor->dragValue = 0;
        return 1;
    }
    if (wx >= kSkillDrawListX && wx <= kSkillDrawListRight && wy >= kSkillDrawListY && wy <= kSkillDrawListBottom) {
        if (tab == kBasicTab) {
            // The click counts from the top row shown: with top 3 and wy 120, 40 / 17 = 2 selects
            // row 5.
            const int row = skills.basic.top + (wy - kSkillDrawListY) / kSkillDrawRowStep;
            BasicSkillTable& b = skills.basic;
            // Lines without a name are not selectable, so the selection stays where it was.
            if (row >= 0 && row < BasicSkillTable::kCategories && b.names[row][0] != 0) b.selected = row;
        } else {
            SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
            const int row = t.top + (wy - kSkillDrawListY) / kSkillDrawRowStep;
            if (row >= 0 && row < SkillRowTable::kRows && t.ids[row] != 0) {
                t.selected = row;
                // A life profession's row: the recipe book opens at that profession.
                if (tab == kLifeTab) context_.character().OpenRecipeBook(t.names[row]);
            }
        }
        dirty = 1;
        return 0;
    }
    bool onGrid = false;
    int place = -1;
    SkillEntry* e = EntryAt(wx, wy, &onGrid, &place);
    if (e != nullptr) {
        if (tab == kBasicTab) {
            // The drag carries the index into the basic entries, not the grid place, because the
            // same place means another skill in another category.
            const int index = BasicIndexAt(skills.basic, place);
            if (index >= 0 && skills.basic.entries[index].id > 0) {
                cursor->SetMode(CursorMode::kDragThirdSkill);
                cursor->dragValue = index;
            }
            return 0;
        }
        // Entries without an icon or with targetMode below 1 can't be picked up; the press on them
        // still does not move the window.
        if (e->icon != 0 && e->targetMode >= 1) {
            const SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
            cursor->SetMode(CursorMode::kDragSkill);
            dragSource = tab == kLifeTab ? 2 : 1;
            // Row and zero-based place in one number: row 2, place 5 gives 205. Together with
            // dragSource, 1 for professions and 2 for life skills, it names the entry.
            cursor->dragValue = t.selected * 100 + place;
        }
        return 0;
    }
    // Reached when nothing else took the press, which includes the gaps between the icons.
    SetDraggedWindow(this);
    return 1;
}

int SkillWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Neither call ends the handling early: the bar and the buttons both hear of the release,
    // wherever it happens, so that a drag or a press begun on them can finish.
    if (ScrollBar* bar = ListScroll()) bar->OnLButtonUp(keyState, point);
    buttons_.Release(keyState, point);
    return 1;
}

void SkillWnd::CastAt(int place) {
    if (tab == kBasicTab) {
        const int index = BasicIndexAt(skills.basic, place);
        if (index >= 0 && skills.basic.entries[index].id > 0) CastAssistantSkill(skills, index, &context_.cursor());
        return;
    }
    const SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    // The row and place are checked here because the table is indexed directly, without going
    // through EntryAt.
    if (t.selected < 0 || t.selected >= SkillRowTable::kRows || place < 0 || place >= SkillRowTable::kPlaces) return;
    const SkillEntry& e = t.entries[t.selected][place];
    // Any pending cooldown refuses the cast, in both of its phases, before a request is made.
    if (e.icon == 0 || e.targetMode < 1 || e.pendingCooldown != 0) return;
    context_.character().CastSkill(e.id, e.targetMode);
}

// On the grid a right click casts, and in a gap between icons it does nothing, so a near miss
// doesn't close the window. Over a button it is swallowed; anywhere else it hides the window.
int SkillWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.At(px, py) != nullptr) return 1;
    bool onGrid = false;
    int place = -1;
    EntryAt(px - x, py - y, &onGrid, &place);
    if (onGrid) {
        if (place >= 0) CastAt(place);
        return 1;
    }
    Show(false);
    return 1;
}

void SkillWnd::AskDescriptions(int wx, int wy) {
    const std::time_t now = CalendarTime();
    bool onGrid = false;
    int place = -1;
    SkillEntry* e = EntryAt(wx, wy, &onGrid, &place);
    if (e != nullptr && e->id > 0) {
        // Requests go through AskDescriptionIfDue with the current time because this runs on every
        // mouse move that gets this far.
        AskDescriptionIfDue(e->description, sizeof e->description, now, [e] { SendDescribePetSkill(e->id); });
        // The panel shows the entry's description once it is there (TooltipFor).
        const int line = place / 6, column = place % 6;
        TooltipBox& tip = context_.tooltip();
        if (tab == kBasicTab) {
            tip.Pin(y + 426 + 38 * line, y + 388 + 38 * line, x + 49 + 38 * column, 1);
            // The subject tells TooltipFor which cell is meant: place 8 becomes 1008 here and 9 in
            // the other tabs.
            tip.subject = kBasicSubject + place;
        } else {
            tip.Pin(y + 360 + 39 * line, y + 360 + 39 * line, x + 38 + 39 * column, 1);
            tip.subject = place + 1;
        }
        return;
    }
    // Off the grid only the names of the profession and life lists ask for a text; a basic
    // category never does.
    if (tab == kBasicTab || wx < kSkillDrawListX || wx > kHoverListRight || wy < kSkillDrawListY || wy > kHoverListBottom) return;
    SkillRowTable& t = tab == kLifeTab ? skills.life : skills.profession;
    const int row = t.top + (wy - kSkillDrawListY) / kSkillDrawRowStep;
    // The row is worked out from the mouse position, so it can lie past the table or on an empty
    // line.
    if (row < 0 || row >= SkillRowTable::kRows || t.ids[row] <= 0) return;
    const int32_t id = t.ids[row];
    AskDescriptionIfDue(t.descriptions[row], sizeof t.descriptions[row], now, [id] { SendDescribeSkill(id); });
}

// Undoes the numbering that AskDescriptions chose, for the tab that is open now. A subject left
// over from another tab's numbering falls outside the accepted range and gets None: 9 means
// nothing in the basic tab, and 1008 nothing in the others, whose subjects end at kPlaces.
TooltipAnswer SkillWnd::TooltipFor(int subject, TooltipContent* out) {
    const SkillEntry* e = nullptr;
    if (tab == kBasicTab) {
        const int index = subject >= kBasicSubject ? BasicIndexAt(skills.basic, subject - kBasicSubject) : -1;
        if (index >= 0) e = &skills.basic.entries[index];
        out->drawer = TooltipDrawer::TextBox;
    } else if (subject >= 1 && subject <= SkillRowTable::kPlaces) {
        e = skills.TableEntry(tab == kLifeTab ? 1 : 0, (tab == kLifeTab ? skills.life : skills.profession).selected, subject - 1);
        out->drawer = TooltipDrawer::HintText;
    }
    if (e == nullptr || e->id == 0) return TooltipAnswer::None;
    // The entry exists but its text hasn't arrived yet; Hidden tells this apart from None, which
    // means there is no entry to describe.
    if (!DescriptionKnown(e->description)) return TooltipAnswer::Hidden;
    out->text = e->description;
    return TooltipAnswer::Show;
}

int SkillWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    // A bar that uses the move ends the handling, so dragging it across the window asks for no
    // descriptions.
    if (ScrollBar* bar = ListScroll(); bar != nullptr && bar->OnMouseMove(keyState, point)) return 1;
    const int px = PackedX(point), py = PackedY(point), wx = px - x, wy = py - y;
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    AskDescriptions(wx, wy);
    const bool overList = tab != kBasicTab && wx >= kSkillDrawListX && wx <= kHoverListRight && wy >= kSkillDrawListY &&
                          wy <= kHoverListBottom;
    // Within the name area of the profession and life lists the cursor mode is left alone;
    // everywhere else in the window, and throughout the basic tab, a move that gets this far
    // cancels an untargeted mode.
    if (!overList) CancelUntargetedCursorMode();
    return 0;
}
