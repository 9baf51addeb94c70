// The canvas keeps its per-pixel states as bit planes and handles spans a 64-pixel word
// at a time (runs of untouched pixels written straight, masked glyph rows, Clear and the
// frame end walking only the set bits). These scenes cross word edges, the canvas edges
// and a width that is no multiple of 64, and compare with the same draws painted back to
// front on a bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"
#include "support/spanmodes.h"

namespace {

constexpr int kCanvasSpansW = 150, kCanvasSpansH = 12;

int CanvasSpansChan(uint16_t c, int k) {
    uint32_t v = Rgb565To888(c);
    return static_cast<int>((v >> (16 - 8 * k)) & 0xFF);
}

::testing::AssertionResult CanvasSpansNear(uint16_t a, uint16_t b, int tol) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(CanvasSpansChan(a, k) - CanvasSpansChan(b, k)) > tol)
            return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

// A random run-length sprite: every kind of operation, runs up to 63 pixels.
// Runs of up to maxRun pixels (at least minRun where the row has room).
// Rows end early at random unless `full`.
std::vector<uint8_t> RandomSprite(std::mt19937& rng, int w, int h, bool opaqueOnly, int minRun = 1, int maxRun = 63,
                                  bool full = false) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
    for (auto& r : rows) {
        int x = 0;
        while (x < w && (full || rng() % 8 != 0)) {
            const int most = std::min(maxRun, w - x), least = std::min(minRun, most);
            int n = least + static_cast<int>(rng() % static_cast<unsigned>(most - least + 1));
            int kind = static_cast<int>(rng() % (opaqueOnly ? 3 : 5));
            if (kind == 0) {
                r.push_back(static_cast<uint8_t>(0x40 | n));
                for (int k = 0; k < n; ++k) r.push_back(static_cast<uint8_t>(rng()));
            } else if (kind == 1) {
                r.push_back(static_cast<uint8_t>(0x80 | n));
                r.push_back(static_cast<uint8_t>(rng()));
            } else if (kind == 2) {
                r.push_back(static_cast<uint8_t>(0xC0 | n));
            } else if (kind == 3) {
                n = 1;
                r.push_back(static_cast<uint8_t>(0x20 | (rng() % 32)));
                r.push_back(static_cast<uint8_t>(rng()));
            } else {
                n = std::min(n, 31);
                r.push_back(static_cast<uint8_t>(n));
                r.push_back(static_cast<uint8_t>(rng()));
                r.push_back(static_cast<uint8_t>(rng()));
            }
            x += n;
        }
        r.push_back(0);
    }
    std::vector<uint8_t> d(16 + 4 * static_cast<size_t>(h));
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
    put(8, static_cast<uint32_t>(w));
    put(12, static_cast<uint32_t>(h));
    for (int y = 0; y < h; ++y) {
        put(16 + 4 * static_cast<size_t>(y), static_cast<uint32_t>(d.size()));
        d.insert(d.end(), rows[static_cast<size_t>(y)].begin(), rows[static_cast<size_t>(y)].end());
    }
    return d;
}

// A glyph-like object: one masked span per row (0 nothing, 255 opaque, else blended).
class MaskObject : public WObject {
public:
    MaskObject(int w, int h, uint16_t colour, std::vector<uint8_t> mask)
        : w_(w), h_(h), colour_(colour), mask_(std::move(mask)) {}
    bool IsValid() const override { return true; }
    int GetW() const override { return w_; }
    int GetH() const override { return h_; }
    void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
        for (int r = 0; r < h_; ++r) t.FillMasked(x, y + r, mask_.data() + static_cast<size_t>(r) * w_, w_, colour_);
    }

private:
    int w_, h_;
    uint16_t colour_;
    std::vector<uint8_t> mask_;
};

struct Draw {
    const WObject* object;
    int x, y, style;
};

// Draws front first on a canvas (with Clear behind everything when asked) and back to
// front on a bitmap; fails at the first pixel farther apart than tol.
::testing::AssertionResult SameAsPainter(const std::vector<Draw>& draws, uint16_t background, int tol,
                                         bool clear) {
    WCanvas canvas(kCanvasSpansW, kCanvasSpansH);
    canvas.Clear(background);
    canvas.EndFrame();
    for (const Draw& d : draws) canvas.SetPos(d.x, d.y)->Draw(d.object, d.style);
    if (clear) canvas.Clear(background);
    WBitmap painter;
    painter.Create(kCanvasSpansW, kCanvasSpansH);
    painter.Clear(background);
    for (auto it = draws.rbegin(); it != draws.rend(); ++it) painter.DrawObject(it->object, it->x, it->y, it->style);
    for (int y = 0; y < kCanvasSpansH; ++y)
        for (int x = 0; x < kCanvasSpansW; ++x) {
            auto r = CanvasSpansNear(canvas.GetPixel(x, y), painter.GetPixel(x, y), tol);
            if (!r) return r << " at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// Draws one frame on `fast` with the span loops on and on `single` pixel by pixel, and
// expects the same pixels on both.
template <typename Draw>
void ExpectSamePixelsBothWays(WCanvas& fast, WCanvas& single, Draw draw) {
    std::vector<uint16_t> pictures[2];
    for (int k = 0; k < 2; ++k) {
        WCanvas& c = k == 0 ? fast : single;
        SetSpanSimd(k == 0);
        draw(c);
        const uint16_t* p = c.Pixels();
        pictures[k].assign(p, p + static_cast<size_t>(c.GetW()) * c.GetH());
    }
    SetSpanSimd(true);
    const int w = fast.GetW();
    for (size_t i = 0; i < pictures[0].size(); ++i)
        ASSERT_EQ(pictures[0][i], pictures[1][i]) << "pixel " << i % w << "," << i / w;
}

}  // namespace

TEST(CanvasSpans, SpritesMatchPainterAcrossWordEdges) {
    std::mt19937 rng(77);
    uint16_t palette[256];
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    for (int scene = 0; scene < 60; ++scene) {
        const bool opaqueOnly = scene % 2 == 0;
        const int n = 1 + static_cast<int>(rng() % 8);
        std::vector<std::vector<uint8_t>> data;
        std::vector<WSprite> sprites(static_cast<size_t>(n));
        std::vector<Draw> draws;
        for (int i = 0; i < n; ++i) {
            int w = 1 + static_cast<int>(rng() % 140), h = 1 + static_cast<int>(rng() % 10);
            data.push_back(RandomSprite(rng, w, h, opaqueOnly));
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(sprites[static_cast<size_t>(i)].Create(palette, data[static_cast<size_t>(i)].data(),
                                                                data[static_cast<size_t>(i)].size()));
            int style = 0;
            if (!opaqueOnly && rng() % 3 == 0) {
                style = kDrawAlpha;
                sprites[static_cast<size_t>(i)].SetUserData(rng() % 256);
            }
            draws.push_back({&sprites[static_cast<size_t>(i)], static_cast<int>(rng() % 200) - 40,
                             static_cast<int>(rng() % 16) - 4, style});
        }
        uint16_t background = static_cast<uint16_t>(rng());
        // Opaque scenes are exact, translucent ones within the rounding of each layer.
        const int tol = opaqueOnly ? 0 : 8 + 2 * n;
        ASSERT_TRUE(SameAsPainter(draws, background, tol, scene % 3 != 0)) << "scene " << scene;
    }
}

TEST(CanvasSpans, MaskedRowsMatchPainterAndClearFillsTheGaps) {
    std::mt19937 rng(5);
    for (int scene = 0; scene < 60; ++scene) {
        const int n = 1 + static_cast<int>(rng() % 6);
        std::vector<MaskObject> masks;
        std::vector<Draw> draws;
        masks.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            int w = 1 + static_cast<int>(rng() % 100), h = 1 + static_cast<int>(rng() % 10);
            std::vector<uint8_t> m(static_cast<size_t>(w) * h);
            // Mostly 0 and 255 (crisp text) with some soft edges in odd scenes.
            for (auto& v : m) {
                uint32_t k = rng() % 8;
                v = k < 3 ? 0 : k < 7 || scene % 2 == 0 ? 255 : static_cast<uint8_t>(1 + rng() % 254);
            }
            masks.emplace_back(w, h, static_cast<uint16_t>(rng()), std::move(m));
        }
        for (int i = 0; i < n; ++i)
            draws.push_back({&masks[static_cast<size_t>(i)], static_cast<int>(rng() % 200) - 40,
                             static_cast<int>(rng() % 16) - 4, 0});
        const int tol = scene % 2 == 0 ? 0 : 8 + 2 * n;
        ASSERT_TRUE(SameAsPainter(draws, static_cast<uint16_t>(rng()), tol, scene % 4 != 0)) << "scene " << scene;
    }
}

// Translucent pixels left open at the frame end show the previous frame; ones that a
// Clear reaches show the Clear colour, on a canvas whose rows are no multiple of 64.
TEST(CanvasSpans, OpenTranslucentPixelsResolveAtFrameEndAndClear) {
    const uint16_t white = 0xFFFF;
    WCanvas c(kCanvasSpansW, kCanvasSpansH);
    c.Clear(Rgb565(0, 0, 255));
    c.EndFrame();
    WBox glass(kCanvasSpansW, 1, white);
    glass.SetUserData(128);
    c.SetPos(0, 3)->Draw(&glass, kDrawAlpha);
    c.SetPos(0, 5)->Draw(&glass, kDrawAlpha);
    c.Clear(0);  // black shows through both half-open rows
    EXPECT_TRUE(CanvasSpansNear(c.GetPixel(149, 3), Rgb565(128, 128, 128), 4));
    EXPECT_TRUE(CanvasSpansNear(c.GetPixel(64, 5), Rgb565(128, 128, 128), 4));
    EXPECT_EQ(c.GetPixel(149, 4), 0);
    // No Clear: the previous frame (black now) shows through the open pixels.
    WBox red(10, 1, Rgb565(255, 0, 0));
    c.SetPos(60, 7)->Draw(&glass, kDrawAlpha);
    c.SetPos(60, 7)->Draw(&red, 0);
    c.EndFrame();
    EXPECT_TRUE(CanvasSpansNear(c.GetPixel(63, 7), Rgb565(255, 128, 128), 4));
    EXPECT_TRUE(CanvasSpansNear(c.GetPixel(149, 7), Rgb565(128, 128, 128), 4));
    EXPECT_EQ(c.GetPixel(59, 8), 0);
}

