/*
 * Draws the status panels that lie over the game view: hero, state icons, target, party, pet and
 * map line. The small helpers at the top skip whatever did not load, so the panels draw with few
 * checks of their own. The party and hero panels are painted through a template that runs first
 * with a key painter, which names every draw, and then with a canvas painter only when no kept
 * picture answers that key. Values that move with time are stepped before painting, so both runs
 * see the same state. The canvas draws front first, which is why texts and bars come before the
 * frames they lie on.
 */
#include "game/hudpanels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/keptlooks.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/persondraw.h"

namespace {

// Each worth is three of the next, so dividing from the largest down leaves at most two icons each
// of 9, 3 and 1; only the count of 27s can grow.
constexpr int kRankWorth[4] = {27, 9, 3, 1};

// An image that did not load draws nothing, so callers pass their pictures without testing them.
void DrawAt(WCanvas* canvas, const TcbImage& image, int x, int y, int alpha = 255) {
    if (!image.IsLoaded()) return;
    if (alpha >= 255) {
        canvas->SetPos(x, y)->Draw(&image.sprite, kDrawNormal);
    } else {
        const_cast<WSprite&>(image.sprite).SetUserData(static_cast<uint32_t>(alpha));
        canvas->SetPos(x, y)->Draw(&image.sprite, kDrawAlpha);
    }
}

// Accepts null because CutBar and CutInto return null for a bar that is not loaded.
void DrawBitmapAt(WCanvas* canvas, const WBitmap* bitmap, int x, int y) {
    if (bitmap != nullptr && bitmap->IsValid()) canvas->SetPos(x, y)->Draw(bitmap, kDrawNormal);
}

// A 12-px text; with shadow, its black copy one pixel right and down goes first. Drawn
// plain: without an escape in it, the same picture as a kept text's, which the place keeps
// for the next frame when it is given one.
void Text12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, bool shadow,
            KeptShadowedText* kept = nullptr) {
    if (g_AppFonts == nullptr || text[0] == 0) return;
    // 27 is the escape character: a text holding one takes the colour text path below even when
    // the caller gave a place to keep it.
    if (kept != nullptr && std::strchr(text, 27) == nullptr) {
        WFont* font = g_AppFonts->Get(kAppFont12);
        if (shadow)
            kept->Draw(canvas, font, x, y, text, colour, 0x000001, 14, 0);
        else
            kept->text.Draw(canvas, font, x, y, text, colour, 0, 14, 0);
        return;
    }
    // The canvas draws front first: the black copy goes after the text to lie behind it.
    DrawColorTextWith(canvas, g_AppFonts->Get(kAppFont12), x, y, text, colour, 0, 14, 0, true);
    if (shadow) DrawColorTextWith(canvas, g_AppFonts->Get(kAppFont12), x + 1, y + 1, text, 0x000001, 0, 14, 0, true);
}

