#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wmsg.h"

// The display: an SDL2 window whose 800 x 600 client area shows a canvas view through a
// streaming texture in the window's 32-bit format, else RGB565 (logical size 800 x 600,
// so full screen is the desktop mode scaled to fit), or a headless display that only keeps
// pictures in memory. Headless is chosen when ZV_HEADLESS is set, when SDL_VIDEODRIVER is
// "dummy", or when no display can be opened.
bool EngineIsHeadless();
// Forces the headless display (before the first window is made); for tests.
void EngineSetHeadless(bool headless);
// Texts at the SDL edge (titles, typed characters) are GBK, or Big5 while this is on
// (the traditional-Chinese display mode).
void EngineSetBig5Text(bool on);
bool EngineBig5Text();

class WWindow;
union SDL_Event;

// The window's device context: what is blitted into it is shown in the window.
class WWindowDC : public WDC {
public:
    explicit WWindowDC(WWindow* window);
    void Present() override;
    bool ShowsPicture() const override { return true; }
    uint32_t* Mirror(int* pitch) override;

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
    // Shows an 800 x 600 RGB565 picture. A picture equal to the one on the display is not
    // sent again, unless the window asked to be drawn anew; of a changed one only the band
    // of changed rows is. Rows outside fromRow..toRow are taken to equal the last
    // picture's. The window context's own pixels, written by its caller, are taken as
    // changed in those rows.
    void ShowPicture(const uint16_t* pixels, int stride, int fromRow = 0, int toRow = WCanvas::kViewHeight - 1);
    // Shows the window context's pixels as a canvas's blit left them: the columns it
    // names as changed are sent, nothing is compared again.
    void ShowOwnPicture();
    // The last picture shown (headless or not), 800 x 600: the window context's pixels.
    const uint16_t* LastPicture() const { return dc_ != nullptr ? dc_->Pixels() : nullptr; }
    // What the window's client area shows now: 32-bit 0xAARRGGBB rows, *width x *height
    // (the desktop's size in full screen). False headless or when it cannot be read.
    bool ReadShown(std::vector<uint32_t>* pixels, int* width, int* height) const;
    // Makes the next picture reach the display even when it is unchanged (the window was
    // exposed, resized or switched between full screen and windowed).
    void InvalidatePicture() { presentDue_ = true; }
    // What the pictures shown since the last call did: changed the picture, reached the
    // display.
    struct ShowReport {
        bool changed = false;
        bool presented = false;
    };
    ShowReport TakeShowReport();

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    // What changed of a picture: rows first..last (last < first: none), of each the
    // columns colFirst..colEnd, all within left..right.
    struct Band {
        int first = WCanvas::kViewHeight, last = -1, left = WCanvas::kViewWidth, right = 0;
        int colFirst[WCanvas::kViewHeight], colEnd[WCanvas::kViewHeight];
        void Add(int y, int x0, int x1) {
            colFirst[y] = x0;
            colEnd[y] = x1;
            if (x0 >= x1) return;
            left = std::min(left, x0);
            right = std::max(right, x1);
            first = std::min(first, y);
            last = y;
        }
    };
    // mirrored: the window's surface pixels the blit already converted the changes into
    // (null: none).
    void Send(const Band& changes, const uint32_t* mirrored = nullptr);
    // The window's surface while the next picture changes only its changed pixels there.
    uint32_t* SurfaceInStep(int* pitch) const;
    friend class WWindowDC;

    Impl* impl_ = nullptr;
    bool created_ = false;
    bool fullScreen_ = false;
    bool presentDue_ = true;
    ShowReport report_;
    std::string title_;
    // Holds the picture shown: what a blit into it changed is all the display needs.
    std::unique_ptr<WWindowDC> dc_;
};

// The pace of the loop, decided after each frame from what the frame did.
//
// With a display the loop runs at most kFrameHz frames a second: a limiter keeps the
// frames that far apart on average (late frames are not made up in a burst), and the
// renderer presents in step with the refresh where it can. Frame-counted timers of the
// client (a notice's frames, a figure's animation steps) count at this rate whatever the
// display's refresh. The rate is the one those counts were made for: a frame adds 10 to
// an action clock that runs 300 units a second, a walking figure's step clock grows 10
// a frame beside it, the hero's timed step adds 33 ms a frame, and a speech bubble's 300
// frames are ten seconds.
//
// When kQuietFramesBeforeWait frames in a row took no input, changed no picture and were
// not marked busy by the application, the loop waits for the next event for at most
// kQuietWaitMs before each further frame, until a frame is no longer quiet.
//
// Headless, frames are at least kHeadlessFrameMs apart and the loop never waits for
// events (runs that count frames end as soon as before).
class FramePacer {
public:
    static constexpr int kFrameHz = 30;
    static constexpr uint32_t kHeadlessFrameMs = 5;
    static constexpr int kQuietFramesBeforeWait = 30;
    static constexpr uint32_t kQuietWaitMs = 100;

    struct Frame {
        bool input = false;    // a message was dispatched before it
        bool changed = false;  // the picture it showed differs from the one before
        bool busy = false;     // the application keeps the full rate
    };
    struct Pause {
        uint32_t sleepMs = 0;      // sleep this long
        uint32_t eventWaitMs = 0;  // or wait at most this long for an event
    };

    void Configure(bool headless);
    // A frame starts at nowMs (timeGetTime).
    void Begin(uint32_t nowMs);
    // The pause after a frame that ended at nowMs. The caller sleeps or waits as told;
    // the next frame starts after that.
    Pause After(const Frame& frame, uint32_t nowMs);
    // Frames in a row that were quiet.
    int QuietFrames() const { return quiet_; }

private:
    uint64_t Extend(uint32_t nowMs);

    bool headless_ = true;
    bool started_ = false;
    bool resync_ = true;
    uint32_t lastMs_ = 0;
    uint64_t nowUs_ = 0;         // the clock, extended past the 32-bit wrap, in microseconds
    uint64_t idealStartUs_ = 0;  // when the current frame should have started
    int quiet_ = 0;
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
// message map, then Idle is called, then the loop pauses as its FramePacer says; until
// the window closes or a quit message arrives.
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
    // Waits at most ms for a window-system event and turns it into messages; headless,
    // or without a window, it sleeps. True when an event came.
    bool WaitForEvent(uint32_t ms);
    // Keeps this frame from counting as quiet (Idle calls it while something runs that the
    // picture does not show yet, or that counts frames).
    void KeepFrameRate() { busy_ = true; }
    const FramePacer& Pacer() const { return pacer_; }
    // Whether messages were dispatched before the current frame's Idle.
    bool FrameHadInput() const { return frameInput_; }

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
    void TranslateEvent(const SDL_Event& event);
    void* instance_;
    FramePacer pacer_;
    bool busy_ = false;
    bool frameInput_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    std::deque<Msg> queue_;
    int cursorX_ = 0, cursorY_ = 0;
};
