// The game screen's status panels on the sample game: the hero panel with its round gauge
// and ten timed states, the selected target, a party of 12 (11 rows laid out, round and full
// rows alternating, gauges moving every frame; party_rows, the 8 within the view, drawn), the
// map line, the marquee and two banners, with the frame ended on the canvas. The full HUD
// adds everything the frame draws in front of the world: the buttons, the minimap with 40 places and 10 marks, the shortcut bar with
// ten cooldowns running, the chat panel with 40 lines, the server notice, the hotkey bar
// and the others bar. The screen and its loads are those of benchsetup.h, which bench_frame
// draws too.
// Each frame (its preparation included) is timed in turn with one plain copy of the
// 800 x 600 HUD area (copy_us; vs_copy = us_per_frame / copy_us), and the panels also with
// ending an empty frame (empty_us), the one that goes first moving on each frame: medians
// of each.
#include <benchmark/benchmark.h>

#include <array>

#include "benchsetup.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "platform/clock.h"
#include "ui/chatlog.h"

namespace {

// The game screen of benchsetup.h (shared with bench_frame); the panels alone, or the
// whole front of the frame.
struct Hud : benchsetup::GameScreen {
    Hud() : GameScreen(ZV_GAME_DIR) {}

    void DrawFull() {
        game->StepWindows(timeGetTime());
        game->DrawFrameFront(canvas.get());
        canvas->EndFrame();
    }

    void Draw() {
        game->marquee.FrameStep();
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

constexpr size_t kHudAreaPixels = 800 * 600;

void BM_HudPanels(benchmark::State& state) {
    Hud& hud = TheHud();
    benchutil::PlainCopy copy(kHudAreaPixels);
    const std::array<double, 3> t = benchutil::RotatedMedians<3>(
        state, {[&] {
                    return benchutil::TimeNs([&] {
                        hud.Prepare();
                        hud.Draw();
                    });
                },
                [&] { return benchutil::TimeNs(copy); }, [&] { return benchutil::TimeNs([&] { hud.canvas->EndFrame(); }); }});
    benchutil::ReportPair(state, {t[0], t[1]}, "us_per_frame", "copy_us", "vs_copy", 1e3);
    state.counters["empty_us"] = t[2] / 1e3;
    state.counters["party_rows"] = hud.game->panels.partyRowsDrawn;
    state.counters["hero_icons"] = hud.game->panels.heroIconsDrawn;
}
BENCHMARK(BM_HudPanels)->Unit(benchmark::kMicrosecond);

void BM_FullHud(benchmark::State& state) {
    Hud& hud = TheHud();
    const benchutil::Interleaved t = benchutil::InterleavedMedians(
        state,
        [&] {
            hud.PrepareFull();
            hud.DrawFull();
        },
        benchutil::PlainCopy(kHudAreaPixels));
    benchutil::ReportPair(state, t, "us_per_frame", "copy_us", "vs_copy", 1e3);
    state.counters["party_rows"] = hud.game->panels.partyRowsDrawn;
    state.counters["chat_lines"] = hud.game->chat.log ? static_cast<double>(hud.game->chat.log->Lines().size()) : 0;
}
BENCHMARK(BM_FullHud)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
