/*
 * Runs a private conversation with one partner: a view of the current talk, an input box, and a
 * history panel that hangs below the window while open. partnerId ties it together, since lines
 * are sent to that id and appended lines for another id are dropped. OpenConversation therefore
 * empties the views and sets partnerId before it fills them from the contact store, and SendLine
 * sends first, then writes the own line to both views and the store. historyContact tells
 * ToggleHistory whose lines it last loaded, so it can skip a refill. Changes set dirty, and Draw
 * clears it.
 */
#include "wnd/social/chatwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/localclock.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "world/person.h"

namespace {

constexpr int kScreenHeight = WCanvas::kViewHeight;
constexpr const char* kChatBottomButton = "menu/share/newbutton.tca";
constexpr size_t kChatMailTextBytes = 256;  // what one "mail" line carries of the input

// What one "mail" line carries of a typed text: its first 256 bytes, never half a
// character.
std::string ChatMailText(const char* typed) {
    // The extra byte is for the terminator: a text of exactly 256 bytes passes whole, and a longer
    // one is cut.
    char kept[kChatMailTextBytes + 1];
    CopyGbkText(kept, sizeof kept, typed);
    return kept;
}

WindowLook ChatLook() {
    WindowLook look;
    look.pack = "chatwnd";
    look.background = "menu/chatwnd/back.tcb";
    look.width = 245;
    look.height = 345;
    look.closeX = 190;
    look.closeY = 18;
    return look;
}

// Every "#9" code followed by a digit becomes three blanks: no one writes a colour into
// his own line.
void BlankColourCodes(std::string& text) {
    // Written as i + 2 < size() because size() - 2 would wrap round for texts shorter than two
    // bytes. Three characters replace three, so the length and the index stay valid: "a#97b"
    // becomes "a", three blanks, "b". In GBK a second byte is 0x40 or above, so neither '#' nor a
    // digit can be half of a character and a scan by bytes is enough.
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '#' && text[i + 1] == '9' && text[i + 2] >= '0' && text[i + 2] <= '9')
            text.replace(i, 3, "   ");
}

// The same for a fixed buffer, overwriting in place. The three bytes it blanks are all non-zero,
// so the terminator and the text's length do not change.
void BlankColourCodes(char* text, size_t size) {
    for (size_t i = 0; i + 2 < size && text[i + 2] != '\0'; ++i)
        if (text[i] == '#' && text[i + 1] == '9' && text[i + 2] >= '0' && text[i + 2] <= '9')
            text[i] = text[i + 1] = text[i + 2] = ' ';
}

void HistoryClicked(void* w) {
    auto* chat = static_cast<ChatWnd*>(w);
    chat->ToggleHistory(chat->historyShown == 0);
}
void ChatCloseClicked(void* w) { static_cast<ChatWnd*>(w)->Show(false); }
void ChatSendClicked(void* w) { static_cast<ChatWnd*>(w)->SendLine(); }

// A bar's move shows its view from that line.
void ChatBarMoved(void* view, int position, int) { static_cast<MessageLogBox*>(view)->ScrollToLine(position & 0xFFFF); }
void InputBarMoved(void*, int, int) {}

}  // namespace

