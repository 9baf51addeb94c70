// The game screen's frame on the driven clock: the keep-alive line at 150 seconds, the
// centre texts' fades, the slides, the effect list's passes, chains and loops, the dying
// fade, and a whole frame drawing the world behind the HUD.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstdio>

#include "core/appsound.h"
#include "engine/wcanvas.h"
#include "game/gameframe.h"
#include "game/settings.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "ui/gamewindow.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

#include "framescreen.h"

namespace {

// The canvas's own corner is the game area's: pixels are read at canvas positions.
class GameFrame : public FrameScreenTest {
protected:
    GameFrame() : FrameScreenTest(false) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game_->Draw(canvas_.get());
            canvas_->EndFrame();
        }
    }
    // The hero (a figure of the sample game) standing on the town's cell (30, 25) in the
    // middle of the view.
    void StandHeroInView(int32_t weapon = 0) {
        CreateOwnPerson();
        OwnPerson->id = 1001;
        OwnPerson->cloth = 10002;
        OwnPerson->weapon = weapon;
        OwnPerson->x = OwnPerson->end_x = 30;
        OwnPerson->y = OwnPerson->end_y = 25;
        FilePersonInMap(OwnPerson, 1);
        OwnPerson->LoadAppearance();
        game_->map->SetViewCenter(30, 25);
    }
    int KeepAliveLines() const {
        int n = 0;
        for (const std::string& c : SentCommandLines()) n += c == "\r\n";
        return n;
    }
};

TEST_F(GameFrame, KeepAliveSendsCrLfAfter150SecondsWithoutACommand) {
    StandHeroInView();
    Frames(1);  // the wait starts with the first frame
    EXPECT_EQ(KeepAliveLines(), 0);
    clock_.Advance(150000);
    Frames(1);
    EXPECT_EQ(KeepAliveLines(), 0);
    clock_.Advance(1);
    Frames(3);
    EXPECT_EQ(KeepAliveLines(), 1);
    EXPECT_EQ(SentCommandLines().back(), "\r\n");
    // A walk line sent in between moves the wait: a walking hero sends no keep-alive.
    clock_.Advance(100000);
    game_->SendWalkLine("1", false, false);
    ASSERT_EQ(SentCommandLines().back().rfind("go", 0), 0u) << SentCommandLines().back();
    clock_.Advance(100000);
    Frames(1);
    EXPECT_EQ(KeepAliveLines(), 1);
    clock_.Advance(50001);
    Frames(1);
    EXPECT_EQ(KeepAliveLines(), 2);
    // The keep-alive itself starts the next wait.
    clock_.Advance(150000);
    Frames(1);
    EXPECT_EQ(KeepAliveLines(), 2);
}

TEST_F(GameFrame, CentreTextsFadeInHoldAndOutThenEmpty) {
    struct Case {
        int counter, alpha;
    };
    for (const Case c : {Case{0, 0}, Case{16, 127}, Case{31, 247}, Case{32, 255}, Case{159, 255}, Case{160, 255},
                         Case{176, 127}, Case{191, 7}, Case{300, 0}})
        EXPECT_EQ(CentreFadeAlpha(c.counter), c.alpha) << c.counter;

    game_->SetCentreBanner("新手村");
    Frames(100);
    EXPECT_EQ(game_->frame.bannerFade, 100);
    // A banner set while another fades restarts nothing.
    game_->SetCentreBanner("城中");
    EXPECT_EQ(game_->frame.bannerFade, 100);
    Frames(92);
    EXPECT_STREQ(game_->frame.centreBanner, "");
    EXPECT_EQ(game_->frame.bannerFade, 0);

    // A title resets both counters; its subtitle is split at the first "|".
    game_->SetCentreBanner("x");
    Frames(10);
    game_->SetCentreTitle("第一关|小心|陷阱");
    EXPECT_STREQ(game_->frame.centreTitle, "第一关");
    EXPECT_STREQ(game_->frame.centreSubtitle, "小心|陷阱");
    EXPECT_EQ(game_->frame.bannerFade, 0);
    game_->SetCentreTitle("没有副标题");
    EXPECT_STREQ(game_->frame.centreSubtitle, "");
    Frames(192);
    EXPECT_STREQ(game_->frame.centreTitle, "");
    // The banner waited behind the title.
    EXPECT_STREQ(game_->frame.centreBanner, "x");
}

