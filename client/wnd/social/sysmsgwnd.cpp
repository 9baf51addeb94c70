/*
 * Collects notices and messages in nine tabs, each with its own text view and scroll bar, and
 * draws the current one. AddNotice writes to tab 0 and AddMessage picks a tab through TabOf; both
 * then call FollowView, which fits that tab's bar to its view even when another tab is showing. In
 * the other direction a moved bar scrolls its view directly through SysMsgBarMoved. Views, bars
 * and backgrounds share the tab index, so the three arrays and kLabels must keep the same order.
 */
#include "wnd/social/sysmsgwnd.h"

#include <cstdio>
#include <cstring>

#include "core/localclock.h"
#include "core/textconv.h"
#include "core/globals.h"
#include "ui/gamescreenparts.h"
#include "ui/inputcount.h"
#include "wnd/windowkit.h"

namespace {

constexpr int kSysMsgViewLineBytes = 100;
// Leaves room in AddNotice's 2000-byte line: at most 1599 bytes of text, 20 for the time stamp and
// its space, and the terminator.
constexpr size_t kSysMsgNoticeLimit = 1600;  // a notice this long or longer is dropped
// The tab row, in window coordinates.
constexpr int kSysMsgTabLeft = 35, kSysMsgTabStep = 37, kSysMsgTabRight = 368, kSysMsgTabTop = 51,
              kSysMsgTabBottom = 65;

const char kSysMsgTitle[] = "信息查看";
const char* const kLabels[SysMsgWnd::kTabs] = {"系统", "G M", "世界", "交易", "职业", "部落", "队伍", "谣言", "当前"};

WindowLook SysMsgLook() {
    WindowLook look;
    look.pack = "sysmsn";
    look.background = "menu/sysmsn/1.tcb";
    look.width = 440;
    look.height = 350;
    look.closeX = 381;
    look.closeY = 17;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// A bar's move scrolls the view it belongs to.
void SysMsgBarMoved(void* view, int position, int) { static_cast<MessageLogBox*>(view)->ScrollToLine(position & 0xFFFF); }

}  // namespace

SysMsgWnd::SysMsgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, SysMsgLook()) {
    {
        WindowPackScope pack("sysmsn");
        for (int k = 0; k < kTabs; ++k) {
            char path[32];
            // File numbers start at 1, so tab 0 loads 1.tcb and tab 8 loads 9.tcb.
            std::snprintf(path, sizeof path, "menu/sysmsn/%d.tcb", k + 1);
            backs_[k].Load(path);
        }
    }
    EmoteTable* emotes = g_GameScreenParts.emotes;
    for (int k = 0; k < kTabs; ++k) {
        views_[k] = std::make_unique<MessageLogBox>(this, 28, 70, 370, 244, emotes);
        views_[k]->SetCapacity(kViewLines, kSysMsgViewLineBytes);
        views_[k]->colour = 0xFFFFFF;
        bars_[k] = std::make_unique<ScrollBar>(this, 417, 68, 8, 266, "menu/share/scroll.tca", ScrollBar::kVertical,
                                               nullptr);
        // The callback receives the view rather than the window, so a bar scrolls its own tab
        // whichever is current. The bar keeps a raw pointer; views_ is declared before bars_, so
        // the bars are destroyed first.
        bars_[k]->SetChangeTarget(views_[k].get());
        bars_[k]->SetChangeCallback(SysMsgBarMoved, 0);
    }
    // Comes after the loop because Reset dereferences all nine views and bars.
    Reset(0);
}

SysMsgWnd::~SysMsgWnd() = default;

int SysMsgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    for (int k = 0; k < kTabs; ++k) {
        views_[k]->Clear();
        bars_[k]->SetRange(0);
        bars_[k]->SetPos(0);
    }
    currentTab_ = 0;
    return 1;
}

int SysMsgWnd::TabOf(int category) {
    // Category 4 and unlisted values have no tab. None maps to 0, which stays reserved for
    // AddNotice.
    switch (category) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 7;
    case 3: return 5;
    case 5: return 4;
    case 6: return 8;
    case 7: return 6;
    case 8: return 3;
    default: return -1;
    }
}

