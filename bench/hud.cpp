// The game screen's status panels on the sample game: the hero panel with its round gauge
// and ten timed states, the selected target, a party of 12 (11 rows drawn, round and full
// rows alternating, gauges moving every frame), the map line, the marquee and two banners,
// with the frame ended on the canvas. Reported against a plain copy of the 800 x 600 HUD
// area measured in the same run (vs_copy) and against ending an empty frame (empty_us).
// The full HUD adds everything the frame draws in front of the world: the buttons, the
// minimap with 50 markers, the shortcut bar with ten cooldowns running, the chat panel
// with 40 lines, the server notice, the hotkey bar and the others bar.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/gamewindowtable.h"
#include "game/skillbook.h"
#include "game/hudhelpers.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/teamroster.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"

namespace {

constexpr int kW = 992, kH = 728;

struct Hud {
    AppFonts fonts;
    HeroData hero;
    std::unique_ptr<WinGame> game;
    std::unique_ptr<WCanvas> canvas;
    Person* target = nullptr;
    int frame = 0;

    SkillBook* skills = nullptr;

    Hud() {
        if (chdir(ZV_GAME_DIR) != 0) std::perror("chdir");
        WFile::OpenDataFile("menu/pic.dat");
        WFile::OpenDataFile("menu/main.dat");
        fonts.Create(false);
        g_AppFonts = &fonts;
        hero.Reset();
        std::snprintf(hero.name, sizeof hero.name, "小龙");
        std::snprintf(hero.mapName, sizeof hero.mapName, "新手村");
        hero.level = 42, hero.hp = 300, hero.maxHp = 400, hero.mp = 100, hero.maxMp = 200;
        hero.stateIndex = -1;
        g_HeroData = &hero;
        game = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
        g_WinGame = game.get();
        game->Show(true);
        game->partyPanelShown = 1;
        game->panels.heroPanelMode = 1;
        canvas = std::make_unique<WCanvas>(kW, kH);
        canvas->MoveTo(96, 64);
        CreateOwnPerson();
        OwnPerson->id = 1;
        OwnPerson->real_id = 1;
        OwnPerson->cloth = 10002;
        OwnPerson->rankValue = 40;
        for (int t = 0; t < 10; ++t) StateTypes().stateId[t] = 810001 + t;
        target = TakeFreePersonSlot();
        target->id = 5000;
        target->real_id = 0;
        target->cloth = 10003;
        target->cType = 130;
        target->iFlag = kPersonOther;
        target->rankValue = 13;
        std::snprintf(target->charname, sizeof target->charname, "史莱姆(12级)");
        for (int t = 0; t < 6; ++t) {
            target->states[t].typeIndex = t;
            target->states[t].topRow = static_cast<uint8_t>(t % 2);
        }
        target->stateCount = 6;
        SelectedTarget = PersonRef::To(target);
        TeamRoster& roster = game->roster;
        for (int s = 0; s < 12; ++s) {
            roster.memberId[s] = s == 3 ? 1 : 100 + s;
            roster.model[s] = 10001 + s;
            roster.gaugeMax[s] = 500;
            roster.profession[s] = 1 + s % 5;
            roster.displayMode[s] = s % 2;
            roster.petId[s] = s % 3 == 0 ? 900 + s : 0;
            roster.petGauge[s] = 40, roster.petGaugeMax[s] = 100;
            std::snprintf(roster.name[s], sizeof roster.name[s], "队员%d", s);
        }
        game->marquee.Queue("【系统】今晚八点城外有怪物攻城，请各位侠士做好准备！");
        game->AddBanner(1, 255, timeGetTime(), "【传闻】有人在城东看见了一只会说话的狐狸。");
        game->AddBanner(1, 255, timeGetTime(), "第二条横幅");

        // The full HUD: 40 named places and 10 marks on the minimap, 40 chat lines, ten
        // skills on the bar, a server notice.
        hero.mapNumber = 100;
        OwnPerson->x = 30;
        OwnPerson->y = 25;
        game->minimapShown = 1;
        if (game->map) {
            game->map->positionCount = 40;
            for (int i = 0; i < 40; ++i) {
                MapPosition& p = game->map->positions[i];
                p.id = 1 + i % 11;
                p.x = 10 + (i * 7) % 50;
                p.y = 10 + (i * 11) % 40;
            }
        }
        for (int i = 0; i < 10; ++i) {
            hero.markers12[i].id = i + 1;
            hero.markers12[i].x = 20 + i * 3;
            hero.markers12[i].y = 15 + i * 2;
        }
        char line[96];
        for (int i = 0; i < 40; ++i) {
            std::snprintf(line, sizeof line, "[世界]侠客%d：第%d句，有人组队去城外打怪吗？", i, i);
            if (game->chatLog) game->chatLog->AddMessage(line, 0);
        }
        std::snprintf(game->serverNoticeText, sizeof game->serverNoticeText, "%s", "服务器公告：今晚维护\n请提前下线");
        // Page one of the shortcut slots holds ten skills of the first row.
        skills = &game->skills;
        for (int k = 0; k < 10; ++k) {
            skills->Shortcut(k)->skillId = 100 + k;
            skills->Shortcut(k)->position = k + 1;
            skills->profession.entries[0][k].id = 100 + k;
            skills->profession.entries[0][k].cooldownSeconds = k % 3;
        }
    }

    // The ten cooldowns run: each somewhere between its start and end.
    void PrepareFull() {
        Prepare();
        const uint32_t now = timeGetTime();
        for (int k = 0; k < 10; ++k) {
            SkillEntry& e = skills->profession.entries[0][k];
            e.pendingCooldown = 30000;
            e.readyTime = now + 1000 + static_cast<uint32_t>((frame * 97 + k * 2900) % 28000);
        }
    }

    void DrawFull() {
        game->DrawFrameFront(canvas.get());
        canvas->EndFrame();
    }

    // The hero's ten states stay, the gauges move, the banners stay whole.
    void Prepare() {
        const uint32_t now = timeGetTime();
        OwnPerson->stateCount = 10;
        for (int t = 0; t < 10; ++t) {
            PersonStateRecord& s = OwnPerson->states[t];
            s.typeIndex = t;
            s.topRow = static_cast<uint8_t>(t % 2);
            s.seconds = 100;
            s.endTime = now + (t < 3 ? 5000 : 500000);
        }
        ++frame;
        for (int s = 0; s < 12; ++s) game->roster.gauge[s] = (frame * 7 + s * 37) % 500;
        hero.hp = 100 + frame % 300;
        for (BannerEntry& b : game->banners) b.arrival = now;
        if (!game->marquee.Running()) game->marquee.Queue("【系统】今晚八点城外有怪物攻城！");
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
