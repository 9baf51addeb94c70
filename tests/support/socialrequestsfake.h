#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "game/wingame.h"
#include "gamescreen/mailindicator.h"
#include "gamescreen/socialrequests.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/socialrequests.h"

// The social windows' requests answered from a bare game screen's window table, as the
// game screen answers them; each request is also counted. Installs itself in the screen's
// window context; outlive the windows that ask.
struct TableSocialRequests final : SocialRequests {
    explicit TableSocialRequests(WinGame& screen) : game(screen) { game.windowContext.social_ = this; }
    ChatView Chat() const override { return ChatViewOf(game.windows.Find<ChatWnd>()); }
    void OpenConversation(int32_t id, const char* name) override {
        ++conversations;
        OpenConversationWith(game, id, name);
    }
    void ToggleAutoReply() override {
        AutoReplyWnd& reply = game.windows.Get<AutoReplyWnd>();
        reply.Show(!reply.IsVisible());
    }
    void ToggleFriendFilter() override {
        FindFriendWnd& filter = game.windows.Get<FindFriendWnd>();
        filter.Show(!filter.IsVisible());
    }
    void TogglePlayerSearch(int32_t mode) override {
        FindWnd& find = game.windows.Get<FindWnd>();
        if (find.IsVisible()) find.Show(false);
        else find.OpenWithMode(mode);
    }
    void ShowMeritExchange() override { game.windows.Get<MeritWnd>().Show(true); }
    void HideApprenticeReward() override {
        if (ApprenticeRewardWnd* reward = game.windows.Find<ApprenticeRewardWnd>()) reward->Show(false);
    }
    void TogglePlayerSearchAsLeft() override { TogglePlayerSearch(game.windows.Get<FindWnd>().mode); }
    int LifeSkillLevel(const char* name) const override {
        const SkillRowTable& life = game.skills.life;
        for (int i = 0; i < SkillRowTable::kRows; ++i)
            if (name != nullptr && life.ids[i] != 0 && std::strcmp(life.names[i], name) == 0) return life.levels[i];
        return 0;
    }
    void Whisper(int32_t playerId) override { WhisperTo(game, playerId); }
    void ChatWith(int32_t playerId, const char* name) override { ChatWithPlayer(game, playerId, name); }
    void ShowGourdLevel() override { game.windows.Get<GourdLevelWnd>().Show(true); }
    bool ToggleGourdList() override {
        GourdListWnd& list = game.windows.Get<GourdListWnd>();
        if (list.IsVisible()) {
            list.Show(false);
            return false;
        }
        list.Show(true);
        list.Clear();
        return true;
    }
    void ShowMasterDetails(const MasterEntry& master) override {
        PartnerInfoWnd& info = game.windows.Get<PartnerInfoWnd>();
        info.SetMaster(master);
        info.Show(true);
    }
    WinGame& game;
    int conversations = 0;
};
