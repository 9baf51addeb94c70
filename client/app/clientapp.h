#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "core/appfonts.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "engine/wapp.h"

class ShellScreen;

// Alt, Ctrl and Shift as the key messages report them.
struct AppKeyModifiers {
    uint8_t alt = 0, ctrl = 0, shift = 0;
    void OnKeyDown(uint32_t key);
    void OnKeyUp(uint32_t key);
};



// The one application object: owns the main window, the two back canvases, the display
// surface, the fonts, the shared images and the GBK/Big5 tables, keeps the permanent
// packs registered and drives every frame.
class ClientApp : public WApplication {
public:
    static constexpr int kCanvasWidth = 992;
    static constexpr int kCanvasHeight = 728;
    // Where the 800 x 600 view lies in the back canvas while the world is shown.
    static constexpr int kViewMarginX = 96;
    static constexpr int kViewMarginY = 64;

    ClientApp(void* instance, int x, int y, int width, int height);
    ~ClientApp() override;

    const WMessageMap* GetMessageEntries() const override;
    void AfterCreate() override;
    void BeforeExit() override {}
    void Idle() override;
    bool CreateMainWindow() override;

    // "%s  %s--%d" (server, character, number) once a character is chosen, else
    // "澜岳图形MUD <version>" (Big5 in the traditional mode).
    int UpdateTitle();
    // Applies the windowed flag: full screen takes the display, windowed gives it back.
    void ApplyScreenMode();
    // Writes the current back canvas's 800 x 600 view as a 24-bit BMP. 1 on success.
    int SaveScreenshot(const char* fileName);
    // Print Screen: "bmp\YYMMDDhhmmssNN.bmp", NN counting shots within one second.
    void TakeScreenshot();
    // The name the next screenshot gets at that local time (advances the counter).
    std::string NextScreenshotName(const std::tm& local);

    // Message handlers (the message map).
    int OnPaint(uintptr_t, intptr_t);
    int OnSysKeyUp(uintptr_t, intptr_t);
    int OnSysKeyDown(uintptr_t, intptr_t);
    int OnSysChar(uintptr_t, intptr_t);
    int OnKeyUp(uintptr_t, intptr_t);
    int OnKeyDown(uintptr_t, intptr_t);
    int OnChar(uintptr_t, intptr_t);
    int OnMouseMove(uintptr_t, intptr_t);
    int OnLButtonUp(uintptr_t, intptr_t);
    int OnRButtonUp(uintptr_t, intptr_t);
    int OnLButtonDown(uintptr_t, intptr_t);
    int OnRButtonDown(uintptr_t, intptr_t);
    int OnMouseWheel(uintptr_t, intptr_t);
    int OnMButtonUp(uintptr_t, intptr_t);
    int OnWindowPosChanged(uintptr_t, intptr_t);
    int OnSetFocus(uintptr_t, intptr_t);
    int OnKillFocus(uintptr_t, intptr_t);
    int OnInputMessage(uintptr_t, intptr_t);
    int OnClose(uintptr_t, intptr_t);

    WCanvas* CurrentCanvas() { return canvases_[currentCanvas]; }
    WCanvas* Canvas(int i) { return canvases_[i & 1]; }
    AppFonts& Fonts() { return fonts_; }
    // The in-game screen as drawn and fed by the frame.
    ShellScreen& GameScreenView() { return *gameView_; }
    WSurface& Surface() { return surface_; }

    // Members read and written by the frame, the input handlers and other parts.
    int32_t viewX = 0, viewY = 0;
    int32_t prevViewX = 0, prevViewY = 0;
    int32_t currentCanvas = 0;
    TcbImage tipsImage;
    TcbImage sellImages[6];  // sell1, sell1_2, sell2, sell2_2, sell3, sell3_2
    uint8_t windowed = 1;
    uint8_t suppressNextChar = 0;
    int32_t clientOriginX = 0, clientOriginY = 0;
    uint8_t systemCursorShown = 1;
    uint32_t frameStart = 0, lastFrameTime = 0, frameCount = 0, totalFrameTime = 0;
    void* mainWindow = nullptr;
    uint8_t active = 0;
    uint8_t mouseButtonDown = 0;
    int32_t focusMin = 0;
    int32_t LaunchMode = 0;
    AppKeyModifiers keys;
    // Double click.
    uint32_t lastPressTime = 0;
    int lastPressX = -1, lastPressY = -1;
    // Wheel value, set to the minimum at the first wheel message.
    int wheelValue = 0;
    bool wheelStarted = false;
    // Screenshot naming.
    std::tm lastShotTime = {};
    int shotCounter = 0;
    // How often the frame ran, and the frame after which the loop ends (0: never); the
    // headless runs of tests use it.
    uint64_t idleCount = 0;
    uint64_t quitAfterFrames = 0;

private:
    // Resets the frame bookkeeping (the time spent saving a screenshot is no frame).
    void ResetFrameBookkeeping();
    void ShowSystemCursor(bool show);

    // The part of the canvas the frame redraws: all of it, or only the animated area of
    // a start screen that stands alone with nothing happening to it (true then).
    bool NarrowToAnimatedArea(WCanvas* canvas, bool recordsWaiting, int cursorX, int cursorY);
    // The box around the game's pointer that its pictures stay within.
    static constexpr int kPointerMargin = 16, kPointerBox = 96;

    WSurface surface_;
    WCanvas* canvases_[2] = {};
    // The start screen the last frame drew alone, on which canvas, at which view origin,
    // and the game's pointer over it.
    struct LoneFrame {
        const ShellScreen* screen = nullptr;
        const WCanvas* canvas = nullptr;
        int viewX = 0, viewY = 0;
        bool pointer = false;
        int pointerX = 0, pointerY = 0;
        bool operator==(const LoneFrame&) const = default;
    };
    LoneFrame lastLone_;
    AppFonts fonts_;
    std::unique_ptr<ShellScreen> gameView_;
};

// Set by the SIGTERM handler; the frame posts the quit message when it sees it.
void RequestShellQuit();
bool ShellQuitRequested();
void ClearShellQuitRequest();
