/*
 * Draws a read-only panel with one pet's name, points, combat ranges, attributes and experience
 * beside a figure of it. Take stores the record and the figure as plain pointers, and Draw reads
 * through both each time, so their owner must keep them alive while the panel holds them. Take
 * doesn't open the window; Show does, and hiding drops the record again. With no record, or one
 * with id 0, Draw leaves out the texts and the figure.
 */
#include "wnd/character/petexchangewnd.h"

#include <cstdio>
#include <cstring>

#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "model/petrecords.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "wnd/wndcolours.h"
#include "world/persondraw.h"
#include "world/person.h"

namespace {

void Text12(WCanvas* canvas, int x, int y, const char* text) {
    if (canvas != nullptr && g_AppFonts != nullptr) DrawColorText12(canvas, *g_AppFonts, x, y, text, wndkit::kWhite, 0, false);
}

}  // namespace

PetExchangeWnd::PetExchangeWnd(const WindowContext& context) : GameWindowBase(0, 0, 250, 345), context_(context) {
    WindowPackScope pack("exchange");
    LoadWindowBackground(*this, back_, "menu/exchange/petexchangeback.tcb");
    Reset(0);
}

PetExchangeWnd::~PetExchangeWnd() = default;

// The home place is stored only while it is still kUnplaced, so a later reset moves the window
// back to 330, 100 but leaves a home that was already set.
int PetExchangeWnd::Reset(int) {
    shown = 0;
    record = nullptr;
    preview = nullptr;
    x = 330;
    y = 100;
    if (homeX == kUnplaced) {
        homeX = x;
        homeY = y;
    }
    dirty = 1;
    return 1;
}

void PetExchangeWnd::Show(bool on) {
    // Cleared before ApplyShow, so a hidden panel holds no pointer to a record its owner may drop.
    // The figure pointer stays, but Draw uses it only together with a record.
    if (!on) record = nullptr;
    ApplyShow(on, kSoundWindowOpen);
}

void PetExchangeWnd::Take(const PetRecord* pet, Person* figure) {
    record = pet;
    preview = figure;
    dirty = 1;
}

void PetExchangeWnd::Draw(WCanvas* canvas) {
    BeginBackground(canvas);
    // Front first: the texts and the figure, then the background.
    if (record != nullptr && record->id != 0) {
        const PetRecord& p = *record;
        char line[64];
        // Counts 6 pixels per byte and never reads past the name field. A name of 8 bytes is 48
        // wide, so in the band of 112 it starts (112 - 48) / 2 = 32 pixels in, at x + 101.
        const int nameWidth = static_cast<int>(strnlen(p.name, sizeof p.name)) * 6;
        Text12(canvas, x + 69 + (112 - nameWidth) / 2, y + 18, p.name);
        Text12(canvas, x + 22, y + 62, "生命");
        std::snprintf(line, sizeof line, "%d / %d", p.hp, p.hpMax);
        Text12(canvas, x + 82, y + 62, line);
        Text12(canvas, x + 22, y + 81, "法力");
        std::snprintf(line, sizeof line, "%d / %d", p.mp, p.mpMax);
        Text12(canvas, x + 82, y + 81, line);
        struct Range {
            const char* label;
            int32_t low, high;
        };
        const Range ranges[4] = {{"物理", p.attackMin, p.attackMax},
                                 {"物防", p.defenceMin, p.defenceMax},
                                 {"法攻", p.magicAttackMin, p.magicAttackMax},
                                 {"法防", p.magicDefenceMin, p.magicDefenceMax}};
        for (int k = 0; k < 4; ++k) {
            Text12(canvas, x + 22, y + 100 + 19 * k, ranges[k].label);
            std::snprintf(line, sizeof line, "%d - %d", ranges[k].low, ranges[k].high);
            Text12(canvas, x + 82, y + 100 + 19 * k, line);
        }
        Text12(canvas, x + 22, y + 176, "躲闪");
        std::snprintf(line, sizeof line, "%d", p.dodge);
        Text12(canvas, x + 82, y + 176, line);
        Text12(canvas, x + 22, y + 195, "暴击");
        // The rate is kept in hundredths of a percent: 1250 prints as "12.50 %".
        std::snprintf(line, sizeof line, "%2.2f %%", p.criticalRate * 0.01);
        Text12(canvas, x + 82, y + 195, line);
        // The panel's own labels: 智力 shows as "敏捷:".
        struct Value {
            const char* label;
            int32_t value;
        };
        const Value left[4] = {{"等级:", p.level}, {"精神:", p.spirit}, {"耐力:", p.endurance}, {"点数:", p.freePoints}};
        const Value right[4] = {{"体质:", p.constitution}, {"力量:", p.strength}, {"敏捷:", p.intellect},
                                {"忠诚:", p.loyalty}};
        for (int k = 0; k < 4; ++k) {
            std::snprintf(line, sizeof line, "%s%d", left[k].label, left[k].value);
            Text12(canvas, x + 26, y + 223 + 24 * k, line);
            std::snprintf(line, sizeof line, "%s%d", right[k].label, right[k].value);
            Text12(canvas, x + 136, y + 223 + 24 * k, line);
        }
        std::snprintf(line, sizeof line, "%s%d / %d", "经验", p.experience, p.nextExperience);
        Text12(canvas, x + 21, y + 319, line);
        // A figure whose cloth is 0 has not been dressed and is left out.
        if (preview != nullptr && preview->cloth != 0) DrawPersonAt(canvas, *preview, x + kPreviewX, y + kPreviewY);
    }
    // Drawn last, because what is drawn first stays in front; moved up, it would cover the texts.
    if (back_.IsLoaded()) DrawPicture(canvas, back_, x, y);
    EndBackground(canvas);
}

int PetExchangeWnd::OnLButtonDown(uint32_t, PackedPoint) {
    SetDraggedWindow(this);
    return 0;
}

int PetExchangeWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

int PetExchangeWnd::OnMouseMove(uint32_t, PackedPoint) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    return 1;
}
