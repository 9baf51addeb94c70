/*
 * Runs the narrow bar of image buttons and the scroll bar that steer the chat log, and loads the
 * list of text phrases. Mouse input tries the listed buttons first and then the scroll bar; a
 * click returns through a callback to OnButtonClicked, which picks the handler by the button's
 * index. The chat lock is kept in PanelRequests and decides whether the scroll bar is drawn and
 * can be pressed. While locked, a drag moves the log and Draw otherwise moves the scroll bar to
 * match the log.
 */
#include "game/otherswnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/pendingcommand.h"
#include "core/appsound.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/panelrequests.h"
#include "game/windowcontext.h"
#include "platform/winpath.h"
#include "ui/buttons.h"
#include "ui/chatlog.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/scrollbar.h"

namespace {

struct ButtonLayout {
    int y;
    const char* tooltip;
    const char* image;
};

// The position in this table is the button's index in buttons_, so the order must match the
// k...Button constants that OnButtonClicked switches on. The last two share y 110 because only one
// of them is listed at a time.
const ButtonLayout kLayouts[OthersWnd::kAllButtons] = {
    {0, "锁屏", "blacklist"},
    {16, "添加好友", "add"},
    {32, "表情图标（alt+~）", "emote"},
    {48, "文字表情", "emote2"},
    {64, "", "pageup"},
    {80, "", "pagedown"},
    {94, "查看系统消息", "end"},
    {110, "隐藏界面\n (C)", "hide"},
    {110, "显示界面\n (C)", "show"},
};
constexpr int kButtonX = 5;

// The display's top y for each size of the chat panel, growing and shrinking.
struct SizeStep {
    int from, to, top;
};
// A row applies when the panel's mode equals its first number. The top depends on the direction as
// well as the mode: mode 4 gets 490 when reached by growing and 498 when reached by shrinking.
constexpr SizeStep kGrow[] = {{0, 1, 526}, {1, 4, 490}, {4, 6, 462}};
constexpr SizeStep kShrink[] = {{6, 4, 498}, {4, 1, 534}, {1, 0, 562}};

void ButtonClicked(void* user) {
    // The click carries the button; its owner is this bar.
    auto* b = static_cast<ImageButton*>(user);
    // The cast holds because Layout creates each button with this bar as its owner and passes the
    // button itself as the callback's user pointer.
    static_cast<OthersWnd*>(b->rect.owner)->OnButtonClicked(b);
}

void ScrollChanged(void* object, int position, int) { static_cast<OthersWnd*>(object)->OnScrollChange(position); }

// Copies one blank-separated token of at most 15 bytes, cut on a character boundary.
const char* TakeToken(const char* p, const char* end, char (&out)[16]) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* start = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    size_t n = 0;
    for (const char* q = start; q < p;) {
        const size_t step = static_cast<uint8_t>(*q) >= 0x80 && q + 1 < p ? 2 : 1;
        // Leaves room for the terminator: with 14 bytes copied, a two-byte character would make
        // 16, more than the 15 allowed, so the copy stops at 14 instead of splitting it.
        if (n + step > sizeof out - 1) break;
        std::memcpy(out + n, q, step);
        n += step;
        q += step;
    }
    out[n] = 0;
    // Points past the whole token even when the copy was cut, so the next call starts at the
    // following word and not in the cut-off tail.
    return p;
}

}  // namespace

// Each line gives a word and its text; further words are ignored. A line with fewer than two words
// is skipped without using up capacity, so the stored entries are contiguous and the result is
// their number.
int ParseTextEmotes(const char* data, size_t size, TextEmote* out, int capacity) {
    if (data == nullptr || out == nullptr) return 0;
    const char* p = data;
    const char* end = data + size;
    int count = 0;
    while (p < end && count < capacity) {
        const char* eol = p;
        while (eol < end && *eol != '\n') ++eol;
        const char* lineEnd = eol;
        while (lineEnd > p && (lineEnd[-1] == '\r' || lineEnd[-1] == 0)) --lineEnd;
        // A NUL inside a line ends it.
        const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(lineEnd - p)));
        if (nul != nullptr) lineEnd = nul;
        TextEmote e;
        const char* q = TakeToken(p, lineEnd, e.word);
        TakeToken(q, lineEnd, e.text);
        if (e.word[0] != 0 && e.text[0] != 0) out[count++] = e;
        // Moves on from the newline, not from lineEnd, so whatever follows a NUL in a line is
        // dropped. A last line without a newline sets p to end and finishes the loop.
        p = eol < end ? eol + 1 : end;
    }
    return count;
}

