/*
 * Shows one task offer from the server and sends its command back when the player accepts. An
 * offer passes through SetData, which picks the action button, splits the text into body and
 * command, fills the text view and shows the window. A click on the action button then leads to
 * OnCommand, which reads the stored command and hides the window. The scroll bar's position is a
 * line index into the text view, so its range must be set again whenever the text changes.
 */
#include "wnd/guide/taketaskwnd.h"

#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/servertext.h"
#include "wnd/windowkit.h"

namespace {

// The view ends at x 10 + 170 = 180, 8 pixels left of the scroll bar at 188, and at y 62 + 240 =
// 302, above the action button at 320.
constexpr int kTakeTaskTextX = 10, kTakeTaskTextY = 62, kTakeTaskTextW = 170, kTakeTaskTextH = 240;

WindowLook TakeTaskLook() {
    WindowLook look;
    look.pack = "taketask";
    look.background = "menu/taketask/back.tcb";
    look.width = 200;
    look.height = 350;
    look.closeX = 172;
    look.closeY = 12;
    look.closeImage = "menu/taketask/close.tca";
    return look;
}

// The pointer must have been stored as a TakeTaskWnd, since the cast does no check.
TakeTaskWnd* TakeTaskSelf(void* user) { return static_cast<TakeTaskWnd*>(user); }
void ActionClicked(void* user) { TakeTaskSelf(user)->OnCommand(); }
void TakeTaskHelpClicked(void*) {}
void TakeTaskBarMoved(void* user, int position, int) { TakeTaskSelf(user)->OnScrollBar(position); }

}  // namespace

TakeTaskWnd::TakeTaskWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, TakeTaskLook()),
      text(this, kTakeTaskTextX, kTakeTaskTextY, kTakeTaskTextW, kTakeTaskTextH, nullptr),
      scrollBar(this, 188, 61, 8, 245, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr),
      context_(context) {
    {
        WindowPackScope pack("taketask");
        helpButton = wndkit::MakeButton(this, 152, 12, "menu/taketask/help.tca", nullptr, nullptr, TakeTaskHelpClicked, this);
        takeButton = wndkit::MakeButton(this, 76, 320, "menu/taketask/take.tca", nullptr, nullptr, ActionClicked, this);
        completeButton =
            wndkit::MakeButton(this, 76, 320, "menu/taketask/complete.tca", nullptr, nullptr, ActionClicked, this);
    }
    // No action button is chosen until an offer names one.
    SetActionButton(nullptr);
    text.SetCapacity(300, 300);
    text.keepFirst = 1;
    text.colour = 0;
    scrollBar.SetChangeTarget(this);
    scrollBar.SetChangeCallback(TakeTaskBarMoved, 0);
    // A page is the number of whole lines that fit the view, as the integer division drops a
    // partial line.
    scrollBar.SetPageStep(kTakeTaskTextH / MessageLogBox::kLinePitch);
    Reset(0);
}

TakeTaskWnd::~TakeTaskWnd() {
}

// Leaves the chosen action button as it is; with the command emptied, OnCommand would send the
// keep-alive.
int TakeTaskWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    value = 0;
    body_[0] = command_[0] = '\0';
    text.Clear();
    ScrollBar::Quiet quiet(scrollBar);
    scrollBar.SetRange(0);
    scrollBar.SetPos(0);
    return 1;
}

void TakeTaskWnd::SetData(const TaskOffer& offer) {
    if (offer.mode == TaskOffer::kHide) {
        Show(false);
        return;
    }
    value = offer.value;
    if (offer.mode == TaskOffer::kTake) SetActionButton(takeButton.get());
    else if (offer.mode == TaskOffer::kComplete) SetActionButton(completeButton.get());
    const std::string& offered = offer.text;
    // The body, the command and the window's visibility stay as they were.
    if (offered.empty()) return;
    ServerTextLimits limits;
    // The copies below check no lengths themselves: they rely on these limits, and each buffer has
    // one byte more for the terminator.
    limits.body = kBodyBytes;
    limits.label = kCommandBytes;
    const ServerText parsed = ParseServerText(offered.c_str(), BodyRule::kEscAfterFirstLine, limits);
    std::memcpy(body_, parsed.body.data(), parsed.body.size());
    body_[parsed.body.size()] = '\0';
    text.Clear();
    text.AddText(body_);
    text.ScrollToTop();
    {
        ScrollBar::Quiet quiet(scrollBar);
        scrollBar.SetRange(text.LineCount());
        scrollBar.SetPos(0);
    }
    // The line after the ESC is the command; it replaces the one before entirely.
    command_[0] = '\0';
    if (parsed.bodyEndsAtEsc && !parsed.entries.empty()) {
        const std::string& line = parsed.entries.front().label;
        std::memcpy(command_, line.data(), line.size());
        command_[line.size()] = '\0';
    }
    Show(true);
}

void TakeTaskWnd::OnCommand() {
    // The server's command goes back as it is; an offer without one sends the empty line.
    if (command_[0] == '\0') SendKeepAlive();
    else NoticeSensitiveWord(SendTaskCommand(command_));
    Show(false);
}

void TakeTaskWnd::OnScrollBar(int position) {
    text.ScrollToLine(position);
    dirty = 1;
}

void TakeTaskWnd::Show(bool on) { ApplyShow(on, kSoundWindowOpen); }

// Take and complete share the same place, so only the chosen one may be in the set that draws and
// routes presses. The pointer owns nothing.
void TakeTaskWnd::SetActionButton(ImageButton* button) {
    action_ = button;
    buttons_.Assign({helpButton.get(), close_.get(), action_});
}

int TakeTaskWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    if (scrollBar.OnLButtonDown(keyState, point)) return 1;
    // A press that neither a button nor the bar took starts dragging the window.
    SetDraggedWindow(this);
    return 1;
}

int TakeTaskWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (buttons_.At(PackedX(point), PackedY(point)) != nullptr) buttons_.Release(keyState, point);
    else scrollBar.OnLButtonUp(keyState, point);
    return 1;
}

int TakeTaskWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (buttons_.Move(keyState, point) != nullptr) return 1;
    if (scrollBar.OnMouseMove(keyState, point)) dirty = 1;
    return 1;
}

// Closes the window without sending the command, which stays stored.
int TakeTaskWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

void TakeTaskWnd::Draw(WCanvas* canvas) {
    // Returns before dirty is cleared, so the pending redraw is kept.
    if (canvas == nullptr) return;
    buttons_.Draw(canvas, x, y);
    text.DrawAt(canvas, x, y);
    scrollBar.Draw(canvas, 0, 255);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
