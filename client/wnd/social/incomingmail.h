#pragma once
#include <cstdint>

class MailRecord;
class WinGame;

// The private messages as the game screen delivers them, and its new-message indicator.

// A private message (message 77): the sender's line goes to the chat window when it shows
// that sender and into the sender's history (a new sender becomes a stranger); the mail
// button follows, and while more mail waits on the server the next one is asked for.
// A record of id 0, or of a black-listed sender, is dropped; a sender named exactly
// "万事通" is the system contact whatever its id.
void ShowIncomingMail(const MailRecord& record);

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

// Whether a record's 12 name bytes are the system contact's.
bool IsSystemSenderName(const char* nameBytes);