OthersWnd::OthersWnd(const WindowContext& context) : GameWindowBase(kHomeX, kHomeY, 39, 126), context_(context) {
    homeX = kHomeX;
    homeY = kHomeY;
    Layout(0);
    WindowPackScope pack("others");
    scroll_ = std::make_unique<ScrollBar>(this, 28, 6, 10, 94, "menu/others/scroll.tca", ScrollBar::kVertical,
                                          nullptr);
    scroll_->SetChangeTarget(this);
    scroll_->SetChangeCallback(ScrollChanged, 0);
    trackUp_.Load("menu/others/up.tcb");
    trackMid_.Load("menu/others/mid.tcb");
    trackDown_.Load("menu/others/down.tcb");
    LoadTextEmotes("emote.txt");
}

OthersWnd::~OthersWnd() {
    // The global drag state would otherwise keep a pointer to a destroyed window.
    if (g_WindowDrag.window == this) g_WindowDrag.window = nullptr;
    shown = 0;
    UpdateWindowStack(this);
}

void OthersWnd::Layout(int) {
    WindowPackScope pack("others");
    for (int i = 0; i < kAllButtons; ++i) {
        // Existing buttons are kept, so a repeated call leaves the raw pointers in listed_ and in
        // the click callbacks valid.
        if (buttons_[i]) continue;
        auto b = std::make_unique<ImageButton>(this, kButtonX, kLayouts[i].y, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        char path[64];
        std::snprintf(path, sizeof path, "menu/others/blue/%s.tca", kLayouts[i].image);
        b->SetImage(path);
        if (kLayouts[i].tooltip[0] != 0) b->SetTooltip(ToDisplayText(kLayouts[i].tooltip));
        b->SetClick(ButtonClicked, b.get());
        buttons_[i] = std::move(b);
    }
    for (int i = 0; i < kButtons - 1; ++i) listed_[i] = buttons_[i].get();
    // Filled only while empty: a later call must not undo the choice SelectState made between the
    // hide and show buttons.
    if (listed_[kButtons - 1] == nullptr) listed_[kButtons - 1] = buttons_[kHideButton].get();
    dirty = 1;
}

// Swaps which of the two buttons sharing one place is listed. Both forget their hover, since the
// one leaving listed_ gets no further mouse events from this bar and could not lose it that way.
void OthersWnd::SelectState(int interfaceHidden) {
    listed_[kButtons - 1] = buttons_[interfaceHidden != 0 ? kShowButton : kHideButton].get();
    for (int k : {kHideButton, kShowButton})
        if (buttons_[k]) buttons_[k]->ForgetHover();
    dirty = 1;
}

// Closes the panel only if the bar is visible too. With the bar hidden, the key shows it and
// leaves the panel open, whatever panelState was before.
void OthersWnd::ToggleEmotePanelFromKey() {
    if (IsVisible() && panelState != 0) {
        panelState = 0;
    } else {
        if (!IsVisible()) Show(true);
        panelState = 1;
    }
    dirty = 1;
}

void OthersWnd::LoadTextEmotes(const char* path) {
    // The old entries are dropped before the file is opened, so a missing file leaves an empty
    // list.
    textEmoteCount_ = 0;
    for (TextEmote& e : textEmotes_) e = TextEmote{};
    FILE* f = std::fopen(ResolvePath(path).c_str(), "rb");
    if (f == nullptr) return;
    std::vector<char> data;
    char chunk[4096];
    // The size test comes after the read, so of a longer file the first 16 chunks (65536 bytes)
    // are kept and the 17th is read but not appended.
    size_t n;
    // 200 lines of two short words: anything past 64 KiB is not a phrase list.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < 65536) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    TextEmote read[kTextEmotes];
    textEmoteCount_ = ParseTextEmotes(data.data(), data.size(), read, kTextEmotes);
    for (int i = 0; i < textEmoteCount_; ++i) {
        textEmotes_[i] = read[i];
        // The shown text in the display's script, cut again to its field.
        const char* shown = ToDisplayText(read[i].text);
        TakeToken(shown, shown + std::strlen(shown), textEmotes_[i].text);
    }
}

// An index out of range gives a static empty entry, so the returned reference stays valid. Indexes
// from the loaded count up to kTextEmotes are also empty, because loading clears them.
const TextEmote& OthersWnd::TextEmoteAt(int i) const {
    static const TextEmote kNone;
    return i >= 0 && i < kTextEmotes ? textEmotes_[i] : kNone;
}

bool OthersWnd::ChatLocked() const { return context_.panels().ChatLocked(); }

// Tests the scroll bar's height range, both ends included, but has no left limit: a point anywhere
// to the left of the bar's right edge counts when it is level with it.
bool OthersWnd::LevelWithChatScrollBar(int px, int py) {
    if (!IsVisible() || !ChatLocked()) return false;
    const WidgetRect& r = scroll_->rect;
    return py >= y + r.y && py <= y + r.y + r.height && px <= x + r.x + r.width;
}

void OthersWnd::OnButtonClicked(const ImageButton* b) {
    // A pointer that matches no button ends the search at kAllButtons, which the switch sends to
    // its default branch.
    int i = 0;
    while (i < kAllButtons && buttons_[i].get() != b) ++i;
    switch (i) {
    case kLockButton: OnLockChatButton(); break;
    case kAddFriendButton: OnAddFriendButton(); break;
    case kEmoteButton: OnEmoteButton(); break;
    case kTextEmoteButton: OnTextEmoteButton(); break;
    case kGrowButton: OnChatGrowButton(); break;
    case kShrinkButton: OnChatShrinkButton(); break;
    case kHideButton: OnHideInterfaceButton(); break;
    case kShowButton: OnShowInterfaceButton(); break;
    default: break;
    }
}

// The flag is flipped first, so the test below sees the new state. Locking gives the log and the
// scroll bar the same offset; unlocking returns the log to its newest line. Without a log only the
// flag changes.
void OthersWnd::OnLockChatButton() {
    PanelRequests& panels = context_.panels();
    panels.SetChatLocked(!panels.ChatLocked());
    if (ChatLogBox* log = panels.ChatLog()) {
        if (panels.ChatLocked()) {
            // Freeze the view where it stands.
            const int first = log->FirstShownOffset();
            log->ShowFromOffset(first);
            log->viewLock = 1;
            scroll_->SetRange(static_cast<int>(log->Count()));
            scroll_->SetPos(first);
        } else {
            log->viewLock = 0;
            log->ScrollToNewest();
        }
    }
    dirty = 1;
}

void OthersWnd::OnAddFriendButton() {
    context_.cursor().SetMode(CursorMode::kAddFriendStart, PendingAddFriend());
}

namespace {
void ResizeChat(PanelRequests& panels, const SizeStep* steps, int count) {
    for (int i = 0; i < count; ++i) {
        if (steps[i].from != panels.ChatPanelMode()) continue;
        panels.SetChatPanelSize(steps[i].to, steps[i].top);
        // One step per click. The mode is read again for each row, so without this return the next
        // row could match as well and one click could run from 0 through 1 and 4 to 6.
        return;
    }
}
}  // namespace

void OthersWnd::OnChatGrowButton() { ResizeChat(context_.panels(), kGrow, 3); }
void OthersWnd::OnChatShrinkButton() { ResizeChat(context_.panels(), kShrink, 3); }

void OthersWnd::OnHideInterfaceButton() {
    SelectState(1);
    context_.panels().SetInterfaceHidden(true);
}

void OthersWnd::OnShowInterfaceButton() {
    SelectState(0);
    context_.panels().SetInterfaceHidden(false);
}

void OthersWnd::OnScrollChange(int position) {
    ChatLogBox* shown = context_.panels().ChatLog();
    if (ChatLocked() && shown != nullptr) {
        ChatLogBox& log = *shown;
        // Only a drag moves the log; a position set without one, as Draw does, leaves it alone. A
        // position equal to the count lies past the last line and is refused.
        if (position < static_cast<int>(log.Count()) && scroll_->IsDragging()) log.ShowFromOffset(position);
    }
    scroll_->rect.dirty = 1;
}

void OthersWnd::Show(bool on) { ApplyShow(on, 0); }

// Searches the listed buttons only, so the unlisted one of the hide and show pair cannot be hit
// although it has the same place.
ImageButton* OthersWnd::ButtonUnder(int px, int py) const {
    for (ImageButton* b : listed_) {
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    }
    return nullptr;
}

int OthersWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    ImageButton* emote = buttons_[kEmoteButton].get();
    // While the whisper target has the focus, the emote button is pressed without releasing it.
    // The general branch below calls ReleaseInputFocus, so this test must come first.
    if (context_.panels().WhisperTargetFocused() && emote->rect.StrictlyContains(px, py, x, y)) {
        PlaySoundEffect(kSoundButton);
        emote->OnMouseDown(keyState, point);
        return 1;
    }
    if (ImageButton* b = ButtonUnder(px, py)) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        b->OnMouseDown(keyState, point);
        return 1;
    }
    if (ChatLocked() && scroll_->OnLButtonDown(keyState, point) != 0) {
        dragging = 1;
        return 1;
    }
    return 0;
}

int OthersWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonUnder(PackedX(point), PackedY(point))) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    // Asked without the lock test that the press has, so a drag begun while locked can still end
    // after the lock is gone.
    if (scroll_->OnLButtonUp(keyState, point) != 0) {
        dragging = 0;
        return 1;
    }
    dragging = 0;
    return 0;
}

int OthersWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonUnder(px, py)) {
        b->Hover(keyState, point);
        // The tooltip is anchored at the button's horizontal middle, 22 pixels below its lower
        // edge. Buttons with an empty text in the table get none.
        if (b->tooltip[0] != 0)
            ShowGameTooltip(b->tooltip, x + b->rect.x + b->rect.width / 2, y + b->rect.y + b->rect.height + 22);
        return 1;
    }
    if (ChatLocked()) return scroll_->OnMouseMove(keyState, point);
    return 0;
}

int OthersWnd::OnRButtonDown(uint32_t, PackedPoint) { return 0; }

int OthersWnd::Reset(int) {
    x = kHomeX;
    y = kHomeY;
    dirty = 1;
    return 1;
}

void OthersWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const bool locked = ChatLocked();
    ChatLogBox* log = context_.panels().ChatLog();
    if (log != nullptr) {
        scroll_->SetRange(static_cast<int>(log->Count()));
        // The log leads here, except during a drag, when it follows the scroll bar through
        // OnScrollChange and setting the position would work against the user's hand.
        if (locked && !scroll_->IsDragging()) scroll_->SetPos(log->FirstShownOffset());
    }
    if (locked) {
        scroll_->Draw(canvas, 0, 255);
        BeginBackground(canvas);
        // The middle piece is laid every 6 pixels from y + 96 up to y + 6; the top piece follows
        // at y, over any overlap.
        for (int i = 16; i >= 1; --i) DrawPicture(canvas, trackMid_, x + 24, y + 6 * i);
        DrawPicture(canvas, trackUp_, x + 24, y);
        EndBackground(canvas);
    }
    const bool blink = context_.panels().NewSystemMessage();
    for (ImageButton* b : listed_) {
        if (b == nullptr) continue;
        if (b == buttons_[kSystemButton].get() && blink && b->animation && b->animation->frameCount > 0) {
            const int frames = b->animation->frameCount;
            // Advances once per draw while a system message is pending, and the picture changes
            // every ten draws. With 4 frames, counts 0 to 9 show state 1, 10 to 19 state 2, 20 to
            // 29 state 3 and 30 to 39 state 0.
            blinkCounter_ = (blinkCounter_ + 1) % (frames * 10);
            // The state is only borrowed for this draw and put back, so the blinking does not
            // disturb what the mouse handling left in it.
            const int keep = b->state;
            b->state = (blinkCounter_ / 10 + 1) % 4;
            b->DrawAt(canvas, x, y, 140);
            b->state = keep;
            continue;
        }
        if (b == buttons_[kLockButton].get() && locked) {
            const int keep = b->state;
            // Shows the lock button held down for as long as the chat is locked, whatever its own
            // mouse state is.
            b->state = kButtonPressed;
            b->DrawAt(canvas, x, y, 140);
            b->state = keep;
            continue;
        }
        b->DrawAt(canvas, x, y, 140);
    }
    dirty = 0;
}
