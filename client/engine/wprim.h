#pragma once
#include <cstdint>

#include "engine/wobject.h"

class WBitmap;

// A line from the draw position to the position + (dx, dy), the end point itself not
// drawn (so four lines close a rectangle with every corner drawn once).
class WLine : public WObject {
public:
    WLine() = default;
    WLine(int dx, int dy, uint16_t colour) { Create(dx, dy, colour); }
    void Create(int dx, int dy, uint16_t colour);
    bool IsValid() const override { return dx_ != 0 || dy_ != 0; }
    int GetW() const override;
    int GetH() const override;
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new WLine(*this); }
    void SetUserData(uint32_t value) override { userData_ = value; }

private:
    int dx_ = 0, dy_ = 0;
    uint16_t colour_ = 0;
};

// A filled rectangle of one colour.
class WBox : public WObject {
public:
    WBox() = default;
    WBox(int width, int height, uint16_t colour) { Create(width, height, colour); }
    void Create(int width, int height, uint16_t colour);
    bool IsValid() const override { return width_ > 0 && height_ > 0; }
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new WBox(*this); }
    void SetUserData(uint32_t value) override { userData_ = value; }

private:
    int width_ = 0, height_ = 0;
    uint16_t colour_ = 0;
};

// A ground diamond: 4 x size pixels wide and 2 x size - 1 rows tall (64 x 31 for size
// 16); row r spans 4 x (r + 1) pixels above the middle row and shrinks the same way below
// it, centred. Either one colour, or cut from a bitmap (whose pixels it reads when drawn:
// the bitmap must outlive the diamond). Copies share the bitmap.
class WLozenge : public WObject {
public:
    WLozenge() = default;
    WLozenge(uint16_t colour, int size) { Create(colour, size); }
    void Create(uint16_t colour, int size);
    // The diamond whose bounding box has its top-left corner at (x, y) of the bitmap.
    // False when the bitmap is missing or invalid (the diamond is then invalid).
    bool Create(const WBitmap* bitmap, int x, int y, int size);
    bool IsValid() const override { return size_ > 0; }
    int GetW() const override { return 4 * size_; }
    int GetH() const override { return size_ > 0 ? 2 * size_ - 1 : 0; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    WObject* Duplicate() const override { return new WLozenge(*this); }
    void SetUserData(uint32_t value) override { userData_ = value; }
    // Left edge and width of row r (0 .. GetH() - 1) inside the bounding box.
    void RowSpan(int r, int* left, int* width) const;

private:
    const WBitmap* bitmap_ = nullptr;
    int bx_ = 0, by_ = 0;
    int size_ = 0;
    uint16_t colour_ = 0;
};
