// The ground layer on the sample tiles: one worker render of a whole 1760 x 1112 canvas
// (a 700 x 500 map of plain, pair, transition and water tiles with 200 flat objects in
// reach), a worker render over the shifted previous picture, the synchronous render after
// a map change, a frame of the rendered layer shown on the screen canvas and one frame of
// the direct mode (NoDraw). Each run is timed in turn with the reference, a plain copy of
// a whole ground canvas (the one that goes first alternates): medians of each, ms,
// copy_ms and vs_copy = ms / copy_ms. BM_PlainCopy, the reference against itself, checks
// the pairing (vs_copy near 1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "benchsetup.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/groundcanvas.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "world/gamemap.h"
#include "world/groundtiles.h"
#include "world/mapobjects.h"

namespace {

// The ground of benchsetup.h; the benchmarks skip when it holds other than its objects.
int FillMap(GameMap& m, int viewX, int viewY) { return benchsetup::FillGroundMap(m, viewX, viewY); }

struct Shared {
    Shared() {
        if (chdir(ZV_GAME_DIR) != 0) std::perror(ZV_GAME_DIR);
        WFile::OpenDataFile("surface/tile.dat");
        map = std::make_unique<GameMap>();
        flatObjects = FillMap(*map, 330, 250);
        tiles = std::make_unique<GroundTiles>();
        tiles->ScanOverlays();
        images = std::make_unique<MapObjectImages>();
    }
    // The reference. A render reads the source (the previous picture) and overwrites the
    // whole target, so the copy between renders changes nothing they see.
    void Copy() {
        target->SetPos(0, 0);
        target->Draw(source.get(), 0);
        target->EndFrame();
    }
    std::unique_ptr<GameMap> map;
    std::unique_ptr<GroundTiles> tiles;
    std::unique_ptr<MapObjectImages> images;
    std::unique_ptr<WCanvas> source = std::make_unique<WCanvas>(GroundCanvas::kWidth, GroundCanvas::kHeight);
    std::unique_ptr<WCanvas> target = std::make_unique<WCanvas>(GroundCanvas::kWidth, GroundCanvas::kHeight);
    int flatObjects = 0;
};

Shared& S() {
    static Shared s;
    return s;
}

// The run timed in turn with the reference.
template <typename Run>
void VsCopy(benchmark::State& state, Run run) {
    Shared& s = S();
    const benchutil::Interleaved t = benchutil::InterleavedMedians(state, run, [&] { s.Copy(); });
    benchutil::ReportPair(state, t, "ms", "copy_ms", "vs_copy", 1e6);
    state.counters["flat_objects"] = s.flatObjects;
    if (s.flatObjects != benchload::kGroundFlatObjects) state.SkipWithError("the map does not hold the objects it states");
}

void BM_PlainCopy(benchmark::State& state) {
    Shared& s = S();
    VsCopy(state, [&] { s.Copy(); });
}

// What the worker does: every cell checks the request and the generation.
void WorkerRender(benchmark::State& state, bool previous) {
    Shared& s = S();
    std::atomic<int32_t> request{1};
    std::atomic<uint32_t> live{7};
    GroundRender in;
    in.map = s.map.get();
    in.tiles = s.tiles.get();
    in.images = s.images.get();
    in.job = {s.map->viewTileX - 10, s.map->viewTileY, s.map->viewTileX, s.map->viewTileY, 0, 0, 100, 7};
    in.target = s.target.get();
    in.request = &request;
    in.live = &live;
    if (previous) {
        // The picture of the last render, its origin two tiles back: the usual scroll.
        GroundRender first = in;
        first.target = s.source.get();
        first.request = nullptr;
        first.job.originX -= 2;
        GroundRenderResult out;
        RenderGroundLayer(first, &out);
        in.previous = s.source.get();
        in.previousX = first.job.originX;
        in.previousY = first.job.originY;
    }
    GroundRenderResult out;
    RenderGroundLayer(in, &out);  // loads the textures and the object images once
    int32_t tick = 100;
    VsCopy(state, [&] {
        in.job.tick = ++tick;
        RenderGroundLayer(in, &out);
    });
    state.counters["finished"] = out.finished ? 1 : 0;
}

void BM_WorkerRenderWholeCanvas(benchmark::State& state) { WorkerRender(state, false); }
void BM_WorkerRenderOverShiftedPicture(benchmark::State& state) { WorkerRender(state, true); }

// The game screen's own paths: the synchronous render after a map change (the shown
// canvas blacked, rendered, its standing objects preloaded) and a frame of NoDraw.
struct Screen {
    Screen() {
        S();
        g_HeroData = &hero;
        game = std::make_unique<WinGame>();
        g_WinGame = game.get();
        FillMap(*game->map, 330, 250);
    }
    HeroData hero;
    std::unique_ptr<WinGame> game;
};

Screen* g_screen = nullptr;
Screen& G() {
    if (g_screen == nullptr) g_screen = new Screen;
    return *g_screen;
}
Screen* ScreenIfMade() { return g_screen; }

void BM_SynchronousRenderAfterMapChange(benchmark::State& state) {
    WinGame& game = *G().game;
    game.RedrawGroundNow(true);
    VsCopy(state, [&] { game.RedrawGroundNow(true); });
}

// A frame of the pre-rendered layer shown on the screen canvas, nothing in front of it:
// every frame copies the whole view of the layer.
void BM_ShownLayerFrame(benchmark::State& state) {
    WinGame& game = *G().game;
    WCanvas screen(992, 728);
    game.RedrawGroundNow(true);
    game.DrawGround(&screen);
    VsCopy(state, [&] {
        game.DrawGround(&screen);
        screen.EndFrame();
    });
}

void BM_DirectModeFrame(benchmark::State& state) {
    WinGame& game = *G().game;
    WCanvas screen(992, 728);
    game.map->ground.noDraw = 1;
    game.DrawGround(&screen);
    VsCopy(state, [&] {
        game.DrawGround(&screen);
        screen.EndFrame();
    });
    game.map->ground.noDraw = 0;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_WorkerRenderWholeCanvas)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_WorkerRenderOverShiftedPicture)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_SynchronousRenderAfterMapChange)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_ShownLayerFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_DirectModeFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The screen's teardown reaches the toolkit's links, which a benchmark never connects:
    // its worker is stopped and the rest is left to the end of the process.
    if (Screen* g = ScreenIfMade()) {
        g->game->StopWorkers();
        (void)g->game.release();
    }
    return 0;
}