namespace {

// Spans handed straight to the target: each row of a scene is a list of calls.
struct SpanCall {
    int kind, x, y, n, alpha;
    std::vector<uint16_t> colours;
    std::vector<uint8_t> bytes;  // palette indices or per-pixel alphas
};

class SpanObject : public WObject {
public:
    SpanObject(const SpanCall& call, const uint16_t* palette) : call_(call), palette_(palette) {}
    bool IsValid() const override { return true; }
    int GetW() const override { return 1; }
    int GetH() const override { return 1; }
    void DrawFunc(WDrawTarget& t, int, int, int) const override {
        const SpanCall& c = call_;
        switch (c.kind) {
            case 0: t.PutColours(c.x, c.y, c.colours.data(), c.n); break;
            case 1: t.PutIndexed(c.x, c.y, c.bytes.data(), c.n, palette_); break;
            case 2: t.Fill(c.x, c.y, c.n, c.colours[0]); break;
            case 3: t.BlendSpan(c.x, c.y, c.n, c.colours[0], c.alpha); break;
            case 4: t.BlendIndexed(c.x, c.y, c.bytes.data(), c.n, palette_, c.alpha); break;
            case 5: t.BlendColours(c.x, c.y, c.colours.data(), c.n, c.alpha); break;
            case 6: t.BlendColoursMasked(c.x, c.y, c.colours.data(), c.bytes.data(), c.n, c.alpha); break;
            case 7: t.CoverageSpan(c.x, c.y, c.bytes.data(), c.n, c.colours[0], c.alpha); break;
            case 8: t.AddSpan(c.x, c.y, c.colours.data(), c.n, c.alpha); break;
            default: t.AddIndexed(c.x, c.y, c.bytes.data(), c.n, palette_, c.alpha); break;
        }
    }

private:
    const SpanCall& call_;
    const uint16_t* palette_;
};

// Every frame of the scene drawn on a fresh canvas, the pictures after each frame.
std::vector<uint16_t> DrawFrames(const std::vector<std::vector<SpanCall>>& frames, const uint16_t* palette, int w,
                                 int h, bool simd) {
    SetSpanSimd(simd);
    WCanvas canvas(w, h);
    std::vector<uint16_t> out;
    for (const auto& frame : frames) {
        for (const SpanCall& c : frame) {
            SpanObject o(c, palette);
            canvas.SetPos(0, 0)->Draw(&o, 0);
        }
        const uint16_t* p = canvas.Pixels();
        out.insert(out.end(), p, p + static_cast<size_t>(w) * h);
    }
    SetSpanSimd(true);
    return out;
}

}  // namespace

// The eight-lane span loops and the opaque runs against the pixel-by-pixel ones: random
// spans at every start within a word and across word and canvas edges, lengths 0..40 (up to
// whole rows of several words on the widest canvas, as a ground copy over a scene), every
// kind of span, alphas from 0 through the translucent levels to 255, over untouched, partly
// covered and covered pixels; a width of 150 leaves a row's last word short of eight-pixel
// groups.
TEST(CanvasSpans, EightLaneLoopsDrawTheSamePixelsAsOneByOne) {
    std::mt19937 rng(2024);
    uint16_t palette[256];
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    const int alphas[] = {0, 1, 2, 31, 64, 100, 127, 128, 129, 200, 254, 255};
    for (int w : {150, 64, 9, 333}) {
        const int longest = w > 200 ? w + 16 : 40;
        const int h = 6;
        std::vector<std::vector<SpanCall>> frames(12);
        int start = -8;
        for (auto& frame : frames) {
            for (int i = 0; i < 400; ++i) {
                SpanCall c;
                c.kind = static_cast<int>(rng() % 10);
                // Starts run through every offset of a word in turn, then at random.
                c.x = i < 80 ? start++ % (w + 16) : static_cast<int>(rng() % static_cast<unsigned>(w + 16)) - 8;
                c.y = static_cast<int>(rng() % (h + 1)) - (rng() % 8 == 0 ? 1 : 0);
                c.n = static_cast<int>(rng() % static_cast<unsigned>(rng() % 4 == 0 ? longest + 1 : 41));
                c.alpha = alphas[rng() % std::size(alphas)];
                c.colours.resize(static_cast<size_t>(std::max(c.n, 1)));
                c.bytes.resize(static_cast<size_t>(std::max(c.n, 1)));
                for (auto& v : c.colours) v = static_cast<uint16_t>(rng());
                for (auto& v : c.bytes) v = rng() % 4 == 0 ? static_cast<uint8_t>(rng() % 2 * 255) : static_cast<uint8_t>(rng());
                frame.push_back(std::move(c));
            }
        }
        const std::vector<uint16_t> lanes = DrawFrames(frames, palette, w, h, true);
        const std::vector<uint16_t> single = DrawFrames(frames, palette, w, h, false);
        ASSERT_EQ(lanes.size(), single.size());
        for (size_t i = 0; i < lanes.size(); ++i) {
            const size_t frame = i / (static_cast<size_t>(w) * h), at = i % (static_cast<size_t>(w) * h);
            ASSERT_EQ(lanes[i], single[i]) << "width " << w << " frame " << frame << " pixel " << at % w << ","
                                           << at / w;
        }
    }
}

namespace {

// A box scene's layers, each one call on the target, drawn front first in this order.
struct BoxLayer {
    // kSoftEdge: each pixel a translucent span of its own, of its own colour and alpha
    // (a sprite's soft edge).
    enum Kind { kBox, kBoxAsRows, kFill, kTranslucent, kLight, kSoftEdge } kind;
    int x, y, w, h, alpha;
    uint16_t colour;
};

class BoxLayerObject : public WObject {
public:
    explicit BoxLayerObject(const BoxLayer& l) : l_(l) {}
    bool IsValid() const override { return true; }
    int GetW() const override { return 1; }
    int GetH() const override { return 1; }
    void DrawFunc(WDrawTarget& t, int, int, int) const override {
        std::vector<uint16_t> row(static_cast<size_t>(std::max(l_.w, 1)));
        for (int r = 0; r < l_.h; ++r) {
            for (size_t k = 0; k < row.size(); ++k)
                row[k] = static_cast<uint16_t>(l_.colour + 977 * (k + r));
            switch (l_.kind) {
                case BoxLayer::kBox: break;
                case BoxLayer::kBoxAsRows: t.BlendSpan(l_.x, l_.y + r, l_.w, l_.colour, l_.alpha); break;
                case BoxLayer::kFill: t.PutColours(l_.x, l_.y + r, row.data(), l_.w); break;
                case BoxLayer::kTranslucent: t.BlendColours(l_.x, l_.y + r, row.data(), l_.w, l_.alpha); break;
                case BoxLayer::kLight: t.AddSpan(l_.x, l_.y + r, row.data(), l_.w, l_.alpha); break;
                case BoxLayer::kSoftEdge:
                    for (int k = 0; k < l_.w; ++k)
                        t.BlendSpan(l_.x + k, l_.y + r, 1, row[static_cast<size_t>(k)], (l_.alpha + 37 * k) % 256);
                    break;
            }
        }
        if (l_.kind == BoxLayer::kBox) t.BlendRect(l_.x, l_.y, l_.w, l_.h, l_.colour, l_.alpha);
    }

private:
    const BoxLayer& l_;
};

// The layers drawn front first, each at its own place.
void DrawBoxLayers(WCanvas& c, std::span<const BoxLayer> layers) {
    for (const BoxLayer& l : layers) {
        BoxLayerObject o(l);
        c.SetPos(0, 0)->Draw(&o, 0);
    }
}

// A ground of one colour, drawn whole behind the notes of the frames over it.
void PaintGround(WCanvas& ground) {
    const BoxLayer rows{BoxLayer::kFill, 0, 0, ground.GetW(), ground.GetH(), 255, Rgb565(90, 140, 60)};
    BoxLayerObject o(rows);
    ground.SetPos(0, 0)->Draw(&o, 0);
    ground.EndFrame();
}

// Two frames of the layers under a clip (the second without Clear: the first shows
// through its open pixels), the pictures after each.
// maskedStores off: the eight-lane loops where the masked stores would be.
std::vector<uint16_t> DrawLayers(const std::vector<BoxLayer>& layers, int w, int h, const int clip[4], bool simd,
                                 bool maskedStores = true) {
    SetSpanSimd(simd);
    SetSpanMaskedStores(maskedStores);
    WCanvas canvas(w, h);
    std::vector<uint16_t> out;
    for (int frame = 0; frame < 2; ++frame) {
        canvas.SetClip(clip[0], clip[1], clip[2], clip[3]);
        DrawBoxLayers(canvas, layers);
        if (frame == 0) canvas.Clear(Rgb565(30, 60, 90));
        canvas.ResetClip();
        const uint16_t* p = canvas.Pixels();
        out.insert(out.end(), p, p + static_cast<size_t>(w) * h);
    }
    SetSpanSimd(true);
    SetSpanMaskedStores(true);
    return out;
}

}  // namespace

