#pragma once
#include "wnd/social/socialrequests.h"

class WinGame;

// The game screen's answers to the social windows: it finds the window asked for.
class GameSocialRequests final : public SocialRequests {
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

private:
    WinGame& screen_;
};
