/*
 * Draws the ten shortcut slots, the page number and the bar's frame, repainting only parts whose
 * look has changed. For each part Draw runs Paint first with BarKey, which turns the draws into a
 * key and a rectangle, and again with BarCanvas when BeginKept cannot reuse the kept picture. The
 * cooldown functions turn clock readings into frames on a 147-step scale, which FreezeSprite maps
 * onto the animation loaded. Paint also changes state: it ends a highlight that has no skill under
 * it and empties slots whose skill is unknown.
 */
#include "game/shortcutbar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/appfonts.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "game/hudbuttons.h"
#include "game/inventorylinks.h"
#include "game/keptlooks.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/gamewindow.h"
#include "world/person.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlack = 0x000001;  // 0 would read as "no colour"

// Text with its black copy one pixel right and down, as DrawColorText14 draws them, kept
// by the slot for the next frame.
void ShadowText(WCanvas* canvas, KeptShadowedText& kept, int x, int y, const char* text, uint32_t colour) {
    if (g_AppFonts != nullptr) kept.Draw(canvas, g_AppFonts->Get(kAppFont14), x, y, text, colour, kBlack, 16, 16);
}

void DrawImage(WCanvas* canvas, const TcbImage* image, int x, int y, uint32_t alpha = 255) {
    if (image == nullptr || !image->IsLoaded()) return;
    DrawSpriteAlpha(canvas, image->sprite, x, y, alpha);
}

}  // namespace

FrameSprite* FreezeSprite(const TcaAnimation& freeze, int frame) {
    const int count = freeze.frameCount;
    // A negative frame, which ItemCooldownFrame returns for a cooldown without length, gives no
    // sprite, so DrawFreeze draws nothing.
    if (count <= 0 || frame < 0) return nullptr;
    // With 147 frames or more the step is the index itself. With 50 frames, step 130 gives 130 *
    // 50 / 147 = 44 and step 146 gives 49, the last one.
    int index = count >= ShortcutBar::kLastFrame + 1 ? frame : frame * count / (ShortcutBar::kLastFrame + 1);
    index = std::clamp(index, 0, count - 1);
    FrameSprite* f = freeze.Frame(index);
    return f != nullptr && f->IsValid() ? f : nullptr;
}

void DrawFreeze(WCanvas* canvas, const TcaAnimation& freeze, int frame, int x, int y, uint32_t alpha) {
    FrameSprite* f = FreezeSprite(freeze, frame);
    if (f == nullptr) return;
    f->SetUserData(alpha);
    canvas->SetPos(x, y)->Draw(f, kDrawAlpha);
}

// Example with total 10000 and 3 locked seconds: at 5500 ms left the last phase is 2500 ms away,
// so a white 3 shows with frame 4500 * 147 / 7000 = 94. At 1200 ms left a red 2 shows with frame
// 1800 * 147 / 3000 = 88.
CooldownOverlay SkillCooldownOverlay(uint32_t now, uint32_t total, uint32_t end, int32_t lockedSeconds) {
    CooldownOverlay o;
    if (total == 0 || end == 0) return o;
    const int64_t locked = static_cast<int64_t>(std::max(lockedSeconds, 0)) * 1000;
    // The unsigned difference read as signed stays right when the millisecond clock wraps between
    // now and end, as long as they lie less than about 24 days apart.
    const int64_t left = static_cast<int32_t>(end - now);  // ms to the end, wrap-safe
    if (left <= 0) return o;
    const int64_t lockStartLeft = left - locked;            // ms to the start of the last phase
    o.running = true;
    if (lockStartLeft > 0) {
        // Adding 1 after the division keeps the number from reaching 0 while the phase runs: 1 ms
        // left shows 1, and exactly 2000 ms shows 3.
        o.seconds = static_cast<int32_t>(lockStartLeft / 1000 + 1);
        o.colour = kWhite;
        const int64_t span = static_cast<int64_t>(total) - locked;
        const int64_t done = static_cast<int64_t>(total) - left;
        o.frame = span > 0 ? static_cast<int32_t>(done * 147 / span) : 0;
    } else {
        o.seconds = static_cast<int32_t>(left / 1000 + 1);
        o.colour = kRed;
        // The sweep starts again from frame 0 here, measured over the locked time alone.
        o.frame = locked > 0 ? static_cast<int32_t>((locked - left) * 147 / locked) : 0;
    }
    // An end further off than total makes done negative; the clamp holds such a sweep at frame 0.
    o.frame = std::clamp(o.frame, 0, ShortcutBar::kLastFrame);
    return o;
}

