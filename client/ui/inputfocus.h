#pragma once
#include <cstdint>

class EditBox;

// Keyboard text goes to one edit box at a time: the chat input line by default, another
// box after SetInputFocus, the chat line again after ReleaseInputFocus. These two are the
// only ways the keyboard target changes.
//
// The usual sequence for a window that gives its box the keyboard:
//   ReleaseInputFocus(); box->focus = 1; SetInputFocus(box, kFocusEditBox);

enum InputFocusKind : int {
    kFocusEditBox = 0,    // a single-line EditBox
    kFocusMultiLine = 1,  // a multi-line edit box (through its handlers below)
};

// Makes the box the keyboard target and takes the focus flag from the chat input line.
// It does not set the box's own focus byte: the caller does.
void SetInputFocus(void* box, int kind);
inline void SetInputFocus(EditBox* box) { SetInputFocus(static_cast<void*>(box), kFocusEditBox); }

// Gives the focus flag to the chat input line; clears the target's focus and forgets it;
// then, while the game screen exists and its chat line is not open, takes the flag away
// from the chat line again. Afterwards no edit box is the keyboard target.
void ReleaseInputFocus();

// The current target (null when none) and its kind.
void* InputFocusTarget();
int InputFocusTargetKind();

// Where keys of the application go after the screens (WM_KEYDOWN / WM_CHAR): to the
// target, unless the chat input line holds the focus flag. Return true when a target
// received the key.
bool RouteKeyToInputFocus(uint32_t key, uint32_t keyData);
bool RouteCharToInputFocus(uint32_t ch, uint32_t keyData);

// The chat input line's side, filled in by the game screen. Without it the toolkit keeps
// the chat line's focus flag itself and treats the game screen as absent.
struct ChatLineFocusHooks {
    void (*setFocus)(bool on) = nullptr;   // the chat line's focus flag
    bool (*hasFocus)() = nullptr;
    bool (*gameScreenExists)() = nullptr;  // the in-game screen exists
    bool (*chatLineOpen)() = nullptr;      // the chat line is open (Enter opened it)
};
void SetChatLineFocusHooks(const ChatLineFocusHooks& hooks);
bool ChatLineHasFocus();

// The multi-line edit box's side (kind 1): clear its focus byte and mark it for redraw,
// and its key and character handlers.
struct MultiLineFocusHooks {
    void (*clearFocus)(void* box) = nullptr;
    void (*onKey)(void* box, uint32_t key, uint32_t keyData) = nullptr;
    void (*onChar)(void* box, uint32_t ch, uint32_t keyData) = nullptr;
};
void SetMultiLineFocusHooks(const MultiLineFocusHooks& hooks);

// An edit box going away must not stay the target.
void ForgetInputFocus(void* box);
