// Drawing costs of the engine, each timed in turn with one plain copy of a 992 x 728
// RGB565 frame (its reference), iteration by iteration, and reported as the median of
// each and their ratio (vs_copy = median time / median copy time):
//  - run-length sprites: a 64 x 32 ground diamond and a 100 x 150 figure frame (pixels/s);
//  - one whole front-first frame: 10 windows of 8 lines of 24 text-sized sprites and a
//    250 x 180 panel, 400 figures and a ground of diamonds drawn last, then the view
//    presented (the load of benchsetup.h); and that frame with the canvas's span loops
//    one pixel at a time timed in turn with the frame as it is (BM_WholeFrameLanes:
//    lanes_speedup = one-by-one median / lanes median);
//  - many small pictures of their own colours and data, each drawn once a frame as the
//    panels' icons and buttons are (BM_KeptIcons: ns_per_icon).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"

namespace {

constexpr int kW = benchsetup::EngineFrame::kW, kH = benchsetup::EngineFrame::kH;

// Sprite data from a coverage test: literal runs (up to 63) over covered pixels,
// transparent runs elsewhere.
template <typename Covered, typename Index>
std::vector<uint8_t> BuildSprite(int w, int h, Covered covered, Index index) {
    std::vector<std::vector<uint8_t>> rows(h);
    for (int y = 0; y < h; ++y) {
        auto& r = rows[y];
        int x = 0;
        while (x < w) {
            int k = x;
            if (!covered(x, y)) {
                while (k < w && !covered(k, y) && k - x < 63) ++k;
                bool rest = true;
                for (int j = k; j < w; ++j) rest = rest && !covered(j, y);
                if (rest) break;
                r.push_back(static_cast<uint8_t>(0xC0 | (k - x)));
            } else {
                while (k < w && covered(k, y) && k - x < 63) ++k;
                r.push_back(static_cast<uint8_t>(0x40 | (k - x)));
                for (int j = x; j < k; ++j) r.push_back(index(j, y));
            }
            x = k;
        }
        r.push_back(0);
    }
    std::vector<uint8_t> d(16 + 4 * h);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
    put(8, static_cast<uint32_t>(w));
    put(12, static_cast<uint32_t>(h));
    for (int y = 0; y < h; ++y) {
        put(16 + 4 * y, static_cast<uint32_t>(d.size()));
        d.insert(d.end(), rows[y].begin(), rows[y].end());
    }
    return d;
}

struct Assets {
    uint16_t palette[256];
    std::vector<uint8_t> diamondData, figureData, glyphData, panelData;
    WSprite diamond, figure, glyph, panel;
    long diamondPixels = 0, figurePixels = 0;

    Assets() {
        for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x0821 + 7);
        auto inDiamond = [](int x, int y) {
            int half = y < 16 ? y + 1 : 31 - y;
            return y < 31 && x >= 2 * (16 - half) && x < 2 * (16 - half) + 4 * half;
        };
        diamondData = BuildSprite(64, 32, inDiamond, [](int x, int y) { return static_cast<uint8_t>(x * 3 + y); });
        auto inFigure = [](int x, int y) {
            double dx = (x - 50) / 30.0, dy = (y - 80) / 65.0, hx = (x - 50) / 16.0, hy = (y - 14) / 13.0;
            return dx * dx + dy * dy <= 1.0 || hx * hx + hy * hy <= 1.0;
        };
        figureData = BuildSprite(benchsetup::EngineFrame::kFigureW, benchsetup::EngineFrame::kFigureH, inFigure, [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
        glyphData = BuildSprite(7, 14, [](int x, int y) { return (x + y) % 3 != 0; },
                                [](int, int) { return static_cast<uint8_t>(255); });
        panelData = BuildSprite(benchsetup::EngineFrame::kPanelW, benchsetup::EngineFrame::kPanelH, [](int, int) { return true; },
                                [](int x, int y) { return static_cast<uint8_t>((x / 8 + y / 8) & 0x3F); });
        diamond.Create(palette, diamondData.data(), diamondData.size());
        figure.Create(palette, figureData.data(), figureData.size());
        glyph.Create(palette, glyphData.data(), glyphData.size());
        panel.Create(palette, panelData.data(), panelData.size());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) diamondPixels += diamond.IsCover(x, y);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 100; ++x) figurePixels += figure.IsCover(x, y);
    }
};

