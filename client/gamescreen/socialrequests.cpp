#include "gamescreen/socialrequests.h"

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
