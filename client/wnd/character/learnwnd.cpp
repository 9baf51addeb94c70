/*
 * Runs the window in which a teacher's skill families are browsed and studied. OpenForTeacher
 * clears everything and opens it, SetSkillText then adds family rows, and SetSkillData files
 * skills under them, so a family has to arrive before its skills. The arrays rows and entries
 * share the row index, and the selection in families decides which row Draw, EntryAt and Study
 * work on. Longer texts are fetched on demand: selecting a family asks for its learning text,
 * hovering over a skill asks for its description, and the answers are matched by id.
 */
#include "wnd/character/learnwnd.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "ui/gamescreenparts.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/skillwnd.h"
#include "wnd/character/windowkit.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kLearnListX = 28, kLearnListRight = 186, kLearnListY = 80, kLearnListBottom = 219, kLearnRowStep = 20;
// Cells are 33 pixels wide on a pitch of 38, which leaves gaps of 5. The sixth column starts at 24
// + 5 * 38 = 214 and the second row at 388 + 38 = 426.
constexpr int kLearnGridX = 24, kLearnGridY = 388, kLearnGridRight = 252, kLearnGridBottom = 463, kLearnCell = 33, kLearnPitch = 38;
constexpr int kLearnGaugeX = 79, kLearnGaugeLength = charwnd::LevelGauge::kLength, kGaugeHeight = charwnd::LevelGauge::kHeight;
constexpr int kGaugeFrame = 2;
constexpr int kScrollX = 240, kScrollY = 74, kScrollW = 10, kScrollH = 143;
constexpr int kMaxLevel = 150;

LearnWnd* LearnSelf(void* user) { return static_cast<LearnWnd*>(user); }
// The scroll position is the index of the first family shown, so it goes to the list as it is.
void ListScrolled(void* user, int pos, int) {
    LearnSelf(user)->families.SetTop(pos);
    LearnSelf(user)->dirty = 1;
}
void StudyClicked(void* user) { LearnSelf(user)->Study(); }
void LearnCloseClicked(void* user) { LearnSelf(user)->Show(false); }
void HelpClicked(void*) {}

// Cutting at size - 1 bytes can split a two-byte character, so the broken tail is trimmed before
// the text is converted in place.
void StoreName(char* field, size_t size, const char* text) {
    CopyField(field, size, text, size - 1);
    TrimBrokenDbcsTail(field);
    ToDisplayTextInPlace(field);
}

}  // namespace

LearnWnd::LearnWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 276, 480),
      families(kShownRows, kLearnListY, kLearnRowStep),
      number(nullptr, 105, 325, 80, 18, 1),
      scroll(this, kScrollX, kScrollY, kScrollW, kScrollH, nullptr, ScrollBar::kVertical, nullptr),
      context_(context) {
    number.SetNumeric(1);
    number.SetMaxValue(999999);
    scroll.SetChangeTarget(this);
    scroll.SetChangeCallback(ListScrolled, 0);
    {
        WindowPackScope pack("learn");
        scroll.LoadThumb("menu/share/scroll.tca");
        LoadWindowBackground(*this, background_, "menu/skill/learnback.tcb");
        highlight_.Load("menu/share/org_sk/jnback.tcb");
        gauge_.Load();
        study = wndkit::MakeButton(this, 187, 288, "menu/share/newbutton.tca", "钻研", nullptr, StudyClicked, this);
        close = wndkit::MakeButton(this, 204, 12, "menu/share/close.tca", nullptr, "关闭", LearnCloseClicked, this);
        help = wndkit::MakeButton(this, 16, 7, "menu/share/newbutton.tca", nullptr, "界面帮助", HelpClicked, this);
    }
    // The help spot has no picture: the background shows it.
    buttons_.AddUndrawn(help.get());
    buttons_.Add(close.get());
    buttons_.Add(study.get());
    Reset(0);
}

