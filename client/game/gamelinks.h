#pragma once
#include "net/netlinks.h"

// The game screen's side of what the message handlers ask of it (GameLink). Every call
// acts on the process's game screen, g_WinGame; before it exists (and after it went) the
// calls do nothing and the queries answer as for a screen that is not shown.
class GameScreenLinks final : public GameLink {
public:
    // GameLink.
    bool GameShown() override;
    void ShowGame(bool on) override;
    void ResetGameScreen() override;
    void ClearChatLog() override;
    void ClearPointerState() override;
    void AddChatLog(const char* line, int32_t sender) override;
    void SetWaitingCursor() override;
    void CancelCursorMode() override;
    void EnterGame() override;
    void UpdateSeasonalEffect() override;
    void SetSystemNotice(const char* text) override;
    void SetAnnouncement(const char* text) override;
    void AddSecondTextDisplay(const char* text) override;
    void AddBanner(const char* text) override;
    void QueueBroadcast(const char* text) override;
    void RefreshHpBar() override;
    void RefreshMpBar(bool whole) override;
    void RefreshExpBar() override;
    void MaskChatText(char* text) override;
    void SetSettingToggle(int toggle, int value) override;
    bool IsChannelOff(int channel) override;
    void RenameBagItem(int32_t itemId, const uint8_t nameRecord[31]) override;
    void LoadEmoteTable() override;
    void WorldMapMessage(const uint8_t* payload, size_t size) override;
    void DakMapMessage(const uint8_t* payload, size_t size) override;
    void ShowServerDialog(const uint8_t* record, size_t size) override;
};