Assets& A() {
    static Assets a;
    return a;
}

template <typename Body>
benchutil::Interleaved VsCopy(benchmark::State& state, Body body) {
    // The plain copy of one frame: the reference every figure here is reported against.
    benchutil::PlainCopy copy(static_cast<size_t>(kW) * kH);
    const benchutil::Interleaved t = benchutil::InterleavedMedians(state, body, copy);
    state.counters["us"] = t.bodyNs / 1e3;
    state.counters["copy_us"] = t.referenceNs / 1e3;
    state.counters["vs_copy"] = t.Ratio();
    return t;
}

// Sprites laid side by side over the canvas (no overlap), one frame per iteration.
void SpriteGrid(benchmark::State& state, const WSprite& s, long pixelsEach) {
    WCanvas c(kW, kH);
    int cols = kW / s.GetW(), rows = kH / s.GetH();
    const benchutil::Interleaved t = VsCopy(state, [&] {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) c.SetPos(k * s.GetW(), r * s.GetH())->Draw(&s, 0);
        c.EndFrame();
    });
    state.counters["pixels_per_s"] = static_cast<double>(pixelsEach) * cols * rows / (t.bodyNs * 1e-9);
}

void BM_SpriteDiamond64x32(benchmark::State& state) { SpriteGrid(state, A().diamond, A().diamondPixels); }
void BM_SpriteFigure100x150(benchmark::State& state) { SpriteGrid(state, A().figure, A().figurePixels); }

class WholeFrame {
public:
    WholeFrame() { back_.MoveTo(96, 64); }
    // Front first: the windows (their texts, then their backgrounds), the figures, the ground.
    void operator()() {
        Assets& a = A();
        for (size_t w = 0; w < layout_.windows.size(); ++w) {
            const size_t glyphs = layout_.glyphs.size() / layout_.windows.size();
            for (size_t g = w * glyphs; g < (w + 1) * glyphs; ++g)
                back_.SetPos(layout_.glyphs[g].first, layout_.glyphs[g].second)->Draw(&a.glyph, 1);
            back_.SetPos(layout_.windows[w].first, layout_.windows[w].second)->Draw(&a.panel, 0);
        }
        for (auto& f : layout_.figures) back_.SetPos(f.first, f.second)->Draw(&a.figure, 0);
        for (auto& d : layout_.diamonds) back_.SetPos(d.first, d.second)->Draw(&a.diamond, 0);
        back_.Clear(0);
        back_.SetPos(0, 0)->Blit2DC(&screen_, 0, 0);
    }
    const benchsetup::EngineFrame& Layout() const { return layout_; }

private:
    const benchsetup::EngineFrame layout_ = benchsetup::EngineFrameLayout();
    WCanvas back_{kW, kH};
    WDC screen_{800, 600};
};

void BM_WholeFrame(benchmark::State& state) {
    WholeFrame frame;
    VsCopy(state, [&] { frame(); });
    state.counters["figures"] = static_cast<double>(frame.Layout().figures.size());
    state.counters["windows"] = static_cast<double>(frame.Layout().windows.size());
    state.counters["glyphs"] = static_cast<double>(frame.Layout().glyphs.size());
}

// The span loops one pixel at a time against the eight-lane loops, frame by frame.
void BM_WholeFrameLanes(benchmark::State& state) {
    WholeFrame frame;
    const benchutil::Interleaved t = benchutil::InterleavedMedians(
        state,
        [&] {
            SetSpanSimd(false);
            frame();
            SetSpanSimd(true);
        },
        [&] { frame(); });
    state.counters["one_by_one_us"] = t.bodyNs / 1e3;
    state.counters["lanes_us"] = t.referenceNs / 1e3;
    state.counters["lanes_speedup"] = t.Ratio();
}

// Translucent one-colour draws over a ground drawn whole last, as the town has them: 12
// window backings that stay, 100 shadows of one-row spans (a third of them moving a pixel
// each frame) and rows of soft edges (a pixel of its own alpha each) that stay.
class ShadowRows : public WObject {
public:
    bool IsValid() const override { return true; }
    int GetW() const override { return 48; }
    int GetH() const override { return 18; }
    void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
        for (int r = 0; r < 18; ++r) {
            const int half = r < 9 ? 8 + 2 * r : 8 + 2 * (17 - r);
            t.BlendSpan(x + 24 - half, y + r, 2 * half, 0, 110);
        }
    }
};

