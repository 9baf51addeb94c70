// Colour-code dialects and the application's text drawers, on a headless canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colorcode.h"
#include "core/colortext.h"
#include "core/textconv.h"
#include "core/textstamp.h"
#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "engine/wprim.h"
#include "support/shots.h"
#include "support/spanmodes.h"
#include "support/tempdir.h"

namespace {

// A font of solid cells, one pixel narrower than the advance and as high as the font, so
// every glyph shows its colour at a known place; a level below 255 makes a smoothed face.
class BoxFont : public WFont {
public:
    BoxFont(int height, int width, uint8_t level = 255) : level_(level) { CreateBlank(height, width, false, 1024); }

protected:
    void RenderGlyph(uint32_t code, WGlyph& g) override {
        if (code == ' ') return;
        g.width = g.advance - 1;
        g.height = GetHeight();
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, level_);
    }

private:
    uint8_t level_;
};

// A text in a heap buffer of exactly its size, so the sanitizers see any read past it.
std::unique_ptr<char[]> Exact(const std::string& s) {
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

uint32_t Rgb(WCanvas& c, int x, int y) { return Rgb565To888(c.GetPixel(x, y)); }
// The colour as the canvas keeps it (RGB565 widened again).
uint32_t Kept(uint32_t rgb) { return Rgb565To888(Rgb888To565(rgb)); }

}  // namespace

// ---- the parser ----

TEST(ColorDialects, TableOfCodes) {
    struct Case {
        const char* name;
        const ColorDialect* dialect;
        const char* text;
        int length;
        ColorOp op;
        uint32_t colour;
    } const cases[] = {
        {"bright", &AppColors(), "\x1b[1;35mx", 7, ColorOp::Set, 0xFF00FF},
        {"bright unknown", &AppColors(), "\x1b[1;39m", 7, ColorOp::Keep, 0},
        {"bright zero", &AppColors(), "\x1b[1;30m", 7, ColorOp::Keep, 0},
        {"back", &AppColors(), "\x1b[2;37;0m", 9, ColorOp::Default, 0},
        {"dim", &AppColors(), "\x1b[35m", 5, ColorOp::Set, 0x7F007F},
        {"dim black", &AppColors(), "\x1b[30m", 5, ColorOp::Set, 0x000000},
        {"dim grey", &AppColors(), "\x1b[37m", 5, ColorOp::Set, 0xBFBFBF},
        {"letter", &AppColors(), "\x1bR", 2, ColorOp::Set, 0xFF0000},
        {"letter w", &AppColors(), "\x1bw", 2, ColorOp::Set, 0xBFBFBF},
        {"N", &AppColors(), "\x1bN", 2, ColorOp::Default, 0},
        {"pink", &AppColors(), "\x1bp", 2, ColorOp::Set, 0xF076FC},
        {"other letter", &AppColors(), "\x1bQ", 2, ColorOp::Keep, 0},
        {"bracket", &AppColors(), "\x1b]", 2, ColorOp::Keep, 0},
        {"cut long form", &AppColors(), "\x1b[1;3", 2, ColorOp::Keep, 0},
        {"colon", &AppColors(), "\x1b:", 0, ColorOp::None, 0},
        {"lone", &AppColors(), "\x1b", 0, ColorOp::None, 0},
        {"plain", &AppColors(), "R", 0, ColorOp::None, 0},
        {"no vip", &AppColors(), "^vip*R", 0, ColorOp::None, 0},
        {"button letter", &ButtonColors(), "\x1bG", 2, ColorOp::Set, 0x00FF00},
        {"button ansi", &ButtonColors(), "\x1b[31m", 0, ColorOp::None, 0},
        {"log p keeps", &MessageLogColors(), "\x1bp", 2, ColorOp::Keep, 0},
        {"log e", &MessageLogColors(), "\x1b" "e", 2, ColorOp::Set, 0xFAD67E},
        {"log colon", &MessageLogColors(), "\x1b:", 2, ColorOp::Set, 0xEAEAEA},
        {"log tilde", &MessageLogColors(), "\x1b~", 2, ColorOp::Keep, 0},
        {"log digit", &MessageLogColors(), "\x1b" "5", 0, ColorOp::None, 0},
        {"log vip", &MessageLogColors(), "^vip*Rtext", 6, ColorOp::Set, 0xFF0000},
        {"log vip keeps", &MessageLogColors(), "^vip*K", 6, ColorOp::Keep, 0},
        {"log vip cut", &MessageLogColors(), "^vip*", 0, ColorOp::None, 0},
        {"log vip digit", &MessageLogColors(), "^vip*1", 0, ColorOp::None, 0},
        {"chat underline", &ChatLogColors(), "\x1b[", 2, ColorOp::UnderlineOn, 0},
        {"chat underline off", &ChatLogColors(), "\x1b]", 2, ColorOp::UnderlineOff, 0},
        {"chat ansi first", &ChatLogColors(), "\x1b[31m", 5, ColorOp::Set, 0x7F0000},
        {"chat tilde", &ChatLogColors(), "\x1b~", 0, ColorOp::None, 0},
        {"ansi log any byte", &AnsiLogColors(), "\x1b\xD6", 2, ColorOp::Keep, 0},
        {"tooltip digit only", &TooltipColors(), "\x1b[1;3xm", 0, ColorOp::None, 0},
        {"tooltip dim", &TooltipColors(), "\x1b[32m", 5, ColorOp::Set, 0x007F00},
    };
    for (const Case& c : cases) {
        auto text = Exact(c.text);
        ColorCodeInfo code = ParseColorCodeIn(text.get(), *c.dialect);
        EXPECT_EQ(code.length, c.length) << c.name;
        EXPECT_EQ(code.op, c.op) << c.name;
        if (c.op == ColorOp::Set) {
            EXPECT_EQ(code.colour, c.colour) << c.name;
        }
    }
    // A length limit cuts a code like the terminator does.
    EXPECT_EQ(ParseColorCodeIn("\x1b[1;35m", 6, AppColors()).length, 2);
    EXPECT_EQ(ParseColorCodeIn("\x1bR", 1, AppColors()).length, 0);
    EXPECT_EQ(ParseColorCodeIn(nullptr, AppColors()).length, 0);
}

TEST(ColorDialects, ParseColorCodeGivesLengthMinusOne) {
    uint32_t colour = 1;
    EXPECT_EQ(ParseColorCode("\x1b[1;31m", 0x123456, &colour), 6);
    EXPECT_EQ(colour, 0xFF0000u);
    EXPECT_EQ(ParseColorCode("\x1b[2;37;0m", 0x123456, &colour), 8);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(ParseColorCode("\x1b[32m", 0x123456, &colour), 4);
    EXPECT_EQ(colour, 0x007F00u);
    EXPECT_EQ(ParseColorCode("\x1bQ", 0x123456, &colour), 1);
    EXPECT_EQ(colour, 0x123456u);  // a keeping code stores the default
    EXPECT_EQ(ParseColorCode("abc", 0x123456, &colour), 0);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(ParseColorCode("\x1b", 7, &colour), 0);
    EXPECT_EQ(colour, 7u);
}

