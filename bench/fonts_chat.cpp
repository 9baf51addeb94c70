// The chat panel's drawing per frame (BM_ChatPanel), in microseconds: the game screen's
// own chat panel (its place, width, font, emotes, colour and shadow, at its tallest of 6
// rows) holding 40 chat messages as received (60 mixed GBK characters with colour codes
// after a channel picture, a name link, a raised emote and an item link each; the loads of
// benchsetup.h), drawn by ChatLogBox::Draw, 12-pixel font and a warm glyph cache. The
// panel wraps each message into lines of its width and shows the newest rows: one draw
// draws the lines counted (lines, rows, links, emotes). Lines holding a link or an emote
// are drawn glyph by glyph; plain lines from their kept pictures, which the first draw
// makes: the figure is the steady state a player's frame pays. stamps_off_us is the same
// draw with kept pictures switched off, first_draw_us the panel's first draw (a single
// sample: glyphs and pictures made). References: the colour-text primitive drawing the
// same lines' texts at the same places without links and emotes (vs_primitive), and one
// plain fill of the panel's shown rows (vs_fill), each on a canvas of its own, cleared
// and ended the same way. The four are timed in turn, frame by frame, the one that goes
// first moving on each frame; the figures are the medians of each. us_text_only is the
// median of the panel's drawing without the frame's clear and end. BM_ChatScreen times
// the primitive on the 40 texts alone in turn with a fill of their area the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "core/appfonts.h"
#include "core/colortext.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/wingame.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "ui/logline.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;
constexpr int kLines = benchload::kChatPanelLines, kChars = benchload::kChatTextChars, kLineStep = 14;

// A shown line's text as the colour-text primitive takes it: link tags reduced to their
// names, emote codes dropped, colour codes kept.
std::string ChatPrimitiveText(const char* line, const EmoteTable& emotes) {
    std::string s(line);
    s.resize(static_cast<size_t>(ReduceLinkTags(s.data())));
    std::string out;
    for (size_t i = 0; i < s.size();) {
        int n = 0, len = 0;
        if (s[i] == '#' && EmoteCodeAt(s.c_str() + i, s.size() - i, &emotes, &n, &len)) {
            i += static_cast<size_t>(len);
            continue;
        }
        out += s[i++];
    }
    return out;
}

