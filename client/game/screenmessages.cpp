/*
 * Applies changes to the game screen that a caller hands over as a pointer. Functions taking that
 * pointer test it first, so a call without a screen ends there and a query answers false. Values
 * for the bars come from g_HeroData, pass through BarWidth or the experience formula, and end in
 * SetBarWidth. Windows are reached in two ways: Find may give none and leaves it so, while Get is
 * used where the window has to exist afterwards.
 */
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
    // The caller makes sure that maximum is above 0, since the next line divides by it. With full
    // 120, current 50 and maximum 200 the width is 6000 / 200 = 30; the product is formed in 64
    // bits.
    if (current > maximum) return full;
    return static_cast<int>(full * current / maximum);
}

}  // namespace

bool GameScreenShown(WinGame* game) { return game != nullptr && game->IsVisible(); }

void ShowGameScreen(WinGame* game, bool on) {
    if (game != nullptr) game->Show(on);
}

void ResetGameScreenAfterLoss(WinGame* game) {
    if (game != nullptr) game->ResetGameScreen();
}

void ClearGameChatLog(WinGame* game) {
    if (game != nullptr) game->chat.log->Clear();
}

void ClearGameScreenPointers() { g_GameScreenPointers = {}; }

void AddChatLogMessage(WinGame* game, const char* line, int32_t sender) {
    if (game != nullptr && line != nullptr) game->chat.log->AddMessage(line, sender);
}

void AddWhisperPartner(WinGame* game, const char* name, int32_t playerId) {
    // An id of 0 stands for no player, so such a name never becomes a partner to answer.
    if (game != nullptr && name != nullptr && playerId != 0) game->chat.AddWhisperPartner(name, playerId);
}

void ShowWaitingCursor(WinGame* game) {
    if (game == nullptr) return;
    game->cursor.SetMode(CursorMode::kWaitingStart);
}

void CancelGameCursorMode(WinGame* game) {
    if (game != nullptr) game->cursor.CancelMode();
}

void EnterGameScreen(WinGame* screen) {
    if (screen == nullptr) return;
    WinGame& game = *screen;
    // Only the first entry sets the start time; 0 means not set yet, and entering again keeps the
    // old value.
    if (game.startTime == 0) game.startTime = timeGetTime();
    ProgressLog("game set active");
    game.Show(true);
    // The old focus is released before the chat line opens and its edit field is given the focus.
    ReleaseInputFocus();
    game.OpenChatLine(true);
    game.chat.edit->focus = 1;
    // The end of the waiting pointer plays once, then the normal pointer follows.
    game.cursor.SetMode(CursorMode::kWaitingEnd);
}

void UpdateGameSeason(WinGame* game) {
    if (game != nullptr) game->UpdateSeasonalEffect();
}

void WorldMapFollowsMapChange(WinGame* game) {
    if (game == nullptr || g_HeroData == nullptr) return;
    // Find is used and not Get, so a map change does not create the world map for a player who has
    // none yet.
    WorldMapWnd* world = game->windows.Find<WorldMapWnd>();
    if (world == nullptr) return;
    // The region is chosen before the map, so that the hero's new map is the last selection made.
    world->SelectCurrentRegion();
    world->SelectMap(g_HeroData->mapNumber);
}

void CarryGameRouteOn(WinGame* game) {
    if (game != nullptr && game->navigation) game->navigation->CarryRouteOn();
}

void SetScreenSystemNotice(WinGame* game, const char* text) {
    // The field's size goes along with the text, so the copy is bounded by the field and not by
    // the message.
    if (game != nullptr) CopyField(game->chat.pendingSystemText, sizeof game->chat.pendingSystemText, text);
}

void SetScreenAnnouncement(WinGame* game, const char* text) {
    if (game != nullptr) CopyField(game->hudState.serverNoticeText, sizeof game->hudState.serverNoticeText, text);
}

void AddSecondDisplayText(WinGame* game, const char* text) {
    if (game != nullptr && text != nullptr) game->chat.log->AddMessage(text, 0);
}

