/*
 * Moves the pointer between its modes with two lookup tables: one names the state that follows an
 * animation that has played, the other the state a mode is left through. Entering or leaving a
 * mode also sets the frame counter of the state it lands in back to 0. The held command and text
 * are separate from the mode: a plain mode change or a cancel leaves them alone. The free
 * functions at the end reach the screen's pointer through g_GameScreenParts.
 */
#include "ui/cursorstate.h"

#include <cstring>

#include "core/globals.h"
#include "ui/gamescreenparts.h"

namespace {

using M = CursorMode;

// Start state -> steady mode, and every end state -> the plain pointer.
CursorMode FollowUp(CursorMode mode) {
    // A steady mode has no case of its own and falls to the plain pointer, so ask for the
    // follow-up only when a start or end state has finished playing.
    switch (mode) {
    case M::kDeadSelfStart: return M::kDeadSelf;
    case M::kLinkHandStart: return M::kLinkHand;
    case M::kPickUpStart: return M::kPickUp;
    case M::kTalkStart: return M::kTalk;
    case M::kWaitingStart: return M::kWaiting;
    case M::kInspectStart: return M::kInspect;
    case M::kAttackStart: return M::kAttack;
    case M::kAddFriendStart: return M::kAddFriend;
    case M::kInviteStart: return M::kInvite;
    case M::kSpare30Start: return M::kSpare30;
    case M::kMapMarkerStart: return M::kMapMarker;
    case M::kChatMarkStart: return M::kChatMark;
    case M::kSpare26Start: return M::kSpare26;
    case M::kTradeStart: return M::kTrade;
    case M::kGiveStart: return M::kGive;
    default: return M::kNormal;
    }
}

// The end state a steady mode (or its start state) is left through; the mode itself for
// the others.
CursorMode EndStateOf(CursorMode mode) {
    switch (mode) {
    case M::kAttack: case M::kAttackStart: return M::kAttackEnd;
    case M::kGive: case M::kGiveStart: return M::kGiveEnd;
    case M::kInvite: case M::kInviteStart: return M::kInviteEnd;
    case M::kTrade: case M::kTradeStart: return M::kTradeEnd;
    case M::kPickUp: case M::kPickUpStart: return M::kPickUpEnd;
    case M::kAddFriend: case M::kAddFriendStart: return M::kAddFriendEnd;
    case M::kWaiting: return M::kWaitingEnd;
    case M::kDeadSelf: case M::kDeadSelfStart: return M::kDeadSelfEnd;
    case M::kTalk: case M::kTalkStart: return M::kTalkEnd;
    case M::kSpare26: case M::kSpare26Start: return M::kSpare26End;
    case M::kMapMarker: case M::kMapMarkerStart: return M::kMapMarkerEnd;
    case M::kChatMark: case M::kChatMarkStart: return M::kChatMarkEnd;
    case M::kInspect: case M::kInspectStart: return M::kInspectEnd;
    case M::kLinkHand: case M::kLinkHandStart: return M::kLinkHandEnd;
    default: return mode;
    }
}

// The even states 42..70: each ends a steady mode.
bool IsEndState(CursorMode mode) { return IsStartOrEndState(mode) && ToInt(mode) % 2 == 0; }

// Modes that leaving keeps: the plain pointer, the walk marker (it ends itself), the
// spare mode 30 and its states, and the end states already playing.
bool StaysOnCancel(CursorMode mode) {
    return mode == M::kNormal || mode == M::kWalkMarker || mode == M::kSpare30 || mode == M::kSpare30Start ||
           mode == M::kSpare30End || IsEndState(mode);
}

}  // namespace

void CursorState::SetMode(CursorMode newMode, const char* carriedText) {
    mode_ = newMode;
    SetModeFrame(newMode, 0);
    if (carriedText != nullptr) {
        // The zeroed buffer supplies the terminator, since strncpy writes none when it copies a
        // full 99 bytes. The text passed in must not lie in carried itself, which is wiped before
        // the copy.
        ClearHeld();
        std::strncpy(carried, carriedText, kCarriedSize - 1);
    }
}

void CursorState::SetMode(CursorMode newMode, const PendingCommand& command) {
    mode_ = newMode;
    SetModeFrame(newMode, 0);
    // Clearing comes first because it resets pending as well as the text; after the assignment it
    // would erase the new command.
    ClearHeld();
    pending = command;
}

void CursorState::ClearHeld() {
    pending = PendingCommand{};
    std::memset(carried, 0, sizeof carried);
}

int CursorState::CancelMode() {
    ++cancelCount;
    // A second cancel during an end animation does not restart it: kTalk turns into kTalkEnd, and
    // kTalkEnd maps to itself, so the call falls through to StaysOnCancel and changes nothing.
    if (const CursorMode end = EndStateOf(Mode()); end != Mode()) {
        mode_ = end;
        SetModeFrame(end, 0);
        return 0;
    }
    if (StaysOnCancel(Mode())) return 0;
    // No text is passed, so pending and carried survive the cancel; a caller that wants them gone
    // calls ClearHeld.
    SetMode(CursorMode::kNormal);
    return 0;
}

CursorMode CursorState::FollowUpOf(CursorMode m) { return FollowUp(m); }

// The end state kWaitingEnd does not count as waiting.
bool CursorState::Waiting() const { return Is(CursorMode::kWaitingStart) || Is(FollowUp(CursorMode::kWaitingStart)); }


CursorMode ScreenCursorMode() {
    return g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->Mode() : CursorMode::kNormal;
}

void CancelScreenCursorMode() {
    if (g_GameScreenParts.cursor != nullptr) g_GameScreenParts.cursor->CancelMode();
}

// Both pointers are written in either case, so neither may be null.
void ScreenCursorPosition(int* x, int* y) {
    *x = g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->x : 0;
    *y = g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->y : 0;
}
