/*
 * Shows one pet's aptitudes, critical rate, lifespan and skill cells with running cooldowns. Fill
 * copies the numbers and the icon pointers out of the record and keeps the record itself, so the
 * numbers stand still until the next Fill or a direct write, while cooldowns and skill texts are
 * read live. StepFrame advances the cooldowns, Draw paints them, and OnMouseMove finds the cell
 * under the pointer for its tooltip. The record and its icons belong to others and must outlive
 * their use here.
 */
#include "wnd/character/petqualitywnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "game/shortcutbar.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "wnd/character/characterrequests.h"
#include "platform/clock.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "wnd/itemtext.h"
#include "model/petrecords.h"

namespace {

void Text(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int size = 12, bool bold = false) {
    if (canvas == nullptr || g_AppFonts == nullptr) return;
    if (size == 14) DrawColorText14(canvas, *g_AppFonts, x, y, text, colour, 0, bold);
    else DrawColorText12(canvas, *g_AppFonts, x, y, text, colour, 0, bold);
}

// x of a text centred in a band (12 or 14 pixel characters are half as wide per byte).
int Centred(int left, int band, const char* text, int size) {
    // Example: 8 bytes at size 12 are 8 * 12 / 2 = 48 pixels wide, so in a band of 108 the text
    // starts 30 pixels from its left edge.
    const int w = static_cast<int>(std::strlen(text)) * size / 2;
    return left + (band - w) / 2;
}

}  // namespace

PetQualityWnd::PetQualityWnd(const WindowContext& context) : GameWindowBase(0, 0, 250, 350), context_(context) {
    WindowPackScope pack("PetQuality");
    LoadWindowBackground(*this, back_, "menu/PetQuality/back.tcb");
    Reset(0);
}

PetQualityWnd::~PetQualityWnd() = default;

// Forgets the icons but not the record. The home place is taken from the first reset only, while
// it is still kUnplaced.
int PetQualityWnd::Reset(int) {
    shown = 0;
    x = y = 100;
    if (homeX == kUnplaced) {
        homeX = x;
        homeY = y;
    }
    for (const TcbImage*& icon : icons) icon = nullptr;
    dirty = 1;
    return 1;
}

void PetQualityWnd::Show(bool on) { ApplyShow(on, kSoundWindowOpen); }

// The icons are borrowed pointers into the record, so Fill has to run again after the pet's skills
// change. Null drops the record and the icons; the old numbers remain, but Draw prints them only
// for a record with a non-zero id.
void PetQualityWnd::Fill(PetRecord* pet) {
    record = pet;
    for (const TcbImage*& icon : icons) icon = nullptr;
    if (pet == nullptr) return;
    attack = pet->aptitudes.attack;
    defence = pet->aptitudes.defence;
    magicAttack = pet->aptitudes.magicAttack;
    magicDefence = pet->aptitudes.magicDefence;
    hp = pet->aptitudes.hp;
    mp = pet->aptitudes.mp;
    criticalRate = pet->criticalRate;
    lifespan = pet->aptitudes.lifespan;
    int n = 0;
    for (int k = 0; k < PetRecord::kSkills; ++k)
        if (pet->skills[k].skillId != 0) icons[n++] = pet->icons[k].get();
    dirty = 1;
}

// The pitch is wider than the cell, so the remainder test rejects points in the gaps. Example:
// (110, 300) lies 89 and 42 from the first cell; 89 / 44 is column 2 with 1 left over, 42 / 38 is
// row 1 with 4 left over, which gives cell 7. A wx of 60 is 39 into the first pitch, past the 35
// pixels of the cell, and gives -1.
int PetQualityWnd::CellAt(int wx, int wy) {
    if (wx < kCellX || wx > 231 || wy < kCellY || wy > 330) return -1;
    const int row = (wy - kCellY) / kPitchY, column = (wx - kCellX) / kPitchX;
    if ((wx - kCellX) % kPitchX >= kCellSize || (wy - kCellY) % kPitchY >= kCellSize || column > 4 || row > 1) return -1;
    return column + 5 * row;
}

// Works on the record's own skill blocks, so the progress is kept in the pet and not in this
// window.
void PetQualityWnd::StepFrame(uint32_t now) {
    if (record == nullptr || record->id == 0) return;
    for (PetSkillBlock& b : record->skills) AdvancePetCooldown(b, now);
}

