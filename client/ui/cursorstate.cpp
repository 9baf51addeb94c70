#include "ui/cursorstate.h"

#include <cstring>

#include "core/globals.h"
#include "ui/gamescreenparts.h"

namespace {

// Start state -> steady mode, and every even state 42..70 -> 0.
int32_t FollowUp(int32_t mode) {
    switch (mode) {
    case 41: return 24;
    case 43: return 31;
    case 45: return 7;
    case 47: return 25;
    case 49: return 15;
    case 51: return 29;
    case 53: return 1;
    case 55: return 8;
    case 57: return 4;
    case 59: return 30;
    case 61: return 27;
    case 63: return 28;
    case 65: return 26;
    case 67: return 5;
    case 69: return 3;
    default: return 0;
    }
}

// The end state a steady mode (or its start state) is left through; -1 for the others.
int32_t EndStateOf(int32_t mode) {
    switch (mode) {
    case 1: case 53: return 54;
    case 3: case 69: return 70;
    case 4: case 57: return 58;
    case 5: case 67: return 68;
    case 7: case 45: return 46;
    case 8: case 55: return 56;
    case 15: return 50;
    case 24: case 41: return 42;
    case 25: case 47: return 48;
    case 26: case 65: return 66;
    case 27: case 61: return 62;
    case 28: case 63: return 64;
    case 29: case 51: return 52;
    case 31: case 43: return 44;
    default: return -1;
    }
}

bool IsEndState(int32_t mode) { return mode >= 42 && mode <= 70 && mode % 2 == 0; }

}  // namespace

void CursorState::SetMode(int32_t newMode, const char* carriedText) {
    mode = newMode;
    SetModeFrame(newMode, 0);
    if (carriedText != nullptr) {
        ClearHeld();
        std::strncpy(carried, carriedText, kCarriedSize - 1);
    }
}

void CursorState::SetMode(int32_t newMode, const PendingCommand& command) {
    mode = newMode;
    SetModeFrame(newMode, 0);
    ClearHeld();
    pending = command;
}

void CursorState::ClearHeld() {
    pending = PendingCommand{};
    std::memset(carried, 0, sizeof carried);
}

int CursorState::CancelMode() {
    ++cancelCount;
    const int32_t end = EndStateOf(mode);
    if (end >= 0) {
        mode = end;
        SetModeFrame(end, 0);
        return 0;
    }
    if (mode == 0 || mode == 18 || mode == 30 || mode == 59 || mode == 60 || IsEndState(mode)) return 0;
    SetMode(CursorMode::kNormal, nullptr);
    return 0;
}

bool CursorState::IsHeldMode(int32_t m) {
    switch (m) {
    case 2: case 3: case 4: case 5: case 8: case 14: case 16: case 17:
    case 19: case 20: case 21: case 22: case 23:
    case 32: case 33: case 34: case 35: case 55: case 57: case 67: case 69:
        return true;
    default:
        return false;
    }
}

int32_t CursorState::FollowUpOf(int32_t m) { return FollowUp(m); }

bool IsHeld(CursorMode mode) { return CursorState::IsHeldMode(ToInt(mode)); }

bool CursorState::Waiting() const { return mode == kWaitingMode || mode == FollowUp(kWaitingMode); }


int32_t ScreenCursorMode() { return g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->mode : 0; }

void CancelScreenCursorMode() {
    if (g_GameScreenParts.cursor != nullptr) g_GameScreenParts.cursor->CancelMode();
}

void ScreenCursorPosition(int* x, int* y) {
    *x = g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->x : 0;
    *y = g_GameScreenParts.cursor != nullptr ? g_GameScreenParts.cursor->y : 0;
}