struct Fixture {
    benchsetup::GameScreen screen{ZV_GAME_DIR};
    EmoteTable& emotes = *screen.game->emotes;
    ChatLogBox& panel = *screen.game->chat.log;
    std::vector<std::string> lines = benchsetup::ChatTexts();
    std::vector<std::pair<benchsetup::ChatPanelLine, std::string>> shown;  // the primitive's lines
    int areaW = 0;
    double firstDrawNs = 0;
    Fixture() {
        emotes.Load();
        benchsetup::FillChatPanel(panel, benchsetup::ChatMessages(lines, emotes));
        for (const benchsetup::ChatPanelLine& l : benchsetup::ChatPanelDrawnLines(panel))
            shown.push_back({l, ChatPrimitiveText(panel.LineText(l.slot), emotes)});
        WFont* f = screen.fonts.Get(kAppFont12);
        for (const std::string& l : lines) areaW = std::max(areaW, f->TextWidth(l.c_str()));
        WCanvas c(kW, kH);
        const double s = NowNs();
        panel.Draw(&c);
        firstDrawNs = NowNs() - s;
        // Warm the primitive's cache: every character once.
        DrawAll(c);
        DrawShown(c);
        c.EndFrame();
    }
    void DrawAll(WCanvas& c) {
        for (int l = 0; l < kLines; ++l)
            DrawColorText12(&c, screen.fonts, 100, 60 + l * kLineStep, lines[l].c_str(), 0xFFFFFF, 0, false);
    }
    void DrawShown(WCanvas& c) {
        for (const auto& [l, text] : shown)
            DrawColorText12(&c, screen.fonts, panel.rect.x + 7, l.y, text.c_str(), panel.colour, 0, false);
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

// A plain fill of w x h at (x, y).
std::function<void(WCanvas&)> Fill(int x, int y, int w, int h) {
    auto box = std::make_shared<WBox>(w, h, Rgb565(20, 20, 20));
    return [box, x, y](WCanvas& c) { c.SetPos(x, y)->Draw(box.get(), 0); };
}

// The primitive's 40 texts' area.
std::function<void(WCanvas&)> FillTextArea(const Fixture& f) { return Fill(100, 60, f.areaW, kLines * kLineStep); }

void BM_FillTextArea(benchmark::State& state) {
    Side fill;
    const auto draw = FillTextArea(F());
    std::vector<double> t;
    for (auto _ : state) t.push_back(fill.Frame(draw));
    state.counters["us_per_frame"] = benchutil::Median(t) / 1000.0;
}

void BM_ChatScreen(benchmark::State& state) {
    Fixture& f = F();
    Side text, fill;
    const auto drawFill = FillTextArea(f);
    uint64_t before = f.screen.fonts.Get(kAppFont12)->GlyphsMade();
    const std::array<double, 2> t = benchutil::RotatedMedians<2>(
        state, {[&] { return text.Frame([&](WCanvas& c) { f.DrawAll(c); }); }, [&] { return fill.Frame(drawFill); }});
    state.counters["us_per_frame"] = t[0] / 1000.0;
    state.counters["fill_us"] = t[1] / 1000.0;
    state.counters["vs_fill"] = t[1] > 0 ? t[0] / t[1] : 0;
    state.counters["us_text_only"] = text.TextNs() / 1000.0;
    // A warm cache makes no glyph during the run.
    state.counters["glyphs_made"] = static_cast<double>(f.screen.fonts.Get(kAppFont12)->GlyphsMade() - before);
    state.counters["glyphs_per_frame"] = kLines * kChars;
    state.counters["lines"] = kLines;
}

void BM_ChatPanel(benchmark::State& state) {
    Fixture& f = F();
    const benchsetup::ChatPanelLoad load = benchsetup::ReadChatPanel(f.panel, f.emotes);
    if (load.heldMessages != kLines || load.shownRows != benchload::kChatPanelRows || load.drawnLinks == 0 ||
        load.drawnEmotes == 0) {
        state.SkipWithError("the panel does not hold the messages and rows stated");
        return;
    }
    Side panel, stampsOff, primitive, fill;
    const auto drawFill = Fill(f.panel.rect.x, f.panel.rect.y, f.panel.rect.width, load.shownRows * f.panel.LineHeight());
    WFont* font = LogFont();
    const uint64_t before = font->GlyphsMade();
    const std::array<double, 4> t = benchutil::RotatedMedians<4>(
        state, {[&] { return panel.Frame([&](WCanvas& c) { f.panel.Draw(&c); }); },
                [&] {
                    SetTextStamps(false);
                    const double ns = stampsOff.Frame([&](WCanvas& c) { f.panel.Draw(&c); });
                    SetTextStamps(true);
                    return ns;
                },
                [&] { return primitive.Frame([&](WCanvas& c) { f.DrawShown(c); }); },
                [&] { return fill.Frame(drawFill); }});
    state.counters["us_per_frame"] = t[0] / 1000.0;
    state.counters["stamps_off_us"] = t[1] / 1000.0;
    state.counters["primitive_us"] = t[2] / 1000.0;
    state.counters["fill_us"] = t[3] / 1000.0;
    state.counters["vs_primitive"] = t[2] > 0 ? t[0] / t[2] : 0;
    state.counters["vs_fill"] = t[3] > 0 ? t[0] / t[3] : 0;
    state.counters["us_text_only"] = panel.TextNs() / 1000.0;
    state.counters["first_draw_us"] = f.firstDrawNs / 1000.0;
    state.counters["glyphs_made"] = static_cast<double>(font->GlyphsMade() - before);
    state.counters["messages"] = load.heldMessages;
    state.counters["held_lines"] = load.heldLines;
    state.counters["lines"] = load.drawnLines;
    state.counters["rows"] = load.drawnRows;
    state.counters["links"] = load.drawnLinks;
    state.counters["emotes"] = load.drawnEmotes;
}

}  // namespace

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_FillTextArea)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ChatScreen)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ChatPanel)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
