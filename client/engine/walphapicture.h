#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/wobject.h"

class WAlphaBitmap;

// An alpha bitmap's picture kept for drawing: its opaque pixels as row masks, its
// translucent ones as runs, and the span of each row that is not wholly transparent. Drawn,
// it puts every pixel exactly as the bitmap it was taken from does (every style), but
// fully opaque pixels go as one masked write of all rows and transparent ones are never
// walked. For pictures taken once and drawn on many frames (the minimap's round, the
// marquee's strip): taking one reads every pixel.
class WAlphaPicture : public WObject {
public:
    // Takes the bitmap's colours and alpha plane as they are now; an invalid bitmap leaves
    // the picture empty.
    void Take(const WAlphaBitmap& bitmap);
    // Takes again the colours of rows y0..y1 of the bitmap last taken, whose alpha plane has
    // not changed since (a picture redrawn in part); a bitmap of another size is taken whole.
    void TakeRows(const WAlphaBitmap& bitmap, int y0, int y1);

    bool IsValid() const override { return width_ > 0 && height_ > 0; }
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new WAlphaPicture(*this); }
    void SetUserData(uint32_t value) override { userData_ = value; }

private:
    static constexpr size_t kPad = 8;  // colours readable before and after every row (masked writes)
    struct Run {
        int row, x0, x1;
    };
    int width_ = 0, height_ = 0, words_ = 0;
    std::vector<uint16_t> colours_;  // kPad, the rows, kPad
    std::vector<uint8_t> alpha_;
    std::vector<uint64_t> opaque_;        // words_ per row
    std::vector<Run> translucent_;        // pixels of alpha 1..254, row by row
    std::vector<int> left_, right_;       // per row: the pixels not transparent lie in [left, right)
};
