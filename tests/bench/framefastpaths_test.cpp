// The whole game frame of the crowd world (persons of several looks standing, walking,
// translucent and marked, standing objects, the full HUD) is the same picture, byte for
// byte, whichever of the drawing's fast paths is switched off, in both programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "benchsetup.h"
#include "core/branding.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "engine/wsprite.h"
#include "game/hudbuttons.h"
#include "game/wingame.h"
#include "ui/gamewindow.h"
#include "ui/chatedit.h"
#include "wnd/guide/tipswnd.h"
#include "platform/clock.h"
#include "world/figurecache.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/gamemap.h"
#include "world/mapobjects.h"

namespace {

constexpr uint32_t kFastPathFrameStart = 200000;
constexpr int kFastPathFrames = 3;  // a composed picture is made on its second asking
constexpr int kFastPathMarqueeSteps = 250;

struct FastPathSwitches {
    const char* name;
    bool composed, lanes, maskedStores, stamps, listedTiles, fillRows, runRows, viewCull, kept;
};

void SetFastPaths(benchsetup::FrameWorld& world, const FastPathSwitches& s) {
    SetComposedFigures(s.composed);
    SetSpanSimd(s.lanes);
    SetSpanMaskedStores(s.maskedStores);
    SetTextStamps(s.stamps);
    world.screen.game->frame.scene.listedTilesOnly = s.listedTiles;
    world.screen.game->frame.scene.viewCull = s.viewCull;
    SetFillRowBoxes(s.fillRows);
    SetKeptRunRows(s.runRows);
    SetKeptGroups(s.kept ? KeptGroups::kOn : KeptGroups::kOff);
}

// The crowd made anew, the same in every drawing: each person in a pose of its own, and
// among them other orders of the layers, fewer layers, a tinted layer, translucent and
// marked persons, persons between two cells, and players walking whose frame and place
// one update of the program's own walking pace chooses.
void FastPathFrameCrowd(benchsetup::FrameWorld& world) {
    world.SetPersons(0);
    world.SetPersons(benchload::kFrameFewPersons, benchsetup::FrameWorld::Poses::kStepping);
    for (int k = 0; k < 3; ++k) world.StepPoses();
    int i = 0;
    for (Person* p : PersonTable) {
        if (p == nullptr || p == OwnPerson) continue;
        switch (i % 8) {
        case 1:
            for (int l = 0; l < Person::kLayers; ++l) p->order[l] = Person::kLayers - 1 - l;
            break;
        case 2:
            for (int l = 6; l < Person::kLayers; ++l) p->tcp[l] = nullptr;
            p->order[6] = -1;
            break;
        case 3:
            p->TintLayer(i % Person::kLayers, 0x40C020);
            break;
        case 4:
            p->alpha = 40 + i;
            break;
        case 5:
            p->marked = 1;
            p->alpha = 90;  // the mark wins
            break;
        case 6:
            p->action = kStateWalking;
            p->deltax = 5 + i % 30;
            p->deltay = -(i % 20);
            p->moved = 1;
            break;
        case 7:
            p->cloth = 10003;
            p->is_player = 1;
            p->cType = 0;
            p->maxframe = benchload::kFigureFrames;
            p->maxdir = benchload::kFigureDirections;
            p->action = p->status = kStateWalking;
            p->is_trans = i % 16 == 7 ? 150 : 0;
            p->CountDir = i % 8;
            p->CountChar = 0;
            p->RunCountChar = 30 + i % 40;
            p->ComputeAnimationSpeed();
            p->Update(nullptr, 0);
            break;
        default:
            break;
        }
        ++i;
    }
}

// The standing objects' animations on their first frame, as each drawing starts.
void FastPathFrameObjectsAtFirstFrame() {
    const auto atFirst = [] {
        for (int i = 1; i <= 5; ++i)
            if (g_MapObjectImages->Record(1, i)->frameCounter != 0) return false;
        return true;
    };
    for (int n = 0; n < 10000 && !atFirst(); ++n) g_MapObjectImages->AdvanceFrameCounters();
    ASSERT_TRUE(atFirst());
}

// The frames the game screen draws of the crowd from the same start: every frame's view (the
// margin around it is never shown, and the scene unculled draws into it).
std::vector<uint16_t> FastPathFrameDraw(benchsetup::FrameWorld& world, TestClock& clock) {
    FastPathFrameCrowd(world);
    clock.Set(kFastPathFrameStart);
    FastPathFrameObjectsAtFirstFrame();
    g_GameFrameCounter = 1;
    world.screen.frame = 0;
    // The blinks (state icons in their last seconds, the hero's dot on the minimap, the
    // chat line's caret) count the frames drawn.
    WinGame& g = *world.screen.game;
    g.panels.blink = 0;
    g.hudButtons->minimap.dotCounter = 0;
    g.chat.edit->blink = 0;
    // The tips fade in over the frames they are drawn: shown whole.
    TipsWnd& tips = g.windows.Get<TipsWnd>();
    if (tips.shown != 0) tips.fadeCounter = TipsWnd::kFadeFrames;
    // The round HP gauges step a degree a frame toward their targets.
    g.panels.heroShownAngle = 0;
    for (int32_t& angle : g.roster.shownAngle) angle = 0;
    // The marquee moves a pixel a frame: its text again from the strip's right edge, moved
    // on to lie across the strip.
    g.marquee.Clear();
    g.marquee.Queue("【系统】今晚八点城外有怪物攻城，请各位侠士做好准备！");
    for (int k = 0; k < kFastPathMarqueeSteps; ++k) g.marquee.Step();
    WCanvas& c = *world.screen.canvas;
    std::vector<uint16_t> out;
    for (int f = 0; f < kFastPathFrames; ++f) {
        // The last frame shows every person a step on from the pose its kept picture holds.
        if (f == kFastPathFrames - 1) world.StepPoses();
        world.screen.PrepareFull();
        ++g_GameFrameCounter;
        world.screen.game->Draw(&c);
        for (int y = 0; y < WCanvas::kViewHeight; ++y) {
            const uint16_t* row = c.Pixels() + static_cast<size_t>(c.GetViewY() + y) * c.GetW() + c.GetViewX();
            out.insert(out.end(), row, row + WCanvas::kViewWidth);
        }
        clock.Advance(40);
    }
    return out;
}

std::string FastPathFrameDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want, int w,
                                    int h) {
    if (got.size() != want.size()) return "the pictures differ in size";
    int count = 0;
    size_t first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (count++ == 0) first = i;
    }
    if (count == 0) return "";
    const size_t frame = first / static_cast<size_t>(w * h), at = first % static_cast<size_t>(w * h);
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ, first in frame %zu at (%zu, %zu): %04X, wanted %04X", count,
                  frame, at % static_cast<size_t>(w), at / static_cast<size_t>(w), got[first], want[first]);
    return text;
}