CooldownOverlay SkillCooldownOverlay(uint32_t now, const SkillEntry& e) {
    if (e.pendingCooldown == 0 || e.readyTime == 0) return {};
    return SkillCooldownOverlay(now, e.pendingCooldown, e.readyTime, e.cooldownSeconds);
}

int32_t ItemCooldownFrame(uint32_t elapsed, int32_t seconds, int32_t frames) {
    if (seconds <= 0 || frames <= 0) return -1;
    // Dividing by seconds first gives thousandths of the cooldown: 2500 ms of 5 s is 500, and 500
    // * 147 / 1000 is frame 73. Past the end the clamp keeps the last frame.
    const int64_t f = static_cast<int64_t>(elapsed) / seconds * frames / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(f, 0, frames - 1));
}

bool SkillUsable(const WinGame& game, const SkillEntry& e) {
    // A missing bag counts as holding no reagent, whereas missing hero data below skips the cost
    // test.
    if (e.reagent[0] != 0 && (!game.bag || game.bag->TotalCountByName(e.reagent) <= 0)) return false;
    if (g_HeroData != nullptr && (g_HeroData->spellPoints < e.secondCost || g_HeroData->mp < e.manaCost))
        return false;
    // Range is tested on each axis by itself, so the reach is a square: range 5 includes a target
    // 5 off in both x and y, but not one 6 off in x alone. Without a valid target only the two ids
    // below pass.
    if (e.targetMode == 3) {
        Person* target = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
        if (target != nullptr) {
            if (OwnPerson != nullptr &&
                (std::abs(target->x - OwnPerson->x) > e.range || std::abs(target->y - OwnPerson->y) > e.range))
                return false;
        } else if (e.id != 550140 && e.id != 5114) {
            return false;
        }
    }
    return true;
}

ShortcutBar::ShortcutBar() = default;
ShortcutBar::~ShortcutBar() = default;

// The pointer holds until a later call for an id not yet loaded finds 64 icons and empties the
// map, so fetch it anew for each draw.
const TcbImage* ShortcutBar::SkillIcon(int32_t skillId) {
    auto it = icons_.find(skillId);
    if (it != icons_.end()) return it->second.get();
    // The same pictures as the skill window's icons; the bar keeps only its own ten.
    if (icons_.size() >= 64) icons_.clear();
    auto image = std::make_unique<TcbImage>();
    char path[64];
    const bool pet = skillId == 570010 || skillId == 570020 || skillId == 570080;
    std::snprintf(path, sizeof path, pet ? "menu/pic/%04d.tcb" : "menu/pic/%d.tcb", skillId);
    // The fallback picture is stored under the skill's own id, so a file that fails to load is not
    // tried again each frame.
    if (image->Load(path) != 0 || !image->IsLoaded()) image->Load("menu/pic/01.tcb");
    return icons_.emplace(skillId, std::move(image)).first->second.get();
}

