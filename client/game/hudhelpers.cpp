/*
 * Holds the calculations behind several HUD parts: the grey sweep, the portrait caches, the party
 * and pet hit tests, and the ground-target rectangle. A portrait request goes from the caller's
 * memo to the live list, then to the pictures kept aside, and only then to the pack. All caches
 * share one byte count, so a picture must be added when read and taken off before it goes. Both
 * party hit tests use the same row layout, and drawing the target rectangle also refreshes the
 * highlight of the persons in it.
 */
#include "game/hudhelpers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "world/person.h"
#include "world/personaction.h"

// 360 stays 360, which greys the whole picture, while 720 becomes 0 and greys nothing. For
// negative angles -1 gives 359 and -360 gives 0; adding 1 before the negation keeps the lowest int
// from overflowing.
int NormaliseSweepAngle(int angle) {
    if (angle < 0) return 359 - ((-(angle + 1)) % 360);
    if (angle > 360) return angle % 360;
    return angle;
}

namespace {

// The smallest channel becomes the grey level, so the result is never brighter than the source.
// Green has 6 bits, hence the doubling: (20, 30, 10) becomes (10, 20, 10).
uint16_t GreyPixel(uint16_t p) {
    const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    const int v = std::min({r, g, b}) & 31;
    return static_cast<uint16_t>((v << 11) | ((2 * v) << 5) | v);
}

}  // namespace

void GreySweepBitmap(WAlphaBitmap* target, const WBitmap* source, int angle, int /*flag*/) {
    if (target == nullptr || source == nullptr || !target->IsValid() || !source->IsValid()) return;
    // Only the area common to both bitmaps is handled, while each keeps its own row stride, so
    // differing sizes do not shear the copy.
    const int w = std::min(target->GetW(), source->GetW()), h = std::min(target->GetH(), source->GetH());
    const int tw = target->GetW();
    const int sw = source->GetW();
    const auto* alphaSource = dynamic_cast<const WAlphaBitmap*>(source);
    for (int y = 0; y < h; ++y) {
        std::memcpy(target->Pixels() + y * tw, source->Pixels() + y * sw, static_cast<size_t>(w) * 2);
        // A source without alpha leaves the target's own alpha in place, and that then decides
        // which pixels may grey.
        if (alphaSource != nullptr) std::memcpy(target->Alpha() + y * tw, alphaSource->Alpha() + y * sw, static_cast<size_t>(w));
    }
    const int a = NormaliseSweepAngle(angle);
    // 135 degrees gives whole 1 and rest 45: quadrant 0 greys entirely and quadrant 1 up to its
    // diagonal. 360 gives whole 4, which lies past every quadrant.
    const int whole = a / 90;
    const int rest = a % 90;
    // tan of the wedge's angle in 1/1024 steps; the wedge lies in quadrant `whole`.
    const int64_t tan1024 = rest != 0 ? static_cast<int64_t>(std::lround(std::tan(rest * 3.14159265358979 / 180.0) * 1024.0)) : 0;
    const int cx = w / 2, cy = h / 2;
    uint16_t* pixels = target->Pixels();
    const uint8_t* alpha = target->Alpha();
    // Quadrants 0 top-right, 1 bottom-right, 2 bottom-left, 3 top-left, swept in that order:
    // those before `whole` grey whole; in quadrant `whole` a pixel greys when it lies inside
    // the wedge, `along` counting from 1 along the edge the sweep starts from and `across`
    // from 0 away from that edge.
    for (int y = 0; y < h; ++y) {
        const bool top = y < cy;
        for (int x = 0; x < w; ++x) {
            const int at = y * tw + x;
            if (alpha[at] == 0) continue;
            int q, along, across;
            if (x >= cx) {
                if (top) q = 0, along = cy - y, across = x - cx;
                else q = 1, along = x - cx + 1, across = y - cy;
            } else {
                if (top) q = 3, along = cx - x, across = cy - 1 - y;
                else q = 2, along = y - cy + 1, across = cx - 1 - x;
            }
            // Compares across / along with the tangent without dividing. At 45 degrees tan1024 is
            // 1024, so a pixel greys when across < along. The products are 64-bit because the
            // tangent grows steeply towards 90 degrees.
            const bool grey = q < whole || (q == whole && rest != 0 &&
                                            static_cast<int64_t>(across) * 1024 < static_cast<int64_t>(along) * tan1024);
            if (grey) pixels[at] = GreyPixel(pixels[at]);
        }
    }
}

namespace {

// The pictures of every portrait cache (main thread only, as the caches are).
size_t g_portraitBytes = 0;
size_t g_portraitBudget = kPortraitBudget;

}  // namespace

size_t PortraitBytes() { return g_portraitBytes; }

void SetPortraitBudget(size_t bytes) { g_portraitBudget = bytes; }

// An entry whose picture was moved out holds null and takes nothing off, so its bytes stay counted
// with the new holder.
void PortraitCache::Forget(const Entry& e) {
    if (e.picture != nullptr) g_portraitBytes -= e.picture->bufferLength;
}

