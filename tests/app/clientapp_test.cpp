// The application object driven headless with messages: routing, double clicks, the
// wheel, Alt+Enter, Print Screen, WM_CLOSE, and the frame.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/applinks.h"
#include "app/clientapp.h"
#include "core/clientconfig.h"
#include "core/shellscreens.h"
#include "core/unhandled.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "protocol/dispatch.h"
#include "protocol/messagetable.h"
#include "screens/quitwnd.h"
#include "screens/serverlist.h"
#include "support/net/testserver.h"
#include "support/payload.h"
#include "support/tempdir.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "support/sentlines.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/helplink.h"
#include "wnd/social/gmhelpwnd.h"
#include "world/person.h"

namespace fs = std::filesystem;

namespace {

struct FakeScreen : ShellScreen {
    bool visible = true;
    int takes = 0;  // what the mouse handlers answer
    int charResult = 0;
    std::vector<std::string> calls;
    std::vector<int> doubleClicks;
    std::vector<uint32_t> chars;
    int draws = 0;
    uint16_t colour = 0;

    bool IsVisible() const override { return visible; }
    void Draw(WCanvas* canvas) override {
        ++draws;
        if (colour != 0) {  // the top half in the colour, the bottom half blue
            WBox top(800, 300, colour), bottom(800, 300, 0x001F);
            canvas->SetPos(0, 0)->Draw(&top, 0);
            canvas->SetPos(0, 300)->Draw(&bottom, 0);
        }
    }
    int OnLButtonDown(uint32_t, intptr_t) override {
        calls.push_back("ldown");
        doubleClicks.push_back(g_DoubleClick);
        return takes;
    }
    int OnMouseMove(uint32_t, intptr_t) override {
        calls.push_back("move");
        return takes;
    }
    int OnKey(uint32_t, intptr_t) override {
        calls.push_back("key");
        return 0;
    }
    int OnChar(uint32_t ch, intptr_t) override {
        chars.push_back(ch);
        return charResult;
    }
};

class ClientAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectClientLibraries();
        cwd = std::make_unique<ScopedCwd>(dir.path());
        g_App = new ClientApp(nullptr, 0, 0, ClientApp::kCanvasWidth, ClientApp::kCanvasHeight);
        ASSERT_TRUE(g_App->CreateMainWindow());
        app = g_App;
    }
    void TearDown() override {
        g_ShellScreens = ShellScreenSlots();
        SetWheelHandler(nullptr, nullptr, 0, 0, 0, 0);
        // The game screen may borrow the login phase's quit window: it goes first.
        delete g_WinGame;
        g_WinGame = nullptr;
        DeleteQuitWnd();
        delete g_App;
        g_App = nullptr;
        g_ClientConfig = ClientConfig();
        cwd.reset();
    }
    // The game screen exists and is shown (the application object's own view draws it).
    void Play() {
        g_WinGame = new GameScreen();
        g_WinGame->Show(true);
    }
    int Send(uint32_t msg, uintptr_t w, intptr_t l) { return app->DispatchMessage(msg, w, l); }

    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    ClientApp* app = nullptr;
    FakeScreen server, login;
};

}  // namespace

