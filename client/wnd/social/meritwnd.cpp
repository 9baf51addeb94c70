/*
 * Shows the player's merit points and star level and exchanges a typed amount of points for
 * experience. SetValues supplies both numbers, and the rate text and the stars are derived from
 * them at drawing time. amount_ handles the mouse, the keyboard focus and the reading of the typed
 * amount for meritBox. The ways of closing here give the keyboard back before the window hides, so
 * that typing does not stay bound to a hidden box.
 */
#include "wnd/social/meritwnd.h"

#include <cstdio>

#include "commands/socialcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "ui/inputfocus.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

// Experience per merit point at the star level.
int64_t MeritRate(int32_t stars) { return int64_t(stars) * 5000 + 5000; }

WindowLook MeritLook() {
    WindowLook look;
    look.pack = "Encouragement";
    look.background = "menu/Encouragement/back2.tcb";
    look.width = 292;
    look.height = 190;
    look.closeX = 253;
    look.closeY = 15;
    look.home = {300, 200, WCanvas::kViewHeight};
    return look;
}


}  // namespace

// amount_ gets raw pointers to the buttons, so SetButtons follows their creation. Reset runs last,
// when the box it clears is set up.
MeritWnd::MeritWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, MeritLook()), meritBox(this, 180, 115, 40, 18, 0), context_(context) {
    {
        WindowPackScope pack("Encouragement");
        auto exchangeClicked = [](void* user) { static_cast<MeritWnd*>(user)->OnExchange(); };
        exchangeButton =
            wndkit::MakeButton(this, 100, 150, "menu/share/newbutton.tca", "兑换", nullptr, exchangeClicked, this);
        star_.Load("menu/Encouragement/star.tcb");
    }
    amount_.SetButtons({close_.get(), exchangeButton.get()});
    meritBox.SetNumeric(1);
    meritBox.colour = wndkit::kWhite;
    Reset(0);
}

MeritWnd::~MeritWnd() = default;

// Also forgets the merit and star level, unlike hiding, which clears just the typed text.
int MeritWnd::Reset(int unused) {
    amount_.GiveKeyboardBack();
    PackWindow::Reset(unused);
    meritBox.Clear();
    meritPoints = 0;
    starLevel = 0;
    return 1;
}

// Hiding discards the typed amount, so the box is empty at the next opening.
void MeritWnd::Show(bool on) {
    if (!on) {
        amount_.GiveKeyboardBack();
        meritBox.Clear();
    }
    PackWindow::Show(on);
}

void MeritWnd::SetValues(int32_t merit, int32_t stars) {
    meritPoints = merit;
    starLevel = stars;
    dirty = 1;
}

// The rate is 5000 per star level plus 5000: level 0 gives 5000 experience per point and level 2
// gives 15000. It uses the real star level, not the number of stars drawn.
std::string MeritWnd::RateText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld%s", "兑换比率: 1功德=", static_cast<long long>(MeritRate(starLevel)), "经验");
    return text;
}

// Limits the picture count only: zero or a negative level draws nothing, and a level above
// kMaxStarsDrawn draws that many.
int MeritWnd::StarsDrawn() const {
    if (starLevel <= 0) return 0;
    return starLevel < kMaxStarsDrawn ? starLevel : kMaxStarsDrawn;
}

// When Typed reports no usable amount, nothing is sent and the window stays open with its text.
// Otherwise the request goes out before Show(false) clears the box, and the apprentice reward
// window is hidden along with this one.
void MeritWnd::OnExchange() {
    long long v = 0;
    if (!amount_.Typed(0, meritPoints, "请输入兑换功德点!", v)) return;
    SendMeritExchange(v);
    ReleaseInputFocus();
    Show(false);
    context_.social().HideApprenticeReward();
}

int MeritWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) { return amount_.LButtonDown(keyState, point); }

int MeritWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) { return amount_.LButtonUp(keyState, point); }

int MeritWnd::OnMouseMove(uint32_t keyState, PackedPoint point) { return amount_.MouseMove(keyState, point); }

int MeritWnd::OnRButtonDown(uint32_t, PackedPoint point) { return amount_.RButtonDown(point); }

void MeritWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    amount_.DrawControls(canvas, "领取奖励");
    char text[96];
    wndkit::DrawText12(canvas, x + 35, y + 48, ToDisplayText("你目前的状态"), wndkit::kWhite);
    std::snprintf(text, sizeof text, "%s%d", "功德点:", meritPoints);
    wndkit::DrawText12(canvas, x + 35, y + 70, ToDisplayText(text), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 85, ToDisplayText("星级: "), wndkit::kWhite);
    // Stars stand a fixed 14 pixels apart: the third is at x + 67 + 28 = x + 95.
    for (int i = 0; i < StarsDrawn(); ++i) DrawPicture(canvas, star_, x + 67 + 14 * i, y + 85);
    wndkit::DrawText12(canvas, x + 35, y + 100, ToDisplayText(RateText().c_str()), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 115, ToDisplayText("请输入你要使用的功德点:"), wndkit::kWhite);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    // This method paints the background itself instead of calling PackWindow::Draw, so it has to
    // clear the dirty mark itself.
    dirty = 0;
}