void PortraitCache::Clear() {
    for (const Entry& e : entries_) Forget(e);
    for (const Entry& e : keptAside_) Forget(e);
    entries_.clear();
    keptAside_.clear();
    // Memos hold bare pointers to the pictures just destroyed; the new number makes them miss.
    changes_ = NextChange();
}

// The budget spans all caches, but only this cache's pictures can be dropped here, so a small
// picture may be refused because others hold the bytes. A refused entry stays in the list without
// its picture, and asking again is a hit that gives null, not another read.
void PortraitCache::KeepWithinBudget() {
    while (g_portraitBytes > g_portraitBudget && !keptAside_.empty()) {
        Forget(keptAside_.front());
        keptAside_.pop_front();
    }
    // What is left over is refused: the model shows no portrait rather than growing the cache.
    if (g_portraitBytes > g_portraitBudget && !entries_.empty()) {
        Forget(entries_.back());
        entries_.back().picture->Free();
    }
}

// Starts at 1 because 0 marks an empty memo. Relaxed order is enough, as only the uniqueness of
// the number matters.
uint64_t PortraitCache::NextChange() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A null answer is noted too, so a portrait that cannot be shown also skips the search next time.
const TcbImage* PortraitCache::Get(int32_t model, int32_t npcId, Memo& memo) {
    if (memo.changes == changes_ && memo.model == model && (model != 99 || memo.npcId == npcId)) return memo.shown;
    const TcbImage* shown = Get(model, npcId);
    memo.changes = changes_;
    memo.model = model;
    memo.npcId = npcId;
    memo.shown = shown;
    return shown;
}

const TcbImage* PortraitCache::Get(int32_t model, int32_t npcId) {
    // The NPC id counts only for model 99; other models share one entry whatever id is passed.
    const auto same = [&](const Entry& e) { return e.model == model && (model != 99 || e.npcId == npcId); };
    const auto shown = [](const Entry& e) { return e.picture->IsLoaded() ? e.picture.get() : nullptr; };
    if (auto hit = std::find_if(entries_.begin(), entries_.end(), same); hit != entries_.end()) return shown(*hit);
    // Renewed before anything moves, since a miss may destroy a picture that some memo still
    // points to.
    changes_ = NextChange();
    ++loads_;
    // Taken back before the oldest entry is set aside: with the list full, setting aside
    // first would drop the oldest kept picture, which may be this one.
    Entry e;
    if (auto kept = std::find_if(keptAside_.begin(), keptAside_.end(), same); kept != keptAside_.end()) {
        e = std::move(*kept);
        keptAside_.erase(kept);
    }
    // Makes room first, so the list holds at most kEntries after the push. The evicted picture
    // moves aside with its bytes still counted, and they come off only when it drops out of that
    // list as well.
    if (entries_.size() > kEntries - 1) {
        keptAside_.push_back(std::move(entries_.front()));
        entries_.pop_front();
        if (keptAside_.size() > kKeptAside) {
            Forget(keptAside_.front());
            keptAside_.pop_front();
        }
    }
    // A returning picture was counted when it was read, so neither the bytes nor reads_ change.
    if (e.picture != nullptr) {
        entries_.push_back(std::move(e));
        return shown(entries_.back());
    }
    e.model = model;
    e.npcId = npcId;
    e.picture = std::make_unique<TcbImage>();
    char path[64];
    const bool big = size_ == kBig;
    if (model == 99) {
        std::snprintf(path, sizeof path, big ? "menu/pic/portrait/big/npc/%04d.tcb" : "menu/pic/portrait/Small/npc/%04d.tcb", npcId);
        e.picture->Load(path);
    } else {
        std::snprintf(path, sizeof path, big ? "menu/pic/portrait/big/%d.tcb" : "menu/pic/portrait/Small/%d.tcb", model);
        if (e.picture->Load(path) != 0 || !e.picture->IsLoaded())
            e.picture->Load(big ? "menu/pic/portrait/big/default.tcb" : "menu/pic/portrait/Small/npc/8112.tcb");
    }
    ++reads_;
    g_portraitBytes += e.picture->bufferLength;
    entries_.push_back(std::move(e));
    KeepWithinBudget();
    return shown(entries_.back());
}

// Rows close up over the skipped own player: with that player in slot 1 of three, slots 0 and 2
// get y 85 and 152. Callers must map a row back through `slots`.
PartyRowLayout LayoutPartyRows(const TeamRoster& roster, int32_t ownPlayer) {
    PartyRowLayout layout;
    for (int slot = 0; slot < TeamRoster::kSlots; ++slot) {
        const int32_t id = roster.memberId[slot];
        if (id == 0) break;
        if (id == ownPlayer) continue;
        layout.slots[layout.count] = slot;
        layout.rowY[layout.count] = PartyRowLayout::kFirstRowY + PartyRowLayout::kRowStep * layout.count;
        ++layout.count;
    }
    return layout;
}

int PartyRowAt(const TeamRoster& roster, int32_t ownPlayer, int x, int y) {
    const PartyRowLayout rows = LayoutPartyRows(roster, ownPlayer);
    for (int k = 0; k < rows.count; ++k) {
        // Mode 1 is the wide row. Both borders count, so row 0 covers y 85 to 122 and the gap down
        // to 151 hits nothing.
        const int right = roster.displayMode[rows.slots[k]] == 1 ? 110 : 38;
        if (x >= 0 && x <= right && y >= rows.rowY[k] && y <= rows.rowY[k] + 37) return rows.slots[k];
    }
    return -1;
}

