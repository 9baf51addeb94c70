#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/wapp.h"
#include "engine/wprim.h"
#include "platform/clock.h"
#include "support/spanmodes.h"
#include "support/tempdir.h"

namespace {

class TestApp : public WApplication {
public:
    std::vector<std::string> calls;
    int frames = 0;
    int closeResult = 0;
    WCanvas canvas{992, 728};

    const WMessageMap* GetMessageEntries() const override { return &map; }
    void AfterCreate() override { calls.push_back("after"); }
    void Idle() override {
        ++frames;
        canvas.MoveTo(96, 64);
        WBox box(10, 10, Rgb565(255, 0, 0));
        canvas.SetPos(96 + 5, 64 + 5)->Draw(&box, 0);
        canvas.Clear(Rgb565(0, 0, 255));
        canvas.SetPos(0, 0)->Blit2DC(GetWindow()->GetDC(), 0, 0);
        if (frames == 3) PostQuitMessage(7);
    }
    int OnMove(uintptr_t, intptr_t l) {
        calls.push_back("move " + std::to_string(PointParamX(l)) + "," + std::to_string(PointParamY(l)));
        return 0;  // let the base table see it too
    }
    int OnClose(uintptr_t, intptr_t) {
        calls.push_back("close");
        return closeResult;
    }
    int OnKey(uintptr_t vk, intptr_t) {
        calls.push_back("key " + std::to_string(vk));
        return 1;
    }
    int OnKeySecond(uintptr_t, intptr_t) {
        calls.push_back("second");
        return 1;
    }
    int OnBaseMove(uintptr_t, intptr_t) {
        calls.push_back("base move");
        return 1;
    }

    static const WMessageEntry entries[];
    static const WMessageEntry baseEntries[];
    static const WMessageMap baseMap;
    static const WMessageMap map;
};

const WMessageEntry TestApp::baseEntries[] = {W_MESSAGE_ENTRY(WM_MOUSEMOVE, &TestApp::OnBaseMove), {0, nullptr}};
const WMessageMap TestApp::baseMap = {&WApplication::messageEntries, baseEntries};
const WMessageEntry TestApp::entries[] = {
    W_MESSAGE_ENTRY(WM_MOUSEMOVE, &TestApp::OnMove),
    W_MESSAGE_ENTRY(WM_KEYDOWN, &TestApp::OnKey),
    W_MESSAGE_ENTRY(WM_KEYDOWN, &TestApp::OnKeySecond),
    W_MESSAGE_ENTRY(WM_CLOSE, &TestApp::OnClose),
    {0, nullptr},
};
const WMessageMap TestApp::map = {&TestApp::baseMap, entries};

}  // namespace

TEST(Display, HeadlessWhenAsked) {
    const char* asked = std::getenv("ZV_HEADLESS");
    if (asked == nullptr || std::string(asked) == "0") GTEST_SKIP() << "ZV_HEADLESS not set";
    EXPECT_TRUE(EngineIsHeadless());
}

TEST(Display, MessageMapStopsAtTheFirstNonZeroResult) {
    TestApp app;
    EXPECT_EQ(app.DispatchMessage(WM_KEYDOWN, 65, 0), 1);
    EXPECT_EQ(app.DispatchMessage(WM_MOUSEMOVE, 0, MakePointParam(12, 34)), 1);
    EXPECT_EQ(app.DispatchMessage(WM_LBUTTONDOWN, 0, 0), 0);
    std::vector<std::string> want = {"key 65", "move 12,34", "base move"};
    EXPECT_EQ(app.calls, want);
}

TEST(Display, LoopRunsAfterCreateOnceThenIdleUntilQuit) {
    TestApp app;
    EXPECT_EQ(app.Excute(), 7);
    EXPECT_EQ(app.frames, 3);
    ASSERT_FALSE(app.calls.empty());
    EXPECT_EQ(app.calls[0], "after");
    // The window shows the view: (101, 69) of the canvas is at (5, 5).
    const uint16_t* shown = app.GetWindow()->LastPicture();
    EXPECT_EQ(shown[5 * 800 + 5], Rgb565(255, 0, 0));
    EXPECT_EQ(shown[0], Rgb565(0, 0, 255));
}

