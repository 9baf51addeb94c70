/*
 * Shows a full-view picture with one button that leads on to the login screen. A press and release
 * on the button reach Next through the click function, which gets the window back from its
 * pointer.
 */
#include "screens/staffwnd.h"

#include "core/appsound.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/serverwnd.h"
#include "ui/inputfocus.h"

namespace {
void NextClicked(void* user) { static_cast<StaffWnd*>(user)->Next(); }
}  // namespace

StaffWnd::StaffWnd(void*, int, int, int, int) : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {
    WindowPackScope pack("staff");
    LoadWindowBackground(*this, back, "menu/staff/back.tcb");
    x = 0;
    y = 0;
    nextButton = new ImageButton(this, 695, 521, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
    nextButton->SetImage("menu/staff/next.tca");
    nextButton->SetClick(NextClicked, this);
}

// The window owns the button it made in the constructor.
StaffWnd::~StaffWnd() {
    delete nextButton;
    ClearHoveredButtons();
}

void StaffWnd::Show(bool on) {
    shown = on ? 1 : 0;
    dirty = 1;
}

// Hides this window and, where they exist, the new login and server windows before the login
// window is made and shown.
void StaffWnd::Next() {
    Show(false);
    if (g_LoginScreens.newLogin) g_LoginScreens.newLogin->Show(false);
    if (g_LoginScreens.server) g_LoginScreens.server->Show(false);
    CreateLoginScreen(StartScreens::kLogin);
    if (g_LoginScreens.login) g_LoginScreens.login->Show(true);
}

int StaffWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (nextButton->rect.StrictlyContains(PackedX(point), PackedY(point))) {
        PlayLoginSound(kSoundButton);
        ReleaseInputFocus();
        nextButton->OnMouseDown(keyState, point);
    }
    // The mouse handlers return 1 beside the button as well, so the whole window takes the mouse.
    return 1;
}

int StaffWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (nextButton->rect.StrictlyContains(PackedX(point), PackedY(point))) nextButton->OnMouseUp(keyState, point);
    return 1;
}

int StaffWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (nextButton->rect.StrictlyContains(PackedX(point), PackedY(point))) {
        nextButton->Hover(keyState, point);
    }
    return 1;
}

void StaffWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Needs no null test, as the constructor always makes the button.
    nextButton->DrawAt(canvas, 0, 0, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}

void StaffWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    NamePart(parts, *nextButton, "next");
}