// The banner's black copy fades with it: early in its fade nothing of it is black over a
// white world, at full strength its copy is.
TEST_F(GameFrame, TheBannersBlackCopyFadesWithItsCounter) {
    auto blackPixels = [this](int counter) {
        game_->SetCentreBanner("新手村");
        game_->frame.bannerFade = counter;
        canvas_->Clear(0xFFFF);
        canvas_->EndFrame();
        Frames(1);
        int black = 0;
        for (int y = 84; y < 84 + 24; ++y)
            for (int x = 380; x < 500; ++x) black += canvas_->GetPixel(x, y) == 0;
        game_->frame.centreBanner[0] = 0;
        return black;
    };
    struct Case {
        int counter;
        bool black;
    };
    for (const Case c : {Case{2, false}, Case{100, true}, Case{190, false}})
        EXPECT_EQ(blackPixels(c.counter) > 0, c.black) << c.counter;
}

// The banner's white fades in over the world by its alpha: early in its fade the grey world
// under it stays grey, not darkened by a dimmed white, and the banner's pixels lie lighter
// than the world there, more of them and lighter as the fade goes on.
TEST_F(GameFrame, TheBannerFadesInOverTheWorldNotByDarkening) {
    struct Area {
        std::vector<uint16_t> pixels;
        int dark = 0;
    };
    auto area = [this](int counter) {
        if (counter > 0) {
            game_->SetCentreBanner("新手村");
            game_->frame.bannerFade = counter;
        }
        Frames(1);
        game_->frame.centreBanner[0] = 0;
        Area a;
        for (int y = 84; y < 84 + 24; ++y)
            for (int x = 380; x < 500; ++x) {
                const uint16_t p = canvas_->GetPixel(x, y);
                a.pixels.push_back(p);
                a.dark += ((p >> 11) & 0x1F) < 12;  // the world's grey has 16 of 31 red
            }
        return a;
    };
    const Area world = area(0);
    ASSERT_EQ(world.dark, 0);
    int lastLighter = 0, lastGain = 0;
    for (const int counter : {2, 8, 16, 31}) {
        SCOPED_TRACE(counter);
        const Area a = area(counter);
        if (counter == 2) {
            EXPECT_EQ(a.dark, 0);
        }
        int lighter = 0, gain = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const int by = ((a.pixels[i] >> 11) & 0x1F) - ((world.pixels[i] >> 11) & 0x1F);
            if (by <= 0) continue;
            ++lighter;
            gain += by;
        }
        EXPECT_GT(lighter, 0) << "the banner shows";
        EXPECT_GE(lighter, lastLighter);
        EXPECT_GT(gain, lastGain);
        lastLighter = lighter;
        lastGain = gain;
    }
}

// The level book's animation lies in front of the windows: a window over its place
// leaves it seen.
TEST_F(GameFrame, TheLevelBookLiesInFrontOfTheWindows) {
    struct Cover : GameWindowBase {
        Cover() : GameWindowBase(700, 260, 100, 100) {}
        void Draw(WCanvas* canvas) override { canvas->SetPos(x, y)->SetOvlRect(width, height); }
    } cover;
    cover.Show(true);
    ASSERT_TRUE(ActiveWindowStack().Contains(&cover));
    auto bookArea = [this](uint8_t flag) {
        game_->hudState.bookFlag = flag;
        canvas_->Clear(0);
        canvas_->EndFrame();
        Frames(1);
        std::vector<uint16_t> pixels;
        for (int y = 276; y < 356; ++y)
            for (int x = 720; x < 800; ++x) pixels.push_back(canvas_->GetPixel(x, y));
        return pixels;
    };
    const std::vector<uint16_t> without = bookArea(0);
    EXPECT_NE(bookArea(1), without);
    cover.Show(false);
}

// A coloured subtitle keeps its black shadow and fades with its counter like the white one.
TEST_F(GameFrame, ACodedSubtitleKeepsABlackShadowAndFades) {
    struct Count {
        int black = 0, coloured = 0;
    };
    auto subtitlePixels = [this](const char* title, int counter, uint16_t colour) {
        game_->SetCentreTitle(title);
        game_->frame.titleFade = counter;
        canvas_->Clear(0xFFFF);
        canvas_->EndFrame();
        Frames(1);
        Count n;
        // The subtitle's rows, above the title's.
        for (int y = 70; y < 84; ++y)
            for (int x = 360; x < 520; ++x) {
                n.black += canvas_->GetPixel(x, y) == 0;
                n.coloured += canvas_->GetPixel(x, y) == colour;
            }
        game_->frame.centreTitle[0] = 0;
        game_->frame.centreSubtitle[0] = 0;
        return n;
    };
    struct Case {
        const char* title;
        uint16_t colour;
        int counter;
        bool shown;
    };
    const Case cases[] = {
        {"标|\x1bR红色字", 0xF800, 100, true},
        {"标|\x1bY黄色字", 0xFFE0, 100, true},
        {"标|白\x1bR红", 0xF800, 100, true},
        {"标|\x1bR红色字", 0xF800, 2, false},
        {"标|\x1bY黄色字", 0xFFE0, 190, false},
    };
    for (const Case& c : cases) {
        const Count n = subtitlePixels(c.title, c.counter, c.colour);
        EXPECT_EQ(n.black > 0, c.shown) << c.title << " at " << c.counter << ": the shadow stays black";
        EXPECT_EQ(n.coloured > 0, c.shown) << c.title << " at " << c.counter << ": the colour fades";
    }
}