TEST(Display, CloseEndsTheLoopUnlessRefused) {
    TestApp refused;
    refused.closeResult = -1;
    refused.PostMessage(WM_CLOSE, 0, 0);
    refused.Excute();
    EXPECT_EQ(refused.frames, 3);  // kept running until its own quit
    TestApp closing;
    closing.PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(closing.Excute(), 0);
    EXPECT_EQ(closing.frames, 0);
}

TEST(Display, SurfaceShowsTheCanvasAndScreenshotIsSaved) {
    TempDir dir;
    WWindow window;
    ASSERT_TRUE(window.Create("\xB4\xB0\xBF\xDA", 0, 806, 629, 0, 0));  // "窗口" in GBK
    WCanvas canvas(992, 728);
    WSurface surface;
    ASSERT_TRUE(surface.Create(&window, &canvas));
    ASSERT_TRUE(surface.SetDisplay(800, 600));
    EXPECT_TRUE(window.IsFullScreen());
    WBox box(100, 50, Rgb565(0, 255, 0));
    canvas.SetPos(10, 20)->Draw(&box, 0);
    canvas.Clear(0);
    surface.Blit2Screen(0, 0);
    EXPECT_EQ(window.LastPicture()[20 * 800 + 10], Rgb565(0, 255, 0));
    surface.RestoreDesktop();
    surface.Release();
    EXPECT_FALSE(window.IsFullScreen());
    // A screenshot: the view copied into a memory context and saved.
    WDC memory(800, 600);
    canvas.SetPos(0, 0)->Blit2DC(&memory, 0, 0);
    std::string path = (dir.path() / "shot.bmp").string();
    ASSERT_TRUE(memory.SaveBMP(path.c_str()));
    EXPECT_EQ(dir.Read("shot.bmp").size(), 54u + 800 * 600 * 3);
}

// The window shows 32-bit pixels converted by the client where SDL converted the RGB565
// texture before: every colour, at every place in a row (the wide steps and the tail),
// must come out as SDL makes it.
TEST(Display, WidePixelsMatchSdlForEveryColour) {
    std::vector<uint16_t> all(65536 + 7);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i * 40503u);  // odd: every value
    std::vector<uint32_t> sdl(all.size()), ours(all.size(), 0);
    ASSERT_EQ(SDL_ConvertPixels(static_cast<int>(all.size()), 1, SDL_PIXELFORMAT_RGB565, all.data(),
                                static_cast<int>(all.size() * 2), SDL_PIXELFORMAT_ARGB8888, sdl.data(),
                                static_cast<int>(all.size() * 4)),
              0)
        << SDL_GetError();
    // Each way of stepping (eight, 32 with masked stores, and the one the switches leave).
    ForEachSpanMode([&](int mode) {
        std::fill(ours.begin(), ours.end(), 0u);
        Rgb565ToXrgb8888(all.data(), ours.data(), static_cast<int>(all.size()));
        for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(ours[i], sdl[i]) << "mode " << mode << " colour " << all[i];
        EXPECT_EQ(ours[0], 0xFF000000u);
        // Every count to 70 from an odd start, most ending inside a step: nothing past
        // their end is written.
        for (int count = 0; count <= 70; ++count) {
            std::vector<uint32_t> out(80, 0x12345678u);
            Rgb565ToXrgb8888(all.data() + 3, out.data() + 1, count);
            for (int i = 0; i < 80; ++i)
                ASSERT_EQ(out[i], i >= 1 && i <= count ? sdl[2 + i] : 0x12345678u)
                    << "mode " << mode << " count " << count << " at " << i;
        }
    });
}

namespace {

// The pixels SDL makes of an RGB565 picture, 0xAARRGGBB.
std::vector<uint32_t> DisplayTestSdlPixels(const std::vector<uint16_t>& picture) {
    std::vector<uint32_t> out(picture.size());
    SDL_ConvertPixels(800, 600, SDL_PIXELFORMAT_RGB565, picture.data(), 800 * 2, SDL_PIXELFORMAT_ARGB8888, out.data(),
                      800 * 4);
    return out;
}

// The first row where what the window shows differs from the picture, or -1.
int DisplayTestFirstWrongRow(const WWindow& window, const std::vector<uint16_t>& picture) {
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    if (!window.ReadShown(&shown, &w, &h) || w != 800 || h != 600) return -2;
    const std::vector<uint32_t> want = DisplayTestSdlPixels(picture);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if ((shown[y * 800 + x] & 0xFFFFFFu) != (want[y * 800 + x] & 0xFFFFFFu)) return y;
    return -1;
}

}  // namespace

