#pragma once
#include "engine/wfont.h"

// The application's 17 fonts and the font handles behind them. The face is "宋体", or the
// Big5 face 細明體 in the traditional-Chinese display mode; the sizes are those the text
// drawers and the windows were laid out for.
enum AppFontIndex {
    kAppFont14 = 0,        // 14 x 7 normal
    kAppFont9,             // 9 x 6 normal
    kAppFont12,            // 12 x 6 normal
    kAppFont18,            // 18 normal
    kAppFont14Bold,        // 14 bold
    kAppFont9Bold,         // 9 bold
    kAppFont12Bold,        // 12 bold
    kAppFont18Bold,        // 18 bold; the glyph source of fading text
    kAppFontFadeScratch1,  // 18 bold, scratch glyphs of fading text
    kAppFontFadeScratch2,  // 18 bold, scratch glyphs of fading text
    kAppFontDefault,       // 13 normal (16 in the traditional mode), plain text
    kAppFontBig40a,        // 40 normal, own handle
    kAppFontBig40b,        // 40 normal, own handle
    kAppFontBrush30a,      // 30 normal in the brush face "隶书", own handle
    kAppFontBrush30b,      // 30 normal in the brush face "隶书", own handle
    kAppFontOutlineGlyph,  // 12 x 6 normal, glyphs of outlined text
    kAppFontOutline,       // 12 x 6 normal, rewritten into outlines
    kAppFontCount
};

class AppFonts {
public:
    static constexpr int kHandleCount = 10;
    static constexpr int kBigHandleCount = 4;

    AppFonts() = default;
    ~AppFonts();
    AppFonts(const AppFonts&) = delete;
    AppFonts& operator=(const AppFonts&) = delete;

    // Makes the handles and the fonts (again, when called twice) and tells the font layer
    // how text codes are read. False when a font could not be made.
    bool Create(bool traditional);
    void Destroy();

    WFont* Get(int index) { return index >= 0 && index < kAppFontCount ? &fonts_[index] : nullptr; }
    WFont& operator[](int index) { return fonts_[index]; }
    // The ten handles: those of fonts 1 to 11 (fonts 8 to 10 share one) and a spare 14 x 7.
    const WFontHandle* Handle(int index) const {
        return index >= 0 && index < kHandleCount ? handles_[index] : nullptr;
    }
    const WFontHandle* BigHandle(int index) const {
        return index >= 0 && index < kBigHandleCount ? bigHandles_[index] : nullptr;
    }

private:
    WFont fonts_[kAppFontCount];
    WFontHandle* handles_[kHandleCount] = {};
    WFontHandle* bigHandles_[kBigHandleCount] = {};
};
