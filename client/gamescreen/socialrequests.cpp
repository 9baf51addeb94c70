#include "gamescreen/socialrequests.h"

#include <cstring>

#include "game/wingame.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/incomingmail.h"
#include "wnd/social/meritwnd.h"

ChatView GameSocialRequests::Chat() const { return ChatViewOf(screen_.windows.Find<ChatWnd>()); }

void GameSocialRequests::OpenConversation(int32_t id, const char* name) { OpenConversationWith(screen_, id, name); }

void GameSocialRequests::ToggleAutoReply() {
    AutoReplyWnd& reply = screen_.windows.Get<AutoReplyWnd>();
    reply.Show(!reply.IsVisible());
}

void GameSocialRequests::ToggleFriendFilter() {
    FindFriendWnd& filter = screen_.windows.Get<FindFriendWnd>();
    filter.Show(!filter.IsVisible());
}

void GameSocialRequests::TogglePlayerSearch(int32_t mode) {
    FindWnd& find = screen_.windows.Get<FindWnd>();
    if (find.IsVisible()) find.Show(false);
    else find.OpenWithMode(mode);
}

void GameSocialRequests::ShowMeritExchange() { screen_.windows.Get<MeritWnd>().Show(true); }

void GameSocialRequests::HideApprenticeReward() {
    if (ApprenticeRewardWnd* reward = screen_.windows.Find<ApprenticeRewardWnd>()) reward->Show(false);
}

void GameSocialRequests::TogglePlayerSearchAsLeft() {
    FindWnd& find = screen_.windows.Get<FindWnd>();
    TogglePlayerSearch(find.mode);
}

int GameSocialRequests::LifeSkillLevel(const char* name) const {
    if (name == nullptr || name[0] == '\0') return 0;
    const SkillRowTable& life = screen_.skills.life;
    for (int i = 0; i < SkillRowTable::kRows; ++i)
        if (life.ids[i] != 0 && std::strcmp(life.names[i], name) == 0) return life.levels[i];
    return 0;
}
