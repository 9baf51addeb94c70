// The world map and the dak map with the program's own wiring against the test server's
// demo flow: message 137 makes the world map, the "D" key shows it; a chat line with the
// word the server matches opens the dak map, and a place click sends the prefix and the
// place back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/serverfixture.h"
#include "commands/gamecommands.h"
#include "game/dakmap.h"
#include "game/worldmapwnd.h"
#include "ui/chatlog.h"
#include "ui/tooltip.h"

namespace {

// The login flow with the world map's message in place of the played scripts (the
// fixture's server runs from a folder of its own).
std::string WorldMapFlowFlowScript() {
    std::string script = LoginScript();
    for (const char* play : {" ; play scene.script", " ; play bag.script", " ; play skills.script"}) {
        for (size_t at = script.find(play); at != std::string::npos; at = script.find(play))
            script.erase(at, std::strlen(play));
    }
    const std::string world = "play worldmap.script";
    for (size_t at = script.find(world); at != std::string::npos; at = script.find(world))
        script.replace(at, world.size(), "short 137 0 ; event world map");
    return script;
}

class WorldMapFlow : public ProgramWithServer {
protected:
    WorldMapFlow() : ProgramWithServer(WorldMapFlowFlowScript()) {}
};

bool WorldMapFlowChatHolds(const std::string& text) {
    for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(WorldMapFlow, TheServerMakesTheWorldMapAndOpensTheDakMap) {
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    g_LoginScreens.selPerson->SelectSlot(0);
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && WorldMapFlowChatHolds("欢迎来到游戏世界"); })) << server.Log();
    WinGame& game = *g_WinGame;

    // Message 137 reaches the world map, not the count of unhandled records.
    ASSERT_TRUE(Pump([&] { return game.windows.Find<WorldMapWnd>() != nullptr; })) << server.Log();
    EXPECT_EQ(UnhandledCount("WorldMap"), 0);
    WorldMapWnd& world = *game.windows.Find<WorldMapWnd>();
    EXPECT_FALSE(world.IsVisible());

    // With the chat line not taking the keys, "D" opens it and every event goes to it.
    SetChatLineFocus(false);
    game.OnChar('d', 0);
    ASSERT_TRUE(world.IsVisible());
    EXPECT_EQ(game.OnLButtonDown(1, MakePackedPoint(5, 5)), 1);
    // This folder has no world picture: the region view, which Esc closes.
    game.OnKey(27, 0);
    EXPECT_FALSE(world.IsVisible());
    EXPECT_TRUE(ChatLineHasFocus()) << "typing goes back to the chat line";
    // "M" opens it on the region view.
    SetChatLineFocus(false);
    game.OnChar('m', 0);
    EXPECT_TRUE(world.IsVisible());
    EXPECT_EQ(world.mapView, 0);
    game.OnChar('m', 0);
    EXPECT_FALSE(world.IsVisible());

    // The chat word opens the dak map with the server's prefix.
    SendCommandText("say 去驿站");
    ASSERT_TRUE(Pump([&] {
        DakMap* dak = game.windows.Find<DakMap>();
        return dak != nullptr && dak->IsVisible();
    })) << server.Log();
    DakMap& dak = *game.windows.Find<DakMap>();
    EXPECT_STREQ(dak.prefix, "dak go ");
    // Pointing at a place names it in the screen's tooltip, which the frame draws in front.
    game.OnMouseMove(0, MakePackedPoint(400, 460));
    EXPECT_STREQ(game.tooltip->text, "唐门");
    game.OnMouseMove(0, MakePackedPoint(150, 350));
    EXPECT_STREQ(game.tooltip->text, "");
    EXPECT_EQ(game.OnLButtonDown(1, MakePackedPoint(400, 460)), 1);
    ASSERT_TRUE(WaitEvent("E dak choice")) << server.Log();
    EXPECT_TRUE(ServerGot("dak go 唐门")) << server.Log();
    game.OnRButtonDown(0, MakePackedPoint(10, 10));
    EXPECT_FALSE(dak.IsVisible());
}
