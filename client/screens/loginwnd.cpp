/*
 * Runs the account and password screen and sends the login in two stages. Submit checks the length
 * of the account name and opens the connection; SendLogin, reached later through StartScreens,
 * enciphers the password with the session's key and sends the command. In between, the button
 * stays pressed and the waiting cursor holds off further presses. The password is wiped from its
 * field when the screen is shown or hidden fields are emptied, after a send, and on destruction.
 */
#include "screens/loginwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/logincommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/logprintf.h"
#include "core/secret.h"
#include "core/shellscreens.h"
#include "game/chatcommands.h"
#include "model/session.h"
#include "screens/gamescreenlink.h"
#include "screens/loginscreens.h"
#include "screens/newloginwnd.h"
#include "screens/serverwnd.h"
#include "screens/shellparts.h"
#include "screens/staffwnd.h"
#include "platform/openurl.h"
#include "platform/profile.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"

namespace {

constexpr char kLoginConfig[] = "\\kq.ini";

// The buttons hand back the pointer they were given with their click function. The cast is
// unchecked, so that pointer has to be a LoginWnd.
LoginWnd* LoginSelf(void* user) { return static_cast<LoginWnd*>(user); }
void LoginClicked(void* user) { LoginSelf(user)->Submit(); }
void ReturnClicked(void* user) {
    LoginSelf(user)->Show(false);
    // The server list is shown but not made here; if it does not exist, this call has no effect
    // and the view stays without it.
    LoginPhase().Show(StartScreens::kServerList, true);
}
void RegisterClicked(void* user) { OpenUrl(LoginSelf(user)->registerLink); }
void PayClicked(void* user) { OpenUrl(LoginSelf(user)->payLink); }
void WebClicked(void* user) { OpenUrl(LoginSelf(user)->webLink); }
void StaffClicked(void* user) {
    LoginSelf(user)->Show(false);
    StartScreens& screens = LoginPhase();
    screens.Show(StartScreens::kServerList, false);
    screens.Show(StartScreens::kNewCharacter, false);
    // Create has to come before Show, which ignores a screen that does not exist. When the notice
    // is already there, Create changes nothing.
    screens.Create(StartScreens::kStaffNotice);
    screens.Show(StartScreens::kStaffNotice, true);
}
void LoginExitClicked(void*) { AppShell().PostQuit(); }

// True while the cursor has its waiting look, which Submit starts after connecting. It keeps a
// second connection from being started meanwhile.
bool CursorBusy() { return IsWaitingLook(ScreenCursorMode()); }

// The window is both the parent and the argument of the click function, so the button must not
// outlive it. The destructor of LoginWnd deletes what this returns.
MultiImageButton* MakeMulti(LoginWnd* w, int x, int y, const char* dir, ButtonClickFn fn) {
    auto* b = new MultiImageButton(w, x, y, 0, 0, 4, nullptr, nullptr, 700, 12, 6, 0, 0);
    b->LoadImages(dir);
    b->click = fn;
    b->clickUser = w;
    return b;
}

}  // namespace

