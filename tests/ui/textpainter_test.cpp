// The font cache and the text painters, drawn on a headless canvas with a font of solid
// cells (every glyph is a block one pixel narrower than its advance).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wfont.h"
#include "ui/fontcache.h"
#include "ui/textpainter.h"

namespace {

class TextPainterBoxFont : public WFont {
public:
    TextPainterBoxFont(int height, int width) { CreateBlank(height, width, false, 1024); }

protected:
    void RenderGlyph(uint32_t code, WGlyph& g) override {
        g.width = g.advance - 1;
        g.height = GetHeight();
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 255);
    }
};

std::unique_ptr<char[]> Exact(const std::string& s) {
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

// A painter that records the glyph calls.
struct TextPainterCall {
    uint32_t code;
    int x, y, alpha;
};
class RecordingPainter : public TextPainter {
public:
    using TextPainter::TextPainter;
    int DrawGlyph(WCanvas* canvas, WChar* glyph, int x, int y, int alpha, WFont* font, uint32_t code,
                  uint32_t colour) override {
        calls.push_back({code, x, y, alpha});
        return TextPainter::DrawGlyph(canvas, glyph, x, y, alpha, font, code, colour);
    }
    std::vector<TextPainterCall> calls;
};

// Columns of a canvas row that hold ink.
std::vector<int> InkedColumns(WCanvas& c, int y) {
    std::vector<int> xs;
    for (int x = 0; x < c.GetW(); ++x)
        if (c.GetPixel(x, y) != 0) xs.push_back(x);
    return xs;
}

}  // namespace

// ---- font cache ----

TEST(FontCache, SameKeySameFontAndGrowthByForty) {
    FontCache cache;
    FontDesc desc;
    desc.height = 12;
    desc.width = 6;
    WFont* a = cache.Get(desc);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get(desc), a);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(a->GetHeight(), 12);
    EXPECT_EQ(a->GetCacheSize(), 1024);
    FontDesc tilted = desc;
    tilted.escapement = 900;
    WFont* b = cache.Get(tilted);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(cache.IndexOf(tilted), 1);
    EXPECT_EQ(cache.Capacity(), 40);
    for (int h = 1; cache.Count() < 40; ++h) {
        FontDesc d;
        d.height = 100 + h;
        ASSERT_NE(cache.Get(d), nullptr);
    }
    EXPECT_EQ(cache.Capacity(), 40);
    FontDesc more;
    more.height = 300;
    WFont* forty = cache.Get(more);
    ASSERT_NE(forty, nullptr);
    EXPECT_EQ(cache.Capacity(), 80);
    EXPECT_EQ(cache.Get(desc), a);  // fonts handed out stay the same after growth
    // A font that cannot be made is not kept, and the next request tries again.
    FontDesc bad;
    bad.height = 0;
    EXPECT_EQ(cache.Get(bad), nullptr);
    EXPECT_EQ(cache.Count(), 41);
    EXPECT_EQ(cache.IndexOf(bad), -1);
}

TEST(FontCache, CompareOrdersFieldByField) {
    FontDesc a, b;
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_STREQ(a.face, "宋体");
    b.height = 19;
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare(a), 1);
    b = a;
    b.SetFace("\xB2\xD3\xA9\xFA\xC5\xE9");
    EXPECT_NE(a.Compare(b), 0);
    b = a;
    b.strikeOut = 1;
    EXPECT_EQ(a.Compare(b), -1);
    b = a;
    b.weight = 700;
    b.strikeOut = 0;
    a.charSet = 200;  // weight decides before the character set
    EXPECT_EQ(a.Compare(b), -1);
    // A face filled to the last byte compares without reading past it.
    FontDesc full1, full2;
    std::memset(full1.face, 'a', sizeof full1.face);
    std::memset(full2.face, 'a', sizeof full2.face);
    EXPECT_EQ(full1.Compare(full2), 0);
    FontCache cache;
    EXPECT_NE(cache.Get(full1), nullptr);
    EXPECT_EQ(cache.Get(full2), cache.Get(full1));
    FontDesc longName;
    longName.SetFace(std::string(80, 'x').c_str());
    EXPECT_EQ(std::strlen(longName.face), 31u);
}

