// The chat panel's drawing per frame: 40 stored lines of the chat log (60 mixed GBK
// characters with colour codes, a name link, an item link, a raised emote and a channel
// picture each, wrapped by the chat log's rules at 299 pixels: the first line of each
// is stored; the loads of benchsetup.h) drawn through DrawLogLine as the panel
// draws them, with the black backing cells, the shadow copy of every glyph, the links
// underlined and the emotes of the sample game, 12-pixel font and a warm glyph cache, in
// microseconds (BM_ChatPanel). The colour-text primitive on the same 40 lines of text
// without links and emotes (BM_ChatScreen) is the reference the panel is reported against
// (vs_primitive, measured in the same run); both are also reported against one plain fill
// of the text area on the same canvas, cleared and ended the same way (vs_fill).
// us_text_only is the drawing without the frame's clear and end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdio>

#include "benchsetup.h"
#include "benchutil.h"
#include "core/appfonts.h"
#include "core/colorcode.h"
#include "core/colortext.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "ui/linktag.h"
#include "ui/logline.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;
constexpr int kLines = benchload::kChatPanelLines, kChars = benchload::kChatTextChars, kLineStep = 14;

struct Fixture {
    AppFonts fonts;
    EmoteTable emotes;
    WBitmap backing;
    std::vector<std::string> lines = benchsetup::ChatTexts();
    std::vector<std::string> stored;
    int areaW = 0;
    int emotesLoaded = 0;
    double fillNs = 0, primitiveNs = 0;
    Fixture() {
        if (chdir(ZV_GAME_DIR) != 0) std::perror("chdir");
        emotesLoaded = emotes.Load();
        backing.Create(6, 14);
        backing.Clear(0);
        stored = benchsetup::ChatStoredLines(lines, emotes);
        fonts.Create(false);
        WFont* f = fonts.Get(kAppFont12);
        for (const std::string& l : lines) areaW = std::max(areaW, f->TextWidth(l.c_str()));
        // Warm the cache: every character once.
        WCanvas c(kW, kH);
        DrawAll(c);
        DrawPanel(c);
        c.EndFrame();
        fillNs = MeasureFill();
        primitiveNs = benchutil::MedianNs(301, [&] {
            DrawAll(c);
            c.Clear(0);
            c.EndFrame();
        });
    }
    void DrawAll(WCanvas& c) {
        for (int l = 0; l < kLines; ++l)
            DrawColorText12(&c, fonts, 100, 60 + l * kLineStep, lines[l].c_str(), 0xFFFFFF, 0, false);
    }
    // As the chat panel draws its lines: shadow, black backing cells, 48-pixel emotes.
    void DrawPanel(WCanvas& c) {
        LogDrawStyle style;
        style.dialect = &kChatLogColors;
        style.shadow = true;
        style.emoteAdvance = 48;
        style.raise = kLineStep;
        style.fadeAlpha = 100;
        style.backing = &backing;
        WFont* font = fonts.Get(kAppFont12);
        for (size_t l = 0; l < stored.size(); ++l)
            DrawLogLine(&c, font, &emotes, stored[l].c_str(), stored[l].size(), 100, 60 + static_cast<int>(l) * kLineStep, style);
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
    state.counters["lines"] = kLines;
}

void BM_ChatPanel(benchmark::State& state) {
    Fixture& f = F();
    WCanvas c(kW, kH);
    uint64_t before = f.fonts.Get(kAppFont12)->GlyphsMade();
    double text = 0;
    const double per = benchutil::TimedNs(state, [&] {
        double s = NowNs();
        f.DrawPanel(c);
        text += NowNs() - s;
        c.Clear(0);
        c.EndFrame();
    });
    int links = 0, emotes = 0;
    bool whole = f.stored.size() == static_cast<size_t>(kLines);
    for (const std::string& l : f.stored) {
        const int k = benchsetup::ChatLinks(l), e = benchsetup::ChatEmotes(l, f.emotes);
        whole = whole && k == benchload::kChatLineLinks && e >= benchload::kChatLineMinEmotes;
        links += k, emotes += e;
    }
    if (!whole) state.SkipWithError("the lines do not hold their links and emotes");
    state.counters["us_per_frame"] = per / 1000.0;
    state.counters["vs_primitive"] = per / f.primitiveNs;
    state.counters["vs_fill"] = per / f.fillNs;
    state.counters["us_text_only"] = text / static_cast<double>(state.iterations()) / 1000.0;
    state.counters["glyphs_made"] = static_cast<double>(f.fonts.Get(kAppFont12)->GlyphsMade() - before);
    state.counters["lines"] = static_cast<double>(f.stored.size());
    state.counters["links"] = static_cast<double>(links);
    state.counters["emotes"] = static_cast<double>(emotes);
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_FillTextArea)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ChatScreen)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ChatPanel)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
