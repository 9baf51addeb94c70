#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/wobject.h"

class WSprite;

// Sprites that are always drawn together, one after another on a front-first canvas,
// recorded once into one picture. Drawn on a canvas it gives exactly the pixels of drawing
// the sprites one by one: per pixel it keeps the colours the sprites would have put there,
// in draw order, up to the first opaque one (nothing behind an opaque pixel can show), and
// hands them to the canvas in that order. A pixel is independent of every other, so the
// colours go plane by plane: first every pixel's first colour, then every second one.
//
// The colours are taken from the sprites' palettes when recorded; a later palette change
// needs a new recording. The sprites' alpha is recorded too: DrawFunc ignores the style.
class WComposedSprite : public WObject {
public:
    // Starts an empty recording; the picture's top-left corner is (0, 0) in the
    // coordinates the sprites are added in.
    void Begin();
    // The sprite with its top-left corner at (x, y), alpha 0..255 (255: as kDrawNormal,
    // below: as kDrawAlpha with that user value). Call in the order the sprites are drawn;
    // the sprite must stay until Finish.
    void Add(const WSprite& sprite, int x, int y, int alpha);
    // The same with the colours of bank `bank` (0..255) of the palettes handed to DrawOver
    // (256 colours a bank, one after another); the sprite's own palette is not read. A
    // picture takes its sprites either all by Add or all by AddCoded.
    void AddCoded(const WSprite& sprite, int x, int y, int alpha, int bank);
    // Ends the recording and packs it. A picture wider or taller than 32767 pixels is not
    // made: the sprite stays invalid.
    void Finish();

    bool IsValid() const override { return finished_; }
    int GetW() const override { return right_ - left_; }
    int GetH() const override { return bottom_ - top_; }
    // The picture's bounds relative to the coordinates the sprites were added in.
    int Left() const { return left_; }
    int Top() const { return top_; }
    // Over the colours the picture kept (a recording by Add).
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    // Over `palettes`: the colour of bank b's index i is palettes[256 * b + i].
    void DrawOver(WDrawTarget& target, int x, int y, const uint16_t* palettes) const;
    // The colours DrawOver looks up in `palettes`, into used (room for
    // WDrawTarget::kRegisterTable); their count, 0 when the picture uses too many codes to
    // number them (DrawOver then reads the palettes themselves). Kept by a caller whose
    // palettes stay as they are, they spare the next draws the look-ups.
    int UsedColours(const uint16_t* palettes, uint16_t* used) const;
    // DrawOver over the colours UsedColours gave (for a count above 0).
    void DrawUsed(WDrawTarget& target, int x, int y, const uint16_t* used) const;
    WObject* Duplicate() const override { return new WComposedSprite(*this); }
    // Memory held, for the budget of a cache.
    size_t Bytes() const;

private:
    // A run of pixels of one row in one plane: all opaque (written as one opaque span),
    // translucent of one colour and alpha (a sprite's translucent run) or mixed (each with
    // its own alpha). Coordinates relative to (left, top).
    enum RunKind : uint8_t { kMixed, kOpaque, kOneColour };
    struct Run {
        int16_t x, y, n;
        uint8_t kind;
        uint32_t at;  // first colour (and alpha) of the run
    };
    struct Pending {
        const WSprite* sprite;
        int x, y, alpha, bank;
    };
    // The picture over a table of colours: the used colours, or the palettes themselves.
    void DrawTable(WDrawTarget& target, int x, int y, const uint16_t* table, int tableSize) const;

    std::vector<Pending> pending_;  // the recording, until Finish
    // Packed picture, each colour as its code (bank * 256 + index). The opaque first
    // colours come apart (nothing else is drawn at their pixels, so they go first, all rows
    // in one masked write): codes w x h after a group's padding and followed by one, and
    // each row's mask words.
    std::vector<uint16_t> solid_;
    std::vector<uint8_t> solidPlaces_;  // solid_ as places in codeList_, when it has them
    std::vector<uint64_t> solidMasks_;
    std::vector<Run> runs_;
    std::vector<uint16_t> colours_;
    std::vector<uint8_t> alphas_;
    // The codes the picture uses, in order, when they are few enough for the canvas to hold
    // their colours in registers: solidPlaces_ (in place of solid_) and colours_ then hold
    // places in this list, and a draw looks up only these colours in the palettes. Empty:
    // solid_ and colours_ hold the codes.
    std::vector<uint16_t> codeList_;
    std::vector<const uint16_t*> ownPalettes_;  // Add's palettes, a bank each, until Finish
    std::vector<uint16_t> banks_;               // their colours as of Finish
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool finished_ = false;
};

// A recording by AddCoded drawn over a set of palettes, for a canvas's Draw; both must stay
// until drawn. With `used`, the colours are those UsedColours gave, not the palettes.
class WComposedOver : public WObject {
public:
    WComposedOver(const WComposedSprite& picture, const uint16_t* palettes, bool used = false)
        : picture_(picture), palettes_(palettes), used_(used) {}
    bool IsValid() const override { return picture_.IsValid(); }
    int GetW() const override { return picture_.GetW(); }
    int GetH() const override { return picture_.GetH(); }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new WComposedOver(*this); }

private:
    const WComposedSprite& picture_;
    const uint16_t* palettes_;
    bool used_;
};
