#pragma once
#include <cstdint>

// What the toolkit needs of the layers above it. Each interface has one implementation in
// the program, made by the layer that owns the thing, and the application connects them
// all at start-up (ConnectUi); a test connects its own.

// Command lines to the server (the network library).
class ServerCommandSink {
public:
    virtual ~ServerCommandSink() = default;
    // One GBK line ending in CR LF; the text is writable scratch.
    virtual void SendCommand(char* text, int length) = 0;
};

// The in-game screen as the toolkit sees it.
class GameScreenServices {
public:
    virtual ~GameScreenServices() = default;
    // Whether the in-game screen exists (the session is past the start screens or not).
    virtual bool GameScreenExists() = 0;
    // The game cursor's mode number, and leaving the mode.
    virtual int32_t CursorMode() = 0;
    virtual void CancelCursorMode() = 0;
    // The game cursor's position on the 800 x 600 surface.
    virtual void CursorPosition(int* x, int* y) = 0;
    // The message box's OK and Cancel clear the pending-dialog byte.
    virtual void ClearPendingDialog() = 0;
    // A short hint under a control at a surface position.
    virtual void ShowTooltip(const char* text, int x, int y) = 0;
    // The chat input line: whether Enter opened it.
    virtual bool ChatLineOpen() = 0;
    // A line in the chat log.
    virtual void AddChatLog(const char* text) = 0;
    // A short status line in the timed notice box.
    virtual void ShowNotice(const char* text) = 0;
    // An interface sound (a window opens, a button is pressed).
    virtual void PlaySound(int id) = 0;
};

// The application object as the toolkit sees it.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Writes the current 800 x 600 view as a 24-bit BMP; 1 on success.
    virtual int SaveScreenshot(const char* fileName) = 0;
};

// Connects the toolkit to its implementations; the objects outlive every window.
void ConnectUi(ServerCommandSink& commands, GameScreenServices& game, ShellServices& shell);
// The connected implementations. Using one before ConnectUi ends the program with a message.
ServerCommandSink& UiCommands();
GameScreenServices& UiGame();
ShellServices& UiShell();

// Shorthands for the toolkit's own calls.
void UiSendCommand(char* text, int length);
void UiPlaySound(int id);

// User-interface sounds.
constexpr int kSoundWindowOpen = 2040;
constexpr int kSoundMessageBox = 2036;
constexpr int kSoundButton = 2024;
