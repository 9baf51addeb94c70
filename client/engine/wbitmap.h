#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wobject.h"

// An RGB565 picture in memory, drawn opaque (styles 0 and 1), blended with the user
// value (style 3) or added (style 2). Pictures are decoded with SDL2_image.
//
// A bitmap is also a draw target (Target): things drawn into it paint in the ordinary
// order, the last on top.
class WBitmap : public WObject {
public:
    WBitmap() = default;
    ~WBitmap() override;
    WBitmap(const WBitmap&) = delete;
    WBitmap& operator=(const WBitmap&) = delete;

    // A new picture of the size, black. False (and empty) for sizes below 1 or above 16384.
    virtual bool Create(int width, int height);
    // Fills the picture with a colour.
    virtual void Clear(uint16_t colour = 0);
    // Decodes a JPEG, BMP, PNG or TGA picture held in memory. False when it cannot be
    // decoded (the bitmap keeps its previous picture).
    virtual bool Load(const void* data, size_t size);
    // Decodes a TGA picture held in memory.
    virtual bool LoadTGA(const void* data, size_t size);
    // A new bitmap holding a copy of a rectangle of this one (clipped to the picture);
    // null when nothing is left. The caller deletes it.
    WBitmap* SubBitmap(int x, int y, int width, int height) const;
    void Destroy();

    bool IsValid() const override { return width_ > 0 && height_ > 0; }
    int GetW() const override { return width_; }
    int GetH() const override { return height_; }
    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    void SetUserData(uint32_t value) override { userData_ = value; }

    uint16_t* Pixels() { return pixels_.data(); }
    const uint16_t* Pixels() const { return pixels_.data(); }
    uint16_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint16_t colour);

    // Draws an object into the bitmap with its top-left corner at (x, y).
    void DrawObject(const WObject* object, int x, int y, int style);
    bool SaveBMP(const char* path) const;

protected:
    // Decodes into 8-bit RGBA rows; false when the picture cannot be decoded.
    static bool DecodeRGBA(const void* data, size_t size, bool tga, int* w, int* h,
                           std::vector<uint8_t>* rgba, bool* hasAlpha);
    virtual void TakeRGBA(int w, int h, const std::vector<uint8_t>& rgba, bool hasAlpha);

    int width_ = 0, height_ = 0;
    std::vector<uint16_t> pixels_;
};

// A bitmap with an alpha plane (0 transparent .. 255 opaque per pixel). Drawn blended
// by its alpha in every style (style 3 scales it by the user value as well).
class WAlphaBitmap : public WBitmap {
public:
    bool Create(int width, int height) override;  // alpha plane opaque
    // Fills colour and alpha.
    void Clear(uint16_t colour = 0) override;
    void ClearAlpha(uint8_t alpha);
    // TGA: a picture with an alpha channel gives colours and alpha; a grey picture
    // without one gives only the alpha plane (its grey level) and leaves the colours.
    bool LoadTGA(const void* data, size_t size) override;
    WBitmap* SubAlphaBitmap(int x, int y, int width, int height) const;

    void DrawFunc(WDrawTarget& target, int x, int y, int style) const override;
    uint8_t* Alpha() { return alpha_.data(); }
    const uint8_t* Alpha() const { return alpha_.data(); }

protected:
    void TakeRGBA(int w, int h, const std::vector<uint8_t>& rgba, bool hasAlpha) override;

private:
    std::vector<uint8_t> alpha_;
};