// A real window on SDL's dummy display (drawn by software), headless again afterwards.
class DummyDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver == nullptr || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
        EngineSetHeadless(false);
        headless_.restore = true;
        ASSERT_TRUE(window.Create("w", 0, 800, 600, 0, 0));
        ASSERT_TRUE(window.ReadShown(&shown, &w, &h)) << "no display to test: " << SDL_GetError();
    }

    // Made before the window, so gone after it.
    struct Headless {
        bool restore = false;
        ~Headless() {
            if (restore) EngineSetHeadless(true);
        }
    } headless_;
    WWindow window;
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
};

// A real window (SDL's dummy display, drawn by software): what it shows is the picture
// as SDL converts it, after a whole picture, after a changed band (the rows outside it
// stay), after pieces of rows changed (the rest of them stays), after an exposure, in
// full screen (scaled to the desktop) and windowed again.
TEST_F(DummyDisplay, WindowShowsEachPictureAndBandAcrossFullScreen) {

    std::vector<uint16_t> picture(800 * 600);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 40503u);
    window.ShowPicture(picture.data(), 800);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, picture), -1);

    // Rows 100..119 change; the window is told only 90..129 may have.
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 800; ++x) picture[y * 800 + x] = static_cast<uint16_t>(x * 7 + y);
    window.ShowPicture(picture.data(), 800, 90, 129);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, picture), -1);

    // Pieces of rows change (the rest of each row stays as the display holds it): a
    // person's width, the first and the last pixel of a row, a pixel within a group of eight.
    for (int y = 300; y < 310; ++y)
        for (int x = 203; x < 261; ++x) picture[y * 800 + x] ^= 0x5A5A;
    picture[0] ^= 0xFFFF;
    picture[599 * 800 + 799] ^= 0x0821;
    picture[450 * 800 + 404] ^= 0x0001;
    window.ShowPicture(picture.data(), 800);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, picture), -1);

    // An unchanged picture that must reach the display again (the window was exposed).
    window.TakeShowReport();
    window.InvalidatePicture();
    window.ShowPicture(picture.data(), 800, 0, -1);
    EXPECT_TRUE(window.TakeShowReport().presented);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, picture), -1);

    // Full screen and back: one colour, so that the scaled picture shows it in its middle
    // (this display keeps the desktop's size after full screen).
    for (bool full : {true, false}) {
        window.SetFullScreen(full);
        const uint16_t colour = full ? 0xFFFF : Rgb565(0, 128, 255);
        std::fill(picture.begin(), picture.end(), colour);
        window.ShowPicture(picture.data(), 800);
        ASSERT_TRUE(window.ReadShown(&shown, &w, &h)) << SDL_GetError();
        ASSERT_GT(w * h, 0);
        const uint32_t middle = shown[static_cast<size_t>(h / 2) * w + w / 2];
        EXPECT_EQ(middle & 0xFFFFFFu, DisplayTestSdlPixels(picture)[0] & 0xFFFFFFu)
            << (full ? "full screen " : "windowed ") << w << " x " << h;
    }
}