// ---- drawing with a known font ----

TEST(ColorText, CodesColourTheFollowingGlyphs) {
    BoxFont font(14, 7);
    WCanvas canvas(200, 40);
    const uint32_t caller = 0x00FF00;
    // One glyph after each code; cell k starts at 7 * k.
    auto text = Exact("\x1b[1;35m" "A\x1b[2;37;0m" "B\x1b[35m" "C\x1bN" "D\x1bp" "E\x1bQ" "F\x1b[1;39m" "G\x1b" ":H");
    TextPen pen = DrawColorTextWith(&canvas, &font, 0, 0, text.get(), caller, 0, 16, 16);
    const uint32_t expected[] = {0xFF00FF, caller, 0x7F007F, caller, 0xF076FC, 0xF076FC, 0xF076FC,
                                 0xF076FC /* ':' drawn */, 0xF076FC};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Rgb(canvas, 7 * k + 2, 5), Kept(expected[k])) << k;
    EXPECT_EQ(pen.x, 9 * 7);
    EXPECT_EQ(pen.y, 0);
}

TEST(ColorText, CutCodeAndLoneEscDrawTheRest) {
    BoxFont font(14, 7);
    WCanvas canvas(100, 20);
    // ESC '[' is a keeping two-byte code of its own, so "1;3" is drawn; the final ESC is dropped.
    auto text = Exact("\x1b[1;3");
    EXPECT_EQ(DrawColorTextWith(&canvas, &font, 0, 0, text.get(), 0xFFFFFF, 0, 16, 16).x, 21);
    auto lone = Exact("ab\x1b");
    EXPECT_EQ(DrawColorTextWith(&canvas, &font, 0, 0, lone.get(), 0xFFFFFF, 0, 16, 16).x, 14);
    // A lone lead byte at the end is one single-byte cell: the terminator is no trail.
    auto cut = Exact("a\xD6\xD0\xB0");
    EXPECT_EQ(DrawColorTextWith(&canvas, &font, 0, 0, cut.get(), 0xFFFFFF, 0, 16, 16).x, 7 + 14 + 7);
}

TEST(ColorText, WrapsAtTheMarginAndOnLineFeeds) {
    BoxFont font(14, 7);
    WCanvas canvas(200, 100);
    // Six double-byte characters end at x + 84 = x + 100 - 16: the seventh starts a new line.
    auto text = Exact("\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xCE\xC4");
    TextPen pen = DrawColorTextWith(&canvas, &font, 10, 5, text.get(), 0xFFFFFF, 100, 16, 16);
    EXPECT_EQ(pen.x, 10 + 14);
    EXPECT_EQ(pen.y, 5 + 16);
    EXPECT_NE(canvas.GetPixel(10 + 5 * 14 + 2, 8), 0);   // sixth on the first line
    EXPECT_EQ(canvas.GetPixel(10 + 6 * 14 + 2, 8), 0);   // nothing after it
    EXPECT_NE(canvas.GetPixel(12, 5 + 16 + 3), 0);       // seventh below
    // Five characters and a single byte end at 10 + 77 < 94: no wrap yet.
    auto shorter = Exact("\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0" "a");
    EXPECT_EQ(DrawColorTextWith(&canvas, &font, 10, 5, shorter.get(), 0xFFFFFF, 100, 16, 16).y, 5);
    // LF: back to x, one line down; colour codes take no width.
    auto lines = Exact("ab\n\x1bR" "c");
    pen = DrawColorTextWith(&canvas, &font, 10, 50, lines.get(), 0xFFFFFF, 0, 14, 14);
    EXPECT_EQ(pen.x, 17);
    EXPECT_EQ(pen.y, 64);
}

TEST(ColorText, AppVariantsUseTheirFontsAndLineSteps) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WCanvas canvas(300, 200);
    auto text = Exact("\xD6\xD0\n\xD6\xD0" "a");
    EXPECT_EQ(DrawColorText14(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, false).y, 16);
    EXPECT_EQ(DrawColorText14(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, false).x, 21);
    EXPECT_EQ(DrawColorText12(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, true).y, 14);
    EXPECT_EQ(DrawColorText12(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, true).x, 18);
    EXPECT_EQ(DrawColorText9(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, false).y, 11);
    EXPECT_EQ(DrawColorText9(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, false).x, 18);
    TextPen p18 = DrawColorText18(&canvas, fonts, 0, 0, text.get(), 0xFF123456, 0);
    EXPECT_EQ(p18.y, 20);
    EXPECT_EQ(p18.x, 27);
    // Without colour codes the ESC and its letter are characters.
    auto esc = Exact("\x1bRx");
    EXPECT_EQ(DrawPlainText18(&canvas, fonts, 0, 0, esc.get(), 0xFFFFFF, 0, false).x, 27);
    EXPECT_EQ(DrawColorText14(&canvas, fonts, 0, 0, esc.get(), 0xFFFFFF, 0, false).x, 7);
}

TEST(ColorText, ClippedSkipsCharactersAndStopsBeforeTheEdge) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WCanvas canvas(300, 60);
    // Skip two characters (the pair counts one), then draw while the pen stays below
    // x + width - 16.
    auto text = Exact("\xD6\xD0" "a\x1bR" "bcdefghij");
    TextPen pen = DrawColorTextClipped(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 2, 60);
    EXPECT_EQ(pen.x, 6 * 7);  // b..g; "h" would bring the pen to 49 >= 44
    pen = DrawColorTextClipped(&canvas, fonts, 0, 0, text.get(), 0xFFFFFF, 0, 300);
    EXPECT_EQ(pen.x, 14 + 7 + 9 * 7);
    auto lines = Exact("ab\ncd");
    pen = DrawColorTextClipped(&canvas, fonts, 0, 0, lines.get(), 0xFFFFFF, 3, 300);
    EXPECT_EQ(pen.y, 16);
    EXPECT_EQ(pen.x, 7);  // "ab" and "c" skipped, the LF not counted
}

TEST(ColorText, PlainTextDrawsAtMost99Bytes) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WCanvas canvas(1200, 30);
    std::string text(150, 'x');
    auto heap = Exact(text);
    EXPECT_EQ(DrawPlainText(&canvas, fonts, 0, 0, heap.get(), 0xFFFFFF).x, 99 * 6);  // 13-px font: 6 a byte
    // A pair cut by the 99-byte limit is drawn as one single-byte cell.
    std::string pairs;
    for (int i = 0; i < 60; ++i) pairs += "\xD6\xD0";
    auto cut = Exact(pairs);
    EXPECT_EQ(DrawPlainText(&canvas, fonts, 0, 0, cut.get(), 0xFFFFFF).x, 49 * 13 + 6);
}