// The hero's step into a new area puts the area's name in the notice box and the centre
// banner once.
TEST_F(GameFrame, EnteringAnAreaNamesItInTheCentreBanner) {
    ASSERT_NE(game_->chat.notice, nullptr);
    // As the map's step end leaves them: the area's number, its own name and the display copy.
    game_->map->currentArea = 2;
    std::snprintf(game_->map->areaNames[1], sizeof game_->map->areaNames[1], "%s", "东郊");
    std::snprintf(game_->map->currentAreaName, sizeof game_->map->currentAreaName, "%s", "东郊");
    game_->StepFrame();
    EXPECT_STREQ(game_->frame.centreBanner, "") << "no step into it yet";
    EXPECT_FALSE(game_->chat.notice->IsShown());
    TheHeroView().areaNoticePending = 1;
    game_->StepFrame();
    EXPECT_STREQ(game_->frame.centreBanner, "东郊");
    EXPECT_TRUE(game_->chat.notice->IsShown());
    EXPECT_STREQ(game_->chat.notice->text, "东郊");
    EXPECT_EQ(TheHeroView().areaNoticePending, 0);
    Frames(192);
    EXPECT_STREQ(game_->frame.centreBanner, "");
    game_->StepFrame();
    EXPECT_STREQ(game_->frame.centreBanner, "") << "named once";
}

TEST_F(GameFrame, SlidesMoveFourPixelsAFrameToTheirEnds) {
    HudSlide skill{0, 0, 1, 1};
    int frames = 0;
    while (!skill.Step(60, 1, 0)) ++frames;
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(skill.offset, 60);
    EXPECT_EQ(skill.state, 0);
    skill.showing = 1;
    skill.Step(60, 1, 0);
    EXPECT_EQ(skill.offset, 56);
    game_->frame.hudButtons.hiding = 1;
    Frames(14);
    EXPECT_EQ(game_->frame.hudButtons.offset, 56);
    EXPECT_EQ(game_->frame.hudButtons.state, 1);
    EXPECT_EQ(game_->frame.hudButtons.hiding, 0);
}

TEST_F(GameFrame, EffectListPassesChainsLoopsAndFrees) {
    const int32_t slot = AcquirePerformAnimation(820007);
    const TcaAnimation* a = PerformAnimation(slot);
    ASSERT_NE(a, nullptr);
    const int frames = a->frameCount;
    ASSERT_GT(frames, 0);
    EffectList list;
    EffectNode once;
    once.slot = slot;
    once.framesPerImage = 2;
    once.layer = 2;
    EffectNode chained = once;
    chained.followUp = 820008;
    EffectNode looping = once;
    looping.mode = 2;
    EffectNode below = once;
    below.layer = 1;
    below.framesPerImage = 0;  // no frame time: one image a frame, no division
    for (const EffectNode& n : {once, chained, looping, below}) list.Add(n);

    // The pass above the persons leaves the layer-1 node alone.
    for (int i = 0; i < 2 * frames - 1; ++i) list.DrawPass(nullptr, true, 0, 0, 0, 0);
    EXPECT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.Nodes()[3].counter, 0);
    list.DrawPass(nullptr, true, 0, 0, 0, 0);
    ASSERT_EQ(list.Size(), 3u);  // the single play went; the chain switched
    EXPECT_EQ(list.Nodes()[0].followUp, -1);
    EXPECT_EQ(list.Nodes()[0].counter, 0);
    ASSERT_NE(PerformAnimation(list.Nodes()[0].slot), nullptr);
    const int next = PerformAnimation(list.Nodes()[0].slot)->frameCount;
    for (int i = 0; i < 2 * next; ++i) list.DrawPass(nullptr, true, 0, 0, 0, 0);
    EXPECT_EQ(list.Size(), 2u);  // the follow-up played once
    EXPECT_EQ(list.Nodes()[0].mode, 2);
    for (int i = 0; i < frames; ++i) list.DrawPass(nullptr, false, 0, 0, 0, 0);
    EXPECT_EQ(list.Size(), 1u);  // the layer-1 node played through in its own pass
    for (int i = 0; i < 10 * frames; ++i) list.DrawPass(nullptr, true, 0, 0, 0, 0);
    EXPECT_EQ(list.Size(), 1u);  // the loop stays
}