// Frames of a canvas blitted into the window's context reach a real window (SDL's dummy
// display, drawn by software) as they are: the blit alone finds what changed, so a change
// of one pixel anywhere in a row must be sent, and a frame drawn the same sends nothing.
// Pixels the caller writes into the context itself reach the window too, and full screen
// (the texture) takes the changed band.
TEST_F(DummyDisplay, CanvasFramesReachTheWindowPixelForPixel) {

    struct Box {
        int x, y, w, h;
        uint16_t colour;
    };
    WCanvas canvas(992, 728);
    canvas.MoveTo(96, 64);
    std::vector<uint16_t> view(800 * 600);
    // A frame: the boxes given in front of a figure and the ground; what the window reports.
    const auto frame = [&](const std::vector<Box>& boxes) {
        for (const Box& b : boxes) {
            WBox box(b.w, b.h, b.colour);
            canvas.SetPos(96 + b.x, 64 + b.y)->Draw(&box, 0);
        }
        WBox figure(30, 50, Rgb565(200, 150, 100));
        canvas.SetPos(96 + 300, 64 + 200)->Draw(&figure, 0);
        canvas.Clear(Rgb565(0, 90, 40));
        window.TakeShowReport();
        canvas.SetPos(0, 0)->Blit2DC(window.GetDC(), 0, 0);
        canvas.CopyRect(96, 64, 800, 600, view.data(), 800);
        return window.TakeShowReport();
    };
    WWindow::ShowReport report = frame({});
    EXPECT_TRUE(report.changed && report.presented);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
    report = frame({});
    EXPECT_FALSE(report.changed || report.presented);

    const uint16_t red = Rgb565(255, 0, 0), white = 0xFFFF, blue = Rgb565(0, 0, 255);
    const std::vector<Box> changes[] = {
        {{417, 233, 1, 1, red}},
        {{0, 0, 1, 1, white}},
        {{799, 599, 1, 1, blue}},
        {{3, 40, 1, 1, red}, {640, 40, 1, 1, white}},
        {{310, 220, 1, 1, white}},  // on the figure
    };
    for (const auto& boxes : changes) {
        const Box& b = boxes.front();
        report = frame(boxes);
        EXPECT_TRUE(report.changed && report.presented) << b.x << "," << b.y;
        EXPECT_EQ(view[static_cast<size_t>(b.y) * 800 + b.x], b.colour);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1) << b.x << "," << b.y;
        report = frame({});  // and gone again
        EXPECT_TRUE(report.changed) << b.x << "," << b.y;
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1) << b.x << "," << b.y;
    }

    // The caller writes a pixel into the context and names its row.
    WDC* dc = window.GetDC();
    dc->Pixels()[300 * 800 + 123] = red;
    dc->SetChangedRows(300, 300);
    window.TakeShowReport();
    dc->Present();
    EXPECT_TRUE(window.TakeShowReport().presented);
    std::vector<uint16_t> written = view;
    written[300 * 800 + 123] = red;
    EXPECT_EQ(DisplayTestFirstWrongRow(window, written), -1);
    // The next frame of the canvas puts the pixel back.
    EXPECT_TRUE(frame({}).changed);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);

    // An exposure: the unchanged frame reaches the display again.
    window.InvalidatePicture();
    report = frame({});
    EXPECT_FALSE(report.changed);
    EXPECT_TRUE(report.presented);
    EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);

    // Full screen scales the view: a box in its middle comes and goes.
    window.SetFullScreen(true);
    const uint16_t ground = Rgb565(0, 90, 40);
    for (uint16_t colour : {ground, red, ground, white, ground}) {
        report = frame(colour == ground ? std::vector<Box>{} : std::vector<Box>{{380, 280, 40, 40, colour}});
        EXPECT_TRUE(report.presented);
        ASSERT_TRUE(window.ReadShown(&shown, &w, &h)) << SDL_GetError();
        const uint32_t middle = shown[static_cast<size_t>(h / 2) * w + w / 2];
        EXPECT_EQ(middle & 0xFFFFFFu, DisplayTestSdlPixels(std::vector<uint16_t>(800 * 600, colour))[0] & 0xFFFFFFu)
            << colour;
    }
    report = frame({});
    EXPECT_FALSE(report.changed || report.presented);
}