namespace {

// The bar's draws into a canvas.
struct BarCanvas {
    WCanvas* canvas;
    void Text(KeptShadowedText& kept, int x, int y, const char* text, uint32_t colour) {
        ShadowText(canvas, kept, x, y, text, colour);
    }
    void PageText(KeptText& kept, WFont* font, int x, int y, const char* text) {
        kept.Draw(canvas, font, x, y, text, kWhite, 0, 16, 16);
    }
    void Freeze(const TcaAnimation& freeze, int frame, int x, int y, uint32_t alpha) {
        DrawFreeze(canvas, freeze, frame, x, y, alpha);
    }
    void Frame(FrameSprite* f, int x, int y) { canvas->SetPos(x, y)->Draw(f, kDrawNormal); }
    void Image(const TcbImage* image, int x, int y) { DrawImage(canvas, image, x, y); }
    void Icon(const TcbImage& icon, int x, int y) { DrawIconCentred(canvas, icon, x, y); }
};

// The same draws named in the key a part of the bar is kept under, and the rectangle they
// reach.
struct BarKey : KeptLook {
    using KeptLook::KeptLook;
    using KeptLook::Image;
    void Text(KeptShadowedText&, int x, int y, const char* text, uint32_t colour) {
        KeptLook::Text(g_AppFonts != nullptr ? g_AppFonts->Get(kAppFont14) : nullptr, x, y, text, colour, 16);
    }
    void PageText(KeptText&, WFont* font, int x, int y, const char* text) { KeptLook::Text(font, x, y, text, kWhite, 16); }
    void Freeze(const TcaAnimation& freeze, int frame, int x, int y, uint32_t alpha) {
        // Keying the sprite rather than the step means that steps mapped to the same frame of a
        // short animation cause no repaint.
        Sprite(FreezeSprite(freeze, frame), x, y);
        key.Add(alpha);
    }
    void Frame(FrameSprite* f, int x, int y) { Sprite(f, x, y); }
    void Icon(const TcbImage& icon, int x, int y) {
        // Icon takes a centre point; the rectangle needs the top left corner.
        Image(&icon, x - icon.width / 2, y - icon.height / 2);
        key.Add(1);  // drawn plain, not as an image at full alpha
    }
};

}  // namespace

void ShortcutBar::Draw(WinGame& g, WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr) return;
    // One clock reading serves both passes; with two, the seconds could change between the key and
    // the picture kept under it.
    const uint32_t now = timeGetTime();
    const int slide = g.frame.skillBar.offset;
    // Each slot is kept apart, the bar's frame with the page number behind them: a slot
    // cooling down is drawn again alone.
    for (int k = 0; k <= 10; ++k) {
        // The slot's rectangle begins 2 pixels left of it because the highlight is drawn at x - 2.
        BarKey key = k < 10 ? BarKey(ox + SlotX(k) - 2, oy + slide + kSlotTop, kStep, kSlotBottom - kSlotTop)
                            : BarKey(ox + 781, oy + 559 + slide, 18, 18);
        Paint(g, key, k, ox, oy, now);
        // True means the kept picture served and the part is finished. Otherwise the draws up to
        // EndKept make the new one.
        if (canvas->BeginKept(kept_[k], key.key.Value(), key.x0, key.y0, key.x1 - key.x0, key.y1 - key.y0)) continue;
        BarCanvas draw{canvas};
        Paint(g, draw, k, ox, oy, now);
        canvas->EndKept(kept_[k]);
    }
}

