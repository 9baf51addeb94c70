#pragma once
#include "game/contextmenus.h"

// The context menus' and the chat line's way to the windows above the game library: the
// friend window's lists, the chat, give, item and player-search windows
// of the game screen's table (made when missing), and the quit step.
class GameChatMenuWindows final : public ChatMenuLinks {
public:
    bool IsFriend(int32_t playerId) override;
    bool IsBlacklisted(int32_t playerId) override;
    void OpenPrivateChat(int32_t playerId, const char* name) override;
    void OpenGiveFor(const Person& person) override;
    void OpenPlayerSearch(int32_t mode) override;
    void QuitGame() override;
};
