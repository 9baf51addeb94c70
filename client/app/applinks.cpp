/*
 * Answers what the lower libraries ask of the application and the game screen by passing each call
 * on through g_App, g_GameScreen or g_WinGame. ConnectClientLibraries hands one object of each
 * class to the libraries, whose calls then arrive through the base interfaces. The objects hold no
 * state of their own: the global is tested at each call, and while it is null a query returns a
 * neutral value and a command does nothing.
 */
#include "app/applinks.h"

#include "app/clientapp.h"
#include "core/globals.h"
#include "game/settingwnd.h"
#include "gamescreen/gamescreen.h"
#include "screens/loginscreens.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/talkwnd.h"
#include "wnd/social/sysmsgwnd.h"

// A declaration is enough here, as these types serve only as keys for WindowClassIdOf.
class LotteryWnd;
class OthersWnd;
class PetCmdWnd;

void AppShellLinks::UpdateTitle() {
    if (g_App != nullptr) g_App->UpdateTitle();
}

void AppShellLinks::PostQuit() {
    if (g_App != nullptr) g_App->PostQuitMessage(0);
}

int AppShellLinks::LaunchMode() { return g_App != nullptr ? g_App->LaunchMode : 0; }

bool AppShellLinks::IsFullScreen() { return g_App != nullptr && !g_App->windowed; }

void AppShellLinks::ApplyScreenMode(bool fullScreen) {
    if (g_App == nullptr) return;
    // The application keeps the opposite sense, windowed, and its ApplyScreenMode reads it, so it
    // is set before the call.
    g_App->windowed = fullScreen ? 0 : 1;
    g_App->ApplyScreenMode();
}

void AppShellLinks::ResetViewOrigin() {
    if (g_App == nullptr) return;
    g_App->viewX = g_App->viewY = 0;
    // The previous position is set with the current one, so this jump leaves no difference between
    // them.
    g_App->prevViewX = g_App->prevViewY = 0;
    g_App->CurrentCanvas()->MoveTo(0, 0);
}

void AppShellLinks::PlaceGameView() {
    if (g_App == nullptr) return;
    g_App->viewX = g_App->prevViewX = ClientApp::kViewMarginX;
    g_App->viewY = g_App->prevViewY = ClientApp::kViewMarginY;
    g_App->CurrentCanvas()->MoveTo(g_App->viewX, g_App->viewY);
}

void AppHelpLinks::OpenHelpPage(std::string_view name, std::string_view title) {
    if (g_GameScreen == nullptr) return;
    HelpWnd& help = g_GameScreen->windows.Get<HelpWnd>();
    help.OpenPage(name, title);
    help.Show(true);
}

void AppTradeLogLink::OpenTradeLog() {
    if (g_GameScreen == nullptr) return;
    SysMsgWnd& w = g_GameScreen->windows.Get<SysMsgWnd>();
    w.Show(true);
    w.SetCurrentTab(3);
}

bool AppGameScreenLink::Exists() { return g_WinGame != nullptr; }

WinGame* AppGameScreenLink::Game() { return g_WinGame; }

Cursor* AppGameScreenLink::GameCursor() { return g_WinGame != nullptr ? &g_WinGame->cursor : nullptr; }

SettingWnd* AppGameScreenLink::Settings() {
    return g_WinGame != nullptr ? &g_WinGame->windows.Get<SettingWnd>() : nullptr;
}

// Looked up by class key: their classes live in window libraries the application need not name.
bool AppGameScreenLink::StaysBehindQuitDialog(const GameWindowBase* window) {
    if (g_WinGame == nullptr) return false;
    for (WindowClassId id : {WindowClassIdOf<OthersWnd>(), WindowClassIdOf<PetCmdWnd>(), WindowClassIdOf<LotteryWnd>()})
        if (window == g_WinGame->windows.Find(id)) return true;
    return false;
}

int AppGameScreenLink::ChatChannel() { return g_WinGame != nullptr ? g_WinGame->chat.channel : -1; }

void AppGameScreenLink::Hide() {
    if (g_WinGame != nullptr) g_WinGame->Show(false);
}

// Find may give null when there is no such window. Get in MakeAnswer returns a reference, so null
// there means only that the game screen does not exist.
AnswerWnd* AppGameScreenLink::FindAnswer() {
    return g_WinGame != nullptr ? g_WinGame->windows.Find<AnswerWnd>() : nullptr;
}

AnswerWnd* AppGameScreenLink::MakeAnswer() {
    return g_WinGame != nullptr ? &g_WinGame->windows.Get<AnswerWnd>() : nullptr;
}

TalkWnd* AppGameScreenLink::FindTalk() { return g_WinGame != nullptr ? g_WinGame->windows.Find<TalkWnd>() : nullptr; }

TalkWnd* AppGameScreenLink::MakeTalk() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<TalkWnd>() : nullptr; }

void ConnectClientLibraries() {
    // The objects are static because the libraries call them long after this function has
    // returned.
    static AppShellLinks shell;
    ConnectShell(shell);
    static AppHelpLinks help;
    ConnectHelp(help);
    static AppTradeLogLink tradeLog;
    ConnectTradeLog(tradeLog);
    static AppGameScreenLink gameScreen;
    ConnectGameScreenLink(gameScreen);
}
