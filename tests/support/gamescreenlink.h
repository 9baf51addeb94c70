#pragma once
#include "core/globals.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "screens/gamescreenlink.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/talkwnd.h"

class LotteryWnd;
class OthersWnd;
class PetCmdWnd;

// The start screens' game screen in a test: the one the test put on g_WinGame, as the
// program's link answers with its own.
class TestGameScreenLink final : public GameScreenLink {
public:
    bool Exists() override { return g_WinGame != nullptr; }
    WinGame* Game() override { return g_WinGame; }
    Cursor* GameCursor() override { return g_WinGame != nullptr ? &g_WinGame->cursor : nullptr; }
    SettingWnd* Settings() override { return g_WinGame != nullptr ? &g_WinGame->windows.Get<SettingWnd>() : nullptr; }
    bool StaysBehindQuitDialog(const GameWindowBase* window) override {
        if (g_WinGame == nullptr) return false;
        for (WindowClassId id : {WindowClassIdOf<OthersWnd>(), WindowClassIdOf<PetCmdWnd>(), WindowClassIdOf<LotteryWnd>()})
            if (window == g_WinGame->windows.Find(id)) return true;
        return false;
    }
    int ChatChannel() override { return g_WinGame != nullptr ? g_WinGame->chat.channel : -1; }
    void Hide() override {
        if (g_WinGame != nullptr) g_WinGame->Show(false);
    }
    AnswerWnd* FindAnswer() override { return g_WinGame != nullptr ? g_WinGame->windows.Find<AnswerWnd>() : nullptr; }
    AnswerWnd* MakeAnswer() override { return g_WinGame != nullptr ? &g_WinGame->windows.Get<AnswerWnd>() : nullptr; }
    TalkWnd* FindTalk() override { return g_WinGame != nullptr ? g_WinGame->windows.Find<TalkWnd>() : nullptr; }
    TalkWnd* MakeTalk() override { return g_WinGame != nullptr ? &g_WinGame->windows.Get<TalkWnd>() : nullptr; }
};

// Connects the one stand-in of the test program.
inline void ConnectTestGameScreenLink() {
    static TestGameScreenLink link;
    ConnectGameScreenLink(link);
}
// A test program including this header has the stand-in connected from its start.
inline const bool kTestGameScreenLinkConnected = [] {
    ConnectTestGameScreenLink();
    return true;
}();
