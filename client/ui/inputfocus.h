#pragma once
#include <cstdint>

class EditBox;
class MultiLineEditBox;

// Keyboard text goes to one edit box at a time: the chat input line by default, another
// box after SetInputFocus, the chat line again after ReleaseInputFocus. These two are the
// only ways the keyboard target changes.
//
// The usual sequence for a window that gives its box the keyboard:
//   ReleaseInputFocus(); box->focus = 1; SetInputFocus(box, kFocusEditBox);

enum InputFocusKind : int {
    kFocusEditBox = 0,    // a single-line EditBox
    kFocusMultiLine = 1,  // a MultiLineEditBox
};

// Makes the box the keyboard target and takes the focus flag from the chat input line.
// It does not set the box's own focus byte: the caller does.
void SetInputFocus(void* box, int kind);
inline void SetInputFocus(EditBox* box) { SetInputFocus(static_cast<void*>(box), kFocusEditBox); }
inline void SetInputFocus(MultiLineEditBox* box) { SetInputFocus(static_cast<void*>(box), kFocusMultiLine); }

// Gives the focus flag to the chat input line; clears the target's focus and forgets it;
// then, while the game screen exists and its chat line is not open, takes the flag away
// from the chat line again. Afterwards no edit box is the keyboard target.
void ReleaseInputFocus();

// The game screen's chat line as ReleaseInputFocus sees it: none without a game screen,
// else whether Enter has opened it. The screen keeps it.
enum class GameChatLine { kNone, kClosed, kOpen };
void SetGameChatLine(GameChatLine state);

// The current target (null when none) and its kind.
void* InputFocusTarget();
int InputFocusTargetKind();

// Where keys of the application go after the screens (WM_KEYDOWN / WM_CHAR): to the
// target, unless the chat input line holds the focus flag. Return true when a target
// received the key.
bool RouteKeyToInputFocus(uint32_t key, uint32_t keyData);
bool RouteCharToInputFocus(uint32_t ch, uint32_t keyData);

// The chat input line's focus flag: set while typed text goes to the chat line. The
// toolkit keeps it; the game screen's chat line reads it.
bool ChatLineHasFocus();
void SetChatLineFocus(bool on);

// An edit box going away must not stay the target.
void ForgetInputFocus(void* box);
