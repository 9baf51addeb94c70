// A screen of chat text per frame: 40 lines of 60 mixed GBK characters with colour codes,
// drawn with the 12-pixel chat font and a warm glyph cache, in microseconds. Reported
// against a reference measured in the same run (vs_fill = time / fill time): one plain
// fill of the same text area on the same canvas, cleared and ended the same way.
// us_text_only is the glyph drawing without the frame's clear and end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;
constexpr int kLines = 40, kChars = 60, kLineStep = 14;

// 60 characters a line: two thirds Chinese characters, the rest ASCII, with a colour code
// every 10 characters.
std::vector<std::string> ChatLines() {
    static const char* kCodes[] = {"\x1b" "R", "\x1b" "G", "\x1b[1;33m", "\x1b[36m", "\x1b" "N", "\x1b[2;37;0m"};
    std::mt19937 rng(1);
    std::vector<std::string> lines;
    for (int l = 0; l < kLines; ++l) {
        std::string s;
        for (int c = 0; c < kChars; ++c) {
            if (c % 10 == 0) s += kCodes[rng() % 6];
            if (rng() % 3) {
                // A vocabulary of 320 characters of the common level-1 block: chat repeats
                // its words, and the 1024-character cache holds them all.
                s += static_cast<char>(0xB0 + rng() % 8);
                s += static_cast<char>(0xA1 + rng() % 40);
            } else {
                s += static_cast<char>('a' + rng() % 26);
            }
        }
        lines.push_back(s);
    }
    return lines;
}

struct Fixture {
    AppFonts fonts;
    std::vector<std::string> lines = ChatLines();
    int areaW = 0;
    double fillNs = 0;
    Fixture() {
        fonts.Create(false);
        WFont* f = fonts.Get(kAppFont12);
        for (const std::string& l : lines) areaW = std::max(areaW, f->TextWidth(l.c_str()));
        // Warm the cache: every character once.
        WCanvas c(kW, kH);
        DrawAll(c);
        c.EndFrame();
        fillNs = MeasureFill();
    }
    void DrawAll(WCanvas& c) {
        for (int l = 0; l < kLines; ++l)
            DrawColorText12(&c, fonts, 100, 60 + l * kLineStep, lines[l].c_str(), 0xFFFFFF, 0, false);
    }
    double MeasureFill() const {
        WCanvas c(kW, kH);
        WBox box(areaW, kLines * kLineStep, Rgb565(20, 20, 20));
        return benchutil::MedianNs(300, [&] {
            c.SetPos(100, 60)->Draw(&box, 0);
            c.Clear(0);
            c.EndFrame();
        });
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

template <typename Body>
void Timed(benchmark::State& state, Body body) {
    double per = benchutil::TimedNs(state, body);
    state.counters["us_per_frame"] = per / 1000.0;
    state.counters["vs_fill"] = per / F().fillNs;
}

void BM_FillTextArea(benchmark::State& state) {
    Fixture& f = F();
    WCanvas c(kW, kH);
    WBox box(f.areaW, kLines * kLineStep, Rgb565(20, 20, 20));
    Timed(state, [&] {
        c.SetPos(100, 60)->Draw(&box, 0);
        c.Clear(0);
        c.EndFrame();
    });
}

void BM_ChatScreen(benchmark::State& state) {
    Fixture& f = F();
    WCanvas c(kW, kH);
    uint64_t before = f.fonts.Get(kAppFont12)->GlyphsMade();
    double text = 0;
    Timed(state, [&] {
        double s = NowNs();
        f.DrawAll(c);
        text += NowNs() - s;
        c.Clear(0);
        c.EndFrame();
    });
    // The glyph drawing alone, without the frame's clear and end.
    state.counters["us_text_only"] = text / static_cast<double>(state.iterations()) / 1000.0;
    // A warm cache makes no glyph during the run.
    state.counters["glyphs_made"] = static_cast<double>(f.fonts.Get(kAppFont12)->GlyphsMade() - before);
    state.counters["glyphs_per_frame"] = kLines * kChars;
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_FillTextArea)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ChatScreen)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
