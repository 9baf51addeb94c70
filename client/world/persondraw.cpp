#include "world/persondraw.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/itemicons.h"
#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wcomposed.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"
#include "model/herodata.h"
#include "ui/linktag.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/figurecache.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/risingnumbers.h"

PersonDrawContext* g_PersonDrawing = nullptr;

namespace {

constexpr int kSpeechLineUnits = 20;  // 140 pixels of 7
constexpr int kSpeechMaxLines = 5;
constexpr int kSignLineUnits = 56;    // 392 pixels of 7
constexpr int kSignMaxLines = 5;
constexpr uint32_t kTitleColour = 0x39D339;
constexpr uint32_t kStallColour = 0x00FFFF;
constexpr int kMarkerAlpha = 150;
constexpr int kFootMarkerAlpha = 90;
constexpr int kHitEffectFrames = 0;  // the hit effect's frame time when none is stored

bool IsLead(uint8_t c) { return c >= 0x80; }

// Bytes of the character at s (1 or 2; a lead byte before the terminator counts one).
int CharBytes(const char* s) {
    return IsLead(static_cast<uint8_t>(s[0])) && s[1] != 0 ? 2 : 1;
}

// Length of a colour code at s that takes no room: ESC and a letter (or "[" / "]"),
// "^vip*" and a letter; 0 when s holds none.
int ColourCodeBytes(const char* s) {
    if (s[0] == 27 && s[1] != 0) return 2;
    if (std::strncmp(s, "^vip*", 5) == 0 && s[5] != 0) return 6;
    return 0;
}

// A sprite frame drawn with its reference point at (x, y); alpha -1 opaque.
void DrawFrameAt(WCanvas* canvas, const TcaAnimation* a, int frame, int x, int y, int alpha = -1) {
    if (canvas == nullptr || a == nullptr || a->frameCount <= 0) return;
    FrameSprite* s = a->Frame(std::clamp(frame, 0, a->frameCount - 1));
    if (s == nullptr || !s->IsValid()) return;
    int style = kDrawNormal;
    if (alpha >= 0) {
        s->SetUserData(static_cast<uint32_t>(std::min(alpha, 255)));
        style = kDrawAlpha;
    }
    canvas->SetPos(x - s->GetX(), y - s->GetY())->Draw(s, style);
}

// The frame a clock shows at a frame time; a frame time of 0 counts as 1.
int ClockFrame(int clock, int frameTime) { return clock / std::max(frameTime, 1); }

// A looping frame of an animation: frame count 0 shows frame 0.
int LoopFrame(int counter, const TcaAnimation* a) {
    if (a == nullptr || a->frameCount <= 0) return 0;
    return (counter % a->frameCount + a->frameCount) % a->frameCount;
}

// One effect slot of a person: its perform animation at the figure point.
void DrawEffectSlot(WCanvas* canvas, const Person& p, int i, int x, int y) {
    const TcaAnimation* a = PerformAnimation(p.magic[i]);
    if (a == nullptr) return;
    DrawFrameAt(canvas, a, ClockFrame(p.effectClock[i], p.mcount[i]), x, y);
}

}  // namespace

void DrawGroundLevelEffects(WCanvas* canvas, const Person& p) {
    if (canvas == nullptr || p.id == -1 || p.iFlag == kPersonGroundItem) return;
    int x = 0, y = 0;
    PersonFigurePoint(p, &x, &y);
    for (int i = 0; i < 10; ++i) {
        if (p.effectLayer[i] > 1 || p.effectClock[i] < 9) continue;
        if (const TcaAnimation* a = PerformAnimation(p.magic[i]))
            DrawFrameAt(canvas, a, ClockFrame(p.effectClock[i] - 9, p.mcount[i]), x, y);
    }
}

