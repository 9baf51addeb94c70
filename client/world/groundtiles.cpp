/*
 * Turns ground codes into diamonds to draw, loading tile textures and overlay animations on first
 * use. GetLozenge splits a code and picks one of three texture getters; each builds a file name at
 * the first request, has LoadTextureLocked read and cut the picture, then finds the diamond
 * through an index table in which 0 is the fallback set. Overlays go a separate way: ScanOverlays
 * marks the files that exist, NextOverlayFrame loads and steps an animation, and AgeOverlays
 * counts the passes that decide what FreeIdleOverlays may drop. The mutex is not recursive, so
 * code that holds it must call the Locked functions.
 */
#include "world/groundtiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "platform/clock.h"

namespace {

constexpr const char* kLoadLog = "tile.txt";
constexpr uint16_t kGrey = 0x8410;

// Variants index this table directly, so its order is fixed by the ground codes. The lowest row
// starts at y 64 and ends at 95, the texture's height.
constexpr GroundTiles::Corner kPlain[GroundTiles::kPlainDiamonds] = {
    {0, 0}, {64, 0}, {128, 0}, {32, 16}, {96, 16}, {0, 32}, {64, 32},
    {128, 32}, {32, 48}, {96, 48}, {0, 64}, {64, 64}, {128, 64}};

// Moving an entry changes what existing codes show. The corners reach at most (320, 160), so the
// last 64 x 31 diamond ends at the texture's 384 x 191.
constexpr GroundTiles::Corner kTransition[GroundTiles::kTransitionDiamonds] = {
    {0, 16},    {32, 0},    {32, 64},   {64, 48},   {96, 32},   {128, 16},  {96, 64},   {128, 48},
    {288, 0},   {320, 16},  {192, 16},  {224, 32},  {256, 48},  {288, 64},  {192, 48},  {224, 64},
    {288, 160}, {320, 144}, {192, 144}, {224, 128}, {256, 112}, {288, 96},  {192, 112}, {224, 96},
    {0, 144},   {32, 160},  {32, 96},   {64, 112},  {96, 128},  {128, 144}, {96, 96},   {128, 112},
    {160, 0},   {160, 32},  {160, 64},  {320, 80},  {256, 80},  {192, 80},  {160, 160}, {160, 128},
    {160, 96},  {0, 80},    {64, 80},   {128, 80},  {0, 48},    {32, 32},   {64, 16},   {96, 0},
    {224, 0},   {256, 16},  {288, 32},  {320, 48},  {224, 160}, {256, 144}, {288, 128}, {320, 112},
    {0, 112},   {32, 128},  {64, 144},  {96, 160}};

bool Digits(const char* s, int n) {
    // A terminator is not a digit, so a string shorter than n ends the loop with false.
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

int TwoDigits(const char* s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

size_t PictureBytes(const WBitmap* bitmaps, int count) {
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) bytes += sizeof(uint16_t) * bitmaps[i].GetW() * bitmaps[i].GetH();
    return bytes;
}

void Cut(const WBitmap* bitmap, WLozenge* set, int count, GroundTiles::Corner (*corner)(int)) {
    for (int v = 0; v < count; ++v) {
        const GroundTiles::Corner c = corner(v);
        set[v].Create(bitmap, c.x, c.y, GroundTiles::kHalfHeight);
    }
}

}  // namespace

GroundTiles::Corner GroundTiles::PlainCorner(int v) { return kPlain[v >= 0 && v < kPlainDiamonds ? v : 0]; }

// Eleven diamonds make one row of six and one of five. Variant 17 gives pairRow 1 and inPair 6, so
// its corner is (32, 48); the last one, 49, gives 4 and 5, so (320, 128), which ends at the
// texture's 384 x 159.
GroundTiles::Corner GroundTiles::PairCorner(int v) {
    if (v < 0 || v >= kPairDiamonds) v = 0;
    // Rows of six at y = 0, 32, .. and rows of five between them, shifted half a diamond.
    const int pairRow = v / 11, inPair = v % 11;
    if (inPair < 6) return {64 * inPair, 32 * pairRow};
    return {32 + 64 * (inPair - 6), 32 * pairRow + 16};
}

GroundTiles::Corner GroundTiles::TransitionCorner(int v) {
    return kTransition[v >= 0 && v < kTransitionDiamonds ? v : 0];
}

// The arrays are sized once and never grow, because diamonds already handed out go on reading the
// bitmaps in them.
GroundTiles::GroundTiles()
    : plainSets_(new WLozenge[kPlainSets * kPlainDiamonds]),
      transitionSets_(new WLozenge[kTransitionSets * kTransitionDiamonds]),
      pairSets_(new WLozenge[kPairSets * kPairDiamonds]),
      plainBitmaps_(new WBitmap[kPlainSets]),
      transitionBitmaps_(new WBitmap[kTransitionSets]),
      pairBitmaps_(new WBitmap[kPairSets]),
      overlays_(new Overlay[kOverlayFolders * kOverlayFiles]),
      overlayIdle_(new uint8_t[kOverlayFolders * kOverlayFiles]()) {
    // -1 marks a texture not tried yet; zero would not do, as it names the fallback set.
    std::fill(std::begin(plainIndex_), std::end(plainIndex_), -1);
    std::fill(std::begin(pairIndex_), std::end(pairIndex_), -1);
    for (auto& row : transitionIndex_) std::fill(std::begin(row), std::end(row), -1);
    // NoteLoad appends, so the old log has to go before the first load.
    std::remove(kLoadLog);
    // The display text is made here: its conversion buffers belong to the main thread.
    std::snprintf(openedText_, sizeof openedText_, "%s", ToDisplayText("打开"));
}

GroundTiles::~GroundTiles() {
    for (int nn = 0; nn < kOverlayFolders; ++nn) {
        if (!packsRegistered_[nn]) continue;
        char pack[32];
        std::snprintf(pack, sizeof pack, "surface/%02d.dat", nn);
        WFile::CloseDataFile(pack);
    }
}

bool GroundTiles::LoadPicture(const char* stem, WBitmap* bitmap, bool* jpeg) {
    char path[64];
    // The JPEG is preferred; a file that is missing, empty or undecodable moves on to the next
    // extension. A failed call can leave the bitmap destroyed, so the caller must fill it or point
    // its index elsewhere.
    for (const char* ext : {"jpg", "bmp"}) {
        std::snprintf(path, sizeof path, "surface/tile/%s.%s", stem, ext);
        WFile f;
        if (f.Load(path) != 0 || f.Data().empty()) continue;
        bitmap->Destroy();
        if (!bitmap->Load(f.Data().data(), f.Data().size())) continue;
        *jpeg = ext[0] == 'j';
        return true;
    }
    return false;
}

void GroundTiles::NoteLoad(const char* file) {
    // Counted even while the log is off, so the first number written need not be 1.
    ++loadCount_;
    if (g_ClientConfig.WalkMessage == 0) return;
    if (std::FILE* f = std::fopen(kLoadLog, "a+")) {
        std::fprintf(f, "%d %u%s%s\n", loadCount_, timeGetTime(), openedText_, file);
        std::fclose(f);
    }
}

// The caller holds the lock. The flag is set before the load, so the fallback is made once from
// here, and loading tile 0 never comes back to this function: it takes the grey branch when its
// file is missing.
bool GroundTiles::EnsurePlainFallback() {
    if (plainZero_ < 0) {
        plainZero_ = 1;
        LoadTextureLocked("00.jpg");
    }
    return plainSets_[0].IsValid();
}

bool GroundTiles::EnsurePairFallback() {
    if (pairZero_ < 0) {
        pairZero_ = 1;
        LoadTextureLocked("0000.jpg");
    }
    return pairSets_[0].IsValid();
}

void GroundTiles::LoadTexture(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadTextureLocked(name);
}

void GroundTiles::LoadTextureLocked(const char* name) {
    ReadTextureLocked(name);
    // Summed afresh rather than adjusted, because one read may also load a fallback through a
    // nested call. Readers want only the figure, so relaxed order is enough.
    textureBytes_.store(PictureBytes(plainBitmaps_.get(), kPlainSets) +
                            PictureBytes(transitionBitmaps_.get(), kTransitionSets) +
                            PictureBytes(pairBitmaps_.get(), kPairSets),
                        std::memory_order_relaxed);
}

void GroundTiles::ReadTextureLocked(const char* name) {
    if (name == nullptr) return;
    const size_t len = std::strlen(name);
    char stem[16];
    // The place of the dot and the two numbers tell the kinds apart: "05.jpg" is plain, "0507.jpg"
    // a transition, "0505.jpg" a pair texture. The extension given is not checked, as LoadPicture
    // tries both itself.
    if (len >= 3 && name[2] == '.' && Digits(name, 2)) {
        const int n = TwoDigits(name);
        if (n > kTiles) return;
        // An index of 0 or more means tried, so a missing file is not looked for again either.
        // Tile 0 has no index entry.
        if (n > 0 && plainIndex_[n - 1] >= 0) return;
        if (n == 0) plainZero_ = 1;
        std::snprintf(stem, sizeof stem, "%02d", n);
        // Tile n owns bitmap n and set n, and 0 is left for the fallback; hence 33 sets for 32
        // tiles.
        WBitmap& bitmap = plainBitmaps_[n];
        bool jpeg = false;
        if (LoadPicture(stem, &bitmap, &jpeg)) {
            if (n > 0) plainIndex_[n - 1] = n;
            if (jpeg) NoteLoad(name);
        } else if (n != 0) {
            // The tile's own set stays uncut; index 0 sends its lookups to the fallback, which is
            // made now if it does not exist yet.
            plainIndex_[n - 1] = 0;
            EnsurePlainFallback();
            return;
        } else {
            bitmap.Create(192, 95);
            bitmap.Clear(kGrey);
        }
        Cut(&bitmap, &plainSets_[n * kPlainDiamonds], kPlainDiamonds, PlainCorner);
        return;
    }
    if (len < 5 || name[4] != '.' || !Digits(name, 4)) return;
    const int a = TwoDigits(name), b = TwoDigits(name + 2);
    if (a > kTiles || b > kTiles) return;
    std::snprintf(stem, sizeof stem, "%02d%02d", a, b);
    if (a != b) {
        // Tile 0 has no row or column in transitionIndex_, so a texture such as "0005.jpg" takes
        // up a set but is entered under no pair.
        const bool named = a > 0 && b > 0;
        if (named && transitionIndex_[a - 1][b - 1] >= 0) return;
        // Sets are handed out in load order; once all are used, further pairs share set 0.
        if (transitionCount_ >= kTransitionSets) {
            if (named) transitionIndex_[a - 1][b - 1] = 0;
            return;
        }
        // The slot is claimed only at ++transitionCount_, so a picture that fails to load leaves
        // it to the next pair. The first transition loaded lands in set 0 and so also serves the
        // pairs without a file.
        const int set = transitionCount_;
        WBitmap& bitmap = transitionBitmaps_[set];
        bool jpeg = false;
        if (!LoadPicture(stem, &bitmap, &jpeg)) {
            if (named) transitionIndex_[a - 1][b - 1] = 0;
            if (transitionCount_ > 0) return;
            // Nothing to fall back on yet: set 0 becomes grey.
            bitmap.Create(384, 191);
            bitmap.Clear(kGrey);
        } else if (named) {
            transitionIndex_[a - 1][b - 1] = set;
        }
        ++transitionCount_;
        Cut(&bitmap, &transitionSets_[set * kTransitionDiamonds], kTransitionDiamonds, TransitionCorner);
        return;
    }
    if (a > 0 && pairIndex_[a - 1] >= 0) return;
    if (a == 0) pairZero_ = 1;
    WBitmap& bitmap = pairBitmaps_[a];
    bool jpeg = false;
    if (LoadPicture(stem, &bitmap, &jpeg)) {
        if (a > 0) pairIndex_[a - 1] = a;
        if (jpeg) NoteLoad(name);
    } else if (a != 0) {
        pairIndex_[a - 1] = 0;
        EnsurePairFallback();
        return;
    } else {
        bitmap.Create(384, 159);
        bitmap.Clear(kGrey);
    }
    Cut(&bitmap, &pairSets_[a * kPairDiamonds], kPairDiamonds, PairCorner);
}

WLozenge GroundTiles::GetPlainLozenge(int tile, int variant) {
    // Tiles out of range are drawn as the nearest valid one: 0 becomes tile 1 and 40 becomes tile
    // 32.
    const int t = std::clamp(tile - 1, 0, kTiles - 1);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!textureTried_[t + 1][t + 1]) {
        // Set before the load, so a failure is not retried at every draw. The diagonal of the
        // table serves the plain textures, since GetLozenge asks for transitions only between
        // different tiles.
        textureTried_[t + 1][t + 1] = 1;
        char name[16];
        std::snprintf(name, sizeof name, "%02d.jpg", t + 1);
        LoadTextureLocked(name);
    }
    const int set = std::max(plainIndex_[t], 0);
    if (variant < 0 || variant >= kPlainDiamonds) variant = 0;
    return plainSets_[set * kPlainDiamonds + variant];
}

