// One whole game frame of the game screen on the sample game: 400 (and 100) persons of
// ten layers each with names, bars, bubbles and effects, 640 standing objects on cells in
// view (every one drawn by the scene pass), the full HUD of bench_hud (hero panel and
// states, target, party of 12, marquee and banners, minimap with 40 places and 10 marks,
// 40 chat lines, server notice, ten skills cooling down) and the windows of the screen,
// and the pre-rendered ground drawn last, then the view presented. The loads are those of
// benchsetup.h; the counters persons, layers, objects_placed and objects_drawn say what
// was built and drawn. Reported against one plain copy of a 992 x 728 RGB565 frame
// measured in the same run (vs_copy), with the frame's time split: HUD and windows, the
// world (scene pass with the persons and objects), the persons alone, the ground (wall
// clock and this thread's processor time) and the present. References in the same run:
// the frame with every figure drawn layer by layer (BM_WholeFrameLayered) and with the
// canvas's span loops one pixel at a time (BM_WholeFrameOneByOne). BM_WholeFrameAllWindows
// draws the frame of 400 persons with every trade, social and guide window open and its
// lists at the loads benchsetup.h states (the benchmark fails naming a list that holds
// another), interleaved frame by frame with the same frame without them, and reports the
// time the windows add. BM_WholeFrameTextStamps interleaves, frame by frame, the frame with
// the names, titles and bubble lines drawn from their kept pictures and the same frame
// drawing them glyph by glyph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>
#include <memory>
#include <vector>

#include "benchsetup.h"
#include "benchutil.h"
#include "core/colortext.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "gamescreen/windowclasses.h"
#include "platform/clock.h"
#include "world/figurecache.h"
#include "world/person.h"