// The base class is built before the members, so height already comes from the look when the
// history view is placed: with 345 it starts at 361, 16 below the window's lower edge. The views,
// box, buttons and bars are placed relative to the window's corner, which is added when they are
// drawn or tested.
ChatWnd::ChatWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ChatLook()),
      conversation(this, 16, 62, 210, 125, g_GameScreenParts.emotes),
      history(this, 16, height + 16, 210, 130, g_GameScreenParts.emotes),
      input(this, 16, 238, 205, 66),
      context_(context) {
    // The height without the history panel. ToggleHistory works out both heights from it, and the
    // Reset at the end of this constructor already calls ToggleHistory, so it must be set before
    // that.
    backHeight_ = height;
    {
        WindowPackScope pack("chatwnd");
        historyBack_.Load("menu/chatwnd/historyback.tcb");
        troughUp_.Load("menu/others/up.tcb");
        troughMid_.Load("menu/others/mid.tcb");
        troughDown_.Load("menu/others/down.tcb");
        auto autoReply = [](void* w) { static_cast<ChatWnd*>(w)->context_.social().ToggleAutoReply(); };
        // partnerId is read at the click, not when the button is made, so the request names
        // whoever is the partner then.
        auto addFriend = [](void* w) { SendFriendAdd(static_cast<ChatWnd*>(w)->partnerId); };
        owned_[kAutoReply] = wndkit::MakeButton(this, 40, 213, "menu/chatwnd/autoreply.tca", nullptr, "自动回复",
                                                autoReply, this);
        owned_[kHistory] =
            wndkit::MakeButton(this, 22, 313, "menu/share/new_button.tca", "历史记录", nullptr, HistoryClicked, this);
        owned_[kCloseLabel] =
            wndkit::MakeButton(this, 140, 313, kChatBottomButton, "关闭", nullptr, ChatCloseClicked, this);
        owned_[kSend] =
            wndkit::MakeButton(this, 185, 313, kChatBottomButton, "发送", nullptr, ChatSendClicked, this);
        owned_[kAddFriend] = wndkit::MakeButton(this, 15, 213, "menu/chatwnd/addfriend.tca", nullptr, "加为好友",
                                                addFriend, this);
    }
    // The close mark belongs to the base class, so its slot in owned_ stays null. buttons_ gathers
    // all of them in enum order without owning them, for drawing and hit tests.
    for (int b = 0; b < kButtons; ++b) buttons_[b] = b == kCloseMark ? close_.get() : owned_[b].get();
    for (MessageLogBox* view : {&conversation, &history}) {
        view->SetCapacity(ChatWnd::kLines, ChatWnd::kLines);
        view->colour = 0xFFFFFF;
    }
    input.colour = 0xFFFFFF;
    bars_[0] = std::make_unique<ScrollBar>(this, 225, 68, 10, 135, "menu/share/scroll.tca", ScrollBar::kVertical,
                                           nullptr);
    bars_[1] = std::make_unique<ScrollBar>(this, 225, 241, 10, 57, "menu/share/scroll.tca", ScrollBar::kVertical,
                                           nullptr);
    bars_[2] = std::make_unique<ScrollBar>(this, 229, backHeight_ + 22, 10, 119, "menu/share/scroll.tca",
                                           ScrollBar::kVertical, nullptr);
    // The target comes back as the void pointer that ChatBarMoved casts to MessageLogBox, so a bar
    // with that callback must have one of the views as its target.
    bars_[0]->SetChangeTarget(&conversation);
    bars_[0]->SetChangeCallback(ChatBarMoved, 0);
    bars_[1]->SetChangeCallback(InputBarMoved, 0);
    bars_[2]->SetChangeTarget(&history);
    bars_[2]->SetChangeCallback(ChatBarMoved, 0);
    // Comes last because Reset goes through bars_ in ClearViews and would meet null pointers if
    // the bars were not made yet.
    Reset(0);
}

ChatWnd::~ChatWnd() {
    // The global focus may still point at the input box, which dies with this window, so it has to
    // be dropped here.
    ForgetInputFocus(&input);
}

int ChatWnd::Reset(int) {
    // Hidden as well: the reset empties the open-window stack, and a window shown outside
    // it could neither be drawn nor closed.
    Hide();
    // Before Centre, so that height is back to backHeight_ and no lift is left over when the
    // window is placed.
    ToggleHistory(false);
    Centre();
    partnerId = 0;
    // With 0 here the next ToggleHistory(true) loads the lines afresh, whoever the partner is.
    historyContact = 0;
    ClearViews();
    dirty = 1;
    return 1;
}

void ChatWnd::ClearViews() {
    conversation.Clear();
    history.Clear();
    input.Clear();
    for (auto& bar : bars_) {
        bar->SetRange(0);
        bar->SetPos(0);
    }
}

