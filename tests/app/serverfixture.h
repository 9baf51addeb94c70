#pragma once
// The program's objects and its real wiring (ConnectClientLibraries, as WinMain calls it)
// around the login phase, against the scripted test server (tools/server/login.script):
// the real start screens, the network client, the frame's receive step and the dispatcher.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/applinks.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/unhandled.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "net/trace.h"
#include "protocol/router.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/ping.h"
#include "screens/selpersonwnd.h"
#include "screens/serverwnd.h"
#include "support/demoscript.h"
#include "support/net/testserver.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "world/person.h"
#include "wnd/social/onlinemsgwnd.h"

inline std::string LoginScript() {
    std::ifstream f(std::string(ZV_SOURCE_DIR) + "/tools/server/login.script");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The login flow without the demo's played scripts (the scene moves the hero, the others
// open windows): entry alone.
inline std::string LoginScriptWithoutPlays() { return WithoutPlays(LoginScript()); }

// The enciphered passwords of the script's accounts (its login key is fixed).
inline constexpr char kDemoPassword[] = "9BC2088078C07D6B7985516F44B7A82D";
inline constexpr char kGuestPassword[] = "5900189908800B319617DAB282F58D70";

class ProgramWithServer : public ::testing::Test {
protected:
    // The login flow, or a script of the test's own.
    explicit ProgramWithServer(const std::string& script = LoginScript()) : server(script) {}

    void SetUp() override {
        ConnectClientLibraries();
        ASSERT_TRUE(server.Started());
        saved = g_ClientConfig;
        g_ClientConfig.Record = 0;
        SetClientVersionString("1.01.40");
        g_HeroData = new HeroData();
        screen = new GameScreen();
        g_WinGame = screen;
        OwnPerson = new Person();
        g_NetClient = client.get();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        ResetUnhandledCounts();
        ClearLastLoginNotice();
        UseServerList(server.Port());
    }
    void TearDown() override {
        client->Disconnect();
        DeleteLoginScreens();
        ReleaseInputFocus();
        g_NetClient = nullptr;
        client.reset();
        delete OwnPerson;
        OwnPerson = nullptr;
        // The persons the server's records placed go with the test, not with whichever
        // test runs next (a run that ends here would leak them).
        ClearPersonTable();
        delete g_WinGame;
        g_WinGame = nullptr;
        screen = nullptr;
        delete g_HeroData;
        g_HeroData = nullptr;
        g_ClientConfig = saved;
        g_Session = NetSession();
        SetClientVersionString(nullptr);
        SetLaunchArgument("");
        NetStopFlag.store(0);
        WaitForPingDrivers(3000);
    }

    // A list with one server on the port (and one under maintenance); the start screens
    // are made again from it, the server list shown.
    void UseServerList(int port) {
        DeleteLoginScreens();
        dir.Write("server.lst", "[Test]\n127.0.0.1\nLocal 127.0.0.1 " + std::to_string(port) +
                                    " 0 1\nDown 127.0.0.1 1 0 0\n[END]\n");
        InstallLoginScreens();
        for (auto s : {StartScreens::kServerList, StartScreens::kLogin, StartScreens::kNewCharacter,
                       StartScreens::kStaffNotice})
            CreateLoginScreen(s);
        g_LoginScreens.server->Show(true);
    }
    // Runs the frame's receive step until check holds.
    template <class Check>
    bool Pump(Check check, int timeoutMs = 30000) {
        return WaitUntil(
            [&] {
                ReceiveNetworkMessages(*client, RouteServerMessage, PassReplacedServerMessage);
                return check();
            },
            timeoutMs);
    }
    // The server's bulletin, which comes with the demo's entry, closed as its OK button
    // closes it: while it is shown it keeps every key.
    void CloseBulletin() {
        ASSERT_TRUE(Pump([&] {
            OnLineMsgWnd* b = g_WinGame->windows.Find<OnLineMsgWnd>();
            return b != nullptr && b->IsVisible();
        })) << server.Log();
        g_WinGame->windows.Find<OnLineMsgWnd>()->Close();
    }
    // Runs the frame's receive step until the server's log holds the text.
    bool WaitEvent(const std::string& text) {
        return Pump([&] { return server.Log().find(text) != std::string::npos; });
    }
    CursorMode PointerMode() const { return g_WinGame->cursor.Mode(); }
    bool SelectionShown() const { return g_LoginScreens.selPerson && g_LoginScreens.selPerson->IsVisible(); }
    // The game screen's notice box, where the program shows its notices.
    bool NoticeShown() const { return g_WinGame->chat.notice->IsShown(); }
    std::string NoticeText() const { return g_WinGame->chat.notice->text; }
    std::string LastLine() const {
        auto lines = server.ClientLines();
        return lines.empty() ? std::string() : lines.back();
    }
    bool ServerGot(const std::string& line) const {
        for (const std::string& l : server.ClientLines())
            if (l == line) return true;
        return false;
    }
    // Takes the list's server and logs in from the login window.
    void LogIn(const char* account, const char* password) {
        g_LoginScreens.server->Enter();
        ASSERT_TRUE(g_LoginScreens.login->IsVisible());
        g_LoginScreens.login->accountField->SetText(account);
        g_LoginScreens.login->passwordField->SetText(password);
        g_LoginScreens.login->Submit();
        EXPECT_EQ(PointerMode(), Cursor::kWaitingMode);
    }
    // Logs in as "demo" and waits for its character selection: the session is open.
    void OpenSession() {
        LogIn("demo", "demo123");
        ASSERT_TRUE(Pump([&] { return SelectionShown() && g_LoginScreens.selPerson->SlotFilled(1); }))
            << server.Log();
    }

    TestServer server;
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    std::unique_ptr<NetClient> client = std::make_unique<NetClient>(std::string());
    ClientConfig saved;
    // The program's game screen (g_WinGame), deleted by the teardown.
    GameScreen* screen = nullptr;
};
