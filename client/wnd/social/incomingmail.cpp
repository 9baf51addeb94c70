/*
 * Turns a private mail record into a masked line for the chat window and the sender's history, and
 * derives the HUD's mail indicator from the contacts' pending messages. The state shared through
 * WinGame is mailForced, which keeps FollowMailIndicator from recomputing, and mailWaiting, which
 * makes the shortcut ask the server for mail. Whatever changes what is unread has to be followed
 * by UpdateMailIndicator, since the indicator is not computed while drawing.
 */
#include "wnd/social/incomingmail.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/wordfilter.h"
#include "game/hudbuttons.h"
#include "game/wingame.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/mailrecord.h"

namespace {

// The name field of the system contact: its name and blanks to 12 bytes. The server must
// refuse this name to players, or any of them could write as the system.
constexpr char kSystemName[] = "万事通";

}  // namespace

// The whole blank-padded field is compared, so a longer name that merely begins with the system
// name does not match; null gives false.
bool IsSystemSenderName(const char* nameBytes) {
    char field[MailRecord::kNameBytes];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, kSystemName, std::strlen(kSystemName));
    return nameBytes != nullptr && std::memcmp(nameBytes, field, sizeof field) == 0;
}

bool UpdateMailIndicator(WinGame& game) {
    game.windows.Get<FriendWnd>();
    const bool pending = game.stores.contacts.FindPendingMessage(ChatViewOf(game.windows.Find<ChatWnd>()));
    game.hudExtraButtons = pending ? 6 : 5;
    game.mailFlag = pending ? 1 : 0;
    // The forced mark is dropped only when nothing is pending; otherwise it stays set.
    if (!pending) game.mailForced = 0;
    if (game.hudButtons) game.hudButtons->mailNotice = pending ? 1 : 0;
    game.fullRedraw = 1;
    return pending;
}

void FollowMailIndicator(WinGame& game) {
    if (game.mailForced == 0) UpdateMailIndicator(game);
}

void ShowIncomingMail(const MailRecord& record) {
    WinGame* game = g_WinGame;
    if (game == nullptr) return;
    const uint8_t kind = GetMailKind(record);
    int32_t id = GetMailSenderId(record);
    char nameBytes[MailRecord::kNameBytes] = {};
    record.Reader().Bytes(MailRecord::kName, nameBytes, sizeof nameBytes);
    // Id 0 stands for the system contact from here on, so the test that drops records of id 0 must
    // stay in the else branch.
    if (IsSystemSenderName(nameBytes)) id = 0;
    else if (id == 0) return;
    game->windows.Get<FriendWnd>();
    ChatWnd& chat = game->windows.Get<ChatWnd>();
    Contacts& contacts = game->stores.contacts;
    if (contacts.IsBlacklisted(id)) return;
    char name[40], time[40], text[600];
    GetMailSenderName(record, name, sizeof name);
    GetMailTime(record, time, sizeof time);
    GetMailText(record, text, sizeof text);
    // The three terminators counted in the sizes plus 4 leave room for the space and the newline:
    // at most 39 + 1 + 39 + 1 + 599 characters and a terminator.
    char line[sizeof name + sizeof time + sizeof text + 4];
    std::snprintf(line, sizeof line, "%s %s\n%s", name, time, text);
    // Masking comes before both uses, so chat and history get the same text.
    if (game->chatFilter) game->chatFilter->Mask(line);
    // The chat window goes first because its answer tells the contacts whether the line was
    // already seen; the indicator then reads the result.
    const bool shown = chat.OnIncomingMail(id, name, line);
    contacts.AddMessage(id, name, line, shown, ChatViewOf(&chat));
    UpdateMailIndicator(*game);
    if (kind != 0) SendOpenMailbox();
}

void OpenConversationWith(WinGame& game, int32_t id, const char* name) {
    if (game.windows.Get<ChatWnd>().OpenConversation(id, name)) UpdateMailIndicator(game);
}

void RunMailShortcut(WinGame& game) {
    // Clearing the mark keeps a second press from asking again.
    if (game.mailWaiting != 0) {
        SendOpenMailbox();
        game.mailWaiting = 0;
    }
    // The press answers a forced button too: from now on it follows the contacts.
    UpdateMailIndicator(game);
    game.windows.Get<FriendWnd>().SelectPendingEntry();
    // The conversation opened has read its lines.
    UpdateMailIndicator(game);
}