namespace {

constexpr uint32_t kPlainPieceColour = 0x101828;

// The small pictures the drawing makes for itself: the bar's empty column and frame, and
// the bubble's plain piece when the screen lends none.
struct OwnPictures {
    // barEmpty[n]: n empty columns side by side, drawn at once.
    WBitmap barEmpty[41], playerFrame, creatureFrame, bubblePiece;
    bool made = false;
    void Make() {
        if (made) return;
        made = true;
        for (int n = 1; n <= 40; ++n) {
            barEmpty[n].Create(n, 4);
            barEmpty[n].Clear(Rgb888To565(0x202020));
        }
        for (WBitmap* f : {&playerFrame, &creatureFrame}) {
            f->Create(40, 4);
            f->Clear(Rgb888To565(f == &playerFrame ? 0x20C020 : 0xE02020));
            for (int i = 0; i < 40; ++i) {
                f->SetPixel(i, 0, 0);
                f->SetPixel(i, 3, 0);
            }
        }
        bubblePiece.Create(7, 16);
        bubblePiece.Clear(Rgb888To565(kPlainPieceColour));
    }
};
OwnPictures& Pictures() {
    static OwnPictures pictures;
    pictures.Make();
    return pictures;
}

// The plain pieces tiled over a rectangle of whole pieces, as one translucent box: the
// same pixels in one draw instead of one per 7 x 16 piece.
void DrawPlainPieces(WCanvas* canvas, int left, int top, int columns, int rows, int alpha) {
    if (columns <= 0 || rows <= 0) return;
    WBox box(columns * 7, rows * 16, Rgb888To565(kPlainPieceColour));
    box.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(left, top)->Draw(&box, kDrawAlpha);
}
// The number of 7-pixel pieces laid from `from` while they start before `limit`.
int PiecesBefore(int from, int limit) { return limit > from ? (limit - from + 6) / 7 : 0; }

// The sprites of figure layers over their persons' palettes, made over the frames the
// animation checked when it loaded. A frame sprite's Made number names its data of that
// one load, so one built over the same palette and Made number is the same sprite and is
// kept, whatever a later load puts at the same address. A full set gives up its oldest
// sprite.
class LayerSpriteCache {
public:
    const WSprite* Get(const uint16_t* palette, const FrameSprite& source) {
        const uint64_t made = source.Made();
        uint64_t h = reinterpret_cast<uintptr_t>(palette) * 0x9E3779B97F4A7C15ull ^ made * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        const size_t set = h & (kSets - 1);
        const uint64_t tag = h | 1;  // 0 marks an empty way
        Tags& tags = tags_[set];
        Entry* ways = &entries_[set * kWays];
        for (size_t w = 0; w < kWays; ++w) {
            const Entry& e = ways[w];
            if (tags.tag[w] == tag && e.palette == palette && e.sprite.Made() == made) return &e.sprite;
        }
        const size_t w = tags.next;
        tags.next = static_cast<uint8_t>((w + 1) % kWays);
        Entry& e = ways[w];
        tags.tag[w] = 0;
        if (!e.sprite.CreateOver(source, palette)) return nullptr;
        tags.tag[w] = tag;
        e.palette = palette;
        return &e.sprite;
    }

private:
    // A full table of persons shows 4,000 layers a frame: sets of four ways keep them all
    // without the clashes that would rebuild some every frame. A set's tags share one
    // cache line, so a look-up reads one entry besides them.
    static constexpr size_t kSets = 4096, kWays = 4;
    struct Entry {
        const uint16_t* palette = nullptr;
        WSprite sprite;
    };
    struct Tags {
        uint64_t tag[kWays] = {};
        uint8_t next = 0;  // the way a new sprite takes
    };
    std::unique_ptr<Tags[]> tags_ = std::make_unique<Tags[]>(kSets);
    std::unique_ptr<Entry[]> entries_ = std::make_unique<Entry[]>(kSets * kWays);
};

// The frame data of one layer of the person, whatever palette it is over; null when its
// slot went or it has no picture for the frame.
const FrameSprite* LayerSource(const Person& p, int layer, int dir, int frame, const TcpAnimation** animation) {
    if (layer < 0 || layer >= Person::kLayers) return nullptr;
    const AnimationCacheSlot* s = p.tcp[layer];
    if (s == nullptr || s->serial != p.counts[layer] || s->animation == nullptr) return nullptr;
    const TcpAnimation& a = *s->animation;
    if (a.frames == nullptr || a.dirCount <= 0 || a.framesPerDir <= 0) return nullptr;
    const FrameSprite* source = a.Frame(std::clamp(dir, 0, a.dirCount - 1), std::clamp(frame, 0, a.framesPerDir - 1));
    if (source == nullptr || !source->IsValid()) return nullptr;
    *animation = &a;
    return source;
}

// One layer of the person over its own palette, or over the animation's untinted one
// when `plain`; false when its slot went or it has no picture for the frame.
bool LayerSprite(const Person& p, int layer, bool plain, int dir, int frame, FigureLayer* out) {
    static LayerSpriteCache cache;
    const TcpAnimation* a = nullptr;
    const FrameSprite* source = LayerSource(p, layer, dir, frame, &a);
    if (source == nullptr) return false;
    const WSprite* sprite = cache.Get(plain ? a->palette : p.LayerPalette(layer), *source);
    if (sprite == nullptr) return false;
    *out = {sprite, -sprite->GetX(), -sprite->GetY(), layer};
    return true;
}

// One sprite at the person's point; alpha 0..255 translucent, -1 opaque.
void DrawLayerSprite(WCanvas* canvas, const FigureLayer& l, int x, int y, int alpha) {
    WSprite* sprite = const_cast<WSprite*>(l.sprite);
    int style = kDrawNormal;
    if (alpha >= 0) {
        sprite->SetUserData(static_cast<uint32_t>(std::min(alpha, 255)));
        style = kDrawAlpha;
    }
    canvas->SetPos(x + l.x, y + l.y)->Draw(sprite, style);
}

void DrawLayer(WCanvas* canvas, const Person& p, int layer, bool plain, int x, int y, int dir, int frame, int alpha) {
    FigureLayer l;
    if (LayerSprite(p, layer, plain, dir, frame, &l)) DrawLayerSprite(canvas, l, x, y, alpha);
}

// The box of every frame of a layer's animation (relative to the figure point), made once
// per load of its slot; false when the layer shows nothing.
bool LayerBox(AnimationCacheSlot& s, int* x0, int* y0, int* x1, int* y1) {
    const TcpAnimation& a = *s.animation;
    if (s.boxSerial != s.serial) {
        int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
        for (int d = 0; d < a.dirCount; ++d)
            for (int f = 0; f < a.framesPerDir; ++f) {
                const FrameSprite* source = a.Frame(d, f);
                if (source == nullptr || !source->IsValid() || source->GetW() <= 0 || source->GetH() <= 0) continue;
                l = std::min(l, -source->GetX());
                t = std::min(t, -source->GetY());
                r = std::max(r, source->GetW() - source->GetX());
                b = std::max(b, source->GetH() - source->GetY());
            }
        if (l > r) l = t = r = b = 0;
        s.boxX0 = l, s.boxY0 = t, s.boxX1 = r, s.boxY1 = b;
        s.boxSerial = s.serial;
    }
    *x0 = s.boxX0, *y0 = s.boxY0, *x1 = s.boxX1, *y1 = s.boxY1;
    return s.boxX1 > s.boxX0 && s.boxY1 > s.boxY0;
}

// The box every frame of the layers the person takes (in its draw order) lies in,
// relative to the figure point; false when no layer shows anything.
bool FigureBox(const Person& p, int* left, int* top, int* right, int* bottom) {
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int i = 0; i < Person::kLayers; ++i) {
        const int layer = p.order[i];
        if (layer < 0 || layer >= Person::kLayers) continue;
        AnimationCacheSlot* s = p.tcp[layer];
        if (s == nullptr || s->serial != p.counts[layer] || s->animation == nullptr) continue;
        const TcpAnimation& a = *s->animation;
        if (a.frames == nullptr || a.dirCount <= 0 || a.framesPerDir <= 0) continue;
        int x0, y0, x1, y1;
        if (!LayerBox(*s, &x0, &y0, &x1, &y1)) continue;
        l = std::min(l, x0), t = std::min(t, y0), r = std::max(r, x1), b = std::max(b, y1);
    }
    if (l > r) return false;
    *left = l, *top = t, *right = r, *bottom = b;
    return true;
}

// True when the person's figure at (x, y) cannot show: every frame of every layer it
// takes lies off the canvas's clip or on pixels already covered in this frame. Asked
// before a layer's sprite is looked up.
bool FigureHidden(WCanvas* canvas, const Person& p, int x, int y) {
    int l, t, r, b;
    if (!FigureBox(p, &l, &t, &r, &b)) return true;
    return canvas->RectHidden(x + l, y + t, r - l, b - t);
}

// FigureHidden with the box kept in the memo: the box depends on nothing but the look the
// memo holds (each layer's load) and the draw order.
bool FigureHiddenKept(WCanvas* canvas, const Person& p, FigureMemo& memo, int x, int y) {
    if (!memo.boxKept || !std::equal(p.order, p.order + Person::kLayers, memo.boxOrder)) {
        memo.boxEmpty = !FigureBox(p, &memo.boxX0, &memo.boxY0, &memo.boxX1, &memo.boxY1);
        std::copy(p.order, p.order + Person::kLayers, memo.boxOrder);
        memo.boxKept = true;
    }
    if (memo.boxEmpty) return true;
    return canvas->RectHidden(x + memo.boxX0, y + memo.boxY0, memo.boxX1 - memo.boxX0, memo.boxY1 - memo.boxY0);
}

// What the person's composed figures depend on besides the pose: LayerSprite and the
// figure cache read nothing else.
FigureLook LookOf(const Person& p) {
    FigureLook look;
    for (int l = 0; l < Person::kLayers; ++l) {
        const AnimationCacheSlot* s = p.tcp[l];
        if (s == nullptr) continue;
        look.slot[l] = s;
        const FrameSprite* first = s->animation != nullptr ? s->animation->Frame(0, 0) : nullptr;
        look.load[l] = first != nullptr ? first->Made() : 0;
        look.serial[l] = s->serial;
        look.held[l] = s->serial == p.counts[l];
    }
    look.paletteChanges = p.PaletteChanges();
    return look;
}

// The memo's look is the person's, told without reading any frame: each layer's slot, its
// serial, whether the person holds it and its animation are as they were when the look was
// taken, and no animation anywhere was loaded or let go since (a reload in place or a new
// animation at a freed one's address would give other frames).
bool SameLookKept(const Person& p, const FigureMemo& memo) {
    if (memo.tcpChanges != TcpAnimationChanges() || memo.look.paletteChanges != p.PaletteChanges()) return false;
    for (int l = 0; l < Person::kLayers; ++l) {
        const AnimationCacheSlot* s = p.tcp[l];
        if (s != memo.look.slot[l]) return false;
        if (s == nullptr) continue;
        if (s->serial != memo.look.serial[l] || (s->serial == p.counts[l]) != (memo.look.held[l] != 0) ||
            s->animation.get() != memo.animation[l])
            return false;
    }
    return true;
}

// The looks show the same frames (the palettes' change counts aside).
bool SameFrames(const FigureLook& a, FigureLook b) {
    b.paletteChanges = a.paletteChanges;
    return a == b;
}

