// The program's start with the login phase installed: the entry point makes the start
// screens through it and the frame runs with the server list shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/clientapp.h"
#include "core/clientconfig.h"
#include "core/shellscreens.h"
#include "app/startup.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/serverwnd.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

bool g_serverShownAtLoop = false;
bool g_registeredAtLoop = false;
int g_groupsAtLoop = 0;

// Saves the view once a few frames have been drawn, from inside the frame (a shell screen
// of its own in the unused agreement slot, drawn last).
struct ShotScreen : ShellScreen {
    bool IsVisible() const override { return true; }
    void Draw(WCanvas*) override {
        if (++draws == 3 && g_App != nullptr && !path.empty()) saved = g_App->SaveScreenshot(path.c_str()) == 1;
    }
    int draws = 0;
    bool saved = false;
    std::string path;
};
ShotScreen g_shot;

void AtLoop() {
    g_ShellScreens.start[ShellScreenSlots::kAgreement] = &g_shot;
    g_serverShownAtLoop = g_LoginScreens.server != nullptr && g_LoginScreens.server->IsVisible();
    g_registeredAtLoop = g_ShellScreens.Shown(ShellScreenSlots::kServerList) != nullptr &&
                         g_LoginScreens.login != nullptr && g_LoginScreens.staff != nullptr &&
                         g_LoginScreens.newLogin != nullptr;
    g_groupsAtLoop = g_LoginScreens.server != nullptr ? g_LoginScreens.server->list.groupCount : 0;
}

TEST(LoginStart, EntryPointMakesTheScreensThroughTheLoginPhase) {
    if (!fs::exists(fs::path(ZV_GAME_DIR) / "menu/server.dat")) GTEST_SKIP() << "no sample game";
    // With ZV_SCREENSHOT_DIR and a display (xvfb-run) the client opens its real window and the
    // view is saved as "client_server_list.bmp"; otherwise it runs headless.
    const char* shotDir = std::getenv("ZV_SCREENSHOT_DIR");
    bool onDisplay = shotDir != nullptr && std::getenv("DISPLAY") != nullptr;
    if (!onDisplay) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("ZV_HEADLESS", "1", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_shot.path = shotDir != nullptr ? (fs::absolute(shotDir) / "client_server_list.bmp").string() : "";
    SetMessageBoxHeadless(true);
    TempDir dir;
    fs::copy(ZV_GAME_DIR, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(dir.path() / ".stamp");
    dir.Write("kq.ini", "[LOGIN]\r\nNoUpdate=1\r\nRecord=0\r\n");
    ScopedCwd cwd(dir.path());
    g_ClientConfig = ClientConfig();
    InstallLoginScreens();
    StartupOptions options;
    options.programPath = (dir.path() / "zvmain").string();
    options.quitAfterFrames = 6;
    options.beforeLoop = AtLoop;
    EXPECT_EQ(WinMain(options), 0);
    EXPECT_TRUE(LastStartupReport().ranLoop);
    EXPECT_TRUE(g_serverShownAtLoop);
    EXPECT_TRUE(g_registeredAtLoop);
    EXPECT_EQ(g_groupsAtLoop, 1);
    EXPECT_GE(g_shot.draws, 3);
    if (!g_shot.path.empty()) {
        EXPECT_TRUE(g_shot.saved);
    }
    g_ShellScreens.start[ShellScreenSlots::kAgreement] = nullptr;
    // The shut-down deleted the screens through the login phase.
    EXPECT_EQ(g_LoginScreens.server, nullptr);
    EXPECT_EQ(g_ShellScreens.start[ShellScreenSlots::kServerList], nullptr);
    g_ClientConfig = ClientConfig();
    WaitForPingDrivers(3000);
}

}  // namespace
