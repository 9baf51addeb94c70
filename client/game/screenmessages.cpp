#include "game/screenmessages.h"

#include <cstring>

#include "core/logprintf.h"
#include "core/wordfilter.h"
#include "game/dakmap.h"
#include "game/followpath.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "game/worldmapwnd.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/linktag.h"
#include "ui/messagewnd.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"

namespace {

// The part of a bar's full width that current / maximum fills (all of it from maximum on).
int BarWidth(int full, int64_t current, int64_t maximum) {
    if (current > maximum) return full;
    return static_cast<int>(full * current / maximum);
}

}  // namespace

bool GameScreenShown() { return g_WinGame != nullptr && g_WinGame->IsVisible(); }

void ShowGameScreen(bool on) {
    if (g_WinGame != nullptr) g_WinGame->Show(on);
}

void ResetGameScreenAfterLoss() {
    if (g_WinGame != nullptr) g_WinGame->ResetGameScreen();
}

void ClearGameChatLog() {
    if (g_WinGame != nullptr) g_WinGame->chatLog->Clear();
}

void ClearGameScreenPointers() { g_GameScreenPointers = {}; }

void AddChatLogMessage(const char* line, int32_t sender) {
    if (g_WinGame != nullptr && line != nullptr) g_WinGame->chatLog->AddMessage(line, sender);
}

void AddWhisperPartner(const char* name, int32_t playerId) {
    if (g_WinGame != nullptr && name != nullptr && playerId != 0) g_WinGame->AddWhisperPartner(name, playerId);
}

void ShowWaitingCursor() {
    if (g_WinGame == nullptr) return;
    g_WinGame->cursor.SetMode(CursorMode::kWaitingStart);
}

void CancelGameCursorMode() {
    if (g_WinGame != nullptr) g_WinGame->cursor.CancelMode();
}

void EnterGameScreen() {
    if (g_WinGame == nullptr) return;
    WinGame& game = *g_WinGame;
    if (game.startTime == 0) game.startTime = timeGetTime();
    ProgressLog("game set active");
    game.Show(true);
    ReleaseInputFocus();
    game.OpenChatLine(true);
    game.chatEdit->focus = 1;
    // The end of the waiting pointer plays once, then the normal pointer follows.
    game.cursor.SetMode(CursorMode::kWaitingEnd);
}

void UpdateGameSeason() {
    if (g_WinGame != nullptr) g_WinGame->UpdateSeasonalEffect();
}

void WorldMapFollowsMapChange() {
    if (g_WinGame == nullptr || g_HeroData == nullptr) return;
    WorldMapWnd* world = g_WinGame->windows.Find<WorldMapWnd>();
    if (world == nullptr) return;
    world->SelectCurrentRegion();
    world->SelectMap(g_HeroData->mapNumber);
}

void CarryGameRouteOn() {
    if (g_WinGame != nullptr && g_WinGame->navigation) g_WinGame->navigation->CarryRouteOn();
}

void SetScreenSystemNotice(const char* text) {
    if (g_WinGame != nullptr) CopyField(g_WinGame->pendingSystemText, sizeof g_WinGame->pendingSystemText, text);
}

void SetScreenAnnouncement(const char* text) {
    if (g_WinGame != nullptr) CopyField(g_WinGame->serverNoticeText, sizeof g_WinGame->serverNoticeText, text);
}

void AddSecondDisplayText(const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->chatLog->AddMessage(text, 0);
}

void AddChatBanner(const char* text) {
    if (g_WinGame != nullptr) g_WinGame->AddBanner(1, 255, timeGetTime(), text);
}

void QueueMarqueeBroadcast(const char* text) {
    if (g_WinGame != nullptr) g_WinGame->marquee.Queue(text);
}

void RefreshHpBar() {
    if (g_WinGame == nullptr || g_HeroData == nullptr || g_HeroData->maxHp <= 0) return;
    WinGame& game = *g_WinGame;
    game.SetBarWidth(WinGame::kHpBar, BarWidth(game.barFullWidth[WinGame::kHpBar], g_HeroData->hp, g_HeroData->maxHp));
}

void RefreshMpBar(bool whole) {
    if (g_WinGame == nullptr || g_HeroData == nullptr) return;
    WinGame& game = *g_WinGame;
    const int full = game.barFullWidth[WinGame::kMpBar];
    if (whole) {
        game.SetBarWidth(WinGame::kMpBar, full);
        return;
    }
    if (g_HeroData->maxMp <= 0) return;
    game.SetBarWidth(WinGame::kMpBar, BarWidth(full, g_HeroData->mp, g_HeroData->maxMp));
}

void RefreshExpBar() {
    if (g_WinGame == nullptr || g_HeroData == nullptr) return;
    WinGame& game = *g_WinGame;
    const int full = game.barFullWidth[WinGame::kExpBar];
    const int64_t e = g_HeroData->experience;
    const int64_t m = g_HeroData->experienceToNext > 0 ? g_HeroData->experienceToNext : 1;
    int width;
    if (e >= m) {
        width = full;
    } else if (e <= 99999) {
        width = static_cast<int>(full * e / m);
    } else {
        // Large values are compared in hundreds so that the product stays small.
        int64_t m100 = m / 100;
        width = m100 > 0 ? static_cast<int>(full * (e / 100) / m100) : full;
    }
    game.SetBarWidth(WinGame::kExpBar, width);
}

void MaskChatText(char* text) {
    if (g_WinGame != nullptr && g_WinGame->chatFilter && text != nullptr) g_WinGame->chatFilter->Mask(text);
}

void SetSettingToggle(int toggle, int value) {
    if (g_WinGame == nullptr) return;
    // The dialog's box follows the server's report as well.
    if (SettingWnd* w = g_WinGame->windows.Find<SettingWnd>()) w->SetToggle(toggle, value);
    else g_WinGame->settings.SetToggle(toggle, value);
}

bool IsChatChannelOff(int channel) {
    return g_WinGame != nullptr && g_WinGame->settings.IsChannelOff(channel);
}

void LoadEmoteTable() {
    if (g_WinGame == nullptr || g_WinGame->emotesLoaded) return;
    g_WinGame->emotesLoaded = true;
    g_WinGame->emotes->Load();
}

void WorldMapMessage() {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<WorldMapWnd>();
}

void DakMapMessage(std::string_view text) {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<DakMap>().OnServerData(text);
}

void ShowServerDialog(std::string_view dialog) {
    if (g_WinGame == nullptr) return;
    g_WinGame->windows.Get<MessageWnd>().OnServerDialog(dialog);
}
