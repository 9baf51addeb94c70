#include "engine/wfont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "support/chinesefont.h"

namespace {

struct HandleDeleter {
    void operator()(WFontHandle* h) const { DeleteFontHandle(h); }
};
using Handle = std::unique_ptr<WFontHandle, HandleDeleter>;

Handle MakeHandle(int height, int width, int weight, const char* face = "宋体") {
    return Handle(CreateFontA(height, width, 0, 0, weight, 0, 0, 0, 1, 0, 0, 2, 0, face));
}

// Pixels of a canvas rectangle that differ from the background.
int Inked(WCanvas& c, int x, int y, int w, int h, uint16_t background = 0) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += c.GetPixel(i, j) != background;
    return n;
}

// A font without a face whose glyphs are solid cells one pixel narrower than the advance.
class BoxFont : public WFont {
protected:
    void RenderGlyph(uint32_t code, WGlyph& g) override {
        g.left = 0;
        g.top = 0;
        g.width = g.advance - 1;
        g.height = GetHeight();
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 255);
    }
};

}  // namespace

TEST(WFont, ForcedAdvancesFollowTheWidthField) {
    struct Case {
        int height, width, single, dbl;
    } cases[] = {{14, 7, 7, 14}, {12, 6, 6, 12}, {9, 6, 6, 12}, {18, 0, 9, 18}, {13, 0, 6, 13}, {40, 0, 20, 40}};
    for (const Case& c : cases) {
        Handle h = MakeHandle(c.height, c.width, kFwNormal);
        ASSERT_TRUE(h);
        WFont font;
        ASSERT_EQ(font.Create(h.get(), 0, 1024), 0);
        EXPECT_EQ(font.GetHeight(), c.height);
        EXPECT_EQ(font.CharAdvance('A'), c.single) << c.height << "x" << c.width;
        EXPECT_EQ(font.CharAdvance(0xD6D0), c.dbl) << c.height << "x" << c.width;
        // "中a" and a lone lead byte at the end, counted as a single byte.
        EXPECT_EQ(font.TextWidth("\xD6\xD0" "a\xB0"), c.dbl + 2 * c.single);
        WChar ch;
        ASSERT_EQ(ch.Create(&font, 0xD6D0, 0xFFFF), 0);
        EXPECT_EQ(ch.GetWidth(), c.dbl);
    }
}

TEST(WFont, BadSizesMakeNoHandle) {
    EXPECT_EQ(CreateFontA(0, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 2, 0, "宋体"), nullptr);
    EXPECT_EQ(CreateFontA(5000, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 2, 0, "宋体"), nullptr);
    EXPECT_EQ(CreateFontA(12, -3, 0, 0, 400, 0, 0, 0, 1, 0, 0, 2, 0, "宋体"), nullptr);
    WFont font;
    EXPECT_NE(font.Create(nullptr, 0, 1024), 0);
    WChar ch;
    EXPECT_NE(ch.Create(&font, 'a', 0), 0);
    EXPECT_FALSE(ch.IsValid());
    EXPECT_EQ(font.GetChar('a'), nullptr);
}