TEST(ColorText, BackedTextCentresEachLineAndLaysTheBacking) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WCanvas canvas(300, 80);
    WBox backing(16, 16, Rgb565(0, 0, 255));
    // "abcd" = 4 visible bytes at 8 px: centred in 100 -> starts at 10 + 34.
    auto text = Exact("\x1bR" "abcd\nxy");
    TextPen pen = DrawBackedText(&canvas, fonts, 10, 0, text.get(), 0xFFFFFF, 100, &backing);
    EXPECT_EQ(pen.y, 16);
    EXPECT_EQ(pen.x, 10 + (100 - 16) / 2 + 14);
    // The backing shows blue behind the first line but not beyond its end.
    uint32_t behind = Rgb(canvas, 75, 2);
    EXPECT_GT(behind & 0xFF, 0u);
    EXPECT_EQ(Rgb(canvas, 10 + 34 + 40, 8), 0u);
}

TEST(ColorText, FadingTextScalesCoverage) {
    BoxFont glyphs(18, 0), scratch(18, 0);
    WCanvas canvas(200, 40);
    auto text = Exact("ab");
    DrawFadingText(&canvas, 0, 0, &glyphs, &scratch, text.get(), 0xFFFFFF, 100, 0);
    EXPECT_EQ(canvas.GetPixel(45, 5), 0);  // alpha 0: nothing visible
    // alpha 255: coverage 255 * 255 / 256 = 254; centred at 10 px a byte: 100 - 20 -> 40.
    TextPen pen = DrawFadingText(&canvas, 0, 0, &glyphs, &scratch, text.get(), 0xFFFFFF, 100, 255);
    canvas.Clear(0xFFFF);
    EXPECT_EQ(scratch.GetChar('a')->coverage[0], 254);
    EXPECT_EQ(pen.x, 40 + 18);
    EXPECT_GT(Rgb(canvas, 42, 5) & 0xFF, 0xF0u);
    // The black copy one pixel right and down shows below the glyph, on the white ground.
    EXPECT_LT(Rgb(canvas, 41, 18) & 0xFF, 0x10u);
    EXPECT_EQ(Rgb(canvas, 40, 18), 0xFFFFFFu);
    // Reaching x + width starts a new line, moved down by the font height + 2.
    std::string longText(30, 'z');
    auto heap = Exact(longText);
    pen = DrawFadingText(&canvas, 0, 0, &glyphs, &scratch, heap.get(), 0xFFFFFF, 90, 128);
    EXPECT_EQ(pen.y, 20 * 2);
}

TEST(ColorText, GlyphAlphaCopiesScaledCoverage) {
    BoxFont src(12, 6), dst(12, 6);
    WCanvas canvas(40, 20);
    canvas.SetPos(3, 2);
    EXPECT_EQ(DrawGlyphAlpha(&canvas, &src, &dst, 0xD6D0, 0xFFFFFF, 128), 12);
    EXPECT_EQ(dst.GetChar(0xD6D0)->coverage[0], 255 * 128 / 256);
    uint32_t v = Rgb(canvas, 5, 5) & 0xFF;
    EXPECT_NEAR(static_cast<int>(v), 127, 6);
    EXPECT_EQ(canvas.GetPixel(1, 1), 0);
}

TEST(ColorText, OutlinedTextFramesGlyphsOnce) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    WFont* outline = fonts.Get(kAppFontOutline);
    WCanvas canvas(100, 30);
    const uint16_t yellow = Rgb565(255, 255, 0);
    auto text = Exact("\x1bR\xD6\xD0" "A");
    TextPen pen = DrawOutlinedText(&canvas, fonts, text.get(), 10, 10, yellow);
    EXPECT_EQ(pen.x, 10 + 12 + 2 + 6 + 2);
    uint64_t made = outline->GlyphsMade();
    DrawOutlinedText(&canvas, fonts, text.get(), 10, 10, yellow);
    EXPECT_EQ(outline->GlyphsMade(), made);  // served from the outline font's cache
    if (!fonts.Get(kAppFontOutlineGlyph)->HasFace()) GTEST_SKIP() << "no Chinese face: glyphs are blank";
    // Every glyph pixel is yellow (colour codes are skipped) and has a black neighbour
    // frame somewhere; the outline holds only black.
    const WGlyph* g = fonts.Get(kAppFontOutlineGlyph)->GetChar(0xD6D0);
    const WGlyph* o = outline->GetChar(0xD6D0);
    EXPECT_EQ(o->width, g->width + 2);
    int yellowPixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) yellowPixels += canvas.GetPixel(x, y) == yellow;
    EXPECT_GT(yellowPixels, 10);
    for (int sy = 0; sy < g->height; ++sy)
        for (int sx = 0; sx < g->width; ++sx)
            if (g->Row(sy)[sx]) {
                EXPECT_EQ(o->Row(sy + 1)[sx + 1], 0) << "outline over the stroke";
            }
}

TEST(AppFonts, SeventeenFontsOfTheTable) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    struct Row {
        int index, height, single, cache;
        bool bold;
    } const rows[] = {
        {kAppFont14, 14, 7, 1024, false},       {kAppFont9, 9, 6, 1024, false},
        {kAppFont12, 12, 6, 1024, false},       {kAppFont18, 18, 9, 1024, false},
        {kAppFont14Bold, 14, 7, 1024, true},    {kAppFont9Bold, 9, 4, 1024, true},
        {kAppFont12Bold, 12, 6, 1024, true},    {kAppFont18Bold, 18, 9, 1024, true},
        {kAppFontFadeScratch1, 18, 9, 1024, true}, {kAppFontFadeScratch2, 18, 9, 1024, true},
        {kAppFontDefault, 13, 6, 1024, false},  {kAppFontBig40a, 40, 20, 100, false},
        {kAppFontBig40b, 40, 20, 100, false},   {kAppFontBrush30a, 30, 15, 100, false},
        {kAppFontBrush30b, 30, 15, 100, false}, {kAppFontOutlineGlyph, 12, 6, 1024, false},
        {kAppFontOutline, 12, 6, 1024, false},
    };
    for (const Row& r : rows) {
        WFont* f = fonts.Get(r.index);
        ASSERT_TRUE(f->IsCreated()) << r.index;
        EXPECT_EQ(f->GetHeight(), r.height) << r.index;
        EXPECT_EQ(f->SingleAdvance(), r.single) << r.index;
        EXPECT_EQ(f->GetCacheSize(), r.cache) << r.index;
        EXPECT_EQ(f->IsBold(), r.bold) << r.index;
    }
    EXPECT_EQ(fonts.Get(kAppFontDefault)->GetStyle(), 8);
    EXPECT_EQ(fonts.Handle(9)->height, 14);
    EXPECT_EQ(fonts.Handle(9)->width, 7);
    EXPECT_EQ(fonts.BigHandle(2)->face, "隶书");
    EXPECT_EQ(fonts.Get(kAppFontCount), nullptr);

    // The traditional mode: Big5 faces, the 16-px default font, Big5 text codes.
    ASSERT_TRUE(fonts.Create(true));
    EXPECT_EQ(fonts.Handle(0)->face, "\xB2\xD3\xA9\xFA\xC5\xE9");
    EXPECT_EQ(fonts.Handle(8)->face, "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9");
    EXPECT_EQ(fonts.Get(kAppFontDefault)->GetHeight(), 16);
    EXPECT_EQ(GetFontTextEncoding(), WTextEncoding::Big5);
    ASSERT_TRUE(fonts.Create(false));
    EXPECT_EQ(GetFontTextEncoding(), WTextEncoding::Gbk);
}