TEST_F(ClientAppTest, DoubleClickNeedsTheSamePointWithin300Ms) {
    TestClock clock(5000);
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    intptr_t p = MakePointParam(100, 200);
    Send(WM_LBUTTONDOWN, 0, p);
    clock.Advance(299);
    Send(WM_LBUTTONDOWN, 0, p);  // 299 ms: double
    clock.Advance(300);
    Send(WM_LBUTTONDOWN, 0, p);  // 300 ms: single
    clock.Advance(10);
    Send(WM_LBUTTONDOWN, 0, MakePointParam(101, 200));  // one pixel away
    clock.Advance(10);
    Send(WM_LBUTTONDOWN, 0, MakePointParam(101, 201));
    EXPECT_EQ(server.doubleClicks, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(app->mouseButtonDown, 1);
    Send(WM_LBUTTONUP, 0, p);
    EXPECT_EQ(app->mouseButtonDown, 0);
}

// The start screens fill the view: the one in front (the first shown in routing order)
// alone has the mouse and the keys, whatever it does with them, so that a screen behind it
// (the server list behind the new-character screen) never acts on them.
TEST_F(ClientAppTest, OnlyTheFrontStartScreenTakesInput) {
    FakeScreen newChar, staff;
    g_ShellScreens.start[ShellScreenSlots::kNewCharacter] = &newChar;
    g_ShellScreens.start[ShellScreenSlots::kLogin] = &login;
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    g_ShellScreens.start[ShellScreenSlots::kStaffNotice] = &staff;
    Play();
    login.visible = false;
    newChar.takes = 0;  // a press on empty space of the front screen
    server.takes = 1;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MakePointParam(480, 490)), 0);
    Send(WM_LBUTTONUP, 0, MakePointParam(480, 490));
    Send(WM_MOUSEMOVE, 0, MakePointParam(480, 491));
    Send(WM_KEYDOWN, 13, 0);
    Send(WM_CHAR, 13, 0);
    EXPECT_EQ(newChar.calls, (std::vector<std::string>{"ldown", "move", "key"}));
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(server.chars.empty());  // Enter would take a server there
    EXPECT_TRUE(staff.calls.empty());
    EXPECT_TRUE(newChar.chars.empty());  // the new-character screen has no character handler
    // Hidden screens are skipped: the next shown one is in front.
    newChar.visible = false;
    login.visible = true;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MakePointParam(10, 10)), 0);
    Send(WM_KEYDOWN, 9, 0);
    Send(WM_CHAR, 65, 0);
    EXPECT_EQ(login.calls, (std::vector<std::string>{"ldown", "key"}));
    EXPECT_EQ(login.chars, std::vector<uint32_t>{65});
    EXPECT_TRUE(server.calls.empty());
    newChar.visible = false;
    login.visible = false;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MakePointParam(10, 10)), 1);
    EXPECT_EQ(server.calls, std::vector<std::string>{"ldown"});
}

TEST_F(ClientAppTest, MouseMovesOutsideTheViewReachNoScreen) {
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    for (auto [x, y] : {std::pair{0, 10}, {10, 0}, {800, 10}, {10, 600}, {900, 700}})
        EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MakePointParam(x, y)), -1);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MakePointParam(1, 1)), -1);
    EXPECT_EQ(server.calls.size(), 1u);
}

TEST_F(ClientAppTest, WheelMovesTheRegisteredListOnlyWhileItIsShown) {
    static std::vector<int> values;
    values.clear();
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    Play();
    SetWheelHandler(&server, [](int v) { values.push_back(v); }, 10, 0, 3, 2);
    auto wheel = [&](int delta) { Send(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, 0); };
    wheel(120);
    wheel(120);
    wheel(120);
    wheel(-120);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(values, (std::vector<int>{12, 13, 13, 11, 10, 10}));
    server.visible = false;  // a hidden receiver does not get the wheel
    wheel(120);
    wheel(-120);
    Send(WM_MBUTTONUP, 0, 0);
    EXPECT_EQ(values.size(), 6u);
    EXPECT_EQ(app->wheelValue, 10);
}

TEST_F(ClientAppTest, AltEnterTwiceReturnsToWindowedMode) {
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 0), 0);  // without the Alt context nothing happens
    EXPECT_EQ(app->windowed, 1);
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 1 << 29), -1);
    EXPECT_EQ(app->windowed, 0);
    EXPECT_TRUE(app->GetWindow()->IsFullScreen());
    EXPECT_TRUE(app->Surface().IsCreated());
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 1 << 29), -1);
    EXPECT_EQ(app->windowed, 1);
    EXPECT_FALSE(app->GetWindow()->IsFullScreen());
    EXPECT_FALSE(app->Surface().IsCreated());
    EXPECT_EQ(Send(WM_SYSCHAR, 'x', 1 << 29), -1);  // any Alt character is taken
    EXPECT_EQ(app->windowed, 1);
}

TEST_F(ClientAppTest, AltEnterWhileTheSettingsAreOpenMovesTheirFullScreenChoiceToo) {
    Play();
    SettingWnd& settings = g_WinGame->windows.Get<SettingWnd>();
    settings.Show(true);
    const int row = GameSettings::kFullScreenRow;
    ASSERT_EQ(settings.Pending(row), 0);
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 1 << 29), -1);
    EXPECT_EQ(settings.AppliedValue(row), 1);
    // The unapplied choice follows: apply asks for no switch back to the window.
    EXPECT_EQ(settings.Pending(row), 1);
    EXPECT_EQ(Send(WM_SYSCHAR, 13, 1 << 29), -1);
    EXPECT_EQ(settings.AppliedValue(row), 0);
    EXPECT_EQ(settings.Pending(row), 0);
}

