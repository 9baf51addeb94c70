#pragma once
#include <cstddef>
#include <cstdint>

class WCanvas;

// What the application object asks of a screen it draws and routes input to: the start
// screens (server list, login, new character, staff notice, character selection,
// agreement) and the in-game screen's view. The screens themselves belong to the login
// phase and the game screen; each registers itself in ShellScreenSlots while it exists
// and clears its slot when it goes. Handlers return non-zero when they took the event.
class ShellScreen {
public:
    virtual ~ShellScreen() = default;
    virtual bool IsVisible() const = 0;
    virtual void Draw(WCanvas* canvas) {}
    // Marks the screen for a whole redraw (paint, focus).
    virtual void MarkRedraw() {}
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

// The screens the frame draws and the input reaches, in their routing order.
struct ShellScreenSlots {
    enum Start { kNewCharacter, kLogin, kServerList, kStaffNotice, kCharacterSelection, kAgreement,
                 kStartCount };
    ShellScreen* start[kStartCount] = {};
    // The in-game screen's drawing and input (WinGame's view); null until the game screen
    // installs it. Whether the in-game screen exists and is shown is WinGame's own state.
    ShellScreen* game = nullptr;

    // A start screen that exists and is shown, else null.
    ShellScreen* Shown(Start which) const {
        ShellScreen* s = start[which];
        return s != nullptr && s->IsVisible() ? s : nullptr;
    }
};
extern ShellScreenSlots g_ShellScreens;

// What the shell needs of windows that the game screen owns. Each is a plain function
// the owning window installs; null means the window does not exist.
struct ShellWindowHooks {
    // WM_CLOSE during play: make the quit window when missing and show it.
    void (*showQuitWindow)() = nullptr;
    // The settings window's sound and music settings (0 or below: off); null while the
    // settings window does not exist.
    int (*soundSetting)() = nullptr;
    int (*musicSetting)() = nullptr;
    // Tells the settings window the display mode (0 windowed, 1 full screen).
    void (*setDisplayMode)(int fullScreen) = nullptr;
    // The tutorial helper: takes a tip record; null while there is no helper.
    void (*addTip)(const uint8_t* record, size_t length) = nullptr;
    // The tutorial helper's Show flag.
    void (*setTipsShown)(int flag) = nullptr;
    // The screen's own person update of the frame (Person::Update with no canvas and 0),
    // run once the own person is placed on a map.
    void (*updateOwnPerson)() = nullptr;
    // End of a window drag when the cursor leaves the client area.
    void (*endWindowDrag)() = nullptr;
    // Map-object check file ([LOGIN] CheckObj) and the offline map-check mode ([LOGIN] CheckMap).
    void (*writeObjectCheckFile)() = nullptr;
    void (*enterMapCheckMode)() = nullptr;
    // The chosen server's name (GBK) for the title; null before a server list exists.
    const char* (*selectedServerName)() = nullptr;
    // Deletes whichever start screens exist (at exit).
    void (*deleteStartScreens)() = nullptr;
};
extern ShellWindowHooks g_ShellHooks;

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
