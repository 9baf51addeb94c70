#include "wnd/social/apprenticerewardwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/social/meritwnd.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x949494, kHint = 0xFFF68F;

WindowLook Look() {
    WindowLook look;
    look.pack = "Encouragement";
    look.background = "menu/Encouragement/back1.tcb";
    look.width = 292;
    look.height = 190;
    look.closeX = 253;
    look.closeY = 15;
    look.home = {280, 180, 600};
    return look;
}

ApprenticeRewardWnd* Self(void* user) { return static_cast<ApprenticeRewardWnd*>(user); }
void ClaimClicked(void* user) { Self(user)->OnClaim(); }
void MeritClicked(void* user) { Self(user)->OpenMerit(); }

}  // namespace

ApprenticeRewardWnd::ApprenticeRewardWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), minutesBox(this, 119, 85, 40, 18, 0) {
    {
        WindowPackScope pack("Encouragement");
        claimButton = wndkit::MakeButton(this, 220, 78, "menu/share/newbutton.tca", "领取", nullptr, ClaimClicked, this);
        meritButton = wndkit::MakeButton(this, 220, 123, "menu/share/newbutton.tca", "领取", nullptr, MeritClicked, this);
        dot_.Load("menu/Encouragement/dot.tcb");
        dotMarked_.Load("menu/Encouragement/dot1.tcb");
    }
    claimButton->state = kButtonDisabled;
    minutesBox.SetNumeric(1);
    minutesBox.colour = kWhite;
    Reset(0);
}

ApprenticeRewardWnd::~ApprenticeRewardWnd() {
    for (ImageButton* b : {claimButton.get(), meritButton.get()})
        if (b != nullptr && HoveredImageButton == b) HoveredImageButton = nullptr;
    if (InputFocusTarget() == &minutesBox) ForgetInputFocus(&minutesBox);
}

void ApprenticeRewardWnd::GiveKeyboardBack() {
    if (InputFocusTarget() == &minutesBox) ReleaseInputFocus();
    minutesBox.focus = 0;
}

int ApprenticeRewardWnd::Reset(int unused) {
    GiveKeyboardBack();
    PackWindow::Reset(unused);
    minutesBox.Clear();
    minutes = 0;
    upgradeContribution = 0;
    // No minutes are left to claim until the server tells again.
    if (claimButton) claimButton->state = kButtonDisabled;
    return 1;
}

void ApprenticeRewardWnd::Show(bool on) {
    if (!on) GiveKeyboardBack();
    ApplyShow(on, 0);
}

void ApprenticeRewardWnd::OnServerData(const RecordReader& r) {
    if (r.U8(0) != kRewardRecord || !r.Has(1, 16)) return;
    Show(true);
    minutes = r.I32(1);
    upgradeContribution = r.I32(5);
    if (g_WinGame != nullptr) g_WinGame->windows.Get<MeritWnd>().SetValues(r.I32(9), r.I32(13));
    // The claim button follows the minutes: with none left it has nothing to claim.
    if (claimButton) claimButton->state = minutes != 0 ? kButtonNormal : kButtonDisabled;
    dirty = 1;
}

void ApprenticeRewardWnd::OnClaim() {
    const char* typed = minutesBox.GetText();
    if (typed[0] == '\0') {
        TimedNotice("请输入领取时间!");
        return;
    }
    const long long v = std::strtoll(typed, nullptr, 10);
    if (v <= 0 || v > minutes) {
        TimedNotice("请输入正确的数值!");
        return;
    }
    char line[24];
    std::snprintf(line, sizeof line, "%lld", v);
    SendCommandText(line);
    ReleaseInputFocus();
}

void ApprenticeRewardWnd::OpenMerit() {
    if (g_WinGame != nullptr) g_WinGame->windows.Get<MeritWnd>().Show(true);
}

ImageButton* ApprenticeRewardWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    for (ImageButton* b : {claimButton.get(), meritButton.get()})
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

bool ApprenticeRewardWnd::InMinutesBox(int px, int py) const {
    const int lx = px - x, ly = py - y;
    return lx > 114 && lx < 164 && ly > 85 && ly < 103;
}

int ApprenticeRewardWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (InMinutesBox(px, py)) {
        ReleaseInputFocus();
        minutesBox.focus = 1;
        SetInputFocus(&minutesBox);
        minutesBox.OnClick(keyState, MakePackedPoint(px - x, py - y));
        dirty = 1;
        return 1;
    }
    GiveKeyboardBack();
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int ApprenticeRewardWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int ApprenticeRewardWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int ApprenticeRewardWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void ApprenticeRewardWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    minutesBox.DrawAt(canvas, x, y, 1);
    for (ImageButton* b : {close_.get(), claimButton.get(), meritButton.get()}) {
        if (b == nullptr) continue;
        b->dimmed = b->state == kButtonDisabled ? 1 : 0;
        b->DrawAt(canvas, x, y, 140);
    }
    const char* title = "领取奖励";
    const int titleX = 71 + (169 - 7 * static_cast<int>(std::strlen(title))) / 2;
    wndkit::DrawPlain(canvas, x + titleX, y + 18, title, kWhite);
    char text[96];
    wndkit::DrawText12(canvas, x + 35, y + 48, ToDisplayText("您还有以下徒弟贡献没有领取:"), kWhite);
    std::snprintf(text, sizeof text, "%s%d%s", "天之祝福贡献: ", minutes, "  分钟");
    wndkit::DrawText12(canvas, x + 35, y + 70, ToDisplayText(text), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 85, ToDisplayText("    领取时间:         分钟"), kWhite);
    std::snprintf(text, sizeof text, "%s%d", "升级经验贡献: ", upgradeContribution);
    wndkit::DrawText12(canvas, x + 35, y + 100, ToDisplayText(text), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 115, ToDisplayText("领取对象:     自己"), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 130, ToDisplayText("              宠物"), kGrey);
    wndkit::DrawText12(canvas, x + 35, y + 150, ToDisplayText("[提示] 如果要将经验兑换给宠物,宠物必须"), kHint);
    wndkit::DrawText12(canvas, x + 35, y + 165, ToDisplayText("为召唤出状态."), kHint);
    DrawPicture(canvas, dotMarked_, x + 100, y + 115);
    DrawPicture(canvas, dot_, x + 100, y + 130);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
