// One whole game frame of the game screen on the sample game: 400 (and 100) persons of
// ten layers each with a name and a bar, every tenth with a speech bubble and every
// seventh with an effect in front and one behind, 640 standing objects placed on
// cells of the view's rows (each reached by the scene pass, which draws those not off the
// view or covered), the full HUD of bench_hud (hero panel and
// states, target, party of 12, marquee and banners, minimap with 40 places and 10 marks,
// 40 chat lines, server notice, ten skills cooling down) and the windows of the screen,
// and the pre-rendered ground drawn last, then the view presented. The loads are those of
// benchsetup.h; the counters persons, layers, directions, frames_per_direction,
// objects_placed, objects_drawn and objects_culled say what was built, drawn and passed
// over (off the 800 x 600 view or covered: the scene pass draws under the view's clip).
// The game's own person updates do not run: the persons keep their cells, and
// BM_WholeFrameStepping turns every one on to its next pose itself, frame by frame.
// Every figure below is the median over the frames timed, each frame timed in turn with
// its reference (which goes first alternates):
//  - BM_WholeFrame: standing persons, every layer a picture of one direction and one
//    frame, so from a person's second frame on its composed figure is always found again
//    (composed_made_per_frame 0). Against one plain copy of a 992 x 728 RGB565 frame
//    (copy_ms, vs_copy = ms / copy_ms), with this thread's processor time of the frame
//    (cpu_ms) and the frame's parts: HUD and windows, the world (scene pass with the
//    persons and objects), the ground (wall clock and this thread's processor time) and
//    the present; persons_ms, the persons alone, is a median of 20 draws after the run.
//  - BM_WholeFrameStepping: the same with layers of 8 directions of 8 frames, every person
//    on to its next frame each frame and to its next direction every 8 frames (each in a
//    pose of its own, a palette of its own), after 128 frames untimed that ask for every
//    pose twice: composed figures are looked up and made on their second asking
//    (composed_made_per_frame); a picture holds the layers' shapes and is drawn over each
//    person's palettes, so the persons share the 64 pictures of their look (composed_MB).
//    Against the plain copy. The goal: 400 persons at most 2.5 ms and 27 times the copy,
//    100 at most 1.2 ms (the build before the crowd's work, 09bb8f79: 5.1-5.3 ms and 65-72
//    times; 1.7-1.8 ms).
//  - BM_WholeFrameComposedVsLayered: the frame against the same frame with every figure
//    drawn layer by layer (off_ms; speedup = off_ms / ms); ...Stepping: the same with the
//    poses of BM_WholeFrameStepping, the layered frame drawing the composed one's poses,
//    and per composed frame the pictures made, drawn and looked up.
//  - BM_WholeFrameLanesVsOneByOne: the frame against the same frame with the canvas's span
//    loops one pixel at a time instead of eight lanes (off_ms; speedup).
//  - BM_WholeFrameViewCullVsWhole: the frame against the same frame with the scene pass
//    over the whole canvas, every object drawn (off_ms; speedup).
//  - BM_WholeFrameListedTilesVsEveryTile: the frame against the same frame with the scene's
//    walk over every tile of the view instead of the tiles the map lists (off_ms; speedup).
//  - BM_WholeFrameTextStamps: the frame with the names, titles and bubble lines drawn from
//    their kept pictures against the same frame drawing them glyph by glyph: wall ms and
//    by_glyph_ms, processor cpu_ms and by_glyph_cpu_ms, and cpu_saved.
//  - BM_WholeFramePaced: the stepping frame of 100 persons (the town's crowd) as the game
//    screen paces it, 30 frames a second: each frame drawn after a pause of 30 ms, and the
//    plain copy after the same pause, in turn, with the frame's parts; back_to_back_ms is
//    the next frame drawn right after the paced one, and paced_vs_back_to_back their ratio;
//    kept_put_back_per_frame, the kept draw groups (the buttons' pictures, the shortcut
//    slots, the party rows, the hero panel) put back a frame.
//    In the pause other work takes the caches, so the paced frame reads again from memory
//    what it reads: the cost the town's frames have (tools/townload.py).
//  - BM_WholeFrameAllWindows: the frame of 400 persons with every trade, social and guide
//    window open and its lists at the loads benchsetup.h states (the benchmark fails
//    naming a list that holds another) against the same frame without them (plain_ms):
//    added_ms, the time the windows add.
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
#include "world/persondraw.h"
#include "world/person.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;

