/*
 * Keeps the mail button's state in step with the contacts' unread messages. The other functions go
 * through UpdateMailIndicator, which sets flag, blink and button count together and asks for a
 * full redraw.
 */
#include "gamescreen/mailindicator.h"

#include "commands/gamecommands.h"
#include "game/hudbuttons.h"
#include "game/wingame.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"

bool UpdateMailIndicator(WinGame& game) {
    game.windows.Get<FriendWnd>();
    const bool pending = game.stores.contacts.FindPendingMessage(ChatViewOf(game.windows.Find<ChatWnd>()));
    game.hudState.extraButtons = pending ? 6 : 5;
    game.mail.flag = pending ? 1 : 0;
    // Only the lack of unread lines ends a forced button here, so FollowMailIndicator has to test
    // the mark before it calls this.
    if (!pending) game.mail.forced = 0;
    if (game.hudButtons) game.hudButtons->mailNotice = pending ? 1 : 0;
    game.fullRedraw = 1;
    return pending;
}

void FollowMailIndicator(WinGame& game) {
    if (game.mail.forced == 0) UpdateMailIndicator(game);
}

void OpenConversationWith(WinGame& game, int32_t id, const char* name) {
    if (game.windows.Get<ChatWnd>().OpenConversation(id, name)) UpdateMailIndicator(game);
}

void RunMailShortcut(WinGame& game) {
    if (game.mail.waiting != 0) {
        SendOpenMailbox();
        // Cleared once asked, so further presses send no second request until it is set again.
        game.mail.waiting = 0;
    }
    // The press answers a forced button too: from now on it follows the contacts.
    UpdateMailIndicator(game);
    game.windows.Get<FriendWnd>().SelectPendingEntry();
    // The conversation opened has read its lines.
    UpdateMailIndicator(game);
}