// The parameters are unnamed and unused: the window covers the whole view whatever the caller
// passes.
LoginWnd::LoginWnd(void*, int, int, int, int) : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {
    {
        // The inner block ends the pack's scope as soon as the pictures and button images are
        // loaded.
        WindowPackScope pack("login");
        back.Load("menu/login/back.tcb");
        saveMark.Load("menu/login/save.tcb");
        loginButton = new ImageButton(this, 313, 325, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        loginButton->SetImage("menu/login/login.tca");
        loginButton->SetClick(LoginClicked, this);
        returnButton = new ImageButton(this, 408, 325, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        returnButton->SetImage("menu/login/return.tca");
        returnButton->SetClick(ReturnClicked, this);
        registerButton = MakeMulti(this, 313, 351, "menu/login/register", RegisterClicked);
        payButton = MakeMulti(this, 408, 351, "menu/login/pay", PayClicked);
        webButton = MakeMulti(this, 313, 377, "menu/login/web", WebClicked);
        staffButton = MakeMulti(this, 408, 377, "menu/login/staff", StaffClicked);
        exitButton = MakeMulti(this, 360, 403, "menu/login/exit", LoginExitClicked);
    }
    x = 0;
    y = 0;
    width = WCanvas::kViewWidth;
    height = WCanvas::kViewHeight;
    accountField = new EditBox(this, 375, 258, 147, 16, 1);
    passwordField = new EditBox(this, 375, 280, 147, 16, 1);
    passwordField->SetMask(true);
    GetPrivateProfileStringA("URLLINK", "Web", "http://", webLink, sizeof webLink, "\\play.ini");
    GetPrivateProfileStringA("URLLINK", "Register", "http://", registerLink, sizeof registerLink, "\\play.ini");
    GetPrivateProfileStringA("URLLINK", "Pay", "http://", payLink, sizeof payLink, "\\play.ini");
    firstLogin = static_cast<int32_t>(GetPrivateProfileIntA("LOGIN", "FirstLogin", 1, kLoginConfig));
}

LoginWnd::~LoginWnd() {
    // The input focus may point at one of these boxes, so it is given up before they are deleted.
    ForgetInputFocus(accountField);
    ForgetInputFocus(passwordField);
    // The text is stored inside the box itself and has to be wiped while the box still exists.
    if (passwordField != nullptr) WipeSecret(passwordField->text, sizeof passwordField->text);
    delete accountField;
    delete passwordField;
    delete loginButton;
    delete returnButton;
    delete registerButton;
    delete payButton;
    delete webButton;
    delete staffButton;
    delete exitButton;
    ClearHoveredButtons();
}

// Both marks are cleared before one is set, so that only one box has the focus; OnKey and OnChar
// read the account's mark to decide where to go next. The box must be one of the two fields and
// not null.
void LoginWnd::FocusField(EditBox* box) {
    ReleaseInputFocus();
    accountField->focus = 0;
    passwordField->focus = 0;
    box->focus = 1;
    SetInputFocus(box);
    dirty = 1;
}

// Hiding ends once the focus is released. Showing starts afresh: the remember mark is set, the
// account comes from the stored name, the password is emptied, and the focus goes to the first box
// still to be filled. With a stored name that is the password, otherwise the account.
void LoginWnd::Show(bool on) {
    shown = on ? 1 : 0;
    dirty = 1;
    ReleaseInputFocus();
    if (!on) return;
    remember = 1;
    char name[100] = {};
    GetPrivateProfileStringA("USER", "name", "", name, sizeof name, kLoginConfig);
    accountField->SetText(name);
    WipeSecret(passwordField->text, sizeof passwordField->text);
    passwordField->Clear();
    FocusField(name[0] != '\0' ? passwordField : accountField);
}

int LoginWnd::OnKey(uint32_t key, uint32_t) {
    // Key 9 is Tab. It swaps the two boxes, and when neither is marked it goes to the account.
    if (key == 9) FocusField(accountField->focus ? passwordField : accountField);
    return 1;
}

int LoginWnd::OnChar(uint32_t ch, uint32_t) {
    // Character 13 is Enter. In the account box it moves on to the password; in every other case,
    // even with no box marked, it submits.
    if (ch != 13) return 1;
    if (accountField->focus) {
        FocusField(passwordField);
        return 1;
    }
    PlayLoginSound(kSoundButton);
    ReleaseInputFocus();
    dirty = 1;
    Submit();
    return 1;
}

void LoginWnd::Submit() {
    size_t length = std::strlen(accountField->GetText());
    // The length is counted in bytes: "ab" is refused, "abc" passes. The upper bound is the one
    // SendLogin uses when it copies the account into the session.
    if (length < 3 || length > 20) {
        LoginNotice("您的帐号必须是3至20位");
        return;
    }
    // Has to be tested before connecting, since SetWaitingCursor below is what makes it true for
    // the next call.
    if (CursorBusy()) return;
    ConnectToServer();
    SetWaitingCursor();
    loginButton->state = kButtonPressed;
    dirty = 1;
}

void LoginWnd::SendLogin() {
    loginButton->state = kButtonNormal;
    accountField->focus = 0;
    passwordField->focus = 0;
    ForgetInputFocus(accountField);
    ForgetInputFocus(passwordField);
    // Without a game screen nothing is enciphered or sent, and the password field and the session
    // stay as they were.
    if (!GameScreenOfShell().Exists()) return;
    SessionLogin& s = g_Session.login;
    char encoded[33];
    // Enciphering and both copies must come before the wipe below. The plain copy in the session
    // is what NewLoginWnd::SendCreate enciphers again in mode 0.
    EncodeLoginPassword(passwordField->GetText(), s.key, encoded);
    CopyBounded(s.account, accountField->GetText(), sizeof s.account, 20);
    CopyBounded(s.password, passwordField->GetText(), sizeof s.password, 19);
    // The session keeps what the next steps need; the field does not.
    const LoginSend sent = ::SendLogin(ClientVersionString(), accountField->GetText(), encoded);
    // Neither text is needed after the send, whatever its result, so both are wiped before the
    // result is examined.
    WipeSecret(encoded, sizeof encoded);
    WipeSecret(passwordField->text, sizeof passwordField->text);
    passwordField->Clear();
    // On failure the session's copy goes too, the connection is dropped, and the player is back at
    // an empty password box with the login button usable. Only a refusal brings up the notice
    // about a sensitive word.
    if (sent != LoginSend::kSent) {
        if (sent == LoginSend::kRefused) NoticeSensitiveWord();
        WipeSecret(s.password, sizeof s.password);
        AbandonConnection();
        SubmitUsable();
        FocusField(passwordField);
    }
    dirty = 1;
}

void LoginWnd::SubmitUsable() {
    loginButton->state = kButtonNormal;
    dirty = 1;
}

void LoginWnd::EmptyFields(bool account) {
    if (account) accountField->Clear();
    WipeSecret(passwordField->text, sizeof passwordField->text);
    passwordField->Clear();
    dirty = 1;
}

int LoginWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (CursorBusy()) return 1;
    int px = PackedX(point), py = PackedY(point);
    for (ImageButton* b : {loginButton, returnButton}) {
        if (b->rect.StrictlyContains(px, py)) {
            PlayLoginSound(kSoundButton);
            ReleaseInputFocus();
            b->OnMouseDown(keyState, point);
            return 1;
        }
    }
    for (MultiImageButton* b : {registerButton, payButton, webButton, staffButton, exitButton}) {
        if (b->rect.StrictlyContains(px, py)) {
            PlayLoginSound(kSoundButton);
            b->OnMouseDown(keyState, point);
            return 1;
        }
    }
    for (EditBox* box : {passwordField, accountField}) {
        if (box->rect.StrictlyContains(px, py)) {
            FocusField(box);
            box->OnClick(keyState, point);
            return 1;
        }
    }
    // The mark has no control of its own. Both ends count, so the area is 12 by 12 pixels (333 -
    // 322 + 1), starting at the corner where Draw puts the picture.
    if (px >= 322 && px <= 333 && py >= 303 && py <= 314) {
        remember = remember ? 0 : 1;
        dirty = 1;
    }
    return 1;
}

// Unlike a press, a release is passed on even while the cursor is waiting.
int LoginWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    for (ImageButton* b : {loginButton, returnButton})
        if (b->rect.StrictlyContains(px, py)) {
            b->OnMouseUp(keyState, point);
            return 1;
        }
    for (MultiImageButton* b : {registerButton, payButton, webButton, staffButton, exitButton})
        if (b->rect.StrictlyContains(px, py)) {
            b->OnMouseUp(keyState, point);
            return 1;
        }
    return 1;
}

int LoginWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    // Hovered buttons are reset first and then the one under the mouse is lit, so a button that
    // was left loses its look. Only the hover state is reset; the login button that Submit pressed
    // stays pressed.
    for (ImageButton* b : {loginButton, returnButton})
        if (b->state == kButtonHover) b->state = kButtonNormal;
    for (MultiImageButton* b : {registerButton, payButton, webButton, staffButton, exitButton})
        if (b->state == kButtonHover) b->state = kButtonNormal;
    for (ImageButton* b : {loginButton, returnButton})
        if (b->rect.StrictlyContains(px, py)) {
            b->Hover(keyState, point);
            return 1;
        }
    for (MultiImageButton* b : {registerButton, payButton, webButton, staffButton, exitButton})
        if (b->rect.StrictlyContains(px, py)) {
            b->OnMouseEnter(keyState, point);
            // This global outlives the window, which is why the destructor calls
            // ClearHoveredButtons.
            HoveredMultiImageButton = b;
            return 1;
        }
    return 1;
}

void LoginWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    accountField->DrawAt(canvas, 0, 0, 1);
    passwordField->DrawAt(canvas, 0, 0, 1);
    loginButton->DrawAt(canvas, 0, 0, 140);
    returnButton->DrawAt(canvas, 0, 0, 140);
    for (MultiImageButton* b : {registerButton, payButton, webButton, staffButton, exitButton})
        b->DrawAt(canvas, 0, 0, 255);
    if (remember) DrawPicture(canvas, saveMark, 322, 303);
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}

void LoginWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    NamePart(parts, *loginButton, "login");
    NamePart(parts, *returnButton, "return");
    NamePart(parts, *registerButton, "register");
    NamePart(parts, *payButton, "pay");
    NamePart(parts, *webButton, "web");
    NamePart(parts, *staffButton, "staff");
    NamePart(parts, *exitButton, "exit");
    parts.push_back(RectPart("account", accountField->rect));
    parts.push_back(RectPart("password", passwordField->rect));
    // The remember mark, pressed inside 322..333 x 303..314.
    parts.push_back(PicturePart("remember mark", saveMark, 322, 303));
}