struct World {
    benchsetup::FrameWorld frame{ZV_GAME_DIR};
};

World& TheWorld() {
    static World world;
    return world;
}

struct FrameTimes {
    double hud, world, ground, present, groundCpu, cpu;
    double Total() const { return hud + world + ground + present; }
};

// One frame as the screen draws it, timed by part.
FrameTimes DrawFrame(benchsetup::FrameWorld& f) {
    WinGame& g = *f.screen.game;
    WCanvas& c = *f.screen.canvas;
    f.screen.PrepareFull();
    if (f.poses == benchsetup::FrameWorld::Poses::kStepping) f.StepPoses();
    g.walk.lastCommandTime = timeGetTime();
    ++g_GameFrameCounter;
    const double cpu0 = benchutil::ThreadCpuNs();
    const double t0 = NowNs();
    // The screen holds its canvas's lock over the frame's draws.
    WCanvas::Hold hold(c);
    // The windows' step, then the frame's front and the windows and HUD, as the screen
    // draws them.
    g.StepWindows(timeGetTime());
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
    const double t4 = NowNs();
    return FrameTimes{t1 - t0, t2 - t1, t3 - t2, t4 - t3, groundCpu, benchutil::ThreadCpuNs() - cpu0};
}

// The frame's parts over the frames timed: medians of each.
struct FrameParts {
    std::vector<double> hud, world, ground, present, groundCpu, cpu;
    double Add(const FrameTimes& t) {
        hud.push_back(t.hud), world.push_back(t.world), ground.push_back(t.ground);
        present.push_back(t.present), groundCpu.push_back(t.groundCpu), cpu.push_back(t.cpu);
        return t.Total();
    }
    void Report(benchmark::State& state) {
        state.counters["cpu_ms"] = benchutil::Median(cpu) / 1e6;
        state.counters["hud_ms"] = benchutil::Median(hud) / 1e6;
        state.counters["scene_ms"] = benchutil::Median(world) / 1e6;
        state.counters["ground_ms"] = benchutil::Median(ground) / 1e6;
        state.counters["ground_cpu_ms"] = benchutil::Median(groundCpu) / 1e6;
        state.counters["present_ms"] = benchutil::Median(present) / 1e6;
    }
};

// The world of n persons with the poses given, its first frame drawn (it renders the
// ground layer; the frames measured show it).
benchsetup::FrameLoad Ready(int persons, benchsetup::FrameWorld::Poses poses) {
    benchsetup::FrameWorld& f = TheWorld().frame;
    f.SetPersons(persons, poses);
    const benchsetup::FrameLoad load = f.Load();
    f.screen.game->Draw(f.screen.canvas.get());
    f.screen.canvas->Blit2DC(f.dc.get(), 0, 0);
    return load;
}