int PartyRowIconAt(const TeamRoster& roster, int32_t ownPlayer, int x, int y) {
    const PartyRowLayout rows = LayoutPartyRows(roster, ownPlayer);
    for (int k = 0; k < rows.count; ++k) {
        const int slot = rows.slots[k];
        if (roster.displayMode[slot] != 1 || roster.petId[slot] <= 0) continue;
        // x 108 to 110 also lies in the wide row of PartyRowAt, so there both tests can hit and
        // the caller's order decides.
        if (x >= 108 && x <= 130 && y >= rows.rowY[k] && y <= rows.rowY[k] + 30) return slot;
    }
    return -1;
}

int PetIconAt(const HeroData& hero, int panelX, int panelY, int x, int y) {
    if (hero.petCount <= 0 || hero.selectedPet == -1 || hero.selectedPet == 99) return -1;
    const int left = panelX + 5, top = panelY + 5;
    if (x < left || x > left + 33 || y < top || y > top + 31) return -1;
    // Walking up to the selection, rather than indexing with it, gives -1 for a selection past the
    // first empty entry or outside the array.
    for (int i = 0; i < HeroData::kPets; ++i) {
        if (hero.pets[i].id == 0) break;
        if (i == hero.selectedPet) return hero.pets[i].id;
    }
    return -1;
}

namespace {

// The selected target and the hovered person are left out, so their highlight is neither set nor
// cleared here.
bool Highlightable(const Person* p, const Person* target, const Person* hovered) {
    return p != nullptr && p->id != -1 && p != target && p != hovered;
}

}  // namespace

void HighlightTargetArea(const TargetArea& area, bool clearAll) {
    const Person* target = SelectedTarget.Get();
    const Person* hovered = TheHeroView().hovered.Get();
    const int xmin = std::min(area.x1, area.x2), xmax = std::max(area.x1, area.x2);
    const int ymin = std::min(area.y1, area.y2), ymax = std::max(area.y1, area.y2);
    for (Person* p : PersonTable) {
        if (!Highlightable(p, target, hovered)) continue;
        const bool inside = p->x >= xmin && p->x <= xmax && p->y >= ymin && p->y <= ymax;
        // Writes 0 as well as 1, so a person who has left the rectangle loses the highlight on the
        // next call.
        p->highlight = !clearAll && inside && IsAttackablePerson(*p, g_HeroData) ? 1 : 0;
    }
}

void DrawTargetArea(WCanvas* canvas, TargetArea& area, int hx, int hy, int sx, int sy) {
    if (canvas == nullptr) return;
    const int xmin = std::min(area.x1, area.x2), xmax = std::max(area.x1, area.x2);
    const int ymin = std::min(area.y1, area.y2), ymax = std::max(area.y1, area.y2);
    const int width = (xmax - xmin + 1) * 48, height = (ymax - ymin + 1) * 32;
    // A cell is 48 x 32 pixels, and a larger cell y lies higher on the screen. For the hero's cell
    // alone, left is sx + 406, bottom is sy + 320 and the right edge is sx + 454, which equals
    // left + width.
    const int left = sx + (xmin - hx) * 48 + 406;
    const int bottom = sy + (hy - ymin + 10) * 32;
    const WLine across(width, 0, 0x7E54), up(0, -height, 0x7E54);
    canvas->SetPos(left, bottom)->Draw(&across, kDrawNormal);
    canvas->SetPos(left, bottom - height)->Draw(&across, kDrawNormal);
    canvas->SetPos(left, bottom)->Draw(&up, kDrawNormal);
    canvas->SetPos(sx + (xmax - hx) * 48 + 454, bottom)->Draw(&up, kDrawNormal);
    if (area.cellImage.IsLoaded()) {
        area.cellImage.sprite.SetUserData(100);
        for (int c = 0; c <= xmax - xmin; ++c) {
            for (int r = 0; r <= ymax - ymin; ++r)
                canvas->SetPos(left + 48 * c, sy + (hy - ymin + 9) * 32 - 32 * r)->Draw(&area.cellImage.sprite, kDrawAlpha);
        }
    }
    // Runs even when the cell picture is not loaded, and on each draw, so the highlight follows
    // persons as they move.
    HighlightTargetArea(area, false);
}

void SetTargetAreaActive(TargetArea& area, uint8_t keep) {
    area.active = keep;
    // Only switching off touches the highlights; while the area is active, drawing it sets them.
    if (keep == 0) HighlightTargetArea(area, true);
}

// Persons with is_player 0 are passed over even if their number matches. Passing 0 as the mark
// would therefore put a player out of reach of later calls.
void SetTeamMark(int32_t playerId, int8_t mark) {
    for (Person* p : PersonTable) {
        if (p != nullptr && p->id != -1 && p->real_id == playerId && p->is_player != 0) p->is_player = mark;
    }
}