WLozenge GroundTiles::GetTransitionLozenge(int tileA, int tileB, int variant) {
    const int a = std::clamp(tileA - 1, 0, kTiles - 1), b = std::clamp(tileB - 1, 0, kTiles - 1);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!textureTried_[a + 1][b + 1]) {
        textureTried_[a + 1][b + 1] = 1;
        char name[16];
        std::snprintf(name, sizeof name, "%02d%02d.jpg", a + 1, b + 1);
        LoadTextureLocked(name);
    }
    // An entry still at -1 becomes 0 here, which keeps the array from being indexed below its
    // start.
    const int set = std::max(transitionIndex_[a][b], 0);
    if (variant < 0 || variant >= kTransitionDiamonds) variant = 0;
    return transitionSets_[set * kTransitionDiamonds + variant];
}

WLozenge GroundTiles::GetPairLozenge(int tile, int variant) {
    const int t = std::clamp(tile - 1, 0, kTiles - 1);
    std::lock_guard<std::mutex> lock(mutex_);
    // Column 0 is free for the pair textures, because the other two getters use columns 1 to 32.
    if (!textureTried_[t + 1][0]) {
        textureTried_[t + 1][0] = 1;
        char name[16];
        std::snprintf(name, sizeof name, "%02d%02d.jpg", t + 1, t + 1);
        LoadTextureLocked(name);
    }
    const int set = std::max(pairIndex_[t], 0);
    if (variant < 0 || variant >= kPairDiamonds) variant = 0;
    return pairSets_[set * kPairDiamonds + variant];
}