// Brings the memo to the person's look; its box goes when the look changed, and a change
// of colours alone starts the poses afresh (their pictures are asked for again).
void TakeLook(const Person& p, FigureMemo& memo) {
    if (SameLookKept(p, memo)) return;
    const uint64_t changes = TcpAnimationChanges();
    const FigureLook look = LookOf(p);
    if (!(look == memo.look)) {
        const bool coloursOnly = SameFrames(look, memo.look);
        memo.look = look;
        memo.boxKept = false;
        if (memo.poses != nullptr) {
            if (coloursOnly) memo.poses->Forget();
            memo.poses->Take(look);
        }
    }
    for (int l = 0; l < Person::kLayers; ++l)
        memo.animation[l] = p.tcp[l] != nullptr ? p.tcp[l]->animation.get() : nullptr;
    memo.tcpChanges = changes;
}

bool SamePose(const FigurePose& pose, int look, const Person& p, int dir, int frame, int alpha) {
    if (pose.dir != dir || pose.frame != frame || pose.alpha != alpha || pose.look != look) return false;
    for (int i = 0; i < Person::kLayers; ++i)
        if (pose.order[i] != p.order[i]) return false;
    return true;
}

bool KeepPose(FigurePose& pose, int look, const Person& p, int dir, int frame, int alpha,
              const std::shared_ptr<const KeptFigure>& figure) {
    // A pose past what the entry holds is not kept (an order entry outside int8 is never
    // drawn; directions and frames stay below 1000).
    if (dir < 0 || dir > INT16_MAX || frame < INT16_MIN || frame > INT16_MAX || alpha < 0 || alpha > 255) return false;
    for (int i = 0; i < Person::kLayers; ++i)
        if (p.order[i] < INT8_MIN || p.order[i] > INT8_MAX) return false;
    for (int i = 0; i < Person::kLayers; ++i) pose.order[i] = static_cast<int8_t>(p.order[i]);
    pose.dir = static_cast<int16_t>(dir), pose.frame = static_cast<int16_t>(frame);
    pose.alpha = static_cast<uint8_t>(alpha);
    pose.look = static_cast<uint8_t>(look);
    pose.picture = figure;
    return true;
}

constexpr size_t kPoseMemoBytes = sizeof(FigurePoses);
constexpr size_t kPoseBudget = kPersonTableSize * kPoseMemoBytes;
// The figure cache's budget gives up 768 KiB for the kept colours, looks and pictures.
static_assert(kPersonTableSize * (sizeof(FigurePoses::used) + sizeof(uint64_t) + sizeof(uint32_t) +
                                  sizeof(FigurePoses::looks) + sizeof(FigurePoses::taken) + sizeof(int) +
                                  sizeof(FigurePoses::last) + sizeof(int)) <=
              size_t{768} << 10);
std::atomic<size_t> g_poseBytes{0};

uint64_t g_composedDrawn = 0;  // persons are drawn on the main thread only

// The picture over the person's palettes: bank l is layer l's palette. With the person's
// poses, the colours it takes are kept there for its next draw.
void DrawComposed(WCanvas* canvas, const KeptFigure& figure, const Person& p, FigurePoses* poses, int x, int y) {
    ++g_composedDrawn;
    const WComposedSprite& picture = figure.picture;
    const uint16_t* palettes = p.LayerPalette(0);
    bool used = false;
    if (poses != nullptr && figure.id != 0) {
        static_assert(sizeof poses->used / sizeof poses->used[0] >= WDrawTarget::kRegisterTable);
        if (poses->usedFigure != figure.id || poses->usedChanges != p.PaletteChanges()) {
            poses->usedFigure = picture.UsedColours(palettes, poses->used) > 0 ? figure.id : 0;
            poses->usedChanges = p.PaletteChanges();
        }
        used = poses->usedFigure == figure.id;
    }
    const WComposedOver over(picture, used ? poses->used : palettes, used);
    canvas->SetPos(x + picture.Left(), y + picture.Top())->Draw(&over, kDrawNormal);
}

// The layers in the person's order (the first listed in front), each over its own
// palette; alpha 0..255 translucent, -1 opaque. Layers whose slot went are skipped.
void DrawLayers(WCanvas* canvas, const Person& p, int x, int y, int dir, int frame, int alpha) {
    // One picture of all layers where it can be had; the same pixels as the layers. A
    // person drawn as it was last time takes its last picture without looking its layers
    // up. The picture is asked for by the layers' frame data alone (its colours come from
    // the person's palettes as it is drawn), so no sprite over a palette is made for it.
    const bool composed = ComposedFiguresOn();
    const int figureAlpha = alpha >= 0 ? std::min(alpha, 255) : 255;
    FigureLayer layers[Person::kLayers];
    int count = 0;
    if (composed) {
        FigureMemo& memo = p.figureMemo;
        TakeLook(p, memo);
        if (FigureHiddenKept(canvas, p, memo, x, y)) return;
        FigurePoses* poses = memo.poses.get();
        const int place = poses != nullptr ? FigurePoses::Place(poses->current, dir, frame) : 0;
        if (poses != nullptr && SamePose(poses->pose[place], poses->current, p, dir, frame, figureAlpha)) {
            if (poses->lastPlace != place || poses->last == nullptr ||
                !poses->last->kept.load(std::memory_order_relaxed)) {
                poses->last.reset();
                poses->last = poses->pose[place].picture.lock();
                poses->lastPlace = place;
            }
            if (poses->last != nullptr) {
                MarkFigureDrawn(*poses->last);
                DrawComposed(canvas, *poses->last, p, poses, x, y);
                return;
            }
        }
        for (int i = 0; i < Person::kLayers; ++i) {
            const TcpAnimation* a = nullptr;
            if (const FrameSprite* source = LayerSource(p, p.order[i], dir, frame, &a))
                layers[count++] = {source, -source->GetX(), -source->GetY(), p.order[i]};
        }
        if (count == 0) return;
        if (auto figure = ComposedFigure(layers, count, figureAlpha)) {
            if (memo.poses == nullptr && g_poseBytes.load(std::memory_order_relaxed) + kPoseMemoBytes <= kPoseBudget) {
                memo.poses = std::make_unique<FigurePoses>();
                memo.poses->Take(memo.look);
            }
            if (FigurePoses* kept = memo.poses.get()) {
                const int at = FigurePoses::Place(kept->current, dir, frame);
                if (KeepPose(kept->pose[at], kept->current, p, dir, frame, figureAlpha, figure)) {
                    kept->last = figure;
                    kept->lastPlace = at;
                }
            }
            DrawComposed(canvas, *figure, p, memo.poses.get(), x, y);
            return;
        }
        count = 0;
    } else if (FigureHidden(canvas, p, x, y)) {
        return;
    }
    for (int i = 0; i < Person::kLayers; ++i)
        if (LayerSprite(p, p.order[i], false, dir, frame, &layers[count])) ++count;
    if (count == 0) return;
    for (int i = 0; i < count; ++i) DrawLayerSprite(canvas, layers[i], x, y, alpha);
}

// Previews share a state sequence and its draw counter.
struct PreviewSequence {
    int counter = 0;
    int index = 0;
};
PreviewSequence g_preview;

bool IsMonsterSetFigure(const Person& p) {
    const int32_t figure = p.cloth == 99 ? p.hair : p.cloth;
    return figure >= 2000 && figure <= 2999;
}

// The experience gained and a level reached rise over the hero for 100 draws each, and
// then their flags of the character record are cleared.
void DrawHeroRisingNumbers(WCanvas* canvas, HeroData& hero, int x, int y) {
    // The ages belong to the screen that lent its pictures; without one nothing rises.
    if (g_PersonDrawing == nullptr) return;
    PersonDrawContext& ctx = *g_PersonDrawing;
    if (hero.experienceGainFlag != 0) {
        DrawFloatingDigits(canvas, x, y - 120, ctx.gainAge, hero.experienceGain, ctx.gainDigits, ctx.gainMark);
        canvas->Change();
        if (++ctx.gainAge >= 100) {
            ctx.gainAge = 0;
            hero.experienceGainFlag = 0;
        }
    }
    if (hero.levelUpFlag != 0) {
        if (ctx.levelUp != nullptr) DrawFloatingNumber(canvas, x, y - 110, ctx.levelUpAge, *ctx.levelUp, 2);
        canvas->Change();
        if (++ctx.levelUpAge >= 100) {
            ctx.levelUpAge = 0;
            hero.levelUpFlag = 0;
        }
    }
}