// Garbage texts through the parser and every drawer: nothing is read past a text and the
// pens stay finite. Runs under the sanitizers in CI.
TEST(ColorText, RandomGarbageIsHarmless) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    BoxFont box(14, 7), scratch(14, 7);
    WCanvas canvas(320, 200);
    std::mt19937 random(20240611);
    static const char kBytes[] = "\x1b[1;3m20N^vip*R\n\xD6\xD0\x80\xFF ab:]";
    const ColorDialect* dialects[] = {&AppColors(),     &ButtonColors(),  &MessageLogColors(),
                                      &ChatLogColors(), &AnsiLogColors(), &TooltipColors()};
    for (int round = 0; round < 1500; ++round) {
        std::string s(random() % 40, '\0');
        for (char& c : s) c = random() % 3 ? kBytes[random() % (sizeof kBytes - 1)] : static_cast<char>(1 + random() % 255);
        auto text = Exact(s);
        for (const ColorDialect* d : dialects)
            for (size_t i = 0; i < s.size(); ++i) {
                ColorCodeInfo code = ParseColorCodeIn(text.get() + i, *d);
                ASSERT_LE(static_cast<size_t>(code.length), s.size() - i);
                ASSERT_EQ(code.length == 0, code.op == ColorOp::None);
            }
        int wrap = static_cast<int>(random() % 120);
        DrawColorTextWith(&canvas, &box, 0, 0, text.get(), 0xFFFFFF, wrap, 16, 16);
        DrawColorText12(&canvas, fonts, 5, 5, text.get(), 0xFFFFFF, wrap, round & 1);
        DrawColorTextClipped(&canvas, fonts, 0, 0, text.get(), 0xFF, static_cast<int>(random() % 5), wrap);
        DrawBackedText(&canvas, fonts, 0, 0, text.get(), 0xFF, wrap, nullptr);
        DrawFadingText(&canvas, 0, 0, &box, &scratch, text.get(), 0xFF, wrap, static_cast<int>(random() % 256));
        DrawPlainText(&canvas, fonts, 0, 0, text.get(), 0xFF);
        DrawOutlinedText(&canvas, fonts, text.get(), 1, 1, 0xFFFF);
        EXPECT_LE(ColorTextVisibleLength(text.get()), static_cast<int>(s.size()));
    }
}

// A picture of the fonts and the colour codes for people to look at: written to
// ZV_SCREENSHOT_DIR when set, else to a temporary folder.
TEST(ColorText, ScreenshotOfFontsAndCodes) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    WCanvas canvas(800, 600);
    const char* names[kAppFontCount] = {"14x7", "9x6", "12x6", "18", "14 bold", "9 bold", "12 bold", "18 bold",
                                        "18 bold b", "18 bold c", "13", "40", "40 b", "30 隶书", "30 隶书 b",
                                        "12x6 glyph", "12x6 outline"};
    int y = 4;
    DrawColorText14(&canvas, fonts, 8, y,
                    "\x1b[1;31m红色\x1b[1;32m绿色\x1b[1;33m黄色\x1b[1;34m蓝色\x1b[1;35m品红\x1b[1;36m青色"
                    "\x1b[2;37;0m 白色 \x1b[33m暗黄\x1bp粉红\x1bN 普通 \x1bK灰色 abc 123",
                    0xFFFFFF, 0, false);
    y += 20;
    DrawColorText12(&canvas, fonts, 8, y,
                    "欢迎来到游戏世界！这是一段自动换行的长文字，\x1bY颜色代码\x1bN不占宽度，"
                    "英文 mixed text 与中文混排。",
                    0xFFFFFF, 300, false);
    y += 48;
    for (int i = 0; i < kAppFontCount; ++i) {
        WFont* f = fonts.Get(i);
        std::string line = std::string(names[i]) + ": 中文字体 Abc 123";
        canvas.SetPos(8, y);
        f->Draw(&canvas, line.c_str(), Rgb888To565(i % 2 ? 0xFFFF80 : 0x80FFFF), 1);
        y += f->GetHeight() + 4;
        if (y > 560) break;
    }
    DrawOutlinedText(&canvas, fonts, "描边名字 Outline", 420, 80, Rgb565(255, 255, 0));
    DrawFadingText(&canvas, 420, 110, fonts.Get(kAppFont18Bold), fonts.Get(kAppFontFadeScratch1),
                   "\x1bY渐隐文字 fading", 0xFFFF00, 300, 160);
    WBox backing(16, 16, Rgb565(0, 0, 160));
    DrawBackedText(&canvas, fonts, 420, 150, "\x1bG带底的文字\n第二行", 0xFFFFFF, 300, &backing);
    // The whole canvas sits on a dark grey ground (drawn last: front-first canvas).
    canvas.Clear(Rgb565(40, 40, 48));

    std::string path = ShotPath("fonts_and_codes.bmp");
    ASSERT_TRUE(canvas.SaveBMP(path.c_str()));
    EXPECT_GT(std::filesystem::file_size(path), 800u * 600u * 3u);
}

// ---- stamped texts ----

namespace {

// What lies around a text on the front-first canvas: drawn before the text is in front of
// it, the ground (Clear) behind everything.
enum class Around { Ground, TranslucentBox, FigureInFront, OtherNameInFront };

// Draws one scene of a text with draw(canvas) and returns the finished picture.
template <typename DrawText>
std::vector<uint16_t> Scene(Around around, AppFonts& fonts, DrawText draw) {
    WCanvas canvas(200, 60);
    WBox box(150, 30, Rgb565(40, 80, 200));
    switch (around) {
    case Around::Ground: break;
    case Around::TranslucentBox:
        box.SetUserData(100);
        canvas.SetPos(3, 5)->Draw(&box, kDrawAlpha);
        break;
    case Around::FigureInFront: {
        WBox figure(9, 40, Rgb565(200, 30, 30));
        canvas.SetPos(27, 0)->Draw(&figure, kDrawNormal);
        box.SetUserData(60);
        canvas.SetPos(60, 12)->Draw(&box, kDrawAlpha);
        break;
    }
    case Around::OtherNameInFront:
        DrawOutlinedTextByGlyph(&canvas, fonts, "前面的名字", 16, 14, Rgb565(0, 255, 0));
        break;
    }
    draw(canvas);
    canvas.Clear(Rgb565(90, 120, 60));
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) pixels.push_back(canvas.GetPixel(x, y));
    return pixels;
}

int Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(TextStamps, SamePictureAsGlyphByGlyph) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    struct Case {
        const char* text;
        uint32_t colour;
    };
    const Case names[] = {
        {"A", 0x96FFFF},
        {"路人7", 0xFFFFFF},
        {"史莱姆", 0xFF0000},
        {"\x1bY小龙\x1bN Dragon_99", 0x0A0A0A},
        {"很长很长的名字一二三四五六七八九十 abcdefghij", 0x4867C0},
        {"", 0xFFC800},
    };
    const Case lines[] = {
        {"大家好，一起去打怪吧", 0xFFFFFF},
        {"x", 0xFFFFFF},
        {"\x1bR红色\x1bG绿色\x1bN 普通 words", 0xFFFFFF},
        {"第一行\n第二行 two\n第三", 0xFFFFFF},
        {"\x1b[1;33m称号\x1b[0m", 0x39D339},
    };
    const Around arounds[] = {Around::Ground, Around::TranslucentBox, Around::FigureInFront, Around::OtherNameInFront};
    for (Around around : arounds) {
        for (const Case& c : names) {
            SCOPED_TRACE(std::string("name ") + c.text + " around " + std::to_string(static_cast<int>(around)));
            const uint16_t pixel = Rgb888To565(c.colour);
            TextPen old{}, stamped{};
            const auto want = Scene(around, fonts, [&](WCanvas& canvas) {
                old = DrawOutlinedTextByGlyph(&canvas, fonts, c.text, 20, 20, pixel);
            });
            // Twice: made, then from the cache.
            for (int round = 0; round < 2; ++round) {
                const auto got = Scene(around, fonts, [&](WCanvas& canvas) {
                    stamped = DrawOutlinedText(&canvas, fonts, c.text, 20, 20, pixel);
                });
                EXPECT_EQ(Differing(got, want), 0);
                EXPECT_EQ(stamped.x, old.x);
                EXPECT_EQ(stamped.y, old.y);
            }
        }
        for (const Case& c : lines) {
            SCOPED_TRACE(std::string("line ") + c.text + " around " + std::to_string(static_cast<int>(around)));
            TextPen old{}, stamped{};
            const auto want = Scene(around, fonts, [&](WCanvas& canvas) {
                old = DrawColorText14(&canvas, fonts, 8, 6, c.text, c.colour, 0, false);
            });
            for (int round = 0; round < 2; ++round) {
                const auto got = Scene(around, fonts, [&](WCanvas& canvas) {
                    stamped = DrawColorLine14(&canvas, fonts, 8, 6, c.text, c.colour);
                });
                EXPECT_EQ(Differing(got, want), 0);
                EXPECT_EQ(stamped.x, old.x);
                EXPECT_EQ(stamped.y, old.y);
            }
        }
    }
}

TEST(FadingTextPictures, SamePictureAsGlyphByGlyphAndMadeAgainOnAnyChange) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    WFont* big = fonts.Get(kAppFont18Bold);
    WFont* small = fonts.Get(kAppFont14);
    WFont* scratch = fonts.Get(kAppFontFadeScratch1);
    struct Case {
        const char* text;
        WFont* font;
        uint32_t colour;
        int x, width, alpha;
    };
    // In turn through one kept picture: the same case twice keeps it, any change remakes it.
    const Case cases[] = {
        {"【公告】城外有怪物攻城", big, 0xFFFF00, 0, 180, 255},
        {"【公告】城外有怪物攻城", big, 0xFFFF00, 0, 180, 255},
        {"【公告】城外有怪物攻城", big, 0xFFFF00, 0, 180, 253},
        {"【公告】城外有怪物攻城", big, 0xFFFF00, 0, 180, 31},
        {"【公告】城外有怪物攻城", big, 0x00FF00, 0, 180, 31},
        {"【公告】城外有怪物攻城", small, 0x00FF00, 0, 180, 31},
        {"【公告】城外有怪物攻城", big, 0xFFFF00, -30, 300, 255},  // cut at the canvas's left edge
        {"\x1bR红色\x1bG绿色\x1bN 普通 words and more words", big, 0xFFFF00, 0, 150, 255},
        {"x", big, 0xFFFF00, 60, 20, 128},
        {"", big, 0xFFFF00, 0, 180, 255},
    };
    const Around arounds[] = {Around::Ground, Around::TranslucentBox, Around::FigureInFront, Around::OtherNameInFront};
    FadingTextPicture kept;
    for (Around around : arounds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " alpha " << c.alpha << " at " << c.x << " around "
                                            << static_cast<int>(around));
            const auto want = Scene(around, fonts, [&](WCanvas& canvas) {
                DrawFadingText(&canvas, c.x, 4, c.font, scratch, c.text, c.colour, c.width, c.alpha);
            });
            const auto got = Scene(around, fonts, [&](WCanvas& canvas) {
                DrawKeptFadingText(&canvas, c.x, 4, c.font, scratch, c.text, c.colour, c.width, c.alpha, kept);
            });
            EXPECT_EQ(Differing(got, want), 0);
            EXPECT_TRUE(kept.MadeFrom(c.text, c.font, scratch, c.colour, c.width, c.alpha));
            EXPECT_EQ(kept.IsValid(), c.text[0] != 0);
        }
    }
    // The picture differs from the ground where it draws.
    const auto ground = Scene(Around::Ground, fonts, [](WCanvas&) {});
    const auto banner = Scene(Around::Ground, fonts, [&](WCanvas& canvas) {
        DrawKeptFadingText(&canvas, 0, 4, big, scratch, cases[0].text, 0xFFFF00, 180, 255, kept);
    });
    EXPECT_GT(Differing(banner, ground), 200);
}

TEST(TextStamps, ClippedAtTheCanvasEdgesAndTheClipWithEveryFastPath) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    // A name wider than the canvas (four mask words a row), partly off every edge in turn,
    // across a state word's boundary, and cut by a clip whose sides lie inside words.
    const char* text = "边缘上的很长的名字 Edge of the canvas";
    struct Place {
        int x, y;
        bool clipped;
    };
    const Place places[] = {{-37, 20, false}, {150, 20, false}, {20, -6, false}, {20, 52, false},
                            {61, 30, false},  {-130, 9, false}, {3, 20, true},   {-70, 14, true}};
    ForEachSpanMode([&](int mode) {
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << p.x << "," << p.y
                                            << (p.clipped ? " clipped" : ""));
            const auto draw = [&](WCanvas& canvas, bool stamped) {
                if (p.clipped) canvas.SetClip(45, 17, 77, 9);
                if (stamped)
                    DrawOutlinedText(&canvas, fonts, text, p.x, p.y, 0xFFFF);
                else
                    DrawOutlinedTextByGlyph(&canvas, fonts, text, p.x, p.y, 0xFFFF);
                canvas.ResetClip();
            };
            const auto want = Scene(Around::TranslucentBox, fonts, [&](WCanvas& canvas) { draw(canvas, false); });
            const auto got = Scene(Around::TranslucentBox, fonts, [&](WCanvas& canvas) { draw(canvas, true); });
            const auto ground = Scene(Around::TranslucentBox, fonts, [](WCanvas&) {});
            EXPECT_EQ(Differing(got, want), 0);
            EXPECT_GT(Differing(got, ground), 0);
        }
    });
}

