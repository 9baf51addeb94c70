#pragma once
#include <cstdint>

class WinGame;

// The game screen's new-message indicator and the conversations it opens.

// The indicator: the mail button stands (and blinks) while a contact has unread lines
// that the chat window does not show; without such lines it goes and the mark of a forced
// button is cleared. Returns whether lines wait.
bool UpdateMailIndicator(WinGame& game);

// The indicator after the contacts changed by themselves: a button forced by a bare notice
// stands whole (flag, blink and button) until the mail is asked for; otherwise it follows
// the contacts.
void FollowMailIndicator(WinGame& game);

// The chat window on this player's conversation: a contact's (its unread lines read now,
// the mail button following), anyone else's on empty views.
void OpenConversationWith(WinGame& game, int32_t id, const char* name);

// Ctrl+Z and the HUD's mail button: asks for the mail while the server may hold some; the
// button then follows the contacts, and the conversation with unread lines opens.
void RunMailShortcut(WinGame& game);