// Code 20546 has tile bits 2 and 2 and variant 20, so it is pair diamond 6 of tile 3. Variants 14
// to 63 cover exactly the 50 pair diamonds.
WLozenge GroundTiles::GetLozenge(int32_t code) {
    const int a = CodeTileA(code), b = CodeTileB(code), v = CodeVariant(code);
    if (a != b) return GetTransitionLozenge(a, b, v);
    if (v >= 14) return GetPairLozenge(a, v - 14);
    return GetPlainLozenge(a, v);
}

// Only looks the pair up and loads nothing. A result of 0 does not tell a pair's own first set
// from the fallback.
int GroundTiles::TransitionSetOf(int tileA, int tileB) {
    if (tileA < 1 || tileA > kTiles || tileB < 1 || tileB > kTiles) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    return transitionIndex_[tileA - 1][tileB - 1];
}

int GroundTiles::TransitionCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return transitionCount_;
}

void GroundTiles::ScanOverlays() {
    std::lock_guard<std::mutex> lock(mutex_);
    namespace fs = std::filesystem;
    for (int nn = 0; nn < kOverlayFolders; ++nn) {
        char pack[32];
        std::snprintf(pack, sizeof pack, "surface/%02d.dat", nn);
        // A pack registered by an earlier scan is not opened again. Pack 00 is opened before the
        // loop skips its folder, because NextOverlayFrame reads the fallback animation by a path
        // in it.
        if (!packsRegistered_[nn]) packsRegistered_[nn] = WFile::OpenOptionalDataFile(pack) == 0;
        if (nn == 0) continue;  // folder 00 holds only the fallback
        // Without its pack or a loose folder a folder has nothing to look up.
        std::error_code ec;
        char folder[32];
        std::snprintf(folder, sizeof folder, "surface/%02d", nn);
        if (!packsRegistered_[nn] && !fs::is_directory(folder, ec)) continue;
        for (int mm = 13; mm < kOverlayFiles; ++mm) {
            char path[40];
            std::snprintf(path, sizeof path, "surface/%02d/%02d.tca", nn, mm);
            WFile f;
            if (f.Open(path) != 0) continue;
            // Folders and files count from 1, entries from 0: "surface/05/20.tca" is entry 4 * 64
            // + 19 = 275, which a code with both tiles 5 and variant 19 finds.
            Overlay& o = overlays_[(nn - 1) * kOverlayFiles + (mm - 1)];
            o.present = 1;
            o.frame = 0;
        }
    }
}