// How far (in endSlack units of the glide clock) each trailing copy lags behind.
constexpr int kGlideCopyLag = 4;

// The experience an own pet gained rises over it for 100 draws, then the entry forgets it.
void DrawPetRisingNumber(WCanvas* canvas, const Person& p, int x, int y) {
    if (g_PersonDrawing == nullptr || g_HeroData == nullptr || p.id <= 0) return;
    SummonedPetEntry* pet = g_HeroData->SummonedPet(p.id);
    if (pet == nullptr || pet->experienceGain == 0) return;
    PersonDrawContext& ctx = *g_PersonDrawing;
    DrawFloatingDigits(canvas, x, y - 120, ctx.petGainAge, pet->experienceGain, ctx.gainDigits, ctx.gainMark);
    canvas->Change();
    if (++ctx.petGainAge >= 100) {
        ctx.petGainAge = 0;
        pet->experienceGain = 0;
    }
}

// Name class 64 glides from its cell toward its destination; once gliding, up to three
// copies trail behind it along the path, each 20 less opaque than the one before.
void DrawGlidingFigure(WCanvas* canvas, const Person& p, int x, int y, int frame) {
    const int s = std::max(p.endSlack, 1);
    const int glideStart = p.afterimageStep * s + 5 * std::max(p.framecount, 0);
    const int base = p.alpha >= 0 ? p.alpha : 255;
    if (p.CountChar >= glideStart) {
        const int t = std::min(p.CountChar - glideStart, 16 * s);
        for (int k = 3; k >= 1; --k) {
            const int lag = t - k * kGlideCopyLag * s;
            const int a = base - 20 * k;
            if (lag < 0 || a <= 0) continue;
            // The copy stands where the glide was `lag` units in.
            const int cx = x + p.deltax - (p.x - p.end_x) * lag * 48 / (16 * s);
            const int cy = y + p.deltay - (p.end_y - p.y) * lag * 32 / (16 * s);
            DrawLayers(canvas, p, cx, cy, p.cur_dir, frame, a);
        }
    }
    DrawLayers(canvas, p, x, y, p.cur_dir, frame, p.alpha);
}

void DrawFloatingNumbers(WCanvas* canvas, const Person& p, int x, int y) {
    const PersonDrawContext& ctx = PersonDrawing();
    for (int i = 0; i < 10; ++i) {
        const int32_t v = p.floatValue[i];
        if (v == 0) continue;
        const int t = p.floatAge[i];
        const int alpha = FloatingNumberAlpha(t);
        if (alpha <= 0) continue;
        char text[16];
        std::snprintf(text, sizeof text, v > 0 ? "-%d" : "+%d", v > 0 ? v : -v);
        int set = 6;
        if (v > 0) set = p.floatColour[i] == 1 ? 4 : p.floatColour[i] == 2 ? 5 : (p.iFlag == kPersonOwnHero ? 0 : 1);
        const TcaAnimation* strip = ctx.digits[set][FloatingNumberSize(t)];
        const int top = y - t * 100 / 64 - 90;
        if (strip == nullptr || strip->frameCount < 12) {
            if (ctx.fonts == nullptr) continue;
            const int w = static_cast<int>(std::strlen(text)) * 7;
            DrawColorText14(canvas, *ctx.fonts, x - w / 2, top, text, v > 0 ? 0xFF3030 : 0x30FF30, 0, true);
            continue;
        }
        int width = 0;
        for (const char* c = text; *c; ++c) {
            const int f = *c == '+' ? 0 : *c == '-' ? 1 : 2 + (*c - '0');
            if (const FrameSprite* s = strip->Frame(f)) width += s->GetW();
        }
        int at = x - width / 2;
        for (const char* c = text; *c; ++c) {
            const int f = *c == '+' ? 0 : *c == '-' ? 1 : 2 + (*c - '0');
            FrameSprite* s = strip->Frame(f);
            if (s == nullptr || !s->IsValid()) continue;
            s->SetUserData(static_cast<uint32_t>(alpha));
            canvas->SetPos(at, top)->Draw(s, kDrawAlpha);
            at += s->GetW();
        }
    }
}

static_assert(SpeechMemo::kLines == kSpeechMaxLines && SpeechLine::kEmotes == kSpeechLineUnits / 10 + 1);

// The bubble's text cut into its lines as the layout measured them.
int SplitSpeech(const char* s, SpeechLine (&lines)[kSpeechMaxLines]) {
    for (SpeechLine& l : lines) {
        l.text.clear();
        l.emotes = 0;
        l.tall = false;
    }
    int line = 0, width = 0;
    std::string colour;
    auto newLine = [&](bool tall) {
        ++line;
        width = 0;
        if (line < kSpeechMaxLines) {
            lines[line].text = colour;
            lines[line].tall = tall;
        }
    };
    for (const char* c = s; *c != 0 && line < kSpeechMaxLines;) {
        if (*c == '\n') {
            newLine(false);
            ++c;
            continue;
        }
        if (const int code = ColourCodeBytes(c)) {
            colour.assign(c, static_cast<size_t>(code));
            lines[line].text.append(c, static_cast<size_t>(code));
            c += code;
            continue;
        }
        if (c[0] == '#' && c[1] >= '0' && c[1] <= '9' && c[2] >= '0' && c[2] <= '9') {
            if (width + 10 > kSpeechLineUnits) newLine(true);
            if (line >= kSpeechMaxLines) break;
            SpeechLine& l = lines[line];
            l.tall = true;
            if (l.emotes < static_cast<int>(std::size(l.emoteUnits))) {
                l.emoteUnits[l.emotes] = width;
                l.emoteNumbers[l.emotes] = (c[1] - '0') * 10 + (c[2] - '0');
                ++l.emotes;
            }
            l.text.append(10, ' ');
            width += 10;
            c += 3;
            continue;
        }
        const int n = CharBytes(c);
        const int units = n == 2 ? 2 : 1;
        if (width + units > kSpeechLineUnits) newLine(false);
        if (line >= kSpeechMaxLines) break;
        lines[line].text.append(c, static_cast<size_t>(n));
        width += units;
        c += n;
    }
    return std::min(line + 1, kSpeechMaxLines);
}

}  // namespace

uint64_t ComposedFiguresDrawn() { return g_composedDrawn; }

size_t FigurePoseBytes() { return g_poseBytes.load(std::memory_order_relaxed); }
size_t FigurePoseBudget() { return kPoseBudget; }
void FigurePoses::Take(const FigureLook& look) {
    int k = taken[kLooks - 1];
    for (int i = 0; i < kLooks; ++i)
        if (SameFrames(looks[taken[i]], look)) {
            k = taken[i];
            break;
        }
    if (!SameFrames(looks[k], look)) {
        for (FigurePose& p : pose)
            if (p.look == k) p = FigurePose();
        if (lastPlace >= 0 && pose[lastPlace].dir < 0) {
            last.reset();
            lastPlace = -1;
        }
    }
    looks[k] = look;
    current = k;
    uint8_t* at = std::find(taken, taken + kLooks, static_cast<uint8_t>(k));
    std::rotate(taken, at, at + 1);
}

FigurePoses::FigurePoses() { g_poseBytes.fetch_add(kPoseMemoBytes, std::memory_order_relaxed); }
FigurePoses::~FigurePoses() { g_poseBytes.fetch_sub(kPoseMemoBytes, std::memory_order_relaxed); }

