#pragma once
#include "game/panelrequests.h"

class WinGame;

// The game screen's answers to its own library's windows, over its members (a bare game
// screen, as tests and benchmarks make it, answers them too).
class WinGamePanels final : public PanelRequests {
public:
    explicit WinGamePanels(WinGame& game) : game_(game) {}
    WinGamePanels(const WinGamePanels&) = delete;
    WinGamePanels& operator=(const WinGamePanels&) = delete;

    ChatLogBox* ChatLog() override;
    bool ChatLocked() override;
    void SetChatLocked(bool locked) override;
    int ChatPanelMode() override;
    void SetChatPanelSize(int mode, int top) override;
    bool WhisperTargetFocused() override;
    void SetInterfaceHidden(bool hidden) override;
    bool NewSystemMessage() override;
    WorldMap& Navigation() override;
    const TeamRoster& Roster() override;
    int32_t OwnPlayerNumber() override;
    void HoldLeftWalk(bool hold) override;
    void NavigateTo(int mapId, int x, int y) override;
    void BindShortcutKey(int key, const char* text) override;
    GameSettings& Settings() override;
    bool CastingBarShown() override;

private:
    WinGame& game_;
};
