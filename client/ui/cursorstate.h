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
    static constexpr CursorMode kWaitingMode = CursorMode::kWaitingStart;

    // Sets the mode and restarts that mode's animation. The pointer holds either a pending
    // command or a carried text: with a text, the text becomes its first 99 characters
    // and no command stays; with a command, no text stays. Without either both stay.
    void SetMode(CursorMode newMode, const char* carriedText = nullptr);
    void SetMode(CursorMode newMode, const PendingCommand& command);
    CursorMode Mode() const { return mode_; }
    bool Is(CursorMode m) const { return mode_ == m; }
    // Leaves the current mode (the end state of a steady mode, the plain pointer for the
    // others; a few modes stay). Always 0.
    int CancelMode();
    // The mode that follows a start or end state once its animation has played (the plain
    // pointer for the others).
    static CursorMode FollowUpOf(CursorMode mode);
    // Whether the pointer waits for the server: the waiting mode's start state, or the
    // steady mode it has turned into.
    bool Waiting() const;

    // The frame each mode's animation stands at (0 for a number outside the table).
    int32_t ModeFrame(CursorMode m) const { return InTable(m) ? modeFrames_[ToInt(m)] : 0; }
    void SetModeFrame(CursorMode m, int32_t frame) {
        if (InTable(m)) modeFrames_[ToInt(m)] = frame;
    }
    static constexpr bool InTable(CursorMode m) { return ToInt(m) >= 0 && ToInt(m) < kModes; }
    const char* Carried() const { return carried; }
    // Forgets the command and the text.
    void ClearHeld();

    PendingCommand pending;           // the line a click on a person or a cell completes
    char carried[kCarriedSize] = {};  // a dragged item's text or shortcut number
    int32_t dragValue = 0;            // what is dragged: an item picture, a skill code or a slot
    int32_t x = 0, y = 0;             // where the last Draw put the pointer
    int cancelCount = 0;              // how often a mode was left (diagnostics)

protected:
    // Switches to m without restarting its animation.
    void ContinueIn(CursorMode m) { mode_ = m; }

    int32_t modeFrames_[kModes] = {};

private:
    CursorMode mode_ = CursorMode::kNormal;
};

// The toolkit's calls on the game screen's pointer (g_GameScreenParts.cursor): its mode (the
// plain pointer without a screen), leaving it, and its position (0, 0 without a screen).
CursorMode ScreenCursorMode();
void CancelScreenCursorMode();
void ScreenCursorPosition(int* x, int* y);