TEST_F(ClientAppTest, ScreenshotNamesCountWithinOneSecond) {
    std::tm t = {};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(app->NextScreenshotName(t), "bmp\\26121214050900.bmp");
    EXPECT_EQ(app->NextScreenshotName(t), "bmp\\26121214050901.bmp");
    EXPECT_EQ(app->NextScreenshotName(t), "bmp\\26121214050902.bmp");
    t.tm_sec = 10;
    EXPECT_EQ(app->NextScreenshotName(t), "bmp\\26121214051000.bmp");
    t.tm_year = 127;  // same clock time, another year
    EXPECT_EQ(app->NextScreenshotName(t), "bmp\\27121214051000.bmp");
}

TEST_F(ClientAppTest, PrintScreenWritesA24BitBmpOfTheView) {
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    server.colour = 0xF800;  // red
    app->Idle();
    EXPECT_EQ(server.draws, 1);
    Send(WM_KEYUP, VK_SNAPSHOT, 0);
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(dir.path() / "bmp")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    std::string name = shots[0].filename().string();
    EXPECT_EQ(name.size(), 18u);
    EXPECT_EQ(name.substr(12), "00.bmp");
    std::ifstream in(shots[0], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 800 * 600 * 3);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
               static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 800u);
    EXPECT_EQ(u32(22), 600u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
    // Rows go bottom-up (B, G, R order): the first stored row is the blue bottom, the last
    // the red top.
    size_t bottomRow = 54 + 400 * 3, topRow = 54 + (599 * 800 + 400) * 3;
    EXPECT_EQ(static_cast<uint8_t>(bytes[bottomRow]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bottomRow + 2]), 0);
    EXPECT_EQ(static_cast<uint8_t>(bytes[topRow + 2]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[topRow]), 0);
    fs::copy_file(shots[0], fs::temp_directory_path() / "zv-h9-frame.bmp", fs::copy_options::overwrite_existing);
}

// The window's close button in play shows the game screen's quit window: in its table, so
// the frame draws it and its "关闭游戏" ends the loop. At the start screens it ends the loop.
TEST_F(ClientAppTest, CloseInPlayDrawsTheQuitWindowWhoseQuitButtonEndsTheLoop) {
    TestClock clock;  // the quit's wait advances the test clock
    // The dialog's pictures: the sample game's menu packs in the test's own folder.
    fs::copy(fs::path(ZV_GAME_DIR) / "menu", dir.path() / "menu", fs::copy_options::recursive);
    Play();
    GameScreen& game = *g_GameScreen;
    QuitWnd& quit = *GetQuitWnd();
    ASSERT_GT(quit.width, 0);
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    const int qx = quit.x + quit.width / 2, qy = quit.y + quit.height / 2;
    auto area = [&] {
        std::vector<uint16_t> pixels;
        for (int y = qy - 10; y < qy + 10; ++y)
            for (int x = qx - 10; x < qx + 10; ++x) pixels.push_back(canvas.GetPixel(x, y));
        return pixels;
    };
    game.Draw(&canvas);
    const std::vector<uint16_t> before = area();

    EXPECT_EQ(Send(WM_CLOSE, 0, 0), -1);
    EXPECT_TRUE(quit.IsVisible());
    EXPECT_EQ(game.windows.Find<QuitWnd>(), &quit);
    EXPECT_FALSE(app->QuitPosted());
    game.Draw(&canvas);
    const std::vector<uint16_t> after = area();
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i] ? 1 : 0;
    EXPECT_GT(changed, 100) << "the quit window is drawn";

    // A press on "关闭游戏" through the application's mouse ends the loop.
    const WidgetRect& b = quit.quitButton->rect;
    ASSERT_GT(b.width, 2);
    const intptr_t point = MakePointParam(quit.x + b.x + b.width / 2, quit.y + b.y + b.height / 2);
    Send(WM_LBUTTONDOWN, 0, point);
    Send(WM_LBUTTONUP, 0, point);
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_FALSE(g_WinGame->IsVisible());
}

