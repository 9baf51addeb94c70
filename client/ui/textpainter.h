#pragma once
#include <cstdint>

#include "engine/wfont.h"

class WCanvas;

// One text colour 0x00RRGGBB shared by a control and the painters inside it (a virtual
// base of both).
class TextColorHolder {
public:
    virtual ~TextColorHolder() = default;
    virtual uint32_t Get() const { return colour_; }
    virtual void Set(uint32_t colour) { colour_ = colour; }

private:
    uint32_t colour_ = 0;
};

// Given as a painter colour: use the holder's colour.
constexpr uint32_t ColorSentinel = 0x1ABCDEF;

// 0x00RRGGBB to the engine pixel.
constexpr uint16_t PainterPixel(uint32_t c) {
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Results of the painters.
constexpr int kPaintDone = 0;
constexpr int kPaintNoText = 3;  // null text, start beyond the text, or no font

// Draws one GBK text with a font, aligned and clipped. x and y are canvas pixels; alpha
// 255 is opaque; the colour may be ColorSentinel. A null font argument means the
// painter's own font. No painter reads past a text's terminator, even when its last byte
// leads a pair.
class TextPainter : public virtual TextColorHolder {
public:
    explicit TextPainter(WFont* font = nullptr) : font_(font) {}
    ~TextPainter() override = default;

    // The bytes first..last (inclusive; last is lowered to the text's end) from x; mode
    // and spare are not used.
    virtual int DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare,
                          int first, int last, int alpha, uint32_t colour);
    // From byte first, the characters that fit in width with 3 px to spare.
    virtual int DrawLeftClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width, int mode,
                                int alpha, int first, uint32_t colour);
    virtual int DrawLeft(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                         uint32_t colour);
    // Right edge at x: as much of the end of the text as fits in width.
    virtual int DrawRightClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width, int mode,
                                 int alpha, uint32_t colour);
    virtual int DrawRight(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                          uint32_t colour);
    // Centred on x within width.
    virtual int DrawCentredClipped(WCanvas* canvas, WFont* font, const char* text, int x, int y, int width,
                                   int mode, int alpha, uint32_t colour);
    virtual int DrawCentred(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int alpha,
                            uint32_t colour);
    // Puts one made glyph at (x, y): mode 0 when opaque, 3 (blended by alpha) otherwise.
    virtual int DrawGlyph(WCanvas* canvas, WChar* glyph, int x, int y, int alpha, WFont* font, uint32_t code,
                          uint32_t colour);

    WFont* GetFont() const { return font_; }
    void SetFont(WFont* font) { font_ = font; }

protected:
    uint32_t Resolve(uint32_t colour) const { return colour == ColorSentinel ? Get() : colour; }
    WFont* Pick(WFont* font) const { return font != nullptr ? font : font_; }
    // Per-byte advances (the width at a lead byte, 0 at a trail byte) and their sum.
    static int Measure(WFont* font, const char* text, int length, int* widths, uint8_t* trail, int* lastWidth);

private:
    WFont* font_;
};

// A painter that adds stepped shadow copies behind the text.
class ShadowTextPainter : public virtual TextPainter {
public:
    explicit ShadowTextPainter(WFont* font = nullptr, WFont* shadowFont = nullptr)
        : TextPainter(font), shadowFont_(shadowFont) {}

    int DrawRange(WCanvas* canvas, WFont* font, const char* text, int x, int y, int mode, int spare, int first,
                  int last, int alpha, uint32_t colour) override;
    // The glyph in front at (x, y) and the shadow copies of the code behind it; 3 without a font.
    virtual int DrawShadowGlyph(WCanvas* canvas, WChar* glyph, int x, int y, int alpha, WFont* font, uint32_t code,
                                uint32_t colour);

    uint32_t GetShadowColour() const { return shadowColour_; }
    void SetShadowColour(uint32_t c) { shadowColour_ = c; }
    int GetStepX() const { return stepX_; }
    int GetStepY() const { return stepY_; }
    void SetSteps(int x, int y) { stepX_ = x, stepY_ = y; }
    int GetDepthX() const { return depthX_; }
    int GetDepthY() const { return depthY_; }
    void SetDepths(int x, int y) { depthX_ = x, depthY_ = y; }
    uint32_t GetColourStep() const { return colourStep_; }
    void SetColourStep(uint32_t s) { colourStep_ = s; }
    WFont* GetShadowFont() const { return shadowFont_; }
    void SetShadowFont(WFont* f) { shadowFont_ = f; }

private:
    // Whether another copy is due at accumulators (ex, ey); a step that does not grow
    // towards its depth never asks for more.
    bool MoreCopies(int ex, int ey) const {
        return (stepX_ > 0 && (ex >> 8) < depthX_) || (stepY_ > 0 && (ey >> 8) < depthY_);
    }

    uint32_t shadowColour_ = 0x808080;
    int stepX_ = 255, stepY_ = 255;  // 1/256 pixel per copy
    int depthX_ = 2, depthY_ = 2;    // pixels
    uint32_t colourStep_ = 0x010101;
    WFont* shadowFont_;
};

// Makes a text colour pulse: brighter by 4 per channel each step for a period, then darker.
class ColorPulse : public virtual TextColorHolder {
public:
    void Start();
    void Stop();
    void Step();
    int GetPeriod() const { return period_; }
    void SetPeriod(int n) { period_ = n; }
    bool IsActive() const { return active_; }

private:
    uint32_t saved_ = 0;
    int counter_ = 0;
    int period_ = 16;
    bool brightening_ = true;
    bool active_ = false;
};
