/*
 * Carries out the social windows' requests on the game screen, mostly by fetching another window
 * from the screen's table and showing, hiding or filling it. Get serves requests that need the
 * window, Find those that can do without one. The two free functions at the end start a chat with
 * a player, through the chat line or the chat window, and the class's Whisper and ChatWith forward
 * to them.
 */
#include "gamescreen/socialrequests.h"

#include <cstdio>
#include <cstring>

#include "game/wingame.h"
#include "gamescreen/mailindicator.h"
#include "ui/chatedit.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/findfriendwnd.h"
#include "wnd/social/findwnd.h"
#include "wnd/social/gourdlevelwnd.h"
#include "wnd/social/gourdlistwnd.h"
#include "wnd/social/meritwnd.h"
#include "wnd/social/partnerinfownd.h"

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

// The mode counts only on opening: a visible window is hidden even when another mode is asked for.
void GameSocialRequests::TogglePlayerSearch(int32_t mode) {
    FindWnd& find = screen_.windows.Get<FindWnd>();
    if (find.IsVisible()) find.Show(false);
    else find.OpenWithMode(mode);
}

void GameSocialRequests::ShowMeritExchange() { screen_.windows.Get<MeritWnd>().Show(true); }

void GameSocialRequests::HideApprenticeReward() {
    if (ApprenticeRewardWnd* reward = screen_.windows.Find<ApprenticeRewardWnd>()) reward->Show(false);
}

// The mode is read from the window itself, so it reopens in the one it last held.
void GameSocialRequests::TogglePlayerSearchAsLeft() {
    FindWnd& find = screen_.windows.Get<FindWnd>();
    TogglePlayerSearch(find.mode);
}

// Needs an exact, case-sensitive name in a row whose id is not 0, so text in a row without an id
// cannot match. 0 also stands for an empty or unknown name.
int GameSocialRequests::LifeSkillLevel(const char* name) const {
    if (name == nullptr || name[0] == '\0') return 0;
    const SkillRowTable& life = screen_.skills.life;
    for (int i = 0; i < SkillRowTable::kRows; ++i)
        if (life.ids[i] != 0 && std::strcmp(life.names[i], name) == 0) return life.levels[i];
    return 0;
}

void GameSocialRequests::ShowGourdLevel() { screen_.windows.Get<GourdLevelWnd>().Show(true); }

// Returns whether the list is showing after the call. On opening it is cleared, so rows from an
// earlier showing do not stay.
bool GameSocialRequests::ToggleGourdList() {
    GourdListWnd& list = screen_.windows.Get<GourdListWnd>();
    if (list.IsVisible()) {
        list.Show(false);
        return false;
    }
    list.Show(true);
    list.Clear();
    return true;
}

// The master is set before the window shows, so it does not appear with the previous one's
// details.
void GameSocialRequests::ShowMasterDetails(const MasterEntry& master) {
    PartnerInfoWnd& info = screen_.windows.Get<PartnerInfoWnd>();
    info.SetMaster(master);
    info.Show(true);
}

void WhisperTo(WinGame& screen, int32_t playerId) {
    if (!screen.chat.edit) return;
    // The longest line, with an 11-character negative id, takes 19 bytes with its terminator.
    char line[32];
    std::snprintf(line, sizeof line, "/tell %d ", playerId);
    screen.chat.edit->Clear();
    screen.chat.edit->focus = 1;
    screen.OpenChatLine(true);
    // The prefix goes in last, so clearing and opening the line cannot wipe it. For player 1234
    // the line reads "/tell 1234 ", and the trailing space lets the message follow directly.
    screen.chat.edit->SetText(line);
}

void ChatWithPlayer(WinGame& screen, int32_t playerId, const char* name) {
    // Both tests below must hold: a hidden window with the same partner still goes through
    // OpenConversationWith.
    ChatWnd& chat = screen.windows.Get<ChatWnd>();
    // The conversation already showing stays as it is; another partner's views would
    // show the wrong player's lines.
    if (chat.IsVisible() && chat.partnerId == playerId) chat.OpenWith(playerId, name);
    else OpenConversationWith(screen, playerId, name);
}
