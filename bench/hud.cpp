// The game screen's status panels on the sample game: the hero panel with its round gauge
// and ten timed states, the selected target, a party of 12 (11 rows drawn, round and full
// rows alternating, gauges moving every frame), the map line, the marquee and two banners,
// with the frame ended on the canvas. Reported against a plain copy of the 800 x 600 HUD
// area measured in the same run (vs_copy) and against ending an empty frame (empty_us).
// The full HUD adds everything the frame draws in front of the world: the buttons, the
// minimap with 40 places and 10 marks, the shortcut bar with ten cooldowns running, the
// chat panel with 40 lines, the server notice, the hotkey bar and the others bar. The
// screen and its loads are those of benchsetup.h, which bench_frame draws too.
#include <benchmark/benchmark.h>

#include "benchsetup.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "ui/chatlog.h"

namespace {

// The game screen of benchsetup.h (shared with bench_frame); the panels alone, or the
// whole front of the frame.
struct Hud : benchsetup::GameScreen {
    Hud() : GameScreen(ZV_GAME_DIR) {}

    void DrawFull() {
        game->DrawFrameFront(canvas.get());
        canvas->EndFrame();
    }

    void Draw() {
        game->DrawBanners(canvas.get());
        game->DrawMarquee(canvas.get(), canvas->GetViewX() + 180, canvas->GetViewY() + 40);
        game->DrawHudPanels(canvas.get());
        canvas->EndFrame();
    }
};

Hud& TheHud() {
    static Hud hud;
    return hud;
}

void BM_HudPanels(benchmark::State& state) {
    Hud& hud = TheHud();
    const double copyNs = benchutil::PlainCopyNs(800 * 600, 501);
    const double emptyNs = benchutil::MedianNs(201, [&] { hud.canvas->EndFrame(); });
    const double ns = benchutil::TimedNs(state, [&] {
        hud.Prepare();
        hud.Draw();
    });
    state.counters["us_per_frame"] = ns / 1000.0;
    state.counters["vs_copy"] = ns / copyNs;
    state.counters["copy_us"] = copyNs / 1000.0;
    state.counters["empty_us"] = emptyNs / 1000.0;
    state.counters["party_rows"] = hud.game->panels.partyRowsDrawn;
    state.counters["hero_icons"] = hud.game->panels.heroIconsDrawn;
}
BENCHMARK(BM_HudPanels);

void BM_FullHud(benchmark::State& state) {
    Hud& hud = TheHud();
    const double copyNs = benchutil::PlainCopyNs(800 * 600, 501);
    const double ns = benchutil::TimedNs(state, [&] {
        hud.PrepareFull();
        hud.DrawFull();
    });
    state.counters["us_per_frame"] = ns / 1000.0;
    state.counters["vs_copy"] = ns / copyNs;
    state.counters["copy_us"] = copyNs / 1000.0;
    state.counters["party_rows"] = hud.game->panels.partyRowsDrawn;
    state.counters["chat_lines"] = hud.game->chatLog ? static_cast<double>(hud.game->chatLog->Lines().size()) : 0;
}
BENCHMARK(BM_FullHud);

}  // namespace

BENCHMARK_MAIN();