std::string CutSpeechLine(const std::string& text, int limit) {
    int px = 0;
    for (size_t i = 0; i < text.size();) {
        const char* c = text.c_str() + i;
        if (const int code = ColourCodeBytes(c)) {
            i += static_cast<size_t>(code);
            continue;
        }
        const int n = CharBytes(c);
        const int w = n == 2 ? 14 : 7;
        if (px + w > limit) return text.substr(0, i) + "..";
        px += w;
        i += static_cast<size_t>(n);
    }
    return text;
}

namespace {

// The bubble: text first (front), then the frame behind it at alpha 150.
void DrawSpeechBubble(WCanvas* canvas, Person& p, int x, int y) {
    const PersonDrawContext& ctx = PersonDrawing();
    if (p.speechTimer == 0 || p.speechText[0] == 0) return;
    const int lines = std::max(p.speechLines, 1);
    const int width = std::max(p.speechWidth, 1) * 7;
    const int left = x - p.speechWidth * 7 / 2;
    const int top = y - 107 - lines * 16 - StallSignHeight(p);
    const WObject* plain = &Pictures().bubblePiece;
    if (std::all_of(std::begin(ctx.bubble), std::end(ctx.bubble), [](const WObject* o) { return o == nullptr; })) {
        DrawPlainPieces(canvas, left - 7, top - 16, 1 + PiecesBefore(0, width + 7), lines + 2, kMarkerAlpha);
    } else {
        for (int row = -1; row <= lines; ++row) {
            for (int col = -1; col * 7 < width + 7; ++col) {
                const int r = row < 0 ? 0 : row >= lines ? 2 : 1;
                const int c = col < 0 ? 0 : col * 7 >= width ? 2 : 1;
                const WObject* piece = ctx.bubble[r * 3 + c] != nullptr ? ctx.bubble[r * 3 + c] : plain;
                const_cast<WObject*>(piece)->SetUserData(kMarkerAlpha);
                canvas->SetPos(left + col * 7, top + row * 16)->Draw(piece, kDrawAlpha);
            }
        }
    }
    SpeechMemo& memo = p.speechMemo;
    if (memo.width != width || memo.speech != p.speechText) {
        memo.speech = p.speechText;
        memo.width = width;
        memo.lines = SplitSpeech(p.speechText, memo.line);
        // The last line has no room left: what would run into the frame's edge becomes "..".
        if (memo.lines == kSpeechMaxLines) {
            std::string& last = memo.line[kSpeechMaxLines - 1].text;
            last = CutSpeechLine(last, width - 14);
        }
    }
    WFont* font = ctx.fonts != nullptr ? ctx.fonts->Get(kAppFont14) : nullptr;
    int ly = top;
    for (int i = 0; i < memo.lines; ++i) {
        SpeechLine& l = memo.line[i];
        if (font != nullptr) l.picture.Draw(canvas, font, left, ly + (l.tall ? 16 : 0), l.text.c_str(), 0xFFFFFF, 0, 16, 16);
        for (int e = 0; e < l.emotes && ctx.emotes != nullptr; ++e) {
            const int number = l.emoteNumbers[e];
            const TcaAnimation* a = ctx.emotes->Animation(number);
            if (a == nullptr || a->frameCount <= 0) continue;
            FrameSprite* f = a->Frame(std::clamp(ctx.emotes->CurrentFrame(number), 0, a->frameCount - 1));
            if (f != nullptr && f->IsValid()) canvas->SetPos(left + l.emoteUnits[e] * 7, ly)->Draw(f, kDrawNormal);
        }
        ly += l.tall ? 32 : 16;
    }
}

void DrawNameAndTitle(WCanvas* canvas, const Person& p, int x, int y) {
    const PersonDrawContext& ctx = PersonDrawing();
    if (ctx.fonts == nullptr || ctx.altHeld || IsMonsterSetFigure(p) || !ctx.monsterLabels) return;
    const int ny = y + (&p == OwnPerson ? 8 : 12);
    const uint16_t pixel = Rgb888To565(PersonNameColour(p));
    // What the plate's texts, colours and places follow from: the name and title as kept,
    // the kind (which cuts the name) and the name's colour.
    uint8_t source[sizeof p.charname + sizeof p.title + sizeof p.cType + sizeof pixel];
    static_assert(sizeof source <= NamePlate::kSourceBytes);
    std::memcpy(source, p.charname, sizeof p.charname);
    std::memcpy(source + sizeof p.charname, p.title, sizeof p.title);
    std::memcpy(source + sizeof p.charname + sizeof p.title, &p.cType, sizeof p.cType);
    std::memcpy(source + sizeof p.charname + sizeof p.title + sizeof p.cType, &pixel, sizeof pixel);
    if (p.namePlate.DrawSame(canvas, *ctx.fonts, source, sizeof source, x, ny)) return;
    char name[sizeof p.charname];
    size_t len = strnlen(p.charname, sizeof p.charname - 1);
    std::memcpy(name, p.charname, len);
    name[len] = 0;
    if (p.cType == 132) {
        if (char* cut = std::strrchr(name, '(')) {
            *cut = 0;
            len = static_cast<size_t>(cut - name);
        }
    }
    const int nameX = x - static_cast<int>(len) * 7 / 2;
    const int titleX = p.title[0] != 0 ? x - TitleVisibleLength(p) * 7 / 2 : nameX;
    p.namePlate.Draw(canvas, *ctx.fonts, name, nameX, ny, pixel, p.title, titleX - nameX, kTitleColour);
    p.namePlate.NoteSource(source, sizeof source, nameX - x);
}

}  // namespace

bool IsAttackablePerson(const Person& person, const HeroData* hero) {
    if (person.cType == 128) return false;
    if (hero != nullptr && hero->pkMode != 0 && hero->pkMode != 1) return true;
    // PK modes 0 and 1 forbid attacking players.
    return person.is_player == 0;
}

const PersonDrawContext& PersonDrawing() {
    static const PersonDrawContext kNothingLent;
    return g_PersonDrawing != nullptr ? *g_PersonDrawing : kNothingLent;
}

void PersonFigurePoint(const Person& p, int* x, int* y) {
    const HeroView& v = TheHeroView();
    if (&p == OwnPerson || OwnPerson == nullptr) {
        *x = v.originX + HeroView::kScreenX - (OwnPerson == nullptr ? p.deltax : 0);
        *y = v.originY + HeroView::kScreenY - (OwnPerson == nullptr ? p.deltay : 0);
        return;
    }
    *x = (p.x - OwnPerson->x) * 48 + v.baseX - p.deltax + HeroView::kScreenX;
    *y = (OwnPerson->y - p.y) * 32 + v.baseY - p.deltay + HeroView::kScreenY;
}

uint32_t PersonNameColour(const Person& p) {
    if (p.customNameColour) return static_cast<uint32_t>(p.nameColour) & 0xFFFFFF;
    const int c = p.cType;
    if (p.is_player == 2 && (c == 0 || c == 2 || (c >= 5 && c <= 15))) return 0x4867C0;
    switch (c) {
    case 0: case 128: return 0x96FFFF;
    case 1: return 0x00FF00;
    case 2: return 0x6DCFF6;
    case 3: return 0x0A0A0A;
    case 4: case 21: return 0xFF0000;
    case 16: return 0xFF00FF;
    case 17: return 0xF0AAAA;
    case 18: return 0xF38888;
    case 19: return 0xF75555;
    case 20: return 0xFA2222;
    case 129: return 0xFFC800;
    case 130: case 132: return 0xFFFFFF;
    case 131: return 0xFFFF7F;
    case 160: return 0xACAEF5;
    case 161: return 0x00AEEF;
    case 162: return 0x0072BC;
    case 163: return 0x0054A6;
    case 164: return 0x2E3192;
    default: return 0x000000;
    }
}