// The frame timed in turn with one plain copy of a frame, medians of each.
void WholeFrameVsCopy(benchmark::State& state, benchsetup::FrameWorld::Poses poses) {
    benchsetup::FrameWorld& f = TheWorld().frame;
    const benchsetup::FrameLoad load = Ready(static_cast<int>(state.range(0)), poses);
    WinGame& g = *f.screen.game;
    WCanvas& c = *f.screen.canvas;
    const bool stepping = poses == benchsetup::FrameWorld::Poses::kStepping;
    const int poseCount = stepping ? benchload::kFigureDirections * benchload::kFigureFrames : 1;
    // Every pose asked for twice before the timing: the frames timed are the steady state.
    for (int i = 0; stepping && i < 2 * poseCount; ++i) DrawFrame(f);
    FrameParts parts;
    benchutil::PlainCopy copy(static_cast<size_t>(kW) * kH);
    const uint64_t madeBefore = ComposedFiguresMade();
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state, [&] { return parts.Add(DrawFrame(f)); },
        [&] {
            const double s = NowNs();
            copy();
            return NowNs() - s;
        });
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const double made = static_cast<double>(ComposedFiguresMade() - madeBefore);
    const int drawn = g.frame.scene.personsDrawn, objects = g.frame.scene.objectsDrawn;
    const int culled = g.frame.scene.objectsCulled;
    // The persons alone: every person drawn once on a fresh frame, front first.
    const double personsNs = benchutil::MedianNs(20, [&] {
        for (Person* p : PersonTable)
            if (p != nullptr) p->Draw(&c, 0);
        c.EndFrame();
    });
    state.counters["ms"] = t.bodyNs / 1e6;
    state.counters["copy_ms"] = t.referenceNs / 1e6;
    state.counters["vs_copy"] = t.Ratio();
    parts.Report(state);
    state.counters["persons_ms"] = personsNs / 1e6;
    state.counters["composed_made_per_frame"] = made / frames;
    state.counters["composed_MB"] = static_cast<double>(ComposedFigureBytes()) / (1024.0 * 1024.0);
    state.counters["persons_drawn"] = drawn;
    state.counters["objects_drawn"] = objects;
    state.counters["objects_culled"] = culled;
    state.counters["persons"] = load.persons;
    state.counters["layers"] = load.minLayers;
    state.counters["directions"] = load.minDirections;
    state.counters["frames_per_direction"] = load.minFrames;
    state.counters["objects_placed"] = load.objectsPlaced;
    state.counters["chat_lines"] = f.screen.Load().chatLines;
    if (load.objectsPlaced != benchload::kFrameObjects || objects + culled != benchload::kFrameObjects ||
        load.persons != state.range(0) || load.minLayers != benchload::kFrameLayers ||
        load.minDirections * load.minFrames != poseCount)
        state.SkipWithError("the frame does not hold the load it states");
}

void BM_WholeFrame(benchmark::State& state) { WholeFrameVsCopy(state, benchsetup::FrameWorld::Poses::kStanding); }
BENCHMARK(BM_WholeFrame)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// Every person a new pose each frame: the composed figures are made and looked up anew.
void BM_WholeFrameStepping(benchmark::State& state) { WholeFrameVsCopy(state, benchsetup::FrameWorld::Poses::kStepping); }
BENCHMARK(BM_WholeFrameStepping)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The stepping frame drawn after the game screen's pause between frames (its 33 ms less
// the frame), against the plain copy after the same pause; the back-to-back frame of the
// same load is timed in turn with them.
void BM_WholeFramePaced(benchmark::State& state) {
    constexpr uint32_t kPauseMs = 30;
    benchsetup::FrameWorld& f = TheWorld().frame;
    const benchsetup::FrameLoad load = Ready(static_cast<int>(state.range(0)), benchsetup::FrameWorld::Poses::kStepping);
    for (int i = 0; i < 2 * benchload::kFigureDirections * benchload::kFigureFrames; ++i) DrawFrame(f);
    FrameParts parts;
    benchutil::PlainCopy copy(static_cast<size_t>(kW) * kH);
    std::vector<double> backToBack;
    const uint64_t putBack = KeptGroupsPutBack();
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            Sleep(kPauseMs);
            const double ns = parts.Add(DrawFrame(f));
            backToBack.push_back(DrawFrame(f).Total());
            return ns;
        },
        [&] {
            Sleep(kPauseMs);
            const double s = NowNs();
            copy();
            return NowNs() - s;
        });
    const double warm = benchutil::Median(backToBack);
    state.counters["ms"] = t.bodyNs / 1e6;
    state.counters["copy_ms"] = t.referenceNs / 1e6;
    state.counters["vs_copy"] = t.Ratio();
    state.counters["back_to_back_ms"] = warm / 1e6;
    state.counters["paced_vs_back_to_back"] = warm > 0 ? t.bodyNs / warm : 0;
    state.counters["kept_put_back_per_frame"] =
        static_cast<double>(KeptGroupsPutBack() - putBack) / static_cast<double>(2 * std::max<int64_t>(state.iterations(), 1));
    parts.Report(state);
    state.counters["persons"] = load.persons;
    if (load.persons != state.range(0)) state.SkipWithError("the frame does not hold the load it states");
}
// Each iteration pauses twice: a fixed count keeps the run near 10 s.
BENCHMARK(BM_WholeFramePaced)->Arg(benchload::kFrameFewPersons)->Iterations(160)->Unit(benchmark::kMillisecond);