TEST(FontCache, CreateCachedFontReplacesTheHandle) {
    WFont* font = nullptr;
    WFontHandle* handle = nullptr;
    ASSERT_TRUE(CreateCachedFont(&font, &handle, 14, 7, 400, 0, 1024, "宋体", 1, 0, 0, 0, 0, 0, 0, 0, 2, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(handle->height, 14);
    WFont* second = nullptr;
    ASSERT_TRUE(CreateCachedFont(&second, &handle, 12, 6, 400, 0, 100, "宋体", 1, 0, 0, 0, 0, 0, 0, 0, 2, 0));
    EXPECT_EQ(handle->height, 12);
    EXPECT_EQ(second->GetCacheSize(), 100);
    // A handle that cannot be made changes nothing.
    WFont* none = nullptr;
    EXPECT_FALSE(CreateCachedFont(&none, &handle, 0, 0, 400, 0, 100, "宋体", 1, 0, 0, 0, 0, 0, 0, 0, 2, 0));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(handle->height, 12);
    delete font;
    delete second;
    DeleteFontHandle(handle);
}

// The fonts widgets keep for themselves: made as the cache makes them, gone with them.
TEST(FontCache, OwnedFontsFollowThePlainDescription) {
    FontDesc bold = PlainFontDesc(14, kFwBold, false);
    EXPECT_STREQ(bold.face, "宋体");
    EXPECT_EQ(bold.width, 0);
    EXPECT_EQ(bold.charSet, 1u);
    EXPECT_STREQ(PlainFontDesc(12, kFwNormal, true).face, "\xB2\xD3\xA9\xFA\xC5\xE9");
    OwnedFont own;
    EXPECT_EQ(own.Get(), nullptr);
    ASSERT_TRUE(own.Make(bold));
    ASSERT_NE(own.Get(), nullptr);
    EXPECT_EQ(own.Get()->GetHeight(), 14);
    EXPECT_TRUE(own.Get()->IsBold());
    EXPECT_EQ(own.Get()->GetCacheSize(), 1024);
    FontCache cache;
    EXPECT_EQ(cache.Get(bold)->HasFace(), own.Get()->HasFace());
    // A description that makes no font leaves nothing held; the blank form always leaves a
    // font, as the lists and trees draw with theirs unchecked.
    FontDesc none = PlainFontDesc(0, kFwNormal, false);
    EXPECT_FALSE(own.Make(none));
    EXPECT_EQ(own.Get(), nullptr);
    FontDesc huge = PlainFontDesc(2000, kFwNormal, false);
    own.MakeOrBlank(huge, 10);
    ASSERT_NE(own.Get(), nullptr);
    EXPECT_FALSE(own.Get()->HasFace());
    own.MakeOrBlank(PlainFontDesc(12, kFwNormal, false), 100);
    EXPECT_EQ(own.Get()->GetHeight(), 12);
    EXPECT_EQ(own.Get()->GetCacheSize(), 100);
    own.Reset();
    EXPECT_EQ(own.Get(), nullptr);
}

// ---- painters ----

TEST(TextPainter, AlignmentsPlaceTheText) {
    TextPainterBoxFont font(12, 6);
    TextPainter painter(&font);
    auto text = Exact("ab\xD6\xD0");  // 6 + 6 + 12 = 24 px
    struct Case {
        const char* name;
        int start;
    } cases[] = {{"left", 50}, {"right", 50 - 24}, {"centred", 50 - 12}};
    for (const Case& c : cases) {
        WCanvas canvas(120, 20);
        int r = std::string(c.name) == "left"    ? painter.DrawLeft(&canvas, nullptr, text.get(), 50, 2, 1, 255, 0xFFFFFF)
                : std::string(c.name) == "right" ? painter.DrawRight(&canvas, nullptr, text.get(), 50, 2, 1, 255, 0xFFFFFF)
                                                 : painter.DrawCentred(&canvas, nullptr, text.get(), 50, 2, 1, 255, 0xFFFFFF);
        EXPECT_EQ(r, kPaintDone);
        std::vector<int> xs = InkedColumns(canvas, 5);
        ASSERT_FALSE(xs.empty()) << c.name;
        EXPECT_EQ(xs.front(), c.start) << c.name;
        EXPECT_EQ(xs.back(), c.start + 22) << c.name;
    }
    WCanvas canvas(10, 10);
    EXPECT_EQ(painter.DrawLeft(&canvas, nullptr, nullptr, 0, 0, 1, 255, 0), kPaintNoText);
    EXPECT_EQ(painter.DrawLeft(&canvas, nullptr, "", 0, 0, 1, 255, 0), kPaintDone);
    TextPainter fontless;
    EXPECT_EQ(fontless.DrawLeft(&canvas, nullptr, "a", 0, 0, 1, 255, 0), kPaintNoText);
}

TEST(TextPainter, OpaqueTextIsOneCallBlendedTextGoesGlyphByGlyph) {
    TextPainterBoxFont font(12, 6);
    RecordingPainter painter(&font);
    WCanvas canvas(100, 20);
    auto text = Exact("a\xD6\xD0" "b");
    painter.DrawLeft(&canvas, nullptr, text.get(), 10, 0, 1, 255, 0xFFFFFF);
    EXPECT_TRUE(painter.calls.empty());
    painter.DrawLeft(&canvas, nullptr, text.get(), 10, 0, 1, 254, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[1].code, 0xD6D0u);
    EXPECT_EQ(painter.calls[1].x, 16);
    EXPECT_EQ(painter.calls[2].x, 28);
    EXPECT_EQ(painter.calls[2].alpha, 254);
    // Blended: 254 over black is a little below full white.
    uint32_t v = Rgb565To888(canvas.GetPixel(12, 3)) & 0xFF;
    EXPECT_GE(v, 0xF0u);
}

TEST(TextPainter, SentinelUsesTheHolderColour) {
    TextPainterBoxFont font(12, 6);
    TextPainter painter(&font);
    WCanvas black(40, 20);
    painter.DrawLeft(&black, nullptr, "a", 0, 0, 1, 255, ColorSentinel);
    EXPECT_EQ(black.GetPixel(2, 2), 0);  // holder black unless set
    painter.Set(0x00FF00);
    WCanvas green(40, 20);
    painter.DrawLeft(&green, nullptr, "a", 0, 0, 1, 255, ColorSentinel);
    EXPECT_EQ(green.GetPixel(2, 2), PainterPixel(0x00FF00));
    EXPECT_EQ(PainterPixel(0xFF8040), Rgb888To565(0xFF8040));
}

TEST(TextPainter, ClippedDrawsKeepWholeCharacters) {
    TextPainterBoxFont font(12, 6);
    RecordingPainter painter(&font);
    WCanvas canvas(200, 20);
    auto text = Exact("ab\xD6\xD0");
    // "ab" takes 12; the pair would need 12 + 12 + 3 < width.
    painter.DrawLeftClipped(&canvas, nullptr, text.get(), 0, 0, 26, 1, 128, 0, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[1].code, static_cast<uint32_t>('b'));
    painter.calls.clear();
    painter.DrawLeftClipped(&canvas, nullptr, text.get(), 0, 0, 28, 1, 128, 0, 0xFFFFFF);
    EXPECT_EQ(painter.calls.size(), 3u);
    painter.calls.clear();
    EXPECT_EQ(painter.DrawLeftClipped(&canvas, nullptr, text.get(), 0, 0, 28, 1, 128, 4, 0xFFFFFF), kPaintNoText);
    EXPECT_EQ(painter.DrawLeftClipped(&canvas, nullptr, text.get(), 0, 0, 28, 1, 128, -1, 0xFFFFFF), kPaintNoText);

    // Right-clipped: a text exactly as wide as the width drops its first character.
    auto four = Exact("abcd");  // 24 px
    painter.calls.clear();
    painter.DrawRightClipped(&canvas, nullptr, four.get(), 100, 0, 24, 1, 128, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[0].code, static_cast<uint32_t>('b'));
    EXPECT_EQ(painter.calls[0].x, 100 - 18);  // the rest still ends at x
    painter.calls.clear();
    painter.DrawRightClipped(&canvas, nullptr, four.get(), 100, 0, 40, 1, 128, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_EQ(painter.calls[0].x, 76);

    // Centred-clipped: a fitting text is centred whole; a wide one loses characters at both ends.
    painter.calls.clear();
    painter.DrawCentredClipped(&canvas, nullptr, four.get(), 100, 0, 60, 1, 128, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_EQ(painter.calls[0].x, 100 - 12);
    painter.calls.clear();
    auto wide = Exact("abcdefghij");  // 60 px in 30
    painter.DrawCentredClipped(&canvas, nullptr, wide.get(), 100, 0, 30, 1, 128, 0xFFFFFF);
    // Leading characters go until the start lies more than half a character inside the
    // box (here 9 px), then the 3-px rule cuts the end.
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_EQ(painter.calls[0].code, static_cast<uint32_t>('e'));
    EXPECT_EQ(painter.calls[0].x, 100 - 15 + 9);

    // A range: bytes first..last, a pair whose lead byte is last is drawn whole.
    painter.calls.clear();
    painter.DrawRange(&canvas, nullptr, text.get(), 0, 0, 1, 0, 1, 2, 128, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[1].code, 0xD6D0u);
    EXPECT_EQ(painter.DrawRange(&canvas, nullptr, text.get(), 0, 0, 1, 0, 4, 9, 128, 0xFFFFFF), kPaintNoText);
}

// The fault to mend: a text cut after a lead byte. Every painter stops at the terminator
// (exact-size buffers: the sanitizers report any read past them).
TEST(TextPainter, CutTextsEndAtTheTerminator) {
    TextPainterBoxFont font(12, 6);
    RecordingPainter painter(&font);
    ShadowTextPainter shadow(&font, &font);
    WCanvas canvas(200, 20);
    auto cut = Exact("ab\xB0");
    painter.DrawLeft(&canvas, nullptr, cut.get(), 0, 0, 1, 100, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[2].code, 0xB0u);
    EXPECT_EQ(painter.DrawRight(&canvas, nullptr, cut.get(), 100, 0, 1, 255, 0xFFFFFF), kPaintDone);
    painter.calls.clear();
    painter.DrawRightClipped(&canvas, nullptr, cut.get(), 100, 0, 25, 1, 100, 0xFFFFFF);
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[2].code, 0xB0u);
    EXPECT_EQ(painter.calls[2].x, 100 - 6);
    painter.DrawCentredClipped(&canvas, nullptr, cut.get(), 100, 0, 15, 1, 100, 0xFFFFFF);
    painter.DrawRange(&canvas, nullptr, cut.get(), 0, 0, 1, 0, 2, 50, 100, 0xFFFFFF);
    shadow.DrawLeftClipped(&canvas, nullptr, cut.get(), 0, 0, 100, 1, 100, 0, 0xFFFFFF);
    EXPECT_EQ(font.TextWidth(cut.get()), 18);
}

TEST(ShadowTextPainter, CopiesFallAtTheSteps) {
    TextPainterBoxFont font(12, 6);
    ShadowTextPainter painter(&font, &font);
    painter.Set(0xFFFFFF);
    WCanvas canvas(40, 30);
    painter.DrawRange(&canvas, nullptr, "a", 10, 10, 1, 0, 0, 0, 255, ColorSentinel);
    // The text in front, the grey copy one pixel right and down peeking out.
    EXPECT_EQ(canvas.GetPixel(10, 10), 0xFFFF);
    EXPECT_EQ(canvas.GetPixel(14, 21), 0xFFFF);
    EXPECT_EQ(canvas.GetPixel(15, 22), PainterPixel(0x808080));
    EXPECT_EQ(canvas.GetPixel(15, 11), PainterPixel(0x808080));
    EXPECT_EQ(canvas.GetPixel(16, 23), 0);  // no third copy at (2, 2)
    // Deeper shadows: depth 4 in whole-pixel steps makes copies at 1, 2 and 3.
    painter.SetSteps(256, 256);
    painter.SetDepths(4, 4);
    WCanvas deep(40, 30);
    painter.DrawRange(&deep, nullptr, "a", 10, 10, 1, 0, 0, 0, 255, 0xFFFFFF);
    EXPECT_EQ(deep.GetPixel(17, 24), PainterPixel(0x808080));
    EXPECT_EQ(deep.GetPixel(18, 25), 0);
    // A step that never reaches its depth ends instead of looping.
    painter.SetSteps(256, 0);
    painter.SetDepths(1, 5);
    WCanvas flat(40, 30);
    EXPECT_EQ(painter.DrawRange(&flat, nullptr, "a", 10, 10, 1, 0, 0, 0, 255, 0xFFFFFF), kPaintDone);
    EXPECT_EQ(painter.DrawShadowGlyph(&flat, nullptr, 0, 0, 255, nullptr, 'a', 0), kPaintNoText);
    WChar glyph;
    glyph.Create(&font, 'a', 0xFFFF);
    EXPECT_EQ(painter.DrawShadowGlyph(&flat, &glyph, 0, 0, 255, &font, 'a', ColorSentinel), kPaintDone);
}

TEST(ColorPulse, BrightensThenDarkens) {
    ColorPulse pulse;
    pulse.Set(0x404040);
    pulse.Start();
    std::vector<int> direction;
    uint32_t last = pulse.Get();
    for (int i = 0; i < 40; ++i) {
        pulse.Step();
        direction.push_back(pulse.Get() > last ? 1 : -1);
        last = pulse.Get();
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(direction[i], 1) << i;
    for (int i = 15; i < 31; ++i) EXPECT_EQ(direction[i], -1) << i;
    EXPECT_EQ(direction[31], 1);
    pulse.Stop();
    EXPECT_EQ(pulse.Get(), 0x404040u);
    // Channels stop at their bounds.
    pulse.Set(0xFEFD01);
    pulse.Start();
    pulse.Step();
    EXPECT_EQ(pulse.Get(), 0xFFFF05u);
}

TEST(TextPainter, RandomGarbageIsHarmless) {
    TextPainterBoxFont font(12, 6);
    TextPainter painter(&font);
    ShadowTextPainter shadow(&font, &font);
    WCanvas canvas(200, 40);
    std::mt19937 random(7);
    static const char kBytes[] = "\xD6\xD0\x80\xFF\x1b ab";
    for (int round = 0; round < 3000; ++round) {
        std::string s(random() % 24, '\0');
        for (char& c : s) c = random() % 2 ? kBytes[random() % (sizeof kBytes - 1)] : static_cast<char>(1 + random() % 255);
        auto text = Exact(s);
        int w = static_cast<int>(random() % 80) - 5;
        int a = static_cast<int>(random() % 256);
        int first = static_cast<int>(random() % 30) - 3, last = static_cast<int>(random() % 30) - 3;
        for (TextPainter* p : {&painter, static_cast<TextPainter*>(&shadow)}) {
            p->DrawLeft(&canvas, nullptr, text.get(), 10, 5, 1, a, 0xFFFFFF);
            p->DrawRight(&canvas, nullptr, text.get(), 150, 5, 1, a, 0xFFFFFF);
            p->DrawCentred(&canvas, nullptr, text.get(), 100, 5, 1, a, ColorSentinel);
            p->DrawRange(&canvas, nullptr, text.get(), 0, 5, 1, 0, first, last, a, 0xFFFFFF);
            p->DrawLeftClipped(&canvas, nullptr, text.get(), 0, 5, w, 1, a, first, 0xFFFFFF);
            p->DrawRightClipped(&canvas, nullptr, text.get(), 100, 5, w, 1, a, 0xFFFFFF);
            p->DrawCentredClipped(&canvas, nullptr, text.get(), 100, 5, w, 1, a, 0xFFFFFF);
        }
    }
    // Every text stood at y 5 with glyphs 12 high (the shadow one further): rows from 20
    // down were never reached, whatever the bytes were.
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(canvas.GetPixel(x, y), 0) << x << "," << y;
    int lit = 0;
    for (int x = 0; x < 200; ++x) lit += canvas.GetPixel(x, 10) != 0 ? 1 : 0;
    EXPECT_GT(lit, 0) << "the painters drew nothing at all";
}