int TitleVisibleLength(const Person& p) {
    int n = 0;
    for (const char* s = p.title; *s != 0 && s < p.title + sizeof p.title; ++s) {
        if (s[0] == 27 && s[1] != 0 &&
            ((s[1] >= 'A' && s[1] <= 'Z') || (s[1] >= 'a' && s[1] <= 'z') || s[1] == '[' || s[1] == ']')) {
            ++s;
            continue;
        }
        ++n;
    }
    return n;
}

int FloatingNumberAlpha(int t) {
    if (t <= 9) return std::min(295 - 4 * t, 255);
    if (t <= 20) return 255;
    return std::max(335 - 4 * t, 0);
}

int FloatingNumberSize(int t) {
    switch (t / 5) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 2;
    case 5: return 1;
    default: return 0;
    }
}

int StartFlash(Person& p) {
    for (int i = 0; i < 10; ++i) {
        if (p.flash[i] == 0) {
            p.flash[i] = 1;
            return i;
        }
    }
    return 10;
}

void LayoutSpeechText(Person& p) {
    char* s = p.speechText;
    const size_t size = sizeof p.speechText;
    s[size - 1] = 0;
    // Emotes 88..99 do not exist: their "#" shows as a digit.
    for (size_t i = 0; i + 2 < size && s[i] != 0; ++i) {
        if (IsLead(static_cast<uint8_t>(s[i])) && s[i + 1] != 0) {
            ++i;
            continue;
        }
        if (s[i] == '#' && (s[i + 1] == '8' || s[i + 1] == '9') && s[i + 2] >= (s[i + 1] == '8' ? '8' : '0') &&
            s[i + 2] <= '9')
            s[i] = '0';
    }
    std::memset(p.speechLineTall, 0, sizeof p.speechLineTall);
    int line = 0, width = 0, widest = 0, breaks = 0;
    auto newLine = [&](bool tall) {
        widest = std::max(widest, width);
        width = 0;
        ++line;
        ++breaks;
        if (tall && line < static_cast<int>(sizeof p.speechLineTall)) p.speechLineTall[line] = 1;
    };
    for (const char* c = s; *c != 0 && line < kSpeechMaxLines && breaks < 20;) {
        if (*c == '\n') {
            newLine(false);
            ++c;
            continue;
        }
        if (const int code = ColourCodeBytes(c)) {
            c += code;
            continue;
        }
        if (c[0] == '#' && c[1] >= '0' && c[1] <= '9' && c[2] >= '0' && c[2] <= '9') {
            if (width + 10 > kSpeechLineUnits) newLine(true);
            p.speechLineTall[line] = 1;
            width += 10;
            c += 3;
            continue;
        }
        const int n = CharBytes(c);
        const int units = n == 2 ? 2 : 1;
        if (width + units > kSpeechLineUnits) newLine(false);
        if (line >= kSpeechMaxLines) break;
        width += units;
        c += n;
    }
    widest = std::max(widest, width);
    int lines = std::min(line + 1, kSpeechMaxLines);
    int counted = 0;
    for (int i = 0; i < lines; ++i) counted += p.speechLineTall[i] ? 2 : 1;
    p.speechLines = counted;
    p.speechWidth = widest;
}

void LayoutSign(Person& p, bool expanded) {
    p.sign[sizeof p.sign - 1] = 0;
    const size_t len = std::strlen(p.sign);
    if (expanded || len < 16) {
        std::snprintf(p.signShown, sizeof p.signShown, "%s", p.sign);
    } else {
        size_t at = 0;
        for (int chars = 0; chars < 8 && p.sign[at] != 0; ++chars) at += static_cast<size_t>(CharBytes(p.sign + at));
        std::snprintf(p.signShown, sizeof p.signShown, "%.*s...", static_cast<int>(at), p.sign);
    }
    MeasureSign(p);
}

void MeasureSign(Person& p) {
    int line = 0, width = 0, widest = 0;
    for (const char* c = p.signShown; *c != 0 && line < kSignMaxLines;) {
        if (*c == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++line;
            ++c;
            continue;
        }
        if (const int code = ColourCodeBytes(c)) {
            c += code;
            continue;
        }
        const int n = CharBytes(c);
        const int units = n == 2 ? 2 : 1;
        if (width + units > kSignLineUnits) {
            widest = std::max(widest, width);
            width = 0;
            if (++line >= kSignMaxLines) break;
        }
        width += units;
        c += n;
    }
    widest = std::max(widest, width);
    p.signLines = p.signShown[0] == 0 ? 0 : std::min(line + 1, kSignMaxLines);
    p.signWidth = widest;
}

bool HitTestSign(Person& p, int x, int y) {
    if (p.sign[0] == 0) return false;
    const bool inside = x >= p.signBoxX && x <= p.signBoxX + p.signBoxW && y >= p.signBoxY && y <= p.signBoxY + p.signBoxH;
    LayoutSign(p, inside);
    return inside;
}

int StallSignHeight(const Person& p) { return p.shopflag > 0 ? 20 : 0; }

void DrawStallSign(WCanvas* canvas, const Person& p, int x, int y) {
    const PersonDrawContext& ctx = PersonDrawing();
    if (p.shopflag <= 0 || ctx.fonts == nullptr) return;
    char name[sizeof p.shopname];
    std::snprintf(name, sizeof name, "%s", p.shopname);
    const int len = static_cast<int>(std::strlen(name));
    const int top = y - (&p == OwnPerson ? 122 : 120);
    const int left = x - len * 4;
    p.stallText.Draw(canvas, ctx.fonts->Get(kAppFont14), left, top, name, kStallColour, 0, 16, 16);
    // The frame behind the name; the second frame for a translucent stall.
    DrawPlainPieces(canvas, left - 7, top - 2, PiecesBefore(left - 7, left + len * 8 + 7), 1, p.shoptrans == 1 ? 90 : 180);
}

void DrawSign(WCanvas* canvas, Person& p, int x, int y) {
    const PersonDrawContext& ctx = PersonDrawing();
    if (p.signStyle < 0 || p.signStyle > 7 || p.signShown[0] == 0 || !ctx.signsShown || ctx.fonts == nullptr) return;
    const int w = std::max(p.signWidth * 7, 28);
    const int left = x - p.signWidth * 7 / 2;
    const int top = y - 128 - p.signLines * 16 - StallSignHeight(p);
    p.signText.Draw(canvas, ctx.fonts->Get(kAppFont14), left, top, p.signShown, 0xFFFFFF, 392, 16, 16);
    DrawPlainPieces(canvas, left - 7, top - 16, PiecesBefore(left - 7, left + w + 7), p.signLines + 2, 200);
    // The box is kept where the pointer finds it: the world canvas holds the screen's
    // 800 x 600 at the view's home offset.
    p.signBoxX = left - 7 - HeroView::kHomeX;
    p.signBoxY = top - 16 - HeroView::kHomeY;
    p.signBoxW = w + 14;
    p.signBoxH = (p.signLines + 2) * 16;
}

void DrawLifeBar(WCanvas* canvas, int x, int y, int life, bool player, int alpha) {
    if (canvas == nullptr) return;
    OwnPictures& pic = Pictures();
    const int filled = std::clamp(life, 0, 50) * 40 / 50;
    const int style = alpha >= 255 ? kDrawNormal : kDrawAlpha;
    if (filled < 40) {
        WBitmap& empty = pic.barEmpty[40 - filled];
        empty.SetUserData(static_cast<uint32_t>(alpha));
        canvas->SetPos(x + filled - 19, y)->Draw(&empty, style);
    }
    WBitmap& frame = player ? pic.playerFrame : pic.creatureFrame;
    frame.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x - 19, y)->Draw(&frame, style);
}

