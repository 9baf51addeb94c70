#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "model/contacts.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class WindowContext;

// The private conversation with one partner: what both said, the input box, and under the
// window, on demand, the partner's whole history.
class ChatWnd : public PackWindow {
public:
    // The lines each of the two views keeps.
    static constexpr int kLines = 300;
    // The buttons, in the order of the window's row.
    enum Button { kAutoReply, kHistory, kCloseLabel, kSend, kCloseMark, kAddFriend, kButtons };

    explicit ChatWnd(const WindowContext& context);
    ~ChatWnd() override;

    // Title, bars, buttons, the views and the input box, then the back (and the history
    // back below it while the history shows).
    void Draw(WCanvas* canvas) override;
    // The drawn buttons, the title, the views and the input box with their bars.
    void ListParts(WindowParts& parts) const override;
    // Hidden and centred, no partner, history hidden and empty views.
    int Reset(int unused) override;
    // Empties the input box; showing gives it the keyboard, hiding gives it back to the
    // chat line.
    void Show(bool on) override;
    // A button, a bar, the input box (the caret goes to the point); the rest drags.
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    // Hides the window unless the press is on a button.
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Sent home with its history open, the window rises again so the panel ends on the
    // screen; dragged, it stays where the player put it.
    void OnMoved() override;

    // A line from a sender: shown in both views when the window is open on that sender.
    // True when it was shown.
    bool OnIncomingMail(int32_t senderId, const char* name, const char* line);
    // The line and an empty one, into the conversation (or the history) when the id is the
    // partner's; the view and its bar go to the end.
    void AppendConversation(int32_t id, const char* name, const char* line);
    void AppendHistory(int32_t id, const char* name, const char* line);
    // Empties the views and the input box; the bars go to 0.
    void ClearViews();
    // Opens the window on this player's conversation: a contact's with his unread lines in
    // the conversation (read now) and all his read lines in the history (true), anyone
    // else's on empty views (false).
    bool OpenConversation(int32_t id, const char* name);
    // Opens the window on a partner, titled "与%s聊天中"; the views stay as they are.
    void OpenWith(int32_t id, const char* name);
    const char* Title() const { return title_; }
    // Shows or hides the history under the window; showing fills it with the partner's
    // read lines when it held another contact's.
    void ToggleHistory(bool show);
    // The send button and Ctrl+Enter: "mail %d %s" with the partner and the typed text.
    void SendLine();
    // The header of an own line: the own name (without "#9" codes), a blank and the local
    // date and time "%04d-%02d-%02d %02d:%02d:%02d".
    static void FormatOwnHeader(char* out, size_t size, const char* ownName, std::time_t now);

    ImageButton* ButtonOf(Button b) const { return buttons_[b]; }

    int32_t partnerId = 0;       // 0 is the system contact
    uint8_t historyShown = 0;
    int32_t historyContact = 0;  // whose read lines the history holds, 0 none
    MessageLogBox conversation;
    MessageLogBox history;
    MultiLineEditBox input;

private:
    static constexpr int kTitleBytes = 40;

    void SetTitle(const char* title);
    ImageButton* ButtonAt(int px, int py) const;
    // Lifts the window, no higher than the view's top, until the open history's panel ends
    // on the screen; remembers by how much.
    void LiftHistoryIntoView();
    static void FollowEnd(MessageLogBox& view, ScrollBar& bar);
    void DrawTrough(WCanvas* canvas, int x0, int y0, int pieces);

    const WindowContext& context_;
    char title_[kTitleBytes] = {};
    int backHeight_ = 0;
    // How far the open history lifted the window to keep its panel on the screen.
    int raisedBy_ = 0;
    TcbImage historyBack_, troughUp_, troughMid_, troughDown_;
    std::unique_ptr<ImageButton> owned_[kButtons];
    ImageButton* buttons_[kButtons] = {};
    std::unique_ptr<ScrollBar> bars_[3];  // conversation, input, history
};

// What the contacts see of the chat window: its partner and whether it shows (no partner
// when there is no window).
ChatView ChatViewOf(ChatWnd* chat);