int GroundTiles::OverlayEntry(int32_t code) const {
    const int a = CodeTileA(code), b = CodeTileB(code), v = CodeVariant(code);
    if (a == b) return (a - 1) * kOverlayFiles + v;
    // Folders 33 and up hold the overlays with B below A: tiles 9 and 3 give row 34, which is
    // folder 35.
    if (b < a) return (b + 31) * kOverlayFiles + v;
    return -1;
}

int GroundTiles::HasOverlay(int32_t code) {
    const int e = OverlayEntry(code);
    // Only ScanOverlays writes the flags, before any other thread draws the ground.
    return e < 0 ? 0 : overlays_[e].present;
}

const FrameSprite* GroundTiles::NextOverlayFrame(int32_t code) {
    const int e = OverlayEntry(code);
    if (e < 0) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    Overlay& o = overlays_[e];
    if (o.animation == nullptr) {
        // The object stays even when both loads fail, so a broken file is not read again at each
        // call; the entry then has no frames and gives null below.
        o.animation = std::make_unique<TcaAnimation>();
        char path[40];
        std::snprintf(path, sizeof path, "surface/%02d/%02d.tca", e / kOverlayFiles + 1, e % kOverlayFiles + 1);
        if (o.animation->Load(path) != 0 || o.animation->frameCount <= 0 || o.animation->frames == nullptr)
            o.animation->Load("surface/00/00.tca");
        // Kept in the entry so that freeing subtracts exactly what was added.
        o.bytes = o.animation->Bytes();
        // fetch_add returns the old total, hence the second o.bytes. The overlay just loaded
        // cannot be freed by this call, since an entry without an animation has idle count 0.
        if (overlayBytes_.fetch_add(o.bytes, std::memory_order_relaxed) + o.bytes > overlayBudget_) FreeIdleOverlays();
    }
    const int count = o.animation->frames != nullptr ? o.animation->frameCount : 0;
    overlayIdle_[e] = 0;
    if (count <= 0) return nullptr;
    // The step comes before the read, so a new overlay of four frames shows 1, 2, 3, 0. The
    // position survives freeing, and a reloaded animation goes on from there.
    o.frame = (o.frame + 1) % count;
    return o.animation->Frame(o.frame);
}

