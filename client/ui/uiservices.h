#pragma once
#include <cstdint>

// What the toolkit needs of the rest of the client, reached through function pointers so
// that the toolkit builds and runs alone (tests install their own). The game screen and
// the application fill in the pointers they own; an empty pointer does nothing.
struct UiServices {
    // Sends one command line (GBK, ending in CR LF); the text is writable scratch.
    void (*sendCommand)(char* text, int length) = nullptr;
    // Plays a user-interface sound effect by number.
    void (*playSound)(int id) = nullptr;
    // The game cursor's mode number (0 when there is no cursor).
    int32_t (*cursorMode)() = nullptr;
    // Clears the game screen's pending-dialog byte (the message box's OK and Cancel).
    void (*clearPendingDialog)() = nullptr;
    // Shows a tooltip text under a button at a surface position (x, y).
    void (*showTooltip)(const char* text, int x, int y) = nullptr;
};

// The process's services; every member starts empty.
extern UiServices g_UiServices;

void UiSendCommand(char* text, int length);
void UiPlaySound(int id);
int32_t UiCursorMode();
void UiClearPendingDialog();
void UiShowTooltip(const char* text, int x, int y);

// User-interface sounds.
constexpr int kSoundWindowOpen = 2040;
constexpr int kSoundMessageBox = 2036;
constexpr int kSoundButton = 2024;
