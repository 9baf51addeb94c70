#pragma once
#include "core/shellscreens.h"
#include "screens/gamescreenlink.h"
#include "wnd/helplink.h"
#include "wnd/tradeloglink.h"

// The application object's side of what the lower libraries ask of it.
class AppShellLinks final : public ShellLink {
public:
    // ShellLink.
    void UpdateTitle() override;
    void PostQuit() override;
    int LaunchMode() override;
    bool IsFullScreen() override;
    void ApplyScreenMode(bool fullScreen) override;
    void ResetViewOrigin() override;
    void PlaceGameView() override;
};

// The help buttons of the windows: the game screen's help window.
class AppHelpLinks final : public HelpLink {
public:
    void OpenHelpPage(std::string_view name, std::string_view title) override;
};

// The stall's trade-log button: the game screen's system message window on its trade tab.
class AppTradeLogLink final : public TradeLogLink {
public:
    void OpenTradeLog() override;
};

// The start screens' and quit dialog's game screen: the program's one, while it exists.
class AppGameScreenLink final : public GameScreenLink {
public:
    bool Exists() override;
    WinGame* Game() override;
    Cursor* GameCursor() override;
    SettingWnd* Settings() override;
    bool StaysBehindQuitDialog(const GameWindowBase* window) override;
    int ChatChannel() override;
    void Hide() override;
    AnswerWnd* FindAnswer() override;
    AnswerWnd* MakeAnswer() override;
    TalkWnd* FindTalk() override;
    TalkWnd* MakeTalk() override;
};

// Makes one implementation of every interface the libraries own and connects them all.
// Called once by the entry point before any library is used.
void ConnectClientLibraries();
