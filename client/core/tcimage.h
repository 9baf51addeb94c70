#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/wsprite.h"

// The program's image formats: TCB (one still image), TCA (frames sharing a palette)
// and TCP (frames by direction, 8 directions built from 8, 5 or 2 stored ones). Every
// number in a member is checked against the member's length before it is used; a
// member that does not hold together is refused with kImageLoadError and the reason in
// ImageLoadError().

// Result of a load that failed: the member cannot be opened, has a wrong magic, or is
// corrupt.
constexpr int kImageLoadError = 0x72464C45;

// Why the last load on this thread failed ("" after a success).
const std::string& ImageLoadError();

// A sprite of an animation frame.
class FrameSprite : public WSprite {
public:
    ~FrameSprite() override;
};

// Builds the left-right mirror of one frame's sprite data (x becomes width - x; y,
// width and height are kept; rows are reversed operation by operation, a literal run's
// indices reversed too). Transparent runs that open a row are dropped: the run put in
// front for the pixels the row leaves uncovered stands for them. Every other operation,
// runs of no pixels included, keeps its bytes. False, with out empty, when the source is
// not sound sprite data.
bool MirrorSpriteRows(const uint8_t* source, size_t length, std::vector<uint8_t>* out);

class TcbImage {
public:
    TcbImage();
    virtual ~TcbImage();
    TcbImage(const TcbImage&) = delete;
    TcbImage& operator=(const TcbImage&) = delete;

    // Loads from a pack member (or loose file); skip bytes come before the magic and
    // size is the image's length from the magic on (0: the rest of the member). 0 on
    // success, kImageLoadError otherwise (the object is empty then).
    int Load(const char* path, int skip = 0, int size = 0);
    // The same over bytes in memory (tools, tests, fuzzing).
    int LoadFromMemory(const uint8_t* data, size_t size);
    int Free();
    // Buffer, palette and a valid sprite: what the item caches and windows test.
    bool IsLoaded() const { return pixelBuffer != nullptr && palette != nullptr && sprite.IsValid(); }

    std::unique_ptr<uint8_t[]> pixelBuffer;  // palette, then the sprite data
    size_t bufferLength = 0;
    uint16_t width = 0, height = 0;
    int16_t x = 0, y = 0;
    const uint16_t* palette = nullptr;
    WSprite sprite;
};

class TcaAnimation {
public:
    TcaAnimation();
    virtual ~TcaAnimation();
    TcaAnimation(const TcaAnimation&) = delete;
    TcaAnimation& operator=(const TcaAnimation&) = delete;

    int Load(const char* path, int skip = 0, int size = 0);
    // As Load with skip 0 and size 0, except that a "TCA+" member with full 0 is read
    // up to its header only (counts and sizes set, no frames; result 0).
    int LoadHeader(const char* path, int full);
    int LoadFromMemory(const uint8_t* data, size_t size, bool headerOnly = false);
    // Releases loaded frames (the header words stay); nothing when no frames exist.
    int Free();
    // Frame i's sprite, or null.
    FrameSprite* Frame(int i) const {
        return frames != nullptr && i >= 0 && i < frameCount ? &frames[i] : nullptr;
    }
    // The bytes the animation holds: its buffer and, when loaded, its frames' sprites.
    size_t Bytes() const {
        return sizeof(TcaAnimation) + bufferLength +
               (frames != nullptr && frameCount > 0 ? sizeof(FrameSprite) * static_cast<size_t>(frameCount) : 0);
    }

    std::unique_ptr<uint8_t[]> dataBuffer;  // palette, then the frames' data
    size_t bufferLength = 0;
    int16_t frameCount = 0;
    uint16_t width = 0, height = 0;
    int16_t x = 0, y = 0;
    uint16_t extra = 0;
    const uint16_t* palette = nullptr;
    std::unique_ptr<FrameSprite[]> frames;  // null when nothing is loaded

private:
    void Clear();  // back to empty, header words included
};

// Counts every time a TcpAnimation's frames were made or let go (in any animation, on any
// thread): while it stays, every animation holds the frames it held.
uint64_t TcpAnimationChanges();

class TcpAnimation {
public:
    TcpAnimation();
    virtual ~TcpAnimation();
    TcpAnimation(const TcpAnimation&) = delete;
    TcpAnimation& operator=(const TcpAnimation&) = delete;

    int Load(const char* path, int skip = 0, int size = 0);
    int LoadFromMemory(const uint8_t* data, size_t size);
    int Free();
    // The sprite of frame f of direction d, or null.
    FrameSprite* Frame(int d, int f) const {
        if (frames == nullptr || d < 0 || f < 0 || d >= dirCount || f >= framesPerDir) return nullptr;
        return &frames[d * framesPerDir + f];
    }

    int16_t dirCount = 0;      // 8 after an expansion
    int16_t framesPerDir = 0;
    uint16_t width = 0, height = 0;
    int16_t x = 0, y = 0;
    uint16_t extra = 0;
    int32_t frameCount = 0;    // dirCount x framesPerDir
    // One buffer per frame (copies and mirrors included), indexed d x framesPerDir + f.
    std::vector<std::vector<uint8_t>> frameBuffers;
    uint16_t palette[256] = {};
    std::unique_ptr<FrameSprite[]> frames;  // null when nothing is loaded

private:
    void Clear();  // back to empty, header words included
};
