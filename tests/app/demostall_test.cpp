// The demo's own stall with the program's own wiring against the test server's scripts: the
// stall's name the server keeps reaches the stall window at login (attribute 80), and the
// stall opened with "store" puts a named sign over the hero.
#include <gtest/gtest.h>

#include <string>

#include "app/serverfixture.h"
#include "support/demoscript.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "gamescreen/gamescreen.h"
#include "ui/inputfocus.h"
#include "wnd/trade/stallwnd.h"
#include "world/person.h"

namespace {

// The demo flow with the bag's and the stall's scripts in place of their "play".
std::string DemoStallDemoScript() {
    std::string script = ReadServerScript("login.script");
    const std::pair<std::string, std::string> plays[] = {{"play bag.script", JoinedServerScript("bag.script")},
                                                         {"play stall.script", JoinedServerScript("stall.script")}};
    for (const auto& [play, with] : plays)
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + with.size()))
            script.replace(at, play.size(), with);
    return WithoutPlays(script);
}

class DemoStall : public ProgramWithServer {
protected:
    DemoStall() : ProgramWithServer(DemoStallDemoScript()) {}
};

}  // namespace

TEST_F(DemoStall, TheKeptNameArrivesAtLoginAndTheOpenedStallsSignCarriesIt) {
    OpenSession();
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && g_WinGame->windows.Find<StallWnd>() != nullptr; }))
        << "attribute 80 creates the stall window with its name\n"
        << server.Log();
    EXPECT_STREQ(g_WinGame->windows.Find<StallWnd>()->Name(), "杂货铺");
    EXPECT_FALSE(g_WinGame->windows.Find<StallWnd>()->IsVisible());

    SendOpenStall();
    ASSERT_TRUE(Pump([&] { return g_WinGame->windows.Get<StallWnd>().IsVisible(); })) << server.Log();
    ASSERT_NE(OwnPerson, nullptr);
    EXPECT_EQ(OwnPerson->shopflag, 1);
    EXPECT_TRUE(Pump([&] { return std::string(OwnPerson->shopname) == "杂货铺"; })) << OwnPerson->shopname;
}
