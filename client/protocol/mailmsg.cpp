#include "protocol/mailmsg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "game/hudbuttons.h"
#include "game/wingame.h"
#include "gamescreen/mailindicator.h"
#include "net/recordreader.h"
#include "protocol/mailrecord.h"
#include "wnd/guide/noticewnd.h"
#include "wnd/social/autoreplywnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"

namespace {

// Where the fields of a short record stand (byte 0 the length, byte 1 the type).
constexpr size_t kBareLength = 4;
constexpr size_t kMailSubType = 2;
constexpr size_t kSender = 3;
constexpr size_t kNoticeText = 7;
constexpr size_t kSystemHeader = 7, kSystemHeaderBytes = 31;
constexpr size_t kSystemText = 38;
constexpr uint8_t kOnlineNotice = 255;
constexpr int kSoundFriendMail = 1100;
constexpr int kSoundOtherMail = 1101;
constexpr size_t kTextBytes = 2048;
constexpr char kEsc = 0x1B;

void OnBareNotice(WinGame& game) {
    if (game.mail.waiting == 0) return;
    game.windows.Get<FriendWnd>();
    game.stores.contacts.FindPendingMessage(ChatViewOf(game.windows.Find<ChatWnd>()));
    game.hudState.extraButtons = 6;
    game.mail.flag = 1;
    game.mail.forced = 1;
    if (game.hudButtons) game.hudButtons->mailNotice = 1;
    game.fullRedraw = 1;
}

// After a system message the mark of the system messages blinks; a forced mail button
// first falls back to what the contacts hold.
void MarkSystemMessage(WinGame& game) {
    if (game.mail.forced != 0) UpdateMailIndicator(game);
    game.chat.newSystemMessage = 1;
    game.mail.forced = 0;
}

void OnOnlineNotice(WinGame& game, const RecordReader& r) {
    game.mail.waiting = 0;
    const int32_t sender = r.I32(kSender);
    game.windows.Get<FriendWnd>();
    const Contacts& friends = game.stores.contacts;
    const bool isFriend = friends.IsFriend(sender);
    if (friends.IsBlacklisted(sender) ||
        (game.settings.Value(GameSettings::kRefuseStrangersRow) != 0 && friends.IsStranger(sender)) ||
        (game.settings.Value(GameSettings::kRefuseFriendsRow) != 0 && isFriend)) {
        // Refused: the message stays on the server, only the mail button follows.
        UpdateMailIndicator(game);
        return;
    }
    PlaySoundEffect(isFriend ? kSoundFriendMail : kSoundOtherMail);
    char text[kTextBytes];
    r.Text(kNoticeText, text, sizeof text);
    // A TAB right after any line break marks an auto-reply, which is never answered;
    // nor is the system (id 0), which reads no mail. Only the first such TAB turns blank.
    bool autoReply = false;
    for (char* lf = std::strchr(text, '\n'); lf != nullptr; lf = std::strchr(lf + 1, '\n')) {
        if (lf[1] == '\t') {
            lf[1] = ' ';
            autoReply = true;
            break;
        }
    }
    NoticeWnd& notice = game.windows.Get<NoticeWnd>();
    if (game.chat.filter) game.chat.filter->Mask(text);
    if (sender == 0) {
        game.windows.Get<SysMsgWnd>();
        MarkSystemMessage(game);
    }
    notice.ShowNotice(sender, text, "");
    if (const AutoReplyWnd* reply = game.windows.Find<AutoReplyWnd>(); reply != nullptr && !autoReply && sender != 0) {
        if (const char* answer = reply->ReplyToSend()) SendAutoReply(sender, answer);
    }
    SendOpenMailbox();
}

void OnSystemMessage(WinGame& game, const RecordReader& r) {
    NoticeWnd& notice = game.windows.Get<NoticeWnd>();
    SysMsgWnd& messages = game.windows.Get<SysMsgWnd>();
    // ESC "Y", the time and name (31 bytes), and only when all of them are there a line
    // break, ESC "W" and the text.
    std::string text{kEsc, 'Y'};
    char header[kSystemHeaderBytes + 1] = {};
    r.Bytes(kSystemHeader, header, kSystemHeaderBytes);
    text += header;
    if (std::strlen(header) == kSystemHeaderBytes && r.Has(kSystemHeader, kSystemHeaderBytes)) {
        text += '\n';
        text += kEsc;
        text += 'W';
        text += r.TextString(kSystemText);
    }
    messages.AddMessage(0, ToDisplayText(text.c_str()));
    MarkSystemMessage(game);
    // The corner notice converts for the display itself.
    notice.ShowNotice(0, text.c_str(), "");
}

// A private message: the sender's line goes to the chat window when it shows that sender
// and into the sender's history (a new sender becomes a stranger); the mail button follows,
// and while more mail waits on the server the next one is asked for. A record of id 0, or
// of a black-listed sender, is dropped; a sender named exactly "万事通" is the system
// contact whatever its id.
void ShowIncomingMail(WinGame& game, const ReceivedMail& mail) {
    int32_t id = mail.senderId;
    if (mail.fromSystem) id = 0;
    else if (id == 0) return;
    game.windows.Get<FriendWnd>();
    ChatWnd& chat = game.windows.Get<ChatWnd>();
    Contacts& contacts = game.stores.contacts;
    if (contacts.IsBlacklisted(id)) return;
    char line[MailRecord::kNameKept + MailRecord::kTimeKept + MailRecord::kTextKept + 4];
    std::snprintf(line, sizeof line, "%s %s\n%s", mail.name.c_str(), mail.time.c_str(), mail.text.c_str());
    if (game.chat.filter) game.chat.filter->Mask(line);
    const bool shown = chat.OnIncomingMail(id, mail.name.c_str(), line);
    contacts.AddMessage(id, mail.name.c_str(), line, shown, ChatViewOf(&chat));
    UpdateMailIndicator(game);
    if (mail.kind != 0) SendOpenMailbox();
}

}  // namespace

void HandleMailMessage(uint8_t* message, size_t capacity) {
    WinGame* game = g_WinGame;
    if (game == nullptr) return;
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    game->windows.Get<ChatWnd>();
    game->windows.Get<FriendWnd>();
    if (r.U8(0) <= kBareLength) {
        OnBareNotice(*game);
        return;
    }
    // Every other form names its sender: a record cut before the whole id is refused.
    if (!r.Has(kSender, 4)) return;
    if (r.U8(kMailSubType) == kOnlineNotice) {
        OnOnlineNotice(*game, r);
        return;
    }
    if (r.I32(kSender) == 0) {
        OnSystemMessage(*game, r);
        return;
    }
    ShowIncomingMail(*game, ReadReceivedMail(MailRecord(r.From(kMailSubType))));
}

void HandleLongMailMessage(uint8_t* message, size_t capacity) {
    WinGame* game = g_WinGame;
    if (game == nullptr) return;
    // As a short record from its byte 3: byte 1 the type, the mail record from byte 2.
    const RecordReader r = RecordReader::ForRecord(message, capacity).From(3);
    ShowIncomingMail(*game, ReadReceivedMail(MailRecord(r.From(kMailSubType))));
}