// Anything that alters the look must go through paint in both passes: a draw made past it would be
// absent from the key, and the old picture would stay on screen.
template <typename Painter>
void ShortcutBar::Paint(WinGame& g, Painter& paint, int k, int ox, int oy, uint32_t now) {
    const int slide = g.frame.skillBar.offset;
    const int page = std::clamp(g.hudState.shortcutPage, 0, 3);
    char text[16];
    if (k == 10) {
        if (g_AppFonts != nullptr)
            paint.PageText(pageText_, g_AppFonts->Get(kAppFont14Bold), ox + 781, oy + 559 + slide, DecimalText(text, page + 1));
        // The frame is placed by its bottom edge at 590: a height of 50 puts its top at 540.
        paint.Image(g.hudButtons ? &g.hudButtons->barFrame : nullptr, ox + 368,
                    oy + 590 + slide - (g.hudButtons ? g.hudButtons->barFrame.height : 0));
        return;
    }

    // This stops the slots only; the frame and page number have returned above.
    if (g_ClientConfig.CheckMap != 0) return;
    SkillBook* skills = &g.skills;
    const bool checkUse = g_ClientConfig.local_action != 0;
    // The index runs over all pages: visible slot 4 of page 2 is 24.
    const int m = 10 * page + k;
    const int x = ox + SlotX(k), y = oy + slide;
    ShortcutSlot* s = skills->Shortcut(m);
    if (s == nullptr) return;
    SlotTexts& texts = slotTexts_[k];
    DecimalText(text, KeyLabel(k));
    if (g.cast.highlight != 0 && g.cast.highlightSlot == m) {
        if (!s->HoldsItem() && s->skillId > 0) {
            // Each picture lasts three steps of highlightFrame_, then the animation repeats.
            const int frames = g.hud.magicSelect.frameCount;
            if (FrameSprite* f = frames > 0 ? g.hud.magicSelect.Frame(highlightFrame_ / 3 % frames) : nullptr)
                paint.Frame(f, x - 2, y + 551);
        } else {
            // An item or an empty slot cannot carry the cast highlight, so it ends here.
            g.cast.highlight = 0;
            g.cast.highlightSlot = -1;
        }
    }
    if (s->HoldsItem()) {
        // The label is painted before the seconds because both are written into the same text
        // buffer.
        paint.Text(texts.key, x + 19, y + 572, text, kGreen);
        if (s->count > 1) {
            char count[16];
            paint.Text(texts.count, x, y + 548, DecimalText(count, s->count), kWhite);
        }
        const int bagSlot = s->position;
        if (g.bag && g.bag->HasCooldown(bagSlot)) {
            // The unsigned difference survives a wrap of the clock.
            const uint32_t elapsed = now - g.bag->GetCooldownStart(bagSlot);
            const int32_t seconds = g.bag->GetCooldownSeconds(bagSlot);
            const int64_t left = static_cast<int64_t>(seconds) * 1000 - elapsed;
            if (left > 0) {
                paint.Text(texts.seconds, x + 19, y + 554, DecimalText(text, static_cast<int>(left / 1000 + 1)),
                           kWhite);
            }
            paint.Freeze(g.hud.freeze, ItemCooldownFrame(elapsed, seconds, kLastFrame + 1), x, y + 554, 230);
        }
        // A bag icon's point is its centre, as in the bag and on the ground: it fills the slot.
        if (const TcbImage* icon = LoadItemBagIcon(s->picture); icon != nullptr) paint.Icon(*icon, x + 15, y + 568);
        return;
    }
    if (s->skillId <= 0 || s->position <= 0) return;
    SkillEntry* e = skills->ShortcutEntry(m);
    if (e == nullptr || e->id != s->skillId) {
        // The tables no longer know the skill: the slot empties, here and on the server.
        skills->ClearShortcut(m);
        // Keys are numbered from 1 here, slots from 0. Returning before any label or icon is
        // painted leaves the slot blank at once.
        ApplyHotkeyBinding(&g, m + 1, "0");
        ++cleared;
        return;
    }
    paint.Text(texts.key, x + 19, y + 572, text, kGreen);
    const bool usable = !checkUse || SkillUsable(g, *e);
    const CooldownOverlay o = SkillCooldownOverlay(now, *e);
    if (o.running) {
        paint.Text(texts.seconds, x + 1, y + 554, DecimalText(text, o.seconds), o.colour);
        paint.Freeze(g.hud.freeze, o.frame, x, y + 553, 255);
    } else if (!usable) {
        // Greying borrows one still frame of the sweep, and only when no cooldown runs, so the two
        // never overlap.
        paint.Freeze(g.hud.freeze, kGreyFrame, x, y + 553, 255);
    }
    paint.Image(SkillIcon(s->skillId), x, y + 553);
    // selectedShortcut also counts from 1 across the pages: slot 24 is selected by 25.
    if (m + 1 == g.hudState.selectedShortcut) paint.Image(&g.hud.shortcutSelect, x, y + 553);
}
