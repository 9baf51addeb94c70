#pragma once
#include "wnd/social/socialrequests.h"

class WinGame;

// The player actions that open the game screen's chat line or chat window.
void WhisperTo(WinGame& screen, int32_t playerId);
void ChatWithPlayer(WinGame& screen, int32_t playerId, const char* name);

// The game screen's answers to the social windows: it finds the window asked for.
class GameSocialRequests : public SocialRequests {
public:
    explicit GameSocialRequests(WinGame& screen) : screen_(screen) {}
    ChatView Chat() const override;
    void OpenConversation(int32_t id, const char* name) override;
    void ToggleAutoReply() override;
    void ToggleFriendFilter() override;
    void TogglePlayerSearch(int32_t mode) override;
    void ShowMeritExchange() override;
    void HideApprenticeReward() override;
    void TogglePlayerSearchAsLeft() override;
    int LifeSkillLevel(const char* name) const override;
    void Whisper(int32_t playerId) override { WhisperTo(screen_, playerId); }
    void ChatWith(int32_t playerId, const char* name) override { ChatWithPlayer(screen_, playerId, name); }
    void ShowGourdLevel() override;
    bool ToggleGourdList() override;
    void ShowMasterDetails(const MasterEntry& master) override;

private:
    WinGame& screen_;
};