// A translucent box of one colour is blended over the finished picture where it lies over
// pixels nothing had reached, and taken behind what partly covered pixels gathered. Boxes
// of every alpha (0, 1, the middle, 254,
// 255 and values outside 0..255), starting and ending inside words and on their edges,
// rows and columns crossing the clip, are drawn over untouched, covered and partly covered
// pixels (translucent colours, additive light, layers that nearly close a pixel), with
// more translucent colours and an opaque ground behind them. The picture is the same with
// the 32-lane and eight-lane loops as pixel by pixel, and the same drawn as one span per row (the way
// a sprite's translucent runs come).
TEST(CanvasSpans, TranslucentBoxesDrawTheSamePixelsAsOneByOne) {
    constexpr int w = 333, h = 12;
    // Below the box: a band of each pixel state, rows alternating so groups of eight mix them.
    std::vector<BoxLayer> under;
    for (int r = 0; r < h; r += 2) {
        under.push_back({BoxLayer::kFill, 70 + r, r, 60, 1, 255, Rgb565(200, 10, 10)});
        under.push_back({BoxLayer::kTranslucent, 140 - r, r + 1, 70, 1, 100, Rgb565(10, 200, 30)});
        under.push_back({BoxLayer::kLight, 205 + r, r, 50, 2, 180, Rgb565(90, 90, 250)});
        // One to four layers of 250: the box closes the pixels that still let a little through.
        for (int k = 0; k < 4; ++k)
            under.push_back({BoxLayer::kTranslucent, 262 + r + 6 * k, r, 40 - 6 * k, 2, 250, Rgb565(250, 250, 0)});
        for (int x = 300; x < w; x += 3) under.push_back({BoxLayer::kFill, x + r % 3, r, 1, 1, 255, Rgb565(0, 0, 0)});
    }
    const std::vector<BoxLayer> behind = {{BoxLayer::kTranslucent, 0, 0, w, h, 77, Rgb565(120, 40, 200)},
                                       {BoxLayer::kFill, 0, 0, w, h, 255, Rgb565(60, 120, 30)}};
    struct Geometry {
        int x, y, w, h;
    } const boxes[] = {{0, 0, w, h}, {-5, -3, 80, 6}, {3, 2, 1, 1}, {63, 1, 2, 9}, {64, 0, 64, h},
                       {1, 4, 126, 3}, {100, 5, 240, 20}, {290, -1, 60, 4}, {8, 3, 8, 5}, {130, 9, 137, 1}};
    const int alphas[] = {-4, 0, 1, 2, 96, 128, 150, 254, 255, 256, 999};
    const int clips[][4] = {{0, 0, w, h}, {5, 2, 300, 7}, {64, 1, 130, 10}};
    for (const auto& clip : clips)
        for (const Geometry& g : boxes)
            for (int alpha : alphas) {
                std::vector<BoxLayer> box = under, asRows = under;
                box.push_back({BoxLayer::kBox, g.x, g.y, g.w, g.h, alpha, Rgb565(250, 250, 250)});
                asRows.push_back({BoxLayer::kBoxAsRows, g.x, g.y, g.w, g.h, alpha, Rgb565(250, 250, 250)});
                // A second box behind the first one, drawn the same way.
                box.push_back({BoxLayer::kBox, g.x + 7, g.y + 1, g.w, g.h, 200 - alpha / 2, Rgb565(5, 80, 160)});
                asRows.push_back({BoxLayer::kBoxAsRows, g.x + 7, g.y + 1, g.w, g.h, 200 - alpha / 2,
                                  Rgb565(5, 80, 160)});
                box.insert(box.end(), behind.begin(), behind.end());
                asRows.insert(asRows.end(), behind.begin(), behind.end());
                const std::vector<uint16_t> fast = DrawLayers(box, w, h, clip, true);
                const std::vector<uint16_t> single = DrawLayers(box, w, h, clip, false);
                const std::vector<uint16_t> rows = DrawLayers(asRows, w, h, clip, true);
                const std::vector<uint16_t> eights = DrawLayers(box, w, h, clip, true, false);
                for (size_t i = 0; i < fast.size(); ++i) {
                    const size_t at = i % (static_cast<size_t>(w) * h);
                    ASSERT_EQ(fast[i], single[i]) << "box " << g.x << "," << g.y << " " << g.w << "x" << g.h
                                                  << " alpha " << alpha << " clip x " << clip[0] << " frame "
                                                  << i / (static_cast<size_t>(w) * h) << " pixel " << at % w << ","
                                                  << at / w;
                    ASSERT_EQ(fast[i], eights[i]) << "box " << g.x << "," << g.y << " " << g.w << "x" << g.h
                                                   << " alpha " << alpha << " clip x " << clip[0] << " pixel "
                                                   << at % w << "," << at / w << " eight lanes";
                    ASSERT_EQ(fast[i], rows[i]) << "box " << g.x << "," << g.y << " " << g.w << "x" << g.h
                                                 << " alpha " << alpha << " clip x " << clip[0] << " pixel "
                                                 << at % w << "," << at / w;
                }
            }
}

// A picture drawn whole behind everything each frame (the ground) writes only the pixels
// that no longer show it. Over frames where what lies in front moves (opaque, translucent,
// light and one-colour boxes), the ground's picture or place changes, the clip narrows, a
// frame draws no ground or draws it twice, every picture equals drawing the frame pixel by
// pixel, where every ground pixel is written each time.
// Wide, the ground's rows hold many whole words between the noted and the written ones.
class GroundSizes : public ::testing::TestWithParam<std::array<int, 4>> {};

TEST_P(GroundSizes, AGroundDrawnAgainShowsTheSamePictureAsWrittenWhole) {
    const int w = GetParam()[0], h = GetParam()[1], gw = GetParam()[2], gh = GetParam()[3];
    std::mt19937 rng(404);
    WCanvas grounds[2] = {WCanvas(gw, gh), WCanvas(gw, gh)};
    const auto paint = [&rng, gw, gh](WCanvas& g) {
        const BoxLayer rows{BoxLayer::kFill, 0, 0, gw, gh, 255, static_cast<uint16_t>(rng())};
        BoxLayerObject o(rows);
        g.SetPos(0, 0)->Draw(&o, 0);
        g.EndFrame();
    };
    paint(grounds[0]);
    paint(grounds[1]);
    WCanvas fast(w, h), single(w, h);
    int shown = 0, gx = 20, gy = 5, clip[4] = {0, 0, w, h}, draws = 1;
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        draws = 1;
        switch (rng() % 10) {
            case 0: gx = static_cast<int>(rng() % 60) - 10, gy = static_cast<int>(rng() % 20) - 5; break;
            case 1: paint(grounds[shown]); break;
            case 2: shown ^= 1; break;
            case 3: clip[0] = static_cast<int>(rng() % 40), clip[1] = static_cast<int>(rng() % 20),
                    clip[2] = w - clip[0] - static_cast<int>(rng() % 40), clip[3] = h - clip[1]; break;
            case 4: clip[0] = clip[1] = 0, clip[2] = w, clip[3] = h; break;
            case 5: draws = 0; break;
            case 6: draws = 2; break;
            default: break;
        }
        std::vector<BoxLayer> front;
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) {
            const auto kind = static_cast<BoxLayer::Kind>(rng() % 5);
            front.push_back({kind == BoxLayer::kBoxAsRows ? BoxLayer::kBox : kind, static_cast<int>(rng() % w) - 20,
                             static_cast<int>(rng() % h) - 5, 1 + static_cast<int>(rng() % 90),
                             1 + static_cast<int>(rng() % 30), static_cast<int>(rng() % 256), static_cast<uint16_t>(rng())});
        }
        ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
            c.SetClip(clip[0], clip[1], clip[2], clip[3]);
            DrawBoxLayers(c, front);
            for (int d = 0; d < draws; ++d) c.SetPos(gx, gy)->Draw(&grounds[shown], 0);
            c.ResetClip();
        });
        if (HasFatalFailure()) return;
    }
}

// One-colour boxes that stay where they were over a ground that stays (window backings,
// bubbles) are not blended again: frame after frame, while a few of them move, change
// colour or alpha, come, go or are drawn twice over each other, and opaque, translucent and
// light layers pass through them, every picture equals drawing the frame pixel by pixel.
TEST_P(GroundSizes, BoxesThatStayOverTheGroundShowTheSamePictureAsBlendedAgain) {
    const int w = GetParam()[0], h = GetParam()[1], gw = GetParam()[2], gh = GetParam()[3];
    std::mt19937 rng(77);
    WCanvas grounds[2] = {WCanvas(gw, gh), WCanvas(gw, gh)};
    for (WCanvas& g : grounds) {
        const BoxLayer rows{BoxLayer::kFill, 0, 0, gw, gh, 255, static_cast<uint16_t>(rng())};
        BoxLayerObject o(rows);
        g.SetPos(0, 0)->Draw(&o, 0);
        g.EndFrame();
    }
    const auto randomBox = [&rng, w, h] {
        return BoxLayer{rng() % 4 == 0 ? BoxLayer::kBoxAsRows : BoxLayer::kBox, static_cast<int>(rng() % w) - 20,
                        static_cast<int>(rng() % h) - 5, 1 + static_cast<int>(rng() % 120),
                        1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 254),
                        static_cast<uint16_t>(rng())};
    };
    std::vector<BoxLayer> boxes;
    for (int k = 0; k < 5; ++k) boxes.push_back(randomBox());
    WCanvas fast(w, h), single(w, h);
    int shown = 0, clip[4] = {0, 0, w, h};
    for (int frame = 0; frame < 150; ++frame) {
        SCOPED_TRACE(frame);
        BoxLayer& some = boxes[rng() % boxes.size()];
        switch (rng() % 12) {
            case 0: some.x += static_cast<int>(rng() % 5) - 2; break;
            case 1: some.alpha = 1 + static_cast<int>(rng() % 254); break;
            case 2: some.colour = static_cast<uint16_t>(rng()); break;
            case 3: boxes.push_back(randomBox()); break;
            case 4: if (boxes.size() > 1) boxes.erase(boxes.begin()); break;
            case 5: boxes.push_back(some); break;  // the same box twice, over itself
            case 6: shown ^= 1; break;
            case 7: clip[0] = static_cast<int>(rng() % 40), clip[2] = w - clip[0]; break;
            case 8: clip[0] = 0, clip[2] = w; break;
            default: break;
        }
        std::vector<BoxLayer> front = boxes;
        // Persons walking behind and in front of the boxes.
        for (int n = static_cast<int>(rng() % 3); n > 0; --n) {
            const auto kind = static_cast<BoxLayer::Kind>(2 + rng() % 3);
            front.insert(front.begin() + static_cast<std::ptrdiff_t>(rng() % (front.size() + 1)),
                         {kind, static_cast<int>(rng() % w) - 10, static_cast<int>(rng() % h) - 5,
                          1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 40),
                          static_cast<int>(rng() % 256), static_cast<uint16_t>(rng())});
        }
        ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
            c.SetClip(clip[0], clip[1], clip[2], clip[3]);
            DrawBoxLayers(c, front);
            c.SetPos(12, 4)->Draw(&grounds[shown], 0);
            c.ResetClip();
        });
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(CanvasSpans, GroundSizes,
                         ::testing::Values(std::array<int, 4>{200, 90, 150, 80}, std::array<int, 4>{260, 90, 240, 80},
                                           std::array<int, 4>{700, 40, 660, 36}));