class SoftEdges : public WObject {
public:
    bool IsValid() const override { return true; }
    int GetW() const override { return 200; }
    int GetH() const override { return 4; }
    void DrawFunc(WDrawTarget& t, int x, int y, int) const override {
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 200; k += 3) t.BlendSpan(x + k, y + r, 1, Rgb565(200, 180, 40), 40 + k % 200);
    }
};

void BM_BoxesOverGround(benchmark::State& state) {
    WCanvas ground(kW, kH), back(kW, kH);
    for (int y = 0; y < kH; ++y) {
        std::vector<uint16_t> row(kW);
        for (int x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = static_cast<uint16_t>(x * 37 + y * 91);
        for (int x = 0; x < kW; x += 64) {
            WBox piece(std::min(64, kW - x), 1, row[static_cast<size_t>(x)]);
            ground.SetPos(x, y)->Draw(&piece, 0);
        }
    }
    ground.EndFrame();
    std::vector<WBox> windows;
    for (int k = 0; k < 12; ++k) {
        windows.emplace_back(120 + 17 * k, 60 + 9 * k, Rgb565(20, 30, 60));
        windows.back().SetUserData(150);
    }
    ShadowRows shadow;
    SoftEdges edges;
    int frame = 0;
    VsCopy(state, [&] {
        ++frame;
        for (int k = 0; k < 12; ++k) back.SetPos(100 + 61 * k % 700, 80 + 43 * k % 500)->Draw(&windows[static_cast<size_t>(k)], kDrawAlpha);
        for (int k = 0; k < 6; ++k) back.SetPos(150 + 97 * k % 600, 120 + 71 * k % 450)->Draw(&edges, 0);
        for (int k = 0; k < 100; ++k) {
            const int step = k % 3 == 0 ? frame % 64 : 0;
            back.SetPos(96 + (k * 89 + step) % 760, 64 + (k * 53) % 570)->Draw(&shadow, 0);
        }
        back.SetPos(0, 0)->Draw(&ground, 0);
        back.EndFrame();
    });
}

// 640 icons of 32 x 32, each over a palette of its own, side by side: every icon keeps its
// decoded colours after its second draw, and between two draws of one icon the others'
// (some 2.5 MB) pass through the caches.
void BM_KeptIcons(benchmark::State& state) {
    constexpr int kIcon = 32, kCols = 32, kRows = 20;
    constexpr int kCount = kCols * kRows;
    std::vector<std::vector<uint16_t>> palettes(kCount, std::vector<uint16_t>(256));
    std::vector<std::vector<uint8_t>> data(kCount);
    std::vector<WSprite> icons(kCount);
    for (int i = 0; i < kCount; ++i) {
        for (int k = 0; k < 256; ++k) palettes[static_cast<size_t>(i)][static_cast<size_t>(k)] = static_cast<uint16_t>(k * 0x0841 + i);
        // A round icon with a hole, so rows hold several runs.
        data[static_cast<size_t>(i)] = BuildSprite(
            kIcon, kIcon,
            [](int x, int y) {
                const int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
                return d < 225 && d > 16;
            },
            [i](int x, int y) { return static_cast<uint8_t>(x * 7 + y * 3 + i); });
        icons[static_cast<size_t>(i)].Create(palettes[static_cast<size_t>(i)].data(), data[static_cast<size_t>(i)].data(),
                                             data[static_cast<size_t>(i)].size());
    }
    WCanvas c(kW, kH);
    const auto frame = [&] {
        for (int i = 0; i < kCount; ++i)
            c.SetPos(16 + (i % kCols) * (kIcon - 2), 40 + (i / kCols) * (kIcon + 2))->Draw(&icons[static_cast<size_t>(i)], 0);
        c.EndFrame();
    };
    frame();
    frame();
    const benchutil::Interleaved t = VsCopy(state, frame);
    state.counters["ns_per_icon"] = t.bodyNs / kCount;
    state.counters["kept_KB"] = static_cast<double>(WSprite::KeptColourBytes()) / 1024.0;
}

}  // namespace

BENCHMARK(BM_KeptIcons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxesOverGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteDiamond64x32);
BENCHMARK(BM_SpriteFigure100x150);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrameLanes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