// Draws the frames with every fast path on, then with each off and all off, in both
// programs, and compares them: they are the same picture byte for byte. At least
// composedInView persons are drawn as composed figures in a frame.
void ExpectEveryFastPathOffDrawsTheSameFrames(benchsetup::FrameWorld& world, TestClock& clock, int composedInView) {
    const int w = WCanvas::kViewWidth, h = WCanvas::kViewHeight;
    const FastPathSwitches allOn{"every fast path", true, true, true, true, true, true, true, true, true};
    const FastPathSwitches offs[] = {
        {"composed figures off", false, true, true, true, true, true, true, true, true},
        {"span lanes off", true, false, true, true, true, true, true, true, true},
        {"masked stores off", true, true, false, true, true, true, true, true, true},
        {"text stamps off", true, true, true, false, true, true, true, true, true},
        {"scene over every tile", true, true, true, true, false, true, true, true, true},
        {"fill row boxes off", true, true, true, true, true, false, true, true, true},
        {"kept runs a row at a time", true, true, true, true, true, true, false, true, true},
        {"scene unculled", true, true, true, true, true, true, true, false, true},
        {"kept groups off", true, true, true, true, true, true, true, true, false},
        {"all off", false, false, false, false, false, false, false, false, false},
    };
    const Branding* const programs[] = {&FirstBranding(), &SecondBranding()};
    std::vector<uint16_t> shown[2];
    for (int program = 0; program < 2; ++program) {
        SCOPED_TRACE(programs[program]->programName);
        SetCurrentBranding(*programs[program]);
        SetFastPaths(world, allOn);
        const uint64_t composed = ComposedFiguresDrawn(), putBack = KeptGroupsPutBack();
        shown[program] = FastPathFrameDraw(world, clock);
        const uint64_t composedShown = ComposedFiguresDrawn() - composed;
        EXPECT_GT(KeptGroupsPutBack(), putBack) << "the frames after the first put kept groups back";
        // Nothing but the switches differs between two drawings.
        ASSERT_EQ(FastPathFrameDifference(FastPathFrameDraw(world, clock), shown[program], w, h), "");
        EXPECT_GE(composedShown, static_cast<uint64_t>(composedInView))
            << "the second frame shows the persons in view as composed figures";
        for (const FastPathSwitches& off : offs) {
            SCOPED_TRACE(off.name);
            SetFastPaths(world, off);
            const std::vector<uint16_t> picture = FastPathFrameDraw(world, clock);
            SetFastPaths(world, allOn);
            EXPECT_EQ(FastPathFrameDifference(picture, shown[program], w, h), "");
        }
        // Drawn again as the first time: the slow paths left nothing behind.
        EXPECT_EQ(FastPathFrameDifference(FastPathFrameDraw(world, clock), shown[program], w, h), "");
    }
    SetCurrentBranding(FirstBranding());
    SetFastPaths(world, allOn);
    // The programs' walkers stand at other frames and places.
    EXPECT_NE(FastPathFrameDifference(shown[1], shown[0], w, h), "");
}

TEST(FastPathFrame, EveryFastPathOffDrawsTheSameFramesInBothPrograms) {
    TestClock clock(kFastPathFrameStart);
    benchsetup::FrameWorld world(ZV_GAME_DIR);
    // A tenth of the crowd stands at the view's edges, hidden.
    ExpectEveryFastPathOffDrawsTheSameFrames(world, clock, benchload::kFrameFewPersons * 9 / 10);
}

// The same with every trade, social and guide window open over the crowd, their lists
// filled as the server fills them.
TEST(FastPathFrame, EveryFastPathOffDrawsTheSameWindowsInBothPrograms) {
    TestClock clock(kFastPathFrameStart);
    benchsetup::FrameWorld world(ZV_GAME_DIR);
    ASSERT_GT(benchsetup::OpenAllWindows(*world.screen.game), 40);
    ASSERT_GT(benchsetup::FillWindowLists(*world.screen.game), 0);
    // The windows hide most of the crowd.
    ExpectEveryFastPathOffDrawsTheSameFrames(world, clock, 1);
}

}  // namespace