void DrawStateIcons(WCanvas* canvas, const Person& p, int x, int y, int dx, int dy, const WObject* const* icons,
                    int count) {
    if (canvas == nullptr || icons == nullptr) return;
    PlaceStateIcons(p, x, y, dx, dy, [&](int type, int ix, int iy) {
        if (type < 0 || type >= count || icons[type] == nullptr) return false;
        canvas->SetPos(ix, iy)->Draw(icons[type], kDrawNormal);
        return true;
    });
}

void DrawPersonOverlays(WCanvas* canvas, Person& p, int x, int y) {
    if (canvas == nullptr || p.iFlag == kPersonFlyingEffect || p.iFlag == kPersonStandingEffect || p.cloth == 100) return;
    DrawFloatingNumbers(canvas, p, x, y);
    DrawSpeechBubble(canvas, p, x, y);
    DrawStallSign(canvas, p, x, y);
    DrawNameAndTitle(canvas, p, x, y);
    const SummonedPetEntry* pet =
        g_HeroData != nullptr && p.id > 0 && &p != OwnPerson ? g_HeroData->SummonedPet(p.id) : nullptr;
    const bool barred = &p == OwnPerson || p.is_player == 2 || pet != nullptr;
    if (!barred || p.cType == 128 || p.if_die || p.shopflag > 0) return;
    if (p.is_player >= 1 || &p == OwnPerson) DrawLifeBar(canvas, x, y - 88 - (p.mount > 0 ? 70 : 20), p.life, true);
    else DrawLifeBar(canvas, x, y - 88, p.life, false);
    // An own pet's hit points from its sheet record, 4 pixels under the life bar.
    if (pet != nullptr && pet->hpMax > 0) {
        const int64_t life = static_cast<int64_t>(pet->hp) * 50 / pet->hpMax;
        DrawLifeBar(canvas, x, y - 84, static_cast<int>(std::clamp<int64_t>(life, 0, 50)), false);
    }
}

namespace {

// The own hero as its test figure alone: every layer in test state 5, else the body layer,
// and the foot marker.
void DrawTestFigure(WCanvas* canvas, Person& p, int x, int y, int frame) {
    if (AppearanceDiagnostics().testState == 5) {
        DrawLayers(canvas, p, x, y, p.cur_dir, frame, -1);
    } else {
        int saved[Person::kLayers];
        std::copy(p.order, p.order + Person::kLayers, saved);
        for (int& l : p.order)
            if (l != 0) l = -1;
        DrawLayers(canvas, p, x, y, p.cur_dir, frame, -1);
        std::copy(saved, saved + Person::kLayers, p.order);
    }
    if (const WObject* marker = PersonDrawing().footMarker) {
        WObject* m = const_cast<WObject*>(marker);
        m->SetUserData(kFootMarkerAlpha);
        canvas->SetPos(x - m->GetW() / 2, y - m->GetH() / 2)->Draw(m, kDrawAlpha);
    }
}

}  // namespace

void Person::Draw(WCanvas* canvas, int mode) {
    (void)mode;
    if (canvas == nullptr || id == -1) return;
    const PersonDrawContext& ctx = PersonDrawing();
    int x = 0, y = 0;
    PersonFigurePoint(*this, &x, &y);
    if (!ctx.playersShown && is_player >= 1 && this != OwnPerson) {
        DrawStallSign(canvas, *this, x, y);
        return;
    }
    if (iFlag == kPersonGroundItem) {
        // The picture is the server's number: any value, so the difference is taken wide.
        const int64_t animated = int64_t{groundPicture} - PersonDrawContext::kFirstAnimatedItem;
        int pictureAlpha = is_trans >= 1 ? 191 : -1;
        if (animated >= 0 && animated < PersonDrawContext::kAnimatedItems) {
            const TcaAnimation* a = ctx.animatedItems[animated];
            const int frames = a != nullptr ? a->frameCount : 0;
            if (frames > 0) {
                groundShine = (std::max(groundShine, 0) + 1) % frames;
                DrawFrameAt(canvas, a, groundShine, x, y);
                canvas->Change();
            }
            pictureAlpha = 50;
        } else if (const TcaAnimation* shine = ctx.itemShine[0]; shine != nullptr) {
            const int frame = ItemShineFrame(groundShine, shine->frameCount);
            if (frame >= 0) {
                DrawFrameAt(canvas, shine, frame, x, y);
                if (ctx.itemShine[1] != nullptr && frame < ctx.itemShine[1]->frameCount)
                    DrawFrameAt(canvas, ctx.itemShine[1], frame, x, y);
                canvas->Change();
            }
            groundShine = NextItemShineCounter(groundShine, shine->frameCount, std::rand());
        }
        if (TcbImage* icon = LoadItemBagIcon(groundPicture)) {
            if (icon->sprite.IsValid()) {
                int style = kDrawNormal;
                if (pictureAlpha >= 0) {
                    icon->sprite.SetUserData(static_cast<uint32_t>(pictureAlpha));
                    style = kDrawAlpha;
                }
                canvas->SetPos(x - icon->width / 2, y - icon->height / 2)->Draw(&icon->sprite, style);
            }
        }
        return;
    }
    if (iFlag == kPersonFlyingEffect || iFlag == kPersonStandingEffect) {
        const HeroView& v = TheHeroView();
        const int hx = OwnPerson != nullptr ? OwnPerson->x : 0, hy = OwnPerson != nullptr ? OwnPerson->y : 0;
        const int ex = (rush_bx - hx) * 48 + deltax + v.baseX + HeroView::kScreenX;
        const int ey = (hy - rush_by) * 32 + deltay + v.baseY + 270;
        if (magic[0] == -2) {
            // The fixed effects keep their id in groundPicture; their animation has a row per facing.
            const int slot = FixedPerformEffectSlot(groundPicture);
            const TcpAnimation* a = slot >= 0 ? FixedPerformAnimation(slot) : nullptr;
            if (canvas != nullptr && a != nullptr && a->frames != nullptr && a->dirCount > 0 && a->framesPerDir > 0) {
                FrameSprite* s = a->Frame(std::clamp(LastDir, 0, a->dirCount - 1),
                                          std::clamp(cur_frame, 0, a->framesPerDir - 1));
                if (s != nullptr && s->IsValid()) canvas->SetPos(ex - s->GetX(), ey - s->GetY())->Draw(s, kDrawNormal);
            }
        } else if (magic[0] > 0) {
            DrawFrameAt(canvas, PerformAnimation(magic[0]), iFlag == kPersonFlyingEffect ? LastDir : cur_frame, ex, ey);
        }
        return;
    }
    if (iFlag != kPersonOwnHero && iFlag != kPersonOther) return;
    ComputeDrawOrder();
    const int frame = (action == 11 && AlternativeModelSet()) ? 1 : cur_frame;
    if (frame != lastDrawnFrame || moved) canvas->Change();
    lastDrawnFrame = frame;

    if (InFigureTest(*this)) {
        DrawTestFigure(canvas, *this, x, y, frame);
        moved = 0;
        return;
    }

    if (rush >= 1) {
        DrawPersonOverlays(canvas, *this, x, y);
        for (int k = 0; k < std::min(afterimageCount, 10); ++k) {
            const int i = ((rush_index - 1 - k) % 10 + 10) % 10;
            int saved[kLayers];
            std::copy(order, order + kLayers, saved);
            for (int& l : order) {
                if (l == 8 || l == 9) l = -1;
            }
            DrawLayers(canvas, *this, rush_x[i], rush_y[i], cur_dir, rush_frame[i], afterimageAlpha[i]);
            std::copy(saved, saved + kLayers, order);
            afterimageAlpha[i] = std::max(afterimageAlpha[i] - 1, 0);
        }
        DrawLayers(canvas, *this, x + rush_dx, y + rush_dy, cur_dir, frame, -1);
        return;
    }

    if (cType == 64) {
        DrawGlidingFigure(canvas, *this, x, y, frame);
        moved = 0;
        return;
    }

    if (this == OwnPerson && g_HeroData != nullptr) DrawHeroRisingNumbers(canvas, *g_HeroData, x, y);
    else DrawPetRisingNumber(canvas, *this, x, y);
    // Flash slots age while drawn and free themselves after 100 draws.
    for (int i = 0; i < 10; ++i) {
        if (flash[i] <= 0) continue;
        DrawFrameAt(canvas, ctx.flashAnimation, flash[i] - 1, x, y - 110);
        if (++flash[i] > 100) flash[i] = 0;
    }
    for (int i = 0; i < 2; ++i) {
        if (auras.id[i] == 0 || (i == 0 && auras.id[0] >= 100 && PerformAnimation(auras.id[0]) == nullptr)) continue;
        DrawFrameAt(canvas, PerformAnimation(auras.id[i]), ClockFrame(auras.clock[i], auras.frameTime[i]), x, y);
    }
    if (hitEffects.id[0] != 0) {
        const TcaAnimation* hit = PerformAnimation(hitEffects.id[0]);
        const int f = ClockFrame(hitEffects.clock[0], hitEffects.frameTime[0] > 0 ? hitEffects.frameTime[0] : kHitEffectFrames);
        if (hit != nullptr && f < hit->frameCount) {
            DrawFrameAt(canvas, hit, f, x, y);
            return;
        }
    }
    DrawPersonOverlays(canvas, *this, x, y);
    DrawSign(canvas, *this, x, y);

    // Effects of layer 2 and above: drawn before the figure, so they lie in front of it.
    bool drew820002 = false;
    int deferred = -1;
    for (int i = 0; i < 10; ++i) {
        if (magic[i] == 0 || mflag[i] == 0 || effectLayer[i] < 2) continue;
        const int32_t pid = PerformCacheId(magic[i]);
        if (pid == 820000) {
            deferred = i;
            continue;
        }
        if (pid == 820002) drew820002 = true;
        DrawEffectSlot(canvas, *this, i, x, y);
    }
    if (deferred >= 0 && !drew820002 && mflag[deferred] == 2) DrawEffectSlot(canvas, *this, deferred, x, y);

    if (marked)
        DrawLayers(canvas, *this, x, y, cur_dir, frame, 150);
    else
        DrawLayers(canvas, *this, x, y, cur_dir, frame, alpha);
    if (cloth != 100 && ctx.footMarker != nullptr) {
        // The marker lies on the ground under the feet as a shadow: translucent.
        WObject* marker = const_cast<WObject*>(ctx.footMarker);
        marker->SetUserData(kFootMarkerAlpha);
        canvas->SetPos(x - marker->GetW() / 2, y - marker->GetH() / 2)->Draw(marker, kDrawAlpha);
    }

    // Markers lie behind the figure: the hover ring, the selection ring, the highlight.
    const bool hovered = is_trans == 1 && cloth != 100;
    const Person* selected = SelectedTarget.Get();
    const bool isSelected = selected == this && !if_die && cloth != 100;
    if (hovered || isSelected || highlight) {
        ++markerFrame;
        const int step = std::max(markerFrame, 0) / 6;
        const bool attackable = IsAttackablePerson(*this, g_HeroData);
        const TcaAnimation* ring = attackable ? ctx.hoverAttackable : ctx.hoverOther;
        if (hovered) DrawFrameAt(canvas, ring, LoopFrame(step, ring), x, y, kMarkerAlpha);
        if (isSelected) DrawFrameAt(canvas, ring, LoopFrame(step, ring), x, y);
        if (highlight) DrawFrameAt(canvas, ctx.highlightMarker, LoopFrame(step, ctx.highlightMarker), x, y);
    }

    // Effects of layers 0 and 1: drawn after the figure, so they lie behind it.
    for (int i = 0; i < 10; ++i) {
        if (magic[i] == 0 || mflag[i] == 0 || effectLayer[i] > 1) continue;
        DrawEffectSlot(canvas, *this, i, x, y);
    }
    moved = 0;
}

