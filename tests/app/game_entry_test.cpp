// Entering the game and losing the connection in it, with the program's own wiring
// against the test server's login flow: the own person's record makes the game screen
// take over from the start screens; a lost connection takes the player back to the
// server list with every window hidden and nothing of the world left filed; a second
// session reuses the same windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/serverfixture.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "gamescreen/windowclasses.h"
#include "model/teamroster.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "world/gamemap.h"
#include "wnd/guide/questwnd.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

class GameEntry : public ProgramWithServer {
protected:
    GameEntry() : ProgramWithServer(LoginScriptWithoutPlays()) {}
};

// The script's own person of the first slot: id 1001 on cell (100, 100) (the second
// slot's stands there too).
constexpr int32_t kOwnId = 1001;
constexpr int kOwnX = 100, kOwnY = 100;

bool GameEntryChatHolds(const std::string& text) {
    for (const ChatLogBox::Line& line : g_WinGame->chat.log->Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

bool OwnPersonFiled() {
    const GameMap::CellEntry* cell = g_GameMap->CellPersons(kOwnX, kOwnY);
    for (const GameMap::PersonNode* n = cell->list; n != nullptr; n = n->next)
        if (n->person == OwnPerson) return true;
    return cell->main == OwnPerson;
}

// Frames pass for the pointer: its start and end states play out.
void LetThePointerSettle() {
    for (int i = 0; i < 20 && ToInt(g_WinGame->cursor.Mode()) >= ToInt(CursorMode::kDeadSelfStart); ++i) {
        g_WinGame->cursor.Draw(nullptr, 0, 0);
    }
}

}  // namespace

TEST_F(GameEntry, EnterTheGameLoseTheConnectionAndEnterAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    g_LoginScreens.selPerson->SelectSlot(0);
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && GameEntryChatHolds("欢迎来到游戏世界"); })) << server.Log();
    WinGame& game = *g_WinGame;

    // The start screens are gone; the own person stands filed on its cell; the chat line
    // takes the keys; the waiting pointer has ended.
    EXPECT_EQ(g_LoginScreens.server, nullptr);
    EXPECT_EQ(g_LoginScreens.login, nullptr);
    EXPECT_EQ(g_LoginScreens.selPerson, nullptr);
    ASSERT_NE(OwnPerson, nullptr);
    EXPECT_EQ(OwnPerson->id, kOwnId);
    EXPECT_EQ(OwnPerson->x, kOwnX);
    EXPECT_STREQ(OwnPerson->charname, "小龙");
    EXPECT_TRUE(OwnPersonFiled());
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
    // The windows the screen made at once.
    EXPECT_NE(game.windows.Find<FriendWnd>(), nullptr);
    EXPECT_NE(game.windows.Find<ChatWnd>(), nullptr);
    EXPECT_NE(game.windows.Find<ShopWnd>(), nullptr);
    EXPECT_NE(game.windows.Find<SettingWnd>(), nullptr);
    EXPECT_NE(game.windows.Find<OthersWnd>(), nullptr);
    TeamRoster* roster = &game.roster;
    roster->memberId[0] = kOwnId;

    // Windows opened during play, and typed text in the chat line.
    std::vector<GameWindowBase*> opened;
    for (GameWindowBase* w : {static_cast<GameWindowBase*>(&game.windows.Get<TalkWnd>()),
                              static_cast<GameWindowBase*>(&game.windows.Get<ExchangeWnd>()),
                              static_cast<GameWindowBase*>(&game.windows.Get<FriendWnd>()),
                              static_cast<GameWindowBase*>(&game.windows.Get<QuestWnd>())}) {
        w->Show(true);
        EXPECT_TRUE(w->IsVisible());
        opened.push_back(w);
    }
    game.OnChar('h', 0);
    EXPECT_STREQ(game.chat.edit->text, "h");

    // The server goes away.
    ASSERT_TRUE(server.Command("close"));
    ASSERT_TRUE(Pump([&] { return g_LoginScreens.server != nullptr && g_LoginScreens.server->IsVisible(); }))
        << server.Log();
    EXPECT_FALSE(game.IsVisible());
    for (WindowClassId id : game.windows.MadeInOrder()) {
        GameWindowBase* w = game.windows.Find(id);
        if (w != game.windows.Find<OthersWnd>()) {
            EXPECT_FALSE(w->IsVisible()) << GameScreenWindowName(id);
        }
    }
    ASSERT_EQ(ActiveWindowStack().count, 1);
    EXPECT_EQ(ActiveWindowStack().entries[0], game.windows.Find<OthersWnd>());
    EXPECT_EQ(game.chat.log->Count(), 0u);
    EXPECT_EQ(roster->memberId[0], 0);
    EXPECT_EQ(OwnPerson->id, -1);
    EXPECT_FALSE(OwnPersonFiled());
    EXPECT_EQ(g_GameMap->CellPersons(kOwnX, kOwnY)->list, nullptr);
    EXPECT_NE(PointerMode(), Cursor::kWaitingMode);

    // A second session: the same windows, hidden until opened again.
    LetThePointerSettle();
    EXPECT_EQ(PointerMode(), CursorMode::kNormal);
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    g_LoginScreens.selPerson->SelectSlot(1);
    g_LoginScreens.selPerson->EnterGame();
    ASSERT_TRUE(Pump([&] { return g_WinGame->IsVisible() && GameEntryChatHolds("欢迎来到游戏世界，青青"); })) << server.Log();
    EXPECT_EQ(g_WinGame, &game);
    const WindowClassId again[] = {WindowClassIdOf<TalkWnd>(), WindowClassIdOf<ExchangeWnd>(),
                                   WindowClassIdOf<FriendWnd>(), WindowClassIdOf<QuestWnd>()};
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(game.windows.Find(again[i]), opened[i]) << GameScreenWindowName(again[i]);
        EXPECT_FALSE(opened[i]->IsVisible()) << GameScreenWindowName(again[i]);
    }
    // The second character this time.
    EXPECT_EQ(OwnPerson->id, 1002);
    EXPECT_STREQ(OwnPerson->charname, "青青");
    EXPECT_TRUE(OwnPersonFiled());
}