// The installed Chinese face draws real strokes for the program's faces in both encodings.
TEST(WFont, InstalledChineseFaceRendersGlyphs) {
    Handle h = MakeHandle(14, 7, kFwNormal);
    ASSERT_TRUE(h);
    if (h->file.empty()) GTEST_SKIP() << "no font with Chinese coverage installed";
    WFont font;
    ASSERT_EQ(font.Create(h.get(), 0, 1024), 0);
    ASSERT_TRUE(font.HasFace());

    WCanvas canvas(64, 32);
    canvas.SetPos(2, 2);
    const uint16_t white = 0xFFFF;
    EXPECT_EQ(font.Draw(&canvas, "\xD6\xD0\xCE\xC4", white, kDrawText), 28);  // "中文"
    int first = Inked(canvas, 2, 0, 14, 20), second = Inked(canvas, 16, 0, 14, 20);
    EXPECT_GT(first, 15);
    EXPECT_GT(second, 15);
    EXPECT_EQ(Inked(canvas, 32, 0, 32, 32), 0);
    // The stroke pixels are the colour given (fully covered pixels exactly).
    bool exact = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) exact = exact || canvas.GetPixel(x, y) == white;
    EXPECT_TRUE(exact);

    // Big5: the same character (A4 A4) draws the same image once the encoding says so.
    const WGlyph* gbk = font.GetChar(0xD6D0);
    std::vector<uint8_t> gbkImage = gbk->coverage;
    SetFontTextEncoding(WTextEncoding::Big5);
    const WGlyph* big5 = font.GetChar(0xA4A4);
    EXPECT_EQ(big5->coverage, gbkImage);
    SetFontTextEncoding(WTextEncoding::Gbk);
    EXPECT_EQ(font.GetChar(0xD6D0)->coverage, gbkImage);

    // Bold strokes are heavier, at the same advance.
    Handle hb = MakeHandle(14, 0, kFwBold);
    WFont bold;
    ASSERT_EQ(bold.Create(hb.get(), 0, 1024), 0);
    auto sum = [](const WGlyph* g) {
        long s = 0;
        for (uint8_t v : g->coverage) s += v;
        return s;
    };
    EXPECT_GT(sum(bold.GetChar(0xD6D0)), sum(font.GetChar(0xD6D0)));
    EXPECT_EQ(bold.CharAdvance(0xD6D0), 14);

    // The traditional faces and the brush face resolve as well.
    for (const char* face : {"\xB2\xD3\xA9\xFA\xC5\xE9", "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9"}) {
        std::string file;
        EXPECT_TRUE(ResolveFontFace(face, true, &file, nullptr, nullptr));
        EXPECT_FALSE(file.empty());
    }
    EXPECT_TRUE(ResolveFontFace("隶书", false, nullptr, nullptr, nullptr));
}

TEST(WFont, CodesWithoutCharacterDrawNothing) {
    EXPECT_EQ(TextCodeToUnicode('A', WTextEncoding::Gbk), 'A');
    EXPECT_EQ(TextCodeToUnicode(0xD6D0, WTextEncoding::Gbk), 0x4E2Du);
    EXPECT_EQ(TextCodeToUnicode(0xA4A4, WTextEncoding::Big5), 0x4E2Du);
    EXPECT_EQ(TextCodeToUnicode(0xB0, WTextEncoding::Gbk), 0u);    // lone lead byte
    EXPECT_EQ(TextCodeToUnicode(0xFF00, WTextEncoding::Gbk), 0u);  // no such pair
    EXPECT_EQ(TextCodeToUnicode(0x8120, WTextEncoding::Gbk), 0u);

    Handle h = MakeHandle(12, 6, kFwNormal);
    WFont font;
    ASSERT_EQ(font.Create(h.get(), 0, 1024), 0);
    for (uint32_t code : {0xB0u, 0xFF00u, 0x20u, 0x0Au, 0xA1A1u}) {
        const WGlyph* g = font.GetChar(code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->width * g->height, 0) << std::hex << code;
    }
}