// Counts bytes, not characters. The centring sums give each byte 7 pixels, so a double-byte
// character takes 14.
int TextLength(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

// Takes as many of the largest worth as fit and carries the rest on. A value of 50 gives one 27
// (23 left), two 9s (5 left), one 3 (2 left) and two 1s: counts {1, 2, 1, 2}, 6 icons.
int RankIconCounts(int32_t value, int counts[4]) {
    int total = 0;
    int32_t left = value;
    for (int i = 0; i < 4; ++i) {
        counts[i] = left > 0 ? left / kRankWorth[i] : 0;
        left -= counts[i] * kRankWorth[i];
        total += counts[i];
    }
    return total;
}

// The 15 pixels must match the step DrawLevelIcons uses between icons; a value of 50 has 6 icons
// and is 90 pixels wide.
int RankIconsWidth(int32_t value) {
    int counts[4];
    return value > 0 ? 15 * RankIconCounts(value, counts) : 0;
}

namespace {

// The pictures of every state icon cache (main thread only, as the caches are).
size_t g_stateIconBytes = 0;
// One budget covers every cache together, the small and big pictures alike, because they all add
// to the same byte total.
size_t g_stateIconBudget = kStateIconBudget;

}  // namespace

size_t StateIconBytes() { return g_stateIconBytes; }

// Takes effect at the next load: pictures already held stay, even when their total is above the
// new budget.
void SetStateIconBudget(size_t bytes) { g_stateIconBudget = bytes; }

// Each entry counts as its picture's current bufferLength in the total, so taking that away here
// keeps the total true for the caches that live on.
StateIconCache::~StateIconCache() {
    for (const Entry& e : small_) g_stateIconBytes -= e.picture.bufferLength;
    for (const Entry& e : big_) g_stateIconBytes -= e.picture.bufferLength;
}

// Loads on demand. A type whose state id is 0 returns null and leaves its entry as it was, with
// the picture still counted in the total.
const TcbImage* StateIconCache::Get(int typeIndex, bool big) {
    if (typeIndex < 0 || typeIndex >= kTypes) return nullptr;
    const int32_t stateId = StateTypes().IdOf(typeIndex);
    Entry& e = big ? big_[typeIndex] : small_[typeIndex];
    if (stateId == 0) return nullptr;
    // The id is stored before loading and stays after a failure or a refusal, so a missing picture
    // is not read from disk again every frame. Only a change of id tries again.
    if (e.stateId != stateId) {
        e.stateId = stateId;
        // The old picture's bytes leave the total before Load replaces it; afterwards its length
        // could no longer be known.
        g_stateIconBytes -= e.picture.bufferLength;
        char path[64];
        std::snprintf(path, sizeof path, big ? "menu/pic/state/big/%04d.tcb" : "menu/pic/state/small/%04d.tcb", stateId);
        if (e.picture.Load(path) != 0 || !e.picture.IsLoaded())
            e.picture.Load(big ? "menu/pic/state/def_big.tcb" : "menu/pic/state/def_small.tcb");
        // The size is known only after reading, so the budget is tested here. With 1,000,000 bytes
        // held and a budget of 1,048,576, a picture of 60,000 would make 1,060,000 and is freed.
        if (g_stateIconBytes + e.picture.bufferLength > g_stateIconBudget) e.picture.Free();
        g_stateIconBytes += e.picture.bufferLength;
    }
    return e.picture.IsLoaded() ? &e.picture : nullptr;
}

const TcbImage* StateIconCache::Small(int typeIndex) { return Get(typeIndex, false); }
const TcbImage* StateIconCache::Big(int typeIndex) { return Get(typeIndex, true); }

// Refreshes only the slots of this person's states; the others keep what earlier calls left. The
// table is shared, so fetch it again for each person drawn. Its pointers lead into this cache and
// must not outlive it.
const WObject* const* StateIconCache::SmallTable(const Person& person) {
    for (int i = 0; i < std::min(person.stateCount, static_cast<int32_t>(Person::kStates)); ++i) {
        const int t = person.states[i].typeIndex;
        if (t < 0 || t >= kTypes) continue;
        const TcbImage* image = Small(t);
        table_[t] = image != nullptr ? &image->sprite : nullptr;
    }
    return table_;
}

void HudPanels::Load() {
    heroStatus[0].Load("menu/main/hero_status.tcb");
    heroStatus[1].Load("menu/main/hero_status2.tcb");
    lockStatus.Load("menu/main/lock_status.tcb");
    lockNpcStatus.Load("menu/main/lock_npc_status.tcb");
    teamStatus.Load("menu/main/team_status.tcb");
    teamStatus2.Load("menu/main/team_status2.tcb");
    teamPetStatus.Load("menu/main/team_pet_status.tcb");
    myPetStatus.Load("menu/main/my_pet_status.tcb");
    heroExpStatus.Load("menu/main/hero_exp_status.tcb");
    shinePoint.Load("menu/main/shine_point.tcb");
    leaderMark.Load("menu/main/leadermark.tcb");
    expandButton.Load("menu/main/team_open.tcb");
    collapseButton.Load("menu/main/team_close.tcb");
    char path[64];
    // Picture n belongs to profession n + 1, as PaintParty looks it up with job - 1.
    for (int n = 0; n < 5; ++n) {
        std::snprintf(path, sizeof path, "menu/main/occupation/big/%d.tcb", n);
        occupations[n].Load(path);
    }
}

// The angle grows as HP falls, so a loss shows slowly at 1 a step and a gain at 4. The max stops
// the fall at the target: 10 toward 7 gives 7, not 6.
int32_t HudPanels::StepGaugeAngle(int32_t shown, int32_t target) {
    if (shown < target) return shown + 1;
    if (shown > target) return std::max(shown - 4, target);
    return shown;
}

// Full HP gives 0 and no HP gives 360; 30 of 120 gives 360 - 90 = 270. The product is made in 64
// bits because hp * 360 passes the 32-bit range from about 6 million HP.
int32_t HudPanels::GaugeTargetAngle(int32_t hp, int32_t max) {
    if (max <= 0 || hp < 0 || hp > max) return -1;
    return 360 - static_cast<int32_t>(static_cast<int64_t>(hp) * 360 / max);
}

// The order of the tests matters: an unknown maximum shows a full bar even when the value is 0.
// Otherwise 30 of 120 on a bar 80 wide gives 20.
int HudPanels::CutWidth(int full, int32_t value, int32_t max) {
    if (max <= 0 || value >= max) return full;
    if (value <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(full) * value / max);
}

namespace {

// The bar's pixels with the alpha of the columns from width on cleared.
void CutPixels(const WAlphaBitmap& full, WAlphaBitmap& out, int width) {
    // Both bitmaps must have the same size, since out is written by the size of full with no test.
    // CutBar and CutInto create their copies to match.
    const int w = full.GetW(), h = full.GetH();
    // Colours are copied whole, two bytes a pixel. Only the alpha hides the cut part, so the
    // result keeps the full bar's size.
    std::memcpy(out.Pixels(), full.Pixels(), static_cast<size_t>(w) * h * 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out.Alpha()[y * w + x] = x < width ? full.Alpha()[y * w + x] : 0;
    }
}

}  // namespace

// There is one working copy per bar, so a call with another width overwrites the last cut. Bars
// drawn at several widths in a frame go through CutInto instead.
WAlphaBitmap* HudPanels::CutBar(HudImages& hud, int b, int width) {
    HudImages::Bar& bar = hud.bars[b];
    if (!bar.loaded || !bar.full.IsValid()) return nullptr;
    const int w = bar.full.GetW(), h = bar.full.GetH();
    width = std::clamp(width, 0, w);
    // A newly created copy holds no cut yet, so the made flag is dropped to force one below.
    if (!bar.work.IsValid() || bar.work.GetW() != w || bar.work.GetH() != h) {
        bar.work.Create(w, h);
        cutMade_[b] = false;
    }
    // The flag is needed beside the width because cutWidth_ starts at 0, which is also a real
    // width for an empty bar.
    if (!cutMade_[b] || cutWidth_[b] != width) {
        CutPixels(bar.full, bar.work, width);
        cutWidth_[b] = width;
        cutMade_[b] = true;
    }
    return &bar.work;
}

// Works like CutBar but keeps its state in the caller's copy. The width of -1 marks a copy not yet
// cut, as it can never equal a width clamped to 0 or more.
WAlphaBitmap* HudPanels::CutInto(const HudImages::Bar& bar, CutCopy& copy, int width) {
    if (!bar.loaded || !bar.full.IsValid()) return nullptr;
    const int w = bar.full.GetW(), h = bar.full.GetH();
    width = std::clamp(width, 0, w);
    if (!copy.bitmap.IsValid() || copy.bitmap.GetW() != w || copy.bitmap.GetH() != h) {
        copy.bitmap.Create(w, h);
        copy.width = -1;
    }
    // The address of the source's alpha is part of the test, so a bar whose pixels now lie
    // elsewhere is cut again at the same width.
    if (copy.width != width || copy.source != bar.full.Alpha()) {
        CutPixels(bar.full, copy.bitmap, width);
        copy.width = width;
        copy.source = bar.full.Alpha();
    }
    return &copy.bitmap;
}

void HudPanels::DrawLevelIcons(WCanvas* canvas, HudImages& hud, int32_t value, int x, int y, bool fullRedraw) {
    if (canvas == nullptr) return;
    // Handled before the value is tested, so a rank that dropped to 0 still marks the canvas
    // changed and its old icons can go.
    if (rankChanged || fullRedraw) canvas->Change();
    rankChanged = 0;
    int counts[4];
    if (value <= 0 || RankIconCounts(value, counts) == 0) return;
    // The pen runs on across the four kinds: for 50, the 27 stands at x, the 9s at x + 15 and x +
    // 30, the 3 at x + 45 and the 1s at x + 60 and x + 75.
    int pen = x;
    for (int i = 0; i < 4; ++i) {
        const TcbImage& icon = hud.rankIcons[3 - i];  // rankIcons hold level01, 03, 09, 27
        for (int n = 0; n < counts[i]; ++n, pen += 15) DrawAt(canvas, icon, pen, y);
    }
}

void HudPanels::DrawHeroStates(WCanvas* canvas, int ox, int oy, Person& hero, HeroData& data, uint32_t now) {
    // stateSeconds_ is indexed by a state's place in the person's list, so both sizes must agree.
    static_assert(Person::kStates == kHeroStates);
    heroIconsDrawn = 0;
    int inRow[2] = {0, 0};
    // The index moves on only at the end of the body: after a removal the same place is looked at
    // again, against the new count. With no canvas the states are still timed and removed.
    for (int i = 0; i < hero.stateCount && i < Person::kStates;) {
        PersonStateRecord& s = hero.states[i];
        // The state whose type is data.stateIndex has no clock: it ends when its seconds reach 0,
        // while the others end at a time.
        const bool counted = s.typeIndex == data.stateIndex;
        // An endTime of 0 means the clock has not started, so the seconds count from the first
        // call that sees the state.
        if (!counted && s.endTime == 0) s.endTime = now + static_cast<uint32_t>(s.seconds) * 1000u;
        // The signed difference stays right when the 32-bit millisecond clock wraps: an end of
        // 0x00000100 seen at 0xFFFFFF00 leaves 512 ms, not a state long past.
        const bool ended = counted ? s.seconds == 0 : static_cast<int32_t>(s.endTime - now) <= 0;
        if (ended) {
            // Forgotten together with its state; otherwise a later state of this type would be
            // treated as the counted one and get no clock.
            if (counted) data.stateIndex = -1;
            hero.RemoveState(i);
            continue;
        }
        const TcbImage* icon = stateIcons.Big(s.typeIndex);
        if (icon != nullptr && canvas != nullptr) {
            const int row = s.topRow ? 1 : 0;
            // Only a state with a picture takes a place in its row, so missing pictures leave no
            // gap. A blinked-out icon still takes its place, so its neighbours do not jump.
            const int x = ox + 145 + 24 * inRow[row]++, y = oy + (row == 0 ? 27 : 2);
            bool hidden = false;
            char digits[16];
            if (counted && data.vipFlag != 0 && data.stateStack != 0)
                Text12(canvas, x + 15, y + 10, DecimalText(digits, data.stateStack), 0x00FF00, true, &stateStack_);
            if (!counted) {
                // Whole seconds rounded down, shown with 1 added. With 8500 ms left this is 8: the
                // text is a red 9 and the icon blinks. With 9500 ms it is a green 10 and steady.
                // From 998 up no digits are drawn.
                const int32_t left = static_cast<int32_t>(s.endTime - now) / 1000;
                if (left < 998)
                    Text12(canvas, x, y + 10, DecimalText(digits, left + 1), left + 1 > 9 ? 0x00FF00 : 0xFF0000, true,
                           &stateSeconds_[i]);
                // Only the icon blinks; its digits are already drawn and stay visible.
                hidden = left + 1 <= 9 && blink > 11;
            }
            if (!hidden) {
                DrawAt(canvas, *icon, x, y);
                ++heroIconsDrawn;
            }
            // Moves once for every icon placed, hidden ones too, so the pace follows their number.
            // A single icon in its last seconds is hidden for 12 calls out of 24.
            blink = (blink + 1) % 24;
        }
        ++i;
    }
}

void HudPanels::TargetNameText(char* out, size_t size, const Person& target) {
    if (target.charname[0] == ' ') {
        CopyGbkText(out, size, target.title[0] != 0 ? target.title : "——");
        return;
    }
    CopyGbkText(out, size, target.charname);
    const bool creature = target.iFlag == 2 && target.cType > 128;
    if (creature) {
        // Double-byte characters never hold '(' as their second byte in the names the
        // server sends; the cut still walks whole characters.
        size_t cut = std::strlen(out);
        // Keeps the place of the last '(' seen: "Wolf(a)(b)" becomes "Wolf(a)". With none, cut
        // stays at the length and the name is whole. A byte of 0x80 or more skips its partner too,
        // unless the text ends there.
        for (size_t i = 0; out[i] != 0;) {
            if (out[i] == '(') cut = i;
            i += static_cast<uint8_t>(out[i]) >= 0x80 && out[i + 1] != 0 ? 2 : 1;
        }
        out[cut] = 0;
    }
}

void HudPanels::DrawTarget(WCanvas* canvas, int ox, int oy, HudImages& hud, bool fullRedraw) {
    Person* target = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
    if (canvas == nullptr || target == nullptr) return;
    // Marks a change on every tenth call that has a target; the count stands still while nothing
    // is selected.
    if (++targetRepaint > 9 || fullRedraw) {
        targetRepaint = 0;
        canvas->Change();
    }
    char name[40];
    TargetNameText(name, sizeof name, *target);
    // Centres the name in 103 pixels: 6 bytes take 42, so it starts (103 - 42) / 2 = 30 pixels in.
    Text12(canvas, ox + 366 + (103 - 7 * TextLength(name)) / 2, oy + 3, name, 0xFFFFFF, false, &targetName_);
    const bool npc = target->cloth == 99 && target->cType == 128;
    if (!npc) {
        const int full = hud.bars[HudImages::kLockPersonHp].full.GetW();
        // Life is on a scale of 0 to 50 here, so 25 fills half the bar. The clamp keeps values
        // outside the scale within the picture.
        DrawBitmapAt(canvas, CutBar(hud, HudImages::kLockPersonHp, full * std::clamp(target->life, 0, 50) / 50), ox + 366, oy + 20);
    }
    // Comes after the name and the bar so that the frame lies behind them.
    DrawAt(canvas, npc ? lockNpcStatus : lockStatus, ox + 357, oy);
    DrawStateIcons(canvas, *target, ox + 357 + lockStatus.width, oy, 18, 19, stateIcons.SmallTable(*target), StateIconCache::kTypes);
    DrawLevelIcons(canvas, hud, target->rankValue, ox + 357, oy + 30, fullRedraw);
}

// The party rows' draws into a canvas.
struct HudPanels::PartyCanvas {
    // PaintParty uses this painter and PartyKey through the same calls. A call added here needs
    // its twin there, and whatever alters its picture must go into the key, or a stale kept
    // picture would be shown.
    HudPanels& panels;
    HudImages& hud;
    WCanvas* canvas;
    void Image(const TcbImage& image, int x, int y) { DrawAt(canvas, image, x, y); }
    void States(const Person& p, int x, int y) {
        DrawStateIcons(canvas, p, x, y, 18, 19, panels.stateIcons.SmallTable(p), StateIconCache::kTypes);
    }
    void Gauge(int slot, int32_t shown, int x, int y) {
        HudImages::Bar& source = hud.bars[HudImages::kTeamRoundHp];
        if (!source.loaded) return;
        WAlphaBitmap& gauge = panels.partyGauges_[slot];
        // The stored value is one more than the angle. It starts at 0 and a shown angle is at
        // least 0, so the first gauge of every slot is always built.
        if (panels.partyGaugeAngle_[slot] != shown + 1 || !gauge.IsValid()) {
            if (!gauge.IsValid() || gauge.GetW() != source.full.GetW()) gauge.Create(source.full.GetW(), source.full.GetH());
            GreySweepBitmap(&gauge, &source.full, shown + 1);
            panels.partyGaugeAngle_[slot] = shown + 1;
            canvas->Change();
        }
        DrawBitmapAt(canvas, &gauge, x, y);
    }
    void Name(int slot, int x, int y, const char* name) { Text12(canvas, x, y, name, 0xFFFFFF, false, &panels.partyNames_[slot]); }
    void Cut(int bar, CutCopy& copy, int width, int x, int y) { DrawBitmapAt(canvas, CutInto(hud.bars[bar], copy, width), x, y); }
};

// The same draws named in the key the rows are kept under, and how far right they reach.
struct HudPanels::PartyKey : KeptLook {
    // Has the same member names as PartyCanvas, because PaintParty reads hud through its painter
    // to learn the bars' full widths.
    HudPanels& panels;
    HudImages& hud;
    PartyKey(HudPanels& p, HudImages& h) : panels(p), hud(h) {}
    void Image(const TcbImage& image, int x, int y) { KeptLook::Image(&image, x, y); }
    void States(const Person& p, int x, int y) {
        PlaceStateIcons(p, x, y, 18, 19, [&](int type, int ix, int iy) {
            const TcbImage* icon = type >= 0 && type < StateIconCache::kTypes ? panels.stateIcons.Small(type) : nullptr;
            if (icon == nullptr) return false;
            KeptLook::Image(icon, ix, iy);
            return true;
        });
    }
    void Gauge(int slot, int32_t shown, int x, int y) {
        const HudImages::Bar& source = hud.bars[HudImages::kTeamRoundHp];
        // The loaded flag and the pixel address are in the key, so a bar picture that arrives
        // later makes a new key and the rows are drawn again.
        key.Add(slot).Add(shown).Add(x).Add(y).Add(source.loaded).Add(source.full.Alpha());
        Reach(x, y, source.full.GetW(), source.full.GetH());
    }
    void Name(int, int x, int y, const char* name) {
        // Font, colour and line height repeat those PartyCanvas::Name draws with and must be
        // changed together with them.
        KeptLook::Text(g_AppFonts != nullptr ? g_AppFonts->Get(kAppFont12) : nullptr, x, y, name, 0xFFFFFF, 14);
    }
    void Cut(int bar, CutCopy&, int width, int x, int y) {
        key.Add(bar).Add(width).Add(x).Add(y).Add(hud.bars[bar].loaded).Add(hud.bars[bar].full.Alpha());
        // The reach is the full bar rather than the cut width, since the cut bitmap keeps the full
        // size and is only transparent past the width.
        Reach(x, y, hud.bars[bar].full.GetW(), hud.bars[bar].full.GetH());
    }
};

// Works in three steps: find the members' persons, step the gauges, then paint, first into a key
// and after that onto the canvas if needed.
void HudPanels::DrawParty(WCanvas* canvas, int ox, int oy, HudImages& hud, TeamRoster& roster, int32_t ownPlayer,
                          int viewBottom) {
    partyRowsDrawn = 0;
    if (canvas == nullptr || !partySwitch) return;
    static_assert(TeamRoster::kSlots == kPartyRows);
    const PartyRowLayout rows = LayoutPartyRows(roster, ownPlayer);
    // The members in view, found in one walk of the person table (the first slot holding
    // each): a walk for every row touched every person six times a frame.
    Person* inView[kPartyRows] = {};
    int sought = 0;
    // Counts the rows in view so that the walk below can stop as soon as each has its person. A
    // member who is not in the table costs a walk to its end.
    for (int k = 0; k < rows.count && k < kPartyRows; ++k)
        if (rows.rowY[k] + kPartyRowTop < viewBottom) ++sought;
    for (int t = 0; t < kPersonTableSize && sought > 0; ++t) {
        Person* p = PersonTable[t];
        if (p == nullptr || p->id == -1) continue;
        for (int k = 0; k < rows.count && k < kPartyRows; ++k) {
            if (inView[k] == nullptr && rows.rowY[k] + kPartyRowTop < viewBottom &&
                p->real_id == roster.memberId[rows.slots[k]]) {
                inView[k] = p;
                --sought;
            }
        }
    }
    // A compact row's round gauge steps toward its target, shown or not.
    int32_t gauges[kPartyRows];
    // Stepped here and not in PaintParty, which may run twice a frame: the gauge would move twice
    // and the key would not match the picture. An entry of -1 means the row draws no gauge.
    for (int k = 0; k < rows.count && k < kPartyRows; ++k) {
        const int slot = rows.slots[k];
        gauges[k] = -1;
        if (const int32_t target = GaugeTargetAngle(roster.gauge[slot], roster.gaugeMax[slot]);
            roster.displayMode[slot] == 0 && target >= 0) {
            gauges[k] = StepGaugeAngle(roster.shownAngle[slot], target);
            roster.shownAngle[slot] = gauges[k];
            roster.targetAngle[slot] = target;
        }
    }
    PartyKey key(*this, hud);
    const int drawn = PaintParty(key, ox, oy, roster, rows, inView, gauges, viewBottom);
    partyRowsDrawn = drawn;
    if (drawn == 0 || key.Empty()) return;
    // The kept rectangle ends at the view's bottom even when the last row reaches past it.
    const int bottom = std::min(key.y1, oy + viewBottom);
    // True means the kept picture served and nothing is left to draw. After false the rows are
    // painted and EndKept must close the recording.
    if (canvas->BeginKept(partyKept_, key.key.Value(), key.x0, key.y0, key.x1 - key.x0, bottom - key.y0)) return;
    PartyCanvas draw{*this, hud, canvas};
    PaintParty(draw, ox, oy, roster, rows, inView, gauges, viewBottom);
    canvas->EndKept(partyKept_);
}

// Runs once for the key and perhaps again for the canvas, so it must change nothing that affects
// its own output. Within a row the order is front to back.
template <typename Painter>
int HudPanels::PaintParty(Painter& paint, int ox, int oy, const TeamRoster& roster, const PartyRowLayout& rows,
                          Person* const* inView, const int32_t* gauges, int viewBottom) {
    int drawn = 0;
    for (int k = 0; k < rows.count && k < kPartyRows; ++k) {
        const int slot = rows.slots[k];
        const int y = oy + rows.rowY[k], x0 = ox;
        // kPartyRowTop is -9, the height the occupation picture rises above its row. With a bottom
        // of 600 a row at 608 is still drawn and one at 609 is not.
        if (rows.rowY[k] + kPartyRowTop >= viewBottom) continue;
        if (slot == 0) paint.Image(leaderMark, x0 + 14, y + 4);
        if (const int32_t job = roster.profession[slot]; job > 0 && job <= 5) paint.Image(occupations[job - 1], x0 + 22, y - 9);
        if (Person* p = inView[k]) paint.States(*p, x0 + 37, y + 33);
        const int32_t model = roster.model[slot];
        // Models below 10000 are looked up with 10000 added, so 25 and 10025 give the same
        // portrait.
        if (const TcbImage* portrait = smallPortraits.Get(model < 10000 ? model + 10000 : model, 0, partyPortraits_[slot]))
            paint.Image(*portrait, x0 + 5, y + 5);
        // The button's y already holds the row's y, so the draws below add oy to it and not the
        // row's own y.
        const WidgetRect& button = RowButton(roster, slot, rows.rowY[k]).rect;
        if (roster.displayMode[slot] == 0) {
            paint.Image(expandButton, x0 + button.x, oy + button.y);
            if (gauges[k] >= 0) paint.Gauge(slot, gauges[k], x0 + 2, y + 2);
            paint.Image(teamStatus, x0, y);
        } else {
            char name[20];
            CopyGbkText(name, sizeof name, roster.name[slot]);
            paint.Name(slot, x0 + 40 + (67 - 7 * TextLength(name)) / 2, y + 15, name);
            // CutWidth gives a full bar for a maximum of 0, so without this test a member with no
            // known gauge would look unhurt.
            if (roster.gaugeMax[slot] > 0) {
                const int full = paint.hud.bars[HudImages::kTeamHp].full.GetW();
                paint.Cut(HudImages::kTeamHp, partyHpCuts_[slot], CutWidth(full, roster.gauge[slot], roster.gaugeMax[slot]),
                          x0 + 35, y + 5);
            }
            paint.Image(teamStatus2, x0, y);
            if (roster.petId[slot] > 0) {
                if (roster.petGaugeMax[slot] > 0) {
                    const int full = paint.hud.bars[HudImages::kPetHp].full.GetW();
                    paint.Cut(HudImages::kPetHp, partyPetCuts_[slot],
                              CutWidth(full, roster.petGauge[slot], roster.petGaugeMax[slot]), x0 + 112, y + 26);
                }
                paint.Image(teamPetStatus, x0 + 108, y + 1);
            }
            paint.Image(collapseButton, x0 + button.x, oy + button.y);
        }
        ++drawn;
    }
    return drawn;
}

// Made on first use and then kept, so hover and press states last between frames; only place and
// size are set anew on each call. Each display mode has its own button, so toggling a row does not
// carry one button's state to the other.
StateButton& HudPanels::RowButton(const TeamRoster& roster, int slot, int rowY) {
    slot = std::clamp(slot, 0, kPartyRows - 1);
    const int mode = roster.displayMode[slot] == 0 ? 0 : 1;
    std::unique_ptr<StateButton>& b = rowButtons_[slot][mode];
    const TcbImage& image = mode == 0 ? expandButton : collapseButton;
    if (!b) b = std::make_unique<StateButton>(nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0);
    // A compact row's button stands right of its frame. A full row's stands at 110, or at 134 to
    // clear the pet frame.
    const int x = mode == 0 ? teamStatus.width : roster.petId[slot] > 0 ? 134 : 110;
    b->SetPos(x, rowY + 10);
    b->rect.width = image.width;
    b->rect.height = image.height;
    return *b;
}

void HudPanels::LeaveRowButtons(const StateButton* hovered) {
    // Buttons that RowButton has not made yet are null. With hovered null, every button above the
    // normal state is left.
    for (auto& row : rowButtons_)
        for (auto& b : row)
            if (b && b.get() != hovered && b->state > kButtonNormal) b->OnMouseLeave(0, 0);
}

void HudPanels::ReleaseRowButtons() {
    for (auto& row : rowButtons_)
        for (auto& b : row)
            if (b && b->state == kButtonPressed) b->OnMouseUp(0, 0);
}

void HudPanels::DrawPetPanel(WCanvas* canvas, int ox, int oy, HudImages& hud, const HeroData& data,
                             const std::function<bool(int32_t, int32_t[4])>& gauges, bool fullRedraw) {
    petBarsDrawn = 0;
    if (canvas == nullptr || data.petCount <= 0) return;
    // Stands before the test of the selected pet, so a full redraw marks the canvas even when no
    // pet bars follow.
    if (fullRedraw) canvas->Change();
    if (data.selectedPet == -1 || data.selectedPet == 99) return;
    const int px = ox + petPanelX, py = oy + petPanelY;
    static_assert(HeroData::kPets == kPets);
    for (int i = 0; i < kPets; ++i) {
        const SummonedPetEntry& pet = data.pets[i];
        // The gauges live with the character sheet's pet records.
        int32_t g[4] = {0, 0, 0, 0};
        // An empty std::function throws when called, so gauges is tested first. A pet the callback
        // does not know is skipped.
        if (pet.id == 0 || !gauges || !gauges(pet.id, g)) continue;
        const int hpFull = hud.bars[HudImages::kMyPetHp].full.GetW(), mpFull = hud.bars[HudImages::kMyPetMp].full.GetW();
        DrawBitmapAt(canvas, CutInto(hud.bars[HudImages::kMyPetHp], petHpCuts_[i], CutWidth(hpFull, g[0], g[1])), px + 38, py + 2);
        DrawBitmapAt(canvas, CutInto(hud.bars[HudImages::kMyPetMp], petMpCuts_[i], CutWidth(mpFull, g[2], g[3])), px + 38, py + 12);
        DrawBitmapAt(canvas, CutBar(hud, HudImages::kMyPetExp, hud.bars[HudImages::kMyPetExp].full.GetW()), px + 38, py + 21);
        DrawAt(canvas, myPetStatus, px, py);
        ++petBarsDrawn;
    }
}

namespace {

// The area whose name the map line shows: the hero's cell's, the last one outside 1..20.
int MapLineArea(const GameMap* map, const Person* hero) {
    // Area ids count from 1 and names from 0: id 5 gives 4. Id 0 or 21 falls outside and gives 19,
    // as does a missing map or hero.
    int area = 19;
    if (map != nullptr && hero != nullptr) {
        area = map->GetAreaId(hero->x, hero->y) - 1;
        if (area < 0 || area > 19) area = 19;
    }
    return area;
}

}  // namespace

void HudPanels::MapNameText(char* out, size_t size, const HeroData& data, const GameMap* map, const Person* hero) {
    const int area = MapLineArea(map, hero);
    char mapName[20], areaName[GameMap::kAreaNameBytes + 1];
    CopyGbkText(mapName, sizeof mapName, data.mapName);
    CopyGbkText(areaName, sizeof areaName, map != nullptr ? map->areaNames[area] : "");
    char line[160];
    // At most 19 + 1 + 100 bytes, so line never overflows; the cut to the caller's size is left to
    // CopyGbkText, which works on whole characters.
    std::snprintf(line, sizeof line, "%s:%s", mapName, areaName);
    CopyGbkText(out, size, line);
}

void HudPanels::DrawMapName(WCanvas* canvas, int ox, int oy, const HeroData& data, const GameMap* map, const Person* hero,
                            bool minimapShown) {
    if (canvas == nullptr) return;
    // The line is made again only when the bytes it is made from change: the map's name,
    // and the area's name or its absence.
    const char* areaName = map != nullptr ? map->areaNames[MapLineArea(map, hero)] : nullptr;
    static_assert(sizeof mapLineKey_.mapName == sizeof data.mapName);
    static_assert(sizeof mapLineKey_.areaName == GameMap::kAreaNameBytes);
    // The made flag comes first because a key still all zeros would match an empty map name. A
    // hero walking within one area changes none of these bytes, so the line is kept.
    if (!mapLineKey_.made || std::memcmp(mapLineKey_.mapName, data.mapName, sizeof data.mapName) != 0 ||
        mapLineKey_.hasArea != (areaName != nullptr) ||
        (areaName != nullptr && std::memcmp(mapLineKey_.areaName, areaName, GameMap::kAreaNameBytes) != 0)) {
        MapNameText(mapLineKey_.line, sizeof mapLineKey_.line, data, map, hero);
        std::memcpy(mapLineKey_.mapName, data.mapName, sizeof data.mapName);
        mapLineKey_.hasArea = areaName != nullptr;
        if (areaName != nullptr) std::memcpy(mapLineKey_.areaName, areaName, GameMap::kAreaNameBytes);
        mapLineKey_.made = true;
    }
    Text12(canvas, ox + 678, oy + 5, mapLineKey_.line, 0xFFFFFF, true, &mapLine_);
    if (minimapShown && hero != nullptr && g_AppFonts != nullptr) {
        // The flag is needed because 0, 0 is also a cell, and equals the starting values. For 5
        // and 120 the text is "X:  5 Y:120".
        if (!cellMade_ || cellX_ != hero->end_x || cellY_ != hero->end_y) {
            std::snprintf(cellText_, sizeof cellText_, "X:%3d Y:%3d", hero->end_x, hero->end_y);
            cellX_ = hero->end_x, cellY_ = hero->end_y;
            cellMade_ = true;
        }
        WFont* font = g_AppFonts->Get(kAppFont12);
        // The coloured text goes first to lie in front of its two black copies, one below and one
        // below to the right.
        cell_[0].Draw(canvas, font, ox + 730, oy + 5, cellText_, 0x58FDFF, 0, 14, 0);
        cell_[1].Draw(canvas, font, ox + 731, oy + 6, cellText_, 0x000001, 0, 14, 0);
        cell_[2].Draw(canvas, font, ox + 730, oy + 6, cellText_, 0x000001, 0, 14, 0);
    }
}

void HudPanels::StepHeroPanel(const HudImages& hud, const HeroData& data) {
    // Runs 0 to 5, and DrawHeroPanel marks a change at 0, so every sixth step repaints the panel.
    heroRepaint = (heroRepaint + 1) % 6;
    // Cleared before the early return, so a gauge that is not shown leaves no old movement behind.
    heroGaugeMoved_ = false;
    const int32_t target = GaugeTargetAngle(data.hp, data.maxHp);
    if (heroPanelMode != 1 || target < 0 || !hud.bars[HudImages::kYuanqiBack].loaded) return;
    heroTargetAngle = target;
    const int32_t shown = StepGaugeAngle(heroShownAngle, target);
    heroGaugeMoved_ = shown != heroShownAngle;
    heroShownAngle = shown;
}

// The hero panel's draws into a canvas.
struct HudPanels::HeroCanvas {
    // The hero panel's counterpart of PartyCanvas, under the same rule: each draw here needs its
    // match in HeroKey.
    HudPanels& panels;
    HudImages& hud;
    WCanvas* canvas;
    void Text(KeptShadowedText& kept, int x, int y, const char* text) { Text12(canvas, x, y, text, 0xFFFFFF, true, &kept); }
    void Image(const TcbImage& image, int x, int y) { DrawAt(canvas, image, x, y); }
    void Bar(int bar, int width, int x, int y) { DrawBitmapAt(canvas, panels.CutBar(hud, bar, width), x, y); }
    void Gauge(int32_t shown, int x, int y) {
        HudImages::Bar& round = hud.bars[HudImages::kYuanqiBack];
        // The angle plus one is remembered, as for the party gauges, and the grey sweep is made
        // again only when it differs.
        if (panels.heroGaugeAngle_ != shown + 1 || !panels.heroGauge_.IsValid()) {
            if (!panels.heroGauge_.IsValid()) panels.heroGauge_.Create(round.full.GetW(), round.full.GetH());
            GreySweepBitmap(&panels.heroGauge_, &round.full, shown + 1);
            panels.heroGaugeAngle_ = shown + 1;
        }
        panels.heroGauge_.SetUserData(255);
        canvas->SetPos(x, y)->Draw(&panels.heroGauge_, kDrawAlpha);
    }
};

// The same draws named in the key a part of the panel is kept under, and the rectangle
// they reach.
struct HudPanels::HeroKey : KeptLook {
    HudImages& hud;
    explicit HeroKey(HudImages& h) : hud(h) {}
    void Text(KeptShadowedText&, int x, int y, const char* text) {
        KeptLook::Text(g_AppFonts != nullptr ? g_AppFonts->Get(kAppFont12) : nullptr, x, y, text, 0xFFFFFF, 14);
    }
    void Image(const TcbImage& image, int x, int y) { KeptLook::Image(&image, x, y); }
    void Bar(int bar, int width, int x, int y) {
        const HudImages::Bar& b = hud.bars[bar];
        // Width, place and pixel address together decide the bar's picture; leaving one out would
        // let an old bar stand in for a new one.
        key.Add(bar).Add(width).Add(x).Add(y).Add(b.loaded).Add(b.full.Alpha());
        if (b.loaded) Reach(x, y, b.full.GetW(), b.full.GetH());
    }
    // Has no test of the loaded flag because PaintHeroPanel asks for the gauge only when its
    // picture is loaded.
    void Gauge(int32_t shown, int x, int y) {
        const HudImages::Bar& round = hud.bars[HudImages::kYuanqiBack];
        key.Add(shown).Add(x).Add(y).Add(round.full.Alpha());
        Reach(x, y, round.full.GetW(), round.full.GetH());
    }
};

void HudPanels::DrawHeroPanel(WCanvas* canvas, int ox, int oy, HudImages& hud, const HeroData& data, Person* hero,
                              const int barWidth[3], bool fullRedraw) {
    if (canvas == nullptr) return;
    // The panel sets the change flag for its own draws; the caller's value is saved here and
    // joined back in after the parts, so an earlier change is not lost.
    const int32_t changed = canvas->changeFlag;
    if (heroRepaint == 0 || fullRedraw)
        canvas->Change();
    else
        canvas->UnChange();
    if (heroGaugeMoved_ && heroPanelMode == 1 && GaugeTargetAngle(data.hp, data.maxHp) >= 0 &&
        hud.bars[HudImages::kYuanqiBack].loaded)
        canvas->Change();
    // The panel at the top left and the experience bar along the bottom, kept apart.
    for (int part = 0; part < 2; ++part) {
        HeroKey key(hud);
        PaintHeroPanel(key, part, ox, oy, hud, data, hero, barWidth);
        if (key.Empty()) continue;
        if (canvas->BeginKept(heroKept_[part], key.key.Value(), key.x0, key.y0, key.x1 - key.x0, key.y1 - key.y0)) continue;
        HeroCanvas draw{*this, hud, canvas};
        PaintHeroPanel(draw, part, ox, oy, hud, data, hero, barWidth);
        canvas->EndKept(heroKept_[part]);
    }
    canvas->SetChange(changed | canvas->changeFlag);
    // Outside the kept parts, because the rank icons mark their own changes through rankChanged.
    if (hero != nullptr) DrawLevelIcons(canvas, hud, hero->rankValue, ox + 92, oy + 52, fullRedraw);
}

template <typename Painter>
void HudPanels::PaintHeroPanel(Painter& paint, int part, int ox, int oy, const HudImages& hud, const HeroData& data,
                               const Person* hero, const int barWidth[3]) {
    if (part == 1) {
        paint.Image(heroExpStatus, ox + 5, oy + 589);
        // Sits at the bar's moving end: with a width of 100 the bar covers ox + 5 to ox + 104 and
        // the shine starts at ox + 98.
        paint.Image(shinePoint, ox + barWidth[2] - 2, oy + 589);
        paint.Bar(HudImages::kHeroExp, barWidth[2], ox + 5, oy + 589);
        return;
    }
    char name[20];
    CopyGbkText(name, sizeof name, data.name);
    paint.Text(heroName_, ox + 59 + (71 - 7 * TextLength(name)) / 2, oy + 8, name);
    char level[16];
    DecimalText(level, data.level);
    paint.Text(heroLevel_, ox + 58 + (23 - 7 * TextLength(level)) / 2, oy + 50, level);
    if (data.partyFlag) paint.Image(leaderMark, ox + 1, oy);
    paint.Bar(HudImages::kHeroHp, barWidth[0], ox + 61, oy + 26);
    paint.Bar(HudImages::kHeroMp, barWidth[1], ox + 60, oy + 40);
    if (hero != nullptr) {
        // A mount from 1 to 1999 replaces the cloth portrait: mount 12 looks up 10012.
        const int32_t model = hero->mount >= 1 && hero->mount <= 1999 ? 10000 + hero->mount : hero->cloth;
        if (const TcbImage* portrait = bigPortraits.Get(model, 0, heroPortrait_)) paint.Image(*portrait, ox + 6, oy + 8);
    }
    const int32_t target = GaugeTargetAngle(data.hp, data.maxHp);
    // The same conditions as in StepHeroPanel, so the gauge shows only while its angle is being
    // stepped.
    if (heroPanelMode == 1 && target >= 0 && hud.bars[HudImages::kYuanqiBack].loaded) paint.Gauge(heroShownAngle, ox + 1, oy + 5);
    paint.Image(heroStatus[heroPanelMode == 1 ? 1 : 0], ox, oy);
}
