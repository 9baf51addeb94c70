#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/wobject.h"

struct SpriteColours;

// A kept sprite drawn translucent hands all its rows' one-colour runs to the target in one
// call, and skips the masked blend when it has no literal pixel (a shadow of solid runs).
// Off: a call a row, and the masked blend always. On by default.
void SetKeptRunRows(bool on);
bool KeptRunRowsOn();

// Run-length sprite over a 256-entry RGB565 palette. The sprite does not copy: palette
// and data must stay in memory while the sprite is used. The data must not change then;
// the palette's colours may (each draw uses its colours of the time).
//
// Sprite data: x, y (signed 32-bit: the reference point, counted from the top-left
// corner; kept for the callers, drawing always puts the top-left corner at the
// position), width, height (32-bit), height row offsets (32-bit, from the start of the
// data), then the rows. A row is a sequence of operations ended by a zero byte; the
// first byte's top two bits give the kind:
//   01nnnnnn i1..in    literal run: n pixels with their palette indices
//   10nnnnnn i         solid run: n pixels of palette index i
//   11nnnnnn           transparent run: n pixels
//   001aaaaa i         one pixel of palette index i at alpha level a (0..31, 31 opaque)
//   000nnnnn i a       translucent run: n pixels (1..31) of index i at alpha a (0..255)
// Pixels after the row's last operation are transparent. The two "00" forms let the
// image tools store soft edges and shadows; alpha level a means alpha (a * 255 + 15) / 31.
// Runs of no pixels (n = 0 in the first three forms) are legal anywhere in a row, in
// any number; they draw nothing.
class WSprite : public WObject {
public:
    WSprite() = default;
    WSprite(const WSprite&) = default;
    WSprite& operator=(const WSprite&) = default;
    ~WSprite() override;

    // Builds the sprite over the palette and the data. The data is checked completely
    // against its length: the header, every row offset, every operation and every
    // row's pixel count (at most the width). A row's check costs at most its bytes. Returns true when the data is sound;
    // otherwise the sprite stays invalid and LastError() says why. Width or height 0 is
    // a valid, empty sprite. Widths and heights above 32767 are refused.
    bool Create(const uint16_t* palette, const uint8_t* data, size_t length);
    // The same for data that Validate has passed already (a loader checks each frame as it
    // reads it): the check is not made again.
    bool CreateChecked(const uint16_t* palette, const uint8_t* data, size_t length);
    // The source's data over another palette (a figure layer over its person's colours):
    // the source's check, decode and Made number are kept. It keeps no colours of its own:
    // such layers are drawn one by one only until their person's composed picture is
    // made, and thousands of them are made and dropped while a crowd walks.
    // False, and the sprite invalid, when the source is invalid or the palette null.
    bool CreateOver(const WSprite& source, const uint16_t* palette);
    // Which building of sprite data this is. Every Create and CreateChecked takes a number
    // no other one had; copies and CreateOver keep their source's. Caches know frame data
    // by it: after a reload the same address can hold other data.
    uint64_t Made() const { return made_; }
    // Forgets palette and data (the sprite is invalid afterwards).
    void Destroy();

    bool IsValid() const override { return data_ != nullptr; }
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    int GetX() const { return refX_; }
    int GetY() const { return refY_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override;
    void SetUserData(uint32_t value) override { userData_ = value; }

    // True when the pixel (x, y), counted from the top-left corner, is drawn by the
    // sprite (any operation but a transparent run, alpha above 0). False outside.
    bool IsCover(int x, int y) const;

    // The palette index of each row of a sprite whose every row is one solid run across its
    // whole width (at most 63 pixels, at most room rows); false for any other sprite.
    bool SolidRowIndices(uint8_t* indices, int room) const;

    const uint16_t* Palette() const { return palette_; }
    const uint8_t* Data() const { return data_; }
    size_t DataLength() const { return length_; }
    const std::string& LastError() const { return error_; }

    // Checks sprite data without building a sprite: true when sound, otherwise the reason
    // goes to *why (when given). Used by the loaders before they keep data.
    static bool Validate(const uint8_t* data, size_t length, std::string* why);
    // Bytes and pixels of the operation at op (op[0] not 0); see the table above.
    static void OperationShape(const uint8_t* op, int* bytes, int* pixels);
    // Alpha of a "001aaaaa" operation's level.
    static constexpr int LevelAlpha(int level) { return (level * 255 + 15) / 31; }

    // Bytes all sprites together keep of decoded pictures (see colours_), and the most they
    // may keep (10 MiB unless set): past it, the ones drawn longest ago are dropped.
    static size_t KeptColourBytes();
    static void SetColourBudget(size_t bytes);
    static size_t ColourBudget();

private:
    // Small sprites made only of literal, solid and transparent runs (text glyphs) are
    // decoded once at Create: per row a mask of the opaque pixels and the indices of all
    // columns, so an opaque draw costs one masked write per row instead of an operation
    // walk with a span per run.
    static constexpr int kNarrow = 32;
    struct Narrow {
        std::vector<uint64_t> masks;   // per row
        std::vector<uint8_t> indices;  // height x width
    };
    void DecodeNarrow();

    const uint16_t* palette_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    int width_ = 0, height_ = 0, refX_ = 0, refY_ = 0;
    uint64_t made_ = 0;
    std::string error_;
    std::shared_ptr<const Narrow> narrow_;  // shared by duplicates; null: walk the operations
    // Other sprites made by Create, and narrow ones of 16 x 16 pixels or more, keep, once
    // drawn a second time (opaque or translucent, not additive) over the same palette
    // contents, their picture decoded: every pixel's colour, a mask of each row's opaque
    // pixels and its one-colour runs, so an opaque draw writes eight pixels at once and a
    // translucent one blends them, instead of a span per run or a look-up per pixel (about
    // two bytes a pixel, under one budget for all sprites; shared by duplicates).
    std::shared_ptr<SpriteColours> colours_;
};
