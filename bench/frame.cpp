// One whole game frame of the game screen on the sample game: 400 (and 100) persons of
// ten layers each with names, bars, bubbles and effects, 640 standing objects, the HUD
// and windows of the screen, and the pre-rendered ground drawn last, then the view
// presented. Reported against one plain copy of a 992 x 728 RGB565 frame measured in the
// same run (vs_copy), with the frame's time split: HUD and windows, the world (scene pass
// with the persons and objects), the persons alone, the ground and the present.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/tcimage.h"
#include "benchutil.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "world/appearance.h"
#include "world/figurecache.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"
#include "world/performcache.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace {

using benchutil::NowNs;

constexpr int kW = 992, kH = 728;
constexpr int kHeroX = 300, kHeroY = 250;
constexpr int kObjects = 640;

void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 48 x 100 figure part: rows top..top + 40 of an upright body, index 1 with a darker
// rim (index 2); the rest transparent. Reference point at the feet (24, 96).
std::string Part(int top) {
    constexpr int w = 48, h = 100;
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        if (y >= top && y < top + 40) {
            const int half = 10 + (y * 7) % 12;
            r += static_cast<char>(0xC0 | (24 - half));
            r += static_cast<char>(0x40 | (2 * half));
            for (int x = 0; x < 2 * half; ++x) r += static_cast<char>(x == 0 || x == 2 * half - 1 ? 2 : 1);
        }
        r += '\0';
        rows.push_back(r);
    }
    std::string s;
    PutU32(s, 24);
    PutU32(s, 96);
    PutU32(s, w);
    PutU32(s, h);
    uint32_t at = 16 + 4 * h;
    for (const std::string& r : rows) {
        PutU32(s, at);
        at += static_cast<uint32_t>(r.size());
    }
    for (const std::string& r : rows) s += r;
    return s;
}

// A TCP of one direction and one frame.
std::string OneFrameTcp(const std::string& sprite) {
    std::string s = "TCP ";
    PutU16(s, 1);
    PutU16(s, 1);
    PutU16(s, 48);
    PutU16(s, 100);
    for (int i = 0; i < 256; ++i) PutU16(s, 0);
    PutU32(s, 512 + 4);
    return s + sprite;
}

struct World {
    AppFonts fonts;
    HeroData hero;
    std::unique_ptr<WinGame> game;
    std::unique_ptr<WCanvas> canvas;
    std::unique_ptr<WDC> dc;
    AnimationCacheSlot layers[Person::kLayers];
    double copyNs = 0;
    int persons = -1;