// Opening and closing both discard the typed draft, and so does showing a window that is already
// open, as OpenWith may do.
void ChatWnd::Show(bool on) {
    ApplyShow(on, 0);
    input.Clear();
    input.focus = 0;
    // Tested first because another box may hold the keyboard, and hiding this window must not take
    // it away from there.
    if (InputFocusTarget() == &input) ReleaseInputFocus();
    if (on) {
        input.focus = 1;
        SetInputFocus(&input);
        PlaySoundEffect(kSoundWindowOpen);
    }
}

// Hiding changes only size and place and leaves the lines in the view. The height is set from
// backHeight_ rather than added to, so showing twice does not make the window grow twice.
void ChatWnd::ToggleHistory(bool show) {
    historyShown = show ? 1 : 0;
    dirty = 1;
    if (!show) {
        height = backHeight_;
        // Back down where the history found it, as far as the screen allows.
        if (raisedBy_ > 0) y = std::min(y + raisedBy_, kScreenHeight - height);
        // Cleared so that a second hide, such as the one in Reset, does not lower the window
        // again.
        raisedBy_ = 0;
        return;
    }
    // Without the panel's picture 150 is used, which still holds the history view: it starts 16
    // below the back and is 130 high, so it ends at 146.
    height = backHeight_ + (historyBack_.IsLoaded() ? historyBack_.height : 150);
    // The panel hangs below the window: lift both so that its newest lines stay on screen.
    if (raisedBy_ == 0) LiftHistoryIntoView();
    // The same partner's lines are still there, and SendLine and OnIncomingMail write to this view
    // even while the panel is hidden. Id 0 stands for nothing loaded but is also the system
    // contact, so that contact's history is filled again at each showing.
    if (historyContact != 0 && historyContact == partnerId) return;
    history.Clear();
    historyContact = partnerId;
    const Contacts& contacts = context_.stores().contacts;
    // The partner may be among the friends or the strangers, so both lists are searched. An id
    // found in neither leaves the history empty.
    for (const auto& f : contacts.friends)
        if (f->id == partnerId)
            for (const std::string& line : f->read) AppendHistory(partnerId, f->name, line.c_str());
    for (const auto& s : contacts.strangers)
        if (s->id == partnerId)
            for (const std::string& line : s->read) AppendHistory(partnerId, s->name, line.c_str());
    // AppendHistory already follows the end, but with no read lines it never ran, and the bar
    // would keep the range of the contact before.
    FollowEnd(history, *bars_[2]);
}

// On a view 600 high, a window at y 200 with its panel open to 495 rises to 105 and raisedBy_
// becomes 95. Hiding the panel then brings y back to min(105 + 95, 600 - 345) = 200. A window
// taller than the view stops at 0 and its lower end stays off the screen.
void ChatWnd::LiftHistoryIntoView() {
    if (y + height <= kScreenHeight) return;
    const int lifted = std::max(0, kScreenHeight - height);
    raisedBy_ = y - lifted;
    y = lifted;
}

void ChatWnd::OnMoved() {
    // The lift belonged to the old place. If it were kept, closing the history would push the
    // window down from where it has just been put.
    raisedBy_ = 0;
    if (historyShown != 0 && x == homeX && y == homeY) LiftHistoryIntoView();
}

