#include "wnd/guide/talkwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "engine/wcanvas.h"
#include "game/chatcommands.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "wnd/guide/guiderequests.h"
#include "wnd/servertext.h"

namespace {

constexpr int kHomeX = 180, kHomeY = 255;
// The portrait's left edge and its bottom edge in the window: it stands above the panel.
constexpr int kPortraitLeft = 40, kPortraitBottom = 35;
constexpr int kOptionsPerColumn = 8;
constexpr int kTalkVisibleRows = 6;
constexpr int kTalkPortraitCache = 10;

ServerTextLimits Limits() {
    ServerTextLimits limits;
    limits.text = limits.body = TalkWnd::kBodyBytes;
    limits.label = TalkWnd::kLabelBytes;
    limits.command = TalkWnd::kCommandBytes;
    limits.entries = TalkWnd::kMaxOptions;
    return limits;
}

TalkWnd* TalkSelf(void* user) { return static_cast<TalkWnd*>(user); }
void OptionClicked(void* user) { TalkSelf(user)->OnOptionClicked(); }
void TalkBarMoved(void* user, int position, int) { TalkSelf(user)->OnScrollBar(position); }

}  // namespace

TalkWnd::TalkWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 0, 0),
      text(this, 33, 49, 360, kTalkVisibleRows * MessageLogBox::kLinePitch, nullptr),
      closeButton(this, 382, 16, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      scrollBar(this, 417, 47, 10, 101, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        WindowPackScope pack("talk");
        LoadWindowBackground(*this, back_, "menu/talk/back.tcb");
        top_.Load("menu/talk/top.tcb");
        bottom_.Load("menu/talk/bottom.tcb");
        med_.Load("menu/talk/med.tcb");
        closeButton.SetImage("menu/share/close.tca");
    }
    // The only option of a one-option dialogue is taken, then the window hides.
    closeButton.SetClick(
        [](void* user) {
            TalkSelf(user)->TakeSingleOption();
            TalkSelf(user)->Show(false);
        },
        this);
    closeSet_.Add(&closeButton);
    scrollBar.SetChangeTarget(this);
    scrollBar.SetChangeCallback(TalkBarMoved, 0);
    // A press on the track beside the thumb turns a page of the text view.
    scrollBar.SetPageStep(kTalkVisibleRows);
    text.SetCapacity(300, 300);
    text.keepFirst = 1;
    text.colour = 0xFFFFFF;
    for (auto& option : options) {
        option = std::make_unique<TextButton>(this, 30, 0, 380, 0);
        option->click = OptionClicked;
        option->clickUser = this;
        // A long label ends at the row's edge instead of running out of the window.
        option->cutToWidth = true;
    }
    Reset(0);
}

TalkWnd::~TalkWnd() {
    shown = 0;
    UpdateWindowStack(this);
}

int TalkWnd::Reset(int) {
    const bool wasShown = shown != 0;
    shown = 0;
    if (wasShown) UpdateWindowStack(this);
    x = kHomeX;
    y = kHomeY;
    risen_ = 0;
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    body_[0] = '\0';
    for (auto& c : commands_) c[0] = '\0';
    text.Clear();
    MoveBar(0, 0);
    optionCount_ = 0;
    chosen = 0;
    pinned = 0;
    overflow = 0;
    for (auto& option : options) {
        option->SetText("选择项");
        option->state = kButtonNormal;
    }
    height = back_.height;
    strips_ = 0;
    laidOut_ = false;
    currentPortrait_ = -1;
    for (Portrait& p : portraits_) p = Portrait();
    dirty = 1;
    return 1;
}

// "menu/talk/npcpic/%04d.tcb" through a cache of the last ten; a picture that cannot be
// loaded shows none.
void TalkWnd::SetPortrait(int number) {
    currentPortrait_ = -1;
    if (number == 0) return;
    for (int i = 0; i < kTalkPortraitCache; ++i)
        if (portraits_[i].number == number && portraits_[i].image) {
            currentPortrait_ = i;
            return;
        }
    char path[48];
    std::snprintf(path, sizeof path, "menu/talk/npcpic/%04d.tcb", number);
    auto image = std::make_unique<TcbImage>();
    {
        WindowPackScope pack("talk");
        if (image->Load(path) != 0 || !image->IsLoaded()) return;
    }
    int entry = 0;
    while (entry < kTalkPortraitCache && portraits_[entry].number != 0) ++entry;
    if (entry == kTalkPortraitCache) {
        // The oldest portrait gives way.
        for (int i = 0; i + 1 < kTalkPortraitCache; ++i) portraits_[i] = std::move(portraits_[i + 1]);
        entry = kTalkPortraitCache - 1;
    }
    portraits_[entry].number = number;
    portraits_[entry].image = std::move(image);
    currentPortrait_ = entry;
}

int TalkWnd::CurrentPortrait() const { return currentPortrait_ >= 0 ? portraits_[currentPortrait_].number : 0; }

