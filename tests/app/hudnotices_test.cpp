// The demo's HUD notices with the program's own wiring against the test server: the team
// request at the end of hud.script (message 84 of the type alone) nudges the team button
// until P answers it; the mail notice (77 of the type alone) shows the blinking mail
// button, whose press asks for the mail and takes it away; a later notice, with the mail
// fetched, shows nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/serverfixture.h"
#include "core/globals.h"
#include "game/hudbuttons.h"
#include "ui/inputfocus.h"

namespace {

// The demo flow with hud.script's lines in its place (pauses left out) and nothing else played.
std::string HudNoticesFlowScript() {
    std::string script = LoginScript();
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/hud.script");
    std::string joined, line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("pause", 0) == 0) continue;
        joined += (joined.empty() ? "" : " ; ") + line;
    }
    const std::string play = "play hud.script";
    for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + joined.size()))
        script.replace(at, play.size(), joined);
    return WithoutPlays(script);
}

class HudNotices : public ProgramWithServer {
protected:
    HudNotices() : ProgramWithServer(HudNoticesFlowScript()) {}
};

}  // namespace

TEST_F(HudNotices, TheDemosTeamRequestAndMailNoticeDriveTheirButtons) {
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    PendingDialogFlag = 0;
    g_LoginScreens.selPerson->SelectSlot(0);
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return server.Log().find("E hud mail notice") != std::string::npos; })) << server.Log();
    ASSERT_TRUE(Pump([&] { return PendingDialogFlag == 1 && screen->mail.flag == 1; })) << server.Log();
    EXPECT_TRUE(screen->hudButtons->SecondaryShown(HudButtons::kMail));
    EXPECT_EQ(UnhandledCount("ShowIncomingMail"), 0);

    SetChatLineFocus(false);
    screen->OnChar('p', 0);
    EXPECT_EQ(PendingDialogFlag, 0);

    screen->OnHudMailButton();
    ASSERT_TRUE(server.WaitLog("C mail")) << server.Log();
    EXPECT_EQ(screen->mail.flag, 0);
    EXPECT_FALSE(screen->hudButtons->SecondaryShown(HudButtons::kMail));

    // The mail was asked for: another bare notice leaves the button away.
    uint8_t notice[] = {2, 77, 0};
    RouteServerMessage(notice, sizeof notice);
    EXPECT_EQ(screen->mail.flag, 0);
}