TEST_F(ClientAppTest, CloseAtTheStartScreensEndsTheLoop) {
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    Play();
    g_WinGame->Show(false);
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(app->QuitPosted());
    EXPECT_FALSE(GetQuitWnd()->IsVisible());
}

TEST_F(ClientAppTest, EnterThatOpenedTheChatLineTypesNoCharacter) {
    g_ShellScreens.start[ShellScreenSlots::kLogin] = &login;
    Send(WM_CHAR, 'a', 0);
    app->suppressNextChar = 1;  // the game screen sets it when Enter opened the chat line
    Send(WM_CHAR, 13, 0);
    Send(WM_CHAR, 'b', 0);
    EXPECT_EQ(login.chars, (std::vector<uint32_t>{'a', 'b'}));
    // A key-down clears the flag before anything is routed.
    app->suppressNextChar = 1;
    Send(WM_KEYDOWN, 'C', 0);
    EXPECT_EQ(app->suppressNextChar, 0);
    EXPECT_EQ(login.calls, (std::vector<std::string>{"key"}));
}

// The GM form's text box has the keyboard: Enter with no words sends nothing and, its
// character kept by the form, leaves no empty line; letters still type; Enter with words
// sends the one line and hides the form.
TEST_F(ClientAppTest, AHelpButtonOpensTheHelpWindowOnItsPage) {
    WindowHelp().OpenHelpPage("help\\0029.dat", "帮派界面");  // no game screen: nothing happens
    Play();
    EXPECT_EQ(g_WinGame->windows.Find<HelpWnd>(), nullptr);
    WindowHelp().OpenHelpPage("help\\0029.dat", "帮派界面");
    HelpWnd* help = g_WinGame->windows.Find<HelpWnd>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsVisible());
    EXPECT_EQ(help->Tree().pageTitle, "帮派界面");
}

TEST_F(ClientAppTest, EnterOnAnEmptyGmFormAddsNoLine) {
    Play();
    SentCommandLines().clear();
    GmHelpWnd& gm = g_WinGame->windows.Get<GmHelpWnd>();
    gm.Show(true);
    ASSERT_EQ(InputFocusTarget(), &gm.textBox);
    auto press = [&](uint32_t key, uint32_t ch) {
        Send(WM_KEYDOWN, key, 0);
        Send(WM_CHAR, ch, 0);
        Send(WM_KEYUP, key, 0);
    };
    press(13, 13);
    press(13, 13);
    EXPECT_STREQ(gm.textBox.GetText(), "");
    EXPECT_TRUE(gm.IsVisible());
    press(' ', ' ');
    press(13, 13);
    EXPECT_STREQ(gm.textBox.GetText(), " ") << "blanks alone are no text, and Enter adds no line to them";
    press('A', 'a');
    press('B', 'b');
    EXPECT_STREQ(gm.textBox.GetText(), " ab");
    EXPECT_TRUE(SentCommandLines().empty());
    press(13, 13);
    EXPECT_FALSE(gm.IsVisible());
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_NE(SentCommandLines()[0].find(" ab\r\n"), std::string::npos) << SentCommandLines()[0];
}