int SysMsgWnd::TabAt(int wx, int wy) {
    if (wx < kSysMsgTabLeft || wx >= kSysMsgTabRight || wy < kSysMsgTabTop || wy >= kSysMsgTabBottom) return -1;
    // The row is 368 - 35 = 333 pixels wide, exactly nine steps of 37: wx 35 gives tab 0, 72 gives
    // 1 and 367 gives 8. The clamp below matters if these constants stop matching.
    const int tab = (wx - kSysMsgTabLeft) / kSysMsgTabStep;
    return tab < kTabs ? tab : kTabs - 1;
}

void SysMsgWnd::SetCurrentTab(int tab) {
    if (tab < 0 || tab >= kTabs) return;
    currentTab_ = tab;
    dirty = 1;
}

void SysMsgWnd::AddNotice(const char* text) {
    if (text == nullptr || std::strlen(text) >= kSysMsgNoticeLimit) return;
    LocalClock now;
    char line[2000];
    std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d %s", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second(), text);
    views_[0]->AddText(line);
    // The bar spans the tab's lines, current or not, so that the newest notice can be
    // scrolled to however many lines each one wraps into.
    FollowView(0);
}

void SysMsgWnd::AddMessage(int category, const char* text) {
    const int tab = TabOf(category);
    // An unknown category or null text is dropped silently. Unlike a notice, the text gets no time
    // stamp and no length check here.
    if (tab < 0 || text == nullptr) return;
    views_[tab]->AddText(text);
    FollowView(tab);
}

void SysMsgWnd::FollowView(int tab) {
    const MessageLogBox& view = *views_[tab];
    const int first = view.GetFirstVisibleLine();
    // Runs after the text is added, so the count includes the new lines; the range goes first so
    // that the position is set against it. A negative first line becomes 0.
    bars_[tab]->SetRange(view.LineCount());
    bars_[tab]->SetPos(first < 0 ? 0 : first);
    dirty = 1;
}

std::vector<std::string> SysMsgWnd::Lines(int tab) const {
    std::vector<std::string> lines;
    if (tab < 0 || tab >= kTabs) return lines;
    const MessageLogBox& view = *views_[tab];
    // The lines are copied, so the result stays valid when the view later changes.
    for (int k = 0; k < view.LineCount(); ++k) lines.emplace_back(view.HeldLine(k));
    return lines;
}

void SysMsgWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", 183, 14, kSysMsgTitle, 14));
}

void SysMsgWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    for (int k = 0; k < kTabs; ++k)
        wndkit::DrawText12(canvas, x + 40 + kSysMsgTabStep * k, y + 53, ToDisplayText(kLabels[k]),
                           k == currentTab_ ? 0xFFFF8E : 0xFFB63C);
    wndkit::DrawPlain(canvas, x + 183, y + 14, kSysMsgTitle, 0xFFFFFF);
    views_[currentTab_]->DrawAt(canvas, x, y);
    CurrentBar().Paint(canvas);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    // A tab whose own picture did not load falls back to the window's common background.
    DrawPicture(canvas, backs_[currentTab_].IsLoaded() ? backs_[currentTab_] : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int SysMsgWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (CloseButtonAt(px, py) != nullptr) return PackWindow::OnLButtonDown(keyState, point);
    // The order of the tests matters. The bar starts at 417 while the text frame reaches 420, and
    // the tab row lies wholly inside the frame, so both have to be tried before the frame swallows
    // the press.
    if (CurrentBar().OnLButtonDown(keyState, point)) {
        dirty = 1;
        return 1;
    }
    // TabAt and the frame test work in window coordinates, whereas the buttons and the bar take
    // the screen point.
    const int wx = px - x, wy = py - y;
    if (const int tab = TabAt(wx, wy); tab >= 0) {
        SetCurrentTab(tab);
        return 1;
    }
    // The text frame takes presses without dragging the window.
    if (wx >= 7 && wx <= 420 && wy >= 24 && wy <= 324) return 1;
    SetDraggedWindow(this);
    return 1;
}

int SysMsgWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (CloseButtonAt(PackedX(point), PackedY(point)) != nullptr) return PackWindow::OnLButtonUp(keyState, point);
    // The window is marked for redrawing just when the bar reports that it used the release.
    if (CurrentBar().OnLButtonUp(keyState, point)) dirty = 1;
    return 1;
}

int SysMsgWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (CloseButtonAt(PackedX(point), PackedY(point)) != nullptr) return PackWindow::OnMouseMove(keyState, point);
    CancelUntargetedCursorMode();
    if (CurrentBar().OnMouseMove(keyState, point)) dirty = 1;
    return 1;
}
