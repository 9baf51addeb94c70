/*
 * Runs the dialog that ends play and carries out the two ways of leaving. The single window, made
 * by GetQuitWnd and freed by DeleteQuitWnd, finds the button under the mouse, and the button's
 * callback calls QuitGame, ReturnToServerList, the settings window or Show. Both ways of leaving
 * send the quit line first, wait 800 ms, clear the pointers into the game screen and then drop the
 * connection. QuitGame ends by asking the shell to quit, while ReturnToServerList makes the login
 * screens ready and keeps the program running.
 */
#include "screens/quitwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/shellscreens.h"
#include "game/cursor.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "screens/gamescreenlink.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/serverwnd.h"
#include "screens/sessionend.h"
#include "screens/staffwnd.h"
#include "ui/inputfocus.h"
#include "ui/gamescreenparts.h"
#include "world/person.h"

namespace {

QuitWnd* g_quitWnd = nullptr;

// Clears the references that outlast the game screen's use, so that later code does not follow a
// pointer to a person or object of the ended session. The own person object stays and just loses
// its id.
void ForgetGameScreenPointers() {
    g_GameScreenPointers.highlighted = nullptr;
    g_GameScreenPointers.second = nullptr;
    g_GameScreenPointers.third = 0;
    if (OwnPerson != nullptr) OwnPerson->id = 0;
}

void QuitClicked(void*) { QuitGame(); }
void CancelClicked(void* user) { static_cast<QuitWnd*>(user)->Show(false); }
void QuitBackClicked(void*) { ReturnToServerList(); }
// A shown settings window is put away and the dialog stays; otherwise the dialog gives way
// to the settings.
void SettingsClicked(void* user) {
    SettingWnd* settings = GameScreenOfShell().Settings();
    if (settings == nullptr) return;
    if (settings->IsVisible()) {
        settings->Show(false);
        return;
    }
    static_cast<QuitWnd*>(user)->Show(false);
    settings->Show(true);
}

bool StaysBehindDialog(const GameWindowBase* w) { return GameScreenOfShell().StaysBehindQuitDialog(w); }

}  // namespace

QuitWnd::QuitWnd(void*, int x0, int y0, int w, int h) : GameWindowBase(x0, y0, w, h) {
    WindowPackScope pack("quit");
    LoadWindowBackground(*this, back, "menu/quit/back.tcb");
    struct ButtonSetup {
        ImageButton** button;
        int y;
        const char* label;
        ButtonClickFn fn;
    };
    const ButtonSetup buttons[] = {{&quitButton, 95, "关闭游戏", QuitClicked},
                          {&cancelButton, 117, "取消", CancelClicked},
                          {&backButton, 72, "返回服务器", QuitBackClicked},
                          {&settingsButton, 49, "系统设置", SettingsClicked}};
    for (const ButtonSetup& s : buttons) {
        *s.button = new ImageButton(this, 37, s.y, 0, 0, s.label, nullptr, 700, 12, 6, 0, 0);
        (*s.button)->SetImage("menu/quit/exit.tca");
        (*s.button)->SetClick(s.fn, this);
    }
    Reset(0);
}

QuitWnd::~QuitWnd() {
    delete quitButton;
    delete cancelButton;
    delete backButton;
    delete settingsButton;
    ClearHoveredButtons();
}

int QuitWnd::Reset(int) {
    shown = 0;
    Centre(kAboveHudHeight);
    return 1;
}

void QuitWnd::Show(bool on) {
    if (!on) {
        for (ImageButton* b : {quitButton, cancelButton, backButton}) b->state = kButtonNormal;
    }
    shown = on ? 1 : 0;
    if (on) {
        OpenWindowStack& stack = ActiveWindowStack();
        // Walks from the top of the stack down: if hiding a window takes its entry out, the
        // entries still to visit keep their index.
        for (int i = stack.count - 1; i >= 0; --i) {
            GameWindowBase* w = stack.entries[i];
            if (w == nullptr || w == this || StaysBehindDialog(w)) continue;
            w->Show(false);
        }
        PlayLoginSound(kSoundWindowOpen);
    }
    dirty = 1;
}