int ItemShineFrame(int counter, int frames) {
    if (frames <= 0 || counter < 0 || counter >= 4 * frames) return -1;
    return counter / 4;
}

int NextItemShineCounter(int counter, int frames, int roll) {
    if (++counter <= 511) return counter;
    if (roll % 2 == 0) return 0;
    return (std::max(frames, 0) + (roll / 2 % 10) * 8) * 4;
}

void ResetPreviewSequence() { g_preview = PreviewSequence(); }

void DrawPersonAt(WCanvas* canvas, Person& p, int x, int y) {
    if (canvas == nullptr || p.iFlag > 2) return;
    p.if_blit = static_cast<int32_t>(g_GameFrameCounter);
    if (p.LayersStale()) p.LoadAppearance();
    const int frames = std::max(p.framecount, 1);
    const int alpha = p.is_trans > 0 ? p.is_trans : -1;
    int lastFrame = std::max(p.maxframe, 1) - 1;
    lastFrame = std::min(lastFrame, 999);
    if (p.previewMode == 0 && p.action == 3) {
        p.ComputeDrawOrder();
        DrawLayers(canvas, p, x, y, p.cur_dir, lastFrame, alpha);
        return;
    }
    if (p.cloth == 99) {
        // A monster-set figure is its body alone, looped on its own clock whatever its state;
        // only a coloured pet shows its tint.
        const int length = frames * std::max(std::min(p.maxframe, 1000), 1);
        p.CountChar += 10;
        if (p.CountChar >= length || p.CountChar < 0) p.CountChar = 0;
        p.cur_frame = std::min(p.CountChar / frames, lastFrame);
        DrawLayer(canvas, p, 0, p.tintedPreview == 0, x, y, p.cur_dir, p.cur_frame, -1);
        return;
    }
    const int span = frames * (p.action == 2 ? 2 : 1);
    int length = span * std::max(std::min(p.maxframe, 1000), 1);
    if (p.previewMode == 1) {
        p.CountChar += 10;
        if (p.CountChar >= length) {
            p.CountChar = 0;
            if (p.is_trans != -1) {
                p.action = 4;
            } else if (p.action == 1 && std::rand() % 3 == 0) {
                static const int kNext[3] = {1, 9, 6};
                p.action = kNext[std::rand() % 3];
            } else if (p.action == 6 || p.action == 9) {
                p.action = 11;
            } else if (p.action != 3 && p.action != 4) {
                p.action = 1;
            }
            p.LoadAppearance();
        }
    } else if (p.previewMode >= 2 && p.previewMode <= 4) {
        p.CountChar += 10;
        if (p.CountChar >= length) {
            p.CountChar = 0;
            if (p.action >= 6 && p.action <= 10)
                p.action = 11;
            else if (p.action != 1)
                p.action = 1;
            p.LoadAppearance();
        }
        if (p.action == 0) {
            p.action = 1;
            p.LoadAppearance();
        } else if (p.action == 1 && ++g_preview.counter >= 32) {
            static const int kSequence[9] = {0, 1, 2, 5, 6, 7, 8, 9, 10};
            static const int kAltSequence[2] = {1, 2};
            g_preview.counter = 0;
            ++g_preview.index;
            p.action = AlternativeModelSet() ? kAltSequence[g_preview.index % 2] : kSequence[g_preview.index % 9];
            p.LoadAppearance();
        }
    }
    int frame = p.CountChar / span;
    frame = std::min(frame, (p.action == 11 && AlternativeModelSet()) ? 1 : lastFrame);
    p.cur_frame = frame;
    p.ComputeDrawOrder();
    DrawLayers(canvas, p, x, y, p.cur_dir, frame, alpha);
}
