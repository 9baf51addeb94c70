#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/wbitmap.h"
#include "engine/wprim.h"

class FrameSprite;
class TcaAnimation;

// The ground's pictures: diamonds cut from the tile textures of "surface/tile/" (a JPEG,
// else the BMP of the same name) and the animated overlays of "surface/NN/MM.tca".
//  plain texture "NN.jpg" (192 x 95): 13 diamonds of tile NN;
//  pair texture "NNNN.jpg" (384 x 159): 50 diamonds, the second texture of tile NN;
//  transition "AABB.jpg" (384 x 191): 60 diamonds of tile A running into tile B.
// Textures load on first use and stay; set 0 of each kind is the fallback of a missing
// texture (tile 0's picture, or grey). Overlays load on first use and stay within a byte
// budget. The ground worker and the main thread both draw from here, so every call takes
// the object's lock.
class GroundTiles {
public:
    static constexpr int kTiles = 32;
    static constexpr int kPlainSets = 33;
    static constexpr int kTransitionSets = 201;
    static constexpr int kPairSets = 33;
    static constexpr int kPlainDiamonds = 13;
    static constexpr int kTransitionDiamonds = 60;
    static constexpr int kPairDiamonds = 50;
    static constexpr int kOverlayFolders = 64;
    static constexpr int kOverlayFiles = 64;
    static constexpr int kHalfHeight = 16;  // diamonds are 64 x 31
    // The textures are bounded by their count, not their bytes (a file's picture may be of
    // any size, and a texture dropped would leave its tiles without diamonds): their budget
    // is what every set takes at the sizes above, two bytes a pixel.
    static constexpr size_t kTextureBudget =
        2 * (size_t{kPlainSets} * 192 * 95 + size_t{kTransitionSets} * 384 * 191 + size_t{kPairSets} * 384 * 159);
    // Room for about 180 overlays of sixteen 64 x 31 frames (22 KB each), several times the
    // few dozen a varied map shows (the edges of a few animated tiles, some variants each).
    static constexpr size_t kOverlayBudget = size_t{4} << 20;

    struct Corner {
        int x, y;
    };
    // Top-left corners of the diamonds inside their texture, by variant.
    static Corner PlainCorner(int variant);
    static Corner PairCorner(int variant);
    static Corner TransitionCorner(int variant);

    // Tile A, tile B (1..32) and the variant (0..63) of a ground code's low 16 bits.
    static int CodeTileA(int32_t code) { return (code & 31) + 1; }
    static int CodeTileB(int32_t code) { return ((code >> 5) & 31) + 1; }
    static int CodeVariant(int32_t code) { return (code >> 10) & 63; }

    // Deletes "tile.txt" (the load log of this run starts empty).
    GroundTiles();
    ~GroundTiles();
    GroundTiles(const GroundTiles&) = delete;
    GroundTiles& operator=(const GroundTiles&) = delete;

    // Loads a texture by its short name: "NN.jpg" plain, "AABB.jpg" with A != B a
    // transition, "AAAA.jpg" a pair texture; any other name does nothing. Each file is
    // tried once per run.
    void LoadTexture(const char* name);
    // Registers the overlay packs "surface/00.dat" .. "surface/63.dat" and notes which of
    // the overlays "surface/NN/MM.tca" (MM 13..63) exist. Runs before any other thread
    // draws with this object (HasOverlay reads the flags without the lock).
    void ScanOverlays();

    // A diamond to draw (a copy; it reads the texture, which stays while this object
    // lives). Invalid, drawing nothing, when even the fallback has no picture.
    WLozenge GetPlainLozenge(int tile, int variant);
    WLozenge GetTransitionLozenge(int tileA, int tileB, int variant);
    WLozenge GetPairLozenge(int tile, int variant);
    // By ground code: A != B a transition, A == B with v >= 14 pair diamond v - 14,
    // else plain diamond v (above 12: 0).
    WLozenge GetLozenge(int32_t code);
    // Whether the code's overlay file exists (A == B: folder A; B < A: folder B + 32).
    int HasOverlay(int32_t code);
    // The overlay's next frame: every call moves it on by one. Loaded on first use, with
    // "surface/00/00.tca" for an overlay without frames; null when neither has any. A load
    // that takes the overlays past their budget frees those idle longest, never one drawn
    // since the last AgeOverlays.
    const FrameSprite* NextOverlayFrame(int32_t code);
    // A pass over the ground begins: every loaded overlay has been idle one pass longer.
    // The passes never overlap (the main thread halts the worker before it draws the
    // ground), so an overlay not drawn since has no frame in a drawer's hands.
    void AgeOverlays();
    void SetOverlayBudget(size_t bytes);

    // The bytes the textures' pictures and the loaded overlays hold (any thread).
    size_t TextureBytes() const { return textureBytes_.load(std::memory_order_relaxed); }
    size_t OverlayBytes() const { return overlayBytes_.load(std::memory_order_relaxed); }

    // Set 0 .. 200 of the pair, or -1 before its texture was tried.
    int TransitionSetOf(int tileA, int tileB);
    int TransitionCount();
    int32_t tint = 0;  // 0xRRGGBB of the map-check command; nothing draws with it

private:
    struct Overlay {
        std::unique_ptr<TcaAnimation> animation;
        size_t bytes = 0;  // the animation's, as counted at its load
        int32_t present = 0;
        int32_t frame = 0;
    };

    // Loads the texture and counts the textures' bytes again.
    void LoadTextureLocked(const char* name);
    void ReadTextureLocked(const char* name);
    // Frees overlays idle for a pass or more, longest first, while the overlays pass the
    // budget.
    void FreeIdleOverlays();
    // Reads "surface/tile/<stem>.jpg", else ".bmp", into the bitmap; true on success, and
    // whether it was the JPEG.
    static bool LoadPicture(const char* stem, WBitmap* bitmap, bool* jpeg);
    void NoteLoad(const char* file);
    bool EnsurePlainFallback();
    bool EnsurePairFallback();
    int OverlayEntry(int32_t code) const;  // -1 when the code has none

    std::mutex mutex_;
    std::unique_ptr<WLozenge[]> plainSets_;       // [33][13]
    std::unique_ptr<WLozenge[]> transitionSets_;  // [201][60]
    std::unique_ptr<WLozenge[]> pairSets_;        // [33][50]
    std::unique_ptr<WBitmap[]> plainBitmaps_, transitionBitmaps_, pairBitmaps_;
    int32_t plainIndex_[kTiles];
    int32_t transitionIndex_[kTiles][kTiles];
    int32_t pairIndex_[kTiles];
    int32_t plainZero_ = -1, pairZero_ = -1;  // set 0 made (1) or not yet (-1)
    uint8_t textureTried_[kTiles + 1][kTiles + 1] = {};
    std::unique_ptr<Overlay[]> overlays_;  // [64][64]
    std::unique_ptr<uint8_t[]> overlayIdle_;  // passes since each loaded overlay was drawn
    size_t overlayBudget_ = kOverlayBudget;
    std::atomic<size_t> textureBytes_{0}, overlayBytes_{0};
    int32_t transitionCount_ = 0;
    int32_t loadCount_ = 0;
    char openedText_[16] = {};  // display form of the load log's word
    bool packsRegistered_[kOverlayFolders] = {};
};