// Frames of a figure and a shade walking over a ground drawn whole behind them reach the
// window pixel for pixel (the blit puts the changed pixels into the window's surface as it
// copies them), with the wide loops on and off, the view at an origin off the state
// words; so does a frame drawn under a narrow clip after the caller wrote into the
// window's context or showed another picture there.
TEST_F(DummyDisplay, FramesOverTheGroundReachTheWindowPixelForPixel) {
    for (const bool simd : {true, false}) {
        SCOPED_TRACE(simd ? "wide loops" : "pixel by pixel");
        SetSpanSimd(simd);
        window.InvalidatePicture();
        WCanvas ground(992, 728), canvas(992, 728);
        // A ground of stripes; drawn again (a new picture of it) with shifted ones.
        const auto paint = [&ground](int shift) {
            for (int k = 0; k < 992; k += 31) {
                WBox stripe(31, 728, Rgb565((k * 5 + shift) & 255, 120, (k * 3) & 255));
                ground.SetPos(k, 0)->Draw(&stripe, 0);
            }
            for (int r = 0; r < 728; r += 45) {
                WBox band(992, 9, Rgb565(250, (r + shift) & 255, 10));
                ground.SetPos(0, r)->Draw(&band, 0);
            }
            ground.Clear(Rgb565(9, 9, 9));
            ground.EndFrame();
        };
        paint(0);
        std::vector<uint16_t> view(800 * 600);
        int originX = 101;
        // A frame: a figure walking, a translucent shade moving, the ground behind them;
        // only the rows above clipRow are drawn.
        int clipRow = 728;
        const auto frame = [&](int step) {
            canvas.MoveTo(originX, 64);
            canvas.SetClip(0, 0, 992, clipRow);
            WBox figure(23, 41, Rgb565(200, 150, 100));
            canvas.SetPos(originX + 150 + 5 * step, 64 + 200 + 3 * step)->Draw(&figure, 0);
            WBox shade(57, 33, Rgb565(0, 0, 0));
            shade.SetUserData(96);
            canvas.SetPos(originX + 420 - 7 * step, 64 + 300)->Draw(&shade, kDrawAlpha);
            canvas.SetPos(0, 0)->Draw(&ground, 0);
            window.TakeShowReport();
            canvas.SetPos(0, 0)->Blit2DC(window.GetDC(), 0, 0);
            canvas.CopyRect(originX, 64, 800, 600, view.data(), 800);
            return window.TakeShowReport();
        };
        for (int step = 0; step < 6; ++step) {
            frame(step);
            ASSERT_EQ(DisplayTestFirstWrongRow(window, view), -1) << "step " << step;
        }
        // The same frame again sends nothing.
        EXPECT_FALSE(frame(5).changed);

        // The caller writes into a row of the context that the next frame does not draw;
        // the blit puts the canvas's pixel back all the same.
        clipRow = 64 + 300;
        WDC* dc = window.GetDC();
        dc->Pixels()[500 * 800 + 700] ^= 0xFFFF;
        dc->SetChangedRows(500, 500);
        dc->Present();
        EXPECT_TRUE(frame(5).changed);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
        // So it does after another picture was shown in the window.
        std::vector<uint16_t> other(800 * 600, Rgb565(255, 255, 255));
        window.ShowPicture(other.data(), 800);
        EXPECT_TRUE(frame(5).changed);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
        clipRow = 728;

        // A new picture of the ground, then the view moved.
        paint(77);
        frame(6);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
        originX = 64;
        frame(7);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
        frame(8);
        EXPECT_EQ(DisplayTestFirstWrongRow(window, view), -1);
    }
    SetSpanSimd(true);
}

namespace {

// Frames through a pacer on a simulated clock: each takes its work time, then the pause
// the pacer asks for (an event wait counts in full: no event comes).
struct PacedRun {
    explicit PacedRun(bool headless, uint32_t start = 1000) : now(start) { pacer.Configure(headless); }
    FramePacer::Pause Frame(uint32_t workMs, FramePacer::Frame what = {}) {
        pacer.Begin(now);
        now += workMs;
        FramePacer::Pause p = pacer.After(what, now);
        now += p.sleepMs + p.eventWaitMs;
        return p;
    }
    FramePacer pacer;
    uint32_t now;
};

FramePacer::Frame Changed() {
    FramePacer::Frame f;
    f.changed = true;
    return f;
}

}  // namespace

TEST(FramePace, LimiterKeepsThirtyFramesASecondWithoutDrift) {
    // Starting near the 32-bit wrap of the millisecond clock changes nothing.
    for (uint32_t start : {1000u, 0xFFFFFF00u}) {
        PacedRun run(false, start);
        uint32_t first = run.now;
        for (int i = 0; i < 30; ++i) {
            FramePacer::Pause p = run.Frame(2, Changed());
            EXPECT_EQ(p.eventWaitMs, 0u);
            EXPECT_TRUE(p.sleepMs == 31 || p.sleepMs == 32) << i << ": " << p.sleepMs;
        }
        // 30 frames take one second, within the rounding of one millisecond.
        EXPECT_NEAR(static_cast<double>(run.now - first), 1000.0, 1.0) << start;
    }
}

TEST(FramePace, LateFrameIsNotMadeUpInABurst) {
    PacedRun run(false);
    for (int i = 0; i < 5; ++i) run.Frame(1, Changed());
    EXPECT_EQ(run.Frame(80, Changed()).sleepMs, 0u);  // a long frame: no pause after it
    // The next frames are paced again at once, not started back to back to catch up.
    for (int i = 0; i < 5; ++i) EXPECT_GE(run.Frame(1, Changed()).sleepMs, 31u) << i;
}

