// The application's mouse and key handlers, the display mode and screenshots.
#include <cstdio>
#include <ctime>

#include "app/clientapp.h"
#include "core/shellscreens.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "platform/clock.h"
#include "platform/winpath.h"
#include "ui/buttons.h"
#include "ui/inputfocus.h"

namespace {
bool AppInputGameExists() { return g_WinGame != nullptr; }

// The settings' full-screen row follows Alt+Enter; an open settings window's unapplied
// choice follows too, or its apply would switch the screen back.
void ShowScreenModeInSettings(int fullScreen) {
    // With no game screen there is neither a window nor a settings row to update, and the switch
    // of mode itself still stands.
    if (!AppInputGameExists()) return;
    if (SettingWnd* w = g_WinGame->windows.Find<SettingWnd>())
        w->SetFullScreenToggle(fullScreen);
    else
        g_WinGame->settings.SetToggle(GameSettings::kFullScreenRow, fullScreen);
}

bool AppInputGameShown() { return g_WinGame != nullptr && g_WinGame->IsVisible(); }
// Null unless the game screen exists, is visible and the application object is set, so a handler's
// single test covers all three.
ShellScreen* AppInputGameView() { return AppInputGameShown() && g_App != nullptr ? &g_App->GameScreenView() : nullptr; }

// Keep this the same as kClientAppRouteOrder in clientapp.cpp, which Idle draws by; if the two
// differ, the screen that takes input is no longer the one drawn in front.
constexpr ShellScreenSlots::Start kAppInputRouteOrder[] = {
    ShellScreenSlots::kNewCharacter, ShellScreenSlots::kLogin,  ShellScreenSlots::kServerList,
    ShellScreenSlots::kStaffNotice,  ShellScreenSlots::kCharacterSelection, ShellScreenSlots::kAgreement};

// The start screens fill the view, and the first shown in routing order is the one in
// front (the frame draws them front first): it alone takes input, so that a screen
// behind it never acts on a click or a key meant for the one the player sees.
ShellScreen* AppInputFrontStartScreen() {
    for (ShellScreenSlots::Start which : kAppInputRouteOrder)
        if (ShellScreen* s = g_ShellScreens.Shown(which)) return s;
    return nullptr;
}

// Bit 29 of a key message's lParam is the context code, set while Alt is held.
constexpr uint32_t kAltContext = 1u << 29;
}  // namespace

int ClientApp::OnLButtonDown(uintptr_t, intptr_t lParam) {
    int x = PointParamX(lParam), y = PointParamY(lParam);
    uint32_t now = timeGetTime();
    // A double click is a second press less than 300 ms after the last one on exactly the same
    // pixel. Presses at 1000 and 1250 ms give 1; one at 1400 gives 1 again, since it is measured
    // from 1250. The flag is set before the routing, so the screen called below sees the value for
    // this press.
    g_DoubleClick = (now - lastPressTime < 300 && x == lastPressX && y == lastPressY) ? 1 : 0;
    lastPressTime = now;
    lastPressX = x;
    lastPressY = y;
    mouseButtonDown = 1;
    // The front start screen's answer is final: even when it returns 0, the press is not offered
    // to the game view.
    if (ShellScreen* s = AppInputFrontStartScreen()) return s->OnLButtonDown(WM_LBUTTONDOWN, lParam) != 0 ? 1 : 0;
    if (ShellScreen* g = AppInputGameView())
        if (g->OnLButtonDown(WM_LBUTTONDOWN, lParam) != 0) return 1;
    return 0;
}

int ClientApp::OnLButtonUp(uintptr_t, intptr_t lParam) {
    // Cleared before the routing, so the release counts whichever screen takes it. Idle copies
    // this flag into the game view's buttonHeld.
    mouseButtonDown = 0;
    if (ShellScreen* s = AppInputFrontStartScreen()) return s->OnLButtonUp(WM_LBUTTONUP, lParam) != 0 ? 1 : 0;
    if (ShellScreen* g = AppInputGameView())
        if (g->OnLButtonUp(WM_LBUTTONUP, lParam) != 0) return 1;
    return 0;
}

int ClientApp::OnRButtonUp(uintptr_t, intptr_t lParam) {
    if (ShellScreen* s = AppInputFrontStartScreen()) return s->OnRButtonUp(WM_RBUTTONUP, lParam) != 0 ? 1 : 0;
    if (ShellScreen* g = AppInputGameView())
        if (g->OnRButtonUp(WM_RBUTTONUP, lParam) != 0) return 1;
    return 0;
}

int ClientApp::OnRButtonDown(uintptr_t, intptr_t lParam) {
    mouseButtonDown = 1;
    if (ShellScreen* g = AppInputGameView())
        if (g->OnRButtonDown(WM_RBUTTONDOWN, lParam) != 0) return 1;
    return 0;
}

