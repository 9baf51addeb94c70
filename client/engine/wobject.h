#pragma once
#include <cstdint>

class WDrawTarget;

// RGB565 helpers: red in the top 5 bits, green in the middle 6, blue in the low 5.
constexpr uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}
// 0x00RRGGBB (the colour words of the program) to RGB565.
constexpr uint16_t Rgb888To565(uint32_t rgb) {
    return Rgb565((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
// RGB565 to 0x00RRGGBB, each channel widened by repeating its top bits.
constexpr uint32_t Rgb565To888(uint16_t c) {
    uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}

// Draw styles understood by every drawable. The style is the second argument of
// WCanvas::Draw; the user value (SetUserData) is the alpha for the blended styles.
enum WDrawStyle : int {
    kDrawNormal = 0,    // opaque pixels as they are, transparent pixels skipped
    kDrawText = 1,      // text glyphs: the same as normal for pictures
    kDrawAdditive = 2,  // colours added to what lies behind, scaled by the user value
                        // (the sum is clamped once, when the frame ends)
    kDrawAlpha = 3,     // blended with the user value as alpha (255 opaque, 0 invisible)
};

// Base of everything a canvas can draw: sprites, bitmaps, primitives, glyphs, canvases.
// The virtual operations follow the order the program's frame classes rely on.
class WObject {
public:
    WObject() = default;
    WObject(const WObject&) = default;
    WObject& operator=(const WObject&) = default;
    virtual ~WObject();

    // True when the object holds something drawable.
    virtual bool IsValid() const;
    virtual int GetW() const;
    virtual int GetH() const;
    // Draws the object with its top-left corner at (x, y) of the target in the given
    // style. The target clips; objects only walk their own pixels.
    virtual void DrawFunc(WDrawTarget& target, int x, int y, int style) const;
    // A new object of the same kind sharing the same pixels (the caller deletes it);
    // null when the object cannot be duplicated.
    virtual WObject* Duplicate() const;
    // Hook for per-object effects; the base does nothing and returns 0.
    virtual int Affect(int what, int value);
    // The user value: read as alpha by the blended draw styles (255 by default).
    virtual void SetUserData(uint32_t value);

    uint32_t GetUserData() const { return userData_; }

protected:
    uint32_t userData_ = 255;
};