void AddChatBanner(WinGame* game, const char* text) {
    if (game != nullptr) game->AddBanner(1, 255, timeGetTime(), text);
}

void QueueMarqueeBroadcast(WinGame* game, const char* text) {
    if (game != nullptr) game->marquee.Queue(text);
}

void RefreshHpBar(WinGame* screen) {
    // BarWidth divides by maxHp. Without a positive maximum the bar keeps the width it had.
    if (screen == nullptr || g_HeroData == nullptr || g_HeroData->maxHp <= 0) return;
    WinGame& game = *screen;
    game.SetBarWidth(WinGame::kHpBar, BarWidth(game.hudState.barFullWidth[WinGame::kHpBar], g_HeroData->hp, g_HeroData->maxHp));
}

void RefreshMpBar(WinGame* screen, bool whole) {
    if (screen == nullptr || g_HeroData == nullptr) return;
    WinGame& game = *screen;
    const int full = game.hudState.barFullWidth[WinGame::kMpBar];
    // This comes before the test of maxMp, so a bar asked for as whole is full even when the
    // maximum is 0.
    if (whole) {
        game.SetBarWidth(WinGame::kMpBar, full);
        return;
    }
    if (g_HeroData->maxMp <= 0) return;
    game.SetBarWidth(WinGame::kMpBar, BarWidth(full, g_HeroData->mp, g_HeroData->maxMp));
}

void RefreshExpBar(WinGame* screen) {
    if (screen == nullptr || g_HeroData == nullptr) return;
    WinGame& game = *screen;
    const int full = game.hudState.barFullWidth[WinGame::kExpBar];
    const int64_t e = g_HeroData->experience;
    // A need of 0 or below counts as 1, which keeps the divisions defined: experience 0 then shows
    // an empty bar, and 1 or more a full one.
    const int64_t m = g_HeroData->experienceToNext > 0 ? g_HeroData->experienceToNext : 1;
    int width;
    if (e >= m) {
        width = full;
    } else if (e <= 99999) {
        width = static_cast<int>(full * e / m);
    } else {
        // Large values are compared in hundreds so that the product stays small.
        int64_t m100 = m / 100;
        // With full 200, e 250000 and m 1000000 this gives 200 * 2500 / 10000 = 50, the same as
        // the exact formula; the last two digits of both values are dropped.
        width = m100 > 0 ? static_cast<int>(full * (e / 100) / m100) : full;
    }
    game.SetBarWidth(WinGame::kExpBar, width);
}

void MaskChatText(WinGame* game, char* text) {
    if (game != nullptr && game->chat.filter && text != nullptr) game->chat.filter->Mask(text);
}

// The window's own SetToggle stores the value in the applied settings and in its pending row, so
// one of the two branches is enough.
void SetSettingToggle(WinGame* game, int toggle, int value) {
    if (game == nullptr) return;
    // The dialog's box follows the server's report as well.
    if (SettingWnd* w = game->windows.Find<SettingWnd>()) w->SetToggle(toggle, value);
    else game->settings.SetToggle(toggle, value);
}

bool IsChatChannelOff(WinGame* game, int channel) {
    // Without a screen the channel counts as on.
    return game != nullptr && game->settings.IsChannelOff(channel);
}

void LoadEmoteTable(WinGame* game) {
    if (game == nullptr || game->emotesLoaded) return;
    // The flag is set before loading, so a load that fails is not tried again at the next call.
    game->emotesLoaded = true;
    game->emotes->Load();
}

void WorldMapMessage(WinGame* game) {
    if (game == nullptr) return;
    // The returned window is not needed; the call is made so that the window exists and
    // WorldMapFollowsMapChange finds it.
    game->windows.Get<WorldMapWnd>();
}

void DakMapMessage(WinGame* game, std::string_view text) {
    if (game == nullptr) return;
    game->windows.Get<DakMap>().OnServerData(text);
}

void ShowServerDialog(WinGame* game, std::string_view dialog) {
    if (game == nullptr) return;
    game->windows.Get<MessageWnd>().OnServerDialog(dialog);
}