    World() {
        if (chdir(ZV_GAME_DIR) != 0) std::perror("chdir");
        fonts.Create(false);
        g_AppFonts = &fonts;
        g_HeroData = &hero;
        game = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
        g_WinGame = game.get();
        game->Show(true);
        canvas = std::make_unique<WCanvas>(kW, kH);
        canvas->MoveTo(96, 64);
        dc = std::make_unique<WDC>(800, 600);
        for (int l = 0; l < Person::kLayers; ++l) {
            const std::string tcp = OneFrameTcp(Part(l * 6));
            layers[l].animation = std::make_unique<TcpAnimation>();
            layers[l].animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size());
            layers[l].serial = 9;
        }
        CreateOwnPerson();
        OwnPerson->id = 1;
        OwnPerson->cloth = 10002;
        OwnPerson->weapon = 60;
        OwnPerson->is_player = 2;
        OwnPerson->x = OwnPerson->end_x = kHeroX;
        OwnPerson->y = OwnPerson->end_y = kHeroY;
        std::snprintf(OwnPerson->charname, sizeof OwnPerson->charname, "%s", "小龙");
        FilePersonInMap(OwnPerson, 1);
        OwnPerson->LoadAppearance();
        GameMap& map = *game->map;
        map.SetViewCenter(kHeroX, kHeroY);
        PlaceObjects(map);
        game->frame.scene.updatePersons = 0;
        copyNs = benchutil::PlainCopyNs(kW * kH);
    }

    void PlaceObjects(GameMap& map) {
        for (int i = 1; i <= 5; ++i) g_MapObjectImages->Acquire(1, i, 1, 0, 0, MapObjectImages::kPreload);
        int placed = 0;
        for (int row = -20; row <= 80 && placed < kObjects; ++row) {
            for (int col = -6; col <= 20 && placed < kObjects; ++col) {
                if ((row * 3 + col * 5) % 7 != 0) continue;
                const int p = ((row % 2) + 2) % 2;
                const int tx = map.viewTileX + row / 2 + p + col, ty = map.viewTileY - row / 2 + col;
                map.SetObjectCell(tx, ty, (1 + placed % 5) << 10 | 1 << 4);
                ++placed;
            }
        }
    }

    // n persons of ten layers around the hero, a tenth of them speaking, some with effects.
    void SetPersons(int n) {
        if (persons == n) return;
        for (Person*& p : PersonTable) {
            if (p == nullptr) continue;
            UnfilePersonFromMap(p);
            for (auto& t : p->tcp) t = nullptr;
            delete p;
            p = nullptr;
        }
        const int32_t effectFront = AcquirePerformAnimation(820007);
        const int32_t effectBack = AcquirePerformAnimation(820008);
        for (int i = 0; i < n; ++i) {
            Person* p = TakeFreePersonSlot();
            p->id = 100 + i;
            p->iFlag = kPersonOther;
            p->cloth = 99;
            p->hair = 1201;
            p->is_player = i % 3 == 0 ? 2 : 0;
            p->cType = static_cast<uint8_t>(i % 3 == 0 ? 5 : 130);
            p->life = 10 + i % 40;
            p->x = p->end_x = kHeroX - 10 + i % 20;
            p->y = p->end_y = kHeroY - 10 + (i / 20) % 20;
            std::snprintf(p->charname, sizeof p->charname, "路人%d", i);
            for (int l = 0; l < Person::kLayers; ++l) {
                p->tcp[l] = &layers[l];
                p->counts[l] = 9;
                p->order[l] = l;
                for (int c = 1; c < 3; ++c) p->layerPalette[l][c] = static_cast<uint16_t>((l * 0x1863 + c * 0x2104 + i) | 0x0821);
            }
            if (i % 10 == 0) {
                std::snprintf(p->speechText, sizeof p->speechText, "%s", "大家好，一起去打怪吧");
                p->speechTimer = 1;
                LayoutSpeechText(*p);
            }
            if (i % 7 == 0) {
                p->magic[0] = effectFront, p->mflag[0] = 2, p->mcount[0] = 3, p->effectLayer[0] = 2;
                p->magic[1] = effectBack, p->mflag[1] = 2, p->mcount[1] = 3, p->effectLayer[1] = 0;
            }
            FilePersonInMap(p, 1);
        }
        persons = n;
    }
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

void BM_WholeFrame(benchmark::State& state) {
    World& w = TheWorld();
    w.SetPersons(static_cast<int>(state.range(0)));
    WinGame& g = *w.game;
    WCanvas& c = *w.canvas;
    // The first frame renders the ground layer; the frames measured show it.
    g.Draw(&c);
    c.Blit2DC(w.dc.get(), 0, 0);
    double hud = 0, world = 0, ground = 0, present = 0;
    int drawn = 0, objects = 0;
    for (auto _ : state) {
        g.frame.lastCommandTime = timeGetTime();
        ++g_GameFrameCounter;
        const double t0 = NowNs();
        // The frame's front, the channel menu and the windows and HUD, as the screen draws them.
        g.DrawFrameFront(&c);
        g.DrawChannelMenu(&c);
        g.DrawFrameWindows(&c, c.GetViewX(), c.GetViewY(), g.frame.drawStart);
        const double t1 = NowNs();
        g.DrawFrameWorld(&c);
        const double t2 = NowNs();
        g.DrawGround(&c);
        const double t3 = NowNs();
        c.Blit2DC(w.dc.get(), 0, 0);
        const double t4 = NowNs();
        hud += t1 - t0, world += t2 - t1, ground += t3 - t2, present += t4 - t3;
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
    state.counters["present_ms"] = present / n / 1e6;
    state.counters["persons_drawn"] = drawn;
    state.counters["objects_drawn"] = objects;
}
BENCHMARK(BM_WholeFrame)->Arg(400)->Arg(100)->Unit(benchmark::kMillisecond);

// The same frame with every figure drawn layer by layer (no composed figures): the
// reference of the composed drawing, in the same run.
void BM_WholeFrameLayered(benchmark::State& state) {
    SetComposedFigures(false);
    BM_WholeFrame(state);
    SetComposedFigures(true);
}
BENCHMARK(BM_WholeFrameLayered)->Arg(400)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