void PetQualityWnd::Draw(WCanvas* canvas) {
    BeginBackground(canvas);
    // The canvas keeps what is drawn first in front: texts, numbers, icons, background.
    Text(canvas, Centred(x + 71, 108, "宠物资质", 12), y + 18, "宠物资质", 0xFFFFFF);
    Text(canvas, Centred(x + 19, 227, "宠物装备", 14), y + 145, "宠物装备", 0xFFFFFF, 14, true);
    Text(canvas, Centred(x + 19, 227, "宠物技能", 14), y + 227, "宠物技能", 0xFFFFFF, 14, true);
    if (record != nullptr && record->id != 0) {
        char line[32];
        struct Row {
            const char* label;
            int lx, ly, value;
        };
        const Row rows[] = {{"攻击资质", 15, 58, attack}, {"防御资质", 15, 77, defence},
                            {"体力资质", 15, 96, hp},     {"法力资质", 126, 58, mp},
                            {"法防资质", 126, 77, magicDefence}, {"法攻资质", 126, 96, magicAttack},
                            {"寿   命", 126, 116, lifespan}};
        for (const Row& r : rows) {
            Text(canvas, x + r.lx, y + r.ly, r.label, 0xFFFFFF);
            std::snprintf(line, sizeof line, "%d", r.value);
            // The values of the left column start 58 pixels after their labels, those of the right
            // column 60.
            Text(canvas, x + r.lx + (r.lx == 15 ? 58 : 60), y + r.ly, line, 0xFFFFFF);
        }
        Text(canvas, x + 15, y + 116, "暴   击", 0xFFFFFF);
        std::snprintf(line, sizeof line, "%2.2f %%", criticalRate * 0.01);
        Text(canvas, x + 73, y + 116, line, 0xFFFFFF);

        const uint32_t now = timeGetTime();
        for (int k = 0; k < PetRecord::kSkills; ++k) {
            const PetSkillBlock& b = record->skills[k];
            int seconds = 0, frame = 0;
            // A skill for which PetCooldownFace returns false gets neither number nor freeze
            // picture.
            if (!PetCooldownFace(b, now, &seconds, &frame)) continue;
            const int cx = x + kCellX + kPitchX * (k % 5), cy = y + kCellY + kPitchY * (k / 5);
            std::snprintf(line, sizeof line, "%d", seconds);
            // The red number is drawn before its black copy one pixel down and right, so the copy
            // lies behind it as a shadow. The freeze picture follows, and the icons come after it,
            // which puts them at the back.
            Text(canvas, cx, cy + 3, line, 0xFF0000, 14);
            Text(canvas, cx + 1, cy + 4, line, 0x000000, 14);
            if (const HudImages* hud = context_.character().HudPictures(); canvas != nullptr && hud != nullptr)
                DrawFreeze(canvas, hud->freeze, std::min(frame, 146), cx, cy, 255);
        }
        for (int k = 0; k < 10; ++k)
            if (icons[k] != nullptr && icons[k]->IsLoaded())
                DrawPicture(canvas, *icons[k], x + kCellX + kPitchX * (k % 5), y + kCellY + kPitchY * (k / 5));
    }
    if (back_.IsLoaded()) DrawPicture(canvas, back_, x, y);
    EndBackground(canvas);
}

int PetQualityWnd::OnLButtonDown(uint32_t, PackedPoint) {
    SetDraggedWindow(this);
    return 1;
}

int PetQualityWnd::OnLButtonUp(uint32_t, PackedPoint) { return 1; }

int PetQualityWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

int PetQualityWnd::OnMouseMove(uint32_t, PackedPoint point) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    // Reports 0 without a record; with one the result is 1, whether or not a cell is hit.
    if (record == nullptr) return 0;
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    const int cell = CellAt(wx, wy);
    if (cell < 0) return 1;
    PetSkillBlock& b = record->skills[cell];
    if (b.skillId <= 0) return 1;
    const int32_t skill = b.skillId;
    // The skill id is copied into the lambda, so the request doesn't depend on the block. Until
    // the description is known the tooltip shows the name with an empty second line.
    AskDescriptionIfDue(b.text, sizeof b.text, CalendarTime(), [skill] { SendDescribePetSkill(skill); });
    char tip[600];
    std::snprintf(tip, sizeof tip, "%s\n%s", b.name, DescriptionKnown(b.text) ? b.text : "");
    ShowGameTooltip(tip, x + 18 + 40 * (cell % 5), y + 232 + 41 * (cell / 5));
    return 1;
}
