#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/globals.h"

class WCanvas;

// What the application object asks of a screen it draws and routes input to: the start
// screens (server list, login, new character, staff notice, character selection,
// agreement) and the in-game screen's view. The start screens belong to the login phase;
// each registers itself in ShellScreenSlots while it exists and clears its slot when it
// goes. Handlers return non-zero when they took the event.
class ShellScreen {
public:
    virtual ~ShellScreen() = default;
    virtual bool IsVisible() const = 0;
    virtual void Draw(WCanvas* canvas) {}
    // Marks the screen for a whole redraw (paint, focus).
    virtual void MarkRedraw() {}
    // While nothing happens to it, the only part of the screen that changes by itself
    // (its animations), in view pixels: the frame then redraws only that part. False when
    // the whole screen must be drawn.
    virtual bool AnimatedArea(int* x, int* y, int* w, int* h) const { return false; }
    virtual int OnLButtonDown(uint32_t message, intptr_t lParam) { return 0; }
    virtual int OnLButtonUp(uint32_t message, intptr_t lParam) { return 0; }
    virtual int OnRButtonDown(uint32_t message, intptr_t lParam) { return 0; }
    virtual int OnRButtonUp(uint32_t message, intptr_t lParam) { return 0; }
    virtual int OnMouseMove(uint32_t message, intptr_t lParam) { return 0; }
    virtual int OnKey(uint32_t key, intptr_t lParam) { return 0; }
    // Characters: -1 when the screen used the character.
    virtual int OnChar(uint32_t ch, intptr_t lParam) { return 0; }
    virtual int OnSysKeyDown(uint32_t key, intptr_t lParam) { return 0; }
    virtual int OnKeyUp(uint32_t key, intptr_t lParam) { return 0; }
    // The wheel: how 0 and 1 scroll the chat display a page, 2 to its end.
    virtual void ScrollChatDisplay(int how) {}
    // The NPC dialogue scrolls when it is the front window: true when it took the wheel.
    virtual bool ScrollFrontDialogue(int delta) { return false; }
    // The game cursor, drawn once per frame at a client point.
    virtual void DrawCursor(WCanvas* canvas, int x, int y) {}
    // The timed notice box, drawn when shown.
    virtual void DrawNotice(WCanvas* canvas) {}
};

// The application object as the libraries below it see it: the window, the launch mode
// and the view's origin. The application connects its one implementation at start-up.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    virtual void UpdateTitle() = 0;
    virtual void PostQuit() = 0;
    // 0 without a launch argument, else the launcher's mode 1 or 2.
    virtual int LaunchMode() = 0;
    virtual bool IsFullScreen() = 0;
    virtual void ApplyScreenMode(bool fullScreen) = 0;
    virtual void ResetViewOrigin() = 0;
    // The world's view: the back canvas shows from (96, 64), its scrolling margin.
    virtual void PlaceGameView() = 0;
};
void ConnectShell(ShellLink& shell);
// The connected application object; using it before ConnectShell stops the program.
ShellLink& AppShell();

// The screens the frame draws and the input reaches, in their routing order.
struct ShellScreenSlots {
    enum Start { kNewCharacter, kLogin, kServerList, kStaffNotice, kCharacterSelection, kAgreement,
                 kStartCount };
    ShellScreen* start[kStartCount] = {};

    // A start screen that exists and is shown, else null.
    ShellScreen* Shown(Start which) const {
        ShellScreen* s = start[which];
        return s != nullptr && s->IsVisible() ? s : nullptr;
    }
};


// A window of the toolkit (GameWindowBase or one derived from it) seen as a shell screen:
// the common operations are forwarded, the optional ones (characters, right release,
// system keys, key releases) when the window class has them.
template <class W>
class WindowShellScreen : public ShellScreen {
public:
    explicit WindowShellScreen(W* window) : window_(window) {}
    W* window() const { return window_; }
    bool IsVisible() const override { return window_ != nullptr && window_->IsVisible(); }
    void Draw(WCanvas* canvas) override { window_->Draw(canvas); }
    void MarkRedraw() override { window_->dirty = 1; }
    bool AnimatedArea(int* x, int* y, int* w, int* h) const override {
        if constexpr (requires(const W* win) { win->AnimatedArea(x, y, w, h); })
            return window_->AnimatedArea(x, y, w, h);
        return false;
    }
    int OnLButtonDown(uint32_t m, intptr_t l) override { return window_->OnLButtonDown(m, static_cast<uint32_t>(l)); }
    int OnLButtonUp(uint32_t m, intptr_t l) override { return window_->OnLButtonUp(m, static_cast<uint32_t>(l)); }
    int OnRButtonDown(uint32_t m, intptr_t l) override { return window_->OnRButtonDown(m, static_cast<uint32_t>(l)); }
    int OnMouseMove(uint32_t m, intptr_t l) override { return window_->OnMouseMove(m, static_cast<uint32_t>(l)); }
    int OnKey(uint32_t key, intptr_t l) override { return window_->OnKey(key, static_cast<uint32_t>(l)); }
    int OnChar(uint32_t ch, intptr_t l) override {
        if constexpr (requires(W* w) { w->OnChar(ch, static_cast<uint32_t>(l)); })
            return window_->OnChar(ch, static_cast<uint32_t>(l));
        return 0;
    }
    int OnRButtonUp(uint32_t m, intptr_t l) override {
        if constexpr (requires(W* w) { w->OnRButtonUp(m, static_cast<uint32_t>(l)); })
            return window_->OnRButtonUp(m, static_cast<uint32_t>(l));
        return 0;
    }

private:
    W* window_;
};

// The wheel receiver a list registers while the player works it (the server list).
struct WheelReceiver {
    ShellScreen* receiver = nullptr;  // gets the wheel only while visible
    std::function<void(int value)> callback;
    int minimum = 0;
    int unread = 0;
    int range = 0;
    int step = 0;
};
void SetWheelHandler(ShellScreen* receiver, std::function<void(int)> callback, int minimum, int unread, int range, int step);
const WheelReceiver& GetWheelHandler();

