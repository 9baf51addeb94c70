#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "game/gamewindowtable.h"
#include "ui/chatedit.h"
#include "ui/messagelog.h"
#include "wnd/packwindow.h"

// The private conversation with one partner: what both said, and the partner's history.
// The character selection makes it before the game starts and tells it who is played.
class ChatWnd : public PackWindow {
public:
    static constexpr int kTitleBytes = 40;
    static constexpr int kLines = 300;

    ChatWnd(void* instance, int x, int y, int w, int h);
    ChatWnd() : ChatWnd(nullptr, 0, 0, 0, 0) {}

    // The conversation and the input box over the background.
    void Draw(WCanvas* canvas) override;
    int Reset(int unused) override;
    // Empties the input box; showing gives it the keyboard, hiding gives it back to the
    // chat line.
    void Show(bool on) override;

    // A line from a sender: shown in both views when the window is open on that sender.
    // True when it was shown.
    bool OnIncomingMail(int32_t senderId, const char* name, const char* line);
    // The line and an empty one, into the conversation (or the history) when the id is the
    // partner's; the view scrolls to its end.
    void AppendConversation(int32_t id, const char* name, const char* line);
    void AppendHistory(int32_t id, const char* name, const char* line);
    // Empties both views.
    void ClearViews();
    // Opens the window on a partner, titled "与%s聊天中".
    void OpenWith(int32_t id, const char* name);
    const char* Title() const { return title_; }
    void SetTitle(const char* title);
    // The send button and Ctrl+Enter: "mail %d %s" with the partner and the typed text
    // (its first 256 bytes, LF written as "\\n"; none to the system contact, id 0), the
    // own header and the text into both views and the partner's contact history, and an
    // empty input box. Nothing for a negative partner or an empty box.
    void SendLine();
    // The header of an own line: the own name (without "#9" codes), a blank and the local
    // date and time "%04d-%02d-%02d %02d:%02d:%02d".
    static void FormatOwnHeader(char* out, size_t size, const char* ownName, std::time_t now);

    int32_t partnerId = 0;       // 0 is the system contact
    int32_t ownId = 0;           // the character played, set by the character selection
    uint8_t mailRequest = 0;     // set by the mail button
    uint8_t historyShown = 0;
    int32_t historyContact = 0;  // whose read lines the history holds
    MessageLogBox conversation;
    MessageLogBox history;
    MultiLineEditBox input;

private:
    char title_[kTitleBytes] = {};
};

template <>
struct WindowSlotOf<ChatWnd> {
    static constexpr WindowSlot value = WindowSlot::kChatWnd;
};