// Soft edges of sprites (a translucent pixel of its own colour and alpha at a time, one or
// two to a note) between boxes of one colour, over a ground that stays, while they move,
// come and go: every picture equals drawing the frame pixel by pixel.
TEST(CanvasSpans, SoftEdgesOverTheGroundShowTheSamePictureAsPixelByPixel) {
    constexpr int w = 200, h = 60;
    std::mt19937 rng(515);
    WCanvas ground(w, h);
    {
        const BoxLayer rows{BoxLayer::kFill, 0, 0, w, h, 255, static_cast<uint16_t>(rng())};
        BoxLayerObject o(rows);
        ground.SetPos(0, 0)->Draw(&o, 0);
        ground.EndFrame();
    }
    const auto randomLayer = [&rng] {
        static constexpr BoxLayer::Kind kKinds[] = {BoxLayer::kSoftEdge, BoxLayer::kSoftEdge, BoxLayer::kBox,
                                                    BoxLayer::kFill, BoxLayer::kTranslucent};
        return BoxLayer{kKinds[rng() % 5], static_cast<int>(rng() % w) - 10, static_cast<int>(rng() % h) - 5,
                        1 + static_cast<int>(rng() % 70), 1 + static_cast<int>(rng() % 12),
                        1 + static_cast<int>(rng() % 254), static_cast<uint16_t>(rng())};
    };
    std::vector<BoxLayer> layers;
    for (int k = 0; k < 6; ++k) layers.push_back(randomLayer());
    WCanvas fast(w, h), single(w, h);
    for (int frame = 0; frame < 100; ++frame) {
        SCOPED_TRACE(frame);
        BoxLayer& some = layers[rng() % layers.size()];
        switch (rng() % 6) {
            case 0: some.x += static_cast<int>(rng() % 5) - 2; break;
            case 1: some.alpha = 1 + static_cast<int>(rng() % 254); break;
            case 2: layers.push_back(randomLayer()); break;
            case 3: if (layers.size() > 1) layers.erase(layers.begin()); break;
            default: break;
        }
        ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
            DrawBoxLayers(c, layers);
            c.SetPos(0, 0)->Draw(&ground, 0);
        });
        if (HasFatalFailure()) return;
    }
}

// A word's notes are compared with the frame before's box for box as they are drawn.
// Scenes that are alike but not box for box (a border between two boxes moving inside a
// word or across a word edge, two boxes drawn in the other order, alphas swapped, one note
// or two over the same pixels, three boxes that differ only in the last one, a run that
// joins the note before it, fewer or more of them) follow each other in every order over a
// ground that stays: every picture equals drawing the frame pixel by pixel.
TEST(CanvasSpans, NotesAlikeInUnionAndCountButNotBoxForBoxBlendAgain) {
    constexpr int w = 192, h = 6;
    WCanvas ground(w, h);
    PaintGround(ground);
    const uint16_t red = Rgb565(220, 30, 30), blue = Rgb565(30, 40, 220);
    const auto pair = [](BoxLayer::Kind kind, int x0, int split, int x1, uint16_t c0, int a0, uint16_t c1, int a1) {
        return std::vector<BoxLayer>{{kind, x0, 1, split - x0, 4, a0, c0}, {kind, split, 1, x1 - split, 4, a1, c1}};
    };
    const std::vector<std::vector<BoxLayer>> scenes = {
        pair(BoxLayer::kBox, 10, 30, 50, red, 120, blue, 120),
        pair(BoxLayer::kBox, 10, 31, 50, red, 120, blue, 120),
        pair(BoxLayer::kBox, 10, 30, 50, blue, 120, red, 120),
        pair(BoxLayer::kBox, 10, 30, 50, red, 200, blue, 120),
        pair(BoxLayer::kBox, 10, 30, 50, red, 120, blue, 200),
        pair(BoxLayer::kBoxAsRows, 10, 30, 50, red, 120, blue, 120),
        pair(BoxLayer::kBoxAsRows, 50, 63, 80, red, 120, blue, 120),
        pair(BoxLayer::kBoxAsRows, 50, 65, 80, red, 120, blue, 120),
        {{BoxLayer::kBox, 10, 1, 40, 4, 120, red}},
        {{BoxLayer::kBox, 10, 1, 40, 4, 120, red}, {BoxLayer::kBox, 10, 1, 40, 4, 120, blue}},
        {{BoxLayer::kSoftEdge, 20, 2, 30, 2, 90, red}},
        {{BoxLayer::kSoftEdge, 20, 2, 30, 2, 91, red}},
        {{BoxLayer::kBox, 10, 1, 20, 4, 120, red}, {BoxLayer::kBox, 30, 1, 20, 4, 120, blue},
         {BoxLayer::kBox, 40, 1, 20, 4, 120, red}},
        {{BoxLayer::kBox, 10, 1, 20, 4, 120, red}, {BoxLayer::kBox, 30, 1, 20, 4, 120, blue},
         {BoxLayer::kBox, 45, 1, 15, 4, 120, red}},
        {{BoxLayer::kBox, 10, 1, 20, 4, 120, red}, {BoxLayer::kBox, 30, 1, 20, 4, 120, blue},
         {BoxLayer::kBox, 40, 1, 20, 4, 121, red}},
        // Runs of one row and colour side by side join into one note.
        {{BoxLayer::kBoxAsRows, 10, 1, 20, 1, 120, red}, {BoxLayer::kBoxAsRows, 30, 1, 20, 1, 120, red}},
        {{BoxLayer::kBoxAsRows, 10, 1, 20, 1, 120, red}, {BoxLayer::kBoxAsRows, 30, 1, 15, 1, 120, red}},
        {{BoxLayer::kBoxAsRows, 10, 1, 40, 1, 120, red}},
        {{BoxLayer::kBoxAsRows, 10, 1, 20, 1, 120, red}, {BoxLayer::kBoxAsRows, 30, 1, 20, 1, 120, red},
         {BoxLayer::kBoxAsRows, 20, 1, 20, 1, 120, blue}},
    };
    WCanvas fast(w, h), single(w, h);
    for (size_t i = 0; i < scenes.size(); ++i)
        for (size_t j = 0; j < scenes.size(); ++j)
            for (const size_t shown : {i, j, j, i}) {
                SCOPED_TRACE(testing::Message() << "scenes " << i << ", " << j << " showing " << shown);
                ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
                    DrawBoxLayers(c, scenes[shown]);
                    c.SetPos(0, 0)->Draw(&ground, 0);
                });
                if (HasFatalFailure()) return;
            }
}

// Boxes whose rows cross many words (from inside a word or its edge to inside a word or
// its edge) over words partly covered, covered and untouched, and rows of runs of one
// colour that join across words, follow each other in every order over a ground that
// stays, differing in one end pixel, the alpha, the pixels under them, a run's join or
// the count of notes of one word: every picture equals drawing the frame pixel by pixel.
TEST(CanvasSpans, BoxRowsAcrossManyWordsBlendAsPixelByPixel) {
    constexpr int w = 520, h = 8;
    WCanvas ground(w, h);
    PaintGround(ground);
    const uint16_t grey = Rgb565(40, 50, 70), gold = Rgb565(230, 190, 40);
    struct Scene {
        int x0, x1, alpha, underX, runSplit, split;
        uint16_t runColour;
    };
    const Scene scenes[] = {
        {5, 505, 120, 190, 110, 0, gold},  {5, 506, 120, 190, 110, 0, gold},  {0, 512, 120, 190, 110, 0, gold},
        {5, 505, 121, 190, 110, 0, gold},  {5, 505, 120, 191, 110, 0, gold},  {5, 505, 120, 190, 111, 0, gold},
        {5, 505, 120, 190, 110, 0, grey},  {5, 505, 120, 190, 110, 250, gold}, {64, 448, 120, 190, 128, 0, gold},
    };
    const auto layers = [&](const Scene& s) {
        std::vector<BoxLayer> l = {
            // Partly covered pixels in the middle words, and a covered stretch across an edge.
            {BoxLayer::kTranslucent, s.underX, 2, 70, 3, 100, Rgb565(10, 200, 30)},
            {BoxLayer::kFill, 300, 1, 30, 5, 255, Rgb565(200, 10, 10)},
            // Two runs of one row side by side: the second joins the first's note in its first word.
            {BoxLayer::kBoxAsRows, 10, 6, 100, 1, 120, gold},
            {BoxLayer::kBoxAsRows, s.runSplit, 6, 150, 1, 120, s.runColour},
        };
        if (s.split == 0) {
            l.push_back({BoxLayer::kBox, s.x0, 0, s.x1 - s.x0, h, s.alpha, grey});
        } else {
            l.push_back({BoxLayer::kBox, s.x0, 0, s.split - s.x0, h, s.alpha, grey});
            l.push_back({BoxLayer::kBox, s.split, 0, s.x1 - s.split, h, s.alpha, grey});
        }
        return l;
    };
    WCanvas fast(w, h), single(w, h);
    for (size_t i = 0; i < std::size(scenes); ++i)
        for (size_t j = 0; j < std::size(scenes); ++j)
            for (const size_t shown : {i, j, j, i}) {
                SCOPED_TRACE(testing::Message() << "scenes " << i << ", " << j << " showing " << shown);
                const std::vector<BoxLayer> scene = layers(scenes[shown]);
                ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
                    DrawBoxLayers(c, scene);
                    c.SetPos(0, 0)->Draw(&ground, 0);
                });
                if (HasFatalFailure()) return;
            }
}

// The notes of a frame without the ground, or of one cleared before the ground, are no
// frame before to a frame that draws the ground over the same boxes: every picture equals
// drawing the frame pixel by pixel.
TEST(CanvasSpans, NotesOfFramesWithoutTheGroundOrClearedBlendAsPixelByPixel) {
    constexpr int w = 192, h = 6;
    WCanvas ground(w, h);
    PaintGround(ground);
    const std::vector<BoxLayer> boxes = {{BoxLayer::kBox, 10, 1, 100, 4, 120, Rgb565(220, 30, 30)},
                                         {BoxLayer::kBoxAsRows, 50, 0, 90, 5, 70, Rgb565(30, 40, 220)}};
    enum Frame { kGround, kNoGround, kClearThenGround, kClearOnly };
    const std::vector<std::vector<Frame>> runs = {
        {kGround, kGround, kNoGround, kGround, kGround},
        {kGround, kClearThenGround, kGround, kClearOnly, kGround, kGround},
        {kNoGround, kNoGround, kGround, kNoGround, kGround},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        WCanvas fast(w, h), single(w, h);
        for (size_t f = 0; f < runs[r].size(); ++f) {
            SCOPED_TRACE(testing::Message() << "run " << r << " frame " << f);
            const Frame frame = runs[r][f];
            ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
                DrawBoxLayers(c, boxes);
                if (frame == kClearThenGround || frame == kClearOnly) c.Clear(Rgb565(10, 20, 30));
                if (frame != kNoGround && frame != kClearOnly) c.SetPos(0, 0)->Draw(&ground, 0);
            });
            if (HasFatalFailure()) return;
        }
    }
}