// The frame drawn as it is, timed frame by frame in turn with the same frame under a
// switch turned off: ms and off_ms (medians), and speedup = off_ms / ms.
template <typename Switch>
void FrameVsSwitchedOff(benchmark::State& state, Switch set) {
    benchsetup::FrameWorld& f = TheWorld().frame;
    const benchsetup::FrameLoad load = Ready(static_cast<int>(state.range(0)), benchsetup::FrameWorld::Poses::kStanding);
    // The frame drawn with the switch off once first: what it keeps is warm on both sides.
    set(false);
    DrawFrame(f);
    set(true);
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state, [&] { return DrawFrame(f).Total(); },
        [&] {
            set(false);
            const double ns = DrawFrame(f).Total();
            set(true);
            return ns;
        });
    state.counters["ms"] = t.bodyNs / 1e6;
    state.counters["off_ms"] = t.referenceNs / 1e6;
    state.counters["speedup"] = t.bodyNs > 0 ? t.referenceNs / t.bodyNs : 0;
    state.counters["persons"] = load.persons;
}

// Composed figures against every figure drawn layer by layer (off_ms).
void BM_WholeFrameComposedVsLayered(benchmark::State& state) { FrameVsSwitchedOff(state, SetComposedFigures); }
BENCHMARK(BM_WholeFrameComposedVsLayered)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The same with every person a new pose each frame, after the untimed frames of
// BM_WholeFrameStepping: each layered frame draws the poses of the composed frame before
// it, so both draw the same scenes and the composed frames step through every pose.
// Per composed frame: the pictures made, drawn and looked up.
void BM_WholeFrameComposedVsLayeredStepping(benchmark::State& state) {
    benchsetup::FrameWorld& f = TheWorld().frame;
    const benchsetup::FrameLoad load = Ready(static_cast<int>(state.range(0)), benchsetup::FrameWorld::Poses::kStepping);
    for (int i = 0; i < 2 * benchload::kFigureDirections * benchload::kFigureFrames; ++i) DrawFrame(f);
    const uint64_t made = ComposedFiguresMade(), drawn = ComposedFiguresDrawn(), lookups = ComposedFigureLookups();
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state, [&] { return DrawFrame(f).Total(); },
        [&] {
            SetComposedFigures(false);
            --f.step;
            const double ns = DrawFrame(f).Total();
            SetComposedFigures(true);
            return ns;
        });
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms"] = t.bodyNs / 1e6;
    state.counters["off_ms"] = t.referenceNs / 1e6;
    state.counters["speedup"] = t.bodyNs > 0 ? t.referenceNs / t.bodyNs : 0;
    state.counters["made_per_frame"] = static_cast<double>(ComposedFiguresMade() - made) / frames;
    state.counters["composed_per_frame"] = static_cast<double>(ComposedFiguresDrawn() - drawn) / frames;
    state.counters["lookups_per_frame"] = static_cast<double>(ComposedFigureLookups() - lookups) / frames;
    state.counters["composed_MB"] = static_cast<double>(ComposedFigureBytes()) / (1024.0 * 1024.0);
    state.counters["persons"] = load.persons;
}
BENCHMARK(BM_WholeFrameComposedVsLayeredStepping)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The canvas's eight-lane span loops against the same loops one pixel at a time (off_ms).
void BM_WholeFrameLanesVsOneByOne(benchmark::State& state) { FrameVsSwitchedOff(state, SetSpanSimd); }
BENCHMARK(BM_WholeFrameLanesVsOneByOne)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The scene pass under the view's clip, passing over hidden objects, against the pass over
// the whole canvas drawing every object (off_ms).
void BM_WholeFrameViewCullVsWhole(benchmark::State& state) {
    FrameVsSwitchedOff(state, [](bool on) { TheWorld().frame.screen.game->frame.scene.viewCull = on; });
}
BENCHMARK(BM_WholeFrameViewCullVsWhole)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The scene's walk over the tiles the map lists as holding persons or objects, against
// the walk over every tile of the view (off_ms).
void BM_WholeFrameListedTilesVsEveryTile(benchmark::State& state) {
    FrameVsSwitchedOff(state, [](bool on) { TheWorld().frame.screen.game->frame.scene.listedTilesOnly = on; });
}
BENCHMARK(BM_WholeFrameListedTilesVsEveryTile)->Arg(benchload::kFramePersons)->Arg(benchload::kFrameFewPersons)->Unit(benchmark::kMillisecond);