LearnWnd::~LearnWnd() {
    // The input focus and the drag state point at this window or its edit box, so both are let go
    // before the members are destroyed.
    if (InputFocusTarget() == &number) ReleaseInputFocus();
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

// Empties the window for a new teacher. Rows and entries are cleared together because they are
// matched by index; clearing one alone would show old skills under a new family. With
// openForTeacher at 0, SetSkillData ignores skills until OpenForTeacher sets it again.
int LearnWnd::Reset(int) {
    if (shown != 0) {
        shown = 0;
        UpdateWindowStack(this);
    }
    x = 30;
    y = (kAboveHudHeight - height) / 2;
    // The home position is filled in once; later resets move the window but keep the home it
    // already has.
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    number.SetText("10");
    families.Clear();
    teacher = 0;
    scroll.SetRange(1);
    scroll.SetPos(0);
    openForTeacher = 0;
    for (Row& r : rows) r = Row();
    for (auto& row : entries)
        for (SkillEntry& e : row) e = SkillEntry();
    dirty = 1;
    return 1;
}

void LearnWnd::Show(bool on) {
    // The keyboard is handed back before the window hides, or typing would go on into an edit box
    // that is no longer visible.
    if (!on) numberEntry_.GiveKeyboardBack();
    ApplyShow(on, kSoundWindowOpen);
}

// Rows fill from the front and are not removed singly, so the first id of 0 ends the used part. A
// full table returns kRows, which is no valid index.
int LearnWnd::UsedRows() const {
    int used = 0;
    while (used < kRows && rows[used].id != 0) ++used;
    return used;
}

void LearnWnd::OpenForTeacher(int32_t teacherId, int16_t shownNumber, int16_t second) {
    // The reset has to come first, since it clears the teacher, the flag and the number set below.
    Reset(0);
    openForTeacher = 1;
    teacher = teacherId;
    // Eight bytes are enough for a 16-bit number: the longest, -32768, takes six characters and
    // the terminator.
    char shown[8];
    std::snprintf(shown, sizeof shown, "%d", shownNumber);
    number.SetText(shown);
    numberEntry_.Focus();
    secondNumber = second;
    families.SetTop(0);
    families.ClearSelection();
    Show(true);
}

// Updates the family's row when the id is known, otherwise takes the first free one. Once all 40
// rows are in use, a new family is dropped.
void LearnWnd::SetSkillText(int32_t id, int16_t level, int16_t maxLevel, const char* name) {
    Row* row = nullptr;
    for (Row& candidate : rows)
        if (candidate.id == id) row = &candidate;
    if (row == nullptr) {
        const int free = UsedRows();
        if (free >= kRows) return;
        row = &rows[free];
        row->id = id;
        const int used = free + 1;
        families.SetCount(used);
        // The range never falls below 1, the value Reset sets: up to six rows give 1, seven give 2
        // and forty give 35.
        scroll.SetRange(used - 5 < 1 ? 1 : used - 5);
    }
    row->level = level;
    row->maxLevel = maxLevel;
    StoreName(row->name, sizeof row->name, name);
    dirty = 1;
}

// Takes one skill record, whose id decides its meaning: a pet skill, a removal (-1), or a skill to
// add or update in its family's row. Outside a teacher's session the record is dropped, and a
// window still showing is closed.
void LearnWnd::SetSkillData(const SkillRecord& skill) {
    if (openForTeacher == 0) {
        if (shown != 0) Show(false);
        return;
    }
    const int32_t id = skill.id;
    if (SkillBook::IsPetSkill(id)) {
        // Pet skills get no place in the grid; the call just looks up their icon in the shared
        // cache.
        TheSkillIconCache().IconOf(id);
        return;
    }
    if (id == -1) {
        // In a removal record, mode carries the id of the skill to remove.
        const int32_t gone = skill.mode;
        for (auto& row : entries) {
            for (int p = 0; p < kPlaces; ++p) {
                if (row[p].id != gone) continue;
                // The places behind the removed skill move up by one and the last is emptied, so
                // the row stays without gaps: removing place 2 of 0 to 4 moves 3 and 4 to 2 and 3.
                for (int q = p; q + 1 < kPlaces; ++q) row[q] = row[q + 1];
                row[kPlaces - 1] = SkillEntry();
                return;
            }
        }
        return;
    }
    const int32_t mode = skill.mode, cooldown = skill.cooldown, extra = skill.extra;
    const char* name = skill.name;
    for (int row = 0; row < kRows && rows[row].id != 0; ++row) {
        // Integer division rounds a skill id down to its family: 1234 / 100 * 100 = 1200. When no
        // row has that family id, the loop ends and the skill is dropped.
        if (rows[row].id != id / 100 * 100) continue;
        SkillEntry* found = nullptr;
        for (SkillEntry& e : entries[row])
            if (e.id == id) found = &e;
        if (found != nullptr) {
            // For a skill already listed, mode -1 reports a cooldown and changes nothing else. The
            // time comes from the seconds stored earlier, and a cooldown already pending is not
            // restarted.
            if (mode == -1) {
                if (found->pendingCooldown == 0) {
                    found->pendingCooldown = CooldownMs(found->cooldownSeconds, cooldown);
                    found->readyTime = 0;
                }
            } else {
                found->targetMode = mode;
                // An extra of 0 or less leaves a pending cooldown as it is, while the mode,
                // seconds and name are still updated.
                if (extra > 0) {
                    found->pendingCooldown = CooldownMs(extra, cooldown);
                    found->readyTime = 0;
                }
                found->cooldownSeconds = cooldown;
                StoreName(found->name, sizeof found->name, name);
            }
        } else {
            // A new skill takes the first free place; when all 14 are taken, the record changes
            // nothing in the row.
            for (SkillEntry& e : entries[row]) {
                if (e.id != 0) continue;
                e = SkillEntry();
                e.id = id;
                e.targetMode = mode;
                e.cooldownSeconds = cooldown;
                if (extra > 0) e.pendingCooldown = CooldownMs(extra, cooldown);
                StoreName(e.name, sizeof e.name, name);
                e.icon = TheSkillIconCache().IconOf(id);
                break;
            }
        }
        dirty = 1;
        return;
    }
}

void LearnWnd::SetFamilyDescription(int32_t id, const char* text) {
    // Id 0 marks a free row, so without this test a text sent for id 0 would be written into each
    // free row.
    for (Row& row : rows)
        if (id != 0 && row.id == id) StoreName(row.description, sizeof row.description, text);
}

void LearnWnd::SetLearnText(int32_t id, const char* text) {
    for (Row& row : rows)
        if (id != 0 && row.id == id) StoreName(row.learnText, sizeof row.learnText, text);
    dirty = 1;
}

void LearnWnd::SetSkillDescription(int32_t id, const char* text) {
    for (auto& row : entries)
        for (SkillEntry& e : row)
            if (id != 0 && e.id == id) StoreName(e.description, sizeof e.description, text);
}

// Changes the level alone; a family set to level 0 keeps its row, its texts and its skills.
void LearnWnd::SetFamilyLevel(int32_t id, int32_t level) {
    for (Row& row : rows)
        if (id != 0 && row.id == id) row.level = level;
    dirty = 1;
}

// Costs are looked up for the current level, and both experience and money must cover them. The
// limit of 150 applies whatever the row's own maximum is. Without hero data both amounts count as
// 0.
bool LearnWnd::CanStudySelected() const {
    const int selected = families.Selected();
    if (selected < 0 || rows[selected].id == 0) return false;
    const int level = rows[selected].level;
    if (level >= kMaxLevel) return false;
    const int64_t experience = g_HeroData != nullptr ? g_HeroData->experience : 0;
    const int64_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    const SkillCostTable* costs = &context_.stores().skillCosts;
    return experience >= charwnd::ExperienceCost(costs, level) && money >= charwnd::MoneyCost(costs, level);
}

void LearnWnd::Study() {
    // Checked again here because the button's state is set in Draw and may lag behind the hero's
    // money or the selection. It also rules out an index of -1 in the next statement.
    if (!CanStudySelected()) return;
    SendLearnSkill(teacher, rows[families.Selected()].id);
}

// Maps a screen point to a grid cell of the selected family. The entry returned may still be a
// free one with id 0, so callers test the id; with null, place stays -1.
SkillEntry* LearnWnd::EntryAt(int px, int py, int* place) {
    const int wx = px - x, wy = py - y;
    *place = -1;
    if (wx < kLearnGridX || wx > kLearnGridRight || wy < kLearnGridY || wy > kLearnGridBottom) return nullptr;
    // Rejects the gaps between cells. At window point (70, 430) the offsets are 46 and 42, with
    // remainders 8 and 4, so the point lies inside column 1 of row 1, which is cell 7.
    if ((wx - kLearnGridX) % kLearnPitch >= kLearnCell || (wy - kLearnGridY) % kLearnPitch >= kLearnCell) return nullptr;
    const int cell = (wy - kLearnGridY) / kLearnPitch * 6 + (wx - kLearnGridX) / kLearnPitch;
    if (cell >= kPlaces || !families.HasSelection()) return nullptr;
    *place = cell;
    return &entries[families.Selected()][cell];
}

void LearnWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawText12(canvas, x + 39, y + 54, "职业", 0xFFFF8E);
    scroll.Draw(canvas, 0, 255);
    for (int i = families.Top(); i < families.VisibleEnd(); ++i) {
        const Row& row = rows[i];
        if (row.id <= 0) continue;
        const int ry = y + families.RowY(i);
        const bool chosen = i == families.Selected();
        wndkit::DrawText12(canvas, x + kLearnListX, ry, row.name, chosen ? 0x29AA31 : 0xFFFFFF);
        char levels[32];
        const int n = std::snprintf(levels, sizeof levels, "%d/%d", row.level, row.maxLevel);
        // The start moves left by four pixels for each character: "12/100" has six and starts at
        // 148 - 24 = 124.
        wndkit::DrawText12(canvas, x + 148 - 4 * n, ry + 2, levels, 0xFFFFFF);
        if (row.maxLevel > 0) {
            // Counts one level more than reached: level 49 of 100 gives 5000 / 100 = 50 percent,
            // and level 0 still shows 1. Levels above the maximum are held at 100. The 64-bit
            // product cannot overflow for a 32-bit level.
            int64_t percent = (int64_t{row.level} * 100 + 100) / row.maxLevel;
            if (percent > 99) percent = 100;
            if (percent < 0) percent = 1;
            gauge_.Draw(canvas, x + kLearnGaugeX, ry + 3, kLearnGaugeLength * percent / 100);
        }
        // The strip frames the gauge by two pixels, so a full gauge fills it.
        wndkit::DrawBar(canvas, x + kLearnGaugeX - kGaugeFrame, ry + 3 - kGaugeFrame, kLearnGaugeLength + 2 * kGaugeFrame,
                         kGaugeHeight + 2 * kGaugeFrame, 0x000084);
        if (chosen) DrawPicture(canvas, highlight_, x + 28, ry - 1);
    }
    if (const int selected = families.Selected(); selected >= 0 && rows[selected].id != 0) {
        const Row& row = rows[selected];
        // The cost lines and the button's state wait for the learning text. Until it arrives the
        // button keeps its former state, which is why Study checks for itself.
        if (DescriptionKnown(row.learnText)) {
            wndkit::DrawText12(canvas, x + 28, y + 229, row.learnText, 0xFFFFFF, 230);
            if (row.level >= kMaxLevel) {
                wndkit::DrawText12(canvas, x + 28, y + 295, "您的技能等级已满不需要学习了", 0xFFFFFF, 200);
                study->SetEnabled(false);
            } else {
                const bool payable = CanStudySelected();
                study->SetEnabled(payable);
                char text[96];
                std::snprintf(text, sizeof text, "当前等级为：%d 级", row.level);
                wndkit::DrawText12(canvas, x + 28, y + 297, text, 0xFFFFFF, 205);
                wndkit::DrawText12(canvas, x + 28, y + 312, "提升一级需要", 0xFFFFFF, 205);
                const SkillCostTable* costs = &context_.stores().skillCosts;
                std::snprintf(text, sizeof text, " %ld 点经验，%ld银", static_cast<long>(charwnd::ExperienceCost(costs, row.level)),
                              static_cast<long>(charwnd::MoneyCost(costs, row.level)));
                wndkit::DrawText12(canvas, x + 28, y + 327, text, payable ? 0xFFFFFF : 0xFF0000, 205);
            }
        }
        if (row.maxLevel > 0) {
            for (int p = 0; p < kPlaces; ++p) {
                const SkillEntry& e = entries[selected][p];
                // Free places and skills whose icon isn't available are skipped, but later places
                // keep their position in the grid.
                const TcbImage* icon = e.id != 0 ? TheSkillIconCache().Image(e.icon) : nullptr;
                if (icon == nullptr) continue;
                const int ix = x + kLearnGridX + kLearnPitch * (p % 6), iy = y + kLearnGridY + kLearnPitch * (p / 6);
                if (g_ClientConfig.debug != 0) {
                    // Testers read the ids off the grid.
                    char id[16];
                    std::snprintf(id, sizeof id, "%d", static_cast<int>(e.id));
                    wndkit::DrawText12(canvas, ix, iy + 40, id, 0xFF00FF);
                }
                DrawPicture(canvas, *icon, ix, iy, e.targetMode < 1 ? 100 : 255);
            }
        }
    }
    // The edit box is placed in screen coordinates, so it must follow the window at each draw.
    number.SetPos(x + 105, y + 325);
    number.Draw(canvas);
    buttons_.Draw(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int LearnWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point), wx = px - x, wy = py - y;
    if (scroll.OnLButtonDown(keyState, point)) {
        dirty = 1;
        return 1;
    }
    if (buttons_.Press(keyState, point) != nullptr) {
        dirty = 1;
        return 1;
    }
    // The list takes its whole area, so a press on an empty line neither selects nor starts a
    // drag.
    if (wx >= kLearnListX && wx <= kLearnListRight && wy >= kLearnListY && wy <= kLearnListBottom) {
        const int row = families.RowAt(wy);
        if (row >= 0 && rows[row].id > 0) {
            families.Select(row);
            // The text is requested while it is still empty, so clicking the family again before
            // the answer comes sends another request.
            if (rows[row].learnText[0] == 0) SendDescribeLearnableSkill(rows[row].id);
            dirty = 1;
        }
        return 1;
    }
    // The band beside and below the list swallows presses. Its limit of 333 lies beyond the
    // window's width of 276, so it spans the full width, and dragging works above and below it.
    if (wx < 333 && wy >= 80 && wy <= 287) return 1;
    SetDraggedWindow(this);
    return 0;
}

int LearnWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    scroll.OnLButtonUp(keyState, point);
    buttons_.Release(keyState, point);
    return 1;
}

int LearnWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right click on a button keeps the window open; anywhere else it closes it.
    if (buttons_.At(PackedX(point), PackedY(point)) != nullptr) return 1;
    Show(false);
    return 0;
}

int LearnWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (scroll.OnMouseMove(keyState, point)) {
        dirty = 1;
        return 1;
    }
    CancelUntargetedCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    int place = -1;
    if (SkillEntry* e = EntryAt(px, py, &place); e != nullptr && e->id > 0) {
        const int row = place / 6, column = place % 6;
        // Until the description is known, the tooltip shows the skill's name.
        ShowGameTooltip(DescriptionKnown(e->description) ? e->description : e->name,
                             x + 38 + 39 * column, y + 360 + 39 * row);
    }
    return 1;
}

// AskDescriptionIfDue decides from the text and the time whether to call back; the request for
// this entry's id goes out from that callback.
void LearnWnd::Describe(SkillEntry& e, std::time_t now) {
    AskDescriptionIfDue(e.description, sizeof e.description, now, [&e] { SendDescribePetSkill(e.id); });
}

int LearnWnd::OnHover(int px, int py) {
    int place = -1;
    SkillEntry* e = EntryAt(px, py, &place);
    if (e == nullptr || e->id <= 0) return 0;
    Describe(*e, CalendarTime());
    return 1;
}
