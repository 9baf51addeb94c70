#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wmsg.h"

// The display: an SDL2 window whose 800 x 600 client area shows a canvas view through a
// streaming RGB565 texture (logical size 800 x 600, so full screen is the desktop mode
// scaled to fit), or a headless display that only keeps pictures in memory. Headless is
// chosen when ZV_HEADLESS is set, when SDL_VIDEODRIVER is "dummy", or when no display
// can be opened.
bool EngineIsHeadless();
// Forces the headless display (before the first window is made); for tests.
void EngineSetHeadless(bool headless);
// Texts at the SDL edge (titles, typed characters) are GBK, or Big5 while this is on
// (the traditional-Chinese display mode).
void EngineSetBig5Text(bool on);
bool EngineBig5Text();

class WWindow;

// The window's device context: what is blitted into it is shown in the window.
class WWindowDC : public WDC {
public:
    explicit WWindowDC(WWindow* window);
    void Present() override;

private:
    WWindow* window_;
};

class WWindow {
public:
    WWindow();
    ~WWindow();
    WWindow(const WWindow&) = delete;
    WWindow& operator=(const WWindow&) = delete;

    // Title in GBK; the window's outer size and screen position. The client area is
    // always 800 x 600. False when no window (nor headless display) can be made.
    bool Create(const char* title, uint32_t style, int width, int height, int x, int y);
    void Destroy();
    bool IsCreated() const { return created_; }
    // The window handle: an opaque non-null value while the window exists.
    void* GetHandle() const { return created_ ? const_cast<WWindow*>(this) : nullptr; }
    WDC* GetDC() { return dc_.get(); }

    void SetTitle(const char* gbkTitle);
    const std::string& GetTitle() const { return title_; }  // GBK
    void Move(int x, int y);
    void GetPosition(int* x, int* y) const;
    void Minimize();
    // Full-screen display (desktop mode, the 800 x 600 picture scaled to fit) or windowed.
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return fullScreen_; }
    void ShowSystemCursor(bool show);
    // Shows an 800 x 600 RGB565 picture (the window context calls it).
    void ShowPicture(const uint16_t* pixels, int stride);
    // The last picture shown (headless or not), 800 x 600.
    const uint16_t* LastPicture() const { return last_.data(); }

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_ = nullptr;
    bool created_ = false;
    bool fullScreen_ = false;
    std::string title_;
    std::unique_ptr<WWindowDC> dc_;
    std::vector<uint16_t> last_;
};

// The full-screen display surface of the program: Create takes the window's display for
// a canvas, SetDisplay switches to full screen (desktop mode, scaled), Blit2Screen shows
// the canvas view, RestoreDesktop and Release give the windowed display back.
class WSurface {
public:
    bool Create(WWindow* window, WCanvas* canvas);
    void SetCanvas(WCanvas* canvas) { canvas_ = canvas; }
    WCanvas* GetCanvas() const { return canvas_; }
    bool SetDisplay(int width, int height);
    void Blit2Screen(int x, int y);
    void RestoreDesktop();
    void Release();
    bool IsCreated() const { return window_ != nullptr; }

private:
    WWindow* window_ = nullptr;
    WCanvas* canvas_ = nullptr;
};

class WApplication;

// The state of a key as the dispatched key messages left it: the high bit set while it is
// down. VK_LSHIFT, VK_RSHIFT, VK_LCONTROL and VK_RCONTROL tell the two sides apart (a
// posted VK_SHIFT or VK_CONTROL counts as the left one).
int16_t GetKeyState(int virtualKey);
// Records a key going down or up, as a dispatched key message does (tests drive keys so).
void SetKeyDown(int virtualKey, bool down);
// A message handler: (wParam, lParam) -> result; non-zero ends the handling.
using WMessageHandler = int (WApplication::*)(uintptr_t wParam, intptr_t lParam);
struct WMessageEntry {
    uint32_t message;  // 0 ends a table
    WMessageHandler handler;
};
// A table of entries chained to the table of the base class.
struct WMessageMap {
    const WMessageMap* base;
    const WMessageEntry* entries;
};
// Turns a derived class's handler into a table entry.
#define W_MESSAGE_ENTRY(msg, fn) {(msg), static_cast<WMessageHandler>(fn)}

// The application: owns the loop. Excute calls CreateMainWindow (when no window exists),
// AfterCreate once, then turns the loop: pending messages are dispatched through the
// message map, then Idle is called; until the window closes or a quit message arrives.
class WApplication {
public:
    explicit WApplication(void* instance = nullptr);
    virtual ~WApplication();
    WApplication(const WApplication&) = delete;
    WApplication& operator=(const WApplication&) = delete;

    virtual const WMessageMap* GetMessageEntries() const;
    virtual void AfterCreate() {}
    virtual void BeforeExit() {}
    virtual void Idle() {}
    // Makes the main window; the base makes an 800 x 600 window titled "".
    virtual bool CreateMainWindow();

    int Excute();
    // Ends the loop after the current turn (the quit message).
    void PostQuitMessage(int code = 0);
    bool QuitPosted() const { return quit_; }
    // Queues a message for the next loop turn.
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Hands a message to the map now: the first entry for the message in the derived
    // table, then the base tables; a non-zero result ends the search. Returns the result
    // (0 when no handler took it). WM_CLOSE handled with 0 closes the window.
    int DispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Reads the window system's events and turns them into messages (one loop turn).
    void PumpEvents();

    WWindow* GetWindow() { return &window_; }
    void* GetInstance() const { return instance_; }
    // The cursor position in screen pixels (the window's position plus the client point).
    void GetCursorPos(int* x, int* y) const;

    static const WMessageMap messageEntries;

protected:
    WWindow window_;

private:
    struct Msg {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    void* instance_;
    bool quit_ = false;
    int exitCode_ = 0;
    std::deque<Msg> queue_;
    int cursorX_ = 0, cursorY_ = 0;
};