namespace {

using benchutil::NowNs;


constexpr int kW = 992, kH = 728;

struct World {
    benchsetup::FrameWorld frame{ZV_GAME_DIR};
    double copyNs = benchutil::PlainCopyNs(kW * kH);
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_PlainCopy(benchmark::State& state) {
    std::vector<uint16_t> from(kW * kH, 0x1234), to(kW * kH);
    const double ns = benchutil::TimedNs(state, [&] {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
    });
    state.counters["ms"] = ns / 1e6;
}
BENCHMARK(BM_PlainCopy);

struct FrameTimes {
    double hud, world, ground, present, groundCpu;
    double Total() const { return hud + world + ground + present; }
};

// One frame as the screen draws it, timed by part.
FrameTimes DrawFrame(benchsetup::FrameWorld& f) {
    WinGame& g = *f.screen.game;
    WCanvas& c = *f.screen.canvas;
    f.screen.PrepareFull();
    g.walk.lastCommandTime = timeGetTime();
    ++g_GameFrameCounter;
    const double t0 = NowNs();
    // The frame's front and the windows and HUD, as the screen draws them.
    g.DrawFrameFront(&c);
    g.DrawFrameWindows(&c, c.GetViewX(), c.GetViewY(), g.frame.drawStart);
    const double t1 = NowNs();
    g.DrawFrameWorld(&c);
    const double t2 = NowNs();
    const double c0 = benchutil::ThreadCpuNs();
    g.DrawGround(&c);
    const double groundCpu = benchutil::ThreadCpuNs() - c0;
    const double t3 = NowNs();
    c.Blit2DC(f.dc.get(), 0, 0);
    return FrameTimes{t1 - t0, t2 - t1, t3 - t2, NowNs() - t3, groundCpu};
}

void BM_WholeFrame(benchmark::State& state) {
    World& w = TheWorld();
    benchsetup::FrameWorld& f = w.frame;
    f.SetPersons(static_cast<int>(state.range(0)));
    const benchsetup::FrameLoad load = f.Load();
    WinGame& g = *f.screen.game;
    WCanvas& c = *f.screen.canvas;
    // The first frame renders the ground layer; the frames measured show it.
    g.Draw(&c);
    c.Blit2DC(f.dc.get(), 0, 0);
    double hud = 0, world = 0, ground = 0, present = 0, groundCpu = 0;
    int drawn = 0, objects = 0;
    for (auto _ : state) {
        const FrameTimes t = DrawFrame(f);
        hud += t.hud, world += t.world, ground += t.ground, present += t.present, groundCpu += t.groundCpu;
        drawn = g.frame.scene.personsDrawn;
        objects = g.frame.scene.objectsDrawn;
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double total = (hud + world + ground + present) / n;
    // The persons alone: every person drawn once on a fresh frame, front first.
    const double personsNs = benchutil::MedianNs(20, [&] {
        for (Person* p : PersonTable)
            if (p != nullptr) p->Draw(&c, 0);
        c.EndFrame();
    });
    state.counters["ms"] = total / 1e6;
    state.counters["vs_copy"] = total / w.copyNs;
    state.counters["hud_ms"] = hud / n / 1e6;
    state.counters["scene_ms"] = world / n / 1e6;
    state.counters["persons_ms"] = personsNs / 1e6;
    state.counters["ground_ms"] = ground / n / 1e6;
    state.counters["ground_cpu_ms"] = groundCpu / n / 1e6;
    state.counters["present_ms"] = present / n / 1e6;
    state.counters["persons_drawn"] = drawn;
    state.counters["objects_drawn"] = objects;
    state.counters["persons"] = load.persons;
    state.counters["layers"] = load.minLayers;
    state.counters["objects_placed"] = load.objectsPlaced;
    state.counters["chat_lines"] = f.screen.Load().chatLines;
    if (load.objectsPlaced != benchload::kFrameObjects || objects != benchload::kFrameObjects ||
        load.persons != state.range(0) || load.minLayers != benchload::kFrameLayers)
        state.SkipWithError("the frame does not hold the load it states");
}
BENCHMARK(BM_WholeFrame)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The same frame with every figure drawn layer by layer (no composed figures): the
// reference of the composed drawing, in the same run.
void BM_WholeFrameLayered(benchmark::State& state) {
    SetComposedFigures(false);
    BM_WholeFrame(state);
    SetComposedFigures(true);
}
BENCHMARK(BM_WholeFrameLayered)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The same frame with the canvas's span loops one pixel at a time (no SSE2 lanes): the
// reference of the eight-lane loops, in the same run.
void BM_WholeFrameOneByOne(benchmark::State& state) {
    SetSpanSimd(false);
    BM_WholeFrame(state);
    SetSpanSimd(true);
}
BENCHMARK(BM_WholeFrameOneByOne)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The frame of 400 (and 100) persons with names and bubbles drawn from their kept pictures,
// interleaved frame by frame with the same frame drawing them glyph by glyph (stamps off):
// wall ms and by_glyph_ms, processor cpu_ms and by_glyph_cpu_ms, and cpu_saved, the share
// of the frame's processor time the stamps save.
void BM_WholeFrameTextStamps(benchmark::State& state) {
    World& w = TheWorld();
    benchsetup::FrameWorld& f = w.frame;
    f.SetPersons(static_cast<int>(state.range(0)));
    WinGame& g = *f.screen.game;
    WCanvas& c = *f.screen.canvas;
    g.Draw(&c);
    c.Blit2DC(f.dc.get(), 0, 0);
    double stamped = 0, byGlyph = 0, stampedCpu = 0, byGlyphCpu = 0;
    for (auto _ : state) {
        for (bool stamps : {true, false}) {
            SetTextStamps(stamps);
            const double cpu = benchutil::ThreadCpuNs();
            const double wall = DrawFrame(f).Total();
            (stamps ? stamped : byGlyph) += wall;
            (stamps ? stampedCpu : byGlyphCpu) += benchutil::ThreadCpuNs() - cpu;
        }
    }
    SetTextStamps(true);
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms"] = stamped / n / 1e6;
    state.counters["by_glyph_ms"] = byGlyph / n / 1e6;
    state.counters["cpu_ms"] = stampedCpu / n / 1e6;
    state.counters["by_glyph_cpu_ms"] = byGlyphCpu / n / 1e6;
    state.counters["cpu_saved"] = byGlyphCpu > 0 ? 1.0 - stampedCpu / byGlyphCpu : 0.0;
    state.counters["persons"] = f.Load().persons;
}
BENCHMARK(BM_WholeFrameTextStamps)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

void BM_WholeFrameAllWindows(benchmark::State& state) {
    World& w = TheWorld();
    benchsetup::FrameWorld& f = w.frame;
    f.SetPersons(benchload::kFramePersons);
    f.Load();
    WinGame& g = *f.screen.game;
    // Opened as the game opens them, then filled as the server fills them.
    const int opened = benchsetup::OpenAllWindows(g);
    const int lines = benchsetup::FillWindowLists(g);
    const int stacked = ActiveWindowStack().count;
    // Between the frames the windows are taken out of the picture by their shown byte alone:
    // showing a window anew empties lists the server refills (the consignment market).
    benchsetup::SetAllWindowsShown(g, false);
    // The front pass (HUD and windows) on its own too: the frame draws front first, so what
    // the windows cover of the world is not drawn again behind them.
    double front = 0;
    const auto frameNs = [&] {
        const FrameTimes t = DrawFrame(f);
        front = t.hud;
        return t.Total();
    };
    frameNs();
    double plain = 0, withWindows = 0, plainFront = 0, windowsFront = 0;
    for (auto _ : state) {
        plain += frameNs();
        plainFront += front;
        benchsetup::SetAllWindowsShown(g, true);
        withWindows += frameNs();
        windowsFront += front;
        benchsetup::SetAllWindowsShown(g, false);
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["plain_ms"] = plain / n / 1e6;
    state.counters["windows_ms"] = withWindows / n / 1e6;
    state.counters["added_ms"] = (withWindows - plain) / n / 1e6;
    state.counters["front_plain_ms"] = plainFront / n / 1e6;
    state.counters["front_windows_ms"] = windowsFront / n / 1e6;
    // What the windows held as the last frame drew them.
    benchsetup::SetAllWindowsShown(g, true);
    const benchsetup::WindowsLoad lists = benchsetup::ReadWindowLists(g);
    benchsetup::SetAllWindowsShown(g, false);
    state.counters["windows"] = opened;
    state.counters["stacked"] = stacked;
    state.counters["lines"] = lines;
    state.counters["friends"] = lists.friends;
    state.counters["tribe_members"] = lists.tribeMembers;
    state.counters["consign_rows"] = lists.consignRows;
    const std::string mismatch = benchsetup::WindowsLoadMismatch(lists);
    if (!mismatch.empty()) state.SkipWithError(("the windows' lists do not hold the load they state: " + mismatch).c_str());
}
BENCHMARK(BM_WholeFrameAllWindows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