TEST_F(GameFrame, DyingFadeAndAWholeFrameWithTheWorld) {
    EXPECT_EQ(DyingFadeAlpha(0, 0), 154);  // no frames: no division
    EXPECT_EQ(DyingFadeAlpha(2, 4), 77);
    EXPECT_EQ(DyingFadeAlpha(9, 4), 154);

    // The hero on the town's map, a figure of the sample game, drawn over the black canvas.
    StandHeroInView(60);
    canvas_->Clear(0);
    canvas_->EndFrame();
    Frames(1);
    int lit = 0;
    for (int y = 364 - 100; y < 364; ++y)
        for (int x = 526 - 24; x < 526 + 24; ++x) lit += canvas_->GetPixel(x, y) != 0;
    EXPECT_GT(lit, 100);

    // Dying: the black cover lies over the world behind the hero.
    OwnPerson->id = -1;
    OwnPerson->action = 3;
    OwnPerson->maxframe = 4;
    OwnPerson->cur_frame = 3;
    Frames(1);
    EXPECT_EQ(canvas_->GetPixel(5, 700), 0);
}

// The settings' signature option: on, the signs stand in their boxes over the figures; off,
// no box is drawn.
TEST_F(GameFrame, TheSignatureOptionShowsOrHidesTheSignBoxes) {
    StandHeroInView();
    std::strcpy(OwnPerson->sign, "hello there");
    LayoutSign(*OwnPerson, false);

    game_->settings.SetToggle(GameSettings::kSignatureRow, 1);
    canvas_->Clear(0);
    canvas_->EndFrame();
    Frames(1);
    const Person& p = *OwnPerson;
    ASSERT_GT(p.signBoxW, 0);
    ASSERT_GT(p.signBoxH, 0);
    // The box is kept in screen pixels: the world canvas holds the screen at the view's home.
    const int boxX = p.signBoxX + HeroView::kHomeX, boxY = p.signBoxY + HeroView::kHomeY, boxW = p.signBoxW,
              boxH = p.signBoxH;
    auto litInBox = [&] {
        int lit = 0;
        for (int y = boxY; y < boxY + boxH; ++y)
            for (int x = boxX; x < boxX + boxW; ++x) lit += canvas_->GetPixel(x, y) != 0;
        return lit;
    };
    const int shown = litInBox();
    EXPECT_GT(shown, boxW * boxH / 2) << "the box's frame and the text";

    game_->settings.SetToggle(GameSettings::kSignatureRow, 0);
    OwnPerson->signBoxW = OwnPerson->signBoxH = 0;
    canvas_->Clear(0);
    canvas_->EndFrame();
    Frames(1);
    EXPECT_EQ(p.signBoxW, 0) << "no box drawn";
    EXPECT_LT(litInBox(), shown / 4);
}

// The person drawing borrows the pictures of the screen that draws and nothing of one that
// went: a person drawn after it reaches none of its pictures, and the next screen's rising
// numbers start afresh.
TEST_F(GameFrame, PersonsDrawWithThePicturesOfTheScreenThatExistsOnly) {
    StandHeroInView();
    hero_.experienceGain = 50;
    hero_.experienceGainFlag = 1;
    Frames(3);
    const PersonDrawContext* lent = &PersonDrawing();
    EXPECT_EQ(lent->fonts, &fonts_);
    EXPECT_NE(lent->footMarker, nullptr);
    EXPECT_NE(lent->hoverAttackable, nullptr);
    EXPECT_NE(lent->emotes, nullptr);
    EXPECT_EQ(lent->gainAge, 3);

    game_.reset();
    g_WinGame = nullptr;
    const PersonDrawContext& none = PersonDrawing();
    EXPECT_NE(&none, lent);
    EXPECT_EQ(none.fonts, nullptr);
    EXPECT_EQ(none.footMarker, nullptr);
    EXPECT_EQ(none.hoverAttackable, nullptr);
    EXPECT_EQ(none.emotes, nullptr);
    OwnPerson->Draw(canvas_.get(), 0);
    EXPECT_EQ(hero_.experienceGainFlag, 1) << "nothing rises without a screen";

    game_ = std::make_unique<WinGame>(nullptr, 0, 0, 800, 600);
    g_WinGame = game_.get();
    game_->map->SetViewCenter(30, 25);
    EXPECT_EQ(PersonDrawing().gainAge, 0);
    Frames(1);
    EXPECT_EQ(PersonDrawing().gainAge, 1);
    EXPECT_EQ(PersonDrawing().fonts, &fonts_);
}

}  // namespace