TEST(FramePace, UnevenFramesKeepTheAverageRate) {
    PacedRun run(false);
    run.Frame(1, Changed());
    // A frame whose present waited two refreshes of a 60 Hz display (34 ms): no pause after it.
    EXPECT_EQ(run.Frame(34, Changed()).sleepMs, 0u);
    // Long and short frames by turns: the count goes on from the ideal starts, and 30
    // frames still take one second.
    uint32_t first = run.now;
    for (int i = 0; i < 30; ++i) run.Frame(i % 2 == 0 ? 24 : 6, Changed());
    EXPECT_NEAR(static_cast<double>(run.now - first), 1000.0, 2.0);
}

TEST(FramePace, QuietFramesWaitForEventsOnlyWithADisplay) {
    struct Case {
        const char* what;
        FramePacer::Frame frame;
    };
    FramePacer::Frame input, changed, busy;
    input.input = true;
    changed.changed = true;
    busy.busy = true;
    const Case keepers[] = {{"input", input}, {"changed picture", changed}, {"busy", busy}};
    PacedRun run(false);
    for (int i = 1; i < FramePacer::kQuietFramesBeforeWait; ++i) EXPECT_EQ(run.Frame(1).eventWaitMs, 0u) << i;
    EXPECT_EQ(run.Frame(1).eventWaitMs, FramePacer::kQuietWaitMs);
    EXPECT_EQ(run.Frame(1).eventWaitMs, FramePacer::kQuietWaitMs);
    for (const Case& c : keepers) {
        // One frame that is not quiet brings the full rate back for the next ones.
        FramePacer::Pause p = run.Frame(1, c.frame);
        EXPECT_EQ(p.eventWaitMs, 0u) << c.what;
        EXPECT_GE(p.sleepMs, 15u) << c.what;  // a fresh period after the wait
        EXPECT_EQ(run.pacer.QuietFrames(), 0) << c.what;
        for (int i = 1; i < FramePacer::kQuietFramesBeforeWait; ++i) run.Frame(1);
        EXPECT_EQ(run.Frame(1).eventWaitMs, FramePacer::kQuietWaitMs) << c.what;
    }
    // Headless runs count frames: they never wait, and run at most one frame each 5 ms.
    PacedRun headless(true);
    uint32_t first = headless.now;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(headless.Frame(1).eventWaitMs, 0u);
    EXPECT_NEAR(static_cast<double>(headless.now - first), 200.0 * FramePacer::kHeadlessFrameMs, 1.0);
}

// The real loop, headless, on the driven clock: its pauses are the pacer's, and a
// picture equal to the last one counts as unchanged.
TEST(FramePace, HeadlessLoopPausesFiveMillisecondsAFrame) {
    TestClock clock;
    TestApp app;
    uint32_t before = clock.Now();
    EXPECT_EQ(app.Excute(), 7);
    // Three frames, the pauses after the first two (the third posted the quit).
    EXPECT_GE(clock.Now() - before, 2 * FramePacer::kHeadlessFrameMs);
    EXPECT_LE(clock.Now() - before, 3 * FramePacer::kHeadlessFrameMs);

    WWindow window;
    ASSERT_TRUE(window.Create("", 0, 800, 600, 0, 0));
    window.TakeShowReport();
    std::vector<uint16_t> picture(800 * 600, Rgb565(0, 0, 255));
    window.ShowPicture(picture.data(), 800);
    EXPECT_TRUE(window.TakeShowReport().changed);
    window.ShowPicture(picture.data(), 800);
    EXPECT_FALSE(window.TakeShowReport().changed);
    picture[599 * 800 + 799] = Rgb565(255, 0, 0);  // the last pixel alone
    window.ShowPicture(picture.data(), 800);
    WWindow::ShowReport report = window.TakeShowReport();
    EXPECT_TRUE(report.changed);
    EXPECT_FALSE(report.presented);  // headless: nothing reaches a display
    EXPECT_EQ(window.LastPicture()[599 * 800 + 799], Rgb565(255, 0, 0));
    // Told which rows may have changed, the window compares only those.
    picture[10 * 800] = Rgb565(0, 255, 0);
    window.ShowPicture(picture.data(), 800, 20, 599);
    EXPECT_FALSE(window.TakeShowReport().changed);
    window.ShowPicture(picture.data(), 800, 10, 10);
    EXPECT_TRUE(window.TakeShowReport().changed);
    EXPECT_EQ(window.LastPicture()[10 * 800], Rgb565(0, 255, 0));
}
