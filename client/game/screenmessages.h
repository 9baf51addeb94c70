#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

class WinGame;

// What the server's messages and the start screens change on the game screen they are
// given. Before the screen exists (and after it went) they are given none: the calls do
// nothing and the queries answer as for a screen that is not shown. Texts arrive
// display-converted unless a call says otherwise.

bool GameScreenShown(WinGame* game);
void ShowGameScreen(WinGame* game, bool on);
// After a lost connection: chat displays, cursor mode, banners and screen texts are
// emptied and every window hides.
void ResetGameScreenAfterLoss(WinGame* game);
void ClearGameChatLog(WinGame* game);
// The highlighted person and the drag state of the screen are forgotten (with or
// without a screen).
void ClearGameScreenPointers();
// A line in the chat log (sender 0: not from a player).
void AddChatLogMessage(WinGame* game, const char* line, int32_t sender);
// A whisper arrived from this partner: the newest entry of the ring Up and Down browse.
void AddWhisperPartner(WinGame* game, const char* name, int32_t playerId);
// The waiting cursor of a login step, and leaving the cursor's mode.
void ShowWaitingCursor(WinGame* game);
void CancelGameCursorMode(WinGame* game);
// The own person entered the world: the screen shows with the chat line taking the
// keys, and the waiting pointer plays its end.
void EnterGameScreen(WinGame* screen);
// The hero entered a map: the winter scene of map 104 is made in its season.
void UpdateGameSeason(WinGame* game);
// The hero entered a map: the screen's route of maps, while it navigates, goes on from it.
void CarryGameRouteOn(WinGame* game);
// The hero entered a map: the world map, once made, takes the hero's region and shows
// the new map in its map view.
void WorldMapFollowsMapChange(WinGame* game);

// The screen's texts: message 34 joins the chat log with the next frame, message 39 is
// drawn at the top right. The screen has no second text display: message 93 goes to the
// chat log at once, as a line not from a player.
void SetScreenSystemNotice(WinGame* game, const char* text);
void SetScreenAnnouncement(WinGame* game, const char* text);
void AddSecondDisplayText(WinGame* game, const char* text);
// Chat channel 17: a banner arriving now (raw GBK).
void AddChatBanner(WinGame* game, const char* text);
// Message 163: a broadcast text for the scrolling marquee (raw GBK).
void QueueMarqueeBroadcast(WinGame* game, const char* text);
// The HP, MP and experience bars follow g_HeroData; the MP bar shows full when whole.
void RefreshHpBar(WinGame* screen);
void RefreshMpBar(WinGame* screen, bool whole);
void RefreshExpBar(WinGame* screen);
// The screen's chat list masks a received chat text in place (raw GBK).
void MaskChatText(WinGame* game, char* text);

// The settings the server reports (toggle rows of the settings window), and what the
// chat handler asks of them.
void SetSettingToggle(WinGame* game, int toggle, int value);
bool IsChatChannelOff(WinGame* game, int channel);
// The emote table, loaded once a login key arrives.
void LoadEmoteTable(WinGame* game);
// Message 137 (the world map exists from then on) and message 165 sub-type 4 (the dak
// map opens with the command prefix that starts its text).
void WorldMapMessage(WinGame* game);
void DakMapMessage(WinGame* game, std::string_view text);
// Message 89: the message box (made when missing) takes the dialog text (the question,
// then the OK and Cancel commands).
void ShowServerDialog(WinGame* game, std::string_view dialog);
