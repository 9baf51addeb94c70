/*
 * Shows a master the unclaimed minutes and upgrade experience and sends a claim for the minutes
 * typed. ShowReward brings in the figures and sets the claim button; OnClaim checks the typed
 * number against those minutes and sends the request. Mouse events go straight to amount_, which
 * works on minutesBox and the three buttons. Reset returns the window to the state without
 * figures, both at construction and later.
 */
#include "wnd/social/apprenticerewardwnd.h"

#include <cstdio>

#include "commands/socialcommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "ui/inputfocus.h"
#include "wnd/social/socialrequests.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

constexpr uint32_t kGrey = 0x949494, kHint = 0xFFF68F;

WindowLook ApprenticeRewardLook() {
    WindowLook look;
    look.pack = "Encouragement";
    look.background = "menu/Encouragement/back1.tcb";
    look.width = 292;
    look.height = 190;
    look.closeX = 253;
    look.closeY = 15;
    look.home = {280, 180, WCanvas::kViewHeight};
    return look;
}

ApprenticeRewardWnd* ApprenticeRewardSelf(void* user) { return static_cast<ApprenticeRewardWnd*>(user); }

}  // namespace

// amount_ is bound to minutesBox by its default initializer in the class. That works because
// minutesBox is declared before it and so already exists.
ApprenticeRewardWnd::ApprenticeRewardWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ApprenticeRewardLook()), minutesBox(this, 119, 85, 40, 18, 0), context_(context) {
    {
        // The braces end the pack scope once the buttons and dots, whose pictures are named by
        // path, have been made.
        WindowPackScope pack("Encouragement");
        auto apprenticeRewardClaimClicked = [](void* user) { ApprenticeRewardSelf(user)->OnClaim(); };
        claimButton = wndkit::MakeButton(this, 220, 78, "menu/share/newbutton.tca", "领取", nullptr, apprenticeRewardClaimClicked, this);
        // The context is kept by reference and used at the click, so it must outlive the window.
        auto meritClicked = [](void* user) { ApprenticeRewardSelf(user)->context_.social().ShowMeritExchange(); };
        meritButton = wndkit::MakeButton(this, 220, 123, "menu/share/newbutton.tca", "领取", nullptr, meritClicked, this);
        dot_.Load("menu/Encouragement/dot.tcb");
        dotMarked_.Load("menu/Encouragement/dot1.tcb");
    }
    // The pointers are taken from the owning members, so this must follow the making of the
    // buttons. Replacing one of them later would need another SetButtons call.
    amount_.SetButtons({close_.get(), claimButton.get(), meritButton.get()});
    claimButton->SetEnabled(false);
    minutesBox.SetNumeric(1);
    minutesBox.colour = wndkit::kWhite;
    Reset(0);
}

// Members go in reverse order of declaration, so amount_ is gone before the box and the buttons it
// points to.
ApprenticeRewardWnd::~ApprenticeRewardWnd() = default;

int ApprenticeRewardWnd::Reset(int unused) {
    amount_.GiveKeyboardBack();
    PackWindow::Reset(unused);
    minutesBox.Clear();
    minutes = 0;
    upgradeContribution = 0;
    // No minutes are left to claim until the server tells again.
    if (claimButton) claimButton->SetEnabled(false);
    return 1;
}

void ApprenticeRewardWnd::Show(bool on) {
    // A hidden window must not go on taking the typed keys.
    if (!on) amount_.GiveKeyboardBack();
    ApplyShow(on, 0);
}

void ApprenticeRewardWnd::ShowReward(int32_t unclaimedMinutes, int32_t upgrade) {
    // The window is shown before the figures are stored; dirty is set last so that the new figures
    // get drawn.
    Show(true);
    minutes = unclaimedMinutes;
    upgradeContribution = upgrade;
    // The claim button follows the minutes: with none left it has nothing to claim. The state
    // is written whole, so a button under the pointer drops back to its plain frame.
    if (claimButton) claimButton->state = minutes != 0 ? kButtonNormal : kButtonDisabled;
    dirty = 1;
}

void ApprenticeRewardWnd::OnClaim() {
    long long v = 0;
    // The unclaimed minutes are the upper limit: with 30 left, 1 to 30 lie in the range and 31
    // does not. On a refusal nothing is sent and the keyboard stays where it is.
    if (!amount_.Typed(1, minutes, "请输入领取时间!", v)) return;
    // minutes is not reduced here: the shown figure and the limit change only with the next
    // ShowReward or Reset.
    SendRewardClaim(v);
    ReleaseInputFocus();
}


int ApprenticeRewardWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    return amount_.LButtonDown(keyState, point);
}

int ApprenticeRewardWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    return amount_.LButtonUp(keyState, point);
}

int ApprenticeRewardWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    return amount_.MouseMove(keyState, point);
}

int ApprenticeRewardWnd::OnRButtonDown(uint32_t, PackedPoint point) { return amount_.RButtonDown(point); }

void ApprenticeRewardWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    amount_.DrawControls(canvas, "领取奖励");
    char text[96];
    wndkit::DrawText12(canvas, x + 35, y + 48, ToDisplayText("您还有以下徒弟贡献没有领取:"), wndkit::kWhite);
    // The buffer bounds the line: snprintf cuts a longer one and still ends it with a zero.
    std::snprintf(text, sizeof text, "%s%d%s", "天之祝福贡献: ", minutes, "  分钟");
    wndkit::DrawText12(canvas, x + 35, y + 70, ToDisplayText(text), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 85, ToDisplayText("    领取时间:         分钟"), wndkit::kWhite);
    std::snprintf(text, sizeof text, "%s%d", "升级经验贡献: ", upgradeContribution);
    wndkit::DrawText12(canvas, x + 35, y + 100, ToDisplayText(text), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 115, ToDisplayText("领取对象:     自己"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 130, ToDisplayText("              宠物"), kGrey);
    wndkit::DrawText12(canvas, x + 35, y + 150, ToDisplayText("[提示] 如果要将经验兑换给宠物,宠物必须"), kHint);
    wndkit::DrawText12(canvas, x + 35, y + 165, ToDisplayText("为召唤出状态."), kHint);
    // The dots share their heights with the two target lines above, the marked one at y + 115 and
    // the plain one at y + 130, so a line and its dot must be moved together.
    DrawPicture(canvas, dotMarked_, x + 100, y + 115);
    DrawPicture(canvas, dot_, x + 100, y + 130);
    // The background is painted after the texts and dots because drawing goes front first.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