ImageButton* QuitWnd::ButtonAt(PackedPoint point) {
    // Button rectangles are relative to the window, so its origin is taken off the screen point
    // first. A point at (x + 40, y + 100) is tested as (40, 100).
    int px = PackedX(point) - x, py = PackedY(point) - y;
    for (ImageButton* b : {quitButton, cancelButton, backButton, settingsButton})
        if (b->rect.StrictlyContains(px, py)) return b;
    return nullptr;
}

int QuitWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // A press beside the buttons returns 0 and leaves the focus and the event alone.
    ImageButton* b = ButtonAt(point);
    if (b == nullptr) return 0;
    PlayLoginSound(kSoundButton);
    ReleaseInputFocus();
    b->OnMouseDown(keyState, MakePackedPoint(PackedX(point) - x, PackedY(point) - y));
    return 1;
}

int QuitWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    ImageButton* b = ButtonAt(point);
    if (b == nullptr) return 0;
    b->OnMouseUp(keyState, MakePackedPoint(PackedX(point) - x, PackedY(point) - y));
    return 1;
}

int QuitWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    Cursor* cursor = GameCursorObject();
    // A cursor mode that does not count as held ends as soon as the mouse moves over the dialog's
    // handler; a held one survives.
    if (cursor != nullptr && !IsHeld(cursor->Mode())) cursor->CancelMode();
    ImageButton* b = ButtonAt(point);
    if (b == nullptr) return 0;
    b->Hover(keyState, point);
    if (b->tooltip[0] != '\0') ShowGameTooltip(b->tooltip, x + b->rect.x, y + b->rect.y + b->rect.height);
    return 1;
}

// A right click on a button is swallowed. Anywhere else it closes the dialog and returns 0, so it
// is reported as not handled.
int QuitWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    if (ButtonAt(point) != nullptr) return 1;
    Show(false);
    return 0;
}

void QuitWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Drawing goes from front to back: the buttons come before the background picture that lies
    // behind them.
    for (ImageButton* b : {quitButton, cancelButton, backButton, settingsButton}) b->DrawAt(canvas, x, y, 140);
    BeginBackground(canvas);
    DrawPicture(canvas, back, x, y);
    EndBackground(canvas);
    dirty = 0;
}

QuitWnd* GetQuitWnd() {
    if (g_quitWnd == nullptr) g_quitWnd = new QuitWnd(nullptr, 0, 0, 0, 0);
    return g_quitWnd;
}

void DeleteQuitWnd() {
    delete g_quitWnd;
    // Cleared so that the next GetQuitWnd makes a new window instead of returning the deleted one.
    g_quitWnd = nullptr;
}

void QuitGame() {
    PlayLoginSound(1002);
    SendQuit();
    GameScreenLink& game = GameScreenOfShell();
    // The chat channel is read and saved while the game screen still exists, before it is hidden
    // below.
    if (game.Exists()) {
        char value[16];
        std::snprintf(value, sizeof value, "%d", game.ChatChannel());
        WritePrivateProfileStringA("channelsetting", "channelsetting", value, "\\kq.ini");
    }
    Sleep(800);
    game.Hide();
    ForgetGameScreenPointers();
    // Set before ConnectionLost, and to the opposite value in ReturnToServerList, so the flag
    // already tells the two ways of leaving apart when the connection drops.
    QuittingFlag = 1;
    ConnectionLost();
    PlayMapMusic(0, OwnMapNumber());
    AppShell().PostQuit();
}

void ReturnToServerList() {
    PlayLoginSound(1002);
    SendQuit();
    Sleep(800);
    if (g_quitWnd != nullptr) g_quitWnd->Show(false);
    // The screens are used without a null test below, so they have to be created first.
    for (auto s : {StartScreens::kServerList, StartScreens::kLogin, StartScreens::kNewCharacter,
                   StartScreens::kStaffNotice})
        CreateLoginScreen(s);
    g_LoginScreens.server->Show(false);
    g_LoginScreens.server->LoadRecentServers();
    g_LoginScreens.newLogin->Show(false);
    g_LoginScreens.login->Show(false);
    g_LoginScreens.staff->Show(false);
    ForgetGameScreenPointers();
    QuittingFlag = 0;
    ConnectionLost();
    NetStopFlag.store(1);
    // This call needs the map number of the map being left. The number is cleared only afterwards,
    // so the second call works with map 0.
    PlayMapMusic(0, OwnMapNumber());
    if (g_HeroData != nullptr) g_HeroData->mapNumber = 0;
    PlayMapMusic(1, OwnMapNumber());
}