// Drawing stops at the terminator even when the last byte leads a pair: the buffer holds
// exactly the text (AddressSanitizer reports any read past it).
TEST(WFont, DrawNeverReadsPastTheTerminator) {
    BoxFont font;
    ASSERT_EQ(font.CreateBlank(12, 6, false, 16), 0);
    const char text[] = {'a', '\xD6', '\xD0', '\xB0', '\0'};
    auto heap = std::make_unique<char[]>(sizeof text);
    std::memcpy(heap.get(), text, sizeof text);
    WCanvas canvas(64, 16);
    canvas.SetPos(0, 0);
    EXPECT_EQ(font.Draw(&canvas, heap.get(), 0xFFFF, kDrawText), 6 + 12 + 6);
    // Cells: a 0..4, the pair 6..16, the lone lead 18..22.
    EXPECT_NE(canvas.GetPixel(4, 5), 0);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0);
    EXPECT_NE(canvas.GetPixel(16, 5), 0);
    EXPECT_NE(canvas.GetPixel(22, 5), 0);
    EXPECT_EQ(canvas.GetPixel(24, 5), 0);
    EXPECT_EQ(font.TextWidth(heap.get(), 2), 6 + 6);  // a length limit splits no pair into a trail
    uint32_t code = 0;
    EXPECT_EQ(NextTextCode(heap.get(), 2, 1, &code), 1);
    EXPECT_EQ(code, 0xD6u);
}

TEST(WFont, CacheKeepsItsSizeAndDrawnGlyphsStayValid) {
    BoxFont font;
    ASSERT_EQ(font.CreateBlank(12, 6, false, 100), 0);
    WChar held;
    held.Create(&font, 0xB0A1, 0xF800);
    for (uint32_t i = 0; i < 150; ++i) font.GetChar(0xB0A2 + i);
    EXPECT_EQ(font.GlyphsMade(), 151u);
    EXPECT_FALSE(font.IsCached(0xB0A1));   // pushed out by 100 newer characters
    EXPECT_TRUE(font.IsCached(0xB0A2 + 149));
    EXPECT_FALSE(font.IsCached(0xB0A2 + 49));
    for (uint32_t i = 50; i < 150; ++i) font.GetChar(0xB0A2 + i);
    EXPECT_EQ(font.GlyphsMade(), 151u);     // all hits
    // The glyph made before still draws its image.
    WCanvas canvas(16, 16);
    canvas.SetPos(0, 0)->Draw(&held, kDrawText);
    EXPECT_EQ(canvas.GetPixel(3, 3), 0xF800);
}

// The fonts' glyphs together stay within the glyph budget: past it the font making a glyph
// empties its slots of the glyphs it made longest ago, all but the last 64 it made.
TEST(WFont, PastTheGlyphBudgetAFontDropsTheGlyphsItMadeLongestAgo) {
    struct RestoreBudget {
        ~RestoreBudget() { WFont::SetGlyphBudget(WFont::kGlyphBudget); }
    } restore;
    BoxFont font;
    ASSERT_EQ(font.CreateBlank(12, 6, false, 200), 0);
    const size_t before = WFont::KeptGlyphBytes();
    font.GetChar(0xB0A1);
    const size_t each = WFont::KeptGlyphBytes() - before;
    EXPECT_GT(each, size_t{12 * 12});
    WFont::SetGlyphBudget(before + 100 * each);
    for (uint32_t i = 1; i < 150; ++i) font.GetChar(0xB0A1 + i);
    EXPECT_EQ(WFont::KeptGlyphBytes(), before + 100 * each);
    EXPECT_FALSE(font.IsCached(0xB0A1 + 49));
    EXPECT_TRUE(font.IsCached(0xB0A1 + 50));
    EXPECT_TRUE(font.IsCached(0xB0A1 + 149));
    // A budget it cannot come under: the last 64 made stay.
    WFont::SetGlyphBudget(before);
    font.GetChar(0xB0A1 + 150);
    EXPECT_EQ(WFont::KeptGlyphBytes(), before + 64 * each);
    EXPECT_FALSE(font.IsCached(0xB0A1 + 86));
    EXPECT_TRUE(font.IsCached(0xB0A1 + 87));
    EXPECT_TRUE(font.IsCached(0xB0A1 + 150));
    const uint64_t made = font.GlyphsMade();
    font.GetChar(0xB0A1 + 50);  // dropped: made again
    EXPECT_EQ(font.GlyphsMade(), made + 1);
    font.Destroy();
    EXPECT_EQ(WFont::KeptGlyphBytes(), before);
}

