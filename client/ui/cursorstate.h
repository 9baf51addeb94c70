#pragma once
#include <cstdint>

#include "commands/pendingcommand.h"
#include "ui/cursormode.h"

// The game pointer's mode, which says what the next click on the world does, and where it
// was last drawn. Hover logic, keys, HUD buttons, windows and the toolkit's menus set and
// leave the mode; the click handlers read it. A steady mode with a start and an end state
// is entered through its start animation and left through its end animation (each played
// once). The game's Cursor draws it.
class CursorState {
public:
    static constexpr int kModes = 80;
    static constexpr int kCarriedSize = 100;
    static constexpr int32_t kWaitingMode = ToInt(CursorMode::kWaitingStart);

    // Sets the mode and restarts that mode's animation. The pointer holds either a pending
    // command or a carried text: with a text, the text becomes its first 99 characters
    // and no command stays; with a command, no text stays. Without either both stay.
    void SetMode(int32_t newMode, const char* carriedText = nullptr);
    void SetMode(int32_t newMode, const PendingCommand& command);
    void SetMode(CursorMode newMode, const char* carriedText = nullptr) { SetMode(ToInt(newMode), carriedText); }
    void SetMode(CursorMode newMode, const PendingCommand& command) { SetMode(ToInt(newMode), command); }
    CursorMode Mode() const { return ToCursorMode(mode); }
    bool Is(CursorMode m) const { return mode == ToInt(m); }
    // Leaves the current mode (the end state of a steady mode, the plain pointer for the
    // others; a few modes stay). Always 0.
    int CancelMode();
    // The mode that follows a start or end state once its animation has played (the plain
    // pointer for the others).
    static int32_t FollowUpOf(int32_t mode);
    // Whether the pointer waits for the server: the waiting mode's start state, or the
    // steady mode it has turned into.
    bool Waiting() const;

    int32_t ModeFrame(int32_t m) const { return m >= 0 && m < kModes ? modeFrames_[m] : 0; }
    void SetModeFrame(int32_t m, int32_t frame) {
        if (m >= 0 && m < kModes) modeFrames_[m] = frame;
    }
    const char* Carried() const { return carried; }
    // Forgets the command and the text.
    void ClearHeld();

    int32_t mode = 0;
    PendingCommand pending;           // the line a click on a person or a cell completes
    char carried[kCarriedSize] = {};  // a dragged item's text or shortcut number
    int32_t dragValue = 0;            // what is dragged: an item picture, a skill code or a slot
    int32_t x = 0, y = 0;             // where the last Draw put the pointer
    int cancelCount = 0;              // how often a mode was left (diagnostics)

protected:
    int32_t modeFrames_[kModes] = {};
};

// The toolkit's calls on the game screen's pointer (g_GameScreenParts.cursor): its mode (0
// without a screen), leaving it, and its position (0, 0 without a screen).
int32_t ScreenCursorMode();
void CancelScreenCursorMode();
void ScreenCursorPosition(int* x, int* y);