TEST_F(ClientAppTest, FocusLossMinimisesOnlyWithFocusMin) {
    Send(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(app->active, 1);
    Send(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(app->active, 0);
    app->focusMin = 1;
    Send(WM_KILLFOCUS, 0, 0);  // minimises (headless: no effect to observe beyond not failing)
    EXPECT_EQ(Send(0x07E9, 0, 0), 1);
}

// The frame keeps "record.txt" there even with Record 0, when it writes no line.
TEST_F(ClientAppTest, FrameMakesAnEmptyRecordFileWithRecordOff) {
    g_ClientConfig.Record = 0;
    NetClient client("");
    g_NetClient = &client;
    Play();
    const uint32_t frames = g_GameFrameCounter;
    app->Idle();
    EXPECT_TRUE(fs::exists(dir.path() / "record.txt"));
    fs::remove(dir.path() / "record.txt");
    app->Idle();
    g_NetClient = nullptr;
    EXPECT_TRUE(fs::exists(dir.path() / "record.txt"));
    EXPECT_EQ(dir.Read("record.txt"), "");
    EXPECT_EQ(g_GameFrameCounter - frames, 2u);
    EXPECT_EQ(app->frameCount, 2u);
}

// A notice the program gives reaches the game screen's box; the frame draws it over the
// start screens too and hides it after its 128 frames.
TEST_F(ClientAppTest, NoticeBoxShowsOverTheStartScreensForItsFrames) {
    TestClock clock;  // the headless frame's pause advances it
    g_ShellScreens.start[ShellScreenSlots::kServerList] = &server;
    g_WinGame = new GameScreen();
    TimedNotice("连接错误");
    ASSERT_TRUE(g_WinGame->chat.notice->IsShown());
    EXPECT_STREQ(g_WinGame->chat.notice->text, "连接错误");
    app->Idle();
    EXPECT_EQ(g_WinGame->chat.notice->countdown, TimedNoticeBox::kCountdown - 10);
    for (int frame = 2; frame < 128; ++frame) app->Idle();
    EXPECT_TRUE(g_WinGame->chat.notice->IsShown());
    app->Idle();
    EXPECT_FALSE(g_WinGame->chat.notice->IsShown());
    EXPECT_EQ(server.draws, 128);
}

namespace {
// A start screen built on the toolkit's window base, with a character handler of its own.
struct LoginLikeWindow : GameWindowBase {
    LoginLikeWindow() : GameWindowBase(0, 0, 800, 600) {}
    bool IsVisible() override { return shown; }
    int OnLButtonDown(uint32_t, PackedPoint p) override {
        presses.push_back(p);
        return 1;
    }
    int OnChar(uint32_t ch, uint32_t) {
        typed += static_cast<char>(ch);
        return -1;
    }
    bool shown = true;
    std::vector<PackedPoint> presses;
    std::string typed;
};
}  // namespace

TEST_F(ClientAppTest, ToolkitWindowsServeAsStartScreens) {
    LoginLikeWindow window;
    WindowShellScreen<LoginLikeWindow> screen(&window);
    g_ShellScreens.start[ShellScreenSlots::kLogin] = &screen;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MakePointParam(320, 240)), 1);
    ASSERT_EQ(window.presses.size(), 1u);
    EXPECT_EQ(PackedX(window.presses[0]), 320);
    EXPECT_EQ(PackedY(window.presses[0]), 240);
    Send(WM_CHAR, 'q', 0);
    EXPECT_EQ(window.typed, "q");
    window.shown = false;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MakePointParam(320, 240)), 0);
}

TEST_F(ClientAppTest, TitleShowsTheVersionOrTheCharacter) {
    EXPECT_EQ(app->GetWindow()->GetTitle(), std::string("澜岳图形MUD 1.01.40"));
    HeroData hero;
    g_HeroData = &hero;
    std::snprintf(hero.name, sizeof hero.name, "%s", "阿三");
    hero.heroNumber = 42;
    SetSelectedServer("1.2.3.4", 5, "电信", "一区");
    app->UpdateTitle();
    EXPECT_EQ(app->GetWindow()->GetTitle(), std::string("一区  阿三--42"));
    g_HeroData = nullptr;
    ResetSelectedServer();
}

TEST_F(ClientAppTest, FrameTracesRecordsWithRecordOneAndRoutesUnlessStopped) {
    TestClock clock(0x1234);
    ResetUnknownMessageCounts();
    NetClient client("");
    g_NetClient = &client;
    // A type without a row: the dispatcher counts what it was handed.
    uint8_t type = 255;
    while (FindMessageRow(RecordForm::kShort, type, 1) != nullptr) --type;
    const uint8_t message[] = {3, type, 1, 0};
    auto frameWith = [&](int record, uint8_t stop) {
        g_ClientConfig.Record = record;
        NetStopFlag.store(stop);
        clock.Set(0x1234);
        ASSERT_GT(client.FrameMessage(message, sizeof message), 0);
        app->Idle();
    };
    frameWith(1, 0);
    frameWith(2, 0);  // only exactly 1 writes
    frameWith(1, 1);  // stopped: traced, not routed
    NetStopFlag.store(0);
    g_NetClient = nullptr;
    EXPECT_EQ(UnknownMessageCount(RecordForm::kShort, type), 2);
    char line[32];
    std::snprintf(line, sizeof line, "1234 03_%02x_01_00_\n", type);
    EXPECT_EQ(dir.Read("record.txt"), std::string(line) + line);
}

