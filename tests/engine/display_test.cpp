#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/wapp.h"
#include "engine/wprim.h"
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