// Shadows and bubbles that move a pixel or two over a ground that stays leave the pixels
// under one box of the same colour and alpha in both frames as they were. Frame after
// frame, boxes of one colour and alpha move inside and across words, lie over each other
// (one of two moving, both moving, two swapped), change alpha, come and go; persons,
// translucent and light layers pass in front and behind; a word takes more notes than are
// compared: every picture equals drawing the frame pixel by pixel.
TEST(CanvasSpans, ShadowsMovingOverTheGroundShowTheSamePictureAsPixelByPixel) {
    constexpr int w = 300, h = 40;
    std::mt19937 rng(2024);
    WCanvas ground(w, h);
    PaintGround(ground);
    const uint16_t shade = Rgb565(10, 10, 20), bubble = Rgb565(240, 240, 200);
    const auto randomShadow = [&rng] {
        static constexpr BoxLayer::Kind kKinds[] = {BoxLayer::kBox, BoxLayer::kBoxAsRows};
        return BoxLayer{kKinds[rng() % 2], static_cast<int>(rng() % w) - 10, static_cast<int>(rng() % h) - 3,
                        3 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 8),
                        rng() % 3 == 0 ? 150 : 100, rng() % 4 == 0 ? bubble : shade};
    };
    std::vector<BoxLayer> boxes;
    for (int k = 0; k < 12; ++k) boxes.push_back(randomShadow());
    WCanvas fast(w, h), single(w, h);
    for (int frame = 0; frame < 200; ++frame) {
        SCOPED_TRACE(frame);
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
            BoxLayer& some = boxes[rng() % boxes.size()];
            switch (rng() % 9) {
                case 0: some.alpha = some.alpha == 100 ? 150 : 100; break;
                case 1: boxes.push_back(randomShadow()); break;
                case 2:
                    if (boxes.size() > 2) boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(rng() % boxes.size()));
                    break;
                case 3: std::swap(some, boxes[rng() % boxes.size()]); break;
                case 4: some.y += static_cast<int>(rng() % 3) - 1; break;
                default: some.x += static_cast<int>(rng() % 5) - 2; break;
            }
        }
        std::vector<BoxLayer> front = boxes;
        // A box over another of the same colour and alpha, moving apart from it.
        front.push_back({BoxLayer::kBox, 70 + frame % 7, 10, 30, 6, 100, shade});
        front.push_back({BoxLayer::kBox, 80, 12, 30, 6, 100, shade});
        // One word under many soft edges every few frames.
        if (frame % 5 < 2)
            front.push_back({BoxLayer::kSoftEdge, 193 + frame % 3, 20 + frame % 2, 40, 2, 60, bubble});
        for (int n = static_cast<int>(rng() % 3); n > 0; --n) {
            const auto kind = static_cast<BoxLayer::Kind>(2 + rng() % 3);
            front.insert(front.begin() + static_cast<std::ptrdiff_t>(rng() % (front.size() + 1)),
                         {kind, static_cast<int>(rng() % w) - 10, static_cast<int>(rng() % h) - 5,
                          1 + static_cast<int>(rng() % 20), 1 + static_cast<int>(rng() % 30),
                          static_cast<int>(rng() % 256), static_cast<uint16_t>(rng())});
        }
        ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
            DrawBoxLayers(c, front);
            c.SetPos(0, 0)->Draw(&ground, 0);
        });
        if (HasFatalFailure()) return;
    }
}

// Frames of thousands of notes (each pixel of a soft edge its own), each frame more than
// the storage two frames before took, then the same again and fewer, over a ground that
// stays: the storage grows while the frame is compared with the one before, and every
// picture equals drawing the frame pixel by pixel.
TEST(CanvasSpans, FramesOfMoreNotesThanTheFramesBeforeBlendAsPixelByPixel) {
    constexpr int w = 700, h = 24;
    WCanvas ground(w, h);
    PaintGround(ground);
    const uint16_t shade = Rgb565(10, 10, 20);
    struct Frame {
        int rows, x;
    };
    const Frame frames[] = {{1, 5}, {4, 5}, {8, 5}, {16, 5}, {16, 5}, {16, 6}, {8, 6}, {2, 60}, {20, 60}, {20, 60}};
    WCanvas fast(w, h), single(w, h);
    for (size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const std::vector<BoxLayer> layers = {
            {BoxLayer::kBox, 0, 0, 90, 3, 100, shade},
            {BoxLayer::kSoftEdge, frames[f].x, 2, 640, frames[f].rows, 40, Rgb565(240, 240, 200)},
            {BoxLayer::kBoxAsRows, 100, 1, 500, h - 2, 100, shade},
        };
        ExpectSamePixelsBothWays(fast, single, [&](WCanvas& c) {
            DrawBoxLayers(c, layers);
            c.SetPos(0, 0)->Draw(&ground, 0);
        });
        if (HasFatalFailure()) return;
    }
}

// A row with an alpha plane whose inside is opaque (a round map, a portrait) draws the
// pixels of drawing it pixel by pixel: stretches of opaque pixels of every length, at the
// row's ends and across the clip, over untouched, covered and partly covered pixels.
TEST(CanvasSpans, MaskedRowsWithOpaqueStretchesDrawAsPixelByPixel) {
    constexpr int w = 300, h = 8;
    std::mt19937 rng(9);
    for (int scene = 0; scene < 40; ++scene) {
        SCOPED_TRACE(scene);
        const int n = 1 + static_cast<int>(rng() % 280), x = static_cast<int>(rng() % 60) - 20;
        std::vector<uint16_t> colours(static_cast<size_t>(n));
        std::vector<uint8_t> alphas(static_cast<size_t>(n));
        for (int k = 0; k < n;) {
            const int run = 1 + static_cast<int>(rng() % 40);
            const int kind = static_cast<int>(rng() % 3);  // opaque, translucent, clear
            for (int j = k; j < std::min(n, k + run); ++j) {
                colours[static_cast<size_t>(j)] = static_cast<uint16_t>(rng());
                alphas[static_cast<size_t>(j)] = kind == 0 ? 255 : kind == 1 ? static_cast<uint8_t>(rng() % 256) : 0;
            }
            k += run;
        }
        const int alpha = scene % 4 == 0 ? 200 : 255;
        std::vector<uint16_t> pictures[2];
        for (int way = 0; way < 2; ++way) {
            WCanvas c(w, h);
            c.SetClip(5, 0, w - 15, h);
            const std::vector<BoxLayer> under = {{BoxLayer::kFill, 40, 1, 50, 2, 255, Rgb565(200, 10, 10)},
                                                 {BoxLayer::kTranslucent, 70, 2, 120, 4, 90, Rgb565(10, 200, 30)},
                                                 {BoxLayer::kBox, 150, 0, 100, 8, 120, Rgb565(30, 30, 200)}};
            DrawBoxLayers(c, under);
            struct Row : WObject {
                const std::vector<uint16_t>* colours;
                const std::vector<uint8_t>* alphas;
                int alpha, byPixel;
                bool IsValid() const override { return true; }
                int GetW() const override { return 1; }
                int GetH() const override { return 1; }
                void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
                    const int n = static_cast<int>(colours->size());
                    for (int r = 0; r < 8; ++r) {
                        if (byPixel == 0) {
                            t.BlendColoursMasked(x, y + r, colours->data(), alphas->data(), n, alpha);
                            continue;
                        }
                        for (int k = 0; k < n; ++k)
                            t.BlendColoursMasked(x + k, y + r, colours->data() + k, alphas->data() + k, 1, alpha);
                    }
                }
            } row;
            row.colours = &colours, row.alphas = &alphas, row.alpha = alpha, row.byPixel = way;
            c.SetPos(x, 0)->Draw(&row, 0);
            c.Clear(Rgb565(90, 90, 90));
            c.ResetClip();
            const uint16_t* p = c.Pixels();
            pictures[way].assign(p, p + static_cast<size_t>(w) * h);
        }
        for (size_t i = 0; i < pictures[0].size(); ++i)
            ASSERT_EQ(pictures[0][i], pictures[1][i]) << "pixel " << i % w << "," << i / w;
    }
}

// Boxes over boxes and opaque rows give exactly the picture of the same draws painted back
// to front: the translucent ones are blended over what lies behind them, as a painter does.
TEST(CanvasSpans, TranslucentBoxesMatchPainter) {
    std::mt19937 rng(31);
    for (int scene = 0; scene < 40; ++scene) {
        const int n = 1 + static_cast<int>(rng() % 6);
        std::vector<WBox> boxes;
        boxes.reserve(static_cast<size_t>(n));
        std::vector<Draw> draws;
        for (int i = 0; i < n; ++i) {
            boxes.emplace_back(1 + static_cast<int>(rng() % 140), 1 + static_cast<int>(rng() % 10),
                               static_cast<uint16_t>(rng()));
            const bool translucent = rng() % 4 != 0;
            boxes.back().SetUserData(translucent ? rng() % 256 : 255);
            draws.push_back({nullptr, static_cast<int>(rng() % 200) - 40, static_cast<int>(rng() % 16) - 4,
                             translucent ? kDrawAlpha : 0});
        }
        for (int i = 0; i < n; ++i) draws[static_cast<size_t>(i)].object = &boxes[static_cast<size_t>(i)];
        ASSERT_TRUE(SameAsPainter(draws, static_cast<uint16_t>(rng()), 0, scene % 3 != 0)) << "scene " << scene;
    }
}

