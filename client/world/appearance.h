#pragma once
#include <cstdint>

class TcpAnimation;
class WCanvas;

// ---- The person animation cache ----
// 400 TCP animations shared by every figure. A slot is reloaded in place when it is
// evicted, which changes its load serial: a figure whose layer serial no longer matches
// its slot's has lost that animation and reloads its appearance.
constexpr int kAnimationCacheSlots = 400;

// The slot 0..399 holding the animation of `path` (the member "<path>.tcp" of the open
// packs), loading it when needed; -1 when it cannot be loaded or every slot was used in
// the last two ticks (with tick 0 or below a slot is taken anyway).
int AcquireTcpAnimation(const char* path, int32_t tick);
// True when `path` was loaded at least once, whether or not its slot still holds it.
bool IsAnimationCached(const char* path);
// The animation of a slot (null out of range or never loaded), its serial (0 while not
// loaded) and the last tick it was used.
TcpAnimation* CachedAnimation(int slot);
int32_t AnimationSlotSerial(int slot);
void TouchAnimationSlot(int slot, int32_t tick);
// The tick of the figures drawn outside a game frame (the start screens' previews):
// advanced once per preview draw, it stamps their layers so that the cache keeps them.
int32_t FigureTick();
void AdvanceFigureTick(int32_t steps = 1);
// True when the last AcquireTcpAnimation failed because the cache was full.
bool AnimationCacheWasFull();
// Empties the cache at start; frees every animation at exit.
void ClearAnimationCache();
void ReleaseAnimationCache();

// Tints a 256-entry RGB565 palette in place: each channel (expanded to 8 bits) times the
// tint's channel (0xRRGGBB) / 64, clamped to 255. A channel of 64 leaves it unchanged.
void TintPalette565(uint16_t* palette, uint32_t tint);

// ---- A figure's sprite layers ----
// Up to ten layers, each an animation of the cache with the figure's own copy of its
// palette (so a tint never touches the shared animation).
struct FigureLayers {
    static constexpr int kLayers = 10;

    FigureLayers() { Clear(); }
    // Every layer empty, order 0..9, counts back to 1000.
    void Clear();
    // Attaches the animation of `path` to a layer: its palette is copied and `tint`
    // applied when non-zero. The slot, or a negative value when it could not be loaded.
    int Attach(int layer, const char* path, int32_t tick, uint32_t tint);
    bool Has(int layer) const { return layer >= 0 && layer < kLayers && slot[layer] >= 0; }
    bool Empty() const;
    // True when a layer's slot was reloaded with something else since it was attached.
    bool Stale() const;
    // Stamps every attached slot with the tick (a slot used in the last two ticks is
    // never evicted).
    void Touch(int32_t tick) const;
    // Draws frame `frame` of direction `dir` of every layer, the reference points at
    // (x, y), layers in `order` (the first listed lies at the back). Directions and
    // frames beyond a layer's counts are clamped to its last.
    void Draw(WCanvas* canvas, int x, int y, int dir, int frame) const;

    int slot[kLayers];
    int32_t serial[kLayers];
    uint16_t palette[kLayers][256];
    int order[kLayers];
    int maxFrame;  // the smallest frame and direction counts of the attached layers
    int maxDir;
};

// What chooses the layers of a player figure (models 10000 and above).
struct PlayerLook {
    int32_t model = 0;
    int32_t weaponCode = 60;  // the action base: 60 male, 70 female
    int32_t state = 1;        // 1 standing
    int32_t actionParam = 0;
    int32_t weaponLook = 0;   // clamped to 1..14
    int32_t weaponLight[3] = {0, 0, 0};  // effect numbers of layers 2, 3 and 4
    int32_t mount = 0;
    int32_t hair = 0;         // hair style; 0: the model's own
    uint32_t tint[FigureLayers::kLayers] = {};
};

// Rebuilds the layers of a player figure from its look: body (layer 0, the model's pack,
// its common "99" clothes first when the exact member was never loaded), weapon and its
// glows (layers 1..4) or the mount (layers 1, 2), and the hair (layer 5) when the model
// has a hair pack. Opens and closes the packs it reads. False when the body could not be
// made (nothing will be drawn).
bool LoadPlayerFigure(FigureLayers* layers, const PlayerLook& look, int32_t tick);
