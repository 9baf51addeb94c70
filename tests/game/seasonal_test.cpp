// The winter scene: the season's dates, the flakes' places and lives, and the sleigh's
// three-minute rhythm and flight, all on the driven clock.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/wcanvas.h"
#include "game/seasonal.h"
#include "platform/clock.h"
#include "world/personaction.h"

namespace {

std::time_t SeasonalLocalDate(int year, int month, int day, int hour = 12) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST(Seasonal, TheSeasonRunsFromTheTwentyFourthToTheEndOfDecember) {
    struct Case {
        int month, day, hour;
        bool winter;
    } cases[] = {{12, 23, 23, false}, {12, 24, 0, true}, {12, 25, 12, true},
                 {12, 31, 23, true},  {1, 1, 0, false},  {11, 24, 12, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsWinterSeason(SeasonalLocalDate(2026, c.month, c.day, c.hour)), c.winter) << c.month << "/" << c.day;
}

TEST(Seasonal, EmitterCountsAndStepsOutsideTheRange) {
    struct Case {
        int step, flakes;
    } cases[] = {{360, 1}, {30, 12}, {18, 20}, {0, 36}, {400, 36}, {-5, 36}};
    for (const Case& c : cases) {
        ParticleEmitter e;
        e.Init(c.step, ParticleEmitter::kSnowMode);
        EXPECT_EQ(e.particleCount, c.flakes) << c.step;
    }
}

TEST(Seasonal, FlakesStartInTheirBands) {
    struct Case {
        int r;
        float x, y;
        float sway;  // the first flake's swing: r % 3 of 1 is -1, of 2 is +1
    } cases[] = {
        {101, 11, 201, 1},    // odd, 1 < 15: left band, x = r % 30, y = r % 200 + 100
        {186, 6, 286, 0},     // even, 86 > 85: right band, x = s
        {214, -4, 114, -1},    // even, 14 < 15: left band, x = -s
        {451, 451, 151, -1},   // odd, middle band: x = r % 800, y = r % 300
        {450, 450, -10, 0},   // even, middle band: just above the top
        {454, 454, -14, -1},
    };
    for (const Case& c : cases) {
        Particle p;
        ParticleEmitter::Place(p, c.r, 0, true);
        EXPECT_EQ(p.x, c.x) << c.r;
        EXPECT_EQ(p.y, c.y) << c.r;
        EXPECT_EQ(p.swayBase, static_cast<float>(c.r % 30 + 10)) << c.r;
        EXPECT_EQ(p.swayStep, c.sway) << c.r;
    }
    // Only every fifth flake swings.
    Particle q;
    ParticleEmitter::Place(q, 101, 3, true);
    EXPECT_EQ(q.swayStep, 0);
}

TEST(Seasonal, AFlakeBelowTheScreenIsPlacedAgainInTheSameFrame) {
    TestClock clock(1000);
    ParticleEmitter e;
    e.Init(360, ParticleEmitter::kSnowMode);
    e.LoadImages(1, 0);  // no pictures in the test folder: plain countdowns
    e.Start();
    ASSERT_EQ(e.particles.size(), 1u);
    Particle& p = e.particles[0];
    p.life = p.lifeStart = 5;
    p.lastTick = clock.Now();
    p.y = 651;
    e.UpdateDraw(nullptr);
    EXPECT_LE(p.y, 300) << "placed again";
    // Life counts down one tick per 100 ms.
    p.life = 5;
    p.x = p.y = 100;
    p.lastTick = clock.Now();
    clock.Advance(99);
    e.UpdateDraw(nullptr);
    EXPECT_EQ(p.life, 5);
    EXPECT_EQ(p.y, 102);
    clock.Advance(1);
    e.UpdateDraw(nullptr);
    EXPECT_EQ(p.life, 4);
}

TEST(Seasonal, ParticleLivesWithFramesSpreadTheFrames) {
    TcaAnimation image;
    image.frameCount = 4;
    Particle p;
    p.image = &image;
    p.frameCount = 4;
    p.SetLife(9);
    EXPECT_EQ(p.life, 12);
    EXPECT_EQ(p.frameStep, 4);
    p.SetLife(-1);
    EXPECT_EQ(p.life, 3);
    EXPECT_EQ(p.frameStep, 0);
    // Without frames the life is a plain countdown: no frame count divides.
    p.frameCount = 0;
    p.SetLife(7);
    EXPECT_EQ(p.life, 7);
    p.frameCount = 1;
    p.SetLife(7);
    EXPECT_GT(p.life, 0);
}

TEST(Seasonal, TheSleighFliesEveryThreeMinutesAndLandsOffTheScreen) {
    TestClock clock(50000);
    DeerCarEffect sleigh;
    EXPECT_FALSE(sleigh.Flying());
    clock.Advance(DeerCarEffect::kIntervalMs - 1);
    sleigh.Update();
    EXPECT_FALSE(sleigh.Flying());
    clock.Advance(1);
    sleigh.Update();
    EXPECT_TRUE(sleigh.Flying());

    // From (400, 600): lands once x falls below -200, after 201 drawn frames.
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    struct Case {
        int r, frames, x, y;
    } cases[] = {{1, 201, -203, 198}, {0, 251, 47, -202}};
    for (const Case& c : cases) {
        sleigh.Restart(true, c.r);
        for (int f = 0; f < c.frames - 1; ++f) {
            sleigh.Draw(&canvas);
            sleigh.Update();
            ASSERT_TRUE(sleigh.Flying()) << c.r << " frame " << f;
        }
        sleigh.Draw(&canvas);
        EXPECT_EQ(sleigh.x, c.x);
        EXPECT_EQ(sleigh.y, c.y);
        sleigh.Update();
        EXPECT_FALSE(sleigh.Flying()) << c.r;
        EXPECT_EQ(sleigh.lastChange, clock.Now());
    }
    // The next flight is three minutes after the landing.
    clock.Advance(DeerCarEffect::kIntervalMs - 1);
    sleigh.Update();
    EXPECT_FALSE(sleigh.Flying());
    clock.Advance(1);
    sleigh.Update();
    EXPECT_TRUE(sleigh.Flying());
}

TEST(Seasonal, TheSceneDrawsOnlyOnMap104) {
    TestClock clock(1000);
    DeerCarEffect sleigh;
    sleigh.Restart(true, 0);
    DrawWinterScene(nullptr, 103, nullptr, 0, &sleigh);
    EXPECT_EQ(sleigh.x, 800);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    DrawWinterScene(&canvas, 104, nullptr, 0, &sleigh);
    EXPECT_EQ(sleigh.x, 797);
}

TEST(Seasonal, FlakesFollowTheScrollingView) {
    struct Case {
        int baseX, baseY, originX, originY, dx, dy;
    } cases[] = {
        {96, 64, 96, 64, 0, 0},      // a still view
        {144, 64, 120, 64, 5, 0},    // the hero steps right: the base leads the origin
        {48, 64, 70, 64, -5, 0},
        {96, 96, 96, 80, 0, 5},
        {96, 32, 96, 50, 0, -3},     // upward only 3
        {144, 32, 100, 50, 5, -3},
    };
    TestClock clock(1000);
    for (const Case& c : cases) {
        const FlakeShift s = FlakeShiftFor(c.baseX, c.baseY, c.originX, c.originY);
        EXPECT_EQ(s.dx, c.dx) << c.baseX << "," << c.originX;
        EXPECT_EQ(s.dy, c.dy) << c.baseY << "," << c.originY;
        // A flake moves by it besides its own fall of 2, through the hero's view.
        HeroView& view = TheHeroView();
        view.baseX = c.baseX;
        view.baseY = c.baseY;
        view.originX = c.originX;
        view.originY = c.originY;
        ParticleEmitter e;
        e.Init(360, ParticleEmitter::kSnowMode);
        e.LoadImages(1, 0);
        e.Start();
        Particle& p = e.particles[0];
        p.life = p.lifeStart = 5;
        p.lastTick = clock.Now();
        p.x = p.y = 100;
        p.swayStep = 0;
        e.UpdateDraw(nullptr);
        EXPECT_EQ(p.x, 100 + c.dx);
        EXPECT_EQ(p.y, 102 + c.dy);
    }
    ResetHeroView();
}