namespace {

// One draw of a sprite scene: sprite i at (x, y), opaque or at an alpha.
struct SpriteDraw {
    int sprite, x, y, alpha;  // alpha < 0: opaque
};

// The frames of a scene on one canvas, the picture after each; before frame f the palette
// takes palettes[f] in place. `kept` draws the same sprite objects every time (they keep
// their colours from the second opaque draw on); otherwise every draw makes a new sprite
// over the data, which looks every colour up.
// On a bitmap (painter's order) instead of a canvas when `bitmap`.
std::vector<uint16_t> DrawSpriteFrames(const std::vector<std::vector<uint8_t>>& data,
                                       const std::vector<std::vector<SpriteDraw>>& frames,
                                       const std::vector<std::vector<uint16_t>>& palettes, bool kept, int w, int h,
                                       bool bitmap = false) {
    uint16_t palette[256];
    std::vector<WSprite> sprites(data.size());
    for (size_t i = 0; i < data.size(); ++i) EXPECT_TRUE(sprites[i].Create(palette, data[i].data(), data[i].size()));
    WCanvas canvas(w, h);
    WBitmap picture;
    EXPECT_TRUE(picture.Create(w, h));
    std::vector<uint16_t> out;
    for (size_t f = 0; f < frames.size(); ++f) {
        std::memcpy(palette, palettes[f].data(), sizeof palette);
        for (const SpriteDraw& d : frames[f]) {
            WSprite fresh;
            WSprite& s = kept ? sprites[static_cast<size_t>(d.sprite)] : fresh;
            if (!kept) {
                EXPECT_TRUE(s.Create(palette, data[static_cast<size_t>(d.sprite)].data(),
                                     data[static_cast<size_t>(d.sprite)].size()));
            }
            s.SetUserData(static_cast<uint32_t>(std::max(d.alpha, 0)));
            if (bitmap)
                picture.DrawObject(&s, d.x, d.y, d.alpha < 0 ? 0 : kDrawAlpha);
            else
                canvas.SetPos(d.x, d.y)->Draw(&s, d.alpha < 0 ? 0 : kDrawAlpha);
        }
        if (f % 2 == 0 && !bitmap) canvas.Clear(static_cast<uint16_t>(0x3A5C + f));
        const uint16_t* p = bitmap ? picture.Pixels() : canvas.Pixels();
        out.insert(out.end(), p, p + static_cast<size_t>(w) * h);
    }
    return out;
}

}  // namespace

// A sprite drawn opaque again keeps its colours over its palette (the masked picture of a
// sprite of short runs, the colour table of one of long runs): the pictures are those of
// sprites made anew for every draw. Sprites of every run kind, wider and narrower
// than a word, cross each canvas edge, lie over covered and partly covered pixels (their
// translucent forms and translucent draws in front of them) and are drawn through frames
// whose palette changes in place now and then, frames that keep and that change it.
TEST(CanvasSpans, KeptSpriteColoursDrawLikeLookedUpOnes) {
    std::mt19937 rng(404);
    constexpr int h = 40;
    for (int scene = 0; scene < 12; ++scene) {
        // The last scenes on a canvas wider than a draw's columns at once, with a sprite as wide.
        const int w = scene < 10 ? 200 : 1300;
        std::vector<std::vector<uint8_t>> data;
        for (int i = 0; i < 6; ++i) {
            // Sprite 1 is narrow and opaque, decoded at Create and large enough to keep colours too.
            const int sw = i == 0   ? 20
                           : i == 1 ? 24
                                    : (i == 4 && scene >= 10 ? 1100 : 33 + static_cast<int>(rng() % 150)),
                      sh = i == 1 ? 16 + static_cast<int>(rng() % 15) : 1 + static_cast<int>(rng() % 30);
            // Short runs and long ones: sprites keep either form.
            data.push_back(i % 2 == 0 ? RandomSprite(rng, sw, sh, i % 3 == 1, 1, 6, sw > w / 2)
                                      : RandomSprite(rng, sw, sh, i % 3 == 1, 40, 63));
        }
        std::vector<std::vector<uint16_t>> palettes;
        std::vector<std::vector<SpriteDraw>> frames;
        std::vector<uint16_t> palette(256);
        for (auto& c : palette) c = static_cast<uint16_t>(rng());
        for (int f = 0; f < 8; ++f) {
            // Frames 3 and 6 change some colours, frame 5 all of them.
            if (f == 3 || f == 6)
                for (int k = 0; k < 5; ++k) palette[rng() % 256] = static_cast<uint16_t>(rng());
            if (f == 5)
                for (auto& c : palette) c = static_cast<uint16_t>(rng());
            palettes.push_back(palette);
            std::vector<SpriteDraw> frame;
            for (int k = 0; k < 14; ++k) {
                const int i = static_cast<int>(rng() % data.size());
                const int sw = static_cast<int>(data[static_cast<size_t>(i)][8]) |
                               static_cast<int>(data[static_cast<size_t>(i)][9]) << 8;
                // Across the left, right, top and bottom edge in turn, then anywhere.
                int x = static_cast<int>(rng() % w) - sw / 2, y = static_cast<int>(rng() % (h + 20)) - 10;
                if (k % 5 == 0) x = -static_cast<int>(rng() % static_cast<unsigned>(sw));
                if (k % 5 == 1) x = w - static_cast<int>(rng() % static_cast<unsigned>(sw));
                if (k % 5 == 2) y = -static_cast<int>(rng() % 20);
                if (k % 5 == 3) y = h - static_cast<int>(rng() % 20);
                frame.push_back({i, x, y, rng() % 4 == 0 ? static_cast<int>(rng() % 256) : -1});
            }
            frames.push_back(std::move(frame));
        }
        // On a canvas with the lane loops and one by one, and on a bitmap; then on a canvas
        // with the lane loops but without masked stores, where the processor has them.
        for (int mode = 0; mode < 4; ++mode) {
            SetSpanSimd(mode != 1);
            SetSpanMaskedStores(mode != 3);
#if defined(__x86_64__) && defined(__GNUC__)
            // The masked stores are taken wherever the processor has them.
            if (mode == 0) {
                ASSERT_EQ(SpanMaskedStoresOn(), __builtin_cpu_supports("avx512bw") != 0);
            }
#endif
            const std::vector<uint16_t> kept = DrawSpriteFrames(data, frames, palettes, true, w, h, mode == 2);
            const std::vector<uint16_t> fresh = DrawSpriteFrames(data, frames, palettes, false, w, h, mode == 2);
            ASSERT_EQ(kept.size(), fresh.size());
            for (size_t i = 0; i < kept.size(); ++i)
                ASSERT_EQ(kept[i], fresh[i]) << "scene " << scene << " mode " << mode << " frame " << i / (w * h)
                                             << " pixel " << i % (w * h) % w << "," << i % (w * h) / w;
        }
        SetSpanSimd(true);
        SetSpanMaskedStores(true);
    }
}

// The kept colours stay under their budget: drawing more sprites than it holds drops the
// ones drawn longest ago, which draw right when drawn again; sprites that go give theirs back.
TEST(CanvasSpans, KeptSpriteColoursStayWithinTheirBudget) {
    std::mt19937 rng(9);
    uint16_t palette[256];
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    const size_t before = WSprite::KeptColourBytes();
    const size_t programBudget = WSprite::ColourBudget();
    std::vector<std::vector<uint8_t>> data;
    size_t all = 0;  // the tables of all the sprites: twice their data
    for (int i = 0; i < 12; ++i) {
        data.push_back(RandomSprite(rng, 100, 20, true));
        all += 2 * data.back().size();
    }
    const size_t budget = all / 2;
    WSprite::SetColourBudget(budget);
    {
        std::vector<WSprite> sprites(data.size());
        for (size_t i = 0; i < data.size(); ++i) ASSERT_TRUE(sprites[i].Create(palette, data[i].data(), data[i].size()));
        for (int round = 0; round < 4; ++round) {
            for (size_t i = 0; i < sprites.size(); ++i) {
                WCanvas kept(120, 24), fresh(120, 24);
                kept.SetPos(static_cast<int>(i), 2)->Draw(&sprites[i], 0);
                WSprite once;
                ASSERT_TRUE(once.Create(palette, data[i].data(), data[i].size()));
                fresh.SetPos(static_cast<int>(i), 2)->Draw(&once, 0);
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 120; ++x)
                        ASSERT_EQ(kept.GetPixel(x, y), fresh.GetPixel(x, y)) << "round " << round << " sprite " << i;
                EXPECT_LE(WSprite::KeptColourBytes(), budget) << "round " << round << " sprite " << i;
            }
        }
        EXPECT_GT(WSprite::KeptColourBytes(), 0u);
    }
    EXPECT_LE(WSprite::KeptColourBytes(), before);
    WSprite::SetColourBudget(programBudget);
}

// A palette that flips between two sets of colours in place, draw by draw: a kept sprite
// is made over each set in turn and never draws the other's colours, with every fast path
// on and off.
TEST(CanvasSpans, KeptSpriteColoursFollowAPaletteThatFlipsEveryDraw) {
    std::mt19937 rng(77);
    std::vector<uint16_t> a(256), b(256);
    for (auto& c : a) c = static_cast<uint16_t>(rng());
    b = a;
    for (int k = 0; k < 256; k += 3) b[static_cast<size_t>(k)] = static_cast<uint16_t>(rng());
    // Short runs keep the masked form, long ones the table; one wider than a word.
    const std::vector<std::vector<uint8_t>> data = {RandomSprite(rng, 40, 20, false, 1, 6),
                                                    RandomSprite(rng, 90, 12, true, 40, 63),
                                                    RandomSprite(rng, 130, 9, false, 1, 63)};
    uint16_t palette[256] = {};
    ForEachSpanMode([&](int mode) {
        for (size_t i = 0; i < data.size(); ++i) {
            WSprite kept;
            ASSERT_TRUE(kept.Create(palette, data[i].data(), data[i].size()));
            // a a b b a b a ...: kept twice over one set, then a change every draw.
            const int order[] = {0, 0, 1, 1, 0, 1, 0, 1, 1, 0};
            for (size_t d = 0; d < std::size(order); ++d) {
                std::memcpy(palette, (order[d] == 0 ? a : b).data(), sizeof palette);
                WCanvas got(150, 24), want(150, 24);
                got.SetPos(3, 2)->Draw(&kept, 0);
                WSprite once;
                ASSERT_TRUE(once.Create(palette, data[i].data(), data[i].size()));
                want.SetPos(3, 2)->Draw(&once, 0);
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 150; ++x)
                        ASSERT_EQ(got.GetPixel(x, y), want.GetPixel(x, y))
                            << "mode " << mode << " sprite " << i << " draw " << d << " at " << x << "," << y;
            }
        }
    });
}

