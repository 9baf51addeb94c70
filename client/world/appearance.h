#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/tcimage.h"

class Person;
class WCanvas;

// ---- The person animation cache ----
// 400 TCP animations shared by every figure (the persons of the world and the previews
// of the start screens and windows). A slot is reloaded in place when it is evicted,
// which changes its load serial: a figure whose layer serial no longer matches its
// slot's has lost that animation and reloads its appearance. A slot used within the last
// two frames is never evicted. The paths are indexed by their whole text in 1000 hash
// chains.
constexpr int kAnimationCacheSlots = 400;
constexpr int kAnimationIndexBuckets = 1000;

// The notice of a full cache, shown once each time the cache runs full.
inline constexpr char kAnimationCacheFullNotice[] = "角色超出上限，请与游戏制作者联系";

struct AnimationCacheSlot {
    std::unique_ptr<TcpAnimation> animation;  // made on first use and reused
    int32_t serial = 0;                       // 0: holds nothing (never loaded, or the last load failed)
    int32_t lastTick = 0;                     // the frame counter of its last use
    std::string path;                         // what it holds (while serial is not 0)
    // The box every frame of the animation lies in, relative to the figure point, as
    // made for the load boxSerial (0: not made); the drawing fills it when first needed.
    int32_t boxSerial = 0;
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
};

// The slot 0..399 holding the animation of `path` (the member "<path>.tcp" of the
// registered packs), loading it when needed; -1 when the member cannot be loaded, or
// when every slot was used in the last two frames (tick and the game frame counter) --
// then the layer stays empty, nothing in use is evicted and no file is read. With tick 0
// or below a slot is taken anyway. A member that does not load evicts nothing.
int AcquireTcpAnimation(const char* path, int32_t tick);
// True when `path` was loaded at least once, whether or not its slot still holds it.
bool IsAnimationCached(const char* path);
// True when the slot of `path` still holds it: a request would load nothing.
bool IsAnimationResident(const char* path);
// How often `path` was loaded (0 when never).
int AnimationLoads(const char* path);
// The slot record, the animation of a slot (null out of range or never made), its serial
// (0 while not loaded) and the last tick it was used.
AnimationCacheSlot* AnimationSlot(int slot);
int AnimationSlotIndex(const AnimationCacheSlot* slot);
TcpAnimation* CachedAnimation(int slot);
// The path a slot holds ("" when it holds nothing or is out of range).
const char* AnimationSlotPath(int slot);
int32_t AnimationSlotSerial(int slot);
void TouchAnimationSlot(int slot, int32_t tick);
// True when the last AcquireTcpAnimation failed because the cache was full.
bool AnimationCacheWasFull();
// True once after the cache ran full (and again only after it had room since): the game
// screen shows kAnimationCacheFullNotice then.
bool TakeAnimationCacheFullNotice();
// Bytes the cache holds: the slots' animations (frames, sprites, palettes) and the index.
// Past kAnimationCacheBudget a load gives back the animations of the idle slots used
// longest ago.
size_t AnimationCacheBytes();
constexpr size_t kAnimationCacheBudget = size_t{24} << 20;
// Empties every slot and the index (the character packs stay registered).
void ClearAnimationCache();
// The same, and the character packs that the appearance loaders registered are given
// back (at exit, and wherever the game folder changes).
void ReleaseAnimationCache();

// While one lives (a look being made, or a frame of the client, which changes the working
// directory nowhere), the figure loads ask the system for the working directory at most
// once. Nested scopes share the first one's answer; the last one to end forgets it.
class FigureDirectoryScope {
public:
    FigureDirectoryScope();
    ~FigureDirectoryScope();
    FigureDirectoryScope(const FigureDirectoryScope&) = delete;
    FigureDirectoryScope& operator=(const FigureDirectoryScope&) = delete;
};

// Registers a character pack for the appearance loaders and keeps it registered: the 48
// packs used last stay, so that a figure changing its action does not mount its packs
// again. A pack that is missing is remembered as missing.
void KeepCharPack(const char* packPath);

// Tints a 256-entry RGB565 palette in place: each channel (expanded to 8 bits) times the
// tint's channel (0xRRGGBB) / 64, clamped to 255. A channel of 64 leaves it unchanged.
void TintPalette565(uint16_t* palette, uint32_t tint);

// The animation number of a state (standing 1, walking 2, dead 6, attack 3, ...): the
// monster set's animations. Unknown states are their own number.
int ActionForState(int state);

// ---- Sound files of the figures ----
// Each writes an empty text when the buffer is below 48 bytes.
void MonsterSoundPath(int32_t figure, int animation, bool sixDigits, char* out, size_t size);
void WeaponSoundPath(int32_t weaponSet, int animation, int effect, char* out, size_t size);
void WeaponPartSoundPath(int32_t weaponPart, int animation, int effect, char* out, size_t size);

// The chat line's diagnostic overrides of the figures ("debug_new_char", "debug_framecount"
// and "setframecount=", stepped by the keypad; "chartest"): a model preview shown by the own
// hero and the preview figures, one animation (with its frame count) forced on every player
// figure, and a test figure the own hero shows in place of its look. The chat words and keys
// change these values; the world reads only them.
struct FigureDiagnostics {
    bool modelPreview = false;
    int32_t model = 0;
    int32_t weaponCode = 60;
    int32_t weaponLook = 1;
    bool animationOverride = false;
    int32_t animation = 0;   // 1..11 once stepped; 0: the figures keep their own
    int32_t frameCount = 1;  // at least 1
    // The own hero's test figure (kFirstTestFigure..kLastTestFigure of "char/99.dat"), 0
    // while off, and its test state: the animation it plays, which follows the hero's actions.
    int32_t testModel = 0;
    int32_t testState = 1;
};
inline constexpr int32_t kFirstTestFigure = 9990, kLastTestFigure = 9995;
// Whether the person is the own hero showing a test figure.
bool InFigureTest(const Person& p);
FigureDiagnostics& AppearanceDiagnostics();

// Draws the layers of a figure in its draw order (the first listed in front), each with
// its own palette, frame `frame` of direction `dir` (clamped to each layer's counts), the
// reference points at (x, y). alpha 0..255 draws translucent, -1 opaque. Layers whose slot
// was reloaded with something else are skipped.
void DrawFigureLayers(WCanvas* canvas, const Person& person, int x, int y, int dir, int frame, int alpha = -1);