// Map changes back and forth between two maps, 2,000 in a row as the server's writes
// bring them, then a monster placed on the last map: the frames load the last map alone,
// the hero stands on it, and the monster comes in the frame after. Counted in frames and
// map changes handled, not in time (the clock stands still).
TEST_F(ClientAppTest, ARunOfMapChangesLoadsOnlyItsLastMapAndWhatFollowsComesNext) {
    // The sample game's packs and folders under the test's own folder, where the frame
    // writes its files.
    for (const fs::directory_entry& entry : fs::directory_iterator(ZV_GAME_DIR))
        if (entry.is_directory() || entry.path().extension() == ".dat")
            fs::create_symlink(entry.path(), dir.path() / entry.path().filename());
    TestClock clock(0x1000);
    g_ClientConfig.Record = 1;
    NetClient client("");
    g_NetClient = &client;
    NetStopFlag.store(0);  // the client is made stopped, as at start-up
    HeroData hero;
    g_HeroData = &hero;
    OwnPerson = new Person();
    OwnPerson->id = 1000;
    Play();
    auto change = [](int map, int x, int y, const char* name) {
        return Short(60, Payload().u16(map).u16(x).u16(y).text(name));
    };
    constexpr int kPairs = 1000;
    std::vector<Record> records;
    for (int i = 0; i < kPairs; ++i) {
        records.push_back(change(3, 30, 30, "大地图"));
        records.push_back(change(100, 24, 22, "新手村"));
    }
    records.push_back(Short(105, Payload().u8(128).i32(2001).u16(26).u16(22).u8(5).u8(128).u8(1).i32(1201)
                                     .u8(0).u8(0).i32(0).field("史莱姆|||| 怪物", 60)));
    size_t fed = 0;
    for (const Record& r : records) fed += client.FrameMessage(r.data(), r.size()) == static_cast<int>(r.size());

    const uint64_t changesBefore = HandledMessageCount(RecordForm::kShort, 60);
    int frames = 0;
    while (client.HasReceived() && frames < 50) {
        app->Idle();
        ++frames;
    }
    const uint64_t loads = HandledMessageCount(RecordForm::kShort, 60) - changesBefore;
    int monsterX = -1, monsterY = -1;
    for (const Person* p : PersonTable)
        if (p != nullptr && p->id == 2001) {
            monsterX = p->x;
            monsterY = p->y;
        }
    const int heroMap = hero.mapNumber, heroX = OwnPerson->x, heroY = OwnPerson->y;
    const std::string mapName = hero.mapName;
    g_NetClient = nullptr;
    g_HeroData = nullptr;
    delete OwnPerson;
    OwnPerson = nullptr;
    ClearPersonTable();
    ASSERT_EQ(fed, records.size());
    // The run in one frame, the monster in the next.
    EXPECT_EQ(frames, 2) << loads << " maps loaded";
    EXPECT_EQ(loads, 1u);
    EXPECT_EQ(heroMap, 100);
    EXPECT_EQ(mapName, "新手村");
    EXPECT_EQ(heroX, 24);
    EXPECT_EQ(heroY, 22);
    EXPECT_EQ(monsterX, 26) << "the monster is on the last map";
    EXPECT_EQ(monsterY, 22);
    // Every record taken is in the trace.
    const std::string trace = dir.Read("record.txt");
    EXPECT_EQ(static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n')), records.size());
}

TEST_F(ClientAppTest, MouseMoveLeavesHoveredButtonsItIsNoLongerOver) {
    GameWindowBase owner(0, 0, 800, 600);
    TextButton button(&owner, 100, 100, 50, 20);
    HoveredTextButton = &button;
    Send(WM_MOUSEMOVE, 0, MakePointParam(120, 110));
    EXPECT_EQ(HoveredTextButton, &button);
    Send(WM_MOUSEMOVE, 0, MakePointParam(0, 110));  // outside the view: dropped first
    EXPECT_EQ(HoveredTextButton, &button);
    Send(WM_MOUSEMOVE, 0, MakePointParam(150, 110));  // on the right edge: no longer strictly inside
    EXPECT_EQ(HoveredTextButton, nullptr);
    ClearHoveredButtons();
}