namespace {

// A sprite of the operation kinds whose bits are set in `kinds` (bit k: kind k of
// RandomSprite: literal, solid, skip, one alpha pixel, translucent run), runs up to maxRun.
std::vector<uint8_t> SpriteOfKinds(std::mt19937& rng, int w, int h, unsigned kinds, int maxRun) {
    std::vector<uint8_t> d;
    for (;;) {
        d = RandomSprite(rng, w, h, false, 1, maxRun);
        // Rebuilt from the random rows, the kinds not wanted turned into skips.
        std::vector<uint8_t> out(d.begin(), d.begin() + 16 + 4 * static_cast<ptrdiff_t>(h));
        for (int r = 0; r < h; ++r) {
            uint32_t at;
            std::memcpy(&at, &d[16 + 4 * static_cast<size_t>(r)], 4);
            const uint32_t now = static_cast<uint32_t>(out.size());
            std::memcpy(&out[16 + 4 * static_cast<size_t>(r)], &now, 4);
            for (const uint8_t* op = d.data() + at; *op != 0;) {
                int bytes, n;
                WSprite::OperationShape(op, &bytes, &n);
                const int kind = op[0] >> 6 == 1 ? 0 : op[0] >> 6 == 2 ? 1 : op[0] >> 6 == 3 ? 2 : (op[0] & 0x20) ? 3 : 4;
                if ((kinds >> kind) & 1)
                    out.insert(out.end(), op, op + bytes);
                else if (n > 0)
                    out.push_back(static_cast<uint8_t>(0xC0 | n));
                op += bytes;
            }
            out.push_back(0);
        }
        if (out.size() > 16 + 5 * static_cast<size_t>(h)) return out;
    }
}

}  // namespace

// Sprites drawn translucent again keep their colours and runs: the literal pixels go as one
// masked blend, the solid and translucent runs a row at a time, each a box note where the
// pixels are open. The pictures are those of sprites made anew for every draw (which walk
// their operations) to the bit: global alphas from 1 to 254 and opaque draws, sprites of
// every kind of run, of literal runs alone and of translucent runs alone (a shadow), wider
// and narrower than a word, across every canvas edge and a narrowed clip, over open,
// partly covered and covered pixels and a ground drawn behind whole every frame (whose
// notes kept from the frame before stay), through a palette changed in place, on a canvas
// with every fast path on and off and on a bitmap.
TEST(CanvasSpans, KeptSpritesDrawnTranslucentMatchTheWalk) {
    std::mt19937 rng(2026);
    constexpr int w = 200, h = 48;
    const std::vector<std::vector<uint8_t>> data = {
        SpriteOfKinds(rng, 40, 20, 0x1F, 6),    // every kind, short runs: many notes
        SpriteOfKinds(rng, 130, 14, 0x1F, 63),  // every kind, wider than a word
        SpriteOfKinds(rng, 70, 16, 0x05, 20),   // literal runs alone
        SpriteOfKinds(rng, 60, 12, 0x1C, 12),   // translucent runs alone: no opaque pixel
        SpriteOfKinds(rng, 24, 16, 0x07, 5),    // narrow and opaque
        SpriteOfKinds(rng, 90, 10, 0x1E, 63),   // runs of one colour alone
    };
    std::vector<uint16_t> palette(256), changed;
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    changed = palette;
    for (int k = 0; k < 256; k += 5) changed[static_cast<size_t>(k)] = static_cast<uint16_t>(rng());
    const int alphas[] = {1, 37, 128, 200, 254, 255};
    struct At {
        int sprite, x, y, alpha;
    };
    std::vector<std::vector<At>> frames;
    for (int f = 0; f < 8; ++f) {
        std::vector<At> frame;
        for (int k = 0; k < 12; ++k) {
            const int i = static_cast<int>(rng() % data.size());
            int x = static_cast<int>(rng() % w) - 30, y = static_cast<int>(rng() % (h + 10)) - 5;
            if (k % 5 == 0) x = -static_cast<int>(rng() % 40);
            if (k % 5 == 1) x = w - static_cast<int>(rng() % 40);
            if (k % 5 == 2) y = -static_cast<int>(rng() % 10);
            if (k % 5 == 3) y = h - static_cast<int>(rng() % 10);
            frame.push_back({i, x, y, alphas[rng() % std::size(alphas)]});
        }
        // Frames 2 and 3 draw the same as frame 1: their notes over the ground are kept.
        frames.push_back(f == 2 || f == 3 ? frames[1] : frame);
    }
    // The pictures of all frames; kept: the same sprite objects every draw.
    const auto draw = [&](bool kept, bool bitmap) {
        uint16_t pal[256];
        std::memcpy(pal, palette.data(), sizeof pal);
        std::vector<WSprite> sprites(data.size());
        for (size_t i = 0; i < data.size(); ++i) EXPECT_TRUE(sprites[i].Create(pal, data[i].data(), data[i].size()));
        WCanvas ground(w, h), canvas(w, h);
        ground.Clear(0x2945);
        for (int k = 0; k < 6; ++k) {
            sprites[k % 3].SetUserData(255);
            ground.SetPos(k * 31 - 10, k * 7 - 4)->Draw(&sprites[k % 3], 0);
        }
        ground.EndFrame();
        WBitmap picture;
        EXPECT_TRUE(picture.Create(w, h));
        picture.Clear(0x2945);
        std::vector<uint16_t> out;
        for (size_t f = 0; f < frames.size(); ++f) {
            std::memcpy(pal, (f >= 5 ? changed : palette).data(), sizeof pal);
            if (f == 4) canvas.SetClip(13, 5, w - 40, h - 11);
            if (f == 5) canvas.ResetClip();
            for (const At& d : frames[f]) {
                WSprite fresh;
                WSprite& s = kept ? sprites[static_cast<size_t>(d.sprite)] : fresh;
                if (!kept) {
                    const auto& bytes = data[static_cast<size_t>(d.sprite)];
                    EXPECT_TRUE(s.Create(pal, bytes.data(), bytes.size()));
                }
                s.SetUserData(static_cast<uint32_t>(d.alpha));
                const int style = d.alpha < 255 ? kDrawAlpha : 0;
                if (bitmap)
                    picture.DrawObject(&s, d.x, d.y, style);
                else
                    canvas.SetPos(d.x, d.y)->Draw(&s, style);
            }
            if (!bitmap) canvas.SetPos(0, 0)->Draw(&ground, 0);
            const uint16_t* p = bitmap ? picture.Pixels() : canvas.Pixels();
            out.insert(out.end(), p, p + static_cast<size_t>(w) * h);
        }
        return out;
    };
    ForEachSpanMode([&](int mode) {
        for (const bool bitmap : {false, true}) {
            const std::vector<uint16_t> kept = draw(true, bitmap), fresh = draw(false, bitmap);
            ASSERT_EQ(kept.size(), fresh.size());
            for (size_t i = 0; i < kept.size(); ++i)
                ASSERT_EQ(kept[i], fresh[i]) << "mode " << mode << (bitmap ? " bitmap" : "") << " frame "
                                             << i / (w * h) << " pixel " << i % (w * h) % w << ","
                                             << i % (w * h) / w;
        }
    });
}

