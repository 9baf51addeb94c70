// The chat panel's drawing per frame: 40 stored lines of the chat log (60 mixed GBK
// characters with colour codes, a name link, an item link, a raised emote and a channel
// picture each, wrapped by the chat log's rules at 299 pixels: the first line of each
// is stored; the loads of benchsetup.h) drawn through DrawLogLine as the panel
// draws them, with the black backing cells, the shadow copy of every glyph, the links
// underlined and the emotes of the sample game, 12-pixel font and a warm glyph cache, in
// microseconds (BM_ChatPanel). Its references: the colour-text primitive on the same 40
// lines of text without links and emotes (vs_primitive), and one plain fill of the text
// area (vs_fill), each on a canvas of its own, cleared and ended the same way. The three
// are timed in turn, frame by frame, the one that goes first moving on each frame; the
// figures are the medians of each. BM_ChatScreen times the primitive in turn with the
// fill the same way. us_text_only is the median of the drawing without the frame's clear
// and end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <memory>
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
};

Fixture& F() {
    static Fixture f;
    return f;
}

// One frame of a side on its own canvas: its drawing timed alone (text), then the
// frame's clear and end. Returns the whole frame's nanoseconds.
class Side {
public:
    template <typename Draw>
    double Frame(Draw draw) {
        const double s = NowNs();
        draw(canvas_);
        text_.push_back(NowNs() - s);
        canvas_.Clear(0);
        canvas_.EndFrame();
        return NowNs() - s;
    }
    double TextNs() { return benchutil::Median(text_); }

private:
    WCanvas canvas_{kW, kH};
    std::vector<double> text_;
};

// The plain fill of the text area.
std::function<void(WCanvas&)> Fill(const Fixture& f) {
    auto box = std::make_shared<WBox>(f.areaW, kLines * kLineStep, Rgb565(20, 20, 20));
    return [box](WCanvas& c) { c.SetPos(100, 60)->Draw(box.get(), 0); };
}

void BM_FillTextArea(benchmark::State& state) {
    Side fill;
    const auto draw = Fill(F());
    std::vector<double> t;
    for (auto _ : state) t.push_back(fill.Frame(draw));
    state.counters["us_per_frame"] = benchutil::Median(t) / 1000.0;
}

void BM_ChatScreen(benchmark::State& state) {
    Fixture& f = F();
    Side text, fill;
    const auto drawFill = Fill(f);
    uint64_t before = f.fonts.Get(kAppFont12)->GlyphsMade();
    const std::array<double, 2> t = benchutil::RotatedMedians<2>(
        state, {[&] { return text.Frame([&](WCanvas& c) { f.DrawAll(c); }); }, [&] { return fill.Frame(drawFill); }});
    state.counters["us_per_frame"] = t[0] / 1000.0;
    state.counters["fill_us"] = t[1] / 1000.0;
    state.counters["vs_fill"] = t[1] > 0 ? t[0] / t[1] : 0;
    state.counters["us_text_only"] = text.TextNs() / 1000.0;
    // A warm cache makes no glyph during the run.
    state.counters["glyphs_made"] = static_cast<double>(f.fonts.Get(kAppFont12)->GlyphsMade() - before);
    state.counters["glyphs_per_frame"] = kLines * kChars;
    state.counters["lines"] = kLines;
}

void BM_ChatPanel(benchmark::State& state) {
    Fixture& f = F();
    Side panel, primitive, fill;
    const auto drawFill = Fill(f);
    uint64_t before = f.fonts.Get(kAppFont12)->GlyphsMade();
    const std::array<double, 3> t = benchutil::RotatedMedians<3>(
        state, {[&] { return panel.Frame([&](WCanvas& c) { f.DrawPanel(c); }); },
                [&] { return primitive.Frame([&](WCanvas& c) { f.DrawAll(c); }); },
                [&] { return fill.Frame(drawFill); }});
    int links = 0, emotes = 0;
    bool whole = f.stored.size() == static_cast<size_t>(kLines);
    for (const std::string& l : f.stored) {
        const int k = benchsetup::ChatLinks(l), e = benchsetup::ChatEmotes(l, f.emotes);
        whole = whole && k == benchload::kChatLineLinks && e >= benchload::kChatLineMinEmotes;
        links += k, emotes += e;
    }
    if (!whole) state.SkipWithError("the lines do not hold their links and emotes");
    state.counters["us_per_frame"] = t[0] / 1000.0;
    state.counters["primitive_us"] = t[1] / 1000.0;
    state.counters["fill_us"] = t[2] / 1000.0;
    state.counters["vs_primitive"] = t[1] > 0 ? t[0] / t[1] : 0;
    state.counters["vs_fill"] = t[2] > 0 ? t[0] / t[2] : 0;
    state.counters["us_text_only"] = panel.TextNs() / 1000.0;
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