TEST(TextStamps, AChangedInputMakesANewPicture) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    auto draw = [&](const char* text, uint16_t pixel) {
        return Scene(Around::Ground, fonts, [&](WCanvas& canvas) { DrawOutlinedText(&canvas, fonts, text, 20, 20, pixel); });
    };
    const auto white = draw("名字", 0xFFFF);
    EXPECT_GT(Differing(draw("名字", Rgb565(255, 0, 0)), white), 0);
    EXPECT_GT(Differing(draw("名子", 0xFFFF), white), 0);
    EXPECT_EQ(Differing(draw("名字", 0xFFFF), white), 0);
    // Recreated fonts are other images, though the objects are the same.
    const uint64_t version = fonts.Get(kAppFontOutlineGlyph)->ImagesVersion();
    ASSERT_TRUE(fonts.Create(false));
    EXPECT_NE(fonts.Get(kAppFontOutlineGlyph)->ImagesVersion(), version);
    EXPECT_EQ(Differing(draw("名字", 0xFFFF), white), 0);
}

TEST(TextStamps, SmoothedGlyphsAreNotStamped) {
    WGlyph crisp, smooth;
    crisp.width = smooth.width = 2;
    crisp.height = smooth.height = 1;
    crisp.coverage = {255, 0};
    smooth.coverage = {255, 128};
    TextStamp::Builder ok;
    EXPECT_TRUE(ok.Add(crisp, 0, 0, 0xFFFF));
    auto stamp = ok.Finish(7, 0);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->GetW(), 2);
    EXPECT_EQ(stamp->PenX(), 7);
    TextStamp::Builder refused;
    EXPECT_TRUE(refused.Add(crisp, 0, 0, 0xFFFF));
    EXPECT_FALSE(refused.Add(smooth, 2, 0, 0xFFFF));
    EXPECT_EQ(refused.Finish(4, 0), nullptr);
}

TEST(TextStamps, CacheKeepsTheRecentlyUsed) {
    TextStampCache cache(2);
    int made = 0;
    auto make = [&] {
        ++made;
        return std::make_unique<TextStamp>();
    };
    const TextStamp* a = cache.Get("a", make);
    cache.Get("b", make);
    EXPECT_EQ(cache.Get("a", make), a);  // "a" used last: "b" goes first
    cache.Get("c", make);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(made, 3);
    cache.Get("a", make);
    EXPECT_EQ(made, 3);
    cache.Get("b", make);
    EXPECT_EQ(made, 4);
    // A text that cannot be stamped is remembered as such.
    int refused = 0;
    EXPECT_EQ(cache.Get("smooth", [&] { ++refused; return std::unique_ptr<TextStamp>(); }), nullptr);
    EXPECT_EQ(cache.Get("smooth", [&] { ++refused; return std::unique_ptr<TextStamp>(); }), nullptr);
    EXPECT_EQ(refused, 1);
}

// The cache drops exactly what a list moved to the front at every use would drop, whether
// a stamp is asked for through a memo or by its key, over long runs of uses between drops
// (past the cache's log of uses) and short ones.
TEST(TextStamps, TheLeastRecentlyUsedIsDroppedOverLongRunsOfUses) {
    constexpr size_t kCapacity = 5;
    TextStampCache cache(kCapacity);
    std::vector<std::string> model;  // most recently used first
    TextStampMemo memos[8];
    int made = 0, want = 0;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Phases: a few keys used over and over (no drop for thousands of uses), then many.
    for (const uint32_t keys : {5u, 8u, 5u, 6u, 12u, 5u})
        for (int i = 0; i < 9000; ++i) {
            const uint32_t k = next(keys);
            const std::string key = "name " + std::to_string(k);
            auto at = std::find(model.begin(), model.end(), key);
            if (at != model.end()) model.erase(at);
            else ++want;
            model.insert(model.begin(), key);
            if (model.size() > kCapacity) model.pop_back();
            TextStampMemo* memo = k < 8 && next(2) == 0 ? &memos[k] : nullptr;
            cache.Get(key, [&] { ++made; return std::make_unique<TextStamp>(); }, false, memo);
            ASSERT_EQ(made, want) << "use " << i << " of key " << k;
        }
    EXPECT_EQ(cache.Size(), kCapacity);
}

TEST(TextStamps, AMemoNeverGivesADroppedOrAnotherKeysStamp) {
    // Stamps told apart by their width; made counts the makings.
    int made = 0;
    auto makeOf = [&](int w) {
        return [&made, w] {
            ++made;
            WGlyph g;
            g.width = w;
            g.height = 1;
            g.coverage.assign(static_cast<size_t>(w), 255);
            TextStamp::Builder b;
            b.Add(g, 0, 0, 0xFFFF);
            return b.Finish(w, 0);
        };
    };
    TextStampCache cache(2);
    TextStampMemo memo;
    const TextStamp* a = cache.Get("name a", makeOf(1), false, &memo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get("name a", makeOf(9), false, &memo), a);
    EXPECT_EQ(made, 1);
    // Another text through the same memo: its own stamp, and the first is still kept.
    const TextStamp* b = cache.Get("name b", makeOf(2), false, &memo);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetW(), 2);
    EXPECT_EQ(cache.Get("name a", makeOf(9), false, &memo), a);
    EXPECT_EQ(made, 2);
    // Asked through the memo, "name a" counts as used: "name b" goes first.
    cache.Get("name c", makeOf(3));
    EXPECT_EQ(cache.Get("name a", makeOf(9), false, &memo)->GetW(), 1);
    EXPECT_EQ(made, 3);
    // Dropped while the memo holds it: made again, never the dropped picture.
    cache.Get("name d", makeOf(4));
    cache.Get("name e", makeOf(5));
    const TextStamp* again = cache.Get("name a", makeOf(6), false, &memo);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetW(), 6);
    EXPECT_EQ(made, 6);
    cache.Clear();
    EXPECT_EQ(cache.Get("name a", makeOf(7), false, &memo)->GetW(), 7);
    // A memo of another cache is not read.
    TextStampCache other(2);
    EXPECT_EQ(other.Get("name a", makeOf(8), false, &memo)->GetW(), 8);
    // On second asking with a memo: nothing made at first, then kept.
    TextStampMemo hud;
    EXPECT_EQ(cache.Get("hp 12", makeOf(10), true, &hud), nullptr);
    EXPECT_EQ(cache.Get("hp 12", makeOf(10), true, &hud)->GetW(), 10);
    EXPECT_EQ(cache.Get("hp 12", makeOf(11), true, &hud)->GetW(), 10);
}

// ---- stamped panel texts (DrawColorTextWith) ----

namespace {

// Text stamps off for the life of the object: the glyph-by-glyph reference.
struct GlyphByGlyph {
    bool was = TextStampsOn();
    GlyphByGlyph() { SetTextStamps(false); }
    ~GlyphByGlyph() { SetTextStamps(was); }
};

// Fonts made in a text mode, the mode of the font layer put back afterwards.
struct FontsInMode {
    WTextEncoding was = GetFontTextEncoding();
    AppFonts fonts;
    explicit FontsInMode(bool traditional) { created = fonts.Create(traditional); }
    ~FontsInMode() { SetFontTextEncoding(was); }
    bool created = false;
};

struct PanelText {
    const char* what;
    int font;  // an AppFontIndex, or -1: a smoothed box face
    const char* text;
    uint32_t colour;
    int wrapWidth, lineStep, margin;
    bool plain;
    int x, y, style;
};

// Draws a case with DrawColorTextWith as it is set now.
TextPen DrawPanelText(WCanvas& canvas, AppFonts& fonts, BoxFont& smooth, const PanelText& c) {
    WFont* font = c.font >= 0 ? fonts.Get(c.font) : &smooth;
    return DrawColorTextWith(&canvas, font, c.x, c.y, c.text, c.colour, c.wrapWidth, c.lineStep, c.margin, c.plain,
                             c.style);
}

}  // namespace

