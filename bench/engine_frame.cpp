// Drawing costs of the engine, each reported against one plain copy of a 992 x 728
// RGB565 frame measured in the same run (vs_copy = time / copy time):
//  - run-length sprites: a 64 x 32 ground diamond and a 100 x 150 figure frame (pixels/s);
//  - one whole front-first frame: 10 windows with text-sized sprites, 400 figures and a
//    ground of diamonds drawn last, then the view presented; and the same frame with the
//    canvas's span loops one pixel at a time (BM_WholeFrameOneByOne, no SSE2 lanes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "benchutil.h"
#include "engine/wcanvas.h"
#include "engine/wsprite.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;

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
    double copyNs = 0;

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
        figureData = BuildSprite(100, 150, inFigure, [](int x, int y) { return static_cast<uint8_t>(x ^ y); });
        glyphData = BuildSprite(7, 14, [](int x, int y) { return (x + y) % 3 != 0; },
                                [](int, int) { return static_cast<uint8_t>(255); });
        panelData = BuildSprite(250, 180, [](int, int) { return true; },
                                [](int x, int y) { return static_cast<uint8_t>((x / 8 + y / 8) & 0x3F); });
        diamond.Create(palette, diamondData.data(), diamondData.size());
        figure.Create(palette, figureData.data(), figureData.size());
        glyph.Create(palette, glyphData.data(), glyphData.size());
        panel.Create(palette, panelData.data(), panelData.size());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) diamondPixels += diamond.IsCover(x, y);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 100; ++x) figurePixels += figure.IsCover(x, y);
        copyNs = benchutil::PlainCopyNs(static_cast<size_t>(kW) * kH);
    }
};

Assets& A() {
    static Assets a;
    return a;
}

template <typename Body>
void Timed(benchmark::State& state, Body body) {
    double per = benchutil::TimedNs(state, body);
    state.counters["ns_per_iter"] = per;
    state.counters["vs_copy"] = per / A().copyNs;
}

void BM_PlainCopy(benchmark::State& state) {
    std::vector<uint16_t> a(static_cast<size_t>(kW) * kH, 0x1234), b(a.size());
    Timed(state, [&] {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 2);
}

// Sprites laid side by side over the canvas (no overlap), one frame per iteration.
void SpriteGrid(benchmark::State& state, const WSprite& s, long pixelsEach) {
    WCanvas c(kW, kH);
    int cols = kW / s.GetW(), rows = kH / s.GetH();
    Timed(state, [&] {
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) c.SetPos(k * s.GetW(), r * s.GetH())->Draw(&s, 0);
        c.EndFrame();
    });
    state.counters["pixels_per_s"] = benchmark::Counter(
        static_cast<double>(pixelsEach) * cols * rows * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_SpriteDiamond64x32(benchmark::State& state) { SpriteGrid(state, A().diamond, A().diamondPixels); }
void BM_SpriteFigure100x150(benchmark::State& state) { SpriteGrid(state, A().figure, A().figurePixels); }

void BM_WholeFrame(benchmark::State& state) {
    Assets& a = A();
    WCanvas back(kW, kH);
    back.MoveTo(96, 64);
    WDC screen(800, 600);
    std::mt19937 rng(42);
    std::vector<std::pair<int, int>> figures(400), windows(10);
    for (auto& p : figures) p = {static_cast<int>(rng() % (kW - 100)), static_cast<int>(rng() % (kH - 150))};
    for (auto& p : windows) p = {96 + static_cast<int>(rng() % 550), 64 + static_cast<int>(rng() % 420)};
    Timed(state, [&] {
        // Front first: the windows (their texts, then their backgrounds), the figures, the ground.
        for (auto& w : windows) {
            for (int line = 0; line < 8; ++line)
                for (int ch = 0; ch < 24; ++ch) back.SetPos(w.first + 10 + ch * 8, w.second + 12 + line * 18)->Draw(&a.glyph, 1);
            back.SetPos(w.first, w.second)->Draw(&a.panel, 0);
        }
        for (auto& f : figures) back.SetPos(f.first, f.second)->Draw(&a.figure, 0);
        for (int row = -1; row < kH / 16 + 1; ++row)
            for (int col = -1; col < kW / 64 + 1; ++col)
                back.SetPos(col * 64 + (row & 1) * 32, row * 16)->Draw(&a.diamond, 0);
        back.Clear(0);
        back.SetPos(0, 0)->Blit2DC(&screen, 0, 0);
    });
}

}  // namespace

// With repetitions, the minimum is the figure least disturbed by other work on the machine.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_PlainCopy)->ComputeStatistics("min", Min);
BENCHMARK(BM_SpriteDiamond64x32)->ComputeStatistics("min", Min);
BENCHMARK(BM_SpriteFigure100x150)->ComputeStatistics("min", Min);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
// The same frame with the span loops one pixel at a time: the reference of the SSE2 lanes.
void BM_WholeFrameOneByOne(benchmark::State& state) {
    SetSpanSimd(false);
    BM_WholeFrame(state);
    SetSpanSimd(true);
}
BENCHMARK(BM_WholeFrameOneByOne)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