void GroundTiles::AgeOverlays() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stops at 255, because wrapping to 0 would make the longest idle overlay look freshly drawn.
    for (int e = 0; e < kOverlayFolders * kOverlayFiles; ++e)
        if (overlays_[e].animation != nullptr && overlayIdle_[e] < 255) ++overlayIdle_[e];
}

void GroundTiles::SetOverlayBudget(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A lower budget frees nothing by itself; it takes effect at the next overlay load.
    overlayBudget_ = bytes;
}

void GroundTiles::FreeIdleOverlays() {
    std::vector<int> idle;
    // A count of 0 means drawn in the current pass. Such overlays are kept even if the total then
    // stays above the budget.
    for (int e = 0; e < kOverlayFolders * kOverlayFiles; ++e)
        if (overlays_[e].animation != nullptr && overlayIdle_[e] > 0) idle.push_back(e);
    std::stable_sort(idle.begin(), idle.end(), [&](int x, int y) { return overlayIdle_[x] > overlayIdle_[y]; });
    for (int e : idle) {
        // Tested before each removal, so freeing stops as soon as the total fits.
        if (overlayBytes_.load(std::memory_order_relaxed) <= overlayBudget_) return;
        Overlay& o = overlays_[e];
        o.animation.reset();
        overlayBytes_.fetch_sub(o.bytes, std::memory_order_relaxed);
        o.bytes = 0;
        overlayIdle_[e] = 0;
    }
}