// The frame of 400 (and 100) persons with names and bubbles drawn from their kept pictures,
// interleaved frame by frame with the same frame drawing them glyph by glyph (stamps off):
// medians of wall ms and by_glyph_ms, of processor cpu_ms and by_glyph_cpu_ms, and
// cpu_saved, the share of the frame's processor time the stamps save (of the medians).
void BM_WholeFrameTextStamps(benchmark::State& state) {
    benchsetup::FrameWorld& f = TheWorld().frame;
    const benchsetup::FrameLoad load = Ready(static_cast<int>(state.range(0)), benchsetup::FrameWorld::Poses::kStanding);
    std::vector<double> stampedCpu, byGlyphCpu;
    const auto frame = [&](bool stamps) {
        SetTextStamps(stamps);
        const double cpu = benchutil::ThreadCpuNs();
        const double wall = DrawFrame(f).Total();
        (stamps ? stampedCpu : byGlyphCpu).push_back(benchutil::ThreadCpuNs() - cpu);
        return wall;
    };
    const benchutil::Interleaved t =
        benchutil::InterleavedSelfTimedMedians(state, [&] { return frame(true); }, [&] { return frame(false); });
    SetTextStamps(true);
    const double cpu = benchutil::Median(stampedCpu), byGlyph = benchutil::Median(byGlyphCpu);
    state.counters["ms"] = t.bodyNs / 1e6;
    state.counters["by_glyph_ms"] = t.referenceNs / 1e6;
    state.counters["cpu_ms"] = cpu / 1e6;
    state.counters["by_glyph_cpu_ms"] = byGlyph / 1e6;
    state.counters["cpu_saved"] = byGlyph > 0 ? 1.0 - cpu / byGlyph : 0.0;
    state.counters["persons"] = load.persons;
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
    std::vector<double> plainFront, windowsFront;
    const benchutil::Interleaved t = benchutil::InterleavedSelfTimedMedians(
        state,
        [&] {
            benchsetup::SetAllWindowsShown(g, true);
            const double ns = frameNs();
            windowsFront.push_back(front);
            benchsetup::SetAllWindowsShown(g, false);
            return ns;
        },
        [&] {
            const double ns = frameNs();
            plainFront.push_back(front);
            return ns;
        });
    state.counters["plain_ms"] = t.referenceNs / 1e6;
    state.counters["windows_ms"] = t.bodyNs / 1e6;
    state.counters["added_ms"] = (t.bodyNs - t.referenceNs) / 1e6;
    state.counters["front_plain_ms"] = benchutil::Median(plainFront) / 1e6;
    state.counters["front_windows_ms"] = benchutil::Median(windowsFront) / 1e6;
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