// Threads drawing the same kept sprites at once, each onto its own canvas, under a budget
// so small that every new decode drops others, some being drawn from: each picture is the
// one of a sprite made anew.
TEST(CanvasSpans, KeptSpriteColoursDrawnFromManyThreadsAtOnce) {
    std::mt19937 rng(31);
    uint16_t palette[256];
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    std::vector<std::vector<uint8_t>> data;
    for (int i = 0; i < 10; ++i) data.push_back(RandomSprite(rng, 30 + 9 * i, 14, i % 2 == 0, 1, i % 3 == 0 ? 63 : 6));
    std::vector<std::vector<uint16_t>> want;
    for (const auto& d : data) {
        WSprite once;
        ASSERT_TRUE(once.Create(palette, d.data(), d.size()));
        WCanvas c(128, 16);
        c.SetPos(1, 1)->Draw(&once, 0);
        c.Clear(0);
        want.emplace_back(c.Pixels(), c.Pixels() + 128 * 16);
    }
    std::vector<WSprite> sprites(data.size());
    for (size_t i = 0; i < data.size(); ++i) ASSERT_TRUE(sprites[i].Create(palette, data[i].data(), data[i].size()));
    const size_t programBudget = WSprite::ColourBudget();
    WSprite::SetColourBudget(3 * 128 * 16 * 2);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            WCanvas c(128, 16);
            for (int round = 0; round < 60; ++round) {
                const size_t i = static_cast<size_t>(round * 7 + t * 3) % sprites.size();
                c.SetPos(1, 1)->Draw(&sprites[i], 0);
                c.Clear(0);
                if (!std::equal(want[i].begin(), want[i].end(), c.Pixels())) ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    WSprite::SetColourBudget(programBudget);
    EXPECT_EQ(wrong.load(), 0);
}

namespace {

// A narrow masked row (PutIndexedMask) or a glyph row of coverage (FillMasked), or the
// same pixels put one at a time.
struct MaskedRowCall {
    enum Kind { kTranslucent, kNarrow, kGlyph } kind;  // translucent: leaves pixels partly covered
    int x, y, n, alpha;
    uint64_t mask;
    uint8_t index[64];
    uint8_t coverage[64];
};

class MaskedRowObject : public WObject {
public:
    MaskedRowObject(const MaskedRowCall& call, const uint16_t* palette, bool onePixelAtATime)
        : call_(call), palette_(palette), single_(onePixelAtATime) {}
    bool IsValid() const override { return true; }
    int GetW() const override { return 1; }
    int GetH() const override { return 1; }
    void DrawFunc(WDrawTarget& t, int, int, int) const override {
        const MaskedRowCall& c = call_;
        if (c.kind == MaskedRowCall::kTranslucent) {
            t.BlendIndexed(c.x, c.y, c.index, c.n, palette_, c.alpha);
        } else if (c.kind == MaskedRowCall::kGlyph) {
            const uint16_t colour = palette_[c.index[0]];
            if (!single_) {
                t.FillMasked(c.x, c.y, c.coverage, c.n, colour);
            } else {
                for (int k = 0; k < c.n; ++k) t.FillMasked(c.x + k, c.y, c.coverage + k, 1, colour);
            }
        } else if (!single_) {
            t.PutIndexedMask(c.x, c.y, c.mask, c.index, palette_);
        } else {
            for (int k = 0; k < 64; ++k)
                if ((c.mask >> k) & 1) t.PutIndexed(c.x + k, c.y, c.index + k, 1, palette_);
        }
    }

private:
    const MaskedRowCall& call_;
    const uint16_t* palette_;
    bool single_;
};

}  // namespace

// Masked rows of up to 64 pixels (text stamps, narrow sprites) and glyph rows of crisp,
// faded and smoothed coverage against the same pixels put one by one: every start within
// a word and across the row's and the canvas's edges and a clip rectangle, over untouched,
// partly covered and covered pixels, on a canvas and a bitmap; the pictures must be the
// same to the bit.
TEST(CanvasSpans, NarrowAndGlyphRowsDrawTheSamePixelsAsOneByOne) {
    std::mt19937 rng(4242);
    uint16_t palette[256];
    for (auto& c : palette) c = static_cast<uint16_t>(rng());
    const uint64_t shapes[] = {~0ull, 1ull, 1ull << 63, 0x8000000000000001ull, 0xFFFFFFFFull, 0xF0F0F0F0F0F0F0F0ull};
    for (int w : {150, 64, 9, 333}) {
        for (bool clipped : {false, true}) {
            const int h = 5;
            std::vector<MaskedRowCall> calls;
            int start = -70;
            for (int i = 0; i < 1500; ++i) {
                MaskedRowCall c{};
                const unsigned kind = rng() % 8;
                c.kind = kind < 2 ? MaskedRowCall::kTranslucent : kind < 5 ? MaskedRowCall::kNarrow : MaskedRowCall::kGlyph;
                // Starts run through every offset in turn, then at random, from 70 left of
                // the canvas to past its right edge.
                c.x = i < 200 ? start++ : static_cast<int>(rng() % static_cast<unsigned>(w + 80)) - 70;
                c.y = static_cast<int>(rng() % (h + 2)) - 1;
                c.n = 1 + static_cast<int>(rng() % 40);
                c.alpha = static_cast<int>(rng() % 256);
                c.mask = rng() % 3 == 0 ? shapes[rng() % std::size(shapes)]
                                        : (static_cast<uint64_t>(rng()) << 32 | rng()) & (static_cast<uint64_t>(rng()) << 32 | rng());
                for (auto& v : c.index) v = static_cast<uint8_t>(rng());
                // Crisp, faded (every value translucent) and smoothed rows of coverage.
                const unsigned look = rng() % 3;
                for (auto& v : c.coverage) {
                    const unsigned r = rng();
                    v = look == 0   ? static_cast<uint8_t>(r % 2 * 255)
                        : look == 1 ? static_cast<uint8_t>(r % 3 == 0 ? 0 : 1 + r % 254)
                                    : static_cast<uint8_t>(r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : r);
                }
                if (c.kind == MaskedRowCall::kGlyph) c.n = 1 + static_cast<int>(rng() % 64);
                calls.push_back(c);
            }
            auto onCanvas = [&](bool single) {
                WCanvas canvas(w, h);
                canvas.Clear(0x1234);
                canvas.EndFrame();
                if (clipped) canvas.SetClip(3, 1, w - 10, h - 2);
                std::vector<uint16_t> out;
                // Frames of a few hundred calls: each starts from the last one's picture.
                for (size_t i = 0; i < calls.size(); ++i) {
                    MaskedRowObject o(calls[i], palette, single);
                    canvas.SetPos(0, 0)->Draw(&o, 0);
                    if (i % 300 == 299) {
                        const uint16_t* p = canvas.Pixels();
                        out.insert(out.end(), p, p + static_cast<size_t>(w) * h);
                    }
                }
                return out;
            };
            auto onBitmap = [&](bool single) {
                WBitmap bitmap;
                bitmap.Create(w, h);
                bitmap.Clear(0x1234);
                for (const MaskedRowCall& c : calls) {
                    MaskedRowObject o(c, palette, single);
                    bitmap.DrawObject(&o, 0, 0, 0);
                }
                std::vector<uint16_t> out;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) out.push_back(bitmap.GetPixel(x, y));
                return out;
            };
            SCOPED_TRACE(testing::Message() << "width " << w << (clipped ? " clipped" : ""));
            const auto masked = onCanvas(false), single = onCanvas(true);
            ASSERT_EQ(masked.size(), single.size());
            for (size_t i = 0; i < masked.size(); ++i)
                ASSERT_EQ(masked[i], single[i]) << "canvas frame " << i / (static_cast<size_t>(w) * h) << " pixel "
                                                << i % (static_cast<size_t>(w) * h);
            if (!clipped) {  // the bitmap has no clip of its own
                EXPECT_EQ(onBitmap(false), onBitmap(true));
            }
        }
    }
}

namespace {

// Rows of codes drawn over a table (PutCodesMasked, with codes of two bytes or of one) or
// as the colours the table gives them (PutColoursMasked).
class CodedRowsObject : public WObject {
public:
    enum Cells { kColours, kCodes, kByteCodes };
    CodedRowsObject(Cells kind, const std::vector<uint16_t>& cells, const std::vector<uint64_t>& masks, int n,
                    int rows, const std::vector<uint16_t>& table)
        : kind_(kind), cells_(cells), bytes_(cells.begin(), cells.end()), masks_(masks), n_(n), rows_(rows),
          table_(table) {}
    bool IsValid() const override { return true; }
    int GetW() const override { return n_; }
    int GetH() const override { return rows_; }
    void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
        const size_t stride = static_cast<size_t>(n_), pad = 8;  // the rows' padding before them
        const int size = table_.size() <= static_cast<size_t>(WDrawTarget::kRegisterTable) ? static_cast<int>(table_.size()) : 0;
        if (kind_ == kCodes)
            t.PutCodesMasked(x, y, rows_, cells_.data() + pad, stride, masks_.data(), n_, table_.data(), size);
        else if (kind_ == kByteCodes)
            t.PutCodesMasked(x, y, rows_, bytes_.data() + pad, stride, masks_.data(), n_, table_.data(), size);
        else
            t.PutColoursMasked(x, y, rows_, cells_.data() + pad, stride, masks_.data(), n_);
    }

private:
    Cells kind_;
    const std::vector<uint16_t>& cells_;
    std::vector<uint8_t> bytes_;
    const std::vector<uint64_t>& masks_;
    int n_, rows_;
    const std::vector<uint16_t>& table_;
};

}  // namespace

// Codes looked up in tables around the lengths the canvas holds in registers (one pair of
// 64, several, all 256, one more; codes of one byte up to 256) put the same pixels as
// their colours put directly, over
// untouched, partly covered and covered pixels, across word edges and the clip, with the
// lane loops, without masked stores and one by one; the table's colours are changed
// between two draws of the same codes.
TEST(CanvasSpans, CodesOverATableDrawAsTheirColours) {
    std::mt19937 rng(77);
    constexpr int w = 230, h = 30;
    const int kSizes[] = {1, 40, 64, 65, 128, 129, 200, 256, 257, 3000};
    for (const int size : kSizes) {
        std::vector<uint16_t> table(static_cast<size_t>(size));
        const int n = 40 + static_cast<int>(rng() % 150), rows = 1 + static_cast<int>(rng() % 25);
        const int words = (n + 63) / 64;
        std::vector<uint16_t> codes(8 + static_cast<size_t>(n) * rows + 8);
        for (uint16_t& c : codes) c = static_cast<uint16_t>(rng() % static_cast<unsigned>(size));
        std::vector<uint64_t> masks(static_cast<size_t>(words) * rows);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < n; ++k)
                if (rng() % 5 != 0) masks[static_cast<size_t>(r * words + k / 64)] |= 1ull << (k % 64);
        for (int draw = 0; draw < 2; ++draw) {
            for (uint16_t& c : table) c = static_cast<uint16_t>(rng());
            std::vector<uint16_t> colours(codes.size());
            for (size_t i = 0; i < codes.size(); ++i) colours[i] = table[codes[i]];
            // Over the left edge and clip, then over the right ones, at any place in a word.
            const int shift = static_cast<int>(rng() % 64) - 24;
            const int x = draw == 0 ? shift : w - n + shift, y = static_cast<int>(rng() % 10) - 4;
            // Partly covered, covered and untouched stretches.
            const BoxLayer under[] = {{BoxLayer::kTranslucent, 0, 0, w / 2, h / 3, 100, Rgb565(10, 200, 30)},
                                      {BoxLayer::kFill, 60, h / 3, 70, 4, 255, Rgb565(200, 10, 10)},
                                      {BoxLayer::kTranslucent, 120, h / 2, 80, h / 2, 140, Rgb565(30, 30, 200)}};
            // Every way of every mode against the colours drawn one by one (mode 2, first).
            std::vector<uint16_t> plain;
            for (const int mode : {2, 1, 0}) {
                SCOPED_TRACE(testing::Message() << "table of " << size << ", draw " << draw << ", mode " << mode);
                SetSpanSimd(mode != 2);
                SetSpanMaskedStores(mode != 1);
                std::vector<uint16_t> pictures[3];
                const int ways = size <= 256 ? 3 : 2;
                for (int way = 0; way < ways; ++way) {
                    WCanvas c(w, h);
                    c.Clear(Rgb565(90, 90, 90));
                    c.EndFrame();
                    c.SetClip(3, 1, w - 10, h - 3);
                    DrawBoxLayers(c, under);
                    const auto kind = way == 0 ? CodedRowsObject::kColours
                                      : way == 1 ? CodedRowsObject::kCodes
                                                 : CodedRowsObject::kByteCodes;
                    const CodedRowsObject rowsDrawn(kind, way == 0 ? colours : codes, masks, n, rows, table);
                    c.SetPos(x, y)->Draw(&rowsDrawn, 0);
                    c.ResetClip();
                    c.Clear(Rgb565(200, 200, 0));
                    pictures[way].assign(c.Pixels(), c.Pixels() + static_cast<size_t>(w) * h);
                }
                if (mode == 2) plain = pictures[0];
                for (int way = 0; way < ways; ++way)
                    for (size_t i = 0; i < plain.size(); ++i)
                        ASSERT_EQ(plain[i], pictures[way][i]) << "way " << way << ", pixel " << i % w << "," << i / w;
            }
        }
    }
    SetSpanSimd(true);
    SetSpanMaskedStores(true);
}