int TalkWnd::ScrollText(int delta) {
    if (text.LineCount() <= kTalkVisibleRows) return 0;
    if (delta > 0) text.ScrollUp();
    else text.ScrollDown();
    MoveBar(text.LineCount(), text.GetFirstVisibleLine());
    dirty = 1;
    return 1;
}

int TalkWnd::OnScrollBar(int position) {
    text.ScrollToLine(position);
    dirty = 1;
    return 1;
}

void TalkWnd::MoveBar(int range, int position) {
    scrollBar.MoveQuietly(range, position);
}

// The server sends the whole dialogue as one text: the body, then per option an ESC, the
// label, LF, the command and LF (an ESC counts as an option start only right after a LF).
void TalkWnd::SetDialogue(const char* dialogue) {
    shown = 0;
    optionCount_ = 0;
    chosen = 0;
    dirty = 1;
    if (dialogue == nullptr || dialogue[0] == '\0') return;
    const ServerText parsed = ParseServerText(dialogue, BodyRule::kEscAtLineStart, Limits());
    std::memcpy(body_, parsed.body.data(), parsed.body.size());
    body_[parsed.body.size()] = '\0';
    text.Clear();
    text.AddText(body_);
    text.ScrollToTop();
    MoveBar(text.LineCount(), 0);
    overflow = text.LineCount() > kTalkVisibleRows ? 1 : 0;

    for (const ServerTextEntry& entry : parsed.entries) {
        char rowText[kLabelBytes + 16] = {};
        if (entry.label[0] != ' ') std::snprintf(rowText, sizeof rowText, "%d.%s", optionCount_ + 1, entry.label.c_str());
        options[optionCount_]->SetText(rowText);
        std::memcpy(commands_[optionCount_], entry.command.c_str(), entry.command.size() + 1);
        ++optionCount_;
    }
    LayOutOptions();
    height = optionCount_ == 0 ? back_.height
                               : back_.height + top_.height + bottom_.height + med_.height * (strips_ - 1);
    KeepInView();
}

// Sent home, a risen dialogue rises again; dragged, it stays where the player put it.
void TalkWnd::OnMoved() {
    risen_ = 0;
    if (x == homeX && y == homeY) KeepInView();
}

// A dialogue whose wrapped labels take it below the view rises from where it was placed
// until its last strip shows, no higher than its portrait's top; the next dialogue starts
// from that place again, so one of single-strip rows goes back down.
void TalkWnd::KeepInView() {
    y += risen_;
    risen_ = 0;
    const int drawnBottom = y + back_.height + (optionCount_ == 0 ? 0 : top_.height + med_.height * strips_ + bottom_.height);
    const bool wrapped = strips_ > std::min(optionCount_, kOptionsPerColumn);
    if (wrapped && drawnBottom > WCanvas::kViewHeight) {
        const int placed = y;
        y = std::max(std::min(y, HighestTop()), y - (drawnBottom - WCanvas::kViewHeight));
        risen_ = placed - y;
    }
}

int TalkWnd::HighestTop() const {
    const int portrait = currentPortrait_ >= 0 ? portraits_[currentPortrait_].image->height : 0;
    return std::max(0, portrait - kPortraitBottom);
}

// Each option is one row strip high unless its label is wider than its row: then it wraps
// onto as many strips as it needs (its further lines under the label, past the number), as
// long as the column's strips fit the view's height under the portrait; beyond that the
// longest labels give up lines first. The option's button spans all its strips: each of
// them takes the option's presses.
void TalkWnd::LayOutOptions() {
    const int rowHeight = med_.height;
    const int buttonWidth = optionCount_ <= kOptionsPerColumn ? 380 : 160;
    int lines[kMaxOptions] = {};
    for (int i = 0; i < kMaxOptions; ++i) {
        TextButton& option = *options[i];
        option.rect.width = buttonWidth;
        option.wrapPitch = rowHeight > 0 ? rowHeight : 0;
        const char* dot = std::strchr(option.text, '.');
        option.hangColumns = dot != nullptr && dot - option.text <= 3 ? static_cast<int>(dot - option.text) + 1 : 0;
        lines[i] = i < optionCount_ ? option.WrappedLines() : 1;
    }
    const int room =
        rowHeight > 0 ? (WCanvas::kViewHeight - HighestTop() - back_.height - top_.height - bottom_.height) / rowHeight : 0;
    strips_ = 0;
    for (int column = 0; column * kOptionsPerColumn < optionCount_; ++column) {
        const int first = column * kOptionsPerColumn;
        const int last = std::min(optionCount_, first + kOptionsPerColumn);
        auto total = [&] {
            int sum = 0;
            for (int i = first; i < last; ++i) sum += lines[i];
            return sum;
        };
        while (total() > std::max(room, last - first)) {
            int longest = first;
            for (int i = first; i < last; ++i)
                if (lines[i] > lines[longest]) longest = i;
            --lines[longest];
        }
        strips_ = std::max(strips_, total());
    }
    for (int i = 0; i < kMaxOptions; ++i) {
        WidgetRect& r = options[i]->rect;
        const int column = i / kOptionsPerColumn;
        int stripsAbove = 0;
        for (int k = column * kOptionsPerColumn; k < i; ++k) stripsAbove += lines[k];
        r.x = column == 0 ? 30 : 30 + width / 2;
        r.y = back_.height + top_.height + rowHeight * stripsAbove;
        r.height = rowHeight * lines[i];
        r.dirty = 1;
    }
    laidOut_ = true;
}