void ChatWnd::FormatOwnHeader(char* out, size_t size, const char* ownName, std::time_t now) {
    if (out == nullptr || size == 0) return;
    std::string name = ownName != nullptr ? ownName : "";
    BlankColourCodes(name);
    // Zeroed, so the fields have defined values even if localtime_r cannot convert the time.
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03. A header too long
    // for the buffer loses its end, the time first, but is still terminated.
    std::snprintf(out, size, "%s %04d-%02d-%02d %02d:%02d:%02d", name.c_str(), local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// The typed text's first 256 bytes go to the partner (none to the system contact, id 0);
// the own header and the whole text go into both views and the partner's contact history,
// and the input box empties. Nothing for a negative partner or an empty box.
void ChatWnd::SendLine() {
    if (partnerId < 0 || input.Length() == 0) return;
    // Taken before the colour codes are blanked: the partner is sent the text as typed, while the
    // views and the contact store below get the blanked one.
    std::string typed = input.GetText();
    // The command's text builder drops CR and the other control bytes and writes LF as
    // "\n", so a typed line never ends the command early.
    if (partnerId != 0) SendMail(partnerId, ChatMailText(typed.c_str()).c_str());
    // The own person's name, as the world shows it; the hero record's while no person stands.
    char ownName[sizeof OwnPerson->charname + 1] = {};
    // ownName is zeroed and one byte longer than charname, so a name that fills its whole array
    // still ends in a zero. With neither source the name stays empty and the header holds just the
    // date and time.
    if (OwnPerson != nullptr && OwnPerson->charname[0] != '\0')
        std::memcpy(ownName, OwnPerson->charname, sizeof OwnPerson->charname);
    else if (g_HeroData != nullptr)
        std::memcpy(ownName, g_HeroData->name, sizeof g_HeroData->name);
    char header[96];
    FormatOwnHeader(header, sizeof header, ownName, LocalClock().Time());
    // Blanked in the box's own buffer, so the text has to be read again on the next line; the copy
    // in typed still has the codes.
    BlankColourCodes(input.text, sizeof input.text);
    typed = input.GetText();
    for (MessageLogBox* view : {&conversation, &history}) {
        view->AddText(header);
        view->AddText(typed.c_str());
        view->AddText("\n");
    }
    FollowEnd(conversation, *bars_[0]);
    FollowEnd(history, *bars_[2]);
    // The whole input goes to the history; the contact keeps what its lines hold.
    const std::string line = std::string(header) + "\n" + typed;
    context_.stores().contacts.AddOwnLine(partnerId, line.c_str());
    input.Clear();
    dirty = 1;
}

// A title that does not fit title_ loses its end, so a long partner name costs the closing words
// first.
void ChatWnd::SetTitle(const char* title) { CopyGbkText(title_, sizeof title_, title); }

bool ChatWnd::OpenConversation(int32_t id, const char* name) {
    Contacts& contacts = context_.stores().contacts;
    MessageHistory* contact = contacts.Find(id);
    ClearViews();
    if (contact == nullptr) {
        OpenWith(id, name);
        return false;
    }
    // Set before the loops, because AppendConversation and AppendHistory drop lines whose id is
    // not partnerId.
    partnerId = contact->id;
    for (const std::string& line : contact->unread) AppendConversation(contact->id, contact->name, line.c_str());
    // Stands between the two loops: the first needs the lines while they are still unread, and the
    // second is to show them among the read ones.
    contacts.MarkAllRead(*contact);
    for (const std::string& line : contact->read) AppendHistory(contact->id, contact->name, line.c_str());
    OpenWith(contact->id, contact->name);
    return true;
}

ChatView ChatViewOf(ChatWnd* chat) {
    ChatView view;
    if (chat == nullptr) return view;
    view.partner = chat->partnerId;
    view.shown = chat->IsVisible();
    return view;
}

void ChatWnd::OpenWith(int32_t id, const char* name) {
    partnerId = id;
    // The name arrives in display form; the title is kept whole in display form so that
    // drawing it converts nothing twice.
    std::string title = ToDisplayText("与");
    title += name != nullptr ? name : "";
    title += ToDisplayText("聊天中");
    SetTitle(title.c_str());
    Show(true);
}

// With 20 lines in a view of 8 rows the range is 13 and the bar goes to 13. With 3 lines the sum
// gives -4, which is raised to 1.
void ChatWnd::FollowEnd(MessageLogBox& view, ScrollBar& bar) {
    view.ScrollToBottom();
    int range = view.LineCount() - view.Rows() + 1;
    if (range < 1) range = 1;
    bar.SetRange(range);
    bar.SetPos(range);
}

void ChatWnd::AppendConversation(int32_t id, const char*, const char* line) {
    if (id != partnerId) return;
    conversation.AddText(line != nullptr ? line : "");
    conversation.AddText("\n");
    FollowEnd(conversation, *bars_[0]);
    dirty = 1;
}

void ChatWnd::AppendHistory(int32_t id, const char*, const char* line) {
    if (id != partnerId) return;
    history.AddText(line != nullptr ? line : "");
    history.AddText("\n");
    FollowEnd(history, *bars_[2]);
    dirty = 1;
}

// A hidden window refuses even its own partner's lines, so false means that neither view was
// touched.
bool ChatWnd::OnIncomingMail(int32_t senderId, const char* name, const char* line) {
    if (!IsVisible() || senderId != partnerId) return false;
    AppendConversation(senderId, name, line);
    AppendHistory(senderId, name, line);
    return true;
}

ImageButton* ChatWnd::ButtonAt(int px, int py) const { return wndkit::ButtonAt(buttons_, kButtons, *this, px, py); }

// Stacks pieces 6 pixels apart with an end piece at top and bottom. The 23 pieces from 66 reach
// 204, framing the conversation bar at 68 to 203; the 10 from 239 reach 299 around the input bar
// at 241 to 298.
void ChatWnd::DrawTrough(WCanvas* canvas, int x0, int y0, int pieces) {
    for (int k = 0; k < pieces; ++k) {
        const TcbImage& piece = k == 0 ? troughUp_ : k == pieces - 1 ? troughDown_ : troughMid_;
        if (piece.IsLoaded()) DrawPicture(canvas, piece, x + x0, y + y0 + 6 * k);
    }
}

void ChatWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    if (title_[0] != '\0') parts.push_back(TextPart("title", 80, 20, title_, 14));
    parts.push_back(RectPart("conversation", conversation.rect));
    parts.push_back(RectPart("conversation bar", bars_[0]->rect));
    parts.push_back(RectPart("input", input.rect));
    parts.push_back(RectPart("input bar", bars_[1]->rect));
    if (!historyShown) return;
    parts.push_back(RectPart("history", history.rect));
    parts.push_back(RectPart("history bar", bars_[2]->rect));
}

// Everything that stands on the window is drawn first and the back last, inside the
// BeginBackground and EndBackground pair. A new part belongs before that pair.
void ChatWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    wndkit::DrawShownPlain(canvas, x + 80, y + 20, title_, 0xFFFFFF);
    bars_[0]->Paint(canvas);
    DrawTrough(canvas, 223, 66, 23);
    bars_[1]->Paint(canvas);
    DrawTrough(canvas, 223, 239, 10);
    if (historyShown) bars_[2]->Paint(canvas);
    for (ImageButton* b : buttons_)
        if (b != nullptr) b->DrawAt(canvas, x, y, 140);
    conversation.DrawAt(canvas, x, y);
    input.DrawAt(canvas, x, y);
    if (historyShown) history.DrawAt(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    // Placed by backHeight_ and not by height, which includes the panel itself while the history
    // is open.
    if (historyShown && historyBack_.IsLoaded()) DrawPicture(canvas, historyBack_, x + 2, y + backHeight_);
    EndBackground(canvas);
    dirty = 0;
}

int ChatWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        PlaySoundEffect(kSoundButton);
        input.focus = 0;
        b->OnMouseDown(keyState, point);
        return 1;
    }
    for (int k = 0; k < 3; ++k) {
        // The history bar keeps its place while hidden and must not take presses there.
        if (k == 2 && !historyShown) break;
        if (bars_[k]->OnLButtonDown(keyState, point)) {
            dirty = 1;
            return 1;
        }
    }
    if (input.rect.StrictlyContains(px, py, x, y)) {
        ReleaseInputFocus();
        input.focus = 1;
        SetInputFocus(&input);
        // StrictlyContains is given the screen point and the window's corner, but OnClick takes
        // the point relative to the window.
        input.OnClick(px - x, py - y);
    }
    SetDraggedWindow(this);
    return 1;
}

int ChatWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    // Unlike a move, the release goes on to every shown bar instead of stopping at the first that
    // reacts.
    for (int k = 0; k < 3; ++k)
        if ((k < 2 || historyShown) && bars_[k]->OnLButtonUp(keyState, point)) dirty = 1;
    return 1;
}

int ChatWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    for (int k = 0; k < 3; ++k)
        if ((k < 2 || historyShown) && bars_[k]->OnMouseMove(keyState, point)) {
            dirty = 1;
            break;
        }
    return 1;
}

int ChatWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}