TEST(TextStamps, PanelTextsSamePictureAsGlyphByGlyph) {
    BoxFont smooth(14, 7, 128);
    const PanelText cases[] = {
        {"label", kAppFont12, "等级 45", 0xFFFFFF, 0, 14, 0, true, 8, 6, 1},
        {"shadow colour", kAppFont12, "等级 45", 0x000001, 0, 14, 0, true, 9, 7, 1},
        {"codes", kAppFont14, "\x1bR红色\x1bG绿色\x1bN 普通 words", 0xFFFF00, 0, 16, 16, false, 8, 6, 1},
        {"codes read as text", kAppFont14, "\x1bR红色\x1bG绿色\x1bN 普通 words", 0xFFFF00, 0, 16, 16, true, 8, 6, 1},
        {"wrapped", kAppFont12, "欢迎来到游戏世界！这是一段自动换行的长文字 mixed", 0x58FDFF, 90, 14, 14, false, 4, 2, 1},
        {"not wrapped", kAppFont12, "欢迎来到游戏世界！这是一段自动换行的长文字 mixed", 0x58FDFF, 0, 14, 14, false, 4, 2, 1},
        {"wrapped, wider steps", kAppFont12, "欢迎来到游戏世界！这是一段自动换行的长文字 mixed", 0x58FDFF, 90, 17, 30, false, 4, 2, 1},
        {"line feeds", kAppFont9Bold, "第一行\n第二行 two\n\n第四", 0xFFC800, 0, 11, 11, false, 8, 4, 0},
        {"bold 14", kAppFont14Bold, "攻击 1234/5678", 0x39D339, 0, 16, 16, false, 8, 6, 1},
        {"18 bold", kAppFont18Bold, "地图名字", 0xFFFFFF, 0, 20, 20, false, 8, 6, 1},
        {"18 plain", kAppFont18, "普通 18", 0x4867C0, 120, 20, 20, true, 8, 6, 1},
        {"smoothed 40", kAppFontBig40a, "大字", 0xFFFFFF, 0, 40, 40, false, 8, 4, 1},
        {"smoothed face", -1, "smooth text", 0xFF00FF, 0, 16, 16, false, 8, 6, 1},
        {"off the left", kAppFont14, "边缘上的很长的文字 Edge of the canvas", 0xFFFFFF, 0, 16, 16, false, -37, 20, 1},
        {"off the right", kAppFont14, "边缘上的很长的文字 Edge of the canvas", 0xFFFFFF, 0, 16, 16, false, 150, 20, 1},
        {"off the top", kAppFont12, "上边\n下边", 0xFFFFFF, 0, 14, 14, false, 20, -8, 1},
        {"off the bottom", kAppFont12, "上边\n下边", 0xFFFFFF, 0, 14, 14, false, 20, 50, 1},
        {"empty", kAppFont12, "", 0xFFFFFF, 0, 14, 14, false, 8, 6, 1},
    };
    const Around arounds[] = {Around::Ground, Around::TranslucentBox, Around::FigureInFront, Around::OtherNameInFront};
    for (bool traditional : {false, true}) {
        FontsInMode mode(traditional);
        ASSERT_TRUE(mode.created);
        AppFonts& fonts = mode.fonts;
        if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
        for (Around around : arounds) {
            for (const PanelText& c : cases) {
                SCOPED_TRACE(testing::Message() << c.what << (traditional ? " traditional" : "") << " around "
                                                << static_cast<int>(around));
                TextPen old{}, now{};
                const auto want = Scene(around, fonts, [&](WCanvas& canvas) {
                    GlyphByGlyph reference;
                    old = DrawPanelText(canvas, fonts, smooth, c);
                });
                // Asked for the first time, made on the second, kept after.
                for (int round = 0; round < 3; ++round) {
                    const auto got = Scene(around, fonts, [&](WCanvas& canvas) {
                        now = DrawPanelText(canvas, fonts, smooth, c);
                    });
                    EXPECT_EQ(Differing(got, want), 0) << "round " << round;
                    EXPECT_EQ(now.x, old.x);
                    EXPECT_EQ(now.y, old.y);
                }
            }
        }
        // The pictures are not blank: the label differs from the ground.
        const auto ground = Scene(Around::Ground, fonts, [](WCanvas&) {});
        const auto label = Scene(Around::Ground, fonts, [&](WCanvas& canvas) { DrawPanelText(canvas, fonts, smooth, cases[0]); });
        EXPECT_GT(Differing(label, ground), 20);
    }
}

TEST(TextStamps, PanelTextChangingEveryFrameShowsEachFrameItsOwnText) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    BoxFont smooth(14, 7, 128);
    // A value counting down with its colour turning red below 10, and a label that stays:
    // drawn frame after frame, each frame must show exactly that frame's texts.
    for (int frame = 0; frame < 24; ++frame) {
        const int value = 24 - frame;
        const std::string hp = "生命 " + std::to_string(value / 2) + "/12";
        const std::string cooldown = std::to_string(value);
        const PanelText texts[] = {
            {"hp", kAppFont12, hp.c_str(), value < 10 ? 0xFF0000u : 0xFFFFFFu, 0, 14, 0, true, 8, 6, 1},
            {"cooldown", kAppFont14Bold, cooldown.c_str(), 0xFFFF00, 0, 16, 16, false, 60, 30, 1},
            {"label", kAppFont12, "坐标", 0x58FDFF, 0, 14, 0, true, 100, 6, 1},
        };
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        auto drawAll = [&](WCanvas& canvas) {
            for (const PanelText& t : texts) DrawPanelText(canvas, fonts, smooth, t);
        };
        const auto want = Scene(Around::TranslucentBox, fonts, [&](WCanvas& canvas) {
            GlyphByGlyph reference;
            drawAll(canvas);
        });
        EXPECT_EQ(Differing(Scene(Around::TranslucentBox, fonts, drawAll), want), 0);
    }
}

TEST(TextStamps, ANameDrawnThroughAMemoFollowsEveryChange) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    struct Step {
        const char* name;
        uint16_t pixel;
        const char* title;
        bool newFonts;
    } const steps[] = {
        {"名字", 0xFFFF, "\x1bR称号", false},
        {"名字", 0xFFFF, "\x1bR称号", false},
        {"名子", 0xFFFF, "\x1bG称号", false},
        {"名子", Rgb565(255, 0, 0), "称号二", false},
        {"名子", Rgb565(255, 0, 0), "称号二", true},  // the same objects, other images
        {"x", 0xFFFF, "", false},
        {"名字", 0xFFFF, "\x1bR称号", false},
    };
    TextStampMemo name, title;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.name << " " << s.pixel << " " << s.title);
        if (s.newFonts) { ASSERT_TRUE(fonts.Create(false)); }
        const auto want = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& canvas) {
            GlyphByGlyph reference;
            DrawOutlinedTextByGlyph(&canvas, fonts, s.name, 20, 10, s.pixel);
            DrawColorText14(&canvas, fonts, 20, 24, s.title, 0xFFFFFF, 0, false);
        });
        for (int frame = 0; frame < 2; ++frame) {
            const auto got = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& canvas) {
                DrawOutlinedText(&canvas, fonts, s.name, 20, 10, s.pixel, &name);
                DrawColorLine14(&canvas, fonts, 20, 24, s.title, 0xFFFFFF, &title);
            });
            EXPECT_EQ(Differing(got, want), 0) << "frame " << frame;
        }
    }
}