int ClientApp::OnMouseMove(uintptr_t wParam, intptr_t lParam) {
    int x = PointParamX(lParam), y = PointParamY(lParam);
    if (windowed) {
        int cursorX = 0, cursorY = 0;
        GetCursorPos(&cursorX, &cursorY);
        // An origin of 0, 0 means not yet known, as ApplyScreenMode leaves it. It is worked out
        // from the same point in screen and client coordinates: a cursor at 500, 300 with a
        // message at 100, 50 gives 400, 250.
        if (clientOriginX == 0 && clientOriginY == 0) {
            // The engine reports the client area's position itself (no frame to subtract).
            clientOriginX = cursorX - x;
            clientOriginY = cursorY - y;
        }
        // The system cursor returns at the client area's left and top edges. The flag is tested
        // first, so the window is told only of a change. Idle repeats the test with the right and
        // bottom edges added.
        if (cursorX - clientOriginX <= 0 || cursorY - clientOriginY <= 0) {
            if (!systemCursorShown) {
                systemCursorShown = 1;
                window_.ShowSystemCursor(true);
            }
        } else if (systemCursorShown) {
            systemCursorShown = 0;
            window_.ShowSystemCursor(false);
        }
    }
    // The first row and column and anything at or past the view's size reach no screen: with a
    // width of 800, x = 799 passes and 800 does not.
    if (x == 0 || x >= WCanvas::kViewWidth || y == 0 || y >= WCanvas::kViewHeight) return -1;
    LeaveHoveredButtons(WM_MOUSEMOVE, static_cast<PackedPoint>(lParam));
    if (ShellScreen* s = AppInputFrontStartScreen()) s->OnMouseMove(WM_MOUSEMOVE, lParam);
    else if (ShellScreen* g = AppInputGameView()) g->OnMouseMove(static_cast<uint32_t>(wParam), lParam);
    return -1;
}

int ClientApp::OnMouseWheel(uintptr_t wParam, intptr_t) {
    // The wheel's movement is the signed high word of wParam. The cast to 16 bits keeps its sign:
    // 0xFF88 becomes -120, not 65416.
    int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
    const WheelReceiver& w = GetWheelHandler();
    // The first wheel event seeds the value with the current receiver's minimum, and wheelStarted
    // keeps later events from seeding it again.
    if (!wheelStarted) {
        wheelStarted = true;
        wheelValue = w.minimum;
    }
    if (w.receiver != nullptr && w.receiver->IsVisible()) {
        // Only the direction counts: each event moves one step, however large its delta.
        int sign = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
        int value = wheelValue + sign * w.step;
        // With minimum 0, range 100 and step 5, a value of 98 goes up to 103 and is held at 100.
        // The minimum is tested last, so it wins should the range be negative.
        if (value >= w.minimum + w.range) value = w.minimum + w.range;
        if (value <= w.minimum) value = w.minimum;
        wheelValue = value;
        if (w.callback != nullptr) w.callback(value);
        // A visible receiver uses up the wheel even when its value is already at an end, so the
        // chat does not scroll behind it.
        return 0;
    }
    if (ShellScreen* g = AppInputGameView()) {
        // The front dialogue has first claim; the chat scrolls only when the dialogue did not take
        // the wheel.
        if (!g->ScrollFrontDialogue(delta)) g->ScrollChatDisplay(delta > 0 ? 1 : 0);
    }
    return 0;
}

int ClientApp::OnMButtonUp(uintptr_t, intptr_t) {
    if (ShellScreen* g = AppInputGameView()) g->ScrollChatDisplay(2);
    return 0;
}

int ClientApp::OnSysKeyUp(uintptr_t wParam, intptr_t) {
    // Alt's release can arrive as a system key or as an ordinary one, so both key-up handlers must
    // feed the modifiers, or alt could stay at 1.
    keys.OnKeyUp(static_cast<uint32_t>(wParam));
    return 0;
}

int ClientApp::OnSysKeyDown(uintptr_t wParam, intptr_t lParam) {
    uint32_t key = static_cast<uint32_t>(wParam);
    keys.OnKeyDown(key);
    // Alt alone is only recorded as a modifier and goes to no screen.
    if (key == VK_MENU) return -1;
    if (ShellScreen* g = AppInputGameView()) return g->OnSysKeyDown(key, lParam);
    return 0;
}

int ClientApp::OnSysChar(uintptr_t wParam, intptr_t lParam) {
    if ((static_cast<uint32_t>(lParam) & kAltContext) == 0) return 0;
    if (wParam == 13) {
        // Character 13 is Enter. The flag must be flipped first, because ApplyScreenMode reads it
        // to learn which mode to enter.
        windowed = windowed ? 0 : 1;
        ApplyScreenMode();
    }
    return -1;
}