const char* TalkWnd::Command(int option) const {
    return option >= 0 && option < optionCount_ ? commands_[option] : "";
}

int TalkWnd::OptionAt(int px, int py) const {
    for (int i = 0; i < optionCount_; ++i)
        if (options[i]->rect.StrictlyContains(px, py, x, y)) return i;
    return -1;
}

void TalkWnd::OnOptionClicked() {
    PlaySoundEffect(kSoundButton);
    const char* command = Command(chosen);
    if (borrowed) {
        std::memcpy(borrowedCommand, command, std::strlen(command) + 1);
        SetDialogue("");
        Show(false);
        return;
    }
    if (std::strncmp(command, "NONE", 4) == 0) return;
    if (std::strncmp(command, "CLOSE", 5) == 0) {
        SetDialogue("");
        Show(false);
        // The country map the dialogue was opened over ends with the conversation.
        context_.guide().CloseConversationMap();
        return;
    }
    // The command is the server's: it may hold a sensitive word.
    NoticeSensitiveWord(SendTalkChoice(command, kCommandBytes));
    if (!pinned) Show(false);
}

void TalkWnd::TakeSingleOption() {
    if (optionCount_ != 1) return;
    chosen = 0;
    options[0]->OnMouseDown(0, 0);
}

void TalkWnd::Show(bool on) {
    ApplyShow(on, 0);
    if (!on) {
        borrowed = false;
        return;
    }
    for (auto& option : options) option->state = kButtonNormal;
    PlaySoundEffect(kSoundWindowOpen);
}

int TalkWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (closeSet_.Press(keyState, point) != nullptr) return 1;
    if (scrollBar.OnLButtonDown(keyState, point)) return 1;
    if (int i = OptionAt(px, py); i >= 0) {
        chosen = i;
        options[i]->OnMouseDown(keyState, point);
        return 1;
    }
    if (optionCount_ == 0) {
        SetDialogue("");
        Show(false);
    } else if (optionCount_ == 1) {
        TakeSingleOption();
    }
    return 1;
}

int TalkWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (closeSet_.At(px, py) != nullptr) closeSet_.Release(keyState, point);
    else if (scrollBar.OnLButtonUp(keyState, point)) return 1;
    else if (int i = OptionAt(px, py); i >= 0) options[i]->OnMouseUp(keyState, point);
    return 1;
}

int TalkWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    if (closeSet_.At(px, py) != nullptr) {
        closeSet_.Move(keyState, point);
    } else if (int i = OptionAt(px, py); i >= 0) {
        options[i]->OnMouseEnter(keyState, point);
        HoveredTextButton = options[i].get();
    } else if (scrollBar.OnMouseMove(keyState, point)) {
        dirty = 1;
    }
    return 1;
}

int TalkWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (closeSet_.At(PackedX(point), PackedY(point)) != nullptr) return 1;
    TakeSingleOption();
    Show(false);
    return 1;
}

void TalkWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    NamePart(parts, closeButton, "close");
    parts.push_back(RectPart("text", text.rect));
    parts.push_back(RectPart("text bar", scrollBar.rect));
    for (int i = 0; i < optionCount_; ++i) {
        const TextButton& option = *options[i];
        WindowPart part = RectPart("option", option.rect);
        // A wrapped label's lines beyond its row's height are not drawn.
        if (option.wrapPitch > 0) part.textHeight = option.WrappedLines() * option.wrapPitch;
        parts.push_back(part);
    }
}

void TalkWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr || body_[0] == '\0') return;
    text.DrawAt(canvas, x, y);
    scrollBar.Draw(canvas, 0, 255);
    if (!laidOut_) LayOutOptions();
    for (int i = 0; i < optionCount_; ++i) options[i]->DrawAt(canvas, x, y);
    closeSet_.Draw(canvas, x, y);
    if (currentPortrait_ >= 0) {
        const TcbImage& portrait = *portraits_[currentPortrait_].image;
        DrawPicture(canvas, portrait, x + kPortraitLeft, y + kPortraitBottom - portrait.height);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, back_, x, y);
    if (optionCount_ > 0) {
        int stripY = y + back_.height;
        DrawPicture(canvas, top_, x + 2, stripY);
        stripY += top_.height;
        for (int row = 0; row < strips_; ++row, stripY += med_.height) DrawPicture(canvas, med_, x + 2, stripY);
        DrawPicture(canvas, bottom_, x + 2, stripY);
    }
    EndBackground(canvas);
    dirty = 0;
}
