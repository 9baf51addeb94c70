#include "wnd/social/meritwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/social/apprenticerewardwnd.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

WindowLook Look() {
    WindowLook look;
    look.pack = "Encouragement";
    look.background = "menu/Encouragement/back2.tcb";
    look.width = 292;
    look.height = 190;
    look.closeX = 253;
    look.closeY = 15;
    look.home = {300, 200, 600};
    return look;
}

void ExchangeClicked(void* user) { static_cast<MeritWnd*>(user)->OnExchange(); }

}  // namespace

MeritWnd::MeritWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()), meritBox(this, 180, 115, 40, 18, 0) {
    {
        WindowPackScope pack("Encouragement");
        exchangeButton =
            wndkit::MakeButton(this, 100, 150, "menu/share/newbutton.tca", "兑换", nullptr, ExchangeClicked, this);
        star_.Load("menu/Encouragement/star.tcb");
    }
    meritBox.SetNumeric(1);
    meritBox.colour = kWhite;
    Reset(0);
}

MeritWnd::~MeritWnd() {
    if (exchangeButton && HoveredImageButton == exchangeButton.get()) HoveredImageButton = nullptr;
    if (InputFocusTarget() == &meritBox) ForgetInputFocus(&meritBox);
}

void MeritWnd::GiveKeyboardBack() {
    if (InputFocusTarget() == &meritBox) ReleaseInputFocus();
    meritBox.focus = 0;
}

int MeritWnd::Reset(int unused) {
    GiveKeyboardBack();
    PackWindow::Reset(unused);
    meritBox.Clear();
    meritPoints = 0;
    starLevel = 0;
    return 1;
}

void MeritWnd::Show(bool on) {
    if (!on) {
        GiveKeyboardBack();
        meritBox.Clear();
    }
    PackWindow::Show(on);
}

void MeritWnd::SetValues(int32_t merit, int32_t stars) {
    meritPoints = merit;
    starLevel = stars;
    dirty = 1;
}

std::string MeritWnd::RateText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld%s", "兑换比率: 1功德=", static_cast<long long>(Rate(starLevel)), "经验");
    return text;
}

int MeritWnd::StarsDrawn() const {
    if (starLevel <= 0) return 0;
    return starLevel < kMaxStarsDrawn ? starLevel : kMaxStarsDrawn;
}

void MeritWnd::OnExchange() {
    const char* typed = meritBox.GetText();
    if (typed[0] == '\0') {
        TimedNotice("请输入兑换功德点!");
        return;
    }
    const long long v = std::strtoll(typed, nullptr, 10);
    if (v < 0 || v > meritPoints) {
        TimedNotice("请输入正确的数值!");
        return;
    }
    char line[32];
    std::snprintf(line, sizeof line, "teacher 5 %lld", v);
    SendCommandText(line);
    ReleaseInputFocus();
    Show(false);
    if (g_WinGame != nullptr)
        if (ApprenticeRewardWnd* reward = g_WinGame->windows.Find<ApprenticeRewardWnd>()) reward->Show(false);
}

ImageButton* MeritWnd::ButtonAt(int px, int py) const {
    if (ImageButton* b = CloseButtonAt(px, py)) return b;
    if (exchangeButton && exchangeButton->rect.StrictlyContains(px, py, x, y)) return exchangeButton.get();
    return nullptr;
}

bool MeritWnd::InMeritBox(int px, int py) const {
    const int lx = px - x, ly = py - y;
    return lx > 170 && lx < 220 && ly > 115 && ly < 133;
}

int MeritWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (InMeritBox(px, py)) {
        ReleaseInputFocus();
        meritBox.focus = 1;
        SetInputFocus(&meritBox);
        meritBox.OnClick(keyState, MakePackedPoint(px - x, py - y));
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

int MeritWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int MeritWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int MeritWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void MeritWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    meritBox.DrawAt(canvas, x, y, 1);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    if (exchangeButton) exchangeButton->DrawAt(canvas, x, y, 140);
    const char* title = "领取奖励";
    const int titleX = 71 + (169 - 7 * static_cast<int>(std::strlen(title))) / 2;
    wndkit::DrawPlain(canvas, x + titleX, y + 18, title, kWhite);
    char text[96];
    wndkit::DrawText12(canvas, x + 35, y + 48, ToDisplayText("你目前的状态"), kWhite);
    std::snprintf(text, sizeof text, "%s%d", "功德点:", meritPoints);
    wndkit::DrawText12(canvas, x + 35, y + 70, ToDisplayText(text), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 85, ToDisplayText("星级: "), kWhite);
    for (int i = 0; i < StarsDrawn(); ++i) DrawPicture(canvas, star_, x + 67 + 14 * i, y + 85);
    wndkit::DrawText12(canvas, x + 35, y + 100, ToDisplayText(RateText().c_str()), kWhite);
    wndkit::DrawText12(canvas, x + 35, y + 115, ToDisplayText("请输入你要使用的功德点:"), kWhite);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