int ClientApp::OnKeyUp(uintptr_t wParam, intptr_t lParam) {
    uint32_t key = static_cast<uint32_t>(wParam);
    keys.OnKeyUp(key);
    // On Windows, Print Screen reaches a window as a key-up without a key-down, so the shot is
    // taken here. The game view does not get the key.
    if (key == VK_SNAPSHOT) {
        TakeScreenshot();
    } else if (ShellScreen* g = AppInputGameView()) {
        g->OnKeyUp(key, lParam);
    }
    return 0;
}

int ClientApp::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
    uint32_t key = static_cast<uint32_t>(wParam);
    // Cleared before the key is routed, so that a request left by an earlier key cannot swallow
    // this key's character in OnChar.
    suppressNextChar = 0;
    keys.OnKeyDown(key);
    if (ShellScreen* front = AppInputFrontStartScreen()) front->OnKey(key, lParam);
    if (ShellScreen* g = AppInputGameView()) g->OnKey(key, lParam);
    // The screens' results do not keep the key from the keyboard target.
    if (AppInputGameExists()) RouteKeyToInputFocus(key, static_cast<uint32_t>(lParam));
    return 0;
}

int ClientApp::OnChar(uintptr_t wParam, intptr_t lParam) {
    uint32_t ch = static_cast<uint32_t>(wParam);
    if (suppressNextChar) {
        suppressNextChar = 0;
        return 0;
    }
    int result = 0;
    if (ShellScreen* front = AppInputFrontStartScreen()) {
        // Three start screens act on characters; the others' boxes get them as the keyboard
        // target.
        for (auto which : {ShellScreenSlots::kLogin, ShellScreenSlots::kServerList, ShellScreenSlots::kCharacterSelection})
            if (front == g_ShellScreens.Shown(which)) {
                result = front->OnChar(ch, lParam);
                break;
            }
    } else {
        if (!AppInputGameExists()) return 0;
        if (ShellScreen* g = AppInputGameView()) result = g->OnChar(ch, lParam);
    }
    // A screen returns -1 to keep the character for itself. With a front screen outside the three
    // above, result stays 0 and the keyboard target gets the character.
    if (result != -1 && AppInputGameExists()) RouteCharToInputFocus(ch, static_cast<uint32_t>(lParam));
    suppressNextChar = 0;
    return 0;
}

// Puts the mode in the windowed flag into effect, so callers set the flag first.
void ClientApp::ApplyScreenMode() {
    // A zero origin makes OnMouseMove work out the window's position again.
    clientOriginX = 0;
    clientOriginY = 0;
    WCanvas* canvas = CurrentCanvas();
    if (windowed) {
        surface_.RestoreDesktop();
        surface_.Release();
        canvas->SetPos(0, 0);
        // Copies the picture at once, so the window need not wait for the next frame.
        canvas->Blit2DC(window_.GetDC(), 0, 0);
        ShowScreenModeInSettings(0);
    } else {
        // The surface has to be created before the display mode is set on it and the picture
        // copied, the same order as in AfterCreate.
        surface_.Create(&window_, canvas);
        surface_.SetDisplay(WCanvas::kViewWidth, WCanvas::kViewHeight);
        surface_.Blit2Screen(0, 0);
        ShowScreenModeInSettings(1);
    }
}

std::string ClientApp::NextScreenshotName(const std::tm& t) {
    const std::tm& l = lastShotTime;
    // Shots within one second share their time digits, so the counter tells them apart: the first
    // ends in 00, the next in 01. A new second starts again at 00.
    if (t.tm_sec == l.tm_sec && t.tm_min == l.tm_min && t.tm_hour == l.tm_hour && t.tm_mday == l.tm_mday &&
        t.tm_mon == l.tm_mon && t.tm_year == l.tm_year) {
        ++shotCounter;
    } else {
        shotCounter = 0;
        lastShotTime = t;
    }
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 is written as 25 and month 2 as 03.
    std::snprintf(name, sizeof name, "bmp\\%02d%02d%02d%02d%02d%02d%02d.bmp", t.tm_year - 100, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, shotCounter);
    return name;
}

void ClientApp::TakeScreenshot() {
    MakeDirectory("bmp");
    std::time_t now = CalendarTime();
    std::tm local = {};
    localtime_r(&now, &local);
    std::string name = NextScreenshotName(local);
    SaveScreenshot(name.c_str());
    // Saving takes time that is not a frame's. With frameStart back at 0, the next Idle skips its
    // measurement.
    ResetFrameBookkeeping();
}

int ClientApp::SaveScreenshot(const char* fileName) {
    if (fileName == nullptr) return 0;
    // The view as the window shows it; the file is always 24 bits per pixel.
    WDC dc(WCanvas::kViewWidth, WCanvas::kViewHeight);
    WCanvas* canvas = CurrentCanvas();
    canvas->SetPos(0, 0);
    canvas->Blit2DC(&dc, 0, 0);
    return dc.SaveBMP(ResolvePath(fileName).c_str()) ? 1 : 0;
}
