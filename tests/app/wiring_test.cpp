// What the lower libraries hand up reaches the program's real objects, connected as
// WinMain connects them, with a live session on the scripted test server: the toolkit's
// commands go to the server, the network's notices to the game screen's box, and the
// own person decides the walk timer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "app/serverfixture.h"
#include "engine/wcanvas.h"
#include "game/mapclick.h"
#include "net/sendcommand.h"
#include "platform/clock.h"
#include "ui/messagewnd.h"
#include "ui/tooltip.h"

namespace fs = std::filesystem;

namespace {

// A loopback port that nothing listens on: bound once, then closed.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class ProgramWiring : public ProgramWithServer {
protected:
    void TearDown() override {
        SetCurrentBranding(FirstBranding());
        ProgramWithServer::TearDown();
    }
    // The lines the client sent so far, once the marker line has arrived after them (the
    // server logs one connection's lines in order).
    std::vector<std::string> LinesUpToMarker(const char* marker) {
        std::string line = std::string(marker) + "\r\n";
        SendCommand(line.data(), static_cast<int>(line.size()));
        EXPECT_TRUE(server.WaitLog("C " + std::string(marker)));
        return server.ClientLines();
    }
};

TEST_F(ProgramWiring, MessageBoxOkSendsItsCommandToTheServer) {
    if (!fs::exists(fs::path(ZV_GAME_DIR) / "menu/messagewnd.dat")) GTEST_SKIP() << "no sample game";
    OpenSession();
    // The sample game's art: the box's buttons get their pictures and sizes.
    fs::copy(fs::path(ZV_GAME_DIR) / "menu", dir.path() / "menu",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    MessageWnd box(nullptr, 0, 0, 0, 0);
    // Message 89's dialog text: the body, then LF ESC code and two unread bytes before
    // each command (1 OK, 2 Cancel).
    const std::string dialog = std::string("加入帮会？") + "\n\x1b\x01" "xx" "guild join 7" +
                               "\n\x1b\x02" "xx" "guild refuse 7";
    box.OnServerDialog(dialog);
    ASSERT_TRUE(box.IsVisible());
    ImageButton& ok = *box.okButton;
    ASSERT_GT(ok.rect.width, 2);
    ASSERT_GT(ok.rect.height, 2);
    const PackedPoint onOk = MakePackedPoint(box.x + ok.rect.x + ok.rect.width / 2, box.y + ok.rect.y + ok.rect.height / 2);
    EXPECT_EQ(box.OnLButtonDown(0, onOk), 1);
    box.OnLButtonUp(0, onOk);
    EXPECT_FALSE(box.IsVisible());
    LinesUpToMarker("marker");
    EXPECT_TRUE(ServerGot("guild join 7"));
    EXPECT_FALSE(ServerGot("guild refuse 7"));
}

// A bag item's hint with the equipped item's description slot, as the item windows give it.
struct EquippedItemHint : TooltipSource {
    TooltipAnswer TooltipFor(int, TooltipContent* out) override {
        out->drawer = TooltipDrawer::TextBox;
        out->text = "青铜剑";
        out->equipped = slot;
        out->equipPosition = 3;
        return TooltipAnswer::Show;
    }
    char slot[500] = {};
};

TEST_F(ProgramWiring, HoveredItemAsksTheServerForTheEquippedDescription) {
    OpenSession();
    EquippedItemHint hint;
    TooltipBox& tooltip = *g_WinGame->tooltip;
    tooltip.SetHoverOwner(&hint);
    WCanvas canvas(800, 600);
    tooltip.Draw(&canvas);
    tooltip.SetHoverOwner(nullptr);
    // The slot waits for the answer: nothing is shown for it meanwhile.
    EXPECT_EQ(hint.slot[0], 'X');
    EXPECT_FALSE(TooltipDescriptionPresent(hint.slot));
    ASSERT_TRUE(server.WaitLog("C desc 3"));
    EXPECT_EQ(LastLine(), "desc 3");
}

TEST_F(ProgramWiring, RefusedConnectionShowsItsNoticeAndFreesTheLogin) {
    const int port = ClosedPort();
    ASSERT_GT(port, 0);
    UseServerList(port);
    LogIn("demo", "demo123");
    ASSERT_TRUE(Pump([&] { return NoticeShown(); }));
    EXPECT_EQ(NoticeText(), "连接错误");
    EXPECT_EQ(NetStopFlag.load(), 1);
    EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
    EXPECT_TRUE(g_LoginScreens.login->IsVisible());
    EXPECT_EQ(g_LoginScreens.login->loginButton->state, kButtonNormal);
    EXPECT_FALSE(SelectionShown());
}

TEST_F(ProgramWiring, OwnMountAndModelDecideTheWalkTimer) {
    OpenSession();
    g_ClientConfig.local_action = 1;
    struct Case {
        const Branding& branding;
        int32_t mount, model;
        uint32_t wait;
    };
    const Case cases[] = {
        {FirstBranding(), 6, 10003, 440},   // mount 6 or more: fast
        {FirstBranding(), 9, 10002, 440},
        {FirstBranding(), 5, 10002, 870},   // on foot, the two light models
        {FirstBranding(), 0, 11002, 870},
        {FirstBranding(), 5, 10003, 902},
        {SecondBranding(), 6, 10003, 440},  // exactly 6 only
        {SecondBranding(), 7, 10002, 870},
        {SecondBranding(), 9, 10004, 902},
    };
    TestClock clock(50000);
    std::string lastLine;
    for (const Case& c : cases) {
        SetCurrentBranding(c.branding);
        OwnPerson->mount = c.mount;
        OwnPerson->cloth = c.model;
        clock.Advance(1000);
        SendWalk(1, 2, "3", OwnWalkPace());
        EXPECT_EQ(g_Session.walkTimer, clock.Now() + c.wait)
            << c.branding.programName << " mount " << c.mount << " model " << c.model;
        lastLine = "go2 1,2 3 " + std::to_string(g_Session.actionClock);
    }
    // The walk lines reach the server stamped with the action clock.
    auto lines = LinesUpToMarker("marker");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("go2 1,2 3 ", 0) == 0; }),
              static_cast<long>(std::size(cases)));
    EXPECT_TRUE(ServerGot(lastLine));
}

}  // namespace