// A person's name and title as one kept picture: each step draws the same as the two texts
// glyph by glyph, the name in front; a step that changes nothing makes no picture, any change
// (texts, colours, the title's place, the fonts' images, the stamps' switch) shows at once.
TEST(TextStamps, ANamePlateFollowsEveryChange) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    struct Step {
        const char* name;
        uint16_t pixel;
        const char* title;
        int titleDx;
        uint32_t titleColour;
        bool newFonts, stamps, makes;
    } const steps[] = {
        {"名字", 0xFFFF, "\x1bR称号", -7, 0x39D339, false, true, true},
        {"名字", 0xFFFF, "\x1bR称号", -7, 0x39D339, false, true, false},
        {"名子", 0xFFFF, "\x1bR称号", -7, 0x39D339, false, true, true},
        {"名子", Rgb565(255, 0, 0), "\x1bR称号", -7, 0x39D339, false, true, true},
        {"名子", Rgb565(255, 0, 0), "\x1bG称号", -7, 0x39D339, false, true, true},
        {"名子", Rgb565(255, 0, 0), "\x1bG称号", 21, 0x39D339, false, true, true},
        {"名子", Rgb565(255, 0, 0), "称号二", 21, 0x39D339, false, true, true},
        {"名子", Rgb565(255, 0, 0), "称号二", 21, 0xFFFFFF, false, true, true},
        {"名子", Rgb565(255, 0, 0), "称号二", 21, 0xFFFFFF, true, true, true},  // the same objects, other images
        {"x", 0xFFFF, "", 0, 0x39D339, false, true, true},
        {"x", 0xFFFF, "", 0, 0x39D339, false, false, false},
        {"很长很长的名字一二三四五六", 0xFFFF, "短", 35, 0x39D339, false, false, false},
        {"很长很长的名字一二三四五六", 0xFFFF, "短", 35, 0x39D339, false, true, true},
        {"名字", 0xFFFF, "\x1bR称号", -7, 0x39D339, false, true, true},
    };
    NamePlate plate;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.name << " " << s.pixel << " " << s.title << " " << s.titleDx);
        if (s.newFonts) { ASSERT_TRUE(fonts.Create(false)); }
        SetTextStamps(s.stamps);
        const auto want = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& canvas) {
            GlyphByGlyph reference;
            DrawOutlinedTextByGlyph(&canvas, fonts, s.name, 30, 10, s.pixel);
            DrawColorText14(&canvas, fonts, 30 + s.titleDx, 24, s.title, s.titleColour, 0, false);
        });
        const uint64_t made = NamePlate::Made();
        for (int frame = 0; frame < 2; ++frame) {
            const auto got = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& canvas) {
                plate.Draw(&canvas, fonts, s.name, 30, 10, s.pixel, s.title, s.titleDx, s.titleColour);
            });
            EXPECT_EQ(Differing(got, want), 0) << "frame " << frame;
        }
        EXPECT_EQ(NamePlate::Made() - made, s.makes ? 1u : 0u);
    }
    SetTextStamps(true);
}

// The pictures drawers keep count in one budget: past it a plate keeps none and draws the
// same picture through the shared stamps; plates gone give their bytes back.
TEST(TextStamps, KeptTextsStayWithinTheirBudgetAndDrawTheSamePastIt) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    const size_t before = KeptTextBytes();
    const char* title = "\x1bR很长很长的称号一二三四五六七八九十很长很长的称号一二三四五六七八九十";
    WCanvas canvas(64, 64);
    std::vector<std::unique_ptr<NamePlate>> plates;
    std::string name;
    bool passed = false;
    for (int i = 0; i < 20000 && !passed; ++i) {
        name = "很长很长的名字一二三四五六七八九十" + std::to_string(i);
        const size_t bytes = KeptTextBytes();
        plates.push_back(std::make_unique<NamePlate>());
        plates.back()->Draw(&canvas, fonts, name.c_str(), 0, 0, 0xFFFF, title, 0, 0x39D339);
        ASSERT_LE(KeptTextBytes(), kKeptTextBudget);
        passed = KeptTextBytes() == bytes;  // this one found no room
    }
    ASSERT_TRUE(passed);
    const auto want = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& c) {
        GlyphByGlyph reference;
        DrawOutlinedTextByGlyph(&c, fonts, name.c_str(), 30, 10, 0xFFFF);
        DrawColorText14(&c, fonts, 30, 24, title, 0x39D339, 0, false);
    });
    const auto got = Scene(Around::OtherNameInFront, fonts, [&](WCanvas& c) {
        plates.back()->Draw(&c, fonts, name.c_str(), 30, 10, 0xFFFF, title, 0, 0x39D339);
    });
    EXPECT_EQ(Differing(got, want), 0);
    plates.clear();
    EXPECT_EQ(KeptTextBytes(), before);
}

TEST(TextStamps, CacheMakesOnSecondAskingAndKeepsToItsBytes) {
    // A stamp of one w x h glyph.
    auto stampOf = [](int w, int h) {
        WGlyph g;
        g.width = w;
        g.height = h;
        g.coverage.assign(static_cast<size_t>(w) * h, 255);
        TextStamp::Builder b;
        b.Add(g, 0, 0, 0xFFFF);
        return b.Finish(w, 0);
    };
    int made = 0;
    auto make = [&] {
        ++made;
        return stampOf(100, 100);
    };
    const size_t one = stampOf(100, 100)->Bytes();
    TextStampCache cache(100, 3 * one);
    // Asked once: nothing made; asked again: made; then kept.
    EXPECT_EQ(cache.Get("hp 12", make, true), nullptr);
    EXPECT_EQ(made, 0);
    const TextStamp* hp = cache.Get("hp 12", make, true);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->GetW(), 100);
    EXPECT_EQ(cache.Get("hp 12", make, true), hp);
    EXPECT_EQ(made, 1);
    // A text asked for once each (changing every frame) is never made.
    for (int v = 0; v < 1000; ++v) EXPECT_EQ(cache.Get("cd " + std::to_string(v), make, true), nullptr);
    EXPECT_EQ(made, 1);
    // Past the bytes, the least recently used go first; the newest stays.
    for (const char* key : {"a", "b", "c", "d"}) cache.Get(key, make);
    EXPECT_EQ(made, 5);
    EXPECT_LE(cache.Bytes(), 3 * one);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Get("hp 12", make), cache.Get("hp 12", make));  // "hp 12" was dropped: made again
    EXPECT_EQ(made, 6);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
}