TEST(WFont, GlyphStylesAndTargets) {
    BoxFont font;
    ASSERT_EQ(font.CreateBlank(8, 4, false, 16), 0);
    WChar ch;
    ch.Create(&font, 0xB0A1, Rgb565(255, 255, 255));
    // Style 3 blends by the user value over what ends up behind.
    WCanvas canvas(16, 16);
    ch.SetUserData(128);
    canvas.SetPos(0, 0)->Draw(&ch, kDrawAlpha);
    uint32_t rgb = Rgb565To888(canvas.GetPixel(2, 2));
    EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 128, 4);
    // A bitmap paints in order: the later glyph is on top.
    WBitmap bmp;
    ASSERT_TRUE(bmp.Create(16, 16));
    EXPECT_EQ(font.Draw(&bmp, 0, 0, "\xB0\xA1", 0x001F, kDrawText), 8);
    EXPECT_EQ(font.Draw(&bmp, 2, 0, "\xB0\xA1", 0xF800, kDrawText), 8);
    EXPECT_EQ(bmp.GetPixel(1, 1), 0x001F);
    EXPECT_EQ(bmp.GetPixel(3, 1), 0xF800);
}

TEST(WFont, WiderCharFramesTheGlyph) {
    BoxFont font;
    ASSERT_EQ(font.CreateBlank(12, 6, false, 16), 0);
    const WGlyph* plain = font.GetChar('x');
    int w = plain->width, h = plain->height;
    WGlyph* wide = font.GetWiderChar('x');
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, w + 2);
    EXPECT_EQ(wide->height, h + 2);
    EXPECT_EQ(wide->advance, 6);
    for (uint8_t v : wide->coverage) EXPECT_EQ(v, 0);
    EXPECT_EQ(font.GetChar('x'), wide);  // it replaced the cached image
}

// The bag's tab labels are 12-pixel bold: a stroke one pixel apart from the next stays apart,
// so that 背 does not read 青.
TEST(WFont, CrispBoldKeepsTheGapsBetweenStrokes) {
    Handle h = MakeHandle(12, 6, kFwNormal);
    Handle hb = MakeHandle(12, 6, kFwBold);
    ASSERT_TRUE(h && hb);
    if (h->file.empty()) {
        if (ChineseFontRequired()) FAIL() << kChineseFontMissing;
        GTEST_SKIP() << "no font with Chinese coverage installed";
    }
    WFont font, bold;
    ASSERT_EQ(font.Create(h.get(), 0, 1024), 0);
    ASSERT_EQ(bold.Create(hb.get(), 0, 1024), 0);
    auto runs = [](const WGlyph* g, int y) {
        int n = 0;
        for (int x = 0; x < g->width; ++x) n += g->Row(y)[x] != 0 && (x == 0 || g->Row(y)[x - 1] == 0);
        return n;
    };
    auto ink = [](const WGlyph* g) {
        long n = 0;
        for (uint8_t v : g->coverage) n += v != 0;
        return n;
    };
    // 背 北 非 川 皿 包
    for (uint32_t code : {0xB1B3u, 0xB1B1u, 0xB7C7u, 0xB4A8u, 0xC3F3u, 0xB0FCu}) {
        SCOPED_TRACE(code);
        const WGlyph* regular = font.GetChar(code);
        const WGlyph* heavy = bold.GetChar(code);
        ASSERT_TRUE(regular != nullptr && heavy != nullptr);
        ASSERT_EQ(heavy->height, regular->height);
        ASSERT_EQ(heavy->top, regular->top);
        EXPECT_GT(ink(heavy), ink(regular));
        for (int y = 0; y < regular->height; ++y) EXPECT_EQ(runs(heavy, y), runs(regular, y)) << "row " << y;
        EXPECT_EQ(bold.CharAdvance(code), font.CharAdvance(code));
    }
}
